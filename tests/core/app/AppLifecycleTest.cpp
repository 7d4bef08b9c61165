// The start-up and shutdown order without a window: a recording set of steps
// logs each step it is asked for, so the log holds the sequence's own lines
// and the steps interleaved, exactly as they ran.
#include "core/app/AppLifecycle.h"
#include "core/app/AppSession.h"
#include "core/library/EventLog.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QUrl>
#include <gtest/gtest.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

#include <sys/stat.h>

namespace vireo {
namespace {

// Each override only writes "step:" and its name to the event log, so the log shows where
// AppLifecycle calls each step among its own lines. Two steps also touch the session, letting the
// tests check what the session held at that moment.
class RecordingSteps : public LifecycleSteps {
public:
    explicit RecordingSteps(AppSession &s) : session(s) {}

    void makeStore() override { step("makeStore"); }
    void resetBrowsing() override { step("resetBrowsing"); }
    void loadSettings() override
    {
        step("loadSettings");
        // Set here so that openDefaultFolder, which runs later, sees the folder the settings
        // loaded; the start-up test expects lastFolder to be /music/ at that point.
        session.setMusicFolder(QStringLiteral("/music/"));
    }
    void makeRemotePlayer() override { step("remotePlayer"); }
    void openDefaultFolder() override
    {
        step("openDefaultFolder");
        // Captured during the call because startingUp is expected to be true only while start-up
        // is running and false once startUp returns.
        startingUpDuringScan = session.startingUp();
        lastFolderAtScan = session.lastFolder();
    }
    void sortByLastColumn() override { step("sort"); }
    void resetToggles() override { step("toggles"); }

    Result saveSettings() override
    {
        step("saveSettings");
        // Returns whatever the test put in saveResult: a default Result unless a test sets a
        // failure first.
        return saveResult;
    }
    void releasePlayers() override { step("players"); }
    void releaseTrackList() override { step("trackList"); }
    void clearTrees() override { step("trees"); }
    void destroyStore() override { step("store"); }
    void clearHiddenGenres() override { step("genres"); }

    void step(const char *name) { WriteLog(QStringLiteral("step:") + QLatin1String(name)); }

    AppSession &session;
    Result saveResult;
    bool startingUpDuringScan = false;
    QString lastFolderAtScan;
};

class AppLifecycleTest : public testing::Test {
protected:
    void TearDown() override
    {
        // Turning logging off and clearing the folder keeps later tests from writing into this
        // test's temporary folder, which home removes.
        setLoggingEnabled(false);
        eventLog().setFolder(QString());
    }
    QStringList logLines() const
    {
        QFile f(home.file(QStringLiteral("vireo_uni.log")));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = f.readAll();
        // The log is read as UTF-16 code units in the host's byte order, two bytes per character,
        // and a leading byte-order mark is dropped.
        QString text(reinterpret_cast<const QChar *>(b.constData()), b.size() / 2);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        QStringList lines;
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            lines << line.mid(line.indexOf(QStringLiteral("] ")) + 2);
        return lines;
    }

    // Members are built in declaration order. session comes before steps, which keeps a reference
    // to it, and both come before lifecycle, which takes both.
    vireo::test::TempProgramFolder home;
    AppSession session;
    RecordingSteps steps{session};
    AppLifecycle lifecycle{session, steps};
};

TEST_F(AppLifecycleTest, StartUpRunsTheStepsInTheLoggedOrder)
{
    lifecycle.startUp(home.path());
    // The non-step lines come from AppLifecycle itself; the step lines show where each step falls
    // between them.
    EXPECT_EQ(logLines(), QStringList({
        "step:makeStore", "step:resetBrowsing", "step:loadSettings",
        "メニューの初期化開始", "メニューの初期化終了",
        "MP3プレイヤーコントローラ初期化開始", "step:remotePlayer", "MP3プレイヤーコントローラ初期化終了",
        "step:openDefaultFolder", "step:sort", "step:toggles", "初期化処理終了"}));
    EXPECT_TRUE(steps.startingUpDuringScan);
    EXPECT_FALSE(session.startingUp());
    EXPECT_FALSE(session.closing());
    EXPECT_EQ(steps.lastFolderAtScan, QStringLiteral("/music/"));
    EXPECT_EQ(session.programFolder(), home.path());
    // tempPlaylistPath is the program folder path with $$vire$$.m3u appended directly to it.
    EXPECT_EQ(session.tempPlaylistPath(), home.path() + QStringLiteral("$$vire$$.m3u"));
}

TEST_F(AppLifecycleTest, ShutDownRunsOnceInTheLoggedOrderAndRemovesTheTemporaryPlaylist)
{
    lifecycle.startUp(home.path());
    // The playlist file is created here so that the test can check that shutDown removes it.
    QFile playlist(session.tempPlaylistPath());
    ASSERT_TRUE(playlist.open(QIODevice::WriteOnly));
    playlist.close();
    // Only lines written after this count are compared, so the start-up lines are left out.
    const qsizetype before = logLines().size();

    lifecycle.closeRequested();
    EXPECT_TRUE(session.closing());
    EXPECT_TRUE(lifecycle.shutDown().ok());
    EXPECT_TRUE(lifecycle.shutDownDone());
    EXPECT_EQ(logLines().mid(before), QStringList({
        "終了処理開始", "step:saveSettings",
        "内蔵プレイヤー開放", "step:players", "内蔵プレイヤー開放終了",
        "MP3リストバッファ開放", "step:trackList", "MP3リストバッファ開放終了",
        "M3Uリスト開放", "M3Uリスト開放終了", "step:trees",
        "MP3リスト開放", "step:store", "MP3リスト開放",
        "カバーアートリスト開放開始", "カバーアートリスト開放終了", "step:genres", "Vireo終了"}));
    EXPECT_FALSE(QFile::exists(session.tempPlaylistPath()));

    const qsizetype after = logLines().size();
    // A second shutDown still returns ok but adds no log line, which shows the sequence runs only
    // once.
    EXPECT_TRUE(lifecycle.shutDown().ok());
    EXPECT_EQ(logLines().size(), after);
}

TEST_F(AppLifecycleTest, AFailedSaveStillReleasesEverythingAndIsReported)
{
    lifecycle.startUp(home.path());
    // The failure is set after startUp, so only the save step fails.
    steps.saveResult = Result::failure(ErrorCode::DiskFull, QStringLiteral("vireo.ini: disk full"));
    const Result r = lifecycle.shutDown();
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message(), QStringLiteral("vireo.ini: disk full"));
    const QStringList log = logLines();
    // The store step and the final line still appearing show that the failed save did not stop the
    // releases that follow it.
    EXPECT_TRUE(log.contains(QStringLiteral("step:store")));
    EXPECT_EQ(log.last(), QStringLiteral("Vireo終了"));
}

// A save killed while it rewrote a file left its record: the start puts the
// file back before the library reads anything, and says so in the log.
TEST_F(AppLifecycleTest, StartUpFirstPutsBackAFileWhoseSaveWasInterrupted)
{
    const QString file = home.file(QStringLiteral("a.mp3"));
    // old is the content the record says the file had. The file itself is then overwritten with
    // other bytes, as a save cut short would leave it.
    const QByteArray old = QByteArray("ID3\3\0\0\0\0\0\x10", 10) + QByteArray(16, '\0') + test::silentMpegFrames(10);
    test::writeFile(file, QByteArray("ID3 half written"));
    const QString record = home.file(QStringLiteral("saving/rec-Abc123"));
    test::writeFile(record + QStringLiteral(".old"), old);
    // The file's device and inode are written into the record, tying the record to this exact
    // file.
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    // The record holds a header line and one line with the old copy's size, its XXH64 hash with
    // seed 0 in hex, a mode, the file's device and inode, and its percent-encoded path. The old
    // content sits beside the record in the .old file.
    test::writeFile(record,
                    "vireo-rewrite\t2\nR\t0\t" + QByteArray::number(old.size()) + '\t'
                        + QByteArray::number(qulonglong(XXH64(old.constData(), size_t(old.size()), 0)), 16) + "\t644\t"
                        + QByteArray::number(qulonglong(st.st_dev)) + '\t' + QByteArray::number(qulonglong(st.st_ino))
                        + '\t' + QUrl::toPercentEncoding(file) + '\n');
    lifecycle.startUp(home.path());
    EXPECT_EQ(test::readFile(file), old);
    const QStringList log = logLines();
    ASSERT_GE(log.size(), 2);
    // The put-back message comes before makeStore, so the file is restored before any step runs.
    EXPECT_EQ(log[0], file + QStringLiteral(": put back as it was before a save that was interrupted"));
    EXPECT_EQ(log[1], QStringLiteral("step:makeStore"));
    EXPECT_FALSE(QFile::exists(record));
}

} // namespace
} // namespace vireo
