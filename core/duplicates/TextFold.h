#pragma once
// The key under which two tags name the same song: artist and title folded
// so that spellings of one name meet. Full-width and half-width forms,
// half-width katakana and hiragana all become full-width katakana or ASCII,
// letter case and spaces stop counting, look-alike quotes, dashes and tildes
// become one, and a featured artist ("feat. X", "ft. X", "(featuring X)")
// is dropped from either text, so "A feat. B / Song" meets "A / Song (feat. B)".
#include <QString>

namespace vireo::duplicates {

// One text folded for comparison (never shown).
QString foldText(const QString &text);
// The text without its featured-artist part (before folding).
QString withoutFeaturing(const QString &text);
// Artist and title together; empty when either folds to nothing, so a
// track without both never matches another by its tags.
QString tagKey(const QString &artist, const QString &title);

} // namespace vireo::duplicates
