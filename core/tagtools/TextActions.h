#pragma once
// The text actions of the tag tools, each a function of one text: Title
// Case, upper and lower case, full-width <-> half-width for ASCII letters,
// digits and spaces, half-width katakana to full-width, trimming and
// collapsing spaces, and replacing text or a regular expression.
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vireo::tagtools {

// The small words Title Case keeps in lower case (except as the first or
// last word): articles, short conjunctions and prepositions.
const QStringList &defaultSmallWords();

// Each word of Latin letters gets a capital first letter and small letters
// after it, except the small words inside the text; a word that starts
// after an apostrophe does not ("Don't"). Words of other scripts (Japanese,
// Greek, ...) and words with digits before their first letter are left as
// they are.
QString titleCase(const QString &text, const QStringList &smallWords = defaultSmallWords());
// The small words made ready once, for many texts.
class SmallWords {
public:
    explicit SmallWords(const QStringList &words);
    bool contains(const QString &lowerCaseWord) const { return m_words.contains(lowerCaseWord); }

private:
    QSet<QString> m_words;
};
QString titleCase(const QString &text, const SmallWords &smallWords);
QString upperCase(const QString &text);
QString lowerCase(const QString &text);

// Full-width ASCII letters and digits (Ａ-Ｚ, ａ-ｚ, ０-９) and the
// ideographic space become their ASCII forms; nothing else changes.
QString toHalfWidth(const QString &text);
// The reverse: ASCII letters, digits and spaces become full-width.
QString toFullWidth(const QString &text);
// Half-width katakana and their marks (ｶﾞ, ﾊﾟ, ｰ, ｡, ｢, ...) become the
// full-width characters, a voiced mark joined to its letter.
QString halfWidthKanaToFullWidth(const QString &text);

// Spaces (and ideographic spaces) at both ends removed, a run of them inside
// the text made one (of the run's first kind).
QString trimSpaces(const QString &text);

// Every occurrence of find replaced.
QString replaceText(const QString &text, const QString &find, const QString &with, Qt::CaseSensitivity cs);
// Every match replaced; "\1" .. "\9" in with stand for the captures.
QString replaceRegex(const QString &text, const QRegularExpression &re, const QString &with);

} // namespace vireo::tagtools
