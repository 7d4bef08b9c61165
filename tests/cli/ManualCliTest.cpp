// vireo-cli manual: the manual the help menu opens, and its search.
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace vireo;

TEST(ManualCommand, PrintsTheManualAndTheSectionsFound)
{
    // With no query the command prints the manual's path alone; trimming drops the line end before
    // the file is checked to exist.
    const test::RunResult path = test::runCli({"manual"});
    ASSERT_EQ(path.exitCode, 0) << path.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8(path.out).trimmed()));
    // With --json each match is one JSON object per line, best first, so only the first line is
    // parsed.
    const test::RunResult found = test::runCli({"manual", "ﾀｸﾞ変換", "--json"});
    ASSERT_EQ(found.exitCode, 0) << found.err.toStdString();
    const QJsonObject first = QJsonDocument::fromJson(found.out.split('\n').first()).object();
    EXPECT_EQ(first.value("anchor").toString(), QStringLiteral("tag-tools"));
    EXPECT_TRUE(first.value("url").toString().endsWith("index.html#tag-tools"));
    EXPECT_FALSE(first.value("title").toString().isEmpty());
    // A query that matches no section exits with status 1.
    EXPECT_EQ(test::runCli({"manual", "zzqx"}).exitCode, 1);
}
