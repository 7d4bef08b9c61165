/*
 * Reads and writes the tag tools' remembered values in the [TagTools] section of a settings file,
 * and reads the playlist folder through the settings catalogue. Loading starts from the struct's
 * defaults and replaces each one only with a usable stored value. Saving writes the keys one after
 * another.
 */
#include "core/tagtools/TagToolSettings.h"

#include "core/platform/Paths.h"
#include "core/settings/ProfileFile.h"
#include "core/settings/SettingsCatalogue.h"
#include "core/tagtools/NameRules.h"

namespace vireo::tagtools {

namespace {

constexpr QStringView kSection = u"TagTools";

QString iniOf(const QString &iniPath) { return iniPath.isEmpty() ? programPath(u".ini") : iniPath; }

} // namespace

TagToolSettings loadTagToolSettings(const QString &iniPath)
{
    const QString ini = iniOf(iniPath);
    TagToolSettings s;
    // The current value is passed as the read's default, and a stored value that is blank after
    // trimming is ignored, so an empty pattern entry keeps the built-in pattern.
    const auto text = [&](QStringView key, QString &value) {
        const QString v = readProfileString(ini, kSection, key, value);
        if (!v.trimmed().isEmpty())
            value = v;
    };
    text(u"TagsFromNamePattern", s.tagsFromNamePattern);
    text(u"NameFromTagsPattern", s.nameFromTagsPattern);
    text(u"MovePattern", s.movePattern);
    const QString replacement = readProfileString(ini, kSection, u"ReplaceChar", s.replacement);
    if (isValidReplacement(replacement))
        s.replacement = replacement;
    const QString small = readProfileString(ini, kSection, u"SmallWords", QString());
    // The list is comma-separated; each word is trimmed and blank ones are dropped, so " of ,
    // ,the" gives of and the.
    for (const QString &w : small.split(u',', Qt::SkipEmptyParts))
        if (!w.trimmed().isEmpty())
            s.smallWords.append(w.trimmed());
    // Only "0" after trimming turns this off. A missing key reads as "1", and any other text, such
    // as "no", leaves it on.
    s.rewritePlaylists = readProfileString(ini, kSection, u"RewritePlaylists", QStringLiteral("1")).trimmed() != u"0";
    return s;
}

Result saveTagToolSettings(const TagToolSettings &s, const QString &iniPath)
{
    const QString ini = iniOf(iniPath);
    const std::pair<QStringView, QString> values[] = {
        {u"TagsFromNamePattern", s.tagsFromNamePattern},
        {u"NameFromTagsPattern", s.nameFromTagsPattern},
        {u"MovePattern", s.movePattern},
        {u"ReplaceChar", s.replacement},
        {u"SmallWords", s.smallWords.join(u',')},
        {u"RewritePlaylists", s.rewritePlaylists ? QStringLiteral("1") : QStringLiteral("0")},
    };
    // Stops at the first write that fails and returns that result; keys earlier in the list stay
    // written.
    for (const auto &[key, value] : values)
        if (Result r = writeProfileString(ini, kSection, key, value); !r)
            return r;
    return Result::success();
}

QString playlistFolderSetting(const QString &iniPath)
{
    // Without a catalogue row for the key, the folder comes from defaultPlaylistFolder();
    // otherwise the row supplies the section, the key and the default.
    const CatalogueRow *row = findCatalogueRow(u"MP3FavDir");
    if (!row)
        return defaultPlaylistFolder();
    return readProfileString(iniOf(iniPath), row->section, row->key, catalogueDefault(*row));
}

} // namespace vireo::tagtools
