// vireo-cli duplicates as a script uses it, over a library of real MP3s made
// from test sounds: the JSON groups of each kind with the copy to keep, the
// kinds chosen with --by, a second run that reads no file, removal to the
// Trash with --remove and `vireo-cli undo` bringing the file back.
#include "tests/support/DuplicateLibrary.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo::test;

namespace {

// Builds a library of test MP3s once per suite, copies it into a fresh music folder for each test,
// points vireo.ini's MP3Dir at it, runs scan, then drives vireo-cli duplicates as a script would.
// The library comes from sound tools and encoders, so it is made once in SetUpTestSuite, and SetUp
// skips every test when that failed. search() runs the JSON form; groups() reduces its groups to
// sorted one-line strings, so a whole result is compared in one EXPECT_EQ whatever order the
// command prints. XDG_DATA_HOME puts the Trash inside the test's own folder.
class DuplicatesCli : public ::testing::Test {
protected:
    // s_source and s_lib live from here to TearDownTestSuite; tests only copy files out of them,
    // so removals in one test never reach the next.
    static void SetUpTestSuite()
    {
        s_source = new QTemporaryDir;
        s_lib = new DuplicateLibrary;
        // The && stops at haveSoundTools(), so no library is attempted without the tools; s_ok
        // stays false if either step fails.
        s_ok = haveSoundTools() && makeDuplicateLibrary(s_source->filePath(QStringLiteral("music")), *s_lib);
    }
    static void TearDownTestSuite()
    {
        delete s_lib;
        delete s_source;
    }
    void SetUp() override
    {
        if (!s_ok)
            GTEST_SKIP() << "sox, espeak-ng, lame or mutagen missing";
        // music ends with a slash, so the file names below and in path() are appended with no
        // separator.
        music = home.file(QStringLiteral("music/"));
        QDir().mkpath(music);
        for (const QString &f : s_lib->all())
            ASSERT_TRUE(QFile::copy(f, music + QFileInfo(f).fileName()));
        // MP3Dir makes the copied folder the library that scan and duplicates read.
        writeFile(home.file(QStringLiteral("vireo.ini")),
                  QStringLiteral("[MP3Param]\r\nMP3Dir=%1\r\n").arg(music).toUtf8());
        // Every runCli in this suite passes env, so the Trash goes to home/share/Trash, which the
        // removal test checks by path.
        env = {QStringLiteral("XDG_DATA_HOME=") + home.file(QStringLiteral("share"))};
        // Scanning first gives duplicates a library to search; a scan failure stops the test.
        ASSERT_EQ(runCli({QStringLiteral("scan")}, env).exitCode, 0);
    }
    // path("s1_320") gives music + "s1_320.mp3", the full path the command prints.
    QString path(const char *role) const { return music + QLatin1String(role) + QStringLiteral(".mp3"); }
    QJsonObject search(const QStringList &more = {})
    {
        const RunResult r = runCli(QStringList{QStringLiteral("duplicates"), QStringLiteral("--json")} + more, env);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QJsonDocument::fromJson(r.out).object();
    }
    // "kind: keep other other" per group, sorted, with the files' names.
    static QStringList groups(const QJsonObject &o)
    {
        QStringList out;
        for (const QJsonValue &g : o.value(QStringLiteral("groups")).toArray()) {
            const QJsonObject group = g.toObject();
            // baseName() drops the folder and the extension, so "/…/music/s1_320.mp3" becomes
            // "s1_320".
            const QString keep = QFileInfo(group.value(QStringLiteral("keep")).toString()).baseName();
            QStringList others;
            for (const QJsonValue &f : group.value(QStringLiteral("files")).toArray()) {
                const QString name = QFileInfo(f.toObject().value(QStringLiteral("path")).toString()).baseName();
                // The kept file is left out of others so it shows once, in first place after the
                // kind.
                if (name != keep)
                    others << name;
            }
            // Sorting others makes the string independent of the file order inside the group.
            others.sort();
            // For example kind "audio", keep "s1_320" and others ["s1_copy"] give "audio: s1_320
            // s1_copy".
            out << group.value(QStringLiteral("kind")).toString() + QStringLiteral(": ") + keep + u' '
                    + others.join(u' ');
        }
        // Sorting the lines makes the result independent of the group order in the JSON.
        out.sort();
        return out;
    }

    TempProgramFolder home;
    QString music;
    QStringList env;
    static inline QTemporaryDir *s_source = nullptr;
    static inline DuplicateLibrary *s_lib = nullptr;
    static inline bool s_ok = false;
};

// One file can sit in groups of several kinds: s1_320 is kept in an audio, a sound and a tags
// group. The second search must read no file (filesRead 0), yet give the same groups from what the
// first run stored in vireo.dup.
TEST_F(DuplicatesCli, JsonGroupsOfEveryKindAndASecondRunReadsNothing)
{
    const QJsonObject o = search();
    EXPECT_EQ(
        groups(o),
        (QStringList{QStringLiteral("audio: s1_320 s1_copy"), QStringLiteral("sound: s1_320 s1_128 s1_copy s1_v2"),
                     QStringLiteral("sound: s2_192 s2_96"), QStringLiteral("tags: s1_320 s1_128 s1_v2"),
                     QStringLiteral("tags: s2_192 s2_96 s2_cut s3")}));
    // Each file with the keys scripts read: path, bit rate, and what the window shows.
    const QJsonObject first = o.value(QStringLiteral("groups")).toArray().first().toObject();
    const QJsonObject file = first.value(QStringLiteral("files")).toArray().first().toObject();
    EXPECT_EQ(file.value(QStringLiteral("path")).toString(), path("s1_320"));
    EXPECT_EQ(file.value(QStringLiteral("bitrate")).toInt(), 320);
    // Duration is checked to within 0.2 s of 12.
    EXPECT_NEAR(file.value(QStringLiteral("seconds")).toDouble(), 12.0, 0.2);
    EXPECT_EQ(file.value(QStringLiteral("artist")).toString(), QStringLiteral("B'z"));
    EXPECT_EQ(first.value(QStringLiteral("keep")).toString(), path("s1_320"));
    const QJsonArray unreadable = o.value(QStringLiteral("unreadable")).toArray();
    // The library holds exactly two files that cannot be decoded; they are listed apart from the
    // groups.
    ASSERT_EQ(unreadable.size(), 2);
    // The reasons in the command line's English, without the path again.
    QStringList reasons;
    for (const QJsonValue &u : unreadable)
        reasons << u.toObject().value(QStringLiteral("reason")).toString();
    // Sorting puts "no MPEG…" before "truncated: …", so each reason is checked at a fixed index
    // whatever order the files were read in.
    reasons.sort();
    EXPECT_EQ(reasons[0], QStringLiteral("no MPEG audio frames"));
    EXPECT_TRUE(reasons[1].startsWith(QStringLiteral("truncated: "))) << qPrintable(reasons[1]);
    EXPECT_GT(o.value(QStringLiteral("filesRead")).toInt(), 0);
    // vireo.dup must exist after the first run, since the second run depends on it to read
    // nothing.
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("vireo.dup"))));

    const QJsonObject again = search();
    EXPECT_EQ(again.value(QStringLiteral("filesRead")).toInt(), 0);
    EXPECT_EQ(groups(again), groups(o));
}

// --by takes a comma list in any order, as a separate argument or after "=", and the sound groups
// drop out when sound is not named; --threads=1 must not change the result.
TEST_F(DuplicatesCli, KindsAreChosenAndBadOnesRefused)
{
    const QStringList audioAndTags{QStringLiteral("audio: s1_320 s1_copy"), QStringLiteral("tags: s1_320 s1_128 s1_v2"),
                                   QStringLiteral("tags: s2_192 s2_96 s2_cut s3")};
    EXPECT_EQ(groups(search({QStringLiteral("--by"), QStringLiteral("audio,tags")})), audioAndTags);
    EXPECT_EQ(groups(search({QStringLiteral("--by=tags,audio"), QStringLiteral("--threads=1")})), audioAndTags);
    const RunResult bad = runCli({QStringLiteral("duplicates"), QStringLiteral("--by"), QStringLiteral("colour")}, env);
    // An unknown kind is a usage error: exit 2, with the accepted kinds named.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("--by takes audio, sound and tags")) << bad.err.constData();
    // The text form names each group's kind and the file to keep.
    const RunResult text = runCli({QStringLiteral("duplicates"), QStringLiteral("--by"), QStringLiteral("audio")}, env);
    ASSERT_EQ(text.exitCode, 0);
    // The text form gives a count line per group and an indented keep line with the full path.
    EXPECT_TRUE(text.out.contains("audio: 2 files")) << text.out.constData();
    EXPECT_TRUE(text.out.contains(("  keep " + path("s1_320")).toUtf8())) << text.out.constData();
}

TEST_F(DuplicatesCli, RemoveSendsToTheTrashAndUndoBringsBack)
{
    const QString copy = path("s1_copy"), lower = path("s2_96");
    const RunResult removed =
        runCli({QStringLiteral("duplicates"), QStringLiteral("--remove"), copy, QStringLiteral("--"), lower}, env);
    ASSERT_EQ(removed.exitCode, 0) << removed.err.constData();
    EXPECT_TRUE(removed.out.contains(("trashed " + copy).toUtf8()));
    EXPECT_TRUE(removed.out.contains(("trashed " + lower).toUtf8()));
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(lower));
    // The file lands in the Trash under XDG_DATA_HOME rather than being deleted.
    EXPECT_TRUE(QFileInfo::exists(home.file(QStringLiteral("share/Trash/files/s1_copy.mp3"))));
    // With s1_copy gone, its audio group no longer appears.
    EXPECT_FALSE(groups(search()).contains(QStringLiteral("audio: s1_320 s1_copy")));

    const RunResult undone = runCli({QStringLiteral("undo")}, env);
    ASSERT_EQ(undone.exitCode, 0) << undone.err.constData();
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(lower));
    EXPECT_FALSE(QFileInfo::exists(home.file(QStringLiteral("share/Trash/files/s1_copy.mp3"))));
    // The library took the file back: it is in its group again.
    EXPECT_TRUE(groups(search()).contains(QStringLiteral("audio: s1_320 s1_copy")));

    // A file that is not there, or a folder, is named and nothing is touched.
    for (const QString &bad : {music + QStringLiteral("none.mp3"), music}) {
        // copy is listed first and must still exist afterwards: one bad path stops the command
        // before any file is moved.
        const RunResult refused = runCli({QStringLiteral("duplicates"), QStringLiteral("--remove"), copy, bad}, env);
        EXPECT_EQ(refused.exitCode, 1);
        // The message starts with the command name and the bad path, followed by the cause.
        EXPECT_TRUE(refused.err.contains(("vireo-cli duplicates: " + bad + ": ").toUtf8())) << refused.err.constData();
        EXPECT_TRUE(QFileInfo::exists(copy));
    }
}

} // namespace
