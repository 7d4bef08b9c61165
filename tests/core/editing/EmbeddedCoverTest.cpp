// The embedded picture as a file of its own: the name it is written under,
// its type by content before the stated MIME type, and its removal through
// the one save path with undo.
#include "tests/core/editing/EditingTestUtil.h"

#include "core/editing/EmbeddedCover.h"
#include "core/editing/SaveBatch.h"
#include "core/formats/ID3v2.h"
#include "tests/support/PictureBytes.h"

#include <QDir>
#include <QtEndian>

using namespace vireo;
using namespace vireo::editing;
using namespace vireo::test;

namespace {

struct TargetCase {
    const char *label;
    const char *wanted; // relative to the test folder
    PictureType type;
    const char *written;
};
// Makes gtest print only the case's label when a case fails, rather than the bytes of the struct.
void PrintTo(const TargetCase &c, std::ostream *os)
{
    *os << c.label;
}

class PictureTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(PictureTarget, GetsTheExtensionOfItsType)
{
    // Each case gets a fresh temporary folder; the "covers" folder is made so that the AFolder
    // case names a folder that exists, which pictureTarget answers with folder.<extension> inside
    // it.
    TempProgramFolder home;
    QDir().mkpath(home.file(QStringLiteral("covers")));
    const TargetCase &c = GetParam();
    EXPECT_EQ(pictureTarget(home.file(QString::fromUtf8(c.wanted)), c.type), home.file(QString::fromUtf8(c.written)));
}

// The cases: a missing extension is added, a matching one is kept (the long uppercase JPEG
// spelling too), one of another picture type is replaced, and a dot suffix that is no picture type
// stays, with the extension appended after it. The name generator names each test after its label.
INSTANTIATE_TEST_SUITE_P(Names, PictureTarget,
                         testing::Values(TargetCase{"NoExtension", "cover", PictureType::Jpeg, "cover.jpg"},
                                         TargetCase{"RightExtension", "cover.png", PictureType::Png, "cover.png"},
                                         TargetCase{"JpegSpelledLong", "cover.JPEG", PictureType::Jpeg, "cover.JPEG"},
                                         TargetCase{"AnotherPictureType", "cover.jpg", PictureType::Png, "cover.png"},
                                         TargetCase{"ADotThatIsNoPictureType", "cover.v2", PictureType::Gif,
                                                    "cover.v2.gif"},
                                         TargetCase{"AFolder", "covers", PictureType::Bmp, "covers/folder.bmp"}),
                         [](const testing::TestParamInfo<TargetCase> &info) { return std::string(info.param.label); });

// A tag with a back cover first and the front cover after it, both stated
// as JPEG; the front cover's bytes are a PNG.
QByteArray twoPictures(const QByteArray &front)
{
    // Builds an ID3v2.3 frame: the four-letter id, the body size as a plain 32-bit big-endian
    // number, two zero flag bytes, then the body.
    const auto frame = [](const char *id, const QByteArray &body) {
        QByteArray f(id);
        char size[4];
        qToBigEndian<quint32>(quint32(body.size()), size);
        f.append(size, 4);
        f += QByteArray(2, '\0');
        return f + body;
    };
    QByteArray frames = frame("TIT2", QByteArray("\0Song", 5));
    // APIC body: a text-encoding byte, the zero-ended MIME type, the picture-type byte, the
    // zero-ended description "back", then the JPEG data. The length of 18 is given because the
    // embedded zeros would end a C string early.
    frames += frame("APIC",
                    QByteArray("\0image/jpeg\0\x04"
                               "back\0",
                               18)
                        + jpegBytes(8, 8));
    frames += frame("APIC", QByteArray("\0image/jpeg\0\x03\0", 14) + front);
    // 32 zero bytes of padding follow the frames and are counted in the tag size.
    frames += QByteArray(32, '\0');
    QByteArray tag("ID3\x03\x00\x00", 6);
    const int n = int(frames.size());
    // The tag size is syncsafe, seven bits per byte with the highest first: for n = 300 the bytes
    // are 0, 0, 2, 44.
    tag += char((n >> 21) & 0x7F);
    tag += char((n >> 14) & 0x7F);
    tag += char((n >> 7) & 0x7F);
    tag += char(n & 0x7F);
    return tag + frames;
}

TEST_F(EditingFixture, TheFrontCoverIsReadByItsContentAndRemovedAlone)
{
    const QByteArray front = pngBytes(16, 16);
    const QString path = home.file(QStringLiteral("music/p.mp3"));
    writeFile(path, twoPictures(front) + silentMpegFrames(2));
    const QByteArray before = readFile(path);

    const ResultOf<EmbeddedPicture> pic = readEmbeddedPicture(path);
    ASSERT_TRUE(pic.ok()) << pic.message().toStdString();
    EXPECT_EQ(pic->bytes, front);
    EXPECT_EQ(pic->type, PictureType::Png); // the content, not the stated "image/jpeg"
    EXPECT_EQ(pic->statedMime, u"image/jpeg");
    EXPECT_EQ(defaultPictureTarget(path, pic->type), home.file(QStringLiteral("music/folder.png")));
    EXPECT_EQ(embeddedPictureType(QByteArray("????"), QStringLiteral("image/png")), PictureType::Png);
    EXPECT_EQ(embeddedPictureType(QByteArray("????"), QStringLiteral("image/x-unknown")), PictureType::Unknown);

    const QString out = home.file(QStringLiteral("out/folder.png"));
    EXPECT_FALSE(writePictureFile(front, out).ok()); // no such folder: said, nothing made
    QDir().mkpath(home.file(QStringLiteral("out")));
    ASSERT_TRUE(writePictureFile(front, out).ok());
    EXPECT_EQ(readFile(out), front);
    // A folder as the target is refused rather than written into.
    EXPECT_EQ(writePictureFile(front, home.file(QStringLiteral("out"))).code(), ErrorCode::InvalidArgument);

    const SaveOutcome removed = removeEmbeddedPicture(store.get(), journal.get(), path);
    ASSERT_TRUE(removed.ok());
    EXPECT_EQ(removed.written, 1);
    TID3v2 tag;
    ASSERT_TRUE(tag.LoadTag(path).ok());
    EXPECT_EQ(tag.Picture().description, u"back"); // the other picture stays
    EXPECT_EQ(tag.Title(), u"Song");
    // Only the title frame and the back cover's APIC remain; the back cover's body must match its
    // original bytes exactly.
    ASSERT_EQ(tag.frames().size(), 2);
    EXPECT_EQ(tag.frames()[1].data,
              QByteArray("\0image/jpeg\0\x04"
                         "back\0",
                         18)
                  + jpegBytes(8, 8));
    EXPECT_TRUE(undoLastSave(*store, *journal).restored.contains(path));
    EXPECT_EQ(readFile(path), before);

    // With no tag at all, reading the picture reports NotFound.
    writeFile(path, silentMpegFrames(2));
    EXPECT_EQ(readEmbeddedPicture(path).code(), ErrorCode::NotFound);
}

} // namespace
