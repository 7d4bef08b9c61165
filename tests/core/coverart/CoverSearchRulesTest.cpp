/*
 * Checks the cover search rules that need no network: how RequestPacer spaces and backs off
 * requests, proxy settings, reading and writing the cover search settings, the user agent, saving
 * a picture file, and the search subject taken from a track or an album cell. RequestPacer is
 * given times as plain milliseconds by the test, so no test actually waits. Settings are written
 * into a temporary program folder and pictures into a temporary directory.
 */
#include "core/coverart/CoverSave.h"
#include "core/coverart/CoverSearchSettings.h"
#include "core/coverart/CoverSearchSubject.h"
#include "core/library/TrackRecord.h"
#include "core/coverart/RequestPacer.h"
#include "core/settings/ProfileFile.h"
#include "core/settings/SettingsCatalogue.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <unistd.h>

using namespace vireo;
using namespace vireo::coverart;

namespace {

TEST(RequestPacer, OneRequestASecond)
{
    RequestPacer pacer;
    // Nothing has been sent yet, so there is no wait.
    EXPECT_EQ(pacer.delayBefore(5000), 0);
    pacer.noteSent(5000);
    EXPECT_EQ(pacer.delayBefore(5000), 1000);
    // After a send at 5000, the one-second default interval means a request at 5400 waits 1000
    // minus 400, which is 600 ms; at 6000 the wait is 0.
    EXPECT_EQ(pacer.delayBefore(5400), 600);
    EXPECT_EQ(pacer.delayBefore(6000), 0);
    pacer.noteSent(6000);
    // 6999 is 999 ms after the send at 6000, so 1 ms remains.
    EXPECT_EQ(pacer.delayBefore(6999), 1);
}

TEST(RequestPacer, BackOffDoublesAndHoldsEveryRequest)
{
    // An interval of 1000 ms and at most 3 retries, as the last call here shows.
    RequestPacer pacer(1000, 3);
    pacer.noteSent(0);
    // backOff takes the time, the attempt number and a retry-after of -1 for none. The wait
    // doubles from the interval: 1000, 2000 and 4000 for attempts 0, 1 and 2, and attempt 3 gives
    // -1.
    EXPECT_EQ(pacer.backOff(100, 0, -1), 1000);
    // The back-off also holds back an ordinary request: delayBefore right after it gives the full
    // 1000.
    EXPECT_EQ(pacer.delayBefore(100), 1000);
    EXPECT_EQ(pacer.backOff(1100, 1, -1), 2000);
    EXPECT_EQ(pacer.backOff(3100, 2, -1), 4000);
    EXPECT_EQ(pacer.backOff(7100, 3, -1), -1); // retries used up
}

TEST(RequestPacer, RetryAfterIsObeyedButNeverBelowTheInterval)
{
    RequestPacer pacer;
    // A retry-after of 5 seconds becomes 5000 ms. A retry-after of 0 is raised to the 1000 ms
    // interval, and 100000 seconds is capped at 60000 ms.
    EXPECT_EQ(pacer.backOff(0, 0, 5), 5000);
    RequestPacer other;
    EXPECT_EQ(other.backOff(0, 0, 0), 1000);
    RequestPacer capped;
    EXPECT_EQ(capped.backOff(0, 0, 100000), 60000);
}

struct ProxyCase {
    const char *name;
    int use;
    const char *address;
    const char *port;
    bool ok;
    bool useProxy;
};
static void PrintTo(const ProxyCase &c, std::ostream *os)
{
    *os << c.name;
}
class ProxyTest : public ::testing::TestWithParam<ProxyCase> {};

TEST_P(ProxyTest, FromSettings)
{
    const ProxyCase &c = GetParam();
    // use 0 and use 1 both give a direct connection without reading the port, so "x" and an empty
    // port both pass; only use 2 parses the port.
    const auto proxy = proxyFromSettings(c.use, QString::fromUtf8(c.address), QString::fromUtf8(c.port));
    ASSERT_EQ(proxy.ok(), c.ok) << proxy.message().toStdString();
    if (c.ok) {
        EXPECT_EQ(proxy->useProxy, c.useProxy);
    } else {
        // An empty port, letters and an out-of-range number all fail with the same message text,
        // which quotes the port as given.
        EXPECT_EQ(proxy.message(), QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf8(c.port)));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ProxyTest,
                         ::testing::Values(ProxyCase{"Direct", 0, "proxy", "x", true, false},
                                           ProxyCase{"AutomaticIsDirect", 1, "proxy", "", true, false},
                                           ProxyCase{"Manual", 2, "127.0.0.1", "8080", true, true},
                                           ProxyCase{"ManualEmptyPort", 2, "127.0.0.1", "", false, false},
                                           ProxyCase{"ManualLetters", 2, "127.0.0.1", "80a", false, false},
                                           ProxyCase{"ManualOutOfRange", 2, "127.0.0.1", "70000", false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(CoverSearchSettings, DefaultsAndRoundTrip)
{
    test::TempProgramFolder home;
    // The store is created after home, so it uses the temporary program folder's settings.
    auto store = makeSettingsStore();
    // A store with nothing written reads back as the default settings.
    EXPECT_EQ(readCoverSearchSettings(*store), CoverSearchSettings());

    CoverSearchSettings s;
    s.classicHost = QStringLiteral("127.0.0.1:1234");
    s.sources = {CoverSource::Deezer, CoverSource::Classic};
    s.deezerBase = QStringLiteral("http://127.0.0.1:99");
    ASSERT_TRUE(writeCoverSearchSettings(*store, s).ok());
    EXPECT_EQ(readCoverSearchSettings(*store), s);
    // Sources are written in list order, as lower-case words, in CoverSearchSources under
    // MP3Param.
    EXPECT_EQ(readProfileString(store->IniFileName, u"MP3Param", u"CoverSearchSources", {}),
              QStringLiteral("deezer,classic"));
}

TEST(CoverSearchSettings, SourceWordsAreForgiving)
{
    // Words are trimmed and matched in any case. An unknown word is dropped, a repeated source is
    // kept only at its first place, and the last word maps to Classic.
    EXPECT_EQ(sourcesFromText(QStringLiteral(" MB ,bogus,deezer,mb,Amazon")),
              QList<CoverSource>({CoverSource::MusicBrainz, CoverSource::Deezer, CoverSource::Classic}));
    EXPECT_TRUE(sourcesFromText(QString()).isEmpty());
}

TEST(CoverSearchSettings, UserAgentNamesProgramAndVersion)
{
    const QByteArray ua = musicBrainzUserAgent();
    // VIREO_VERSION is pasted into the literal when the test is compiled, so the check follows the
    // built version.
    EXPECT_TRUE(ua.startsWith("Vireo/" VIREO_VERSION " ( ")) << ua.constData();
    EXPECT_TRUE(ua.endsWith(" )"));
}

TEST(SavePicture, WritesAndReplacesWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("folder.jpg"));
    // saveNeedsConfirmation is true only once a file exists at the path.
    EXPECT_FALSE(saveNeedsConfirmation(path));
    ASSERT_TRUE(savePicture("first", path).ok());
    EXPECT_TRUE(saveNeedsConfirmation(path));
    ASSERT_TRUE(savePicture("second picture", path).ok());
    EXPECT_EQ(test::readFile(path), QByteArray("second picture"));
    // Hidden files are listed too, so any temporary file left behind by the replace would fail
    // this check.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("folder.jpg")});
}

TEST(SavePicture, FailuresLeaveNothingBehind)
{
    QTemporaryDir dir;
    // Saving fails when the path is a folder, when its parent folder is missing, or when the data
    // is empty.
    EXPECT_FALSE(savePicture("x", dir.path()).ok()); // a folder
    EXPECT_FALSE(savePicture("x", dir.filePath(QStringLiteral("missing/folder.jpg"))).ok());
    EXPECT_FALSE(savePicture(QByteArray(), dir.filePath(QStringLiteral("empty.jpg"))).ok());
    if (::geteuid() != 0) { // root writes anywhere
        const QString ro = dir.filePath(QStringLiteral("ro"));
        QDir().mkpath(ro);
        // Owner read and execute, without write. The following lines give write permission back so
        // the temporary directory can be removed.
        QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(savePicture("x", ro + QStringLiteral("/folder.jpg")).ok());
        QFile::setPermissions(ro, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_TRUE(QDir(ro).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
}

} // namespace

namespace {

// The two entries of the search (the current track, a strip cell) name the
// same album and the same save folder.
TEST(CoverSearchSubject, TrackAndCellAgree)
{
    TID3ListItem track(QStringLiteral("/music/A/Best/01.mp3"), 0);
    TID3v2Record v2;
    v2.Artist = QStringLiteral("A");
    v2.Album = QStringLiteral("Best");
    track.SetV2(v2);
    // The subject takes artist and album from the V2 tags, and the folder from the file's path
    // without a trailing slash.
    const CoverSearchSubject fromTrack = subjectOfTrack(track, PreferV2);
    EXPECT_EQ(fromTrack, (CoverSearchSubject{QStringLiteral("A"), QStringLiteral("Best"), QStringLiteral("/music/A/Best")}));

    views::TreeNode node = views::makeAlbumNode(QStringLiteral("Best"), QStringLiteral("A"),
                                                QStringLiteral("/music/A/Best"), -1, track.FileName);
    // subjectOfAlbum reads the node's data, so a cell over a node built from the same album,
    // artist, folder and file must give the same subject as the track.
    EXPECT_EQ(subjectOfAlbum(views::AlbumEntry{QStringLiteral("Best"), node.data}), fromTrack);
    // A cell without node data gives an empty subject.
    EXPECT_EQ(subjectOfAlbum(views::AlbumEntry{QStringLiteral("Best"), nullptr}), CoverSearchSubject{});

    TID3ListItem atRoot(QStringLiteral("/x.mp3"), 0);
    // A file directly at the root gives / as its folder, not an empty string.
    EXPECT_EQ(subjectOfTrack(atRoot, PreferV2).folder, QStringLiteral("/"));
}

// A compilation album is searched by its name alone, from a cell (whose key
// only numbers the group, on the group's first node and on later ones) and
// from one of its tracks alike.
TEST(CoverSearchSubject, CompilationHasNoArtist)
{
    TID3ListItem track(QStringLiteral("/music/V/Hits/01.mp3"), 0);
    TID3v2Record v2;
    v2.Artist = QStringLiteral("Björk");
    v2.Album = QStringLiteral("Hits");
    track.SetV2(v2);
    track.CompilationIndex = 0;
    const CoverSearchSubject expected{QString(), QStringLiteral("Hits"), QStringLiteral("/music/V/Hits")};
    // With CompilationIndex at 0, the subject has no artist even though the artist tag is set.
    EXPECT_EQ(subjectOfTrack(track, PreferV2), expected);
    for (int index : {0, -1}) {
        views::TreeNode node = views::makeAlbumNode(QStringLiteral("Hits"), QStringLiteral("コンピレーション:0"),
                                                    QStringLiteral("/music/V/Hits"), index, track.FileName);
        // The index is streamed into the failure message to tell the two runs apart.
        EXPECT_EQ(subjectOfAlbum(views::AlbumEntry{QStringLiteral("Hits"), node.data}), expected) << index;
    }
}

} // namespace
