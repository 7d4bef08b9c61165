// The picture's type and size from its bytes: pictures written by real
// encoders, the smallest headers of each type, and bytes cut short or
// damaged, which are refused with a reason instead of guessed at.
#include "core/formats/Picture.h"

#include "tests/support/PictureBytes.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vireo;
using vireo::test::jpegBytes;
using vireo::test::pngBytes;

namespace {

// Big-endian byte builders for the PNG fields. be32 writes the high 16 bits first, so be32(13) is
// 00 00 00 0D.
QByteArray be16(int v) { return QByteArray(1, char(v >> 8)) + char(v & 0xFF); }
QByteArray be32(quint32 v) { return be16(int(v >> 16)) + be16(int(v & 0xFFFF)); }
// Little-endian builders for the GIF and BMP fields. le32 splits its value through quint32, so a
// negative value is written in two's complement: -10 becomes F6 FF FF FF, as the top-down BMP case
// needs.
QByteArray le16(int v) { return QByteArray(1, char(v & 0xFF)) + char(v >> 8); }
QByteArray le32(qint32 v) { return le16(v & 0xFFFF) + le16((quint32(v) >> 16) & 0xFFFF); }

// Reads a file from the source tree. The test asserts that each result is not empty, so a missing
// file stops it there.
QByteArray sourceFile(const char *relative)
{
    return test::readFile(QStringLiteral(VIREO_SOURCE_DIR "/") + QString::fromUtf8(relative));
}

TEST(Picture, RealFilesGiveTheirTypeMimeExtensionAndSize)
{
    const QByteArray jpeg = sourceFile("demo/Vireo Ensemble/First Light/folder.jpg");
    const QByteArray png = sourceFile("dist/icons/48/vireo.png");
    ASSERT_FALSE(jpeg.isEmpty());
    ASSERT_FALSE(png.isEmpty());

    // The real JPEG is 16 by 16 pixels and the PNG is 48 by 48.
    EXPECT_EQ(pictureTypeOf(jpeg), PictureType::Jpeg);
    EXPECT_EQ(pictureMime(pictureTypeOf(jpeg)), u"image/jpeg");
    EXPECT_EQ(pictureExtension(pictureTypeOf(jpeg)), u".jpg");
    const ResultOf<PictureHeader> j = readPictureHeader(jpeg);
    ASSERT_TRUE(j.ok()) << qPrintable(j.message());
    EXPECT_EQ(j->width, 16);
    EXPECT_EQ(j->height, 16);

    EXPECT_EQ(pictureTypeOf(png), PictureType::Png);
    EXPECT_EQ(pictureMime(PictureType::Png), u"image/png");
    EXPECT_EQ(pictureExtension(PictureType::Png), u".png");
    const ResultOf<PictureHeader> p = readPictureHeader(png);
    ASSERT_TRUE(p.ok()) << qPrintable(p.message());
    EXPECT_EQ(p->width, 48);
    EXPECT_EQ(p->height, 48);

    // The first 16 bytes are enough for the type.
    EXPECT_EQ(pictureTypeOf(jpeg.left(16)), PictureType::Jpeg);
    EXPECT_EQ(pictureTypeOf(png.left(16)), PictureType::Png);
}

TEST(Picture, EveryCutOfARealJpegBeforeItsFrameHeaderIsRefusedWithAReason)
{
    const QByteArray jpeg = sourceFile("demo/Vireo Ensemble/First Light/folder.jpg");
    ASSERT_TRUE(readPictureHeader(jpeg).ok());
    // Where the frame header's size fields end.
    const qsizetype sof = jpeg.indexOf(QByteArrayView("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // A baseline frame header is marker (2), length (2), precision (1), height (2) and width (2).
    // Its sizes end 9 bytes after the marker, so every cut from 0 up to sof + 8 lacks the width
    // and must be refused.
    for (qsizetype n = 0; n < sof + 9; ++n) {
        const ResultOf<PictureHeader> r = readPictureHeader(jpeg.left(n));
        EXPECT_FALSE(r.ok()) << n;
        EXPECT_EQ(r.code(), ErrorCode::BadData) << n;
        EXPECT_FALSE(r.message().isEmpty()) << n;
    }
    EXPECT_TRUE(readPictureHeader(jpeg.left(sof + 9)).ok());
}

TEST(Picture, TooFewOrForeignBytesAreUnknown)
{
    // Each sample is either too short to hold a whole signature and header, or not a picture at
    // all. Two JPEG start bytes or four PNG bytes are not enough to give a type.
    for (const QByteArray &b : {QByteArray(), QByteArray("\xFF\xD8", 2), QByteArray("\x89PNG", 4),
                                QByteArray("GIF8"), QByteArray("BM"), QByteArray("<html><body>"),
                                QByteArray("ID3\x03\0\0\0\0\0\0", 10)}) {
        EXPECT_EQ(pictureTypeOf(b), PictureType::Unknown) << b.toHex().constData();
        EXPECT_TRUE(pictureMime(pictureTypeOf(b)).isEmpty());
        EXPECT_TRUE(pictureExtension(pictureTypeOf(b)).isEmpty());
        const ResultOf<PictureHeader> r = readPictureHeader(b);
        // All of these inputs get the same code and the same fixed message.
        EXPECT_EQ(r.code(), ErrorCode::BadData);
        EXPECT_EQ(r.message(), u"not a JPEG, PNG, GIF or BMP picture");
    }
}

struct HeaderCase {
    const char *name;
    QByteArray bytes;
    PictureType type; // Unknown: refused
    int width;
    int height;
};
static void PrintTo(const HeaderCase &c, std::ostream *os)
{
    *os << c.name;
}

class PictureHeaders : public testing::TestWithParam<HeaderCase> {};

TEST_P(PictureHeaders, ReadsTypeAndSizeFromContent)
{
    const HeaderCase &c = GetParam();
    const ResultOf<PictureHeader> r = readPictureHeader(c.bytes);
    // Refused cases check only the code and a non-empty message. Accepted ones also check that
    // pictureTypeOf agrees with the header's type.
    if (c.type == PictureType::Unknown) {
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.code(), ErrorCode::BadData);
        EXPECT_FALSE(r.message().isEmpty());
        return;
    }
    ASSERT_TRUE(r.ok()) << qPrintable(r.message());
    EXPECT_EQ(r->type, c.type);
    EXPECT_EQ(pictureTypeOf(c.bytes), c.type);
    EXPECT_EQ(r->width, c.width);
    EXPECT_EQ(r->height, c.height);
}

// The cases pin down where the types differ. A JPEG stating zero width is read as 0, while a PNG
// of zero width, or of width 0x80000000, is refused. A BMP's negative height means top-down and
// gives height 10, but a negative width is refused. BMP header sizes 40 and 12 are read, 12 with
// 16-bit sizes, and size 20 is refused. A JPEG segment length below 2 is refused.
INSTANTIATE_TEST_SUITE_P(Picture, PictureHeaders, testing::Values(
    HeaderCase{"BaselineJpeg", jpegBytes(640, 480), PictureType::Jpeg, 640, 480},
    HeaderCase{"ProgressiveJpeg", jpegBytes(300, 301, true, 0xC2), PictureType::Jpeg, 300, 301},
    HeaderCase{"JpegWithoutApp0", jpegBytes(60, 60, false), PictureType::Jpeg, 60, 60},
    HeaderCase{"JpegStatingZeroWidth", jpegBytes(0, 10), PictureType::Jpeg, 0, 10},
    HeaderCase{"JpegCutBeforeFrame", jpegBytes(640, 480).left(22), PictureType::Unknown, 0, 0},
    HeaderCase{"JpegImageDataBeforeFrame", QByteArray("\xFF\xD8\xFF\xDA\0\x02", 6), PictureType::Unknown, 0, 0},
    HeaderCase{"JpegGarbageAfterStart", QByteArray("\xFF\xD8\xFF\xE0\0\x10garbage", 13) + QByteArray(40, 'x'),
               PictureType::Unknown, 0, 0},
    HeaderCase{"JpegSegmentLengthBelowTwo", QByteArray("\xFF\xD8\xFF\xE0\0\x01", 6) + QByteArray(20, '\0'),
               PictureType::Unknown, 0, 0},
    HeaderCase{"Png", pngBytes(500, 250), PictureType::Png, 500, 250},
    HeaderCase{"PngCutInItsHeader", pngBytes(500, 250).left(20), PictureType::Unknown, 0, 0},
    HeaderCase{"PngWithoutHeaderChunk", QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + "IDAT", PictureType::Unknown, 0, 0},
    HeaderCase{"PngOfZeroWidth", pngBytes(0, 5), PictureType::Unknown, 0, 0},
    HeaderCase{"PngWiderThanPngAllows", pngBytes(0x80000000u, 5), PictureType::Unknown, 0, 0},
    HeaderCase{"Gif", QByteArray("GIF89a") + le16(32) + le16(16) + QByteArray(3, '\0'), PictureType::Gif, 32, 16},
    HeaderCase{"GifCut", QByteArray("GIF87a") + le16(32), PictureType::Unknown, 0, 0},
    HeaderCase{"BmpBottomUp", QByteArray("BM") + QByteArray(12, '\0') + le32(40) + le32(20) + le32(10), PictureType::Bmp, 20, 10},
    HeaderCase{"BmpTopDown", QByteArray("BM") + QByteArray(12, '\0') + le32(40) + le32(20) + le32(-10), PictureType::Bmp, 20, 10},
    HeaderCase{"BmpCoreHeader", QByteArray("BM") + QByteArray(12, '\0') + le32(12) + le16(7) + le16(9), PictureType::Bmp, 7, 9},
    HeaderCase{"BmpCutInItsFileHeader", QByteArray("BM") + QByteArray(14, '\0'), PictureType::Unknown, 0, 0},
    HeaderCase{"BmpUnknownHeader", QByteArray("BM") + QByteArray(12, '\0') + le32(20) + QByteArray(20, '\0'), PictureType::Unknown, 0, 0},
    HeaderCase{"BmpNegativeWidth", QByteArray("BM") + QByteArray(12, '\0') + le32(40) + le32(-20) + le32(10), PictureType::Unknown, 0, 0},
    HeaderCase{"Text", QByteArray("not a picture at all"), PictureType::Unknown, 0, 0}
), [](const testing::TestParamInfo<HeaderCase> &i) { return std::string(i.param.name); });

} // namespace
