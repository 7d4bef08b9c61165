/*
 * Shared test helpers: GoogleTest case naming, silent MPEG frames, file reading and writing, a
 * per-test program folder, and running external programs. run is the single process launcher;
 * runCli and runCliOnTerminal pass VIREO_CLI through it, and the latter wraps the call in a Python
 * pseudo-terminal script. TempProgramFolder redirects the program folder and VIREO_HOME while it
 * lives and restores VIREO_HOME on destruction.
 */
#include "tests/support/TestSupport.h"

#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace vireo::test {

// Example: "My case (b)" becomes "My_case_b_". Output stops at 60 characters, and only an empty
// printed string falls back to "case" plus the index.
std::string caseName(const std::string &printed, size_t index)
{
    // Letters and digits only (GoogleTest's rule), every other run one "_".
    std::string name;
    for (const char ch : printed) {
        const bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
        if (alnum)
            name += ch;
        else if (name.empty() || name.back() != '_')
            name += '_';
        if (name.size() >= 60)
            break;
    }
    return name.empty() ? "case" + std::to_string(index) : name;
}

QByteArray silentMpegFrames(int frames)
{
    // Header FF FB 90 44: MPEG-1, Layer III, no CRC, 128 kbit/s, 44100 Hz,
    // no padding, joint stereo. 144 * 128000 / 44100 = 417 bytes. Zero side
    // information and main data decode to silence.
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x44);
    QByteArray out;
    out.reserve(frame.size() * frames);
    for (int i = 0; i < frames; ++i)
        out += frame;
    return out;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A fatal assertion returns only from writeFile, so the calling test goes on running with the
    // failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

TempProgramFolder::TempProgramFolder() : m_oldHome(qgetenv("VIREO_HOME"))
{
    setProgramFolder(m_dir.path());
    qputenv("VIREO_HOME", QFile::encodeName(m_dir.path()));
}

TempProgramFolder::~TempProgramFolder()
{
    setProgramFolder(QString());
    // Back to the test program's own private folder.
    if (m_oldHome.isNull())
        qunsetenv("VIREO_HOME");
    else
        qputenv("VIREO_HOME", m_oldHome);
}

QString TempProgramFolder::path() const { return includeTrailingSlash(m_dir.path()); }

RunResult run(const QString &program, const QStringList &args, const QStringList &env)
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString &kv : env) {
        const qsizetype eq = kv.indexOf(u'=');
        e.insert(kv.left(eq), kv.mid(eq + 1));
    }
    p.setProcessEnvironment(e);
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(10000))
        return r;
    // The child sees end of input at once instead of waiting on stdin.
    p.closeWriteChannel();
    p.waitForFinished(120000);
    // A crash gives -1, as does a program that never started.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

RunResult runCli(const QStringList &args, const QStringList &env)
{
    return run(QStringLiteral(VIREO_CLI), args, env);
}

RunResult runCliOnTerminal(const QStringList &args, const QStringList &env)
{
    const QString script = QStringLiteral(
        "import os, pty, sys\n"
        "out = b''\n"
        "pid, fd = pty.fork()\n"
        "if pid == 0:\n"
        "    os.execv(sys.argv[1], sys.argv[1:])\n"
        "while True:\n"
        "    try:\n"
        "        chunk = os.read(fd, 65536)\n"
        "    except OSError:\n"
        "        break\n"
        "    if not chunk:\n"
        "        break\n"
        "    out += chunk\n"
        "_, status = os.waitpid(pid, 0)\n"
        "sys.stdout.buffer.write(out)\n"
        "sys.exit(os.waitstatus_to_exitcode(status))\n");
    // With -c, sys.argv[1] is VIREO_CLI and the rest are its arguments. The script reads the pty
    // until a read fails or returns nothing, copies what it read to its own stdout and exits with
    // the child's code, so run reports both.
    return run(QStringLiteral(VIREO_PYTHON3), QStringList{QStringLiteral("-c"), script, QStringLiteral(VIREO_CLI)} + args,
               env);
}

bool haveMutagen() { return QFileInfo::exists(QStringLiteral(VIREO_MID3V2)); }
bool haveLame() { return QFileInfo::exists(QStringLiteral(VIREO_LAME)); }

} // namespace vireo::test
