#pragma once
// The catalogue of the settings file: every entry's catalogue name, section,
// key, default text and value form, in the catalogue's fixed order, and the
// store of the program's own settings file built from it. The entries are
// declared in the groups' tables (windowSettingsTable, librarySettingsTable)
// and, for the keys no structure holds, in SettingsCatalogue.cpp.
#include "core/settings/RegManager.h"
#include "core/settings/SettingsTable.h"

#include <QStringList>
#include <QStringView>

#include <memory>
#include <span>

namespace vireo {

struct CatalogueRow {
    QStringView name;
    QStringView section;
    QStringView key;
    // For a font: its design font as fontToText gives it.
    QStringView defaultValue;
    SettingForm form;
    int number = 0; // position in the catalogue, from 1
};

// The 68 rows in catalogue order.
std::span<const CatalogueRow> settingsCatalogue();
// The row of a catalogue name (without regard to case), or null.
const CatalogueRow *findCatalogueRow(QStringView name);
// The default a read of this row stands in with on this system: the
// catalogue text, except that the playlist folder (MP3FavDir) defaults to the
// user's music folder with a final "/".
QString catalogueDefault(const CatalogueRow &row);
QString catalogueDefault(QStringView name, QStringView defaultValue);

// The music folders of a settings file: MP3Dir first, then MoreMP3Dirs,
// empty entries and repeats left out.
QStringList musicFoldersOf(const QString &musicFolder, const QStringList &moreFolders);
QString defaultPlaylistFolder();

// Fills a store's catalogue with every row.
void fillSettingsCatalogue(TRegItems &items);
// A store over programPath(".ini") with the whole catalogue.
std::unique_ptr<TRegManager> makeSettingsStore();

// Reads one entry in its form and gives it as text: integers in decimal,
// booleans "1" or "0", colours by name or "$" hexadecimal, fonts as
// fontToText, texts as stored.
QString readSettingText(TRegManager &store, const CatalogueRow &row);
// Writes one entry from such a text with the entry's form (a colour given
// as "$00FFFFFF" is stored "clWhite"). Fails, writing nothing, when the text
// does not fit the form.
Result writeSettingText(TRegManager &store, const CatalogueRow &row, const QString &text);

} // namespace vireo
