/*
 * Moves options between the stored main-window settings and the state the options dialog edits.
 * optionsFromSettings copies the settings and then forces each value into the range the dialog
 * accepts. applyOptions writes the edited state back through the settings tables, normalizes
 * folders and flags, and reports what changed. commitOptions runs applyOptions, updates the
 * library, writes the options stored at once, and saves compilations when their list changed.
 * Failures are collected, not returned early. applyPreset and applyUiSamples build and place the
 * font and colour samples.
 */
#include "core/options/OptionsModel.h"

#include "core/library/LibraryStore.h"
#include "core/settings/RegManager.h"
#include "core/settings/SettingsTable.h"

#include <QCollator>

#include <algorithm>

namespace vireo {

QStringList sortedGenreNames(QStringList names)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort keeps names that differ only in case in the order they were given.
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

OptionsState optionsFromSettings(const MainWindowSettings &s, bool cacheLoaded, const QStringList &genreNames,
                                 const QStringList &compilations, int v2DefaultCharCode,
                                 const coverart::CoverSearchSettings &coverSearch)
{
    OptionsState o;
    // Copies the whole settings part first; the lines below overwrite only the normalized fields.
    static_cast<MainWindowSettings &>(o) = s;
    o.cacheLoaded = cacheLoaded;
    // Any non-zero parameter becomes 1, e.g. 5 gives 1.
    for (int &param : o.toolParams)
        param = param != 0 ? 1 : 0;
    o.playDefault = (s.playDefault == 1 || s.playDefault == 2) ? s.playDefault : 0;
    o.genres = sortedGenreNames(genreNames);
    o.hiddenGenres.clear();
    // Keeps only hidden genres that still exist, each once.
    for (const QString &g : s.hiddenGenres)
        if (o.genres.contains(g) && !o.hiddenGenres.contains(g))
            o.hiddenGenres << g;
    o.compilations = compilations;
    // Out-of-range codes become -1, which writeImmediateOptions skips.
    o.v2DefaultCharCode = (v2DefaultCharCode >= 0 && v2DefaultCharCode <= 2) ? v2DefaultCharCode : -1;
    o.newTagsV24 = s.newTagVersion == 4;
    o.proxyUse = (s.proxyUse == 1 || s.proxyUse == 2) ? s.proxyUse : 0;
    o.coverSearch = coverSearch;
    return o;
}

QString folderWithSeparator(const QString &text)
{
    // Example: "music" gives "music/", and "music/" is kept as it is.
    return text.endsWith(u'/') ? text : text + u'/';
}

OptionsOutcome applyOptions(const OptionsState &o, bool genresChanged, const QStringList &oldCompilations,
                            MainWindowSettings &s)
{
    OptionsOutcome out;
    // The changes are measured before copyOptionSettings overwrites s below.
    out.toolsChanged = s.tools != o.tools;
    for (size_t i = 0; i < 3; ++i)
        out.toolsChanged = out.toolsChanged || s.toolParams[i] != (o.toolParams[i] == 0 ? 0 : 1);
    out.preferenceChanged = s.preferV2 != o.preferV2;

    copyOptionSettings(windowSettingsTable(), static_cast<const MainWindowSettings &>(o), s);
    copyOptionSettings(librarySettingsTable(), static_cast<const LibrarySettings &>(o),
                       static_cast<LibrarySettings &>(s));

    s.musicFolder = folderWithSeparator(o.musicFolder);
    // Each further folder once, never MP3Dir again.
    s.moreMusicFolders.clear();
    for (const QString &f : o.moreMusicFolders) {
        if (f.trimmed().isEmpty())
            continue;
        const QString folder = folderWithSeparator(f);
        // The comparison runs after the separator is added, so "a" and "a/" count as the same
        // folder.
        if (folder != s.musicFolder && !s.moreMusicFolders.contains(folder))
            s.moreMusicFolders.append(folder);
    }
    s.playlistFolder = folderWithSeparator(o.playlistFolder);
    for (int &param : s.toolParams)
        param = param == 0 ? 0 : 1;
    // Only 4 and 3 are written; any other stored version becomes 3.
    s.newTagVersion = o.newTagsV24 ? 4 : 3;
    s.hiddenGenres.clear();
    // The hidden genres are stored in the order of the genre list.
    for (const QString &g : o.genres)
        if (o.hiddenGenres.contains(g))
            s.hiddenGenres << g;
    out.rebuildTrees = genresChanged;
    out.compilationsChanged = o.compilations != oldCompilations;
    return out;
}

OptionsCommit commitOptions(const OptionsState &state, bool genresChanged, MainWindowSettings &settings,
                            TRegManager &store, TID3TagUseful &library)
{
    OptionsCommit c;
    // Read before applying, so the change test compares with the library's current list.
    const QStringList oldCompilations = library.Compilations();
    c.outcome = applyOptions(state, genresChanged, oldCompilations, settings);
    library.followSettings(settings);
    // A failed write is recorded, and the compilations are still saved.
    if (Result r = writeImmediateOptions(store, state); !r)
        c.failures << r.message();
    if (c.outcome.compilationsChanged) {
        library.setCompilations(state.compilations);
        if (Result r = library.SaveCompilations(); !r)
            c.failures << r.message();
    }
    return c;
}

Result writeImmediateOptions(TRegManager &store, const OptionsState &o)
{
    if (o.v2DefaultCharCode >= 0) {
        if (Result r = store.Filer(u"V2DefaultCharCode").WriteInteger(o.v2DefaultCharCode); !r)
            return r;
    }
    // Cover search settings are written on every commit.
    return coverart::writeCoverSearchSettings(store, o.coverSearch);
}

UiSample applyPreset(UiPreset preset, const UiSample &sample, const FontValue &defaultFont)
{
    UiSample out = sample;
    switch (preset) {
    case UiPreset::WhiteOnBlack:
        out.font.color = colors::White;
        out.background = colors::Black;
        break;
    case UiPreset::GreenOnBlack:
        out.font.color = colorFromRgb(0, 0xFF, 0);
        out.background = colors::Black;
        break;
    case UiPreset::BlackOnWhite:
        out.font.color = colors::Black;
        out.background = colors::White;
        break;
    case UiPreset::Default:
        // The default font replaces the colour as well.
        out.font = defaultFont;
        out.background = colors::Window;
        break;
    }
    return out;
}

void applyUiSamples(MainWindowSettings &s, const UiSample &newSample, ColorValue row1, ColorValue row2,
                    bool trackList, bool trees)
{
    if (trackList) {
        s.trackListFont = newSample.font;
        s.trackListColor = newSample.background;
    }
    if (trees) {
        s.treeFont = newSample.font;
        s.treeColor = newSample.background;
        // Row colours belong to the trees and change only with them.
        s.rowColor1 = row1;
        s.rowColor2 = row2;
    }
}

} // namespace vireo
