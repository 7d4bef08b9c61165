#include "core/settings/LibrarySettingsTable.h"

#include "core/settings/SettingsTable.h"

namespace vireo {
namespace {

using F = SettingForm;
using S = LibrarySettings;
constexpr QStringView MP3Param = u"MP3Param";

// In the order of the save; the window's table places the group among its own rows.
// One row a line.
// clang-format off
constexpr SettingRow<S> kRows[] = {
    {45, u"ID3v2Main", MP3Param, u"ID3v2Main", u"1", F::Boolean, field<S, &S::preferV2>(), SettingUse::LoadAndSave, option("prefer_v2")},
    {46, u"FirstCacheFlg", MP3Param, u"FirstCacheFlg", u"0", F::Boolean, field<S, &S::cacheOnly>(), SettingUse::LoadAndSave, option("cache_only")},
    {55, u"SaveGenreCode", MP3Param, u"SaveGenreCode", u"True", F::Boolean, field<S, &S::genreCodeInText>(), SettingUse::LoadAndSave, option("genre_code_in_text")},
    // The dialog shows it as the check box "v2.4" (new_tags_v24).
    {56, u"NewTagVersion", MP3Param, u"ID3v2NewTagVersion", u"3", F::Integer, field<S, &S::newTagVersion>()},
};
// clang-format on
static_assert(settingsTableFits(kRows));

} // namespace

LibrarySettings::LibrarySettings()
{
    resetSettings(librarySettingsTable(), *this);
}

LibrarySettings LibrarySettings::off()
{
    LibrarySettings s;
    s.preferV2 = s.cacheOnly = s.genreCodeInText = false;
    s.newTagVersion = 3;
    return s;
}

std::span<const SettingRow<LibrarySettings>> librarySettingsTable()
{
    return kRows;
}

void settleLibrarySettings(LibrarySettings &s)
{
    s.newTagVersion = s.newTagVersion == 4 ? 4 : 3;
}

void readLibrarySettings(TRegManager &store, LibrarySettings &s)
{
    readSettings(store, librarySettingsTable(), s, [](const SettingRow<LibrarySettings> &) {});
    settleLibrarySettings(s);
}

} // namespace vireo
