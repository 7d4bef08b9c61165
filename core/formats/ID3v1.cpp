/*
 * Reads, edits and writes the 128-byte ID3v1 tag at the end of a file. LoadTag reads the last 128
 * bytes and parseBlock splits them into fields, keeping the raw block and a snapshot of the loaded
 * values. renderBlock later starts from that raw block and overwrites only the fields that differ
 * from the snapshot, so bytes it does not model survive a save. SaveTag and StripTag read the
 * file's current tail again and hand the new end to rewriteFileEnds, which replaces an existing
 * tag, appends a new one or removes it.
 */
#include "core/formats/ID3v1.h"

#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Wording.h"

#include <cerrno>
#include <cstring>

namespace vireo {
namespace {
bool startsWithTag(QByteArrayView block)
{
    return block.size() >= 3 && block[0] == 'T' && block[1] == 'A' && block[2] == 'G';
}

}

QByteArray TID3v1::field(QByteArrayView bytes, int width)
{
    // Trailing bytes up to 32 are dropped, which covers zero padding, spaces and control bytes:
    // "Abc\0\0 " gives "Abc". A zero inside the field is kept, so "A\0B" stays whole.
    qsizetype n = std::min<qsizetype>(bytes.size(), width);
    while (n > 0 && static_cast<unsigned char>(bytes[n - 1]) <= 32)
        --n;
    return bytes.first(n).toByteArray();
}

void TID3v1::Reset() { *this = TID3v1(); }

uint8_t TID3v1::decideRevision(uint8_t byte125, uint8_t byte126)
{
    // Marks a revision-2 block, whose track number sits in byte 126. The byte pair (0, 5) gives 2
    // and (32, 7) gives 2, while (0, 0) and (32, 32) give 1.
    if ((byte125 == 0 && byte126 != 0) || (byte125 == 32 && byte126 != 32))
        return 2;
    return 1;
}

bool TID3v1::parseBlock(QByteArrayView block)
{
    Reset();
    // A block of the wrong size leaves the tag reset and returns false. A right-sized block
    // without TAG returns true with no tag present.
    if (block.size() != BlockSize)
        return false;
    if (!startsWithTag(block))
        return true;
    const auto *b = reinterpret_cast<const unsigned char *>(block.data());
    m_present = true;
    m_revision = decideRevision(b[125], b[126]);
    m_title = field(block.sliced(3, 30), 30);
    m_artist = field(block.sliced(33, 30), 30);
    m_album = field(block.sliced(63, 30), 30);
    m_year = field(block.sliced(93, 4), 4);
    if (m_revision == 2) {
        m_comment = field(block.sliced(97, 28), 28);
        // Revision 1 leaves m_track at 0, so a 30-byte comment is never mistaken for one carrying
        // a track.
        m_track = b[126];
    } else {
        m_comment = field(block.sliced(97, 30), 30);
    }
    m_genre = b[127];
    m_block = block.toByteArray();
    // renderBlock compares the current fields against this snapshot to find what was edited.
    m_loaded = {m_title, m_artist, m_album, m_year, m_comment, m_track, m_genre};
    return true;
}

QByteArray TID3v1::renderBlock() const
{
    // m_block is empty after a Reset or when the file had no tag; the block is then built from
    // zeros and every field is written.
    const bool fresh = m_block.size() != BlockSize;
    QByteArray block = fresh ? QByteArray(BlockSize, '\0') : m_block;
    char *d = block.data();
    std::memcpy(d, "TAG", 3);
    // A field is written as its bytes and zeros to its end.
    auto put = [&](int offset, const QByteArray &v, const QByteArray &was, int width) {
        // An unchanged field is kept byte for byte, including trailing spaces or bytes that
        // field() trimmed away.
        if (!fresh && v == was)
            return;
        std::memset(d + offset, 0, size_t(width));
        std::memcpy(d + offset, v.constData(), size_t(std::min<qsizetype>(v.size(), width)));
    };
    put(3, m_title, m_loaded.title, 30);
    put(33, m_artist, m_loaded.artist, 30);
    put(63, m_album, m_loaded.album, 30);
    put(93, m_year, m_loaded.year, 4);
    // With a track number the comment has 28 bytes: the last two hold the number.
    put(97, m_comment, m_loaded.comment, m_track != 0 ? 28 : 30);
    if (fresh || m_track != m_loaded.track) {
        if (m_track != 0) {
            d[125] = 0;
            d[126] = char(m_track);
        } else if (m_comment.size() <= 28) {
            d[125] = d[126] = 0;
        }
    }
    if (fresh || m_genre != m_loaded.genre)
        d[127] = char(m_genre);
    return block;
}

bool TID3v1::hasChanges() const
{
    // Without a loaded tag any rendering is a change; otherwise the rendered bytes are compared
    // with the loaded block.
    return m_block.size() != BlockSize || renderBlock() != m_block;
}

Result TID3v1::LoadTag(const QString &path)
{
    // The reset comes before the open, so a failed open leaves an empty tag.
    Reset();
    FileReader file;
    if (Result r = file.open(path); !r)
        return r;
    return LoadTag(file);
}

Result TID3v1::parse(QByteArrayView bytes) { return LoadTag(MemorySource(bytes)); }

Result TID3v1::LoadTag(const ByteSource &file)
{
    Reset();
    if (!file.isOpen())
        return Result::failure(ErrorCode::InvalidArgument, QStringLiteral("no file open"));
    if (file.size() < BlockSize)
        return tooShort(file.name());
    QByteArray block;
    errno = 0;
    // errno is cleared first so that a failed read that sets no error code reports EIO.
    if (!file.readExact(file.size() - BlockSize, BlockSize, block))
        return errnoFailure(file.name(), errno ? errno : EIO);
    (void)parseBlock(block);
    return Result::success();
}

Result TID3v1::tooShort(const QString &path)
{
    return Result::failure(ErrorCode::BadData,
                           path
                               + say(QStringLiteral(": ファイルが 128 バイトより短いです"),
                                     QStringLiteral(": file is shorter than 128 bytes")));
}

Result TID3v1::SaveTag(const QString &path) const
{
    FileReader file;
    if (Result r = file.open(path); !r)
        return r;
    if (file.size() < BlockSize)
        return tooShort(path);
    QByteArray tail;
    errno = 0;
    if (!file.readExact(file.size() - BlockSize, BlockSize, tail))
        return errnoFailure(path, errno ? errno : EIO);
    const int64_t size = file.size();
    file.close();
    const QByteArray block = renderBlock();
    // Nothing is written when the file already ends with exactly this tag.
    if (startsWithTag(tail) && tail == block)
        return Result::success();
    // An existing tag has its 128 bytes replaced; otherwise zero bytes are replaced, which appends
    // the block.
    return rewriteFileEnds(path, FileEnd(), FileEnd::replace(startsWithTag(tail) ? BlockSize : 0, block), size);
}

Result TID3v1::StripTag(const QString &path) const
{
    FileReader reader;
    if (Result r = reader.open(path); !r)
        return r;
    if (reader.size() < BlockSize)
        return tooShort(path);
    QByteArray tail;
    errno = 0;
    if (!reader.readExact(reader.size() - BlockSize, BlockSize, tail))
        return errnoFailure(path, errno ? errno : EIO);
    // A file without a tag is left untouched and counts as success.
    if (!startsWithTag(tail))
        return Result::success();
    const int64_t size = reader.size();
    reader.close();
    return rewriteFileEnds(path, FileEnd(), FileEnd::replace(BlockSize, QByteArray()), size);
}

} // namespace vireo
