/*
 * Keeps the compilation album names in order beside a hash from each name's case-folded key to its
 * first position, so a lookup costs one fold and one hash probe. reindex rebuilds the hash whole
 * when names are replaced or removed; add extends it by one entry. load and save move the list to
 * and from a UTF-16LE file with a byte-order mark, and both fail on an existing file whose bytes
 * fail the text check, save without writing it.
 */
#include "core/library/Compilations.h"

#include "core/library/CacheText.h"
#include "core/library/LibraryFiles.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/TextCheck.h"
#include "core/platform/Wording.h"

#include <QFileInfo>
#include <QtEndian>

namespace vireo {

QString CompilationList::foldKey(QStringView name)
{
    // Per code point simple case folding: the rule QString::compare uses
    // with Qt::CaseInsensitive, so equal keys mean equal names.
    QString key;
    key.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        // A surrogate pair is folded as one code point; a lone surrogate is folded as itself.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i], name[i + 1]);
            ++i;
        }
        const char32_t f = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(f)) {
            key.append(QChar(QChar::highSurrogate(f)));
            key.append(QChar(QChar::lowSurrogate(f)));
        } else {
            key.append(QChar(char16_t(f)));
        }
    }
    return key;
}

void CompilationList::reindex()
{
    // Rebuilt whole because positions after a removed name all move down.
    m_first.clear();
    m_first.reserve(m_names.size());
    // Backwards, so that the first of equal names keeps its position.
    for (int i = int(m_names.size()) - 1; i >= 0; --i)
        m_first[foldKey(m_names[i])] = i;
}

void CompilationList::setNames(const QStringList &names)
{
    m_names = names;
    reindex();
}

int CompilationList::indexOf(QStringView album) const
{
    // An empty list answers without folding the album name.
    if (m_names.isEmpty())
        return -1;
    return m_first.value(foldKey(album), -1);
}

bool CompilationList::add(const QString &name)
{
    if (indexOf(name) >= 0)
        return false;
    m_names.append(name);
    // The new name is last and indexOf found no equal key, so this one entry keeps the hash right.
    m_first.insert(foldKey(name), int(m_names.size()) - 1);
    return true;
}

bool CompilationList::remove(const QString &name)
{
    const int i = indexOf(name);
    if (i < 0)
        return false;
    // Only the first equal entry goes; later duplicates read from the file stay, and reindex
    // points the key at the next of them.
    m_names.removeAt(i);
    reindex();
    return true;
}

QStringList CompilationList::decode(QByteArrayView bytes)
{
    return cachetext::splitLines(decodeTextFile(bytes), true);
}

QByteArray CompilationList::encode(const QStringList &names)
{
    QString text;
    for (const QString &n : names) {
        text += n;
        text += QStringLiteral("\r\n");
    }
    QByteArray out;
    // Two bytes per UTF-16 unit after the FF FE mark: the list ["A"] becomes FF FE 41 00 0D 00 0A
    // 00.
    out.resize(2 + text.size() * 2);
    out[0] = char(0xFF);
    out[1] = char(0xFE);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data() + 2);
    return out;
}

namespace {

Result notText(const QString &file, const QString &cause)
{
    return Result::failure(
        ErrorCode::BadData,
        say(QStringLiteral("%1: コンピレーションファイルを読めません：%2。このファイルは書き換えません"),
            QStringLiteral("%1: the compilation list cannot be read: %2; this file is never written"))
            .arg(file, cause));
}

} // namespace

Result CompilationList::load(const QString &file)
{
    QByteArray bytes;
    if (Result r = readSmallFile(file, bytes); !r)
        return r;
    if (const QString cause = notTextCause(bytes, true); !cause.isEmpty())
        return notText(file, cause);
    // setNames runs only once reading and the text check have passed, so a failed load leaves
    // names and hash as they were.
    setNames(decode(bytes));
    return Result::success();
}

Result CompilationList::save(const QString &file) const
{
    // A file that is there but is not a list (it could not be loaded) is
    // the user's to look at: it is not replaced by this list.
    QByteArray old;
    // Only a file that is there and can be read is checked; otherwise the write goes ahead.
    if (QFileInfo(file).isFile() && readSmallFile(file, old)) {
        if (const QString cause = notTextCause(old, true); !cause.isEmpty())
            return notText(file, cause);
    }
    return writeFileAtomically(file, encode(m_names));
}

} // namespace vireo
