// The garbled-text detector on hand-picked texts and on hostile input: any
// bytes, invalid sequences in every candidate, lone surrogates, NULs. Every
// proposed repair must give the stored form back.
#include "core/formats/Id3v2Text.h"
#include "core/platform/CodePage.h"
#include "core/textfix/TextDetector.h"
#include "tests/support/TestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::textfix;

namespace {

QByteArray utf16(const QString &t)
{
    QByteArray b("\xFF\xFE", 2);
    b.append(reinterpret_cast<const char *>(t.utf16()), t.size() * 2);
    return b;
}

// The stored form a repair must reproduce, checked independently of the detector.
bool roundTrips(QByteArrayView stored, Declared declared, const Detection &d)
{
    // CP1252 goes through the Western encoder, and every other page through encodeWith.
    const auto encode = [](const QByteArray &page, const QString &text) {
        return page == "CP1252" ? encodeWestern(text) : encodeWith(page, text);
    };
    // For single-byte tags, the proposal encoded in the believed page must equal the stored bytes
    // exactly.
    if (declared == Declared::Id3v1 || declared == Declared::Id3v2Latin1)
        return encode(d.believed, d.proposed) == stored;
    // For Unicode frames, the stored text is decoded by its ID3v2 encoding byte: 3 for UTF-8, 2
    // for UTF-16BE, 1 for UTF-16 with a byte order mark.
    const QString text = declared == Declared::Id3v2Utf8 ? decodeId3v2String(stored, 3)
        : declared == Declared::Id3v2Utf16BE            ? decodeId3v2String(stored, 2)
                                                        : decodeId3v2String(stored, 1);
    // The proposal is encoded in the believed page, then wrongly decoded through the misread page.
    // The repair holds only if this gives back the stored text.
    const QByteArray inner = encode(d.believed, d.proposed);
    const QString misread = d.misread == "CP932" ? decodeWith("CP932", inner)
        : d.misread == "ISO-8859-1"             ? QString::fromLatin1(inner)
                                                : decodeWestern(inner);
    return misread == text;
}

class Detector : public ::testing::Test {
protected:
    // Verdicts depend on the tag code page, so each test starts from CP932.
    void SetUp() override { ASSERT_TRUE(setTagCodePage("CP932")); }
};

struct Case {
    const char *name;
    Declared declared;
    QByteArray stored;
    Verdict verdict;
    // The proposed and believed fields are only read for Repair cases.
    QString proposed; // for Repair
    const char *believed;
};
// gtest uses this to print the case by its name in failure messages.
static void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class DetectorCases : public Detector, public ::testing::WithParamInterface<Case> {};

TEST_P(DetectorCases, GivesTheExpectedVerdict)
{
    const Case &c = GetParam();
    const Detection d = detect(c.stored, c.declared);
    EXPECT_EQ(verdictName(d.verdict), verdictName(c.verdict)) << c.name << ": " << d.reason.toStdString() << " / "
                                                             << d.proposed.toStdString();
    // A repair must match its expected text and page, reproduce the stored form, and carry a
    // confidence above 0.5.
    if (c.verdict == Verdict::Repair) {
        EXPECT_EQ(d.proposed, c.proposed) << c.name;
        EXPECT_EQ(d.believed, QByteArray(c.believed)) << c.name;
        EXPECT_TRUE(roundTrips(c.stored, c.declared, d)) << c.name;
        EXPECT_GT(d.confidence, 0.5) << c.name;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, DetectorCases,
    ::testing::Values(
        Case{"v1 Shift-JIS", Declared::Id3v1, encodeWith("CP932", u"夜空の向こう"), Verdict::Genuine, {}, ""},
        Case{"v1 ASCII", Declared::Id3v1, "Greatest Hits", Verdict::Genuine, {}, ""},
        Case{"v1 CP1252 under CP932 reads right", Declared::Id3v1, "Mot\xF6rhead", Verdict::Genuine, {}, ""},
        Case{"v1 UTF-8 Western reads right", Declared::Id3v1, QStringView(u"Déjà Vu").toUtf8(), Verdict::Genuine, {}, ""},
        Case{"v1 UTF-8", Declared::Id3v1, QStringView(u"アイドル").toUtf8(), Verdict::Repair, u"アイドル"_qs, "UTF-8"},
        Case{"latin1 frame with Shift-JIS", Declared::Id3v2Latin1, encodeWith("CP932", u"ラブソング"), Verdict::Repair,
             u"ラブソング"_qs, "CP932"},
        Case{"latin1 frame with one kanji", Declared::Id3v2Latin1, encodeWith("CP932", u"愛"), Verdict::Repair, u"愛"_qs, "CP932"},
        Case{"latin1 frame with UTF-8", Declared::Id3v2Latin1, QByteArray("Caf\xC3\xA9"), Verdict::Repair, u"Café"_qs, "UTF-8"},
        Case{"latin1 frame, real Latin-1", Declared::Id3v2Latin1, QByteArray("Beyonc\xE9"), Verdict::Genuine, {}, ""},
        Case{"latin1 frame, typographic quote", Declared::Id3v2Latin1, QByteArray("Don\x92t Stop"), Verdict::Genuine, {}, ""},
        Case{"utf16 CP932 read as CP1252", Declared::Id3v2Utf16, utf16(u"ƒAƒCƒhƒ‹"_qs), Verdict::Repair, u"アイドル"_qs, "CP932"},
        Case{"utf16 UTF-8 read as CP1252", Declared::Id3v2Utf16, utf16(u"BeyoncÃ©"_qs), Verdict::Repair, u"Beyoncé"_qs, "UTF-8"},
        Case{"utf16 UTF-8 read as CP932", Declared::Id3v2Utf16, utf16(decodeWith("CP932", QStringView(u"アイドル").toUtf8())),
             Verdict::Repair, u"アイドル"_qs, "UTF-8"},
        Case{"utf16 genuine Western", Declared::Id3v2Utf16, utf16(u"Sigur Rós"_qs), Verdict::Genuine, {}, ""},
        Case{"utf16 genuine Korean", Declared::Id3v2Utf16, utf16(u"보고 싶다"_qs), Verdict::Genuine, {}, ""},
        Case{"utf8 genuine Chinese", Declared::Id3v2Utf8, QStringView(u"月亮代表我的心").toUtf8(), Verdict::Genuine, {}, ""},
        Case{"v1 EUC-KR is never repaired", Declared::Id3v1, encodeWith("CP949", u"사랑해요"), Verdict::Uncertain, {}, ""},
        Case{"v1 GBK is never repaired", Declared::Id3v1, encodeWith("GBK", u"月亮代表我的心"), Verdict::Uncertain, {}, ""}),
    vireo::test::CaseName());
// clang-format on

TEST_F(Detector, HostileBytesNeverCrashAndEveryRepairRoundTrips)
{
    // A fixed seed means every run sees the same inputs.
    QRandomGenerator rng(1313);
    const Declared kinds[] = {Declared::Id3v1, Declared::Id3v2Latin1, Declared::Id3v2Utf16, Declared::Id3v2Utf16BE,
                              Declared::Id3v2Utf8};
    int repairs = 0;
    for (int i = 0; i < 20000; ++i) {
        // Lengths run from 1 to 39 bytes, since the upper bound is exclusive.
        QByteArray b(int(rng.bounded(1, 40)), '\0');
        for (char &c : b) // weighted toward the high half, where code pages differ
            c = char(rng.bounded(4) == 0 ? rng.bounded(0x20, 0x7F) : rng.bounded(256));
        // The kinds cycle with i % 5, so each is tried 4000 times.
        const Declared k = kinds[i % 5];
        if (k == Declared::Id3v2Utf16)
            b.prepend("\xFF\xFE");
        const Detection d = detect(b, k);
        if (d.verdict == Verdict::Repair) {
            ++repairs;
            EXPECT_TRUE(roundTrips(b, k, d)) << b.toHex().constData() << " declared " << int(k);
        }
    }
    // The number of repairs is only recorded, not checked. The test passes even with none.
    RecordProperty("random_repairs", repairs);
}

TEST_F(Detector, LoneSurrogatesNulsAndInvalidSequencesAreHandled)
{
    const QByteArray loneHigh("\xFF\xFE\x3D\xD8\x41\x00", 6);    // U+D83D then "A"
    const QByteArray loneLow("\xFF\xFE\x41\x00\x00\xDC", 6);     // "A" then U+DC00
    const QByteArray oddLength("\xFF\xFE\x41\x00\x42", 5);
    // Broken UTF-16 may be judged in any way except Repair.
    for (const QByteArray &b : {loneHigh, loneLow, oddLength}) {
        const Detection d = detect(b, Declared::Id3v2Utf16);
        EXPECT_NE(d.verdict, Verdict::Repair) << b.toHex().constData();
    }
    // Invalid in CP932, UTF-8, GBK, Big5 and CP949 alike: nothing to propose.
    const QByteArray invalidEverywhere("\xFF\xFF\x81\xFF", 4);
    const Detection none = detect(invalidEverywhere, Declared::Id3v1);
    EXPECT_NE(none.verdict, Verdict::Repair);
    // Even when nothing decodes cleanly, current still holds a text to show.
    EXPECT_FALSE(none.current.isNull());
    // A NUL in the middle of a garbled text makes it no text to repair.
    QByteArray withNul = encodeWith("CP932", u"アイ");
    // Each of these katakana takes two bytes in CP932, so the NUL lands between the two
    // characters.
    withNul.insert(2, '\0');
    EXPECT_NE(detect(withNul, Declared::Id3v2Latin1).verdict, Verdict::Repair);
    // Empty input is genuine, whatever the declared kind.
    EXPECT_EQ(detect(QByteArray(), Declared::Id3v1).verdict, Verdict::Genuine);
    EXPECT_EQ(detect(QByteArray(), Declared::Id3v2Utf16).verdict, Verdict::Genuine);
}

TEST_F(Detector, ATruncatedUtf8FieldIsNotRepairedButShownAsUncertain)
{
    // 31 bytes of UTF-8 cut to the 30 of an ID3v1 field: the last character is split.
    const QByteArray full = QStringView(u"Aはじまりの朝に咲く花火").toUtf8();
    const QByteArray cut = full.left(30);
    // After the one-byte "A", 29 bytes remain, and 29 % 3 = 2, so the last character keeps only
    // two of its three bytes.
    ASSERT_NE((cut.size() - 1) % 3, 0);
    const Detection d = detect(cut, Declared::Id3v1);
    EXPECT_NE(d.verdict, Verdict::Repair);
}

TEST_F(Detector, WesternReadingsOfRealWesternTextScoreAboveTheirMojibake)
{
    for (const char16_t *t : {u"Beyoncé", u"Crème Brûlée", u"São Paulo", u"Ação", u"Straße"}) {
        const QString real = QString::fromUtf16(t);
        const QString moji = decodeWestern(real.toUtf8());
        // A real Western text must score above 0.5, and the same text's UTF-8 bytes read as
        // Western must score below zero.
        EXPECT_GT(plausibility(real), 0.5) << real.toStdString();
        EXPECT_LT(plausibility(moji), 0) << moji.toStdString();
    }
}

TEST_F(Detector, AnotherTagCodePageChangesWhatIsGenuine)
{
    // The tag code page is state the detector reads. This test switches it twice and sets CP932
    // back at the end.
    ASSERT_TRUE(setTagCodePage("CP1252"));
    // A Western user's ID3v1 Latin text is fine; Shift-JIS bytes are the
    // stranger now, a foreign code page: offered, never repaired on its own.
    EXPECT_EQ(detect("Mot\xF6rhead", Declared::Id3v1).verdict, Verdict::Genuine);
    const Detection d = detect(encodeWith("CP932", u"ありがとう"), Declared::Id3v1);
    // Under CP1252 the bytes are read as Latin-1. The Japanese reading is still proposed, but only
    // as Uncertain.
    EXPECT_EQ(d.reading, TextReading::Latin1);
    EXPECT_EQ(d.verdict, Verdict::Uncertain);
    EXPECT_EQ(d.proposed, u"ありがとう");
    ASSERT_TRUE(setTagCodePage("GBK"));
    // Under a Chinese tag code page its own text reads right and stays.
    const Detection gbk = detect(encodeWith("GBK", u"月亮代表我的心"), Declared::Id3v1);
    // Text in the tag code page's own encoding reads correctly under that page.
    EXPECT_EQ(gbk.reading, TextReading::TagCodePage);
    EXPECT_EQ(gbk.current, u"月亮代表我的心");
    EXPECT_NE(gbk.verdict, Verdict::Repair);
    ASSERT_TRUE(setTagCodePage("CP932"));
}

} // namespace
