#pragma once
// The settings the library store follows. The window's settings include
// them (MainWindowSettings derives from this), and the store is given that
// object and reads it live, so a change the options dialog commits reaches
// the store without a copy.
// The header holds the plain structure only, so the library store needs
// nothing of the settings store; its rows are in
// core/settings/LibrarySettingsTable.h.
namespace vireo {

struct LibrarySettings {
    bool preferV2{};        // ID3v2Main: the store's PreferV2 (tag preference 2), and the check of "ID3v2表示"
    bool cacheOnly{};       // FirstCacheFlg: the store's CacheOnly (trust the library, no date or existence checks)
    bool genreCodeInText{}; // SaveGenreCode: the store's GenreCodeInText
    int newTagVersion{};    // NewTagVersion: the ID3v2 version of a tag a save makes (3 or 4)

    // Every member at its catalogue default.
    LibrarySettings();
    // Every flag off and ID3v2.3 for new tags: what a store follows before
    // it is given settings (tests and tools set the flags they need).
    static LibrarySettings off();
    bool operator==(const LibrarySettings &) const = default;
};

// How a scan of the library uses FirstCacheFlg: AsSet trusts the caches when
// it is on (the start-up scan); SearchDisk always searches the disk and
// compares dates (a scan the user asks for).
enum class ScanTrust { AsSet, SearchDisk };

} // namespace vireo
