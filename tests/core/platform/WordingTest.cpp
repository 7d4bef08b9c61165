// One vocabulary per interface: the core's words for the user follow the
// language its front end chose; codes and details do not.
#include "core/platform/Wording.h"
#include "core/platform/FileAccess.h"
#include "core/platform/InstanceLock.h"
#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace vireo;

namespace {

// Chooses a language for one test and goes back to the window's.
class Wordings : public ::testing::Test {
protected:
    void TearDown() override { setWording(Wording::Japanese); }
};

TEST_F(Wordings, TheWindowsIsJapaneseUntilAFrontEndChooses)
{
    EXPECT_EQ(wording(), Wording::Japanese);
    EXPECT_EQ(say(QStringLiteral("ファイル"), QStringLiteral("file")), QStringLiteral("ファイル"));
    setWording(Wording::English);
    EXPECT_EQ(say(QStringLiteral("ファイル"), QStringLiteral("file")), QStringLiteral("file"));
}

TEST_F(Wordings, ErrnoCausesInEitherLanguage)
{
    for (const int err : {ENOENT, EACCES, EROFS, ENOSPC, EIO, EEXIST, ENOTDIR}) {
        setWording(Wording::Japanese);
        const QString japanese = errnoCause(err);
        setWording(Wording::English);
        const QString english = errnoCause(err);
        EXPECT_NE(japanese, english) << err;
        EXPECT_FALSE(english.isEmpty()) << err;
        for (const QChar c : english)
            EXPECT_LT(c.unicode(), 0x80) << qPrintable(english);
    }
    setWording(Wording::English);
    EXPECT_EQ(errnoCause(ENOENT), QStringLiteral("No such file or directory"));
}

// A failure keeps its code and its file in both languages; only the cause's
// words change.
TEST_F(Wordings, AFailuresCodeAndFileStay)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone.mp3"));
    for (const Wording w : {Wording::Japanese, Wording::English}) {
        setWording(w);
        FileReader reader;
        const Result r = reader.open(missing);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.code(), ErrorCode::NotFound);
        EXPECT_TRUE(r.message().startsWith(missing)) << qPrintable(r.message());
        EXPECT_EQ(r.message().contains(QStringLiteral("ありません")), w == Wording::Japanese)
            << qPrintable(r.message());
    }
}

TEST_F(Wordings, AFolderInUseIsToldInTheInterfacesLanguage)
{
    vireo::test::TempProgramFolder folder;
    ResultOf<InstanceLock> first = InstanceLock::acquire(folder.path());
    ASSERT_TRUE(first.ok());
    ResultOf<InstanceLock> second = InstanceLock::acquire(folder.path());
    ASSERT_FALSE(second.ok());
    EXPECT_EQ(second.code(), ErrorCode::InUse);
    EXPECT_TRUE(second.message().contains(QStringLiteral("既に起動しています"))) << qPrintable(second.message());
    setWording(Wording::English);
    EXPECT_TRUE(alreadyRunningMessage(folder.path()).contains(QStringLiteral("in use by another run of Vireo")));
}

} // namespace
