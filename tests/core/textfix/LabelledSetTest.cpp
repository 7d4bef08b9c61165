// The reading of tag texts and the repair of garbled ones against the
// labelled set of tests/data/textfix (made by make_labelled.py): every
// genuine text reads as itself and is never repaired; bytes in the wrong
// place read right and are repaired to the same text; garbled Unicode texts
// are repaired to their original; foreign East Asian code pages and cut
// texts are never repaired. The shares are printed so the figures can be
// quoted.
#include "core/formats/Id3v2Text.h"
#include "core/library/TrackRecord.h"
#include "core/platform/CodePage.h"
#include "core/textfix/TextDetector.h"

#include <QFile>
#include <QMap>
#include <gtest/gtest.h>

#include <cstdio>

using namespace vireo;
using namespace vireo::textfix;

namespace {

// One row of the labelled set: its category, the declared encoding as written and as an enum, the
// expected class (genuine, misplaced, garbled, foreign, damaged or truncated), the stored bytes
// and the true text.
struct Labelled {
    QString category;
    QString declaredName;
    Declared declared;
    QString expect;
    QByteArray stored;
    QString text;
};

// Returns an empty list when the file cannot be opened, which the size assertion in the test then
// reports as a failure.
QList<Labelled> loadSet()
{
    QList<Labelled> out;
    QFile f(QStringLiteral(VIREO_TEST_DATA "/textfix/labelled.tsv"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    while (!f.atEnd()) {
        // chopped(1) drops the last character of each line, the line break that readLine keeps.
        const QString line = QString::fromUtf8(f.readLine()).chopped(1);
        if (line.startsWith(u'#') || line.isEmpty())
            continue;
        const QStringList p = line.split(u'\t');
        // Rows without exactly five tab-separated fields are skipped rather than failing the load.
        if (p.size() != 5)
            continue;
        Labelled l;
        l.category = p[0];
        l.declaredName = p[1];
        // Any name other than v1, latin1 or utf8 is taken as UTF-16.
        l.declared = p[1] == u"v1" ? Declared::Id3v1
            : p[1] == u"latin1"    ? Declared::Id3v2Latin1
            : p[1] == u"utf8"      ? Declared::Id3v2Utf8
                                   : Declared::Id3v2Utf16;
        l.expect = p[2];
        // The fourth column holds the stored bytes in hex.
        l.stored = QByteArray::fromHex(p[3].toLatin1());
        l.text = p[4];
        out.append(l);
    }
    return out;
}

// What the lists show: an ID3v1 field of the record, or the text of a frame
// as the tag reader decodes it.
QString shown(const Labelled &l)
{
    // ID3v1 bytes are read through the fixed 30-byte field; the other cases put the frame's
    // encoding byte (0, 3 or 1) in front of the bytes and decode them as a frame body, so each
    // text goes through the same path the tag reader uses.
    switch (l.declared) {
    case Declared::Id3v1:
        return FixedText<30>(l.stored).text();
    case Declared::Id3v2Latin1:
        return decodeId3v2TextBody(QByteArray(1, '\0') + l.stored, 3);
    case Declared::Id3v2Utf8:
        return decodeId3v2TextBody(QByteArray(1, '\3') + l.stored, 3);
    default:
        return decodeId3v2TextBody(QByteArray(1, '\1') + l.stored, 3);
    }
}

// Each text lands in exactly one of repairedRight, repairedWrong, uncertain and leftAlone, so
// those four sum to total; readRight is counted apart from them.
struct Tally {
    int total = 0, readRight = 0, repairedRight = 0, repairedWrong = 0, uncertain = 0, leftAlone = 0;
};

} // namespace

TEST(LabelledSet, GenuineTextsReadRightAndStayAndGarbledOnesAreRepaired)
{
    // The tag code page is set before any text is shown or judged, since both depend on it.
    ASSERT_TRUE(setTagCodePage("CP932"));
    const QList<Labelled> set = loadSet();
    // A set of under 2000 rows, including an empty one from a missing file, stops the test here.
    ASSERT_GE(set.size(), 2000);
    QMap<QString, Tally> byCategory, byExpect;
    int misread = 0;
    for (const Labelled &l : set) {
        const QString s = shown(l);
        // A truncated text reads right when it shows a non-empty start of the true text; garbled,
        // foreign and damaged texts never count as read right; every other class must show exactly
        // the true text.
        const bool readRight = l.expect == u"truncated" ? !s.isEmpty() && l.text.startsWith(s)
            : l.expect == u"garbled" || l.expect == u"foreign" || l.expect == u"damaged" ? false
                                                                 : s == l.text;
        const Detection d = detect(l.stored, l.declared);
        // Each text is counted twice, once under its category and once under its expected class.
        for (Tally *t : {&byCategory[l.category], &byExpect[l.expect]}) {
            ++t->total;
            t->readRight += readRight;
            if (d.verdict == Verdict::Repair)
                ++(d.proposed == l.text ? t->repairedRight : t->repairedWrong);
            else if (d.verdict == Verdict::Uncertain)
                ++t->uncertain;
            else
                ++t->leftAlone;
        }
        const std::string what = l.category.toStdString() + " \"" + l.text.toStdString() + "\"";
        if (l.expect == u"genuine" || l.expect == u"misplaced" || l.expect == u"truncated") {
            EXPECT_TRUE(readRight) << what << " shown as \"" << s.toStdString() << "\"";
            misread += !readRight;
        }
        // Genuine, foreign and truncated texts fail on any repair; a damaged one is checked only
        // when repaired; misplaced and garbled ones that miss the right repair are printed, not
        // failed, and are judged by the share below.
        if (l.expect == u"genuine" || l.expect == u"foreign" || l.expect == u"truncated")
            EXPECT_NE(d.verdict, Verdict::Repair) << what << " -> " << d.proposed.toStdString();
        else if (l.expect == u"damaged" && d.verdict == Verdict::Repair)
            EXPECT_EQ(d.proposed, l.text) << what;
        else if (d.verdict != Verdict::Repair || d.proposed != l.text)
            std::printf("  missed %s \"%s\": %s \"%s\" (%s)\n", qPrintable(l.category), qPrintable(l.text),
                        qPrintable(verdictName(d.verdict)), qPrintable(d.proposed), qPrintable(d.reason));
    }
    std::printf("%-34s %6s %6s %6s %6s %6s %6s\n", "category", "total", "read", "right", "wrong", "uncert", "alone");
    for (auto it = byCategory.cbegin(); it != byCategory.cend(); ++it)
        std::printf("%-34s %6d %6d %6d %6d %6d %6d\n", qPrintable(it.key()), it->total, it->readRight,
                    it->repairedRight, it->repairedWrong, it->uncertain, it->leftAlone);
    const Tally &genuine = byExpect[QStringLiteral("genuine")], &misplaced = byExpect[QStringLiteral("misplaced")],
                &garbled = byExpect[QStringLiteral("garbled")], &foreign = byExpect[QStringLiteral("foreign")];
    const int toRepair = misplaced.total + garbled.total;
    const int repairedRight = misplaced.repairedRight + garbled.repairedRight;
    // For example 190 right repairs of 200 misplaced and garbled texts gives 0.95, which just
    // passes; with no such texts the share is 0 and the last check fails.
    const double share = toRepair ? double(repairedRight) / toRepair : 0;
    std::printf("genuine: %d texts, %d read right, %d repairs proposed\n", genuine.total, genuine.readRight,
                genuine.repairedRight + genuine.repairedWrong);
    std::printf("misplaced: %d texts, %d read right, %d repaired right\n", misplaced.total, misplaced.readRight,
                misplaced.repairedRight);
    std::printf("garbled: %d texts, %d repaired right, %d wrong, %d uncertain, %d left alone\n", garbled.total,
                garbled.repairedRight, garbled.repairedWrong, garbled.uncertain, garbled.leftAlone);
    std::printf("foreign: %d texts, %d repairs proposed\n", foreign.total, foreign.repairedRight + foreign.repairedWrong);
    const Tally &damaged = byExpect[QStringLiteral("damaged")];
    std::printf("damaged (Latin-1 once read as Shift-JIS): %d texts, %d repaired right, %d wrong\n", damaged.total,
                damaged.repairedRight, damaged.repairedWrong);
    std::printf("in the wrong form (misplaced and garbled): %d, repaired right %.1f%%\n", toRepair, 100 * share);
    EXPECT_EQ(misread, 0);
    EXPECT_EQ(genuine.repairedRight + genuine.repairedWrong, 0);
    EXPECT_EQ(foreign.repairedRight + foreign.repairedWrong, 0);
    EXPECT_EQ(garbled.repairedWrong + misplaced.repairedWrong, 0);
    EXPECT_GE(share, 0.95);
}
