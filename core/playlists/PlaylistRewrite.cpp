/*
 * Rewrites the playlist entries that point at moved files and leaves every other byte in place.
 * The encoding is detected once per file, and the bytes are split into lines by that encoding's
 * code units. Each line is decoded and matched against the moved map; if it names a moved file,
 * the new path is re-encoded in the same form. planPlaylistRewrites runs this over every .m3u and
 * .m3u8 under a folder and collects the changed playlists and those that cannot follow.
 */
#include "core/playlists/PlaylistRewrite.h"

#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"
#include "core/platform/Utf16.h"
#include "core/playlists/M3UFile.h"

#include <QDir>
#include <QDirIterator>
#include <QStringDecoder>
#include <QUrl>

#include <algorithm>

namespace vireo::playlists {

namespace {

enum class Form { Utf16LE, Utf16BE, Utf8, CodePage };

// bom is the number of byte-order-mark bytes that are copied unchanged and skipped; unit is the
// code-unit width used to step through lines, 2 for UTF-16 and 1 otherwise.
struct Encoding {
    Form form = Form::Utf8;
    qsizetype bom = 0;
    int unit = 1;
};

Encoding encodingOf(const QByteArray &bytes)
{
    switch (byteOrderMarkOf(bytes)) {
    case ByteOrderMark::Utf16LE: return {Form::Utf16LE, 2, 2};
    case ByteOrderMark::Utf16BE: return {Form::Utf16BE, 2, 2};
    case ByteOrderMark::Utf8: return {Form::Utf8, 3, 1};
    case ByteOrderMark::None: break;
    }
    // Without a byte-order mark, bytes that are not valid UTF-8 are taken to be in the code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    [[maybe_unused]] const QString probe = utf8.decode(bytes);
    if (utf8.hasError())
        return {Form::CodePage, 0, 1};
    // Plain ASCII says nothing; "\" separators say it was made on Windows,
    // where plain playlists are in the code page.
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    return {ascii && bytes.contains('\\') ? Form::CodePage : Form::Utf8, 0, 1};
}

QString decodeLine(const Encoding &e, QByteArrayView line)
{
    switch (e.form) {
    case Form::Utf16LE: return decodeUtf16Units(line, false);
    case Form::Utf16BE: return decodeUtf16Units(line, true);
    case Form::Utf8: return QString::fromUtf8(line);
    case Form::CodePage: return fromTagCodePage(line);
    }
    return {};
}

// The text in the playlist's encoding; false when that cannot hold it.
bool encodeLine(const Encoding &e, const QString &text, QByteArray &out)
{
    switch (e.form) {
    case Form::Utf16LE: out = QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless).encode(text); return true;
    case Form::Utf16BE: out = QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless).encode(text); return true;
    case Form::Utf8: out = text.toUtf8(); return true;
    case Form::CodePage:
        out = toTagCodePage(text);
        // The code page can lose characters, so the result is checked by decoding it back; a
        // mismatch makes the caller give up on the whole playlist.
        return fromTagCodePage(out) == text;
    }
    return false;
}

unsigned unitAt(const Encoding &e, const QByteArray &bytes, qsizetype i)
{
    if (e.unit == 1)
        return uchar(bytes[i]);
    return utf16UnitAt(bytes, i, e.form == Form::Utf16BE);
}

// The entry's new text, or an empty string when it names no moved file.
QString movedEntry(const QString &playlistPath, const QString &entry, const QHash<QString, QString> &moved)
{
    if (entry.isEmpty() || entry.startsWith(u'#'))
        return {};
    if (entry.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive)) {
        const QString local = QUrl(entry).toLocalFile();
        const auto it = moved.constFind(QDir::cleanPath(local));
        return it == moved.cend() ? QString() : QString::fromUtf8(QUrl::fromLocalFile(*it).toEncoded());
    }
    const QString resolved = QDir::cleanPath(resolveM3UEntry(playlistPath, entry));
    const auto it = moved.constFind(resolved);
    if (it == moved.cend())
        return {};
    if (entry.startsWith(u'/'))
        return *it;
    // A relative entry stays relative: playlist /m/lists/a.m3u and new path /m/music/x.mp3 give
    // ../music/x.mp3, written with "\" separators when the old entry used only "\".
    QString relative = QDir(extractFileDir(playlistPath)).relativeFilePath(*it);
    if (entry.contains(u'\\') && !entry.contains(u'/'))
        relative.replace(u'/', u'\\');
    return relative;
}

} // namespace

PlaylistRewrite rewritePlaylist(const QString &playlistPath, const QByteArray &bytes,
                                const QHash<QString, QString> &moved, QString *problem)
{
    PlaylistRewrite out;
    out.path = playlistPath;
    const Encoding e = encodingOf(bytes);
    QByteArray result = bytes.left(e.bom);
    // end drops an incomplete trailing UTF-16 unit: with a 2-byte mark and 7 bytes, (7-2)%2 = 1,
    // so end is 6, and byte 6 is appended untouched after the loop.
    const qsizetype end = bytes.size() - (bytes.size() - e.bom) % e.unit; // an odd last byte is kept as it is
    qsizetype i = e.bom;
    while (i < end) {
        const qsizetype start = i;
        while (i < end && unitAt(e, bytes, i) != '\r' && unitAt(e, bytes, i) != '\n')
            i += e.unit;
        const qsizetype lineEnd = i;
        // A lone \r, a lone \n or \r\n each end one line.
        if (i < end && unitAt(e, bytes, i) == '\r')
            i += e.unit;
        if (i < end && unitAt(e, bytes, i) == '\n')
            i += e.unit;
        const QByteArrayView line(bytes.constData() + start, lineEnd - start);
        const QString entry = movedEntry(playlistPath, decodeLine(e, line), moved);
        QByteArray encoded;
        if (entry.isEmpty()) {
            result += line.toByteArray();
        } else if (!encodeLine(e, entry, encoded)) {
            if (problem)
                *problem = playlistPath + QStringLiteral(": the playlist's code page cannot hold ") + entry;
            out.entries = 0;
            return out;
        } else {
            result += encoded;
            ++out.entries;
        }
        // The original line-end bytes (or none, on the last line) are copied unchanged.
        result += bytes.mid(lineEnd, i - lineEnd);
    }
    result += bytes.mid(end);
    // An unchanged playlist carries no bytes, only entries == 0.
    out.bytes = out.entries ? result : QByteArray();
    return out;
}

PlaylistRewritePlan planPlaylistRewrites(const QString &folder, const QList<FileMove> &moves)
{
    PlaylistRewritePlan plan;
    if (folder.trimmed().isEmpty() || moves.isEmpty() || !QFileInfo(folder).isDir())
        return plan;
    QHash<QString, QString> moved;
    moved.reserve(moves.size());
    // The hash is keyed by the old path; a later move from the same path replaces an earlier one.
    for (const FileMove &m : moves)
        moved.insert(m.from, m.to);
    QDirIterator it(folder, {QStringLiteral("*.m3u"), QStringLiteral("*.m3u8")},
                    QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray bytes;
        // An unreadable playlist is recorded as a problem, and the scan goes on.
        if (!readWholeFile(path, bytes)) {
            plan.problems.append(path + QStringLiteral(": the playlist cannot be read"));
            continue;
        }
        QString problem;
        PlaylistRewrite r = rewritePlaylist(path, bytes, moved, &problem);
        // A playlist with a problem is reported and left out of the rewrites, even if some of its
        // entries matched.
        if (!problem.isEmpty())
            plan.problems.append(problem);
        else if (r.entries > 0)
            plan.rewrites.append(std::move(r));
    }
    return plan;
}

} // namespace vireo::playlists
