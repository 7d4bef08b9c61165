// Every test program runs in a home of its own. Before main() (and so before
// any Qt object or thread exists), HOME, the XDG folders and VIREO_HOME are
// pointed into a fresh temporary folder, which is removed when the program
// ends. A test, and every vireo-cli or vireo it starts, therefore reads and
// writes its settings, caches, undo records, logs and Trash there and never
// in the user's own folders; the fixture "home.unchanged" checks that the
// user's folders are as they were before the tests ran.
//
// Linked into each test program as an object file (not through a static
// library, which would leave this unreferenced file out).
#include <cstdio>
#include <cstdlib>
#include <string>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Goes on past what cannot be removed.
int removeEntry(const char *path, const struct stat *, int, struct FTW *)
{
    (void)::remove(path);
    return 0;
}

class PrivateHome {
public:
    PrivateHome()
    {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vireo-test-home-XXXXXX";
        if (!::mkdtemp(pattern.data())) {
            std::perror("vireo tests: cannot make a private home folder");
            std::_Exit(2);
        }
        m_home = pattern;
        const std::string runtime = m_home + "/run";
        ::mkdir(runtime.c_str(), 0700); // XDG_RUNTIME_DIR must be private to the user
        set("HOME", m_home);
        set("XDG_CONFIG_HOME", m_home + "/.config");
        set("XDG_DATA_HOME", m_home + "/.local/share");
        set("XDG_CACHE_HOME", m_home + "/.cache");
        set("XDG_STATE_HOME", m_home + "/.local/state");
        set("XDG_RUNTIME_DIR", runtime);
        // The same folder the program would choose from XDG_CONFIG_HOME.
        set("VIREO_HOME", m_home + "/.config/vireo");
        // The user's session bus and sound server are not reached either:
        // tests that need them start private ones.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("PULSE_SERVER");
        // GStreamer keeps its plugin registry under XDG_CACHE_HOME; one
        // registry in the build folder spares each program scanning the
        // plugins again.
        if (!std::getenv("GST_REGISTRY"))
            set("GST_REGISTRY", VIREO_TEST_CACHE "/gstreamer-registry.bin");
    }

    ~PrivateHome()
    {
        // Only the folder this process made, and only while it is still
        // the one HOME names.
        if (!m_home.empty() && m_pid == ::getpid())
            ::nftw(m_home.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    PrivateHome(const PrivateHome &) = delete;
    PrivateHome &operator=(const PrivateHome &) = delete;

private:
    static void set(const char *name, const std::string &value) { ::setenv(name, value.c_str(), 1); }

    std::string m_home;
    pid_t m_pid = ::getpid();
};

// Constructed before any other static object of the program that could
// read the environment (the init_priority attribute).
PrivateHome g_privateHome __attribute__((init_priority(101)));

} // namespace
