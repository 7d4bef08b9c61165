// A second `vireo` over the program folder of a running window: it brings
// that window to the front over the session bus and ends by itself. Only the
// start that owns the folder blocks SIGTERM and SIGINT, so a second start
// can always be ended. Real programs on a private session bus.
#include "backends/dbus/WindowActivation.h"
#include "core/platform/InstanceLock.h"
#include "tests/support/PlaybackSupport.h"
#include "tests/support/TestSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace vireo;

namespace {

const QString kVireo = QStringLiteral(VIREO_BINARY_DIR "/gui/vireo");

QStringList logLines(const QString &folder)
{
    QFile f(folder + QStringLiteral("vireo_uni.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

bool logHas(const QString &folder, const QString &line)
{
    for (const QString &l : logLines(folder))
        if (l.endsWith(u' ' + line))
            return true;
    return false;
}

} // namespace

class SecondStartTest : public QObject {
    Q_OBJECT

    // A program folder whose music folder is empty, so a window starts quickly.
    struct Folder {
        QTemporaryDir dir;
        QString program;
        Folder()
        {
            program = dir.path() + QStringLiteral("/home/");
            const QString music = dir.path() + QStringLiteral("/music/");
            QDir().mkpath(music);
            test::writeFile(program + QStringLiteral("vireo.ini"),
                            QStringLiteral("[MP3Param]\r\nMP3Dir=%1\r\n").arg(music).toUtf8());
        }
    };

    static void prepare(QProcess &p, const Folder &folder, const QString &busAddress)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VIREO_HOME"), folder.program);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (busAddress.isEmpty())
            env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        else
            env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        p.setProcessEnvironment(env);
    }

private slots:
    void secondStartRaisesTheRunningWindowAndEnds()
    {
        test::PrivateBus bus;
        if (!bus.ok())
            QSKIP("dbus-daemon did not start");
        Folder folder;
        QProcess first;
        prepare(first, folder, bus.address());
        first.start(kVireo, {});
        QVERIFY(first.waitForStarted(10000));
        QDBusConnection probe = QDBusConnection::connectToBus(bus.address(), QStringLiteral("probe"));
        QTRY_VERIFY_WITH_TIMEOUT(probe.interface()->isServiceRegistered(windowServiceName(folder.program)), 60000);

        QProcess second;
        prepare(second, folder, bus.address());
        second.start(kVireo, {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QVERIFY2(QString::fromLocal8Bit(second.readAllStandardError()).contains(QStringLiteral("既に起動しています")),
                 "the second start says why it ends");

        // The running window came to the front and runs on.
        QTRY_VERIFY_WITH_TIMEOUT(logHas(folder.program, QStringLiteral("二重起動：ウィンドウを前面に表示")), 10000);
        QCOMPARE(first.state(), QProcess::Running);
        first.terminate();
        QVERIFY(first.waitForFinished(60000));
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(logHas(folder.program, QStringLiteral("Vireo終了")));
    }

    // With no window to answer (no session bus), the second start says so and ends.
    void secondStartWithNoWindowToAnswerEnds()
    {
        Folder folder;
        ResultOf<InstanceLock> held = InstanceLock::acquire(folder.program);
        QVERIFY(held.ok());
        QProcess second;
        prepare(second, folder, QString());
        second.start(kVireo, {});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(second.readAllStandardError()).contains(QStringLiteral("既に起動しています")));
    }

    // A second start waiting for a window that is slow to answer ends on
    // SIGTERM (and Ctrl+C) at once: it never blocked them.
    void secondStartEndsOnSigtermWhileItWaits()
    {
        test::PrivateBus bus;
        if (!bus.ok())
            QSKIP("dbus-daemon did not start");
        Folder folder;
        ResultOf<InstanceLock> held = InstanceLock::acquire(folder.program);
        QVERIFY(held.ok());
        // This thread answers only when it runs its event loop, which it does
        // not while it waits for the second start below.
        WindowActivationService slow([] {});
        QVERIFY(slow.registerOn(QDBusConnection::connectToBus(bus.address(), QStringLiteral("slow")), folder.program));

        QProcess second;
        prepare(second, folder, bus.address());
        second.start(kVireo, {});
        QVERIFY(second.waitForStarted(10000));
        QVERIFY2(!second.waitForFinished(1500), "the second start waits for the window's answer");
        second.terminate();
        QVERIFY(second.waitForFinished(3000));
        QCOMPARE(second.exitStatus(), QProcess::CrashExit); // ended by the signal
    }
};

QTEST_MAIN(SecondStartTest)
#include "SecondStartTest.moc"
