// vireo-cli tag, black box on temporary copies of demo files: what it writes
// is read back by vireo-cli info and by mutagen; bad requests change nothing.
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo::test;

namespace {

// VIREO_SOURCE_DIR is fixed at build time, and the relative part is decoded as UTF-8 so the
// Japanese demo folders resolve.
QString demo(const char *relative) { return QStringLiteral(VIREO_SOURCE_DIR "/demo/") + QString::fromUtf8(relative); }

// dir is a fresh temporary directory per test, and copies made into it are removed with it.
class TagCommand : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // QFile::copy will not overwrite an existing file, so any earlier copy under the same name is
    // removed first. Owner read and write are then set so the tag command can modify the copy
    // whatever the source's mode was.
    QString copy(const char *relative, const char *name = "t.mp3")
    {
        const QString to = dir.filePath(QString::fromLatin1(name));
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(demo(relative), to));
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
        return to;
    }
    // On failure the exit check records an error but still returns. An unparsable reply gives an
    // empty object, so later field lookups come back empty.
    QJsonObject info(const QString &path)
    {
        const RunResult r = runCli({QStringLiteral("info"), QStringLiteral("--json"), path});
        EXPECT_EQ(r.exitCode, 0) << r.out.constData();
        return QJsonDocument::fromJson(r.out).object();
    }
    // The path is passed as sys.argv[1] instead of being spliced into the script, so quotes or
    // non-ASCII in it need no escaping. The expression is inserted into print(), and the output is
    // trimmed of its newline.
    QString mutagen(const QString &path, const char *expression)
    {
        const RunResult r = run(QStringLiteral(VIREO_PYTHON3),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys; from mutagen.id3 import ID3; t = ID3(sys.argv[1]); print(")
                                     + QString::fromLatin1(expression) + QStringLiteral(")"),
                                 path});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QString::fromUtf8(r.out).trimmed();
    }
    // Strings are returned as they are and anything else as integer text, e.g. version 3 compares
    // as "3". A missing or null key takes the second branch and becomes "0".
    static QString field(const QJsonObject &o, const char *tag, const char *key)
    {
        const QJsonValue v = o.value(QLatin1String(tag)).toObject().value(QLatin1String(key));
        return v.isString() ? v.toString() : QString::number(v.toInt());
    }
};

TEST_F(TagCommand, V2FieldsRoundTripThroughInfoAndMutagen)
{
    const QString path = copy("Vireo Ensemble/First Light/01 Morning.mp3");
    const RunResult r = runCli({QStringLiteral("tag"), path, QStringLiteral("--v2"), QStringLiteral("--title"),
                                QStringLiteral("朝の光"), QStringLiteral("--artist"), QStringLiteral("新しい人"),
                                QStringLiteral("--track"), QStringLiteral("7"), QStringLiteral("--composer"),
                                QStringLiteral("Someone"), QStringLiteral("--encoding"), QStringLiteral("1")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = info(path);
    EXPECT_EQ(field(o, "v2", "title"), u"朝の光");
    EXPECT_EQ(field(o, "v2", "artist"), u"新しい人");
    EXPECT_EQ(field(o, "v2", "track"), u"7");
    EXPECT_EQ(field(o, "v2", "composer"), u"Someone");
    EXPECT_EQ(field(o, "v2", "album"), u"First Light"); // not given: kept
    EXPECT_EQ(field(o, "v2", "version"), u"3");
    EXPECT_EQ(field(o, "v1", "title"), u"Morning"); // the other tag is untouched
    EXPECT_TRUE(o.value(QLatin1String("mpeg")).toObject().value(QLatin1String("valid")).toBool());
    // The mutagen checks run only when haveMutagen reports it available. The info checks above
    // always run.
    if (haveMutagen()) {
        EXPECT_EQ(mutagen(path, "t['TIT2'].text[0]"), u"朝の光");
        EXPECT_EQ(mutagen(path, "t['TALB'].text[0]"), u"First Light");
    }
}

TEST_F(TagCommand, V1FieldsAreWrittenInShiftJis)
{
    const QString path = copy("Vireo Ensemble/First Light/03 Dusk.mp3"); // no ID3v1 tag yet
    const qint64 before = QFileInfo(path).size();
    const RunResult r = runCli({QStringLiteral("tag"), path, QStringLiteral("--v1"), QStringLiteral("--title"),
                                QStringLiteral("夕暮れ"), QStringLiteral("--track"), QStringLiteral("3"),
                                QStringLiteral("--genre"), QStringLiteral("jpop")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // An ID3v1 tag is a fixed 128-byte block at the end of the file, so adding one grows the file
    // by exactly that much.
    EXPECT_EQ(QFileInfo(path).size(), before + 128);
    // After the three-byte "TAG" marker, the title field starts at offset 3. These are its first
    // six bytes.
    const QByteArray tail = readFile(path).right(128);
    EXPECT_EQ(tail.mid(3, 6), QByteArray("\x97\x5b\x95\xe9\x82\xea")); // 夕暮れ in CP932
    const QJsonObject o = info(path);
    EXPECT_EQ(field(o, "v1", "title"), u"夕暮れ");
    EXPECT_EQ(field(o, "v1", "track"), u"3");
    // The genre is given as a name and read back as the numeric code it was mapped to.
    EXPECT_EQ(field(o, "v1", "genre"), u"146");
    EXPECT_EQ(field(o, "v1", "revision"), u"2");
    // Writing again overwrites the block in place.
    ASSERT_EQ(runCli({QStringLiteral("tag"), path, QStringLiteral("--v1"), QStringLiteral("--album"), QStringLiteral("X")}).exitCode, 0);
    EXPECT_EQ(QFileInfo(path).size(), before + 128);
    // The title from the first write survives a write that names only the album, so fields not
    // given are carried over.
    EXPECT_EQ(field(info(path), "v1", "title"), u"夕暮れ");
}

TEST_F(TagCommand, StripsEachTag)
{
    const QString path = copy("山田花子/夏の歌/02 花火.mp3");
    const qint64 before = QFileInfo(path).size();
    ASSERT_EQ(runCli({QStringLiteral("tag"), path, QStringLiteral("--strip-v1")}).exitCode, 0);
    // Removing the ID3v1 block shrinks the file by its fixed 128 bytes.
    EXPECT_EQ(QFileInfo(path).size(), before - 128);
    QJsonObject o = info(path);
    EXPECT_FALSE(o.value(QLatin1String("v1")).toObject().value(QLatin1String("present")).toBool());
    EXPECT_TRUE(o.value(QLatin1String("v2")).toObject().value(QLatin1String("present")).toBool());
    ASSERT_EQ(runCli({QStringLiteral("tag"), path, QStringLiteral("--strip-v2")}).exitCode, 0);
    o = info(path);
    EXPECT_FALSE(o.value(QLatin1String("v2")).toObject().value(QLatin1String("present")).toBool());
    // Audio frames are still found after both tags are gone.
    EXPECT_TRUE(o.value(QLatin1String("mpeg")).toObject().value(QLatin1String("valid")).toBool());
}

TEST_F(TagCommand, EmbedsAPicture)
{
    const QString path = copy("Vireo Ensemble/First Light/02 Noon.mp3");
    const QString picture = demo("Vireo Ensemble/First Light/folder.jpg");
    const RunResult r = runCli({QStringLiteral("tag"), path, QStringLiteral("--v2"), QStringLiteral("--picture"), picture});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject pic = info(path).value(QLatin1String("v2")).toObject().value(QLatin1String("picture")).toObject();
    EXPECT_EQ(pic.value(QLatin1String("mime")).toString(), u"image/jpeg");
    // The hash of the embedded data equals the hash of the source file, so the picture is stored
    // byte for byte.
    EXPECT_EQ(pic.value(QLatin1String("sha256")).toString(),
              QString::fromLatin1(QCryptographicHash::hash(readFile(picture), QCryptographicHash::Sha256).toHex()));
    if (haveMutagen()) {
        EXPECT_EQ(mutagen(path, "len(t.getall('APIC'))"), u"1");
    }
}

TEST_F(TagCommand, AlbumArtistAndDiscRoundTripThroughInfoAndMutagen)
{
    const QString path = copy("Vireo Ensemble/First Light/01 Morning.mp3");
    const RunResult r = runCli({QStringLiteral("tag"), path, QStringLiteral("--v2"), QStringLiteral("--album-artist"),
                                QStringLiteral("みんなの合奏団"), QStringLiteral("--disc"), QStringLiteral("1/2")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject o = info(path);
    EXPECT_EQ(field(o, "v2", "album_artist"), u"みんなの合奏団");
    EXPECT_EQ(field(o, "v2", "disc"), u"1/2");
    EXPECT_EQ(field(o, "v2", "title"), u"Morning");
    const QJsonObject reading = o.value(QLatin1String("v2")).toObject().value(QLatin1String("reading")).toObject();
    // info reports how the album artist frame's text is encoded; utf16 is expected for this
    // non-ASCII value.
    EXPECT_EQ(reading.value(QLatin1String("album_artist")).toString(), u"utf16");
    if (haveMutagen()) {
        EXPECT_EQ(mutagen(path, "t['TPE2'].text[0]"), u"みんなの合奏団");
        EXPECT_EQ(mutagen(path, "t['TPOS'].text[0]"), u"1/2");
    }
    // An empty disc removes the frame.
    ASSERT_EQ(
        runCli({QStringLiteral("tag"), path, QStringLiteral("--v2"), QStringLiteral("--disc"), QString()}).exitCode, 0);
    EXPECT_EQ(field(info(path), "v2", "disc"), QString());
}

struct BadRequest {
    const char *name;
    QStringList args; // after the file
    // 2 marks a request refused before touching the file; 1 marks a picture file that cannot be
    // used.
    int exitCode;
};
static void PrintTo(const BadRequest &c, std::ostream *os)
{
    *os << c.name;
}
class TagCommandRefuses : public TagCommand, public ::testing::WithParamInterface<BadRequest> {};

TEST_P(TagCommandRefuses, AndLeavesTheFileAlone)
{
    const QString path = copy("Vireo Ensemble/First Light/01 Morning.mp3");
    const QByteArray before = readFile(path);
    const RunResult r = runCli(QStringList{QStringLiteral("tag"), path} + GetParam().args);
    EXPECT_EQ(r.exitCode, GetParam().exitCode);
    EXPECT_FALSE(r.err.isEmpty());
    // Byte comparison: a refused request must leave the file completely unchanged, not just its
    // tags.
    EXPECT_EQ(readFile(path), before);
}
INSTANTIATE_TEST_SUITE_P(
    Requests, TagCommandRefuses,
    ::testing::Values(
        BadRequest{"NoTagChosen", {QStringLiteral("--title"), QStringLiteral("x")}, 2},
        BadRequest{"NotANumber", {QStringLiteral("--v1"), QStringLiteral("--track"), QStringLiteral("x")}, 2},
        BadRequest{"TrackTooBigForV1", {QStringLiteral("--v1"), QStringLiteral("--track"), QStringLiteral("300")}, 2},
        BadRequest{"V2OnlyField", {QStringLiteral("--v1"), QStringLiteral("--composer"), QStringLiteral("x")}, 2},
        BadRequest{"BadEncoding", {QStringLiteral("--v2"), QStringLiteral("--encoding"), QStringLiteral("2")}, 2},
        BadRequest{"UnknownGenre", {QStringLiteral("--v1"), QStringLiteral("--genre"), QStringLiteral("Nope")}, 2},
        BadRequest{"MissingValue", {QStringLiteral("--v2"), QStringLiteral("--title")}, 2},
        BadRequest{"UnknownOption", {QStringLiteral("--v2"), QStringLiteral("--colour"), QStringLiteral("x")}, 2},
        BadRequest{"WriteAndStrip", {QStringLiteral("--v1"), QStringLiteral("--strip-v1")}, 2},
        BadRequest{"DiscNotANumber", {QStringLiteral("--v2"), QStringLiteral("--disc"), QStringLiteral("one")}, 2},
        BadRequest{
            "AlbumArtistIntoV1", {QStringLiteral("--v1"), QStringLiteral("--album-artist"), QStringLiteral("x")}, 2},
        BadRequest{"PictureMissing",
                   {QStringLiteral("--v2"), QStringLiteral("--picture"), QStringLiteral("/nonexistent.jpg")},
                   1},
        BadRequest{
            "PictureNotAnImage",
            {QStringLiteral("--v2"), QStringLiteral("--picture"), QStringLiteral(VIREO_SOURCE_DIR "/CMakeLists.txt")},
            1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(TagCommand, FailedWritesReportAndExitNonZero)
{
    const QString tiny = dir.filePath(QStringLiteral("tiny.mp3"));
    // The file holds 100 bytes of 'x', with no MPEG frame in it.
    writeFile(tiny, QByteArray(100, 'x'));
    RunResult r = runCli({QStringLiteral("tag"), tiny, QStringLiteral("--v1"), QStringLiteral("--title"), QStringLiteral("x")});
    EXPECT_EQ(r.exitCode, 1);
    // 100 bytes of text hold no MPEG audio: no tag goes into it.
    EXPECT_TRUE(r.err.contains("not an MP3 file")) << r.err.constData();
    EXPECT_EQ(readFile(tiny), QByteArray(100, 'x'));
    // A path that does not exist must be reported, and the command must not create the file.
    r = runCli({QStringLiteral("tag"), dir.filePath(QStringLiteral("none.mp3")), QStringLiteral("--v2"), QStringLiteral("--title"), QStringLiteral("x")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("no such file")) << r.err.constData();
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.mp3"))));
}

} // namespace
