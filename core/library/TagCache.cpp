#include "core/library/TagCache.h"

#include "core/library/CacheText.h"
#include "core/library/EventLog.h"
#include "core/library/TextHash.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/FileWriter.h"
#include "core/platform/Paths.h"
#include "core/platform/Wording.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <type_traits>
#include <utility>

namespace vireo::tagcache {
namespace {

using cachetext::appendField;

const QString kVersion = QString::fromLatin1(VersionField);

// A file's stamp as rows carry it after their readings (base 36); 0 for a
// field that is not one (a later version's).
template <typename View>
uint64_t parseStamp(View text)
{
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 36);
    return ok ? uint64_t(v) : 0;
}

// Decimal digits, blanks around them allowed; nothing else. One parser for
// the byte rows of the ID3v1 cache and the text rows of the ID3v2 cache.
template <typename View> std::optional<int> parseNumber(View text, int max)
{
    qsizetype i = 0, n = text.size();
    auto c = [&](qsizetype k) {
        if constexpr (std::is_same_v<View, QStringView>)
            return unsigned(text[k].unicode());
        else
            return unsigned(static_cast<unsigned char>(text[k]));
    };
    while (i < n && c(i) == ' ')
        ++i;
    while (n > i && c(n - 1) == ' ')
        --n;
    if (i == n)
        return std::nullopt;
    long v = 0;
    for (; i < n; ++i) {
        const unsigned d = c(i);
        if (d < '0' || d > '9')
            return std::nullopt;
        v = v * 10 + long(d - '0');
        if (v > max)
            return std::nullopt;
    }
    return int(v);
}

// The readings of a row, one letter per text in the row's order (after the
// fields older versions read, so they pass them over).
constexpr qsizetype kV1Readings = 5;  // artist, title, album, comment, year
constexpr qsizetype kV2Readings = V2TextCount;

// A row of an older version: how its texts were read is not stored. A tag
// of a Unicode encoding was read as declared; a tag wholly of encoding 0 was
// read in the tag code page, so its texts are read again from the bytes
// that gives back. False when a text does not come back whole (the tag code
// page could not read its bytes): the track must be read from its file.
bool decideOldReadings(TID3v2Record &r)
{
    for (int i = 0; i < V2TextCount; ++i) {
        QString text = r.text(V2Text(i));
        TextReading &reading = r.readings[size_t(i)];
        if (text.isEmpty()) {
            reading = TextReading::Unknown;
            continue;
        }
        if (r.TextEncoding != 0) {
            reading = r.TextEncoding == 3 ? TextReading::Utf8Declared : TextReading::Utf16;
            continue;
        }
        if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
            reading = TextReading::Ascii;
            continue;
        }
        // The tag code page's replacement mark stands for bytes it could
        // not read (or is a middle dot: the file tells).
        const QByteArray bytes = toTagCodePage(text);
        if (text.contains(QChar(0x30FB)) || text.contains(QChar::ReplacementCharacter) || fromTagCodePage(bytes) != text)
            return false;
        EvidenceReading e = readByEvidence(bytes);
        r.setText(V2Text(i), std::move(e.text));
        reading = e.reading;
    }
    return true;
}

// An ID3v1 row's readings in the order the cache writes them (artist, title,
// album, comment, year), and whether they go without saying: rows of plain
// ASCII are written without them, as older versions wrote every row.
std::array<TextReading, kV1Readings> v1Readings(const TID3v1Record &v)
{
    return {v.Artist.reading(), v.Title.reading(), v.Album.reading(), v.Comment.reading(), v.Year.reading()};
}
bool v1ReadingsGoWithoutSaying(const TID3v1Record &v)
{
    const auto readings = v1Readings(v);
    return std::all_of(readings.begin(), readings.end(), [](TextReading r) { return r == TextReading::Ascii; });
}

// Whether a row's readings are what a row without them is given: every text
// of a Unicode tag read as declared, every text of a tag of encoding 0 plain
// ASCII. Such rows are written without the readings, as older versions
// wrote them, and cost nothing to read.
bool readingsGoWithoutSaying(const TID3v2Record &r)
{
    for (int i = 0; i < V2TextCount; ++i) {
        const QString &text = r.text(V2Text(i));
        if (text.isEmpty())
            continue;
        const TextReading reading = r.readings[size_t(i)];
        if (r.TextEncoding != 0) {
            if (reading != (r.TextEncoding == 3 ? TextReading::Utf8Declared : TextReading::Utf16))
                return false;
        } else if (reading != TextReading::Ascii
                   || !std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
            return false;
        }
    }
    return true;
}

// A damaged row can be megabytes long: the log quotes its start only.
constexpr qsizetype kQuotedRowLength = 300;
QString quoteRow(QStringView row)
{
    if (row.size() <= kQuotedRowLength)
        return row.toString();
    return row.first(kQuotedRowLength).toString() + QStringLiteral("…（全%1文字）").arg(row.size());
}
QString quoteRow(QByteArrayView row)
{
    if (row.size() <= kQuotedRowLength)
        return fromTagCodePage(row);
    return fromTagCodePage(row.first(kQuotedRowLength)) + QStringLiteral("…（全%1バイト）").arg(row.size());
}

// A path that is not clean UTF-16 (a lone surrogate, a replacement
// character) names no file that a search could find.
bool isCleanPath(QStringView path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (c == 0xFFFD || QChar::isLowSurrogate(c))
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= path.size() || !QChar::isLowSurrogate(path[i + 1].unicode()))
                return false;
            ++i;
        }
    }
    return true;
}

QString joinedForLog(const QList<QByteArray> &fields)
{
    return fromTagCodePage(cachetext::joinFields(fields));
}

// A track whose path does not come back from the tag code page unchanged
// cannot be found again through an ID3v1 row.
bool pathSurvivesTagCodePage(const QString &path, QByteArray *encoded)
{
    *encoded = toTagCodePage(path);
    for (QChar c : path)
        if (c.unicode() >= 0x80)
            return fromTagCodePage(*encoded) == path;
    return true;
}

void logUnwritablePath(const QString &path)
{
    WriteLog(QStringLiteral("パスがタグの文字コードで表せないためキャッシュに保存しません：") + path);
}

QString badDateMessage(int32_t date)
{
    return say(QStringLiteral("ファイル日付が日時ではありません："), QStringLiteral("the file date is not a date: "))
        + QString::number(date);
}

} // namespace

QString unicodePathsFile(const QString &v1CacheFile)
{
    return changeFileExt(v1CacheFile, u".3du");
}

QString v2VersionMessage()
{
    return say(QStringLiteral("ID3v2のキャッシュファイルのバージョンが異なります。\nキャッシュの再作成を実施願います"),
               QStringLiteral("the ID3v2 cache file is of another version;\nrebuild the cache (vireo-cli rebuild)"));
}

QString versionLineProblem(QStringView firstField)
{
    const QString found = quoteRow(firstField.first(qMin<qsizetype>(firstField.size(), 60)));
    if (firstField.startsWith(u"vireoCacheVersion", Qt::CaseInsensitive))
        return say(QStringLiteral("キャッシュのバージョンが異なります（「%1」、読めるのは「%2」）"),
                   QStringLiteral("the cache is of another version (\"%1\"; this program reads \"%2\")"))
            .arg(found, kVersion);
    return say(QStringLiteral("1行目がバージョン行（「%1」）ではありません"),
               QStringLiteral("the first line is not the version line (\"%1\")"))
        .arg(kVersion);
}

QString v1CacheIgnoredMessage(const QString &file, const QString &problem)
{
    return say(QStringLiteral("%1: %2。このID3v1キャッシュは使わず、曲はファイルから読み直します"),
               QStringLiteral("%1: %2; this ID3v1 cache is not used and the tracks are read from their files again"))
        .arg(file, problem);
}

namespace {

size_t readWindowBytes = size_t(1) << 20;

// Memory of its own for a window, given back whole when done: a heap block
// of this size would make the heap keep its like for good after it.
class Pages {
public:
    Pages() = default;
    explicit Pages(size_t size) : m_size(size)
    {
        void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        m_data = static_cast<char *>(p);
    }
    Pages(Pages &&o) noexcept : m_data(std::exchange(o.m_data, nullptr)), m_size(std::exchange(o.m_size, 0)) {}
    Pages &operator=(Pages &&o) noexcept
    {
        std::swap(m_data, o.m_data);
        std::swap(m_size, o.m_size);
        return *this;
    }
    ~Pages()
    {
        if (m_data)
            munmap(m_data, m_size);
    }
    char *get() const { return m_data; }

private:
    char *m_data = nullptr;
    size_t m_size = 0;
};

// A cache file read a window at a time into one buffer used over and over.
// Reading a whole file into fresh memory costs more than parsing it (the
// system clears every new page first), and the file is not held beside the
// records made from it.
class FileWindow {
public:
    Result open(const QString &path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return Result::failure(path + QStringLiteral(": ") + m_file.errorString());
        m_fileSize = m_file.size();
        m_capacity = std::max<size_t>(readWindowBytes, 16);
        m_buffer = Pages(m_capacity);
        fill();
        return m_failure;
    }
    qint64 fileSize() const { return m_fileSize; }
    QByteArrayView bytes() const { return QByteArrayView(m_buffer.get(), qsizetype(m_used)); }
    bool atEnd() const { return m_atEnd; }
    // A read that failed part way (the rows before it were read).
    const Result &failure() const { return m_failure; }

    // Keeps the bytes from `from` (a point in bytes()) at the front and reads
    // on after them; a window the kept bytes fill is made twice as large.
    void readOn(const char *from)
    {
        const size_t kept = m_used - size_t(from - m_buffer.get());
        if (kept == m_capacity) {
            Pages larger(m_capacity * 2);
            std::memcpy(larger.get(), from, kept);
            m_buffer = std::move(larger);
            m_capacity *= 2;
        } else {
            std::memmove(m_buffer.get(), from, kept);
        }
        m_used = kept;
        fill();
    }

    // The rest of the file after the window, for texts read whole.
    QByteArray whole()
    {
        QByteArray all(m_buffer.get(), qsizetype(m_used));
        while (!m_atEnd) {
            m_used = 0;
            fill();
            all.append(m_buffer.get(), qsizetype(m_used));
        }
        return all;
    }

private:
    void fill()
    {
        while (m_used < m_capacity && !m_atEnd) {
            const qint64 got = m_file.read(m_buffer.get() + m_used, qint64(m_capacity - m_used));
            if (got < 0)
                m_failure = Result::failure(m_file.fileName() + QStringLiteral(": ") + m_file.errorString());
            if (got <= 0)
                m_atEnd = true;
            else
                m_used += size_t(got);
        }
    }

    QFile m_file;
    qint64 m_fileSize = 0;
    Pages m_buffer;
    size_t m_capacity = 0, m_used = 0;
    bool m_atEnd = false;
    Result m_failure = Result::success();
};

// The rows of a file read through a window, the same as its whole text
// gives: a row that looked at the window's end is read again once the
// window has moved to its start and read on.
template <typename Rows>
class WindowRows {
public:
    // skip: bytes at the file's start that are not text (a byte-order mark).
    WindowRows(FileWindow &window, qsizetype skip) : m_window(window), m_rows(rowsOf(window.bytes().sliced(skip))) {}

    template <typename View>
    bool next(QList<View> &fields, View &line)
    {
        for (;;) {
            const char *start = reinterpret_cast<const char *>(m_rows.position());
            const bool got = m_rows.next(fields, line);
            if (!m_rows.reachedEnd() || m_window.atEnd())
                return got;
            m_window.readOn(start);
            m_rows = rowsOf(m_window.bytes());
        }
    }

private:
    static Rows rowsOf(QByteArrayView bytes)
    {
        if constexpr (std::is_same_v<Rows, cachetext::TextRows>)
            return Rows(QStringView(reinterpret_cast<const char16_t *>(bytes.data()), bytes.size() / 2), true);
        else
            return Rows(bytes);
    }

    FileWindow &m_window;
    Rows m_rows;
};

// The rows of an ID3v1 cache text into the list.
template <typename Rows>
void loadV1Rows(TID3List &tracks, Rows &rows, const std::function<void(const QString &)> &problem, PathText pathText,
                bool *older)
{
    QList<QByteArrayView> f;
    QByteArrayView line;
    if (!rows.next(f, line))
        return;
    if (f.isEmpty() || f[0] != QByteArrayView(VersionField)) {
        if (problem)
            problem(versionLineProblem(f.isEmpty() ? QString() : fromTagCodePage(f[0])));
        return;
    }
    while (rows.next(f, line)) {
        if (f.size() < 7) {
            WriteLog(QStringLiteral("ID3v1キャッシュ読み込みでエラー発生"));
            WriteLog(QStringLiteral("エラー行：") + quoteRow(line));
            WriteLog(QStringLiteral("エラー項目：") + QString::number(f.size()));
            continue;
        }
        const std::optional<int32_t> date = cachetext::parseDosDate(f[1]);
        const std::optional<int> genre = f.size() > 7 ? parseNumber(f[7], 255) : std::optional<int>(255);
        const std::optional<int> track = f.size() > 8 && !f[8].isEmpty() ? parseNumber(f[8], 255) : std::optional<int>(0);
        if (!date || !genre || !track) {
            WriteLog(QStringLiteral("ID3v1キャッシュの行を読めません：")
                     + (!date ? QStringLiteral("日付") : QStringLiteral("数値")));
            QList<QByteArray> owned;
            for (QByteArrayView v : f)
                owned.append(v.first(qMin<qsizetype>(v.size(), kQuotedRowLength + 1)).toByteArray());
            const QString joined = joinedForLog(owned);
            WriteLog(line.size() <= kQuotedRowLength ? joined
                     : joined.left(kQuotedRowLength) + QStringLiteral("…（全%1バイト）").arg(line.size()));
            continue;
        }
        TID3v1Record r;
        // How each text is read was decided when its file was read; a row of
        // an older version, or one whose readings do not make sense, is
        // decided again from its bytes.
        const QByteArrayView readings = f.size() > 10 && f[10].size() == kV1Readings ? f[10] : QByteArrayView();
        int at = 0;
        for (FixedText<30> *field : {&r.Artist, &r.Title, &r.Album, &r.Comment}) {
            const TextReading reading = readings.isEmpty() ? TextReading::Unknown : readingFromLetter(readings[at]);
            if (isByteReading(reading))
                field->set(f[2 + at], reading);
            else
                field->set(f[2 + at]);
            ++at;
        }
        if (const TextReading year = readings.isEmpty() ? TextReading::Unknown : readingFromLetter(readings[4]);
            isByteReading(year))
            r.Year.set(f[6], year);
        else
            r.Year.set(f[6]);
        r.Genre = uint8_t(*genre);
        r.Track = uint8_t(*track);
        // Rows of plain ASCII are written without readings today too; any
        // other row without them was written by an older version.
        if (readings.isEmpty() && older && !v1ReadingsGoWithoutSaying(r))
            *older = true;
        const QString path = pathText == PathText::Utf8 ? QString::fromUtf8(f[0]) : fromTagCodePage(f[0]);
        if (pathText == PathText::Utf8 && !isCleanPath(path)) {
            WriteLog(QStringLiteral("ID3v1キャッシュの行のパスが文字として正しくないため読み飛ばします：") + quoteRow(path));
            continue;
        }
        TID3ListItem *t = tracks.findOrAdd(path, *date);
        t->SetV1(r);
        if (f.size() > 11)
            t->stamp = parseStamp(f[11]);
    }
}

} // namespace

void loadV1Cache(TID3List &tracks, QByteArrayView bytes, const std::function<void(const QString &)> &problem,
                 PathText pathText)
{
    // One row a line: room for them all at once, no growing on the way.
    qsizetype lines = 0;
    for (const char *p = bytes.data(), *end = p + bytes.size();
         (p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)))); ++p)
        ++lines;
    tracks.reserve(tracks.Count() + lines);
    cachetext::ByteRows rows(bytes);
    loadV1Rows(tracks, rows, problem, pathText, nullptr);
}

namespace {
// Artists, albums, years and genres repeat across thousands of rows: the
// records share one copy of each value instead of one per row.
class SharedValues {
public:
    QString operator()(QStringView v)
    {
        if (v.isEmpty())
            return QString();
        if (const auto it = m_values.constFind(TextViewKey{v}); it != m_values.cend())
            return *it;
        QString owned = v.toString();
        m_values.insert(TextViewKey{QStringView(owned)}, owned); // the key views the value's own characters
        return owned;
    }

private:
    QHash<TextViewKey, QString> m_values;
};
} // namespace

namespace {
// What reading the ID3v2 cache's rows does, in file order: log lines, the
// version message, rows dropped and rows kept. Done to the library at once
// (RowsToLibrary), or kept to be done later on the library's thread (KeptRows).
class V2RowSink {
public:
    virtual ~V2RowSink() = default;
    virtual void log(const QString &line) = 0;
    virtual void message(const QString &text) = 0;
    virtual void drop(QStringView path) = 0;
    virtual void add(QStringView path, int32_t date, uint64_t stamp, TID3v2Record &&record) = 0;
    // A row of an older version was read (its readings decided again).
    bool older = false;
};

class RowsToLibrary : public V2RowSink {
public:
    RowsToLibrary(TID3List &tracks, const std::function<void(const QString &)> &message)
        : m_tracks(tracks), m_message(message)
    {}
    void log(const QString &line) override { WriteLog(line); }
    void message(const QString &text) override
    {
        if (m_message)
            m_message(text);
    }
    void drop(QStringView path) override { m_tracks.drop(path.toString()); }
    void add(QStringView path, int32_t date, uint64_t stamp, TID3v2Record &&record) override
    {
        // The rows come in the library's order, as the ID3v1 cache's did.
        if (TID3ListItem *t = m_tracks.findNear(path, m_near)) {
            t->V2 = std::move(record);
            t->HasV2 = true;
            if (stamp)
                t->stamp = stamp;
            return;
        }
        auto n = std::make_unique<TID3ListItem>(path.toString(), date);
        n->V2 = std::move(record);
        n->HasV2 = true;
        n->stamp = stamp;
        m_tracks.add(std::move(n));
    }

private:
    TID3List &m_tracks;
    const std::function<void(const QString &)> &m_message;
    qsizetype m_near = 0;
};

// The steps kept in order, in chunks that are given back as they are
// replayed. The texts (paths, log lines) are copied into the chunk, since the
// bytes they were read from are given back while the rest is read.
class KeptRows : public V2RowSink {
public:
    void log(const QString &line) override { keep(Step::Log, line, 0, 0, {}); }
    void message(const QString &text) override { keep(Step::Message, text, 0, 0, {}); }
    void drop(QStringView path) override { keep(Step::Drop, path, 0, 0, {}); }
    void add(QStringView path, int32_t date, uint64_t stamp, TID3v2Record &&record) override
    {
        keep(Step::Add, path, date, stamp, std::move(record));
    }
    void replay(V2RowSink &into)
    {
        for (Chunk &chunk : m_chunks) {
            for (Step &step : chunk.steps) {
                const QStringView text = QStringView(chunk.texts).sliced(step.at, step.size);
                switch (step.kind) {
                case Step::Log: into.log(text.toString()); break;
                case Step::Message: into.message(text.toString()); break;
                case Step::Drop: into.drop(text); break;
                case Step::Add: into.add(text, step.date, step.stamp, std::move(step.record)); break;
                }
            }
            chunk = Chunk{};
        }
        m_chunks = {};
    }

private:
    struct Step {
        enum Kind : uint8_t { Log, Message, Drop, Add } kind = Log;
        int32_t date = 0;
        uint64_t stamp = 0;
        qsizetype at = 0, size = 0; // the text in the chunk's texts
        TID3v2Record record;
    };
    struct Chunk {
        std::vector<Step> steps;
        QString texts;
    };
    static constexpr size_t kChunkSteps = 4096;

    void keep(Step::Kind kind, QStringView text, int32_t date, uint64_t stamp, TID3v2Record &&record)
    {
        if (m_chunks.empty() || m_chunks.back().steps.size() == kChunkSteps) {
            m_chunks.emplace_back();
            m_chunks.back().steps.reserve(kChunkSteps);
            m_chunks.back().texts.reserve(qsizetype(kChunkSteps) * 96);
        }
        Chunk &chunk = m_chunks.back();
        chunk.steps.push_back(Step{kind, date, stamp, chunk.texts.size(), text.size(), std::move(record)});
        chunk.texts.append(text);
    }

    std::vector<Chunk> m_chunks;
};

// The rows of an ID3v2 cache text, in order, into the sink.
template <typename Rows>
void loadV2Rows(V2RowSink &sink, Rows &rows)
{
    QList<QStringView> f;
    QStringView line;
    if (!rows.next(f, line))
        return;
    if (f.isEmpty() || f[0] != kVersion) {
        sink.log(QStringLiteral("ID3v2キャッシュ：") + versionLineProblem(f.isEmpty() ? QStringView() : f[0]));
        sink.message(v2VersionMessage());
        return;
    }
    SharedValues shared;
    while (rows.next(f, line)) {
        if (f.size() < 15) {
            sink.log(QStringLiteral("ID3v2キャッシュ読み込みでエラー発生"));
            sink.log(QStringLiteral("エラー行：") + quoteRow(line));
            sink.log(QStringLiteral("エラー項目：") + QString::number(f.size()));
            continue;
        }
        const std::optional<int32_t> date = cachetext::parseDosDate(f[1]);
        const std::optional<int> trackNo = f[8].isEmpty() ? std::optional<int>(0) : parseNumber(f[8], 65535);
        const std::optional<int> major = f[14].size() >= 7 ? parseNumber(f[14].mid(6, 1), 9) : std::nullopt;
        const std::optional<int> enc = f.size() > 15 ? parseNumber(f[15], 65535) : std::optional<int>(0);
        if (!date || !trackNo || !major || !enc) {
            sink.log(QStringLiteral("ID3v2キャッシュの行を読めません：")
                     + (!date ? QStringLiteral("日付") : QStringLiteral("数値")));
            QStringList owned;
            for (QStringView v : f)
                owned.append(v.first(qMin<qsizetype>(v.size(), kQuotedRowLength + 1)).toString());
            const QString joined = cachetext::joinFields(owned);
            sink.log(line.size() <= kQuotedRowLength
                         ? joined
                         : joined.left(kQuotedRowLength) + QStringLiteral("…（全%1文字）").arg(line.size()));
            continue;
        }
        if (!isCleanPath(f[0])) {
            sink.log(QStringLiteral("ID3v2キャッシュの行のパスが文字として正しくないため読み飛ばします：")
                     + quoteRow(f[0]));
            continue;
        }
        TID3v2Record r;
        r.Artist = shared(f[2]);
        r.Title = f[3].toString();
        r.Album = shared(f[4]);
        r.setComment(f[5].toString());
        r.Year = shared(f[6]);
        r.Genre = shared(f[7]);
        r.TrackNumber = uint16_t(*trackNo);
        r.setEncodedBy(shared(f[9]));
        r.setCopyright(shared(f[10]));
        r.setOriginalArtist(shared(f[11]));
        r.setUrl(f[12].toString());
        r.setComposer(shared(f[13]));
        r.MajorVersion = uint16_t(*major);
        r.TextEncoding = uint16_t(*enc);
        bool readingsKnown = f.size() > 16 && f[16].size() == kV2Readings;
        for (qsizetype i = 0; readingsKnown && i < kV2Readings; ++i) {
            r.readings[size_t(i)] = readingFromLetter(char(f[16][i].unicode()));
            readingsKnown = f[16][i].unicode() == u'-' || r.readings[size_t(i)] != TextReading::Unknown;
        }
        if (!readingsKnown && !decideOldReadings(r)) {
            // Read from the file again at the next scan, with both its tags.
            sink.log(QStringLiteral("ID3v2キャッシュの行は文字の読み方が分からないため、ファイルから読み直します：")
                     + quoteRow(f[0]));
            sink.drop(f[0]);
            continue;
        }
        // Today's writer leaves the readings out only where they go without saying.
        if (!readingsKnown && !readingsGoWithoutSaying(r))
            sink.older = true;
        sink.add(f[0], *date, f.size() > 17 ? parseStamp(f[17]) : 0, std::move(r));
    }
}

// UTF-16LE with its mark is read in place on a little-endian machine; any
// other text is decoded first.
bool readsInPlace(QByteArrayView bytes)
{
    return QSysInfo::ByteOrder == QSysInfo::LittleEndian && bytes.size() >= 2 && uchar(bytes[0]) == 0xFF
        && uchar(bytes[1]) == 0xFE && (reinterpret_cast<quintptr>(bytes.data()) & 1) == 0;
}

void loadV2Bytes(V2RowSink &sink, QByteArrayView bytes)
{
    QString decoded;
    QStringView text;
    if (readsInPlace(bytes)) {
        text = QStringView(reinterpret_cast<const char16_t *>(bytes.data() + 2), (bytes.size() - 2) / 2);
    } else {
        decoded = decodeTextFile(bytes);
        text = decoded;
    }
    cachetext::TextRows rows(text, true);
    loadV2Rows(sink, rows);
}

} // namespace

void loadV2Cache(TID3List &tracks, QByteArrayView bytes, const std::function<void(const QString &)> &message)
{
    RowsToLibrary sink(tracks, message);
    loadV2Bytes(sink, bytes);
}

void setReadWindow(size_t bytes)
{
    readWindowBytes = bytes;
}

void readV1Cache(TID3List &tracks, const QString &file, const std::function<void(const QString &)> &notice, bool *older)
{
    if (!QFileInfo::exists(file))
        return;
    WriteLog(QStringLiteral("キャッシュファイル(ID3v1)の読み込み処理開始"));
    auto readOne = [&](const QString &name, PathText pathText) {
        FileWindow window;
        if (Result r = window.open(name); !r) {
            WriteLog(r.message());
            return;
        }
        // Rows are rarely under 64 bytes: room for them all, seldom much more.
        tracks.reserve(tracks.Count() + qsizetype(window.fileSize() / 64));
        WindowRows<cachetext::ByteRows> rows(window, 0);
        loadV1Rows(
            tracks, rows,
            [&](const QString &problem) {
                const QString text = v1CacheIgnoredMessage(name, problem);
                WriteLog(text);
                if (notice)
                    notice(text);
            },
            pathText, older);
        // A read that failed part way: the rows before it are in, and the
        // file is left as it is unless the library changes (as when the
        // first read fails).
        if (!window.failure())
            WriteLog(window.failure().message());
    };
    readOne(file, PathText::TagCodePage);
    // Rows whose paths the tag code page cannot hold, kept beside the cache.
    if (const QString companion = unicodePathsFile(file); QFileInfo::exists(companion))
        readOne(companion, PathText::Utf8);
    WriteLog(QStringLiteral("キャッシュファイル(ID3v1)の読み込み処理終了"));
}

namespace {
void readV2Rows(V2RowSink &sink, const QString &file)
{
    if (!QFileInfo::exists(file))
        return;
    sink.log(QStringLiteral("キャッシュファイル(ID3v2)の読み込み処理開始"));
    FileWindow window;
    if (Result r = window.open(file); !r) {
        sink.log(r.message());
    } else if (readsInPlace(window.bytes())) {
        WindowRows<cachetext::TextRows> rows(window, 2);
        loadV2Rows(sink, rows);
    } else {
        loadV2Bytes(sink, window.whole());
    }
    if (!window.failure())
        sink.log(window.failure().message());
    sink.log(QStringLiteral("キャッシュファイル(ID3v2)の読み込み処理終了"));
}
} // namespace

void readV2Cache(TID3List &tracks, const QString &file, const std::function<void(const QString &)> &message,
                 bool *older)
{
    RowsToLibrary sink(tracks, message);
    readV2Rows(sink, file);
    if (older && sink.older)
        *older = true;
}

void readCaches(TID3List &tracks, const QString &v1File, const QString &v2File,
                const std::function<void(const QString &)> &notice, const std::function<void(const QString &)> &message,
                bool *older)
{
    // The ID3v2 rows are read on a thread of their own while the ID3v1 cache
    // goes into the list; then they are added as readV2Cache would have.
    KeptRows kept;
    std::thread v2([&kept, &v2File] { readV2Rows(kept, v2File); });
    readV1Cache(tracks, v1File, notice, older);
    v2.join();
    RowsToLibrary sink(tracks, message);
    kept.replay(sink);
    if (older && kept.older)
        *older = true;
}

namespace {

void appendNumber(QByteArray &out, unsigned n)
{
    char buf[12];
    int i = sizeof buf;
    do {
        buf[--i] = char('0' + n % 10);
        n /= 10;
    } while (n);
    out.append(buf + i, sizeof buf - i);
}

// ASCII bytes as UTF-16LE.
void appendLatin1LE(QByteArray &out, const char *p, qsizetype n)
{
    const qsizetype at = out.size();
    out.resize(at + n * 2);
    char *d = out.data() + at;
    for (qsizetype i = 0; i < n; ++i) {
        d[2 * i] = p[i];
        d[2 * i + 1] = 0;
    }
}

void appendNumberLE(QByteArray &out, unsigned n)
{
    QByteArray digits;
    appendNumber(digits, n);
    appendLatin1LE(out, digits.constData(), digits.size());
}

bool isAsciiText(const QString &s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

QByteArray renderV1Cache(const TID3List &tracks, QByteArray *unicodeRows)
{
    QByteArray out;
    out.reserve(64 + tracks.Count() * 200);
    out.append(VersionField);
    out.append(",0\r\n");
    if (unicodeRows) {
        unicodeRows->clear();
        unicodeRows->append(VersionField);
        unicodeRows->append(",0\r\n");
    }
    QByteArray path;
    char date[20];
    for (qsizetype i = 0, n = tracks.Count(); i < n; ++i) {
        const TID3ListItem *t = tracks.at(i);
        if (!t->HasV1)
            continue;
        QByteArray *target = &out;
        if (isAsciiText(t->FileName)) {
            const QString &name = t->FileName;
            path.resize(name.size());
            for (qsizetype k = 0; k < name.size(); ++k)
                path[k] = char(name[k].unicode());
        } else if (!pathSurvivesTagCodePage(t->FileName, &path)) {
            if (!unicodeRows) {
                logUnwritablePath(t->FileName);
                continue;
            }
            path = t->FileName.toUtf8();
            target = unicodeRows;
        }
        if (!cachetext::formatDosDate(t->FileDate, date)) {
            WriteLog(QStringLiteral("ID3v1キャッシュ書き込みでエラー発生：") + badDateMessage(t->FileDate));
            WriteLog(t->FileName);
            continue;
        }
        QByteArray &row = *target;
        appendField(row, path);
        row.append(",\"", 2);
        row.append(date, 19);
        row.append('"');
        const TID3v1Record &v = t->V1;
        for (QByteArrayView f : {QByteArrayView(v.Artist.raw().data(), v.Artist.length()),
                                 QByteArrayView(v.Title.raw().data(), v.Title.length()),
                                 QByteArrayView(v.Album.raw().data(), v.Album.length()),
                                 QByteArrayView(v.Comment.raw().data(), v.Comment.length()),
                                 QByteArrayView(v.Year.raw().data(), v.Year.length())}) {
            row.append(',');
            appendField(row, f);
        }
        row.append(',');
        appendNumber(row, v.Genre);
        row.append(',');
        appendNumber(row, v.Track);
        row.append(t->HasV2 ? ",2" : ",1");
        // The file's stamp goes with its ID3v2 row when it has one, else here,
        // after the readings (empty when they go without saying).
        const bool stamp = t->stamp && !t->HasV2;
        if (!v1ReadingsGoWithoutSaying(v) || stamp) {
            row.append(',');
            if (!v1ReadingsGoWithoutSaying(v))
                for (TextReading r : v1Readings(v))
                    row.append(readingLetter(r));
        }
        if (stamp) {
            row.append(',');
            row.append(QByteArray::number(qulonglong(t->stamp), 36));
        }
        row.append("\r\n", 2);
    }
    return out;
}

QByteArray renderV2Cache(const TID3List &tracks, bool unicodeRowsKept)
{
    using cachetext::appendFieldUtf16LE;
    using cachetext::appendUtf16LE;
    QByteArray out;
    out.reserve(64 + tracks.Count() * 300);
    out.append("\xFF\xFE", 2);
    appendUtf16LE(out, kVersion);
    appendUtf16LE(out, u",0\r\n");
    QByteArray encoded;
    char date[20];
    for (qsizetype i = 0, n = tracks.Count(); i < n; ++i) {
        const TID3ListItem *t = tracks.at(i);
        if (!t->HasV2)
            continue;
        if (!unicodeRowsKept && t->HasV1 && !isAsciiText(t->FileName)
            && !pathSurvivesTagCodePage(t->FileName, &encoded)) {
            // Its ID3v1 row cannot be written, and a row here alone would
            // bring the track back without its ID3v1 values.
            logUnwritablePath(t->FileName);
            continue;
        }
        if (!cachetext::formatDosDate(t->FileDate, date)) {
            QString gathered;
            appendField(gathered, t->FileName);
            WriteLog(QStringLiteral("ID3v2キャッシュ書き込みでエラー発生：") + badDateMessage(t->FileDate));
            WriteLog(t->FileName);
            WriteLog(gathered);
            continue;
        }
        const TID3v2Record &v = t->V2;
        appendFieldUtf16LE(out, t->FileName);
        appendLatin1LE(out, ",\"", 2);
        appendLatin1LE(out, date, 19);
        appendLatin1LE(out, "\"", 1);
        for (const QString *f : {&v.Artist, &v.Title, &v.Album, &v.Comment(), &v.Year, &v.Genre}) {
            appendLatin1LE(out, ",", 1);
            appendFieldUtf16LE(out, *f);
        }
        appendLatin1LE(out, ",", 1);
        appendNumberLE(out, v.TrackNumber);
        for (const QString *f : {&v.EncodedBy(), &v.Copyright(), &v.OriginalArtist(), &v.Url(), &v.Composer()}) {
            appendLatin1LE(out, ",", 1);
            appendFieldUtf16LE(out, *f);
        }
        appendLatin1LE(out, ",ID3v2.", 7);
        appendNumberLE(out, v.MajorVersion);
        appendLatin1LE(out, ",", 1);
        appendNumberLE(out, v.TextEncoding);
        if (!readingsGoWithoutSaying(v)) {
            char readings[kV2Readings + 1];
            readings[0] = ',';
            for (qsizetype k = 0; k < kV2Readings; ++k)
                readings[k + 1] = readingLetter(v.readings[size_t(k)]);
            appendLatin1LE(out, readings, kV2Readings + 1);
        } else if (t->stamp) {
            appendLatin1LE(out, ",", 1); // the readings go without saying
        }
        if (t->stamp) {
            const QByteArray stamp = ',' + QByteArray::number(qulonglong(t->stamp), 36);
            appendLatin1LE(out, stamp.constData(), stamp.size());
        }
        appendLatin1LE(out, "\r\n", 2);
    }
    return out;
}

namespace {

// A cache that would come out byte for byte as it is on disk is left alone:
// no rewrite, no flush to the disk.
Result writeIfChanged(const QString &file, const QByteArray &bytes)
{
    QFile old(file);
    if (old.open(QIODevice::ReadOnly) && old.size() == bytes.size()) {
        // Compared piece by piece: the old file is never held whole.
        QByteArray chunk;
        qsizetype at = 0;
        bool same = true;
        while (same && at < bytes.size()) {
            chunk = old.read(1 << 20);
            if (chunk.isEmpty() || at + chunk.size() > bytes.size() || std::memcmp(chunk.constData(), bytes.constData() + at, size_t(chunk.size())) != 0)
                same = false;
            at += chunk.size();
        }
        if (same)
            return Result::success();
    }
    return writeFileAtomically(file, bytes);
}

} // namespace

namespace {

FileIdentity identityOf(const QString &file)
{
    FileIdentity id;
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return id;
    id.exists = true;
    id.size = st.st_size;
    id.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.ctimeNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    id.inode = st.st_ino;
    id.device = st.st_dev;
    return id;
}

} // namespace

namespace {
// The fingerprint of the tracks from `from` up to `to`.
quint64 fingerprintOf(const TID3List &tracks, qsizetype from, qsizetype to)
{
    size_t h = 0x6A09E667F3BCC909ull;
    auto bytes = [&h](const void *p, size_t n) {
        // Whole UTF-16 units: textHash reads two bytes a unit.
        h = textHash(QStringView(static_cast<const char16_t *>(p), qsizetype(n / 2)), h);
        if (n & 1)
            h = textHash(QStringView(u"\u0001") , h ^ static_cast<const unsigned char *>(p)[n - 1]);
    };
    auto text = [&h](const QString &s) { h = textHash(s, h ^ size_t(s.size())); };
    // Values the rows share (an album's artist, album, year, genre) are one
    // copy in memory: a copy hashed for the track before is not hashed again.
    struct Seen {
        const QChar *data = nullptr;
        qsizetype size = -1;
        size_t hash = 0;
    };
    Seen seen[11];
    auto shared = [&h](const QString &s, Seen &last) {
        if (s.constData() != last.data || s.size() != last.size) {
            last.data = s.constData();
            last.size = s.size();
            last.hash = textHash(s, size_t(s.size()) * 0x9E3779B97F4A7C15ull);
        }
        h = (h ^ last.hash) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    };
    for (qsizetype i = from; i < to; ++i) {
        const TID3ListItem *t = tracks.at(i);
        text(t->FileName);
        const quint64 flags = quint64(uint32_t(t->FileDate)) | (quint64(t->HasV1) << 32) | (quint64(t->HasV2) << 33);
        bytes(&flags, sizeof flags);
        bytes(&t->stamp, sizeof t->stamp);
        if (t->HasV1) {
            const TID3v1Record &v = t->V1;
            bytes(v.Title.raw().data(), 30);
            bytes(v.Artist.raw().data(), 30);
            bytes(v.Album.raw().data(), 30);
            bytes(v.Comment.raw().data(), 30);
            const char rest[6] = {v.Year.raw()[0], v.Year.raw()[1], v.Year.raw()[2], v.Year.raw()[3],
                                  char(v.Genre), char(v.Track)};
            bytes(rest, sizeof rest);
        }
        if (t->HasV2) {
            const TID3v2Record &v = t->V2;
            int k = 0;
            for (const QString *f : {&v.Artist, &v.Title, &v.Album, &v.Comment(), &v.Year, &v.Genre, &v.EncodedBy(),
                                     &v.Copyright(), &v.OriginalArtist(), &v.Url(), &v.Composer()})
                shared(*f, seen[k++]);
            const quint64 numbers = quint64(v.TrackNumber) | (quint64(v.MajorVersion) << 16)
                | (quint64(v.TextEncoding) << 32);
            bytes(&numbers, sizeof numbers);
        }
    }
    return quint64(h);
}
} // namespace

quint64 fingerprint(const TID3List &tracks)
{
    // A large library is read in two halves at once: the print is taken
    // at every start and every save, and goes over every byte of both caches.
    const qsizetype n = tracks.Count();
    if (n < 20000)
        return fingerprintOf(tracks, 0, n);
    quint64 second = 0;
    std::thread other([&] { second = fingerprintOf(tracks, n / 2, n); });
    const quint64 first = fingerprintOf(tracks, 0, n / 2);
    other.join();
    return (first ^ (second * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
}

DiskState readDiskState(quint64 print, const QString &v1File, const QString &v2File)
{
    DiskState s;
    s.known = true;
    s.print = print;
    s.v1 = identityOf(v1File);
    s.v1Unicode = identityOf(unicodePathsFile(v1File));
    s.v2 = identityOf(v2File);
    return s;
}

bool diskUnchanged(const DiskState &state, const QString &v1File, const QString &v2File)
{
    return state.known && state.v1.exists && state.v2.exists && identityOf(v1File) == state.v1
        && identityOf(unicodePathsFile(v1File)) == state.v1Unicode && identityOf(v2File) == state.v2;
}

Result writeV1Cache(const TID3List &tracks, const QString &file)
{
    QByteArray unicodeRows;
    if (Result r = writeIfChanged(file, renderV1Cache(tracks, &unicodeRows)); !r)
        return r;
    // The companion file is made when a path first needs it and kept
    // current from then on.
    const QString companion = unicodePathsFile(file);
    const bool needed = unicodeRows.size() > qsizetype(sizeof VersionField) + 2;
    if (!needed && !QFileInfo::exists(companion))
        return Result::success();
    return writeIfChanged(companion, unicodeRows);
}

Result writeV2Cache(const TID3List &tracks, const QString &file)
{
    WriteLog(QStringLiteral("キャッシュファイル(ID3v2)の書き込み処理開始"));
    Result r = writeIfChanged(file, renderV2Cache(tracks, true));
    if (!r)
        WriteLog(r.message());
    WriteLog(QStringLiteral("キャッシュファイル(ID3v2)の書き込み処理終了"));
    return r;
}

} // namespace vireo::tagcache
