/*
 * Builds the single catalogue of settings entries from the keys no structure holds and from the
 * rows of the window and library tables, sorted by catalogue number and made once on first use.
 * Name lookups, the system's defaults, the store over the program's settings file and the
 * catalogue-filling helper all draw on that one list. readSettingText and writeSettingText turn
 * one entry to and from text through the store's filer, picking the filer call by the row's form.
 */
#include "core/settings/SettingsCatalogue.h"

#include "core/settings/SettingsTexts.h"
#include "core/platform/Paths.h"

#include <QStandardPaths>

#include "core/settings/LibrarySettingsTable.h"
#include "core/settings/MainWindowSettings.h"

#include <algorithm>
#include <vector>

namespace vireo {
namespace {

using F = SettingForm;
constexpr QStringView MP3Param = u"MP3Param";

// Keys of the settings file that no settings structure holds: kept in the
// catalogue (vireo-cli settings reads and writes them) and read where they
// are used.
// One row a line.
// clang-format off
constexpr CatalogueRow kUnbound[] = {
    {u"MP3DirDefOpen", MP3Param, u"DefOpen", u"1", F::Boolean, 30},
    {u"MP3CacheFlg", MP3Param, u"CacheOn", u"1", F::Boolean, 31},
    {u"BGSkinFile", MP3Param, u"BGSkinFile", u"", F::Text, 48},
    {u"LastUpdate", MP3Param, u"LastUpdate", u"", F::Text, 49},
    {u"LastActiveDate", MP3Param, u"LastActiveDate", u"", F::Text, 54},
    // Read when the options dialog opens and written by its "OK" at once.
    {u"V2DefaultCharCode", MP3Param, u"V2DefaultCharCode", u"0", F::Integer, 57},
    {u"DeleteNoExistMP3Data", MP3Param, u"DeleteNoExistMP3Data", u"False", F::Boolean, 67},
};
// clang-format on

template <class G>
void addRows(std::vector<CatalogueRow> &out, std::span<const SettingRow<G>> rows)
{
    // Rows without a positive catalogue number, such as nested groups, stay out of the catalogue.
    for (const SettingRow<G> &r : rows)
        if (r.number > 0)
            out.push_back({r.name, r.section, r.key, r.defaultValue, r.form, r.number});
}

// Every group's rows, by catalogue number.
const std::vector<CatalogueRow> &catalogue()
{
    // A function-local static is built once, even when the first calls run at the same time, so
    // the span and row pointers handed out stay valid for the rest of the run.
    static const std::vector<CatalogueRow> rows = [] {
        std::vector<CatalogueRow> out(std::begin(kUnbound), std::end(kUnbound));
        addRows(out, windowSettingsTable());
        addRows(out, librarySettingsTable());
        // Sorting by number merges the three sources into catalogue order, whatever order each
        // table lists its rows in.
        std::sort(out.begin(), out.end(),
                  [](const CatalogueRow &a, const CatalogueRow &b) { return a.number < b.number; });
        return out;
    }();
    return rows;
}

} // namespace

std::span<const CatalogueRow> settingsCatalogue()
{
    return catalogue();
}

const CatalogueRow *findCatalogueRow(QStringView name)
{
    for (const CatalogueRow &row : catalogue())
        if (name.compare(row.name, Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

QString defaultPlaylistFolder()
{
    QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // Falls back to the home folder when the system reports no music folder.
    if (music.isEmpty())
        music = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return includeTrailingSlash(music);
}

QString catalogueDefault(QStringView name, QStringView defaultValue)
{
    if (name == u"MP3FavDir")
        return defaultPlaylistFolder();
    return defaultValue.toString();
}

QString catalogueDefault(const CatalogueRow &row)
{
    return catalogueDefault(row.name, row.defaultValue);
}

QStringList musicFoldersOf(const QString &musicFolder, const QStringList &moreFolders)
{
    QStringList out;
    for (const QString &f : QStringList{musicFolder} + moreFolders) {
        // Blank entries are dropped, but the ones kept are not trimmed. The repeat check, which is
        // case-sensitive, runs after the trailing slash is added, so "/music" and "/music/" count
        // as one folder.
        if (f.trimmed().isEmpty())
            continue;
        const QString folder = includeTrailingSlash(f);
        if (!out.contains(folder))
            out.append(folder);
    }
    return out;
}

void fillSettingsCatalogue(TRegItems &items)
{
    for (const CatalogueRow &row : catalogue())
        items.add({row.name.toString(), row.section.toString(), row.key.toString(), catalogueDefault(row)});
}

std::unique_ptr<TRegManager> makeSettingsStore()
{
    auto store = std::make_unique<TRegManager>();
    fillSettingsCatalogue(store->RegItems);
    // Nothing is read here: the store holds only the catalogue and the file name, and every later
    // read goes to the file.
    store->IniFileName = programPath(u".ini");
    return store;
}

QString readSettingText(TRegManager &store, const CatalogueRow &row)
{
    TRegFiler &filer = store.Filer(row.name);
    switch (row.form) {
    case SettingForm::Integer:
        return QString::number(filer.ReadInteger());
    case SettingForm::Boolean:
        return boolText(filer.ReadBool());
    case SettingForm::Color: return colorToText(filer.readColor());
    case SettingForm::Font: {
        // The font starts as the row's design font, and ReadFont overwrites only the fields whose
        // keys give a usable value, so missing keys keep the design values.
        FontValue font = fontFromText(row.defaultValue).value_or(FontValue{});
        filer.ReadFont(font);
        return fontToText(font);
    }
    case SettingForm::Text:
    // A comma list is read as its one stored line, without splitting.
    case SettingForm::CommaText:
        break;
    }
    return filer.ReadText();
}

Result writeSettingText(TRegManager &store, const CatalogueRow &row, const QString &text)
{
    auto unfit = [&] {
        return Result::failure(settingstexts::unfitValue(row.name, text));
    };
    switch (row.form) {
    case SettingForm::Integer: {
        // Each branch parses the text before the filer is looked up, so text that does not fit
        // writes nothing.
        const auto v = parseIntegerText(text);
        if (!v)
            return unfit();
        return store.Filer(row.name).WriteInteger(*v);
    }
    case SettingForm::Boolean: {
        const QString up = text.toUpper();
        bool on;
        // The words are compared after toUpper, so "yes" works too. A number counts by its low
        // byte: "1" is true, and "256" is false because 256 & 0xFF is 0.
        if (up == u"TRUE" || up == u"YES" || up == u"ON")
            on = true;
        else if (up == u"FALSE" || up == u"NO" || up == u"OFF")
            on = false;
        else if (const auto v = parseIntegerText(text))
            on = (*v & 0xFF) != 0;
        else
            return unfit();
        return store.Filer(row.name).WriteBool(on);
    }
    case SettingForm::Color: {
        const auto c = colorFromText(text);
        if (!c)
            return unfit();
        return store.Filer(row.name).writeColor(*c);
    }
    case SettingForm::Font: {
        const auto f = fontFromText(text);
        if (!f)
            return unfit();
        return store.Filer(row.name).WriteFont(*f);
    }
    case SettingForm::Text:
    case SettingForm::CommaText:
        break;
    }
    return store.Filer(row.name).WriteText(text);
}

} // namespace vireo
