/*
 * Turns arbitrary text into a name that FAT, NTFS, exFAT and Linux folders all accept, in two
 * steps that callers run in order. cleanNamePart replaces each forbidden character, and any
 * trailing dots and spaces, with the chosen replacement. fitFileName or fitFolderName then checks
 * both length limits. Only a name over a limit goes through cutToFit, which trims whole graphemes.
 * As a result, the length checks and the cut always see text that has already been replaced.
 */
#include "core/tagtools/NameRules.h"

#include <QTextBoundaryFinder>

namespace vireo::tagtools {

bool isForbiddenNameChar(QChar c)
{
    const char16_t u = c.unicode();
    // Code units below 0x20 and 0x7F are control characters.
    return u < 0x20 || u == 0x7F || u == u'\\' || u == u'/' || u == u':' || u == u'*' || u == u'?' || u == u'"'
        || u == u'<' || u == u'>' || u == u'|';
}

bool isValidReplacement(const QString &replacement)
{
    if (replacement.isEmpty())
        return true;
    // One character, which may be a surrogate pair.
    const bool one = replacement.size() == 1 || (replacement.size() == 2 && replacement[0].isHighSurrogate()
                                                 && replacement[1].isLowSurrogate());
    // For a surrogate pair, replacement[0] is the high surrogate, which this check never matches.
    return one && !isForbiddenNameChar(replacement[0]) && replacement != u"." && replacement != u" ";
}

CleanName cleanNamePart(const QString &text, const QString &replacement)
{
    CleanName out;
    out.name.reserve(text.size());
    for (QChar c : text) {
        if (isForbiddenNameChar(c)) {
            out.name += replacement;
            out.replaced = true;
        } else {
            out.name += c;
        }
    }
    // Trailing dots and spaces: Windows drops them, so the name would not be
    // found again under the name written.
    qsizetype end = out.name.size();
    // Example: "Live. " with "_" stops end after "Live" and gives "Live__". With an empty
    // replacement, the tail is empty, so the dots and spaces are simply dropped.
    while (end > 0 && (out.name[end - 1] == u'.' || out.name[end - 1] == u' '))
        --end;
    if (end < out.name.size()) {
        QString tail;
        for (qsizetype i = end; i < out.name.size(); ++i)
            tail += replacement;
        out.name = out.name.left(end) + tail;
        out.replaced = true;
    }
    return out;
}

namespace {

// The longest prefix of text (at a grapheme boundary) whose length with
// extra fits both limits.
QString cutToFit(const QString &text, const QString &extra)
{
    const qsizetype extraBytes = extra.toUtf8().size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype best = 0;
    qsizetype bytes = 0;
    qsizetype last = 0;
    // Bytes are summed one grapheme at a time. The loop stops at the first grapheme that would
    // push either count past its limit, leaving best at the end of the last grapheme that fitted.
    // A text that fits entirely ends when toNextBoundary returns -1.
    for (qsizetype at = finder.toNextBoundary(); at >= 0; at = finder.toNextBoundary()) {
        bytes += QStringView(text).mid(last, at - last).toUtf8().size();
        last = at;
        if (at + extra.size() > kMaxNameUnits || bytes + extraBytes > kMaxNameBytes)
            break;
        best = at;
    }
    QString cut = text.left(best);
    // These are dropped rather than replaced, so a cut name can end up shorter than best.
    while (!cut.isEmpty() && (cut.endsWith(u'.') || cut.endsWith(u' ')))
        cut.chop(1);
    return cut;
}

bool fits(const QString &name)
{
    return name.size() <= kMaxNameUnits && name.toUtf8().size() <= kMaxNameBytes;
}

} // namespace

CleanName fitFileName(const CleanName &base, const QString &ext)
{
    CleanName out = base;
    // A name within both limits is kept as it is, and cut stays false.
    if (fits(base.name + ext)) {
        out.name = base.name + ext;
        return out;
    }
    out.name = cutToFit(base.name, ext) + ext;
    out.cut = true;
    return out;
}

CleanName fitFolderName(const CleanName &name)
{
    if (fits(name.name))
        return name;
    CleanName out = name;
    out.name = cutToFit(name.name, QString());
    out.cut = true;
    return out;
}

} // namespace vireo::tagtools
