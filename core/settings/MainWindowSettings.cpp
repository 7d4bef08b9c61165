/*
 * The main window's settings are declared as one table of rows, and the constructor, the load and
 * the save are all driven by it. Row order is the order of both the save and the load. The single
 * nested row marks where the library group's rows are handled: loadSettings and saveSettings each
 * pass a callback that reads or writes that group at that point. After the read, settle applies
 * the rules that a row cannot express. columnWidthEntry scans the same table once to map each
 * column tag back to its key name.
 */
#include "core/settings/MainWindowSettings.h"

#include "core/library/EventLog.h"
#include "core/platform/Paths.h"
#include "core/settings/ProfileFile.h"
#include "core/settings/SettingsTexts.h"

namespace vireo {

namespace {

using F = SettingForm;
using U = SettingUse;
using S = MainWindowSettings;
namespace tc = trackcolumn;
// These are the section names as they stand in the settings file; rows share them, so the keys of
// an existing file keep matching.
constexpr QStringView MainForm = u"MainForm";
constexpr QStringView MusicList = u"MusicList";
constexpr QStringView ArticetList = u"ArticetList";
constexpr QStringView MP3Param = u"MP3Param";
constexpr QStringView AlbumList = u"AlbumList";
// Rows that give no use of their own take the table's default.
constexpr U LS = U::LoadAndSave;

// The window's settings, in the order of the save (a file made from nothing
// gets its sections and keys in this order; the load reads in it too).
// One row a line.
// clang-format off
constexpr SettingRow<S> kRows[] = {
    {5, u"MainMaxWindow", MainForm, u"Maximized", u"1", F::Boolean, field<S, &S::maximized>(), U::SaveOnly},
    {1, u"MainForm_Top", MainForm, u"Top", u"93", F::Integer, field<S, &S::top>()},
    {2, u"MainForm_Left", MainForm, u"Left", u"127", F::Integer, field<S, &S::left>()},
    {3, u"MainForm_Height", MainForm, u"Height", u"600", F::Integer, field<S, &S::height>()},
    {4, u"MainForm_Width", MainForm, u"Width", u"800", F::Integer, field<S, &S::width>()},

    {6, u"ListView_MAIN_FONT", MusicList, u"FONT", u"Tahoma,8,clBlack,0,0", F::Font, field<S, &S::trackListFont>()},
    {7, u"ListView_MAIN_Color", MusicList, u"Color", u"clWindow", F::Color, field<S, &S::trackListColor>()},
    {19, u"ArtistList_FONT", ArticetList, u"FONT", u"ＭＳ Ｐゴシック,9,clBlack,0,128", F::Font, field<S, &S::treeFont>()},
    {20, u"ArtistList_Color", ArticetList, u"Color", u"clWindow", F::Color, field<S, &S::treeColor>()},

    {22, u"MP3Dir", MP3Param, u"MP3Dir", u"", F::Text, field<S, &S::musicFolder>(), LS, option("music_folder")},
    // The music folders after MP3Dir; older versions do not read the key.
    {68, u"MoreMP3Dirs", MP3Param, u"MoreMP3Dirs", u"", F::CommaText, field<S, &S::moreMusicFolders>(), U::SaveWhenSet, option("more_music_folders")},
    {23, u"MP3Player", MP3Param, u"Palyer", u"", F::Text, field<S, &S::playerPath>(), LS, option("player_path")},
    {25, u"MP3Playdef", MP3Param, u"Playdef", u"0", F::Integer, field<S, &S::playDefault>(), LS, option("play_default")},
    {24, u"MP3PlayerOption", MP3Param, u"MP3PlayerOption", u"", F::Text, field<S, &S::playerOption>(), LS, option("player_option")},
    {26, u"MP3PlaydefOption", MP3Param, u"MP3PlaydefOption", u"", F::Text, field<S, &S::playDefaultOption>(), LS, option("play_default_option")},
    // The default is the user's music folder (see catalogueDefault).
    {29, u"MP3FavDir", MP3Param, u"FavDir", u"", F::Text, field<S, &S::playlistFolder>(), LS, option("playlist_folder")},
    {36, u"ID3TAGEditorFlg", MP3Param, u"ID3TAGEditorFlg", u"", F::Boolean, field<S, &S::externalTagEditorOn>(), LS, option("external_tag_editor_on")},
    {35, u"ID3TAGEditor", MP3Param, u"ID3TAGEditor", u"", F::Text, field<S, &S::externalTagEditor>(), LS, option("external_tag_editor")},
    {37, u"Tool1", MP3Param, u"Tool1", u"", F::Text, element<S, &S::tools, 0>(), LS, kUnnamedOption},
    {38, u"Tool2", MP3Param, u"Tool2", u"", F::Text, element<S, &S::tools, 1>(), LS, kUnnamedOption},
    {39, u"Tool3", MP3Param, u"Tool3", u"", F::Text, element<S, &S::tools, 2>(), LS, kUnnamedOption},
    {27, u"ArtistNameChangeDlgFlg", MP3Param, u"ArtistNameChangeDlgFlg", u"0", F::Boolean, field<S, &S::artistNameChangeDlg>(), U::LoadOnly},
    {28, u"AlbumNameChangeDlgFlg", MP3Param, u"AlbumNameChangeDlgFlg", u"0", F::Boolean, field<S, &S::albumNameChangeDlg>(), U::LoadOnly},

    // Column widths by position (columnWidthEntry gives the name of a tag's).
    {34, u"LVM_FolderWidth", MusicList, u"LVM_FolderWidth", u"0", F::Integer, element<S, &S::columnWidths, tc::Folder>()},
    {8, u"LVM_FileNameWidth", MusicList, u"LVM_FileNameWidth", u"0", F::Integer, element<S, &S::columnWidths, tc::FileName>()},
    {33, u"LVM_TrackWidth", MusicList, u"LVM_TrackWidth", u"50", F::Integer, element<S, &S::columnWidths, tc::Track>()},
    {9, u"LVM_TittleWidth", MusicList, u"LVM_TittleWidth", u"200", F::Integer, element<S, &S::columnWidths, tc::Title>()},
    {10, u"LVM_ArtistWidth", MusicList, u"LVM_ArtistWidth", u"100", F::Integer, element<S, &S::columnWidths, tc::Artist>()},
    {11, u"LVM_AlbumWidth", MusicList, u"LVM_AlbumWidth", u"200", F::Integer, element<S, &S::columnWidths, tc::Album>()},
    {12, u"LVM_YearWidth", MusicList, u"LVM_YearWidth", u"50", F::Integer, element<S, &S::columnWidths, tc::Year>()},
    {13, u"LVM_GenreWidth", MusicList, u"LVM_GenreWidth", u"50", F::Integer, element<S, &S::columnWidths, tc::Genre>()},
    {14, u"LVM_CommentWidth", MusicList, u"LVM_CommentWidth", u"50", F::Integer, element<S, &S::columnWidths, tc::Comment>()},
    {15, u"LVM_ID3InfoWidth", MusicList, u"LVM_ID3InfoWidth", u"50", F::Integer, element<S, &S::columnWidths, tc::ID3Info>()},
    // The stream's length and bit rate: hidden until ListSetting shows them.
    {69, u"LVM_LengthWidth", MusicList, u"LVM_LengthWidth", u"0", F::Integer, element<S, &S::columnWidths, tc::Length>()},
    {70, u"LVM_BitRateWidth", MusicList, u"LVM_BitRateWidth", u"0", F::Integer, element<S, &S::columnWidths, tc::BitRate>()},

    {21, u"ArtistListVisible", MainForm, u"ArtistListVisible", u"1", F::Boolean, field<S, &S::treePanelVisible>()},
    {32, u"ID3INFOVisible", MainForm, u"ID3INFOVisible", u"0", F::Boolean, field<S, &S::infoAreaVisible>()},
    {18, u"ArtistListWidth", ArticetList, u"Width", u"177", F::Integer, field<S, &S::treePanelWidth>()},
    {41, u"ViewGenre", ArticetList, u"OutViewGenre", u"", F::CommaText, field<S, &S::hiddenGenres>(), LS, option("hidden_genres")},
    {42, u"ViewGenreFlg", ArticetList, u"ViewGenreFlg", u"1", F::Boolean, field<S, &S::keepHiddenGenres>(), LS, option("keep_hidden_genres")},
    {44, u"AllAlbumTabFlg", AlbumList, u"AllAlbumTabFlg", u"0", F::Boolean, field<S, &S::allAlbumTabs>(), LS, option("all_album_tabs")},

    // ID3v2Main, FirstCacheFlg, SaveGenreCode, NewTagVersion; the load reads
    // them after the library caches are loaded.
    {0, {}, {}, {}, {}, F::Text, nestedGroup<S>()},

    {40, u"LastSortColumn", MusicList, u"LVM_SortColumn", u"1", F::Integer, field<S, &S::lastSortColumn>()},
    {16, u"LVM_ListColor1", MusicList, u"LVM_ListColor1", u"$00FFE8E8", F::Color, field<S, &S::rowColor1>()},
    {17, u"LVM_ListColor2", MusicList, u"LVM_ListColor2", u"clWindow", F::Color, field<S, &S::rowColor2>()},

    {47, u"UseSkin", MP3Param, u"UseSkin", u"False", F::Boolean, field<S, &S::useSkin>()},
    {43, u"ShowTitleNums", ArticetList, u"ShowTitleNums", u"False", F::Boolean, field<S, &S::showTitleNums>()},
    {64, u"ShowAlbumArtist", AlbumList, u"ShowAlbumArtist", u"False", F::Boolean, field<S, &S::showAlbumArtist>()},
    {50, u"ProxyUse", MP3Param, u"ProxyUse", u"0", F::Integer, field<S, &S::proxyUse>(), LS, option("proxy_use")},
    {51, u"ProxyAddress", MP3Param, u"ProxyAddress", u"", F::Text, field<S, &S::proxyAddress>(), LS, option("proxy_address")},
    {52, u"ProxyPort", MP3Param, u"ProxyPort", u"", F::Text, field<S, &S::proxyPort>(), LS, option("proxy_port")},
    {53, u"Skin", MP3Param, u"Skin", u"Nexos4", F::Text, field<S, &S::skin>()},

    {62, u"JKListVisible", MP3Param, u"JKListVisible", u"True", F::Boolean, field<S, &S::coverListVisible>()},
    {61, u"JacketShow", MP3Param, u"JacketShow", u"False", F::Boolean, field<S, &S::artworkVisible>()},
    {58, u"Tool1Param", MP3Param, u"Tool1Param", u"0", F::Integer, element<S, &S::toolParams, 0>(), LS, kUnnamedOption},
    {59, u"Tool2Param", MP3Param, u"Tool2Param", u"0", F::Integer, element<S, &S::toolParams, 1>(), LS, kUnnamedOption},
    {60, u"Tool3Param", MP3Param, u"Tool3Param", u"0", F::Integer, element<S, &S::toolParams, 2>(), LS, kUnnamedOption},
    {63, u"JKListSize", MP3Param, u"JKListSize", u"1", F::Integer, field<S, &S::coverListSize>()},
    {65, u"JKListAlbumname", MP3Param, u"JKListAlbumname", u"False", F::Boolean, field<S, &S::coverListAlbumNames>()},
    {66, u"ShowNoExistMP3Data", MP3Param, u"ShowNoExistMP3Data", u"True", F::Boolean, field<S, &S::hideMissingTracks>(), LS, option("hide_missing_tracks")},
};
// clang-format on
static_assert(settingsTableFits(kRows));

// The rules a load applies after reading the keys.
void settle(MainWindowSettings &s)
{
    // An empty entry in the folder list, such as one from "a,,b", is dropped so that no empty path
    // is scanned or watched.
    s.moreMusicFolders.removeAll(QString());
    // The hidden genres are kept for the next run only when ViewGenreFlg says so.
    if (!s.keepHiddenGenres)
        s.hiddenGenres.clear();
    // Index 0 stands for no tag, so it is set back to 0 whatever the read left there.
    s.columnWidths[0] = 0;
    // restoreWidths has no row, so every load resets it to the constant per-tag widths.
    s.restoreWidths = trackcolumn::kRestoreWidth;
    // The library part is settled here, after its rows were read at the nested row. A
    // NewTagVersion of 2 or 5, for example, becomes 3.
    settleLibrarySettings(s);
}

} // namespace

// kRows has static storage, so the returned span stays valid for as long as the program runs.
std::span<const SettingRow<MainWindowSettings>> windowSettingsTable()
{
    return kRows;
}

MainWindowSettings::MainWindowSettings()
{
    // Each member is set from its row's default text. The LibrarySettings base has already been
    // filled from its own table by then.
    resetSettings(windowSettingsTable(), *this);
}

QStringView columnWidthEntry(int tag)
{
    // The rows whose member is an element of columnWidths, found once.
    static const std::array<QStringView, trackcolumn::kTagCount + 1> names = [] {
        std::array<QStringView, trackcolumn::kTagCount + 1> out{};
        S probe;
        for (const SettingRow<S> &row : kRows)
            if (const auto *ref = std::get_if<SettingMember<S>::Ref<int>>(&row.member.ref))
                for (int t = 1; t <= trackcolumn::kTagCount; ++t)
                    if (&(*ref)(probe) == &probe.columnWidths[size_t(t)])
                        out[size_t(t)] = row.name;
        return out;
    }();
    // A tag outside 1..kTagCount, or one that no row stores, gives an empty view.
    return tag >= 1 && tag <= trackcolumn::kTagCount ? names[size_t(tag)] : QStringView();
}

Result loadSettings(TRegManager &store, MainWindowSettings &s, const std::function<void()> &loadCaches)
{
    // The file name is set first, so that the check and every read that follows use the same file.
    store.IniFileName = programPath(u".ini");
    WriteLog(settingstexts::kLoadStart);
    const Result fileCheck = checkProfileFile(store.IniFileName);
    // An unreadable file does not stop the load: it is logged, the rows are still read, and the
    // failure is returned only at the end.
    if (!fileCheck)
        WriteLog(fileCheck.message());
    // The callback is run at the table's nested row. There loadCaches runs first, then the library
    // rows are read, so the caches are loaded before those flags are read.
    readSettings(store, windowSettingsTable(), s, [&](const SettingRow<S> &) {
        if (loadCaches)
            loadCaches();
        // The cast reads the library rows into the LibrarySettings part of this same object, not
        // into a copy.
        readSettings(store, librarySettingsTable(), static_cast<LibrarySettings &>(s),
                     [](const SettingRow<LibrarySettings> &) {});
    });
    // Settling comes after both groups are read, so the version rule sees the value from the file.
    settle(s);
    WriteLog(settingstexts::kLoadEnd);
    // Only the file check is returned; a colour that does not parse is logged and falls back to
    // its default without failing the load.
    return fileCheck;
}

Result saveSettings(TRegManager &store, const MainWindowSettings &s)
{
    WriteLog(settingstexts::kSaveStart);
    // The writes are collected across both tables, so the first failure is kept whichever group it
    // comes from.
    SettingWrites writes;
    // The library rows are written at the nested row's position, which keeps the save order the
    // same as the load order.
    writeSettings(store, windowSettingsTable(), s, writes, [&](const SettingRow<S> &) {
        writeSettings(store, librarySettingsTable(), static_cast<const LibrarySettings &>(s), writes,
                      [](const SettingRow<LibrarySettings> &) {});
    });
    WriteLog(settingstexts::kSaveEnd);
    // writes.first holds the first failed write's result, or success when every key was written.
    return std::move(writes.first);
}

} // namespace vireo
