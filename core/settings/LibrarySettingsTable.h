#pragma once
// The rows of the settings the library store follows (LibrarySettings), and
// their reading from the settings file.
#include "core/library/LibrarySettings.h"

#include <span>

namespace vireo {

template <class G>
struct SettingRow;
class TRegManager;

std::span<const SettingRow<LibrarySettings>> librarySettingsTable();

// The library group read from the settings file, with the load's rules.
void readLibrarySettings(TRegManager &store, LibrarySettings &settings);
// After a read: a version other than 4 is 3.
void settleLibrarySettings(LibrarySettings &settings);

} // namespace vireo
