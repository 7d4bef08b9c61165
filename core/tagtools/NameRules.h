#pragma once
// File and folder names that a FAT, NTFS or exFAT stick can hold as well as
// a Linux disk: the characters those file systems refuse (\ / : * ? " < > |
// and control characters) and trailing dots and spaces are replaced by a
// chosen character, and a name longer than 255 characters (UTF-16, as those
// file systems count) or 255 bytes (UTF-8, as Linux counts) is cut at a
// character boundary, its extension kept.
#include <QString>

namespace vireo::tagtools {

// The longest name, in UTF-16 units and in UTF-8 bytes.
inline constexpr int kMaxNameUnits = 255;
inline constexpr int kMaxNameBytes = 255;

// A replacement is one character a name may hold and a name may end with
// (not a dot or a space), or nothing (the characters are removed).
bool isValidReplacement(const QString &replacement);
// A character no FAT, NTFS or exFAT name may hold.
bool isForbiddenNameChar(QChar c);

struct CleanName {
    QString name;
    bool replaced = false; // characters were replaced (or removed)
    bool cut = false;      // the name was cut to fit
};

// One folder name, or a file's name without its extension.
CleanName cleanNamePart(const QString &text, const QString &replacement);
// base + ext (ext with its dot), base cut at a character boundary so the
// whole fits both limits; a cut that leaves dots or spaces at the end of
// base drops them.
CleanName fitFileName(const CleanName &base, const QString &ext);
// The same for a folder name.
CleanName fitFolderName(const CleanName &name);

} // namespace vireo::tagtools
