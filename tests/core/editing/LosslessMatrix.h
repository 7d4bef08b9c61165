#pragma once
// The lossless-save matrix: files of every kind of tag (made by mutagen, or
// byte by byte where mutagen cannot), and the check that a save changed only
// what it named (read back by mutagen and compared frame by frame, byte for
// byte). Shared by the core editors' matrix and the command line's.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

namespace vireo::test {

struct LosslessFixture {
    QString name;
    int version = 3;     // the ID3v2 version a save leaves; 0 for none
    bool hasV1 = false;
    QString yearKey;     // mutagen's key of the year frame a save writes
    QString yearAfter;   // what it reads after the year became 2020
    QString commentKey;  // mutagen's key of the comment the program shows
};

inline QList<LosslessFixture> makeLosslessFixtures(const QString &folder)
{
    const RunResult r = run(QStringLiteral(VIREO_PYTHON3),
                            {QStringLiteral(VIREO_TEST_DATA "/id3v2/lossless_fixtures.py"), folder});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    QList<LosslessFixture> out;
    for (const QByteArray &line : r.out.split('\n')) {
        if (line.isEmpty())
            continue;
        LosslessFixture f;
        f.name = QString::fromUtf8(line);
        f.version = f.name.startsWith(u"v24") ? 4 : f.name.startsWith(u"v1_") ? 0 : 3;
        f.hasV1 = f.name.contains(u"v1");
        f.yearKey = f.version == 4 ? QStringLiteral("TDRC") : QStringLiteral("TYER");
        // mutagen shows a time stamp with a space where the frame has "T".
        f.yearAfter = f.name.contains(u"dates") ? QStringLiteral("2020-05-01 10:20") : QStringLiteral("2020");
        const bool rich = !f.name.contains(u"legacy") && !f.name.contains(u"odd") && !f.name.startsWith(u"v22");
        f.commentKey = rich ? QStringLiteral("COMM::jpn") : QStringLiteral("COMM::eng");
        out.append(f);
    }
    return out;
}

struct LosslessCase {
    QString before, after;
    int version = 3;          // 0: no ID3v2 tag expected
    QStringList named;        // frame ids the save named (2.3/2.4 form)
    QJsonObject expect;       // mutagen key: text
    QStringList v1named;      // ID3v1 fields the save named
    QString label;
};

// Runs the checker over every case; each case's problems, in order.
inline QList<QStringList> checkLossless(const QList<LosslessCase> &cases, const QString &folder)
{
    QJsonArray list;
    for (const LosslessCase &c : cases) {
        QJsonObject o{{QStringLiteral("before"), c.before}, {QStringLiteral("after"), c.after},
                      {QStringLiteral("named"), QJsonArray::fromStringList(c.named)},
                      {QStringLiteral("expect"), c.expect},
                      {QStringLiteral("v1named"), QJsonArray::fromStringList(c.v1named)}};
        o.insert(QStringLiteral("version"), c.version ? QJsonValue(c.version) : QJsonValue());
        list.append(o);
    }
    const QString input = folder + QStringLiteral("/cases.json");
    writeFile(input, QJsonDocument(list).toJson());
    const RunResult r = run(QStringLiteral(VIREO_PYTHON3), {QStringLiteral(VIREO_TEST_DATA "/id3v2/lossless_check.py"), input});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    QList<QStringList> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(r.out).array()) {
        QStringList problems;
        for (const QJsonValue &p : v.toArray())
            problems.append(p.toString());
        out.append(problems);
    }
    EXPECT_EQ(out.size(), cases.size()) << r.out.constData();
    return out;
}

inline void expectLossless(const QList<LosslessCase> &cases, const QString &folder)
{
    const QList<QStringList> problems = checkLossless(cases, folder);
    for (qsizetype i = 0; i < problems.size() && i < cases.size(); ++i)
        EXPECT_TRUE(problems[i].isEmpty()) << cases[i].label.toStdString() << ": "
                                           << problems[i].join(QStringLiteral("; ")).toStdString();
}

} // namespace vireo::test
