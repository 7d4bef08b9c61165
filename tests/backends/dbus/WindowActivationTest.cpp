// The running window's name on a private session bus: a second start over
// the same program folder reaches it, one over another folder does not.
#include "backends/dbus/WindowActivation.h"
#include "tests/support/PlaybackSupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace vireo;

namespace {

class WindowActivation : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ensureCoreApplication();
        if (!m_bus.ok())
            GTEST_SKIP() << "dbus-daemon did not start";
    }

    QDBusConnection connect(const QString &name) { return QDBusConnection::connectToBus(m_bus.address(), name); }

    // A second start's call, from a thread and connection of its own (as
    // another process would), while this thread answers.
    ActivationOutcome activateFromElsewhere(const QString &folder, int timeoutMs = 5000)
    {
        auto outcome = std::async(std::launch::async, [&] {
            const QString name = QStringLiteral("second");
            ActivationOutcome o =
                activateRunningWindow(QDBusConnection::connectToBus(m_bus.address(), name), folder, timeoutMs);
            QDBusConnection::disconnectFromBus(name);
            return o;
        });
        while (outcome.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            test::spin(10);
        return outcome.get();
    }

    test::PrivateBus m_bus;
};

TEST_F(WindowActivation, TheWindowOverTheFolderAnswersOnce)
{
    std::atomic<int> calls = 0;
    WindowActivationService window([&] { ++calls; });
    ASSERT_TRUE(window.registerOn(connect(QStringLiteral("first")), QStringLiteral("/home/u/.config/vireo/")));

    EXPECT_EQ(activateFromElsewhere(QStringLiteral("/home/u/.config/vireo/")), ActivationOutcome::Activated);
    EXPECT_EQ(calls, 1);
    // Another folder's start finds no window of its own and is told at once.
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(activateFromElsewhere(QStringLiteral("/media/stick/vireo/")), ActivationOutcome::NoAnswer);
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_EQ(calls, 1);
}

TEST_F(WindowActivation, OneWindowPerFolderHoldsTheName)
{
    WindowActivationService first([] {});
    WindowActivationService second([] {});
    const QString folder = QStringLiteral("/home/u/音楽 の フォルダ/vireo/");
    ASSERT_TRUE(first.registerOn(connect(QStringLiteral("a")), folder));
    EXPECT_FALSE(second.registerOn(connect(QStringLiteral("b")), folder));

    // The name goes with the window.
    first.unregister();
    EXPECT_FALSE(connect(QStringLiteral("probe")).interface()->isServiceRegistered(windowServiceName(folder)));
    EXPECT_TRUE(second.registerOn(connect(QStringLiteral("b")), folder));
}

TEST(WindowActivationName, DiffersByFolderAndIsAValidBusName)
{
    const QString a = windowServiceName(QStringLiteral("/home/u/.config/vireo/"));
    EXPECT_NE(a, windowServiceName(QStringLiteral("/home/u/.config/vireo2/")));
    EXPECT_EQ(a, windowServiceName(QStringLiteral("/home/u/.config/vireo/")));
    EXPECT_TRUE(a.startsWith(QStringLiteral("io.vireo.Vireo.Folder.f"))) << qPrintable(a);
    EXPECT_EQ(a.size(), QStringLiteral("io.vireo.Vireo.Folder.f").size() + 16);
}

TEST(WindowActivationBus, NoBusIsSaid)
{
    test::ensureCoreApplication();
    EXPECT_EQ(activateRunningWindow(QDBusConnection(QStringLiteral("none")), QStringLiteral("/x/")),
              ActivationOutcome::NoBus);
}

} // namespace
