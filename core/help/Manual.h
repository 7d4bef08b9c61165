#pragma once
// The user's manual: one HTML file installed with the programs
// (share/vireo/manual/index.html), its sections (each heading with an id
// is an anchor) and a search over them for "ﾄﾋﾟｯｸの検索".
#include "core/platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace vireo::help {

struct ManualSection {
    QString anchor; // the heading's id
    QString title;  // the heading's text
    QString text;   // the words up to the next heading, tags taken out
    int level = 2;  // 2 for <h2>, 3 for <h3>
};

struct ManualHit {
    ManualSection section;
    int score = 0;   // higher first: words in the title count most
    QString excerpt; // a line of the text around the first word found
};

// The manual's file: installed beside the program (../share/vireo/manual
// from the program's folder), in the installation's data folder, or in the
// build tree. Empty when none is there.
QString manualFile(const QString &programDir);
// The same, looking only in the folders given (first found wins).
QString manualFileIn(const QStringList &folders);
QStringList manualFolders(const QString &programDir);

// The sections of the manual's HTML, in order.
QList<ManualSection> manualSections(const QString &html);
ResultOf<QList<ManualSection>> readManual(const QString &file);

// The sections holding every word of `query` (split at spaces, full-width
// ones too), compared without case and with full- and half-width forms
// alike, best first (title hits first, then by how often the words occur),
// ties in manual order. An empty query finds nothing.
QList<ManualHit> searchManual(const QList<ManualSection> &sections, const QString &query);

// The address of a section: the file's URL with the anchor as fragment.
QUrl sectionUrl(const QString &file, const QString &anchor);

// Browsers opened by the desktop's opener do not all keep a file address's
// fragment; a small page that forwards to the section does. Writes it to
// `redirectFile` and returns its address.
ResultOf<QUrl> writeSectionRedirect(const QString &redirectFile, const QUrl &section);

} // namespace vireo::help
