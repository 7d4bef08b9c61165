// vireo-cli m3u, play, volume and remote as a script would use them.
#include "tests/support/PlaybackSupport.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo::test;

namespace {

TEST(PlaybackCli, M3uWriteThenShowRoundTripsJapanesePaths)
{
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("お気に入り.m3u"));
    const QString a = QStringLiteral("/音楽/歌手/01 曲.mp3");
    // With --plain the list holds each entry exactly as given, as UTF-8 bytes ending in CRLF and
    // with no header, which the byte-for-byte comparison below pins down.
    RunResult w = runCli({QStringLiteral("m3u"), QStringLiteral("write"), list, QStringLiteral("--plain"), a,
                          QStringLiteral("rel/b.mp3")});
    ASSERT_EQ(w.exitCode, 0) << w.err.constData();
    EXPECT_EQ(readFile(list), a.toUtf8() + "\r\nrel/b.mp3\r\n");

    RunResult s = runCli({QStringLiteral("m3u"), QStringLiteral("show"), list, QStringLiteral("--json")});
    ASSERT_EQ(s.exitCode, 0) << s.err.constData();
    // show --json keeps each entry's text in "entry" and gives in "path" the file it names, with a
    // relative entry joined to the list's own folder, so rel/b.mp3 becomes <dir>/rel/b.mp3.
    const QJsonArray entries = QJsonDocument::fromJson(s.out).object().value(QStringLiteral("entries")).toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].toObject().value(QStringLiteral("path")).toString(), a);
    EXPECT_EQ(entries[1].toObject().value(QStringLiteral("entry")).toString(), QStringLiteral("rel/b.mp3"));
    EXPECT_EQ(entries[1].toObject().value(QStringLiteral("path")).toString(),
              QDir(dir.path()).filePath(QStringLiteral("rel/b.mp3")));

    // Writing the same list again replaces it; only the file's size is checked for the --unicode
    // form.
    w = runCli({QStringLiteral("m3u"), QStringLiteral("write"), list, QStringLiteral("--unicode"),
                QStringLiteral("a"), QStringLiteral("bc")});
    ASSERT_EQ(w.exitCode, 0);
    EXPECT_EQ(readFile(list).size(), 16);
    s = runCli({QStringLiteral("m3u"), QStringLiteral("show"), list});
    // Neither file exists: both are marked missing.
    EXPECT_EQ(s.out, QByteArray(QDir(dir.path()).filePath(QStringLiteral("a")).toUtf8() + "\t(missing)\n"
                                + QDir(dir.path()).filePath(QStringLiteral("bc")).toUtf8() + "\t(missing)\n"));
}

TEST(PlaybackCli, M3uErrorsAreClear)
{
    RunResult r = runCli({QStringLiteral("m3u"), QStringLiteral("show"), QStringLiteral("/nonexistent/a.m3u")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("/nonexistent/a.m3u")) << r.err.constData();
    r = runCli({QStringLiteral("m3u"), QStringLiteral("write"), QStringLiteral("/nonexistent/dir/a.m3u"),
                QStringLiteral("x")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    // A missing subcommand is a usage error, status 2, which keeps it apart from the status 1 of a
    // command that fails.
    r = runCli({QStringLiteral("m3u")});
    EXPECT_EQ(r.exitCode, 2);
}

TEST(PlaybackCli, PlayPrintsPositionsToTheEndAndFailsClearlyOnBadFiles)
{
    if (!haveLame())
        GTEST_SKIP() << "no lame";
    QTemporaryDir dir;
    const QString mp3 = dir.filePath(QStringLiteral("曲.mp3"));
    ASSERT_TRUE(makeMp3(mp3, 2.2));
    // The sink takes the place of the sound output; sync=true makes it consume audio at playing
    // speed, so the printed positions follow real time.
    const QStringList env{QStringLiteral("VIREO_AUDIO_SINK=fakesink sync=true")};
    RunResult r = runCli({QStringLiteral("play"), mp3}, env);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QString out = QString::fromUtf8(r.out);
    // The 2.2-second file is reported in whole seconds.
    EXPECT_TRUE(out.contains(QStringLiteral("length 2"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("position 0/2 00:00"))) << qPrintable(out);
    // The positions never go back and stay within the length (under load
    // a starved process may print a second late, so none is required but the first).
    int last = -1;
    for (const QString &line : out.split(u'\n')) {
        if (!line.startsWith(QStringLiteral("position ")))
            continue;
        // From "position 1/2 00:01" the second field is "1/2", and the part before the slash is 1.
        const int s = line.section(u' ', 1, 1).section(u'/', 0, 0).toInt();
        EXPECT_GE(s, last) << qPrintable(out);
        EXPECT_LE(s, 2) << qPrintable(out);
        // Since s is at most 2, "00:0%1" gives the clock form of that same second.
        EXPECT_TRUE(line.endsWith(QStringLiteral("00:0%1").arg(s))) << qPrintable(line);
        last = s;
    }
    EXPECT_TRUE(out.contains(QStringLiteral("ended ")));

    // --seconds 1 stops the 2.2-second file early, so "stopped" is printed in place of "ended".
    r = runCli({QStringLiteral("play"), QStringLiteral("--seconds"), QStringLiteral("1"), mp3}, env);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("stopped "));

    const QString bad = dir.filePath(QStringLiteral("bad.mp3"));
    writeFile(bad, QByteArray(5000, 'z'));
    // One damaged file and one absent file go into a single run: both are named on stderr and the
    // run exits 1.
    r = runCli({QStringLiteral("play"), bad, dir.filePath(QStringLiteral("gone.mp3"))}, env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(bad.toUtf8())) << r.err.constData();
    EXPECT_TRUE(r.err.contains("gone.mp3"));
}

TEST(PlaybackCli, VolumeFollowsAPrivateServerAndFailsWithoutOne)
{
    QTemporaryDir empty;
    // Both variables point into an empty folder, so no sound server can be reached.
    RunResult r = runCli({QStringLiteral("volume")},
                         {QStringLiteral("XDG_RUNTIME_DIR=") + empty.path(),
                          QStringLiteral("PULSE_SERVER=unix:") + empty.path() + QStringLiteral("/none")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("sound server")) << r.err.constData();

    PrivatePulse pulse;
    if (!pulse.ok())
        GTEST_SKIP() << qPrintable(pulse.why());
    // These runs pass no environment of their own, unlike the first one.
    r = runCli({QStringLiteral("volume"), QStringLiteral("set"), QStringLiteral("40")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // Both set and mute print the level and the mute state after the change.
    EXPECT_EQ(r.out, QByteArray("volume 40\nmute off\n"));
    r = runCli({QStringLiteral("volume"), QStringLiteral("mute"), QStringLiteral("on")});
    EXPECT_EQ(r.out, QByteArray("volume 40\nmute on\n"));
    // pactl asks the server itself, so the mute is checked on the sink and not only in the printed
    // text.
    EXPECT_TRUE(pulse.pactl({QStringLiteral("get-sink-mute"), QStringLiteral("vnull")}).contains("yes"));
    // A level of 101 is refused as a usage error.
    r = runCli({QStringLiteral("volume"), QStringLiteral("set"), QStringLiteral("101")});
    EXPECT_EQ(r.exitCode, 2);
}

TEST(PlaybackCli, RemoteAddWithoutPlayerSaysSo)
{
    PrivateBus bus;
    if (!bus.ok())
        GTEST_SKIP() << "no dbus-daemon";
    // On a private bus no player has registered, so add has nowhere to send the file and fails
    // with a message.
    RunResult r = runCli({QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("/music/a.mp3")},
                         {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + bus.address()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("no running player")) << r.err.constData();
}

} // namespace
