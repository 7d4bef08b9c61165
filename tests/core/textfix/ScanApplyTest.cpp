// The library scan from track records (no file opened) with the agreement of
// a folder's texts, and the write-back of repairs to real files: the field
// must still hold what the scan saw, and a tag whose bytes the tag code page
// could not read is not rewritten.
#include "core/editing/SaveBatch.h"
#include "core/editing/UndoJournal.h"
#include "core/formats/ID3v2.h"
#include "core/library/LibraryStore.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "core/platform/TextEvidence.h"
#include "core/textfix/TextfixApply.h"
#include "core/textfix/TextfixScan.h"
#include "tests/core/editing/EditingTestUtil.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::textfix;

namespace {

class Scan : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(setTagCodePage("CP932")); }
    TID3ListItem *track(const QString &path)
    {
        m_tracks.push_back(std::make_unique<TID3ListItem>(path, 1));
        return m_tracks.back().get();
    }
    // Unicode frames (encoding 1): the texts as they stand.
    static void v2(TID3ListItem *t, const QString &title, const QString &artist = {})
    {
        TID3v2Record r;
        r.MajorVersion = 3;
        r.TextEncoding = 1;
        r.Title = title;
        r.Artist = artist;
        r.readings[size_t(V2Text::Title)] = TextReading::Utf16;
        r.readings[size_t(V2Text::Artist)] = TextReading::Utf16;
        t->SetV2(r);
    }
    // Frames of encoding 0 holding these bytes, read as the tag reader reads them.
    static void latin1(TID3ListItem *t, const QByteArray &title, const QByteArray &artist = {})
    {
        TID3v2Record r;
        r.MajorVersion = 3;
        r.TextEncoding = 0;
        const EvidenceReading a = readByEvidence(title), b = readByEvidence(artist);
        r.Title = a.text;
        r.readings[size_t(V2Text::Title)] = a.reading;
        r.Artist = b.text;
        r.readings[size_t(V2Text::Artist)] = b.reading;
        t->SetV2(r);
    }
    static void v1(TID3ListItem *t, const QByteArray &title)
    {
        TID3v1Record r;
        r.Title = title;
        t->SetV1(r);
    }
    QList<const TID3ListItem *> all() const
    {
        QList<const TID3ListItem *> l;
        for (const auto &t : m_tracks)
            l.append(t.get());
        return l;
    }
    static const Suspect *find(const ScanReport &r, const QString &file, TagField f)
    {
        for (const Suspect &s : r.suspects)
            if (s.file == file && s.field == f)
                return &s;
        return nullptr;
    }
    std::vector<std::unique_ptr<TID3ListItem>> m_tracks;
};

TEST_F(Scan, EncodingZeroTextsAreJudgedByTheirBytesAndRepeatsEachGetARow)
{
    // Shift-JIS in frames of encoding 0: read right here, wrong by every
    // other program. The record holds the text and how it was read; the scan
    // judges the bytes behind them and proposes the same text, as UTF-16.
    for (int i = 1; i <= 3; ++i)
        latin1(track(QStringLiteral("/m/a/%1.mp3").arg(i)), encodeWith("CP932", QStringLiteral("曲%1").arg(i)),
               encodeWith("CP932", u"アイドル"));
    const ScanReport r = scanTracks(all());
    EXPECT_EQ(r.tracks, 3);
    for (int i = 1; i <= 3; ++i) {
        const Suspect *s = find(r, QStringLiteral("/m/a/%1.mp3").arg(i), TagField::V2Artist);
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->stored.declared, Declared::Id3v2Latin1);
        EXPECT_EQ(s->stored.bytes, encodeWith("CP932", u"アイドル"));
        EXPECT_EQ(s->detection.reading, TextReading::TagCodePage);
        EXPECT_EQ(s->detection.current, QStringLiteral("アイドル"));
        EXPECT_EQ(s->detection.proposed, QStringLiteral("アイドル"));
        EXPECT_EQ(s->detection.verdict, Verdict::Repair);
    }
    // Western text in such a frame is read as Latin-1 and left alone.
    latin1(track(QStringLiteral("/m/b/1.mp3")), "Caf\xE9 del Mar", "Bj\xF6rk");
    const ScanReport r2 = scanTracks(all());
    EXPECT_EQ(find(r2, QStringLiteral("/m/b/1.mp3"), TagField::V2Title), nullptr);
    EXPECT_EQ(find(r2, QStringLiteral("/m/b/1.mp3"), TagField::V2Artist), nullptr);
}

TEST_F(Scan, UtfEightInLatinOneFramesIsProposedFromItsOwnBytes)
{
    // Each title decoded once by evidence: the scan gets the very bytes back
    // (the old way through the tag code page lost most of them).
    const char16_t *titles[] = {u"夏の歌", u"夜空の向こう", u"さくら", u"東京タワー", u"青い空", u"ありがとう",
                                u"愛のうた", u"夏祭り", u"雪の降る町", u"恋の予感", u"星に願いを", u"春の風",
                                u"花火", u"海へ行こう", u"約束の場所", u"明日への手紙", u"月光", u"風の便り",
                                u"虹色の夢", u"ひまわり"};
    for (int i = 0; i < 20; ++i)
        latin1(track(QStringLiteral("/m/u/%1.mp3").arg(i)), QString::fromUtf16(titles[i]).toUtf8());
    const ScanReport r = scanTracks(all());
    for (int i = 0; i < 20; ++i) {
        const Suspect *s = find(r, QStringLiteral("/m/u/%1.mp3").arg(i), TagField::V2Title);
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(s->detection.verdict, Verdict::Repair) << i;
        EXPECT_EQ(s->detection.proposed, QString::fromUtf16(titles[i]));
        EXPECT_EQ(s->detection.believed, "UTF-8");
        EXPECT_GE(s->detection.confidence, 0.8);
    }
}

TEST_F(Scan, AJapaneseFolderSettlesItsAmbiguousTextButAKoreanOneDoesNot)
{
    // Halfwidth katakana in an encoding-0 frame read as Shift-JIS, but the
    // bytes read as Korean too: alone, not convincing.
    const QByteArray half = encodeWith("CP932", u"ｶﾗｵｹ");
    latin1(track(QStringLiteral("/m/jp/1.mp3")), half);
    v2(track(QStringLiteral("/m/jp/2.mp3")), decodeWestern(encodeWith("CP932", u"夜空の向こう")));
    v2(track(QStringLiteral("/m/jp/3.mp3")), decodeWestern(encodeWith("CP932", u"ありがとう")));
    latin1(track(QStringLiteral("/m/ko/1.mp3")), half);
    v2(track(QStringLiteral("/m/ko/2.mp3")), QStringLiteral("사랑해요"));
    v2(track(QStringLiteral("/m/ko/3.mp3")), decodeWestern(encodeWith("CP932", u"ありがとう")));
    v2(track(QStringLiteral("/m/ko/4.mp3")), decodeWestern(encodeWith("CP932", u"夜空")));

    ScanOptions alone;
    alone.useAgreement = false;
    const ScanReport withoutAgreement = scanTracks(all(), alone); // the suspect points into it
    const Suspect *before = find(withoutAgreement, QStringLiteral("/m/jp/1.mp3"), TagField::V2Title);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->detection.verdict, Verdict::Uncertain);

    const ScanReport r = scanTracks(all());
    const Suspect *jp = find(r, QStringLiteral("/m/jp/1.mp3"), TagField::V2Title);
    ASSERT_NE(jp, nullptr);
    EXPECT_EQ(jp->detection.verdict, Verdict::Repair);
    EXPECT_TRUE(jp->byAgreement);
    EXPECT_EQ(jp->detection.proposed, QStringLiteral("ｶﾗｵｹ"));
    const Suspect *ko = find(r, QStringLiteral("/m/ko/1.mp3"), TagField::V2Title);
    ASSERT_NE(ko, nullptr);
    EXPECT_EQ(ko->detection.verdict, Verdict::Uncertain);
    EXPECT_FALSE(ko->byAgreement);
}

TEST_F(Scan, AFolderOfJapaneseTextsNeverTurnsWesternMarksIntoRepairs)
{
    // "Lemmy · bass": the middle dot is the byte of a halfwidth katakana in
    // Shift-JIS. Beside Japanese albums it stays what it is.
    const QList<QByteArray> western = {"Lemmy \xB7 bass", "Live \x96 Paris", "Don\x92t Stop", "Hello\x85",
                                       "\xA9 1999", "10\xB0" "C", "Part \xBD", "\xABOui\xBB"};
    for (int i = 0; i < western.size(); ++i) {
        TID3ListItem *t = track(QStringLiteral("/m/mixed/%1.mp3").arg(i));
        latin1(t, western[i]);
        v1(t, western[i]);
    }
    for (int i = 0; i < 4; ++i)
        latin1(track(QStringLiteral("/m/mixed/jp%1.mp3").arg(i)), encodeWith("CP932", u"夜空の向こう"));
    const ScanReport r = scanTracks(all());
    for (int i = 0; i < western.size(); ++i) {
        const QString file = QStringLiteral("/m/mixed/%1.mp3").arg(i);
        for (TagField f : {TagField::V2Title, TagField::V1Title}) {
            const Suspect *s = find(r, file, f);
            EXPECT_TRUE(s == nullptr || s->detection.verdict != Verdict::Repair)
                << western[i].toHex().constData() << " -> " << s->detection.proposed.toStdString();
        }
        EXPECT_EQ(m_tracks[size_t(i)]->V1.Title.text(), decodeWestern(western[i]));
    }
}

TEST_F(Scan, WesternId3v1TextIsOfferedForTheId3v2TagOnlyWhenAsked)
{
    TID3ListItem *t = track(QStringLiteral("/m/w/1.mp3"));
    v1(t, "Mot\xF6rhead");
    EXPECT_EQ(t->V1.Title.text(), u"Motörhead"); // read right, nothing to repair
    EXPECT_EQ(find(scanTracks(all()), t->FileName, TagField::V1Title), nullptr);
    ScanOptions asked;
    asked.v1ToV2 = true;
    const ScanReport r = scanTracks(all(), asked);
    const Suspect *s = find(r, t->FileName, TagField::V1Title);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->toV2);
    EXPECT_EQ(s->detection.proposed, u"Motörhead");
    // Once the ID3v2 tag has the title, nothing is offered.
    v2(t, QStringLiteral("Motörhead"));
    EXPECT_EQ(find(scanTracks(all(), asked), t->FileName, TagField::V1Title), nullptr);
}

TEST_F(Scan, OnlyRepairsAtTheConfidenceAreChosenForApply)
{
    Suspect a, b, c;
    a.detection.verdict = Verdict::Repair;
    a.detection.confidence = 0.9;
    a.detection.proposed = QStringLiteral("x");
    b = a;
    b.detection.confidence = 0.7;
    c = a;
    c.detection.verdict = Verdict::Uncertain;
    EXPECT_EQ(selectForApply({a, b, c}, 0.8).size(), 1);
    EXPECT_EQ(selectForApply({a, b, c}, 0.5).size(), 2);
}

// ID3v2.3 tag of text frames in encoding 0 with the given bytes.
QByteArray latin1Tag(const QList<QPair<QByteArray, QByteArray>> &frames)
{
    QByteArray body;
    for (const auto &[id, text] : frames) {
        const QByteArray data = QByteArray(1, '\0') + text;
        body += id;
        for (int shift : {24, 16, 8, 0})
            body += char((data.size() >> shift) & 0xFF);
        body += QByteArray(2, '\0') + data;
    }
    body += QByteArray(16, '\0');
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag += char((body.size() >> shift) & 0x7F);
    return tag + body;
}

TEST(Apply, ARepairRewritesOnlyItsFrameAndKeepsTheOthersBytes)
{
    ASSERT_TRUE(setTagCodePage("CP932"));
    test::TempProgramFolder home;
    const QString safe = home.file(QStringLiteral("a.mp3"));
    const QString mixed = home.file(QStringLiteral("b.mp3"));
    test::writeFile(safe, latin1Tag({{"TIT2", encodeWith("CP932", u"夜空の向こう")}, {"TALB", "Best"}})
                              + test::silentMpegFrames(2));
    // A Western album beside the Japanese title: its bytes are no Shift-JIS.
    const QByteArray album = "Caf\xE9 del Mar";
    test::writeFile(mixed, latin1Tag({{"TIT2", encodeWith("CP932", u"夜空の向こう")}, {"TALB", album}})
                               + test::silentMpegFrames(2));
    TID3TagUseful store(home.file(QStringLiteral("vireo")));
    store.setSaveCachesOnDestroy(false);
    for (const QString &f : {safe, mixed}) {
        const FileStat st = statFile(f);
        store.FindOrRead(f, st.dosDate, st.size);
    }
    const ScanReport r = scanLibrary(store);
    QList<Suspect> titles;
    for (const Suspect &s : selectForApply(r.suspects, 0.8))
        if (s.field == TagField::V2Title)
            titles.append(s);
    ASSERT_EQ(titles.size(), 2);
    const ApplyReport done = applyRepairs(titles, &store);
    EXPECT_EQ(done.fieldsWritten, 2);
    EXPECT_EQ(done.filesFailed, 0);
    for (const QString &f : {safe, mixed}) {
        TID3v2 again;
        ASSERT_TRUE(again.LoadTag(f));
        EXPECT_EQ(again.Title(), QStringLiteral("夜空の向こう"));
        // The title is UTF-16 now; the album keeps its bytes.
        ASSERT_EQ(again.frames().size(), 2);
        EXPECT_EQ(uchar(again.frames()[0].data[0]), 1);
        EXPECT_EQ(again.frames()[1].data, QByteArray(1, '\0') + (f == safe ? QByteArray("Best") : album));
        EXPECT_EQ(store.findTrack(f)->V2.TextEncoding, 1);
    }
    // A second run finds no title to repair.
    for (const Suspect &s : scanLibrary(store).suspects)
        EXPECT_NE(s.field, TagField::V2Title) << s.file.toStdString();
}

TEST(Apply, RepairsAreOneSaveThatUndoTakesBack)
{
    ASSERT_TRUE(setTagCodePage("CP932"));
    test::TempProgramFolder home;
    QStringList files;
    QList<QByteArray> before;
    const char16_t *titles[] = {u"夜空の向こう", u"青い春", u"桜坂"};
    for (int i = 0; i < 3; ++i) {
        files.append(home.file(QStringLiteral("%1.mp3").arg(i)));
        test::writeFile(files.last(), latin1Tag({{"TIT2", encodeWith("CP932", QString::fromUtf16(titles[i]))},
                                                 {"TPE1", encodeWith("CP932", u"スピッツ")}})
                                          + test::silentMpegFrames(2));
        before.append(test::readFile(files.last()));
    }
    TID3TagUseful store(home.file(QStringLiteral("vireo")));
    store.setSaveCachesOnDestroy(false);
    for (const QString &f : files) {
        const FileStat st = statFile(f);
        store.FindOrRead(f, st.dosDate, st.size);
    }
    editing::UndoJournal journal(home.file(QStringLiteral("undo")));
    const ApplyReport done = applyRepairs(selectForApply(scanLibrary(store).suspects, 0.8), &store, {}, &journal);
    ASSERT_EQ(done.filesFailed, 0);
    ASSERT_TRUE(done.journalError.isEmpty()) << done.journalError.toStdString();
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(test::readFile(files[i]), before[i]);
    const QList<editing::UndoEntryInfo> entries = journal.list();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().files, 3);
    const editing::UndoOutcome undone = editing::undoLastSave(store, journal);
    EXPECT_EQ(undone.restored.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(test::readFile(files[i]), before[i]);
    // The library follows the files back.
    EXPECT_EQ(store.findTrack(files[0])->V2.TextEncoding, 0);
}

TEST(Apply, ScanApplyThenMutagenReadsTheTrueTextsAndUndoRestoresEveryByte)
{
    if (!test::haveMutagen())
        GTEST_SKIP() << "mutagen is not installed";
    ASSERT_TRUE(setTagCodePage("CP932"));
    test::TempProgramFolder home;
    // Shift-JIS and UTF-8 in frames declared ISO-8859-1 beside a Western
    // album; UTF-8 and a Western mark in ID3v1.
    const QString a = home.file(QStringLiteral("music/a.mp3"));
    test::V1Fields v1a;
    v1a.title = QStringView(u"ありがとう").toUtf8();
    v1a.artist = "Lemmy \xB7 bass";
    test::writeFile(a, latin1Tag({{"TIT2", encodeWith("CP932", u"夜空の向こう")},
                                  {"TPE1", QStringView(u"夏の歌").toUtf8()},
                                  {"TALB", "Caf\xE9 del Mar"}})
                           + test::silentMpegFrames(2) + test::id3v1Block(v1a));
    // Shift-JIS once read as Windows-1252 and saved as UTF-16, beside a genuine title.
    const QString b = home.file(QStringLiteral("music/b.mp3"));
    test::writeFile(b, test::mp3File(test::id3v23Tag({{"TIT2", decodeWestern(encodeWith("CP932", u"アイドル"))},
                                                      {"TPE1", QStringLiteral("Björk")}}),
                                     {}));
    // ID3v1 alone, Western text in three fields: the ID3v2 tag only when asked.
    const QString c = home.file(QStringLiteral("music/c.mp3"));
    test::writeFile(c, test::mp3File({}, test::id3v1Block({"D\xE9j\xE0 Vu", "Bj\xF6rk", "\xC1g\xE6tis", "2001", "", 0, 255})));
    QList<QByteArray> before;
    for (const QString &f : {a, b, c})
        before.append(test::readFile(f));

    TID3TagUseful store(home.file(QStringLiteral("vireo")));
    store.setSaveCachesOnDestroy(false);
    for (const QString &f : {a, b, c}) {
        const FileStat st = statFile(f);
        store.FindOrRead(f, st.dosDate, st.size);
    }
    ScanOptions options;
    options.v1ToV2 = true;
    const QList<Suspect> chosen = selectForApply(scanLibrary(store, options).suspects, 0.8);
    QStringList names;
    for (const Suspect &s : chosen)
        names << QFileInfo(s.file).fileName() + u':' + fieldName(s.field);
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("a.mp3:v1.title"), QStringLiteral("a.mp3:v2.artist"),
                                  QStringLiteral("a.mp3:v2.title"), QStringLiteral("b.mp3:v2.title"),
                                  QStringLiteral("c.mp3:v1.album"), QStringLiteral("c.mp3:v1.artist"),
                                  QStringLiteral("c.mp3:v1.title")}));
    editing::UndoJournal journal(home.file(QStringLiteral("undo")));
    const ApplyReport done = applyRepairs(chosen, &store, {}, &journal);
    ASSERT_EQ(done.filesFailed, 0);
    ASSERT_EQ(done.files.size(), 3);
    EXPECT_EQ(done.files[2].fieldsWritten, 3); // one save of c for its three fields

    const test::MutagenView va = test::mutagenView(a);
    EXPECT_EQ(va.v2.value(QLatin1String("TIT2")).toString(), u"夜空の向こう");
    EXPECT_EQ(va.v2.value(QLatin1String("TPE1")).toString(), u"夏の歌");
    EXPECT_EQ(va.v2.value(QLatin1String("TALB")).toString(), u"Café del Mar");
    EXPECT_EQ(test::v1Field(va, "title"), encodeWith("CP932", u"ありがとう"));
    EXPECT_EQ(test::v1Field(va, "artist"), QByteArray("Lemmy \xB7 bass"));
    TID3v2 tagA;
    ASSERT_TRUE(tagA.LoadTag(a));
    ASSERT_EQ(tagA.frames().size(), 3);
    EXPECT_EQ(uchar(tagA.frames()[0].data[0]), 1); // UTF-16 now
    EXPECT_EQ(uchar(tagA.frames()[1].data[0]), 1);
    EXPECT_EQ(tagA.frames()[2].data, QByteArray(1, '\0') + "Caf\xE9 del Mar"); // not named: its bytes
    const test::MutagenView vb = test::mutagenView(b);
    EXPECT_EQ(vb.v2.value(QLatin1String("TIT2")).toString(), u"アイドル");
    EXPECT_EQ(vb.v2.value(QLatin1String("TPE1")).toString(), u"Björk");
    const test::MutagenView vc = test::mutagenView(c);
    EXPECT_EQ(vc.v2.value(QLatin1String("TIT2")).toString(), u"Déjà Vu");
    EXPECT_EQ(vc.v2.value(QLatin1String("TPE1")).toString(), u"Björk");
    EXPECT_EQ(vc.v2.value(QLatin1String("TALB")).toString(), u"Ágætis");
    EXPECT_EQ(test::readFile(c).right(128), before[2].right(128)); // ID3v1 bytes as they were
    // The records follow: nothing is left to repair.
    for (const Suspect &s : selectForApply(scanLibrary(store, options).suspects, 0.8))
        ADD_FAILURE() << s.file.toStdString() << " " << fieldName(s.field).toStdString();

    const editing::UndoOutcome undone = editing::undoLastSave(store, journal);
    EXPECT_EQ(undone.restored.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(test::readFile(QList<QString>{a, b, c}[i]), before[i]) << i;
}

} // namespace
