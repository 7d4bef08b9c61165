/*
 * Reads and writes M3U playlists. parseM3U turns bytes into entries, the two render functions turn
 * entries into Unicode or plain bytes, and TM3UFile ties one path to its entries through load and
 * save. Writes go through writeFileAtomically, and resolveM3UEntry turns an entry into a path
 * against the playlist's folder.
 */
#include "core/playlists/M3UFile.h"

#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>

namespace vireo {

QStringList parseM3U(QByteArrayView bytes)
{
    QString text = decodeTextFile(bytes);
    // Everything from the first NUL character onward is ignored.
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);

    QStringList entries;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype start = i;
        while (i < n && text[i] != u'\r' && text[i] != u'\n' && text[i] != QChar(0x2028))
            ++i;
        const QString line = text.mid(start, i - start);
        // A CR, an LF and a U+2028 are each consumed at most once, in that order, so "a\r\nb"
        // gives two entries, not three with an empty one between.
        if (i < n && text[i] == u'\r')
            ++i;
        if (i < n && text[i] == u'\n')
            ++i;
        if (i < n && text[i] == QChar(0x2028))
            ++i;
        if (!line.startsWith(u'#'))
            entries << line;
    }
    return entries;
}

QByteArray renderM3UUnicode(const QStringList &entries)
{
    // The byte order mark comes first, then each UTF-16 unit low byte first: "A" becomes 41 00.
    QByteArray out("\xFF\xFE", 2);
    for (const QString &e : entries) {
        const QString line = e + QStringLiteral("\r\n");
        for (QChar c : line) {
            const char16_t u = c.unicode();
            out.append(char(u & 0xFF));
            out.append(char(u >> 8));
        }
    }
    return out;
}

QByteArray renderM3UPlain(const QStringList &paths)
{
    QByteArray out;
    for (const QString &p : paths) {
        out += toSystemCodePage(p);
        out += "\r\n";
    }
    return out;
}

Result writePlainPlaylist(const QString &path, const QStringList &paths)
{
    return writeFileAtomically(path, renderM3UPlain(paths));
}

ResultOf<TM3UFile> TM3UFile::create(const QString &fileName)
{
    TM3UFile file(fileName);
    Result r = file.load();
    if (!r)
        return r;
    return file;
}

Result TM3UFile::load()
{
    m_entries.clear();
    QFile f(m_fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        // Open failures are told apart: a missing file gives NotFound, and any other open failure
        // is reported as NoPermission.
        const ErrorCode code = !QFile::exists(m_fileName) ? ErrorCode::NotFound
                                                          : ErrorCode::NoPermission;
        return Result::failure(code, QStringLiteral("%1: %2").arg(m_fileName, f.errorString()));
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return Result::failure(ErrorCode::IoError,
                               QStringLiteral("%1: %2").arg(m_fileName, f.errorString()));
    m_entries = parseM3U(bytes);
    return Result::success();
}

Result TM3UFile::save() const
{
    return writeFileAtomically(m_fileName, renderM3UUnicode(m_entries));
}

QString resolveM3UEntry(const QString &playlistPath, const QString &entry)
{
    if (entry.isEmpty())
        return entry;
    if (entry.startsWith(u'/'))
        return entry;
    // Playlists made on Windows: a drive path is kept as written, a relative
    // one takes "/" so it can be joined to a Linux folder.
    if (entry.size() >= 2 && entry[1] == u':')
        return entry;
    QString rel = entry;
    rel.replace(u'\\', u'/');
    // Backslashes become slashes before the join, and cleanPath folds "." and ".." parts.
    return QDir::cleanPath(extractFilePath(playlistPath) + rel);
}

} // namespace vireo
