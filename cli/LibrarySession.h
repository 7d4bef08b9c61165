#pragma once
// A run of the library from the command line, as the program's start-up and
// shutdown do it: logging on, the store made from the program folder, the
// settings it follows read (the library group of the settings file, which
// the store reads from this session), both caches loaded; at the end both
// caches written.
#include "core/library/LibrarySettings.h"
#include "core/library/LibraryStore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class LibrarySession {
public:
    // cachesRead: called with the store once both caches are in it (see LoadCaches).
    explicit LibrarySession(
        const std::function<void(vireo::TID3TagUseful &)> &cachesRead = {},
        vireo::TID3TagUseful::CacheReading reading = vireo::TID3TagUseful::CacheReading::BothAtOnce);
    ~LibrarySession();

    vireo::TID3TagUseful &store() { return *m_store; }
    // The setting MP3Dir ("" when unset).
    static QString musicFolder();
    // The music folders of the settings file: MP3Dir, then MoreMP3Dirs.
    static QStringList musicFolders();
    // Writes both caches; false (and the message on stderr) on failure.
    bool finish();

    // The library group of the settings file (ID3v2Main, FirstCacheFlg, ...),
    // read now with the settings load's rules.
    static vireo::LibrarySettings librarySettingsOfFile();
    // The text of a setting of the settings file by its catalogue name
    // (MP3Dir, MP3FavDir, ...), or its default.
    static QString settingText(QStringView name);

private:
    vireo::LibrarySettings m_librarySettings;
    std::unique_ptr<vireo::TID3TagUseful> m_store;
};

// Prints "vireo-cli: " and the message to stderr.
void cliError(const QString &message);

// The version of an ID3v2 tag a save makes: 4 when the settings say so, else 3.
int newTagVersionSetting();
