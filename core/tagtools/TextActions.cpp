/*
 * Provides the text changes that the case, width and replace tools apply to a field value. These
 * are title case with a list of small words, upper and lower case, full and half width for ASCII
 * letters, digits and space, half-width katakana to full width with sound marks joined, collapsing
 * of blank runs, and plain or regular-expression replacement. Each function takes a string and
 * returns a new one; the only shared state is the default word list, which is built once.
 * titleCase first scans the text for word spans and then recases each span in place.
 */
#include "core/tagtools/TextActions.h"

#include <QVarLengthArray>

namespace vireo::tagtools {

const QStringList &defaultSmallWords()
{
    // Built once on the first call and kept for the program's life. The words are all lower case,
    // matching SmallWords, which lower-cases what it holds, and titleCase, which looks words up
    // lower-cased.
    static const QStringList words = {
        QStringLiteral("a"),   QStringLiteral("an"),   QStringLiteral("the"), QStringLiteral("and"),
        QStringLiteral("but"), QStringLiteral("or"),   QStringLiteral("nor"), QStringLiteral("for"),
        QStringLiteral("so"),  QStringLiteral("yet"),  QStringLiteral("as"),  QStringLiteral("at"),
        QStringLiteral("by"),  QStringLiteral("in"),   QStringLiteral("of"),  QStringLiteral("off"),
        QStringLiteral("on"),  QStringLiteral("per"),  QStringLiteral("to"),  QStringLiteral("up"),
        QStringLiteral("via"), QStringLiteral("vs"),   QStringLiteral("feat"), QStringLiteral("with"),
        QStringLiteral("from"), QStringLiteral("into"),
    };
    return words;
}

namespace {

// Both ASCII ' and U+2019 count, so "don't" stays one word with either character.
bool isApostrophe(QChar c) { return c == u'\'' || c == QChar(0x2019); }

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
    // Combining marks count as word characters, so a letter followed by a combining accent is not
    // split in two.
    return c.isLetterOrNumber() || c.isMark();
}

bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') : c.isLetter();
}

// A letter of the Latin script (ASCII answered without the tables).
bool isLatin(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x80 ? (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') : c.script() == QChar::Script_Latin;
}

// After these a word starts a new phrase and takes a capital even when small.
bool startsPhrase(QChar c)
{
    // A small word right after one of these is capitalized: in "Live: the Best", the "the" becomes
    // "The".
    return QStringView(u":([{-/.!?\"\u2014\u2013\u300C\u300E").contains(c);
}

} // namespace

SmallWords::SmallWords(const QStringList &words)
{
    for (const QString &w : words)
        m_words.insert(w.toLower());
}

QString titleCase(const QString &text, const QStringList &smallWords)
{
    return titleCase(text, SmallWords(smallWords));
}

QString titleCase(const QString &text, const SmallWords &small)
{
    // Text typed in one case throughout is recased whole; mixed case is the
    // writer's choice ("AC/DC", "McCartney") and only gains capitals.
    bool hasUpper = false, hasLower = false;
    for (QChar c : text)
        if (isLatin(c)) {
            hasUpper = hasUpper || c.isUpper();
            hasLower = hasLower || c.isLower();
        }
    if (!hasUpper && !hasLower)
        return text; // no Latin letter at all
    // For example, "the beatles in the house" has only lower case, so recase is true and the
    // result is "The Beatles in the House". "the" first is a phrase start, "in" and the second
    // "the" are small words in mid-phrase, and "house" is the last word.
    const bool recase = !(hasUpper && hasLower);

    // The words, as (start, length).
    QVarLengthArray<QPair<qsizetype, qsizetype>, 16> words;
    for (qsizetype i = 0; i < text.size();) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        // An apostrophe joins a word only when it sits between two letters, so "rock'n" stays
        // whole. In "'90s" the quote is skipped, and "90s" becomes a word that starts with a
        // digit.
        while (j < text.size()
               && (isWordChar(text[j])
                   || (isApostrophe(text[j]) && j + 1 < text.size() && isLetter(text[j + 1]) && isLetter(text[j - 1]))))
            ++j;
        words.append({i, j - i});
        i = j;
    }
    QString out = text;
    for (qsizetype w = 0; w < words.size(); ++w) {
        const auto [start, length] = words[w];
        const QStringView word = QStringView(text).mid(start, length);
        bool latin = true;
        for (QChar c : word)
            if (isLetter(c) && !isLatin(c))
                latin = false;
        // A word with any non-Latin letter, or one that starts with a digit, keeps its case.
        if (!latin || !isLetter(word[0]))
            continue;
        qsizetype before = start - 1;
        // Only spaces are skipped when looking back, so a comma before a word does not make it a
        // phrase start.
        while (before >= 0 && text[before].isSpace())
            --before;
        const bool phraseStart = before < 0 || startsPhrase(text[before]);
        const bool last = w == words.size() - 1;
        const QString lower = word.toString().toLower();
        QString result;
        if (!phraseStart && !last && small.contains(lower))
            result = recase ? lower : word.toString();
        else
        {
            result = word.left(1).toString().toUpper();
            result += recase ? QStringView(lower).mid(1) : word.mid(1);
        }
        // Replacing only results of the same length keeps every later word's start and length from
        // the scan valid in out. For example, "ßa" at a phrase start would become "SSa", three
        // characters for two, so it is left as it is.
        if (result.size() == length) // a case that changes length is left alone
            out.replace(start, length, result);
    }
    return out;
}

QString upperCase(const QString &text) { return text.toUpper(); }
QString lowerCase(const QString &text) { return text.toLower(); }

QString toHalfWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Full-width digits and letters sit 0xFEE0 above their ASCII forms: U+FF21 minus 0xFEE0 is
        // U+0041, "A". Full-width punctuation is left unchanged, and U+3000 becomes a plain space.
        if ((u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A))
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
    }
    return out;
}

QString toFullWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Works as the reverse of toHalfWidth for the same characters; ASCII punctuation is left
        // unchanged.
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            c = QChar(char16_t(u + 0xFEE0));
        else if (u == u' ')
            c = QChar(char16_t(0x3000));
    }
    return out;
}

namespace {

// U+FF61 .. U+FF9F in full width.
constexpr char16_t kKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5,
    0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3,
    0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC,
    0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4,
    0x30E6, 0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};
// Ties the table's length to the range, so indexing by u - 0xFF61 for any u from 0xFF61 to 0xFF9F
// stays inside the table.
static_assert(sizeof kKana / sizeof kKana[0] == 0xFF9F - 0xFF61 + 1);

// The voiced (゛) form of a full-width katakana, or 0.
char16_t voiced(char16_t k)
{
    // In the full-width block the voiced form follows its base letter, so adding one gives it:
    // 0x30AB yields 0x30AC.
    if ((k >= 0x30AB && k <= 0x30C2 && (k - 0x30AB) % 2 == 0) // カ..ヂ: カキクケコサシスセソタチ
        || k == 0x30C4 || k == 0x30C6 || k == 0x30C8          // ツテト
        || (k >= 0x30CF && k <= 0x30DB && (k - 0x30CF) % 3 == 0)) // ハヒフヘホ
        return char16_t(k + 1);
    if (k == 0x30A6)
        return 0x30F4; // ヴ
    if (k == 0x30EF)
        return 0x30F7; // ヷ
    if (k == 0x30F2)
        return 0x30FA; // ヺ
    return 0;
}

// The semi-voiced (゜) form: ハ行 only.
char16_t semiVoiced(char16_t k)
{
    // This row steps by three (base, voiced, semi-voiced), so the semi-voiced form is two above
    // the base: 0x30CF yields 0x30D1.
    return k >= 0x30CF && k <= 0x30DB && (k - 0x30CF) % 3 == 0 ? char16_t(k + 2) : 0;
}

} // namespace

QString halfWidthKanaToFullWidth(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0xFF61 || u > 0xFF9F) {
            out += text[i];
            continue;
        }
        const char16_t full = kKana[u - 0xFF61];
        // Looks one character ahead for a half-width sound mark; at the end of the text there is
        // none, and 0 stands in.
        const char16_t mark = i + 1 < text.size() ? text[i + 1].unicode() : 0;
        const char16_t joined = mark == 0xFF9E ? voiced(full) : mark == 0xFF9F ? semiVoiced(full) : 0;
        // A joined pair consumes the mark as well. When the base takes no such mark, the mark is
        // converted on its own through the table on the next pass.
        if (joined) {
            out += QChar(joined);
            ++i;
        } else {
            out += QChar(full);
        }
    }
    return out;
}

QString trimSpaces(const QString &text)
{
    // Only ordinary space, ideographic space and tab count as blanks; other whitespace, such as a
    // newline, is kept.
    const auto space = [](QChar c) { return c == u' ' || c == QChar(0x3000) || c == u'\t'; };
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (QChar c : text) {
        if (space(c)) {
            // Each run keeps only its first blank, with a tab turned into a space, and a run at
            // the start is dropped. For example, tab, space, "a", ideographic space, space, "b",
            // space becomes "a", ideographic space, "b".
            if (!inRun && !out.isEmpty())
                out += c == u'\t' ? QChar(u' ') : c;
            inRun = true;
        } else {
            out += c;
            inRun = false;
        }
    }
    // Removes the one blank that a trailing run leaves behind.
    while (!out.isEmpty() && space(out.back()))
        out.chop(1);
    return out;
}

QString replaceText(const QString &text, const QString &find, const QString &with, Qt::CaseSensitivity cs)
{
    // An empty find text returns the input unchanged instead of being passed on to
    // QString::replace.
    if (find.isEmpty())
        return text;
    QString out = text;
    return out.replace(find, with, cs);
}

QString replaceRegex(const QString &text, const QRegularExpression &re, const QString &with)
{
    // An invalid or empty expression returns the input unchanged. In the replacement, \1 and the
    // like refer to capture groups.
    if (!re.isValid() || re.pattern().isEmpty())
        return text;
    QString out = text;
    return out.replace(re, with);
}

} // namespace vireo::tagtools
