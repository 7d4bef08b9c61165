// Writing ID3v2 tags: exact frame bytes of new frames, the padding rule,
// in place versus through a copy, frames kept byte for byte, the version
// kept, and failures.
#include "core/formats/ID3v2.h"
#include "core/formats/Id3v2Text.h"
#include "core/platform/FileWriter.h"
#include "tests/core/formats/ID3v2TestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace vireo;
using namespace vireo::test;

namespace {

// Twelve silent MPEG frames serve as the audio behind every tag. The tests compare everything from
// the tag's end onward with these bytes, so a save must never alter them.
const QByteArray kAudio = silentMpegFrames(12);

// Returns 0 when stat fails, so a vanished file never matches a real inode.
ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}
// The 07777 mask keeps the permission bits together with setuid, setgid and sticky, and drops the
// file-type bits. It returns 0 when stat fails.
mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// One case: a setter that fills a fresh tag, the text encoding code to request, and the exact
// bytes of the single frame the save must produce.
struct FrameCase {
    const char *name;
    void (*set)(TID3v2 &);
    int encoding;
    QByteArray frame; // the one frame written
};
void PrintTo(const FrameCase &c, std::ostream *os) { *os << c.name; }
class Id3v2WriteFrame : public ::testing::TestWithParam<FrameCase> {};

// Saves a new tag in front of plain audio and checks the header, the one frame, the zero padding
// after it, and the untouched audio.
TEST_P(Id3v2WriteFrame, WritesExactBytes)
{
    const FrameCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    writeFile(path, kAudio);
    TID3v2 t;
    c.set(t);
    // The encoding is set after the field, so the frame is rendered with this code whatever the
    // setter chose.
    t.setTextEncoding(uint16_t(c.encoding));
    ASSERT_TRUE(t.SaveTag(path));
    const QByteArray file = readFile(path);
    // The header is "ID3", major version 3, revision 0, no flags, and a sync-safe size of 4086.
    // With the 10 header bytes that makes a tag of exactly 4096 bytes, which is why the audio is
    // read from offset 4096.
    EXPECT_EQ(file.left(10), QByteArray("ID3\x03\x00\x00", 6) + ss32(4086));
    EXPECT_EQ(file.mid(10, c.frame.size()).toHex(' '), c.frame.toHex(' '));
    // Everything between the frame's end and byte 4096 must be zero padding. For the 14-byte
    // title_ansi frame that is 4072 zero bytes.
    EXPECT_EQ(file.mid(10 + c.frame.size(), 4086 - c.frame.size()), QByteArray(4086 - c.frame.size(), '\0'));
    EXPECT_EQ(file.mid(4096), kAudio);
}

void titleAB(TID3v2 &t) { t.setTitle(u"AB"_qs); }
void commentX(TID3v2 &t) { t.setComment(u"x"_qs); }
void urlJp(TID3v2 &t) { t.setUrl(u"http://a.jp/é"_qs); }
void track3(TID3v2 &t) { t.setTrackNumber(3); }

// The first case spells out the frame by hand: the id, a four-byte size of 4, two flag bytes, then
// the body of encoding byte 0, "AB" and a terminator. Code 7 is unknown and falls back to encoding
// byte 0. The URL body keeps encoding 1 in its first byte, but the address itself is written
// percent-encoded, so "é" becomes its UTF-8 bytes %C3%A9.
INSTANTIATE_TEST_SUITE_P(Frames, Id3v2WriteFrame, ::testing::Values(
    FrameCase{"title_ansi", titleAB, 0, bytes({'T', 'I', 'T', '2', 0, 0, 0, 4, 0, 0, 0, 0x41, 0x42, 0})},
    FrameCase{"title_utf16", titleAB, 1, frame23("TIT2", bytes({1, 0xFF, 0xFE, 0x41, 0, 0x42, 0, 0, 0}))},
    FrameCase{"title_utf16be", titleAB, 2, frame23("TIT2", bytes({2, 0, 0x41, 0, 0x42, 0, 0}))},
    FrameCase{"title_utf8", titleAB, 3, frame23("TIT2", bytes({3, 0x41, 0x42, 0}))},
    FrameCase{"title_unknown_code", titleAB, 7, frame23("TIT2", bytes({0, 0x41, 0x42, 0}))},
    FrameCase{"comment_ansi", commentX, 0, frame23("COMM", bytes({0, 0x65, 0x6E, 0x67, 0, 0x78, 0}))},
    FrameCase{"comment_utf16", commentX, 1, frame23("COMM", bytes({1, 0x65, 0x6E, 0x67, 0, 0, 0xFF, 0xFE, 0x78, 0, 0, 0}))},
    FrameCase{"url_latin1", urlJp, 1, frame23("WXXX", bytes({1, 0, 0}) + "http://a.jp/%C3%A9")},
    FrameCase{"track", track3, 0, frame23("TRCK", bytes({0, '3', 0}))}
), [](const auto &info) { return std::string(info.param.name); });

// oldTag is the existing tag, possibly empty. inPlace says whether the file size must stay the
// same. tagLength is the expected size of the whole new tag, header included, which is also the
// offset where the audio must start.
struct LayoutCase {
    const char *name;
    QByteArray oldTag;   // in front of the audio
    int pictureBytes;    // a picture of this size makes the frames large
    bool inPlace;
    int64_t tagLength;
};
void PrintTo(const LayoutCase &c, std::ostream *os) { *os << c.name; }
class Id3v2WriteLayout : public ::testing::TestWithParam<LayoutCase> {};

// Loads whatever tag is present, changes the title, optionally adds a picture, saves, and checks
// where the tag ends and that the audio follows unchanged.
TEST_P(Id3v2WriteLayout, PadsAndPlacesTheTag)
{
    const LayoutCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    writeFile(path, c.oldTag + kAudio);
    // The inode is recorded before saving so that a save replacing the file with a new one would
    // show up at the check below.
    const ino_t before = inodeOf(path);
    TID3v2 t;
    ASSERT_TRUE(t.LoadTag(path));
    t.setTitle(u"New title"_qs);
    if (c.pictureBytes) {
        t.Picture().MimeType = u"image/jpeg"_qs;
        t.Picture().ImageData = QByteArray(c.pictureBytes, 'p');
    }
    ASSERT_TRUE(t.SaveTag(path));
    // A tag that does not fit moves the audio within the same file.
    EXPECT_EQ(inodeOf(path), before);
    // An in-place save is recognised by the file keeping its old total size. The tag must then
    // reuse its old length.
    EXPECT_EQ(QFileInfo(path).size() == c.oldTag.size() + kAudio.size(), c.inPlace);
    // No backup file named with a trailing "~" may be left next to the track.
    EXPECT_FALSE(QFile::exists(path + u'~'));
    const QByteArray file = readFile(path);
    EXPECT_EQ(file.size(), c.tagLength + kAudio.size());
    EXPECT_EQ(file.mid(c.tagLength), kAudio);
    TID3v2 back;
    ASSERT_TRUE(back.LoadTag(path));
    // Reloading must report the same tag size as the layout, proving that the header's size field
    // agrees with where the audio starts.
    EXPECT_EQ(back.TagSize(), c.tagLength);
    EXPECT_EQ(back.Title(), u"New title"_qs);
}

// With no tag, or an old tag too small for "New title", the new tag is padded to 4096 bytes. An
// old tag of 1000 or 4096 bytes (one 14-byte frame plus padding) is reused at its size. Once the
// frames alone pass 4096 bytes, as with the 4955-byte picture here, the tag is exactly as long as
// its frames, with no padding.
INSTANTIATE_TEST_SUITE_P(Layouts, Id3v2WriteLayout, ::testing::Values(
    LayoutCase{"no_tag", {}, 0, false, 4096},
    LayoutCase{"fits_1000", id3Tag(3, frame23("TIT2", text0("old")), 1000 - 10 - 14), 0, true, 1000},
    LayoutCase{"fits_4096", id3Tag(4, frame24("TIT2", text0("old")), 4096 - 10 - 14), 0, true, 4096},
    // A larger tag keeps its size: only the frame changes, not the layout.
    LayoutCase{"old_6000", id3Tag(3, frame23("TIT2", text0("old")), 6000 - 10 - 14), 0, true, 6000},
    LayoutCase{"too_small", id3Tag(3, frame23("TIT2", text0("o"))), 0, false, 4096},
    // 10 header + 21 "TIT2" + 24 + picture "APIC" bytes = 5010.
    LayoutCase{"large_frames", {}, 5010 - 10 - 21 - 24, false, 5010}
), [](const auto &info) { return std::string(info.param.name); });

// The header's size field claims far more than the file holds. After the save, the new 4096-byte
// tag sits in front of the complete old bytes, bogus header included, so nothing is cut.
TEST(Id3v2Write, BogusOldTagIsKeptBehindTheNewOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    const QByteArray old = QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + kAudio;
    writeFile(path, old);
    TID3v2 t;
    ASSERT_TRUE(t.LoadTag(path));
    t.setTitle(u"x"_qs);
    ASSERT_TRUE(t.SaveTag(path));
    EXPECT_EQ(readFile(path).mid(4096), old);
}

// Only the year part of the TDRC date is replaced. The date keeps its rest, the tag stays version
// 4, and the frame order is kept.
TEST(Id3v2Write, AYearEditKeepsTheDateAndTheTrackTotal)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    writeFile(path, id3Tag(4, frame24("TRCK", text0("3/12")) + frame24("TDRC", text0("2004-05-01T10:20")), 100) + kAudio);
    TID3v2 t;
    ASSERT_TRUE(t.LoadTag(path));
    EXPECT_EQ(t.Year(), u"2004"_qs);
    t.setYear(u"2005"_qs);
    ASSERT_TRUE(t.SaveTag(path));
    TID3v2 back;
    ASSERT_TRUE(back.LoadTag(path));
    EXPECT_EQ(back.MajorVersion(), 4);
    EXPECT_EQ(back.TrackText(), u"3/12"_qs);
    EXPECT_EQ(back.frames().size(), 2);
    EXPECT_EQ(back.frames()[1].id, "TDRC");
    EXPECT_EQ(decodeId3v2TextBody(back.frames()[1].data, 4), u"2005-05-01T10:20"_qs);
    // The track number edited keeps the total.
    back.setTrackNumber(4);
    ASSERT_TRUE(back.SaveTag(path));
    ASSERT_TRUE(t.LoadTag(path));
    EXPECT_EQ(t.TrackText(), u"4/12"_qs);
}

// Only the COMM frame with an empty description (the one read as Comment()) is rewritten, and it
// stays in its position. Every other frame, including a second COMM whose description is "desc",
// must come back byte for byte.
TEST(Id3v2Write, FramesNoEditNamesKeepTheirBytesAndTheVersionStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    const QByteArray utf8(1, '\3');
    const QByteArray kept = frame24("TIT2", text0("t")) + frame24("TPE2", utf8 + u"バンド"_qs.toUtf8())
        + frame24("TPOS", text0("1/2")) + frame24("TXXX", utf8 + QByteArray("key\0v1\0v2", 9))
        + frame24("PRIV", QByteArray("owner\0\x01\x02", 8)) + frame24("POPM", QByteArray("a@b\0\xC8\0\0\0\x05", 9))
        + frame24("SEEK", be32(100)) + frame24("TSOP", text0("sort"))
        + frame24("COMM", text0(QByteArray("engdesc\0other", 13)));
    // These frames lie behind the edited comment. The last one carries nonzero flag bytes, which
    // must also be kept unchanged.
    const QByteArray after = frame24("TIPL", text0(QByteArray("producer\0P\0", 11)))
        + frame24("TMCL", text0(QByteArray("piano\0Q\0", 8))) + frame24("TDOR", text0("1999-01-01"))
        + frame24("TXXX", text0(QByteArray("u\0w", 3)), 0x40, 0x02);
    writeFile(path, id3Tag(4, kept + frame24("COMM", text0(QByteArray("eng\0main", 8))) + after, 64) + kAudio);
    TID3v2 t;
    ASSERT_TRUE(t.LoadTag(path));
    EXPECT_EQ(t.Comment(), u"main"_qs);
    t.setComment(u"edited"_qs);
    ASSERT_TRUE(t.SaveTag(path));

    const QByteArray file = readFile(path);
    EXPECT_EQ(file.left(4), QByteArray("ID3\x04"));
    EXPECT_EQ(file.mid(10, kept.size()), kept);
    // The new comment body is written here with a terminating null after the text.
    const QByteArray comment = frame24("COMM", text0(QByteArray("eng\0edited\0", 11)));
    EXPECT_EQ(file.mid(10 + kept.size(), comment.size()), comment);
    EXPECT_EQ(file.mid(10 + kept.size() + comment.size(), after.size()), after);
    TID3v2 back;
    ASSERT_TRUE(back.LoadTag(path));
    EXPECT_EQ(back.Comment(), u"edited"_qs);
    // An equal tag size before and after the save shows that the 64 bytes of padding absorbed the
    // longer comment.
    EXPECT_EQ(back.TagSize(), t.TagSize()); // in place
}

// A 2.2 tag with a picture, a play counter, lyrics and a CRM frame is upgraded to 2.3 on the first
// real edit. Three-letter ids are mapped to their four-letter forms, and CRM is the one frame
// reported as not carried over.
TEST(Id3v2Write, Version22TagBecomes23WithEveryFrameItCanKeep)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    writeFile(path, id3Tag(2, frame22("TT2", text0("t")) + frame22("TP2", text0("band")) + frame22("CNT", be32(7))
                                  + frame22("PIC", QByteArray("\0PNG\x03\0", 6) + "png!") + frame22("CRM", "x")
                                  + frame22("ULT", text0(QByteArray("jpn\0lyrics", 10)))) + kAudio);
    TID3v2 t;
    ASSERT_TRUE(t.LoadTag(path));
    // Nothing changed: nothing is written, the tag stays as it is.
    ASSERT_TRUE(t.SaveTag(path));
    // Byte 3 of the file is the major version. It is still 2, so a save with no edits left the 2.2
    // tag untouched.
    EXPECT_EQ(readFile(path)[3], '\2');
    t.setTitle(u"t2"_qs);
    const TID3v2::Rendered r = t.render();
    EXPECT_EQ(r.notCarried, QStringList{u"CRM"_qs});
    ASSERT_TRUE(t.SaveTag(path));
    TID3v2 back;
    ASSERT_TRUE(back.LoadTag(path));
    EXPECT_EQ(back.MajorVersion(), 3);
    EXPECT_EQ(back.Title(), u"t2"_qs);
    // The 2.2 picture's three-letter image format "PNG" becomes the MIME type image/png in the 2.3
    // APIC frame.
    EXPECT_EQ(back.Picture().MimeType, u"image/png"_qs);
    EXPECT_EQ(back.Picture().ImageData, "png!");
    QList<QByteArray> ids;
    for (const Id3v2RawFrame &f : back.frames())
        ids << f.id;
    EXPECT_EQ(ids, (QList<QByteArray>{"TIT2", "TPE2", "PCNT", "APIC", "USLT"}));
    EXPECT_EQ(back.frames()[4].data, text0(QByteArray("jpn\0lyrics", 10)));
}

// The album artist and the disc are fields of their own in every version:
// read from "TP2"/"TPA" of a 2.2 tag, and an edit rewrites only their frame.
TEST(Id3v2Write, AlbumArtistAndDiscAreReadAndEditedInEveryVersion)
{
    // For each version, the raw frames to start from and the ids the album artist and disc frames
    // must carry after saving. In every version these are the 2.3/2.4 ids.
    struct Case {
        int version;
        QByteArray frames;
        QByteArray albumArtistId, discId; // as written back
    };
    const QByteArray title = text0("t");
    const Case cases[] = {
        {2, frame22("TT2", title) + frame22("TP2", text0("band")) + frame22("TPA", text0("1/2")), "TPE2", "TPOS"},
        {3, frame23("TIT2", title) + frame23("TPE2", text0("band")) + frame23("TPOS", text0("1/2")), "TPE2", "TPOS"},
        {4, frame24("TIT2", title) + frame24("TPE2", text0("band")) + frame24("TPOS", text0("1/2")), "TPE2", "TPOS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.mp3"_qs);
        writeFile(path, id3Tag(c.version, c.frames, 32) + kAudio);
        TID3v2 t;
        ASSERT_TRUE(t.LoadTag(path));
        EXPECT_EQ(t.albumArtist(), u"band"_qs);
        EXPECT_EQ(t.disc(), u"1/2"_qs);
        // The stored bytes "band" are plain ASCII, and the field reports that.
        EXPECT_EQ(t.fieldReading(SlotAlbumArtist), TextReading::Ascii);
        t.setAlbumArtist(u"バンド"_qs);
        t.setDisc(u"2/2"_qs);
        ASSERT_TRUE(t.SaveTag(path));
        TID3v2 back;
        ASSERT_TRUE(back.LoadTag(path));
        EXPECT_EQ(back.albumArtist(), u"バンド"_qs);
        EXPECT_EQ(back.disc(), u"2/2"_qs);
        // Three frames remain: the untouched title and the two rewritten fields. The writer added
        // or duplicated nothing, even when converting from 2.2.
        ASSERT_EQ(back.frames().size(), 3);
        EXPECT_EQ(back.frames()[0].data, title); // not named: its bytes
        EXPECT_EQ(back.frames()[1].id, c.albumArtistId);
        EXPECT_EQ(back.frames()[2].id, c.discId);
        EXPECT_EQ(back.frames()[2].data, text0(QByteArray("2/2", 4))); // Latin-1 still holds it
        // Emptied, both frames go.
        back.setAlbumArtist(QString());
        back.setDisc(QString());
        ASSERT_TRUE(back.SaveTag(path));
        TID3v2 none;
        ASSERT_TRUE(none.LoadTag(path));
        // Only the title frame is left once both fields are emptied.
        EXPECT_EQ(none.frames().size(), 1);
        EXPECT_TRUE(none.albumArtist().isEmpty());
    }
}

// After chmod 0444 removes every write bit, both saves must still succeed and leave the mode at
// 0444. The first save adds a tag to a file without one; the second rewrites that tag.
TEST(Id3v2Write, ReadOnlyFileIsWrittenAndKeepsItsMode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    writeFile(path, kAudio);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    TID3v2 t;
    t.setTitle(u"x"_qs);
    ASSERT_TRUE(t.SaveTag(path)); // through a copy
    EXPECT_EQ(modeOf(path), mode_t(0444));
    EXPECT_EQ(readFile(path).mid(4096), kAudio);
    ASSERT_TRUE(t.LoadTag(path));
    t.setTitle(u"y"_qs);
    ASSERT_TRUE(t.SaveTag(path)); // in place
    EXPECT_EQ(modeOf(path), mode_t(0444));
    ASSERT_TRUE(t.LoadTag(path));
    EXPECT_EQ(t.Title(), u"y"_qs);
}

// Saving through a symbolic link must update the file it points to and leave the link itself in
// place.
TEST(Id3v2Write, SymbolicLinkStaysALink)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(u"real.mp3"_qs), link = dir.filePath(u"link.mp3"_qs);
    writeFile(real, kAudio);
    ASSERT_TRUE(QFile::link(real, link));
    TID3v2 t;
    t.setTitle(u"x"_qs);
    ASSERT_TRUE(t.SaveTag(link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    TID3v2 back;
    ASSERT_TRUE(back.LoadTag(real));
    EXPECT_EQ(back.Title(), u"x"_qs);
}

// A 3000-character title cannot fit the unpadded old tag, so the save goes through a copy. Files
// already using names such a copy might take must survive unchanged.
TEST(Id3v2Write, UserFilesBesideTheTrackAreNeverTheCopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    writeFile(path, id3Tag(3, frame23("TIT2", text0("old"))) + kAudio);
    // Names an editor or a user might have given their own files.
    writeFile(path + u'~', "mine");
    writeFile(dir.filePath(u".a.mp3.tmp~"_qs), "mine too");
    TID3v2 t;
    ASSERT_TRUE(t.LoadTag(path));
    t.setTitle(QString(3000, u'n')); // too long for the old tag: written through a copy
    ASSERT_TRUE(t.SaveTag(path));
    EXPECT_EQ(readFile(path + u'~'), QByteArray("mine"));
    EXPECT_EQ(readFile(dir.filePath(u".a.mp3.tmp~"_qs)), QByteArray("mine too"));
    // Hidden is needed to list the dot file. Three entries (the track and the two user files) mean
    // no copy was left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// A leftover copy carries a dot, the track's name, ".vireo-save-" and a six-character suffix. A
// name without the leading dot, or with seven suffix characters, is not treated as a copy, and
// neither is a copy made for another track.
TEST(Id3v2Write, CopyLeftByAKilledSaveIsRemovedAtTheNextSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    writeFile(path, id3Tag(3, frame23("TIT2", text0("old"))) + kAudio);
    const QString left = dir.filePath(u".a.mp3.vireo-save-Ab12Cd"_qs);
    const QString other = dir.filePath(u".b.mp3.vireo-save-Ab12Cd"_qs);
    writeFile(left, "half a copy");
    writeFile(other, "another file's copy");
    EXPECT_TRUE(isRewriteCopyName(u".a.mp3.vireo-save-Ab12Cd"));
    EXPECT_FALSE(isRewriteCopyName(u"a.mp3.vireo-save-Ab12Cd"));
    EXPECT_FALSE(isRewriteCopyName(u".a.mp3.vireo-save-Ab12Cde"));
    TID3v2 t;
    ASSERT_TRUE(t.LoadTag(path));
    t.setTitle(QString(3000, u'n'));
    ASSERT_TRUE(t.SaveTag(path));
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_TRUE(QFile::exists(other)); // only this file's copies are its business
}

// A picture whose source file is missing fails the save with NotFound. The message starts with
// that picture path, and the track's bytes stay as they were.
TEST(Id3v2Write, UnreadablePictureStopsTheSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    const QByteArray original = id3Tag(3, frame23("TIT2", text0("old")), 500) + kAudio;
    writeFile(path, original);
    TID3v2 t;
    ASSERT_TRUE(t.LoadTag(path));
    t.Picture().SourceFile = dir.filePath(u"missing.jpg"_qs);
    t.Picture().MimeType = u"image/jpeg"_qs;
    const Result r = t.SaveTag(path);
    EXPECT_EQ(r.code(), ErrorCode::NotFound);
    EXPECT_TRUE(r.message().startsWith(dir.filePath(u"missing.jpg"_qs) + u": "_qs)) << qPrintable(r.message());
    EXPECT_EQ(readFile(path), original);
}

// The picture is read from SourceFile when saving, and its picture type defaults to 3. Clearing
// the MIME type removes the picture at the next save.
TEST(Id3v2Write, PictureFromSourceFileAndEmptyMimeWritesNone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs), jpg = dir.filePath(u"c.jpg"_qs);
    writeFile(path, kAudio);
    writeFile(jpg, QByteArray(3000, 'j'));
    TID3v2 t;
    t.Picture().SourceFile = jpg;
    t.Picture().MimeType = u"image/jpeg"_qs;
    ASSERT_TRUE(t.SaveTag(path));
    TID3v2 back;
    ASSERT_TRUE(back.LoadTag(path));
    EXPECT_EQ(back.Picture().ImageData, QByteArray(3000, 'j'));
    EXPECT_EQ(back.Picture().PictureType, 3);

    back.Picture().MimeType.clear();
    ASSERT_TRUE(back.SaveTag(path));
    TID3v2 none;
    ASSERT_TRUE(none.LoadTag(path));
    EXPECT_TRUE(none.Picture().MimeType.isEmpty());
    EXPECT_TRUE(none.Picture().ImageData.isEmpty());
}

// The 2.4 tag has flags byte 0x10 and is followed by a "3DI" footer. Stripping removes the tag
// together with that footer, leaving only the audio.
TEST(Id3v2Strip, RemovesTheWholeTag)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.mp3"_qs);
    writeFile(path, id3Tag(4, frame24("TIT2", text0("x")), 100, 0x10) + QByteArray("3DI\x04\0\x10", 6) + ss32(111) + kAudio);
    TID3v2 t;
    ASSERT_TRUE(t.StripTag(path));
    EXPECT_EQ(readFile(path), kAudio);
    // Without a tag: false, and not even the mode changes.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // Made read-only first, so an unchanged mode and unchanged bytes together show that a file
    // without a tag is not rewritten at all.
    EXPECT_FALSE(t.StripTag(path));
    EXPECT_EQ(readFile(path), kAudio);
    EXPECT_EQ(modeOf(path), mode_t(0444));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);

    // A bogus size cuts nothing.
    const QByteArray bogus = QByteArray("ID3\x03\x00\x00\x7F\x7F\x7F\x7F", 10) + kAudio;
    writeFile(path, bogus);
    // This returns true even though no bytes are removed.
    EXPECT_TRUE(t.StripTag(path));
    EXPECT_EQ(readFile(path), bogus);
}

} // namespace
