// vireo-cli info, black box: the JSON shape, the values against what mutagen
// reads from the same files, and how unreadable files are reported.
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vireo::test;

namespace {

// VIREO_SOURCE_DIR is pasted next to a string literal, so the macro must expand to a string
// literal for the concatenation to compile.
QString demoDir() { return QStringLiteral(VIREO_SOURCE_DIR "/demo"); }

// Collects every .mp3 file below the demo folder, subfolders included, sorted by path so the CLI
// run and the mutagen run list the files in the same order and the tests can pair their output
// lines by index.
QStringList demoFiles()
{
    QStringList files;
    QDirIterator it(demoDir(), {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// Splits JSON Lines output into objects. A line that fails to parse records a non-fatal failure
// naming the line, but its empty object is still appended, so the count stays one per printed
// line.
QList<QJsonObject> jsonLines(const QByteArray &out)
{
    QList<QJsonObject> objects;
    for (const QByteArray &line : out.split('\n')) {
        // The trailing newline leaves an empty last piece after the split, which is not an object.
        if (line.isEmpty())
            continue;
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line.constData();
        objects << doc.object();
    }
    return objects;
}

// A QJsonDocument holds only an array or an object, so the value is wrapped in a one-element
// array. The compact text compares value and type together: a number 3 gives [3] and a string "3"
// gives ["3"], so they do not match.
std::string show(const QJsonValue &v)
{
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact).toStdString();
}

// Key and JSON type of every member of an object.
using Shape = QList<std::pair<const char *, QJsonValue::Type>>;
// Checks that each listed key is present with its JSON type, then compares the sorted key lists.
// The per-key loop alone would not catch keys the object has beyond the shape; the joined list
// does, in one message labelled by where.
void expectShape(const QJsonObject &o, const Shape &shape, const char *where)
{
    QStringList expectedKeys;
    for (const auto &[key, type] : shape) {
        expectedKeys << QString::fromLatin1(key);
        EXPECT_TRUE(o.contains(QLatin1String(key))) << where << "." << key;
        EXPECT_EQ(o.value(QLatin1String(key)).type(), type) << where << "." << key;
    }
    QStringList keys = o.keys();
    keys.sort();
    expectedKeys.sort();
    EXPECT_EQ(keys.join(u','), expectedKeys.join(u',')) << where;
}

// Every JSON number is a Double to QJsonValue, so track, genre and revision are checked as Double;
// year is text.
const Shape v1Shape{{"present", QJsonValue::Bool}, {"revision", QJsonValue::Double}, {"title", QJsonValue::String},
                    {"artist", QJsonValue::String}, {"album", QJsonValue::String}, {"year", QJsonValue::String},
                    {"comment", QJsonValue::String}, {"track", QJsonValue::Double}, {"genre", QJsonValue::Double},
                    {"reading", QJsonValue::Object}};
const Shape mpegShape{{"valid", QJsonValue::Bool}, {"version", QJsonValue::String}, {"layer", QJsonValue::String},
                      {"bitrate", QJsonValue::Double}, {"vbr", QJsonValue::Bool}, {"sample_rate", QJsonValue::Double},
                      {"mode", QJsonValue::String}, {"frames", QJsonValue::Double}, {"duration", QJsonValue::Double},
                      {"encoder", QJsonValue::String}};

void expectV2Shape(const QJsonObject &v2)
{
    const QJsonValue::Type s = QJsonValue::String;
    // The picture is either null or an object, so the expected type is taken from the value
    // itself; its inner mime, size and sha256 are checked only when it is an object.
    const QJsonValue::Type picture = v2.value(QLatin1String("picture")).isNull() ? QJsonValue::Null : QJsonValue::Object;
    expectShape(v2,
                {{"present", QJsonValue::Bool},
                 {"version", QJsonValue::Double},
                 {"title", s},
                 {"artist", s},
                 {"album", s},
                 {"track", QJsonValue::Double},
                 {"track_text", s},
                 {"year", s},
                 {"genre", s},
                 {"comment", s},
                 {"composer", s},
                 {"encoded_by", s},
                 {"copyright", s},
                 {"original_artist", s},
                 {"url", s},
                 {"album_artist", s},
                 {"disc", s},
                 {"encoding", QJsonValue::Double},
                 {"reading", QJsonValue::Object},
                 {"picture", picture}},
                "v2");
    // The reading object has one string per text field, naming how that field was read.
    // track_text, version, encoding and picture have none.
    Shape readings;
    for (const char *key : {"title", "artist", "album", "track", "year", "genre", "comment", "composer", "encoded_by",
                            "copyright", "original_artist", "url", "album_artist", "disc"})
        readings.append({key, s});
    expectShape(v2.value(QLatin1String("reading")).toObject(), readings, "v2.reading");
    if (picture == QJsonValue::Object)
        expectShape(v2.value(QLatin1String("picture")).toObject(),
                    {{"mime", s}, {"size", QJsonValue::Double}, {"sha256", s}}, "picture");
}

// What mutagen (and a plain read of the last 128 bytes in CP932) finds in each file.
QList<QJsonObject> mutagenView(const QStringList &files)
{
    // Prints one JSON line per path in argument order. The ID3v1 fields are cut at fixed offsets
    // of the last 128 bytes; trailing bytes 0 to 32 are stripped before the CP932 decode. A zero
    // (or space) at byte 125 with a different byte at 126 is taken as a track number: b[125]=0,
    // b[126]=5 gives a 28-byte comment and track 5; otherwise the comment is 30 bytes and track is
    // 0.
    const char *script = R"(
import hashlib, json, sys
from mutagen.id3 import ID3
from mutagen.mp3 import MP3
for path in sys.argv[1:]:
    out = {"path": path}
    with open(path, "rb") as f:
        has_v2 = f.read(3) == b"ID3"
        f.seek(-128, 2)
        b = f.read(128)
    if b[:3] == b"TAG":
        cut = lambda s: s.rstrip(bytes(range(33))).decode("cp932")
        rev2 = (b[125] == 0 and b[126] != 0) or (b[125] == 32 and b[126] != 32)
        out["v1"] = {"title": cut(b[3:33]), "artist": cut(b[33:63]), "album": cut(b[63:93]), "year": cut(b[93:97]),
                     "comment": cut(b[97:125] if rev2 else b[97:127]), "track": b[126] if rev2 else 0, "genre": b[127]}
    if has_v2:
        t = ID3(path, load_v1=False)
        text = lambda k: str(t[k].text[0]) if k in t else ""
        pics = t.getall("APIC")
        comm = t.getall("COMM")
        wxxx = t.getall("WXXX")
        out["v2"] = {"version": t.version[1], "title": text("TIT2"), "artist": text("TPE1"), "album": text("TALB"),
                     "track_text": text("TRCK"), "year": (text("TYER") or text("TDRC"))[:4], "genre": text("TCON"),
                     "comment": str(comm[0].text[0]) if comm else "", "composer": text("TCOM"),
                     "encoded_by": text("TENC"), "copyright": text("TCOP"), "original_artist": text("TOPE"),
                     "url": wxxx[0].url if wxxx else "", "album_artist": text("TPE2"), "disc": text("TPOS"),
                     "picture": {"mime": pics[0].mime, "size": len(pics[0].data),
                                 "sha256": hashlib.sha256(pics[0].data).hexdigest()} if pics else None}
    info = MP3(path).info
    out["mpeg"] = {"sample_rate": info.sample_rate, "length": info.length}
    print(json.dumps(out, ensure_ascii=False))
)";
    const RunResult r = run(QStringLiteral(VIREO_PYTHON3), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + files);
    // Only EXPECT, so a failed script still returns its lines and the size ASSERTs in the caller
    // report the mismatch.
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return jsonLines(r.out);
}

TEST(InfoCommand, DemoCollectionHasTheDocumentedShape)
{
    const QStringList files = demoFiles();
    // At least six demo files, so the shape is checked over more than one tag layout.
    ASSERT_GE(files.size(), 6);
    const RunResult r = runCli(QStringList{QStringLiteral("info"), QStringLiteral("--json")} + files);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QJsonObject> objects = jsonLines(r.out);
    // One object per argument, in argument order; each object's path must echo its argument
    // exactly.
    ASSERT_EQ(objects.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QJsonObject &o = objects[i];
        EXPECT_EQ(o.value(QLatin1String("path")).toString(), files[i]);
        expectShape(o, {{"path", QJsonValue::String}, {"v1", QJsonValue::Object}, {"v2", QJsonValue::Object},
                        {"mpeg", QJsonValue::Object}}, "file");
        expectShape(o.value(QLatin1String("v1")).toObject(), v1Shape, "v1");
        expectShape(o.value(QLatin1String("v1")).toObject().value(QLatin1String("reading")).toObject(),
                    {{"title", QJsonValue::String}, {"artist", QJsonValue::String}, {"album", QJsonValue::String},
                     {"year", QJsonValue::String}, {"comment", QJsonValue::String}},
                    "v1.reading");
        expectV2Shape(o.value(QLatin1String("v2")).toObject());
        expectShape(o.value(QLatin1String("mpeg")).toObject(), mpegShape, "mpeg");
        // Every demo file must hold an MPEG stream the command accepts as valid.
        EXPECT_TRUE(o.value(QLatin1String("mpeg")).toObject().value(QLatin1String("valid")).toBool()) << qPrintable(files[i]);
    }
}

TEST(InfoCommand, ValuesAgreeWithMutagen)
{
    // Without mutagen there is nothing to compare against, so the test is skipped rather than
    // failed.
    if (!haveMutagen())
        GTEST_SKIP();
    const QStringList files = demoFiles();
    const RunResult r = runCli(QStringList{QStringLiteral("info"), QStringLiteral("--json")} + files);
    const QList<QJsonObject> ours = jsonLines(r.out);
    const QList<QJsonObject> theirs = mutagenView(files);
    ASSERT_EQ(ours.size(), files.size());
    ASSERT_EQ(theirs.size(), files.size());
    int pictures = 0, japanese = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        // Tags every failure in this iteration with the file's path.
        SCOPED_TRACE(qPrintable(files[i]));
        const QJsonObject v1 = ours[i].value(QLatin1String("v1")).toObject();
        const QJsonObject v2 = ours[i].value(QLatin1String("v2")).toObject();
        const QJsonObject mpeg = ours[i].value(QLatin1String("mpeg")).toObject();
        const QJsonObject m = theirs[i];
        EXPECT_EQ(v1.value(QLatin1String("present")).toBool(), m.contains(QLatin1String("v1")));
        if (m.contains(QLatin1String("v1"))) {
            const QJsonObject mv1 = m.value(QLatin1String("v1")).toObject();
            // Only the keys mutagen reports are compared, so our extra keys (present, revision,
            // reading, encoding) are not checked here. Comparing through show makes a number
            // against its text a mismatch.
            for (const QString &key : mv1.keys())
                EXPECT_EQ(show(v1.value(key)), show(mv1.value(key))) << "v1." << qPrintable(key);
            // Counts files whose ID3v1 artist holds this Japanese text, so at least one demo file
            // exercises the CP932 reading (checked at the end).
            japanese += v1.value(QLatin1String("artist")).toString().contains(QStringLiteral("山田"));
        }
        EXPECT_EQ(v2.value(QLatin1String("present")).toBool(), m.contains(QLatin1String("v2")));
        if (m.contains(QLatin1String("v2"))) {
            const QJsonObject mv2 = m.value(QLatin1String("v2")).toObject();
            for (const QString &key : mv2.keys())
                EXPECT_EQ(show(v2.value(key)), show(mv2.value(key))) << "v2." << qPrintable(key);
            // The numeric track is the part of TRCK before any slash: "3/12" gives 3, and "7"
            // gives 7.
            EXPECT_EQ(v2.value(QLatin1String("track")).toInt(),
                      mv2.value(QLatin1String("track_text")).toString().section(u'/', 0, 0).toInt());
            pictures += !v2.value(QLatin1String("picture")).isNull();
        }
        const QJsonObject mm = m.value(QLatin1String("mpeg")).toObject();
        EXPECT_EQ(mpeg.value(QLatin1String("sample_rate")).toInt(), mm.value(QLatin1String("sample_rate")).toInt());
        // Allowed gap between our duration and mutagen's length. At 44100 Hz it is 2304/44100 +
        // 0.03, about 0.082 seconds.
        const double slack = 2304.0 / mm.value(QLatin1String("sample_rate")).toDouble() + 0.03;
        EXPECT_NEAR(mpeg.value(QLatin1String("duration")).toDouble(), mm.value(QLatin1String("length")).toDouble(), slack);
    }
    EXPECT_GE(pictures, 1);
    EXPECT_GE(japanese, 1);
}

// An ID3v2.3 tag of text frames in encoding 0 holding these bytes.
QByteArray latin1Tag(const QList<QPair<QByteArray, QByteArray>> &frames)
{
    // Each frame is a 4-byte ID, a 4-byte big-endian size of plain 8-bit bytes, two zero flag
    // bytes, then encoding byte 0 and the text. "Plain" gives a size of 6.
    QByteArray body;
    for (const auto &[id, text] : frames) {
        const QByteArray data = QByteArray(1, '\0') + text;
        body += id;
        for (int shift : {24, 16, 8, 0})
            body += char((data.size() >> shift) & 0xFF);
        body += QByteArray(2, '\0') + data;
    }
    // The header is "ID3", version 3.0 with no flags, then the body size in four 7-bit groups. A
    // 300-byte body gives 0,0,2,44. There is no padding, so the declared size is exactly the body.
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag += char((body.size() >> shift) & 0x7F);
    return tag + body;
}

TEST(InfoCommand, EachTextIsReadByWhatItsBytesAreAndSaysHow)
{
    TempProgramFolder folder;
    const QString path = folder.file(QStringLiteral("mixed.mp3"));
    QByteArray v1(128, '\0');
    v1.replace(0, 3, "TAG");
    v1.replace(3, 7, "D\xE9j\xE0 Vu");                   // Western text in ID3v1
    v1.replace(33, 6, QByteArray("\x89\xC4\x82\xCC\x89\xCC")); // Shift-JIS
    v1[127] = char(255);
    // Every frame declares encoding 0, so the command must tell Latin-1, UTF-8, CP932 and ASCII
    // apart by the bytes alone. The ID3v1 block is appended after four silent frames at the file's
    // end.
    writeFile(path, latin1Tag({{"TIT2", "Bj\xF6rk"}, {"TPE1", QStringView(u"夏の歌").toUtf8()},
                               {"TALB", QByteArray("\x89\xC4\x82\xCC\x89\xCC")}, {"TCOM", "Plain"}})
                        + silentMpegFrames(4) + v1);
    const RunResult r = runCli({QStringLiteral("info"), QStringLiteral("--json"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QJsonObject> objects = jsonLines(r.out);
    ASSERT_EQ(objects.size(), 1);
    const QJsonObject o1 = objects[0].value(QLatin1String("v1")).toObject();
    const QJsonObject o2 = objects[0].value(QLatin1String("v2")).toObject();
    const auto reading = [](const QJsonObject &o, const char *key) {
        return o.value(QLatin1String("reading")).toObject().value(QLatin1String(key)).toString();
    };
    EXPECT_EQ(o1.value(QLatin1String("title")).toString(), u"Déjà Vu");
    EXPECT_EQ(reading(o1, "title"), u"latin1");
    EXPECT_EQ(o1.value(QLatin1String("artist")).toString(), u"夏の歌");
    EXPECT_EQ(reading(o1, "artist"), u"cp932");
    // The year field is left as zero bytes, and such an empty field is expected to report ascii.
    EXPECT_EQ(reading(o1, "year"), u"ascii");
    EXPECT_EQ(o2.value(QLatin1String("title")).toString(), u"Björk");
    EXPECT_EQ(reading(o2, "title"), u"latin1");
    EXPECT_EQ(o2.value(QLatin1String("artist")).toString(), u"夏の歌");
    EXPECT_EQ(reading(o2, "artist"), u"utf8");
    EXPECT_EQ(o2.value(QLatin1String("album")).toString(), u"夏の歌");
    EXPECT_EQ(reading(o2, "album"), u"cp932");
    EXPECT_EQ(reading(o2, "composer"), u"ascii");
    // An absent frame has no bytes to judge, so its reading is unknown rather than ascii.
    EXPECT_EQ(reading(o2, "genre"), u"unknown"); // no such frame
    // The readable block names the reading after each text beyond ASCII,
    // by the JSON object's names.
    const QString text = QString::fromUtf8(runCli({QStringLiteral("info"), path}).out);
    EXPECT_TRUE(text.contains(QStringLiteral("title: Björk  (latin1)"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("album: 夏の歌  (cp932)"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(QStringLiteral("composer: Plain\n"))) << qPrintable(text);
}

// The readable block and the JSON object use one vocabulary: every name the
// block shows is a key of the object, under the same group.
TEST(InfoCommand, TheReadableBlockUsesTheJsonNames)
{
    // value(0) yields an empty path when the demo folder has no MP3 files, and the ASSERT below
    // stops the test there.
    const QString file = demoFiles().value(0);
    ASSERT_FALSE(file.isEmpty());
    const RunResult json = runCli({QStringLiteral("info"), QStringLiteral("--json"), file});
    const RunResult text = runCli({QStringLiteral("info"), file});
    ASSERT_EQ(json.exitCode, 0);
    ASSERT_EQ(text.exitCode, 0);
    const QJsonObject o = jsonLines(json.out).value(0);
    QString group;
    int names = 0;
    // The first line (the path) is skipped. A line indented by four spaces names a field of the
    // current group, and any other line names a group. The name is the text before the first
    // colon, so "  v1: revision 1" sets the group to v1.
    for (const QString &line : QString::fromUtf8(text.out).split(u'\n', Qt::SkipEmptyParts).mid(1)) {
        const QString name = line.trimmed().section(u':', 0, 0);
        if (line.startsWith(QStringLiteral("    "))) {
            // track_text is the text of "track" where the two differ.
            const QString key = name == QLatin1String("track_text") ? QStringLiteral("track") : name;
            EXPECT_TRUE(o.value(group).toObject().contains(key)) << qPrintable(group + u'.' + name);
        } else {
            group = name;
            EXPECT_TRUE(o.contains(group)) << qPrintable(group);
        }
        ++names;
    }
    // More than 20 names shows the block was actually walked, not just found empty.
    EXPECT_GT(names, 20);
    // The v1 group line carries the same revision number as the JSON object.
    EXPECT_TRUE(text.out.contains(
        "  v1: revision "
        + QByteArray::number(o.value(QLatin1String("v1")).toObject().value(QLatin1String("revision")).toInt())))
        << text.out.constData();
}

TEST(InfoCommand, UnreadableFilesGetAnErrorObjectAndTheOthersAreStillReported)
{
    TempProgramFolder folder;
    // 100 bytes is less than the 128 an ID3v1 tag takes, and the bytes hold no ID3v2 header.
    writeFile(folder.file(QStringLiteral("short.mp3")), QByteArray(100, 'x'));
    const QString good = demoFiles().value(0);
    // The order is a missing file, a good one, a folder and the short file, so the objects at 0 to
    // 3 map to these.
    const RunResult r = runCli({QStringLiteral("info"), QStringLiteral("--json"), folder.file(QStringLiteral("missing.mp3")),
                                good, folder.path(), folder.file(QStringLiteral("short.mp3"))});
    // A nonzero exit when any file fails, yet every argument still gets its object.
    EXPECT_NE(r.exitCode, 0);
    const QList<QJsonObject> objects = jsonLines(r.out);
    ASSERT_EQ(objects.size(), 4);
    // keys() comes back sorted, so "error,path" means exactly these two keys and nothing else.
    EXPECT_EQ(objects[0].keys().join(u','), QStringLiteral("error,path"));
    EXPECT_FALSE(objects[0].value(QLatin1String("error")).toString().isEmpty());
    EXPECT_TRUE(objects[1].contains(QLatin1String("mpeg")));
    EXPECT_TRUE(objects[2].contains(QLatin1String("error")));
    // A file too short for tags is readable: reported, just without a valid stream.
    EXPECT_FALSE(objects[3].contains(QLatin1String("error")));
    EXPECT_FALSE(objects[3].value(QLatin1String("mpeg")).toObject().value(QLatin1String("valid")).toBool());
}

TEST(InfoCommand, ReadableBlockWithoutJson)
{
    const QString good = demoFiles().value(0);
    const RunResult r = runCli({QStringLiteral("info"), good});
    EXPECT_EQ(r.exitCode, 0);
    const QString out = QString::fromUtf8(r.out);
    EXPECT_TRUE(out.startsWith(good)) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("Layer III"))) << qPrintable(out);
    EXPECT_FALSE(out.contains(u'{'));
    // Usage errors, no file or an unknown option, exit with 2, apart from the failing-file exit
    // checked above.
    EXPECT_EQ(runCli({QStringLiteral("info")}).exitCode, 2);
    EXPECT_EQ(runCli({QStringLiteral("info"), QStringLiteral("--bogus"), good}).exitCode, 2);
}

} // namespace
