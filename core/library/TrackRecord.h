#pragma once
// TID3ListItem: the library's record of one MP3 file (path, date, size, a copy
// of its ID3v1 and ID3v2 values) and the values derived from it that every
// view shows. Saves go through core/editing, which reads the record again.
#include "core/platform/Result.h"
#include "core/platform/TextEvidence.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vireo {

class TID3v1;
class TID3v2;

// How the bytes of an ID3v1 field of `width` bytes are read: by evidence;
// when they fill the field, its last character may have been cut in half.
TextReading decideFieldReading(QByteArrayView bytes, int width);

// A fixed-width byte buffer of an ID3v1 field, with how its bytes are read
// (decided by evidence when the bytes are set); a shorter text is followed
// by zero bytes.
template <int N>
class FixedText {
public:
    static constexpr int Width = N;
    FixedText() { m_bytes.fill(0); }
    FixedText(QByteArrayView v) { set(v); }
    FixedText &operator=(QByteArrayView v) { set(v); return *this; }
    // Keeps the first N bytes (the rest of the buffer becomes zero) and
    // decides how they are read.
    void set(QByteArrayView v)
    {
        copy(v);
        m_reading = decideFieldReading(QByteArrayView(m_bytes.data(), length()), N);
    }
    // The same with the reading already known (a cache row, a user's choice).
    void set(QByteArrayView v, TextReading reading)
    {
        copy(v);
        m_reading = reading;
    }
    TextReading reading() const { return m_reading; }
    void setReading(TextReading reading) { m_reading = reading; }
    // The bytes up to the first zero byte or the end of the buffer.
    QByteArray bytes() const { return QByteArray(m_bytes.data(), length()); }
    // The bytes read in their reading.
    QString text() const;
    qsizetype length() const
    {
        const void *z = std::memchr(m_bytes.data(), 0, N);
        return z ? static_cast<const char *>(z) - m_bytes.data() : N;
    }
    bool isEmpty() const { return m_bytes[0] == 0; }
    const std::array<char, N> &raw() const { return m_bytes; }
    bool operator==(const FixedText &o) const { return m_bytes == o.m_bytes && m_reading == o.m_reading; }

private:
    void copy(QByteArrayView v)
    {
        m_bytes.fill(0);
        // An empty view may have no data at all; memcpy must not see it.
        if (!v.isEmpty())
            std::memcpy(m_bytes.data(), v.data(), std::min<qsizetype>(v.size(), N));
    }
    std::array<char, N> m_bytes;
    TextReading m_reading = TextReading::Ascii;
};

// The ID3v1 values of a track as bytes, each with its reading.
struct TID3v1Record {
    FixedText<30> Title;
    FixedText<30> Artist;
    FixedText<30> Album;
    FixedText<4> Year;
    FixedText<30> Comment;
    uint8_t Genre = 255; // 255 = none
    uint8_t Track = 0;   // 0 = none (shown as ID3v1.0)

    // The values of a loaded tag object.
    static TID3v1Record fromTag(const TID3v1 &tag);
    bool operator==(const TID3v1Record &) const = default;
};

// The text fields of an ID3v2 record, in the order of the ID3v2 cache.
enum class V2Text : uint8_t {
    Artist, Title, Album, Comment, Year, Genre, EncodedBy, Copyright, OriginalArtist, Url, Composer, Count
};
constexpr int V2TextCount = int(V2Text::Count);

// The texts most ID3v2 tags leave empty (comment, encoded by, copyright,
// original artist, URL, composer), kept apart from the record's fixed part:
// one small block holds the present ones in field order, and a record whose
// texts are all empty holds none. Copies share the texts' characters, as
// QStrings do; an empty text is the same as no text.
class SparseTexts {
public:
    static constexpr int kSlots = 6;
    SparseTexts() = default;
    SparseTexts(const SparseTexts &o);
    SparseTexts(SparseTexts &&o) noexcept : m_texts(o.m_texts), m_present(o.m_present)
    {
        o.m_texts = nullptr;
        o.m_present = 0;
    }
    SparseTexts &operator=(const SparseTexts &o);
    SparseTexts &operator=(SparseTexts &&o) noexcept;
    ~SparseTexts() { delete[] m_texts; }

    // The text of a slot (0 to kSlots - 1); empty when none.
    const QString &get(int slot) const;
    // Sets the text of a slot; an empty text frees its place.
    void set(int slot, QString text);
    // How many slots hold a text.
    int count() const;
    bool operator==(const SparseTexts &o) const;

private:
    int position(int slot) const;
    QString *m_texts = nullptr; // count() texts, in slot order
    uint8_t m_present = 0;      // bit per slot
};

// The ID3v2 values of a track as Unicode texts and numbers, and how each
// text was read from its frame. The texts every view shows are members;
// the rarely filled ones are read and set through their accessors.
struct TID3v2Record {
    QString Artist;
    QString Title;
    QString Album;
    QString Year;
    QString Genre; // as text, not a code
    uint16_t TrackNumber = 0;   // 0 = none
    uint16_t MajorVersion = 0;  // 2, 3 or 4
    uint16_t TextEncoding = 0;  // 0 tag code page, 1 UTF-16 with BOM, 2 UTF-16 without, 3 UTF-8
    // Per V2Text: how the text was read (a frame declared ISO-8859-1 by what
    // its bytes are, else its Unicode encoding); Unknown for no frame.
    std::array<TextReading, V2TextCount> readings{};

    const QString &Comment() const { return m_rare.get(0); }
    const QString &EncodedBy() const { return m_rare.get(1); }
    const QString &Copyright() const { return m_rare.get(2); }
    const QString &OriginalArtist() const { return m_rare.get(3); }
    const QString &Url() const { return m_rare.get(4); }
    const QString &Composer() const { return m_rare.get(5); }
    void setComment(QString v) { m_rare.set(0, std::move(v)); }
    void setEncodedBy(QString v) { m_rare.set(1, std::move(v)); }
    void setCopyright(QString v) { m_rare.set(2, std::move(v)); }
    void setOriginalArtist(QString v) { m_rare.set(3, std::move(v)); }
    void setUrl(QString v) { m_rare.set(4, std::move(v)); }
    void setComposer(QString v) { m_rare.set(5, std::move(v)); }

    TextReading reading(V2Text f) const { return readings[size_t(f)]; }
    const QString &text(V2Text f) const;
    void setText(V2Text f, QString v);

    // The values of a loaded tag object.
    static TID3v2Record fromTag(const TID3v2 &tag);
    bool operator==(const TID3v2Record &) const = default;

private:
    SparseTexts m_rare;
};

// Tag preference of the derived values: which tag supplies artist and album.
enum TagPreference : int { PreferV1 = 1, PreferV2 = 2 };

class TID3ListItem {
public:
    TID3ListItem(QString fileName, int32_t fileDate);

    // Full path; the library key. Changed only by the library's re-key
    // (TID3List::rekey, when the program renamed or moved the file), so that
    // every view borrowing the record follows it.
    QString FileName;
    int32_t FileDate = 0;      // packed DOS date-time; -1 unconvertible, 0 none
    int64_t FileSize = 0;      // bytes, as last given to the library lookup
    // The file's modification and change times to the nanosecond when it was
    // read (fileStamp); 0 when not known (a row of an older cache). A file
    // whose date is the record's but whose stamp is not was written since.
    uint64_t stamp = 0;
    bool HasV1 = false;
    bool HasV2 = false;
    int32_t CompilationIndex = -1;
    bool Exists = false;
    TID3v2Record V2;
    TID3v1Record V1;

    void SetV1(const TID3v1Record &v1);
    void SetV2(const TID3v2Record &v2);

    // Artist (album) of the preferred tag when present, else of the other tag,
    // else empty. Presence decides, not emptiness; ID3v2 values are untrimmed.
    QString PreferredArtist(int preference) const;
    QString PreferredAlbum(int preference) const;
    // 0: the preferred tag's value equals name (case-insensitively); 1: only
    // the other tag's does; -1: neither, or no tag.
    int MatchArtist(QStringView name, int preference) const;
    int MatchAlbum(QStringView name, int preference) const;
    // Whether the views list the track under this artist (album): a match
    // through either tag, and for a track with no tag at all, whose artist
    // and album are empty, the empty name.
    bool filedUnderArtist(QStringView name, int preference) const;
    bool filedUnderAlbum(QStringView name, int preference) const;
    // "ID3v2.<version>", "ID3v1.1", "ID3v1.0" or "-".
    QString TagVersionLabel() const;
    // 1 "utf16", 2 "utf16BE", 3 "utf8"; anything else empty.
    static QString EncodingName(int code);

};

} // namespace vireo
