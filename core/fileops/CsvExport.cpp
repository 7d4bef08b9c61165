/*
 * Builds the whole CSV in memory and then writes it in one step. A header of eight column names
 * comes first, then one line per track: its file name and its ID3v1 fields, each in double quotes,
 * with CR LF line ends, all in the system code page. A track without an ID3v1 tag gets track
 * number 0 and empty fields.
 */
#include "core/fileops/CsvExport.h"

#include "core/formats/GenreTable.h"
#include "core/library/LibraryStore.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"

namespace vireo {
namespace {

void appendValue(QByteArray &line, const QByteArray &value, bool first = false)
{
    // Only the first value of a line has no comma before it.
    if (!first)
        line.append(',');
    line.append('"');
    line.append(value);
    line.append('"');
}

// ID3v1 bytes are in the tag code page; the file is in the system code page.
template <int N> QByteArray v1Text(const FixedText<N> &field) { return toSystemCodePage(field.text()); }

} // namespace

QByteArray renderCsv(const TID3TagUseful &store)
{
    QByteArray out;
    // Reserves about 160 bytes per track so the buffer seldom grows during the loop.
    out.reserve(64 + store.TrackCount() * 160);
    const char *const header[] = {"ファイル名", "トラックNO", "タイトル", "アーティスト名",
                                  "アルバム名", "年", "ジャンル", "コメント"};
    bool first = true;
    for (const char *h : header) {
        appendValue(out, toSystemCodePage(QString::fromUtf8(h)), first);
        first = false;
    }
    out.append("\r\n");
    for (qsizetype i = 0, n = store.TrackCount(); i < n; ++i) {
        const TID3ListItem *t = store.TrackAt(i);
        const TID3v1Record &v = t->V1;
        const bool has = t->HasV1;
        appendValue(out, toSystemCodePage(t->FileName), true);
        // The track number is written even without a tag, as "0", not as an empty value.
        appendValue(out, QByteArray::number(has ? v.Track : 0));
        appendValue(out, has ? v1Text(v.Title) : QByteArray());
        appendValue(out, has ? v1Text(v.Artist) : QByteArray());
        appendValue(out, has ? v1Text(v.Album) : QByteArray());
        appendValue(out, has ? v1Text(v.Year) : QByteArray());
        // The genre is stored as a number, so its name comes from the genre table and is a
        // QString, not a fixed ID3v1 field.
        appendValue(out, has ? toSystemCodePage(GenreName(v.Genre)) : QByteArray());
        appendValue(out, has ? v1Text(v.Comment) : QByteArray());
        out.append("\r\n");
    }
    return out;
}

Result exportCsv(const TID3TagUseful &store, const QString &file)
{
    return writeFileAtomically(file, renderCsv(store));
}

} // namespace vireo
