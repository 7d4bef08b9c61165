/*
 * Finds the HTML manual in a list of candidate folders and splits it into sections at its h2 and
 * h3 headings, with their text made plain. It ranks sections for a search query by folding the
 * query and the text alike, requiring every word and scoring title hits above text hits.
 * sectionUrl and writeSectionRedirect then give a file URL that opens a chosen section.
 */
#include "core/help/Manual.h"

#include "core/platform/FileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace vireo::help {

namespace {

const QString kManualName = QStringLiteral("index.html");

// HTML text as it reads: tags out, the entities the manual uses decoded,
// runs of white space made one space.
QString plainText(QString html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Tags become a space so the words on either side of a tag stay apart.
    html.replace(tags, QStringLiteral(" "));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    html.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // &amp; is decoded last, so "&amp;lt;" ends as the text "&lt;" rather than "<".
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html.replace(spaces, QStringLiteral(" ")).trimmed();
}

// The form searched: full- and half-width alike (NFKC), without case.
QString folded(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

int occurrences(const QString &haystack, const QString &word)
{
    int n = 0;
    // Counts non-overlapping matches, resuming after each one. The word must not be empty, which
    // the split in searchManual ensures.
    for (qsizetype at = haystack.indexOf(word); at >= 0; at = haystack.indexOf(word, at + word.size()))
        ++n;
    return n;
}

QString excerptAround(const QString &text, const QString &foldedText, const QString &word)
{
    constexpr int kBefore = 20, kLength = 90;
    // NFKC may change lengths (ﾄﾋﾟｯｸ -> トピック), so the position is only a guide.
    const qsizetype at = foldedText.indexOf(word);
    // Example: a match at 50 starts the cut at 30 and takes up to 90 characters, with an ellipsis
    // on each side that was cut.
    const qsizetype from = std::max<qsizetype>(0, std::min<qsizetype>(at, text.size()) - kBefore);
    QString cut = text.mid(from, kLength);
    if (from > 0)
        cut.prepend(QStringLiteral("…"));
    if (from + kLength < text.size())
        cut.append(QStringLiteral("…"));
    return cut;
}

} // namespace

QStringList manualFolders(const QString &programDir)
{
    QStringList folders;
    // The folder next to the program comes first, then the two compiled-in locations, so earlier
    // entries win.
    if (!programDir.isEmpty())
        folders << QDir(programDir).absoluteFilePath(QStringLiteral(VIREO_MANUAL_RELATIVE));
    folders << QStringLiteral(VIREO_MANUAL_INSTALLED) << QStringLiteral(VIREO_MANUAL_BUILD);
    return folders;
}

QString manualFileIn(const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QFileInfo file(QDir(folder).filePath(kManualName));
        // The first folder holding a readable index.html wins; the result is an empty string when
        // none does.
        if (file.isFile() && file.isReadable())
            return QDir::cleanPath(file.absoluteFilePath());
    }
    return QString();
}

QString manualFile(const QString &programDir)
{
    return manualFileIn(manualFolders(programDir));
}

QList<ManualSection> manualSections(const QString &html)
{
    // Only h2 and h3 headings with a double-quoted id become sections, and \1 requires the closing
    // tag of the same level.
    static const QRegularExpression heading(
        QStringLiteral("<h([23])\\b[^>]*\\bid\\s*=\\s*\"([^\"]+)\"[^>]*>(.*?)</h\\1\\s*>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // A body stops at the next h1 to h3 heading of any kind, including headings without an id, so
    // an h2's text leaves out its h3 subsections.
    static const QRegularExpression stop(QStringLiteral("<h[1-3]\\b|</body"),
                                         QRegularExpression::CaseInsensitiveOption);
    QList<ManualSection> sections;
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        ManualSection s;
        s.level = m.captured(1).toInt();
        s.anchor = m.captured(2);
        s.title = plainText(m.captured(3));
        const qsizetype bodyStart = m.capturedEnd(0);
        const QRegularExpressionMatch next = stop.match(html, bodyStart);
        const qsizetype bodyEnd = next.hasMatch() ? next.capturedStart(0) : html.size();
        s.text = plainText(html.mid(bodyStart, bodyEnd - bodyStart));
        sections.append(s);
    }
    return sections;
}

ResultOf<QList<ManualSection>> readManual(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Result::failure(ErrorCode::NotFound,
                               QStringLiteral("マニュアルを読めません: %1 (%2)").arg(file, f.errorString()));
    // The file's contents are read as UTF-8.
    return manualSections(QString::fromUtf8(f.readAll()));
}

QList<ManualHit> searchManual(const QList<ManualSection> &sections, const QString &query)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = folded(query).split(blanks, Qt::SkipEmptyParts);
    QList<ManualHit> hits;
    // A query of only blanks finds nothing.
    if (words.isEmpty())
        return hits;
    for (const ManualSection &s : sections) {
        const QString title = folded(s.title), text = folded(s.text);
        int score = 0;
        bool all = true;
        for (const QString &w : words) {
            const int inTitle = occurrences(title, w), inText = occurrences(text, w);
            // A section missing any query word is dropped.
            if (inTitle + inText == 0) {
                all = false;
                break;
            }
            // Example: a word found once in the title and three times in the text adds 13.
            score += 10 * inTitle + inText;
        }
        if (!all)
            continue;
        ManualHit hit;
        hit.section = s;
        hit.score = score;
        hit.excerpt = excerptAround(s.text, text, words.first());
        hits.append(hit);
    }
    // The stable sort keeps sections with equal scores in document order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const ManualHit &a, const ManualHit &b) { return a.score > b.score; });
    return hits;
}

QUrl sectionUrl(const QString &file, const QString &anchor)
{
    QUrl url = QUrl::fromLocalFile(file);
    // An empty anchor gives a plain file URL.
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

ResultOf<QUrl> writeSectionRedirect(const QString &redirectFile, const QUrl &section)
{
    // The URL is HTML-escaped because it goes inside the page's attributes.
    const QString target = section.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\">\n"
                                        "<meta http-equiv=\"refresh\" content=\"0; url=%1\">\n"
                                        "<title>Vireo マニュアル</title></head>\n"
                                        "<body><p><a href=\"%1\">マニュアルを開く</a></p></body></html>\n")
                             .arg(target);
    // A failure of writeFileAtomically is passed on; on success the redirect page's own file URL
    // is returned.
    if (const Result w = writeFileAtomically(redirectFile, page.toUtf8()); !w)
        return w;
    return QUrl::fromLocalFile(redirectFile);
}

} // namespace vireo::help
