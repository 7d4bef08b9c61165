// vireo-cli scan over several music folders and vireo-cli watch, black box.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

using namespace vireo::test;

namespace {

// Returns the text after "key: " on the first output line that starts with it, e.g. "3" from
// "tracks: 3" for key "tracks". A key that no line carries gives an empty string, so the
// comparison that follows fails rather than the lookup.
QString valueOf(const QByteArray &out, const char *key)
{
    for (const QByteArray &l : out.split('\n'))
        if (l.startsWith(QByteArray(key) + ": "))
            return QString::fromUtf8(l.mid(qstrlen(key) + 2));
    return QString();
}

TEST(ScanCli, EveryMusicFolderOfTheSettingsAndAnUnpluggedOneReportedWithItsTracksKept)
{
    TempProgramFolder home;
    const QString a = home.file(QStringLiteral("a")), b = home.file(QStringLiteral("b")),
                  usb = home.file(QStringLiteral("usb"));
    // Tagged files: a file without tags is in neither cache.
    QByteArray v1(128, '\0');
    // The 128-byte block starting with TAG follows the ID3v1 layout; it is appended after two
    // silent frames so that each file carries a tag.
    v1.replace(0, 8, "TAGtitle");
    writeFile(a + QStringLiteral("/1.mp3"), silentMpegFrames(2) + v1);
    writeFile(b + QStringLiteral("/2.mp3"), silentMpegFrames(2) + v1);
    writeFile(usb + QStringLiteral("/3.mp3"), silentMpegFrames(2) + v1);
    // The settings name the first folder in MP3Dir and the other two as a comma list in
    // MoreMP3Dirs, the third one quoted, each with a trailing slash; the missing-folder report
    // later gives the folder back with that slash.
    writeFile(home.file(QStringLiteral("vireo.ini")),
              QStringLiteral("[MP3Param]\r\nMP3Dir=%1/\r\nMoreMP3Dirs=%2/,\"%3/\"\r\n").arg(a, b, usb).toUtf8());
    RunResult r = runCli({QStringLiteral("scan")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(valueOf(r.out, "tracks"), QStringLiteral("3"));
    // Renaming the folder away makes it look like an unplugged drive. The second scan must still
    // count 3 tracks, name the folder as missing on stdout and warn about it on stderr.
    ASSERT_TRUE(QDir().rename(usb, usb + QStringLiteral("-away")));
    r = runCli({QStringLiteral("scan")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(valueOf(r.out, "tracks"), QStringLiteral("3"));
    EXPECT_EQ(valueOf(r.out, "missing folder"), usb + u'/');
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("music folder not found")));
}

// Reads whole lines from the running command until one satisfies done.
bool readUntil(QProcess &p, QList<QJsonObject> &lines, const std::function<bool(const QJsonObject &)> &done)
{
    QElapsedTimer t;
    t.start();
    // The 10 second limit covers the whole call, not each line. Each wait is capped at 200 ms, so
    // the limit is rechecked even while the command prints nothing.
    while (t.elapsed() < 10000) {
        while (p.canReadLine()) {
            // A line that is not a JSON object parses to an empty object, which is still kept in
            // lines but matches no event.
            const QJsonObject o = QJsonDocument::fromJson(p.readLine()).object();
            lines.append(o);
            // Lines keep accumulating across calls, so after a true return lines.last() is the
            // line that matched.
            if (done(o))
                return true;
        }
        p.waitForReadyRead(200);
    }
    return false;
}

TEST(WatchCli, PrintsTheChangesAsJsonLines)
{
    TempProgramFolder home;
    const QString music = home.file(QStringLiteral("music"));
    QDir().mkpath(music);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VIREO_WATCH_QUIET_MS"), QStringLiteral("30"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VIREO_CLI), {QStringLiteral("watch"), QStringLiteral("--json"), music});
    ASSERT_TRUE(p.waitForStarted());
    QList<QJsonObject> lines;
    // Builds a predicate for one event name that also requires the path when one is given; an
    // empty path matches any path.
    auto is = [](const char *event, const QString &path = QString()) {
        return [=](const QJsonObject &o) {
            return o.value(QStringLiteral("event")).toString() == QLatin1String(event)
                && (path.isEmpty() || o.value(QStringLiteral("path")).toString() == path);
        };
    };
    // Waiting for ready before writing makes sure the new file is created only after the command
    // has reported that it is watching.
    ASSERT_TRUE(readUntil(p, lines, is("ready")));
    const QString file = music + QStringLiteral("/new.mp3");
    writeFile(file, silentMpegFrames(2));
    ASSERT_TRUE(readUntil(p, lines, is("added", file)));
    ASSERT_TRUE(QFile::rename(file, music + QStringLiteral("/renamed.mp3")));
    ASSERT_TRUE(readUntil(p, lines, is("renamed", music + QStringLiteral("/renamed.mp3"))));
    // from holds the path the file had before the rename.
    EXPECT_EQ(lines.last().value(QStringLiteral("from")).toString(), file);
    ASSERT_TRUE(QFile::remove(music + QStringLiteral("/renamed.mp3")));
    ASSERT_TRUE(readUntil(p, lines, is("removed", music + QStringLiteral("/renamed.mp3"))));
    // terminate asks the command to stop; the test expects it to finish within 5 seconds with exit
    // code 0.
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 0);
}

} // namespace
