#include "cli/LibrarySession.h"

#include "core/library/EventLog.h"
#include "core/platform/CodePage.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/Paths.h"
#include "core/settings/CommaText.h"
#include "core/settings/LibrarySettingsTable.h"
#include "core/settings/ProfileFile.h"
#include "core/settings/SettingValues.h"
#include "core/settings/SettingsCatalogue.h"
#include "core/settings/TagCodePageSetting.h"

#include <QFileInfo>

#include <cstdio>

void cliError(const QString &message)
{
    std::fprintf(stderr, "vireo-cli: %s\n", message.toLocal8Bit().constData());
}

QString LibrarySession::settingText(QStringView name)
{
    return vireo::makeSettingsStore()->Filer(name).ReadText();
}

vireo::LibrarySettings LibrarySession::librarySettingsOfFile()
{
    vireo::LibrarySettings settings;
    vireo::readLibrarySettings(*vireo::makeSettingsStore(), settings);
    return settings;
}

int newTagVersionSetting()
{
    return LibrarySession::librarySettingsOfFile().newTagVersion;
}

LibrarySession::LibrarySession(const std::function<void(vireo::TID3TagUseful &)> &cachesRead,
                               vireo::TID3TagUseful::CacheReading reading)
{
    // Without TZ the C library looks at /etc/localtime again for every local
    // time it makes (a file system call per log line); naming the same zone
    // file once keeps the zone and drops those calls.
    if (qEnvironmentVariableIsEmpty("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    vireo::setLoggingEnabled(true);
    if (const vireo::Result bad = vireo::checkProfileFile(vireo::programPath(u".ini")); !bad) {
        vireo::WriteLog(bad.message());
        cliError(bad.message());
    }
    vireo::applyTagCodePageSetting();
    m_store = std::make_unique<vireo::TID3TagUseful>(vireo::programPath(u""));
    m_store->setMessageHandler([](const QString &text) { cliError(text); });
    m_store->setNoticeHandler([](const QString &text) { cliError(text); });
    if (!m_store->compilationProblem().isEmpty())
        cliError(m_store->compilationProblem());
    m_librarySettings = librarySettingsOfFile();
    m_store->LoadCaches(
        [&] {
            // A scan started from here sees the settings the store follows.
            m_store->followSettings(m_librarySettings);
            if (cachesRead)
                cachesRead(*m_store);
        },
        reading);
    m_store->followSettings(m_librarySettings);
    m_store->setSaveCachesOnDestroy(false);
}

LibrarySession::~LibrarySession()
{
    m_store.reset();
}

QString LibrarySession::musicFolder()
{
    return settingText(u"MP3Dir");
}

QStringList LibrarySession::musicFolders()
{
    const auto store = vireo::makeSettingsStore();
    const QString first = store->Filer(u"MP3Dir").ReadText();
    return vireo::musicFoldersOf(first, vireo::readCommaText(store->Filer(u"MoreMP3Dirs").ReadText()));
}

bool LibrarySession::finish()
{
    // A running window (or another command) owns the caches until it ends:
    // writing them now would be overwritten at its close, or overwrite its.
    vireo::ResultOf<vireo::InstanceLock> lock = vireo::InstanceLock::acquire(vireo::programFolder());
    if (!lock) {
        cliError(lock.message() + QStringLiteral("; the caches are left as they are"));
        return false;
    }
    if (vireo::Result r = m_store->saveCaches(); !r) {
        cliError(r.message());
        return false;
    }
    return true;
}
