/*
 * Event-loop waiting, MP3 and WAV helpers, and private sound-server and session-bus instances for
 * playback tests. makeMp3 and makeToneMp3 fill a 16-bit interleaved stereo PCM buffer and pipe it
 * to lame through encodePcm, and readWavFirstChannel walks RIFF chunks to read samples back.
 * PrivatePulse points XDG_RUNTIME_DIR at its temporary folder before it starts a daemonised
 * pulseaudio, and it restores the variables on destruction. PrivateBus runs dbus-daemon in the
 * foreground and takes the bus address from the first line of its output.
 */
#include "tests/support/PlaybackSupport.h"

#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cmath>

namespace vireo::test {

void ensureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    // These are static because QCoreApplication keeps referring to argc and argv for its whole
    // life; the application object is never deleted.
    static int argc = 1;
    static char name[] = "vireo-test";
    static char *argv[] = {name, nullptr};
    new QCoreApplication(argc, argv);
}

bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // pred is checked before the clock, so a predicate that is already true wins even at timeoutMs
    // 0. Each round processes events for up to 20 ms and then sleeps 5 ms.
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

namespace {

// 16-bit stereo PCM at 44.1 kHz through lame into a CBR file.
bool encodePcm(const QByteArray &pcm, const QString &path, int kbps)
{
    QProcess lame;
    // The flags describe the buffer that makeMp3 and makeToneMp3 build: raw signed little-endian
    // 16-bit stereo at 44.1 kHz, read from stdin ("-").
    lame.start(QStringLiteral(VIREO_LAME),
               {QStringLiteral("--quiet"), QStringLiteral("-r"), QStringLiteral("-s"), QStringLiteral("44.1"),
                QStringLiteral("--bitwidth"), QStringLiteral("16"), QStringLiteral("--signed"),
                QStringLiteral("--little-endian"), QStringLiteral("-m"), QStringLiteral("j"),
                QStringLiteral("--cbr"), QStringLiteral("-b"), QString::number(kbps), QStringLiteral("-"), path});
    if (!lame.waitForStarted(10000))
        return false;
    lame.write(pcm);
    // Closing stdin gives lame its end of input; without this, waitForFinished would wait the full
    // minute.
    lame.closeWriteChannel();
    return lame.waitForFinished(60000) && lame.exitCode() == 0 && QFile::exists(path);
}

} // namespace

bool makeMp3(const QString &path, double seconds, int kbps)
{
    const int rate = 44100;
    const qsizetype frames = qsizetype(seconds * rate);
    // Each frame takes four bytes, two channels of two bytes each, so 1 s is 44100 frames or
    // 176400 bytes.
    QByteArray pcm(frames * 4, Qt::Uninitialized);
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (qsizetype i = 0; i < frames; ++i) {
        const qint16 v = qint16(3000 * std::sin(2 * M_PI * 440.0 * double(i) / rate));
        s[2 * i] = v;
        s[2 * i + 1] = v;
    }
    return encodePcm(pcm, path, kbps);
}

bool makeToneMp3(const QString &path, double seconds, double amplitude, double hz, qint64 first, int kbps)
{
    const int rate = 44100;
    const qsizetype frames = qsizetype(seconds * rate);
    QByteArray pcm(frames * 4, Qt::Uninitialized);
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    for (qsizetype i = 0; i < frames; ++i) {
        // The phase comes from first + i, so a file made with first 44100 starts exactly where a 1
        // s file made with first 0 ended.
        const qint16 v = qint16(std::lround(32767.0 * amplitude * std::sin(2 * M_PI * hz * double(first + i) / rate)));
        s[2 * i] = v;
        s[2 * i + 1] = v;
    }
    return encodePcm(pcm, path, kbps);
}

QVector<qint16> readWavFirstChannel(const QString &path, int *channels, int *rate)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    // A valid file needs at least the 12-byte RIFF header, and chunks start at offset 12.
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE")
        return {};
    const auto le16 = [&](qsizetype at) { return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8); };
    const auto le32 = [&](qsizetype at) { return quint32(le16(at)) | quint32(le16(at + 2)) << 16; };
    int ch = 0, hz = 0, bits = 0;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype size = qsizetype(le32(at + 4));
        const qsizetype body = at + 8;
        if (id == "fmt " && body + 16 <= b.size()) {
            ch = le16(body + 2);
            hz = int(le32(body + 4));
            bits = le16(body + 14);
        } else if (id == "data" && ch > 0 && bits == 16) {
            // A recording cut short has no sizes written yet: take the rest.
            const bool unsized = size == 0 || quint32(size) == 0xFFFFFFFFu;
            const qsizetype end = unsized ? b.size() : std::min(b.size(), body + size);
            QVector<qint16> out;
            out.reserve((end - body) / (2 * ch));
            // Steps one frame (2 * ch bytes) at a time and keeps only the frame's first sample; a
            // trailing partial frame is dropped.
            for (qsizetype p = body; p + 2 * ch <= end; p += 2 * ch)
                out.append(qint16(le16(p)));
            if (channels)
                *channels = ch;
            if (rate)
                *rate = hz;
            return out;
        }
        // Chunks are padded to an even size: a 17-byte chunk at offset 12 puts the next chunk at
        // 38.
        at = body + size + (size & 1);
    }
    return {};
}

PrivatePulse::PrivatePulse()
{
    m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_oldServer = qgetenv("PULSE_SERVER");
    // Set before pulseaudio starts so that its socket lands in m_dir, and kept afterwards so that
    // pactl and the tests reach this server. HOME points there for the daemon only.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    qunsetenv("PULSE_SERVER");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=yes"), QStringLiteral("--exit-idle-time=-1"),
             QStringLiteral("--load=module-null-sink sink_name=vnull"),
             QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1")});
    // With --daemonize=yes the started process exits once the server is up, so a zero exit code
    // means the daemon is running.
    if (!p.waitForStarted(10000) || !p.waitForFinished(20000) || p.exitCode() != 0) {
        m_why = QStringLiteral("pulseaudio did not start: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return;
    }
    // pactl inherits the changed XDG_RUNTIME_DIR, so a successful "info" shows that the private
    // server is reachable.
    m_ok = !pactl({QStringLiteral("info")}).isNull();
    if (!m_ok)
        m_why = QStringLiteral("pactl cannot reach the private server");
}

PrivatePulse::~PrivatePulse()
{
    if (m_ok)
        (void)pactl({QStringLiteral("exit")});
    if (m_oldRuntime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", m_oldRuntime);
    if (!m_oldServer.isNull())
        qputenv("PULSE_SERVER", m_oldServer);
}

QByteArray PrivatePulse::pactl(const QStringList &args) const
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForStarted(5000) || !p.waitForFinished(10000) || p.exitCode() != 0)
        return QByteArray();
    QByteArray out = p.readAllStandardOutput();
    // A successful run with no output becomes an empty but non-null array, so null means failure
    // only.
    if (out.isNull())
        out = QByteArray("");
    return out;
}

PrivateBus::PrivateBus()
{
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000))
        return;
    QElapsedTimer t;
    t.start();
    // Waits up to 10 s for one full line, the address that dbus-daemon prints on stdout; without
    // it m_address stays empty and ok() is false.
    while (!m_daemon.canReadLine() && t.elapsed() < 10000)
        m_daemon.waitForReadyRead(200);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Asks the daemon to stop first and kills it only if it has not finished after 5 s.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

} // namespace vireo::test
