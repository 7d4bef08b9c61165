#include "core/duplicates/TextFold.h"

#include <QRegularExpression>

namespace vireo::duplicates {

namespace {

// Characters NFKC leaves apart that users type for one another.
char16_t lookAlike(char16_t c)
{
    switch (c) {
    case u'\u2018':
    case u'\u2019':
    case u'\u201b':
    case u'\u2032':
    case u'`':
    case u'\u00b4': return u'\'';
    case u'\u201c':
    case u'\u201d':
    case u'\u201f':
    case u'\u2033': return u'"';
    case u'\u2010':
    case u'\u2011':
    case u'\u2012':
    case u'\u2013':
    case u'\u2014':
    case u'\u2015':
    case u'\u2212': return u'-';
    case u'\u301c':
    case u'\u223c': return u'~';
    case u'\u00b7': return u'\u30fb'; // middle dots (NFKC already joins the half-width one)
    default: return c;
    }
}

} // namespace

QString withoutFeaturing(const QString &text)
{
    // "feat." and its forms as a word, with what follows to the end of the
    // brackets it opened in, or to the end of the text.
    static const QRegularExpression bracketed(
        QStringLiteral(R"(\s*[\(\[（［]\s*(?:feat\.?|ft\.|featuring)(?=[\s.])[^\)\]）］]*[\)\]）］]?)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression trailing(
        QStringLiteral(R"((?:^|\s+|\s*[-/,・]\s*)(?:feat\.?|ft\.|featuring)(?=[\s.]).*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Full-width "ｆｅａｔ．" is found after its width is folded.
    QString t = text.normalized(QString::NormalizationForm_KC);
    if (!t.contains(QLatin1String("feat"), Qt::CaseInsensitive)
        && !t.contains(QLatin1String("ft."), Qt::CaseInsensitive))
        return t; // most texts: no expression to run
    t.replace(bracketed, QString());
    t.replace(trailing, QString());
    return t;
}

QString foldText(const QString &text)
{
    const QString nfkc = text.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(nfkc.size());
    for (qsizetype i = 0; i < nfkc.size(); ++i) {
        char16_t c = nfkc[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < nfkc.size()) {
            const char32_t u = QChar::surrogateToUcs4(c, nfkc[i + 1].unicode());
            ++i;
            const char32_t f = QChar::toCaseFolded(u);
            out += QString::fromUcs4(&f, 1);
            continue;
        }
        if (QChar::isSpace(c) || c == u'\u200b' || c == u'\ufeff')
            continue;
        // Hiragana to katakana (ぁ..ゖ, ゝ ゞ).
        if ((c >= 0x3041 && c <= 0x3096) || c == 0x309d || c == 0x309e)
            c = char16_t(c + 0x60);
        c = lookAlike(c);
        out += QChar(QChar::toCaseFolded(char32_t(c)));
    }
    return out;
}

QString tagKey(const QString &artist, const QString &title)
{
    const QString a = foldText(withoutFeaturing(artist));
    const QString t = foldText(withoutFeaturing(title));
    if (a.isEmpty() || t.isEmpty())
        return QString();
    return a + QChar(u'\x1f') + t;
}

} // namespace vireo::duplicates
