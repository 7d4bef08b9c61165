#include "tests/core/library/LibraryTestUtil.h"

#include "core/library/TagCache.h"
#include "core/platform/CodePage.h"

#include <gtest/gtest.h>

#include <thread>

using namespace vireo;
using namespace vireo::test;

namespace {

constexpr int32_t kDate = int32_t((21u << 25) | (2u << 21) | (3u << 16) | (4u << 11) | (5u << 5) | 3u); // 2001/02/03 04:05:06

QByteArray utf16le(const QString &s)
{
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

TID3ListItem *addTrack(TID3List &list, const QString &path, int32_t date)
{
    return list.add(std::make_unique<TID3ListItem>(path, date));
}

TID3v2Record v2(const QString &title, const QString &artist = QStringLiteral("Artist"))
{
    TID3v2Record r;
    r.Title = title;
    r.Artist = artist;
    r.Album = QStringLiteral("Album");
    r.setComment(QStringLiteral("c"));
    r.Year = QStringLiteral("1999");
    r.Genre = QStringLiteral("Rock");
    r.TrackNumber = 7;
    r.setEncodedBy(QStringLiteral("enc"));
    r.setCopyright(QStringLiteral("(c)"));
    r.setOriginalArtist(QStringLiteral("orig"));
    r.setUrl(QStringLiteral("http://x/"));
    r.setComposer(QStringLiteral("comp"));
    r.MajorVersion = 4;
    r.TextEncoding = 3;
    return r;
}

class TagCache : public ::testing::Test {
protected:
    TempProgramFolder home;
    LogOn log;
};

TEST_F(TagCache, AwkwardTextsRoundTripThroughBothFiles)
{
    const QStringList texts = {
        QStringLiteral("comma, inside"), QStringLiteral("say \"hi\""), QStringLiteral("  spaces  "),
        QStringLiteral("two\r\nlines"), QStringLiteral("lf\nonly"), QStringLiteral("sep\u2028x"),
        QStringLiteral("日本語のタイトル"), QString(), QStringLiteral(","), QStringLiteral("\"")};
    TID3List out;
    for (int i = 0; i < texts.size(); ++i) {
        TID3ListItem *t = addTrack(out, QStringLiteral("/m/曲 %1, \"x\".mp3").arg(i), kDate);
        t->SetV2(v2(texts[i], texts[(i + 1) % texts.size()]));
        TID3v1Record r;
        r.Title = toTagCodePage(texts[i]);
        r.Artist = toTagCodePage(QStringLiteral("アーティスト, A"));
        r.Year = QByteArray("2001");
        r.Genre = uint8_t(i);
        r.Track = uint8_t(i + 1);
        t->SetV1(r);
    }
    const QByteArray b1 = tagcache::renderV1Cache(out);
    const QByteArray b2 = tagcache::renderV2Cache(out);
    TID3List in;
    tagcache::loadV1Cache(in, b1);
    tagcache::loadV2Cache(in, b2, {});
    ASSERT_EQ(in.Count(), out.Count());
    for (qsizetype i = 0; i < out.Count(); ++i) {
        const TID3ListItem *a = out.at(i), *b = in.at(i);
        EXPECT_EQ(b->FileName, a->FileName);
        EXPECT_EQ(b->FileDate, kDate);
        EXPECT_TRUE(b->HasV1 && b->HasV2);
        EXPECT_EQ(b->V1, a->V1) << i;
        EXPECT_EQ(b->V2, a->V2) << i;
    }
    EXPECT_FALSE(logMessages().join(u'\n').contains(QStringLiteral("エラー")));
}

TEST_F(TagCache, WriterBytesAreTheFileFormat)
{
    TID3List list;
    TID3ListItem *t = addTrack(list, QStringLiteral("/m/a b.mp3"), kDate);
    TID3v1Record r;
    r.Title = QByteArray("T");
    r.Artist = QByteArray("A");
    r.Genre = 17;
    t->SetV1(r);
    TID3v2Record w;
    w.Title = QStringLiteral("x");
    w.MajorVersion = 3;
    w.TextEncoding = 1;
    t->SetV2(w);
    w.readings[size_t(V2Text::Title)] = TextReading::Utf16;
    t->SetV2(w);
    // Plain ASCII and texts read as their Unicode frames declare need no
    // reading: the rows are those of older versions.
    EXPECT_EQ(tagcache::renderV1Cache(list),
              QByteArray("vireoCacheVersion2.0.0.0,0\r\n\"/m/a b.mp3\",\"2001/02/03 04:05:06\",A,T,,,,17,0,2\r\n"));
    EXPECT_EQ(tagcache::renderV2Cache(list),
              utf16le(QStringLiteral(
                  "vireoCacheVersion2.0.0.0,0\r\n\"/m/a b.mp3\",\"2001/02/03 04:05:06\",,x,,,,,0,,,,,,ID3v2.3,1\r\n")));
    // Other readings come after every field older versions read: they pass
    // them over.
    r.Artist = QByteArrayView("Mot\xF6rhead");
    t->SetV1(r);
    w.Artist = QStringLiteral("Björk");
    w.readings[size_t(V2Text::Artist)] = TextReading::Latin1;
    t->SetV2(w);
    EXPECT_EQ(
        tagcache::renderV1Cache(list),
        QByteArray(
            "vireoCacheVersion2.0.0.0,0\r\n\"/m/a b.mp3\",\"2001/02/03 04:05:06\",Mot\xF6rhead,T,,,,17,0,2,LAAAA\r\n"));
    EXPECT_EQ(tagcache::renderV2Cache(list),
              utf16le(QStringLiteral("vireoCacheVersion2.0.0.0,0\r\n\"/m/a b.mp3\",\"2001/02/03 "
                                     "04:05:06\",Björk,x,,,,,0,,,,,,ID3v2.3,1,LW---------\r\n")));
}

TEST_F(TagCache, HowEachTextWasReadComesBackWithoutBeingDecidedAgain)
{
    TID3List out;
    TID3ListItem *t = addTrack(out, QStringLiteral("/m/r.mp3"), kDate);
    TID3v1Record r;
    r.Title = QByteArray("Mot\xF6rhead");                           // Latin-1
    r.Artist = encodeWith("CP932", u"アーティスト");                  // the tag code page
    r.Album = QStringView(u"夏の歌").toUtf8();                        // UTF-8
    // A choice the evidence would not make (a user's, in the tag editor).
    r.Comment.set(encodeWith("CP932", u"ｱｲ"), TextReading::Latin1);
    t->SetV1(r);
    TID3v2Record w = v2(QStringLiteral("Björk"), QStringLiteral("夏の歌"));
    w.TextEncoding = 0;
    w.readings[size_t(V2Text::Title)] = TextReading::Latin1;
    w.readings[size_t(V2Text::Artist)] = TextReading::Utf8;
    w.readings[size_t(V2Text::Album)] = TextReading::TagCodePage;
    w.readings[size_t(V2Text::Comment)] = TextReading::Utf16;
    w.readings[size_t(V2Text::Composer)] = TextReading::Utf8Declared;
    t->SetV2(w);
    ASSERT_EQ(t->V1.Title.reading(), TextReading::Latin1);
    ASSERT_EQ(t->V1.Artist.reading(), TextReading::TagCodePage);
    ASSERT_EQ(t->V1.Album.reading(), TextReading::Utf8);
    TID3List in;
    tagcache::loadV1Cache(in, tagcache::renderV1Cache(out));
    tagcache::loadV2Cache(in, tagcache::renderV2Cache(out), {});
    ASSERT_EQ(in.Count(), 1);
    EXPECT_EQ(in.at(0)->V1, t->V1);
    EXPECT_EQ(in.at(0)->V1.Comment.reading(), TextReading::Latin1);
    EXPECT_EQ(in.at(0)->V1.Title.text(), u"Motörhead");
    EXPECT_EQ(in.at(0)->V2, t->V2);
}

TEST_F(TagCache, RowsOfOlderVersionsAreReadByEvidence)
{
    // Written before the readings were kept: ID3v1 bytes are decided again;
    // an ID3v2 tag wholly of encoding 0 was read in the tag code page, so its
    // texts are read again from the bytes that gives back; a text that did
    // not come back whole takes its track out, to be read from its file.
    const QByteArray v1 = QByteArray("vireoCacheVersion2.0.0.0,0\r\n")
        + "/m/a.mp3,\"2010/05/06 07:08:10\",Mot\xF6rhead,\"D\xE9j\xE0 Vu\",\x89\xC4\x82\xCC\x89\xCC,,1999,5,3,1\r\n"
        + "/m/lost.mp3,\"2011/01/01 00:00:00\",B,T,A,,2000,255,0,2\r\n";
    const QString bjork = decodeWith("CP932", QByteArray("Bj\xF6rk"));
    ASSERT_EQ(bjork, QStringLiteral("Bj\uE49Ak"));
    const QByteArray v2 = utf16le(QStringLiteral(
        "vireoCacheVersion2.0.0.0,0\r\n"
        "/m/b.mp3,\"1999/01/01 00:00:00\",%1,%2,Plain,,,,,,,,,,ID3v2.3,0\r\n"
        "/m/lost.mp3,\"1999/01/01 00:00:00\",Caf\u30FB,T,,,,,,,,,,,ID3v2.3,0\r\n"
        "/m/lost2.mp3,\"1999/01/01 00:00:00\",A,%3,,,,,,,,,,,ID3v2.3,0\r\n"
        "/m/c.mp3,\"1999/01/01 00:00:00\",%2,Title,,,,,,,,,,,ID3v2.4,1\r\n")
        .arg(bjork, decodeWith("CP932", QStringView(u"ラブソング").toUtf8()),
             decodeWith("CP932", QStringView(u"夏の歌").toUtf8())));
    TID3List list;
    tagcache::loadV1Cache(list, v1);
    tagcache::loadV2Cache(list, v2, {});
    const TID3ListItem *a = list.find(QStringLiteral("/m/a.mp3"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->V1.Artist.text(), u"Motörhead");
    EXPECT_EQ(a->V1.Title.text(), u"Déjà Vu");
    EXPECT_EQ(a->V1.Album.text(), u"夏の歌");
    EXPECT_EQ(a->V1.Album.reading(), TextReading::TagCodePage);
    const TID3ListItem *b = list.find(QStringLiteral("/m/b.mp3"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->V2.Artist, u"Björk");
    EXPECT_EQ(b->V2.reading(V2Text::Artist), TextReading::Latin1);
    EXPECT_EQ(b->V2.Title, u"ラブソング");
    EXPECT_EQ(b->V2.reading(V2Text::Title), TextReading::Utf8);
    EXPECT_EQ(b->V2.reading(V2Text::Album), TextReading::Ascii);
    const TID3ListItem *c = list.find(QStringLiteral("/m/c.mp3"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->V2.reading(V2Text::Artist), TextReading::Utf16); // a Unicode tag: read as declared
    // "Caf・", "螟上・豁・": bytes the tag code page could not read.
    for (const QString &lost : {QStringLiteral("/m/lost.mp3"), QStringLiteral("/m/lost2.mp3")}) {
        EXPECT_EQ(list.find(lost), nullptr);
        EXPECT_TRUE(logMessages().join(u'\n').contains(lost));
    }
}

TEST_F(TagCache, FilesOfTheOldWriterStillLoad)
{
    // Hand-made rows as the old writer produced them (CP932 bytes, no quoted breaks).
    const QByteArray v1 = QByteArray("vireoCacheVersion2.0.0.0,0\r\n")
        + "\"/m/\x93\xfa\x96\x7b.mp3\",\"2010/05/06 07:08:10\",\x83\x41\x81\x5b\x83\x65\x83\x42\x83\x58\x83\x67,\"Song, One\",Alb,,1999,5,3,1\r\n"
        + "/m/b.mp3,\"2011/01/01 00:00:00\",B,T,A,\"say \"\"x\"\"\",2000,255,0,2\r\n";
    const QByteArray v2 = utf16le(QStringLiteral(
        "vireoCacheVersion2.0.0.0,0\r\n"
        "/m/b.mp3,\"1999/01/01 00:00:00\",BB,TT,AA,C,2000,Pop,12,e,cr,oa,u,co,ID3v2.3,0\r\n"
        "/m/only2.mp3,\"2012/03/04 05:06:08\",X,Y,Z,,,,,,,,,,ID3v2.4,1\r\n"));
    TID3List list;
    tagcache::loadV1Cache(list, v1);
    tagcache::loadV2Cache(list, v2, {});
    ASSERT_EQ(list.Count(), 3);
    const TID3ListItem *a = list.at(0);
    EXPECT_EQ(a->FileName, QStringLiteral("/m/日本.mp3"));
    EXPECT_EQ(a->V1.Artist.text(), QStringLiteral("アーティスト"));
    EXPECT_EQ(a->V1.Title.text(), QStringLiteral("Song, One"));
    EXPECT_EQ(a->V1.Genre, 5);
    EXPECT_EQ(a->V1.Track, 3);
    EXPECT_FALSE(a->HasV2);
    const TID3ListItem *b = list.at(1);
    EXPECT_EQ(b->V1.Comment.text(), QStringLiteral("say \"x\""));
    // Present in both: the date of the ID3v1 row holds.
    EXPECT_EQ(b->FileDate, int32_t((31u << 25) | (1u << 21) | (1u << 16)));
    EXPECT_TRUE(b->HasV1 && b->HasV2);
    EXPECT_EQ(b->V2.Title, QStringLiteral("TT"));
    EXPECT_EQ(b->V2.TrackNumber, 12);
    EXPECT_EQ(b->V2.MajorVersion, 3);
    const TID3ListItem *c = list.at(2);
    EXPECT_FALSE(c->HasV1);
    EXPECT_EQ(c->V2.MajorVersion, 4);
    EXPECT_EQ(c->V2.TextEncoding, 1);
    EXPECT_EQ(c->V2.TrackNumber, 0);
}

// Both caches read at once give what reading one after the other gives: the
// same tracks in the same order, the same log lines in the same order, and
// the messages on the caller's thread. The rows here hit every case: rows of
// both caches in step, ID3v2 rows of tracks the ID3v1 cache lacks, rows out
// of step, a short row, a row dropped for its readings, a clash of paths.
TEST_F(TagCache, BothCachesAtOnceReadAsOneAfterTheOther)
{
    const QByteArray v1 = QByteArray("vireoCacheVersion2.0.0.0,0\r\n")
        + "/m/a.mp3,\"2010/05/06 07:08:10\",A,T1,Al,,1999,5,3,1\r\n"
        + "/m/b.mp3,\"2011/01/01 00:00:00\",B,T2,Al,,2000,255,0,2\r\n"
        + "/m/only1.mp3,\"2011/01/01 00:00:00\",C,T3,Al,,2000,255,0,2\r\n"
        + "/m/c.mp3,\"2011/01/01 00:00:00\",D,T4,Al,,2000,255,0,2\r\n" + "/m/short.mp3,\"2011/01/01 00:00:00\"\r\n";
    const QString v2Text = QStringLiteral("vireoCacheVersion2.0.0.0,0\r\n"
                                          "/m/a.mp3,\"1999/01/01 00:00:00\",AA,TT,Alb,,,,,,,,,,ID3v2.3,0\r\n"
                                          "/m/only2.mp3,\"2012/03/04 05:06:08\",X,Y,Z,,,,,,,,,,ID3v2.4,1\r\n"
                                          "/m/c.mp3,\"1999/01/01 00:00:00\",CC,,Alb,,,,,,,,,,ID3v2.3,0\r\n"
                                          "/m/b.mp3,\"1999/01/01 00:00:00\",BB,,Alb,,,,,,,,,,ID3v2.3,0\r\n"
                                          "/m/bad.mp3,\"1999/01/01 00:00:00\",too few\r\n"
                                          "/m/lost.mp3,\"1999/01/01 00:00:00\",Caf\u30FB,T,,,,,,,,,,,ID3v2.3,0\r\n"
                                          "/m/only2.mp3,\"2012/03/04 05:06:08\",X2,Y,Z,,,,,,,,,,ID3v2.4,1\r\n");
    const QString v1File = home.file(QStringLiteral("vireo.3dt"));
    const QString v2File = home.file(QStringLiteral("vireo.2dt"));
    writeFile(v1File, v1);
    for (const QByteArray &v2 : {utf16le(v2Text), utf16le(QStringLiteral("vireoCacheVersion9,0\r\n"))}) {
        writeFile(v2File, v2);
        const qsizetype before = logMessages().size();
        TID3List one;
        QStringList oneSaid;
        tagcache::readV1Cache(one, v1File, [&](const QString &t) { oneSaid << t; });
        tagcache::readV2Cache(one, v2File, [&](const QString &t) { oneSaid << t; });
        const QStringList oneLog = logMessages().mid(before);
        TID3List both;
        QStringList bothSaid;
        const auto caller = std::this_thread::get_id();
        bool onCaller = true;
        auto say = [&](const QString &t) {
            bothSaid << t;
            onCaller = onCaller && std::this_thread::get_id() == caller;
        };
        tagcache::readCaches(both, v1File, v2File, say, say);
        EXPECT_EQ(logMessages().mid(before + oneLog.size()), oneLog);
        EXPECT_FALSE(oneLog.isEmpty());
        EXPECT_EQ(bothSaid, oneSaid);
        EXPECT_TRUE(onCaller);
        ASSERT_EQ(both.Count(), one.Count());
        for (qsizetype i = 0; i < one.Count(); ++i) {
            const TID3ListItem *x = one.at(i), *y = both.at(i);
            EXPECT_EQ(y->FileName, x->FileName) << i;
            EXPECT_EQ(y->FileDate, x->FileDate) << i;
            EXPECT_EQ(y->HasV1, x->HasV1) << i;
            EXPECT_EQ(y->HasV2, x->HasV2) << i;
            EXPECT_EQ(y->V1, x->V1) << i;
            EXPECT_EQ(y->V2, x->V2) << i;
        }
    }
    // What the rows hold, so that the comparison above compares something.
    writeFile(v2File, utf16le(v2Text));
    TID3List both;
    tagcache::readCaches(both, v1File, v2File, {}, {});
    ASSERT_GE(both.Count(), 5);
    EXPECT_EQ(both.at(0)->V2.Artist, u"AA");
    EXPECT_EQ(both.find(QStringLiteral("/m/b.mp3"))->V2.Artist, u"BB");
    EXPECT_EQ(both.find(QStringLiteral("/m/only2.mp3"))->V2.Artist, u"X2");
    EXPECT_EQ(both.find(QStringLiteral("/m/lost.mp3")), nullptr);
    EXPECT_FALSE(both.find(QStringLiteral("/m/only1.mp3"))->HasV2);
}

// The files are read a window at a time; whatever the window, they give
// what their whole text gives. The rows put every kind of row end, a quoted
// field across lines, doubled quotes, a row longer than the window, a
// surrogate pair, a blank line and a bad row where a window's edge can cut
// them; the last row's quote never closes, and a byte 0 ends the ID3v1 text.
TEST_F(TagCache, FilesReadThroughAnyWindowGiveWhatTheirWholeTextGives)
{
    QByteArray v1 = "vireoCacheVersion2.0.0.0,0\r\n";
    QString v2 = QStringLiteral("vireoCacheVersion2.0.0.0,0\r\n");
    for (int i = 0; i < 12; ++i) {
        const QByteArray n = QByteArray::number(i);
        const char *end = i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
        v1 += "/m/" + n + ".mp3,\"2010/05/06 07:08:10\",Art" + n + ",\"Ti,\"\"tle\"\"\r\n" + n + "\",Al,\""
            + QByteArray(i == 5 ? 200 : 3, 'c') + "\",1999,5," + n + "," + end;
        const QString m = QString::number(i);
        v2 += QStringLiteral("/m/") + m + QStringLiteral(".mp3,\"2010/05/06 07:08:10\",Art") + m
            + QStringLiteral(",\"T\u2028i\"\"t\r\nle\",\U0001F3B5Alb,") + QString(i == 7 ? 300 : 2, u'x')
            + QStringLiteral(",1999,Rock,") + m + QStringLiteral(",,,,,,ID3v2.4,3") + QString::fromLatin1(end);
        if (i == 4) {
            v1 += "\r\n/m/bad.mp3,x\n";
            v2 += QStringLiteral("\r\n/m/bad.mp3,x\u2028");
        }
    }
    v1 += "/m/open.mp3,\"2010/05/06 07:08:10\",A,T,Al,,1999,5,1,\"never closed\r\n";
    v2 += QStringLiteral("/m/open.mp3,\"2010/05/06 07:08:10\",A,T,Al,,,,,,,,,,ID3v2.3,0,,\"never closed\r\n");
    v1 += QByteArray("\0/m/after.mp3,\"2010/05/06 07:08:10\",A,T,Al,,1999,5,1\r\n", 55);
    QByteArray v2BigEndian("\xFE\xFF", 2);
    for (QChar c : v2) {
        v2BigEndian.append(char(c.unicode() >> 8));
        v2BigEndian.append(char(c.unicode() & 0xFF));
    }

    const QString v1File = home.file(QStringLiteral("vireo.3dt"));
    const QString v2File = home.file(QStringLiteral("vireo.2dt"));
    writeFile(v1File, v1);
    for (const QByteArray &v2Bytes : {utf16le(v2), v2BigEndian}) {
        writeFile(v2File, v2Bytes);
        // The rows' log lines, without the reader's own start and end.
        auto rowLog = [](qsizetype from) {
            QStringList lines = logMessages().mid(from);
            lines.removeIf([](const QString &l) { return l.contains(QStringLiteral("処理")); });
            return lines;
        };
        qsizetype logged = logMessages().size();
        TID3List whole;
        tagcache::loadV1Cache(whole, v1);
        tagcache::loadV2Cache(whole, v2Bytes, {});
        const QStringList wholeLog = rowLog(logged);
        EXPECT_EQ(wholeLog.size(), 12); // the bad row and the blank line before it, in each file, three lines each
        ASSERT_EQ(whole.Count(), 13);
        EXPECT_TRUE(whole.at(12)->HasV1 && whole.at(12)->HasV2);
        EXPECT_EQ(whole.at(5)->V1.Comment.text(), QString(30, u'c'));
        EXPECT_EQ(whole.at(7)->V2.Comment(), QString(300, u'x'));
        EXPECT_EQ(whole.at(3)->V2.Title, QStringLiteral("T\u2028i\"t\r\nle"));
        EXPECT_EQ(whole.find(QStringLiteral("/m/after.mp3")), nullptr);
        const QByteArray wholeV1 = tagcache::renderV1Cache(whole);
        const QByteArray wholeV2 = tagcache::renderV2Cache(whole);
        for (size_t window = 16; window < 700; ++window) {
            tagcache::setReadWindow(window);
            TID3List one, both;
            // A log of its own for each window (reading a long one back costs more than the reads).
            eventLog().close();
            QFile::remove(eventLog().unicodeLogPath());
            logged = 0;
            tagcache::readV1Cache(one, v1File);
            tagcache::readV2Cache(one, v2File, {});
            EXPECT_EQ(rowLog(logged), wholeLog) << window;
            tagcache::readCaches(both, v1File, v2File, {}, {});
            tagcache::setReadWindow(size_t(1) << 20);
            for (const TID3List *read : {&one, &both}) {
                ASSERT_EQ(read->Count(), whole.Count()) << window;
                EXPECT_EQ(tagcache::renderV1Cache(*read), wholeV1) << window;
                EXPECT_EQ(tagcache::renderV2Cache(*read), wholeV2) << window;
                EXPECT_EQ(tagcache::fingerprint(*read), tagcache::fingerprint(whole)) << window;
            }
        }
    }
}

TEST_F(TagCache, OldSplitRowsAreLoggedAndTheRestLoads)
{
    // The old writer quoted a field with a line break, but the old reader split
    // it; such a file now reads whole. Short rows and empty lines are logged.
    const QByteArray v2 = utf16le(QStringLiteral(
        "vireoCacheVersion2.0.0.0,0\r\n"
        "/m/a.mp3,\"2012/03/04 05:06:08\",X,\"two\r\nlines\",Z,,,,,,,,,,ID3v2.4,1\r\n"
        "\r\n"
        "/m/short.mp3,x\r\n"
        "/m/c.mp3,\"2012/03/04 05:06:08\",,,,,,,,,,,,,ID3v2.3\r\n"));
    TID3List list;
    tagcache::loadV2Cache(list, v2, {});
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.at(0)->V2.Title, QStringLiteral("two\r\nlines"));
    EXPECT_EQ(list.at(1)->V2.TextEncoding, 0); // 15 fields: no encoding field
    const QStringList log = logMessages();
    const QStringList expected = {
        QStringLiteral("ID3v2キャッシュ読み込みでエラー発生"), QStringLiteral("エラー行："), QStringLiteral("エラー項目：0"),
        QStringLiteral("ID3v2キャッシュ読み込みでエラー発生"), QStringLiteral("エラー行：/m/short.mp3,x"),
        QStringLiteral("エラー項目：2")};
    EXPECT_EQ(log, expected);
}

struct BadVersionCase {
    const char *name;
    QByteArray v1;
    QString v2;
    QString cause; // what the ID3v1 cache's message says is wrong
};
static void PrintTo(const BadVersionCase &c, std::ostream *os)
{
    *os << c.name;
}

class VersionLine : public TagCache, public ::testing::WithParamInterface<BadVersionCase> {};

TEST_P(VersionLine, MismatchIgnoresTheFileAndSaysWhy)
{
    const QByteArray row1 = "/m/a.mp3,\"2012/03/04 05:06:08\",A,T,B,C,1999,1,1,1\r\n";
    const QString row2 = QStringLiteral("/m/a.mp3,\"2012/03/04 05:06:08\",,,,,,,,,,,,,ID3v2.3,0\r\n");
    TID3List list;
    int messages = 0;
    QStringList problems;
    tagcache::loadV1Cache(list, GetParam().v1 + row1, [&](const QString &p) { problems << p; });
    tagcache::loadV2Cache(list, utf16le(GetParam().v2 + row2), [&](const QString &m) {
        ++messages;
        EXPECT_EQ(m, tagcache::v2VersionMessage());
    });
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(messages, 1);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(GetParam().cause)) << qPrintable(problems[0]);
}

INSTANTIATE_TEST_SUITE_P(Cache, VersionLine, ::testing::Values(
    BadVersionCase{"older", "vireoCacheVersion1.0.0.0,0\r\n", QStringLiteral("vireoCacheVersion1.0.0.0,0\r\n"),
                   QStringLiteral("バージョンが異なります（「vireoCacheVersion1.0.0.0」")},
    BadVersionCase{"letter_case", "VireoCacheVersion2.0.0.0,0\r\n", QStringLiteral("vireocacheversion2.0.0.0,0\r\n"),
                   QStringLiteral("バージョンが異なります")},
    BadVersionCase{"no_version_line", "", QString(), QStringLiteral("1行目がバージョン行")}),
    [](const auto &info) { return std::string(info.param.name); });

// The file reader names the file and the cause in the log and to the
// caller, reads nothing from it, and leaves it as it is.
TEST_F(TagCache, V1CacheOfAnotherVersionIsReportedByName)
{
    const QString file = home.file(QStringLiteral("vireo.3dt"));
    const QByteArray bytes = "vireoCacheVersion3.0.0.0,0\r\n/m/a.mp3,\"2012/03/04 05:06:08\",A,T,B,C,1999,1,1,1\r\n";
    writeFile(file, bytes);
    TID3List list;
    QStringList notices;
    tagcache::readV1Cache(list, file, [&](const QString &n) { notices << n; });
    EXPECT_EQ(list.Count(), 0);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].startsWith(file + QStringLiteral(": "))) << qPrintable(notices[0]);
    EXPECT_TRUE(notices[0].contains(QStringLiteral("vireoCacheVersion3.0.0.0")));
    EXPECT_TRUE(logMessages().contains(notices[0]));
    EXPECT_EQ(readFile(file), bytes);
}

TEST_F(TagCache, VersionLineComparesOnlyTheFirstField)
{
    TID3List list;
    tagcache::loadV1Cache(list,
                          "vireoCacheVersion2.0.0.0,9,x\r\n/m/a.mp3,\"2012/03/04 05:06:08\",A,T,B,C,1999,1,1,1\r\n");
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(TagCache, UnwritableDatesAreSkippedAndWritingGoesOn)
{
    TID3List list;
    for (int32_t date : {kDate, 0, -1, kDate}) {
        TID3ListItem *t = addTrack(list, QStringLiteral("/m/%1.mp3").arg(list.Count()), date);
        TID3v1Record r;
        r.Title = QByteArray("t");
        t->SetV1(r);
        t->SetV2(v2(QStringLiteral("t")));
    }
    TID3List back;
    tagcache::loadV1Cache(back, tagcache::renderV1Cache(list));
    tagcache::loadV2Cache(back, tagcache::renderV2Cache(list), {});
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.at(0)->FileName, QStringLiteral("/m/0.mp3"));
    EXPECT_EQ(back.at(1)->FileName, QStringLiteral("/m/3.mp3"));
    const QString log = logMessages().join(u'\n');
    EXPECT_EQ(log.count(QStringLiteral("ID3v1キャッシュ書き込みでエラー発生")), 2);
    EXPECT_EQ(log.count(QStringLiteral("ID3v2キャッシュ書き込みでエラー発生")), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("/m/2.mp3")));
}

TEST_F(TagCache, PathOutsideTheTagCodePageStaysOutOfBothCaches)
{
    // Its ID3v1 row would come back under another path and leave the track,
    // found again through its ID3v2 row, without its ID3v1 values.
    TID3List list;
    TID3ListItem *t = addTrack(list, QStringLiteral("/m/Björk.mp3"), kDate);
    TID3v1Record r;
    r.Title = QByteArray("t");
    t->SetV1(r);
    t->SetV2(v2(QStringLiteral("t")));
    TID3ListItem *u = addTrack(list, QStringLiteral("/m/Sigur Rós.mp3"), kDate);
    u->SetV2(v2(QStringLiteral("only v2")));
    TID3List back;
    tagcache::loadV1Cache(back, tagcache::renderV1Cache(list));
    tagcache::loadV2Cache(back, tagcache::renderV2Cache(list), {});
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.at(0)->FileName, QStringLiteral("/m/Sigur Rós.mp3"));
}

TEST_F(TagCache, BadNumbersAndDatesSkipOnlyTheirRow)
{
    const QByteArray v1 = QByteArray("vireoCacheVersion2.0.0.0,0\r\n")
        + "/m/a.mp3,\"2012/03/04 05:06:08\",A,T,B,C,1999,abc,1,1\r\n"
        + "/m/b.mp3,\"not a date\",A,T,B,C,1999,1,1,1\r\n"
        + "/m/c.mp3,\"2012/03/04 05:06:08\",A,T,B,C,1999,1,\r\n"
        + "/m/d.mp3,\"1970/01/01 00:00:00\",A,T,B,C,1999,300,1,1\r\n"
        + "/m/e.mp3,\"1970/01/01 00:00:00\",A,T,B,C,1999\r\n";
    TID3List list;
    tagcache::loadV1Cache(list, v1);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.at(0)->FileName, QStringLiteral("/m/c.mp3"));
    EXPECT_EQ(list.at(0)->V1.Track, 0); // an empty track field
    EXPECT_EQ(list.at(1)->FileName, QStringLiteral("/m/e.mp3"));
    EXPECT_EQ(list.at(1)->FileDate, 0);   // before 1980
    EXPECT_EQ(list.at(1)->V1.Genre, 255); // 7 fields: no genre field
}

TEST_F(TagCache, RepeatedPathsUpdateOneTrack)
{
    const QByteArray v1 = QByteArray("vireoCacheVersion2.0.0.0,0\r\n")
        + "/m/a.mp3,\"2012/03/04 05:06:08\",A,first,B,C,1999,1,1,1\r\n"
        + "/m/b.mp3,\"2012/03/04 05:06:08\",A,T,B,C,1999,1,1,1\r\n"
        + "/m/a.mp3,\"2013/03/04 05:06:08\",A,second,B,C,1999,1,1,1\r\n"
        + "/m/A.mp3,\"2013/03/04 05:06:08\",A,\"other case\",B,C,1999,1,1,1\r\n";
    TID3List list;
    tagcache::loadV1Cache(list, v1);
    ASSERT_EQ(list.Count(), 3); // paths compare exactly
    EXPECT_EQ(list.at(0)->V1.Title.text(), QStringLiteral("second"));
    EXPECT_EQ(list.at(0)->FileDate >> 25, 2012 - 1980); // the date stays
    EXPECT_EQ(list.at(2)->FileName, QStringLiteral("/m/A.mp3"));
}

TEST_F(TagCache, FilesAreReplacedWholeAndMissingFilesDoNothing)
{
    TID3List list;
    tagcache::readV1Cache(list, home.file(QStringLiteral("vireo.3dt")));
    tagcache::readV2Cache(list, home.file(QStringLiteral("vireo.2dt")), {});
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(logMessages().isEmpty());
    TID3ListItem *t = addTrack(list, QStringLiteral("/m/a.mp3"), kDate);
    t->SetV2(v2(QStringLiteral("t")));
    ASSERT_TRUE(tagcache::writeV2Cache(list, home.file(QStringLiteral("vireo.2dt"))));
    EXPECT_FALSE(QFile::exists(home.file(QStringLiteral("vireo.2dt.tmp~"))));
    TID3List back;
    tagcache::readV2Cache(back, home.file(QStringLiteral("vireo.2dt")), {});
    EXPECT_EQ(back.Count(), 1);
    // A folder where the file should be: the write fails and says so.
    TID3List none;
    EXPECT_FALSE(tagcache::writeV1Cache(none, home.path()).ok());
}

// A cache file of several megabytes: the part already read is given back
// while the rest is read, and every row still comes back whole, rows that
// cross the points where that happens among them.
TEST_F(TagCache, LargeV2CacheFileReadsBackEveryRow)
{
    TID3List list;
    const QString longText(700, QChar(u'長'));
    constexpr int kTracks = 4000;
    for (int i = 0; i < kTracks; ++i) {
        TID3ListItem *t = addTrack(list, QStringLiteral("/m/%1/track %2.mp3").arg(i / 10).arg(i), kDate);
        TID3v2Record r = v2(QStringLiteral("title %1").arg(i));
        r.setComment(longText + QString::number(i));
        r.setUrl(i % 3 ? QString() : QStringLiteral("http://127.0.0.1/%1").arg(i));
        t->SetV2(r);
    }
    const QString file = home.file(QStringLiteral("vireo.2dt"));
    ASSERT_TRUE(tagcache::writeV2Cache(list, file));
    ASSERT_GT(QFileInfo(file).size(), 4 << 20);
    TID3List back;
    tagcache::readV2Cache(back, file, {});
    ASSERT_EQ(back.Count(), kTracks);
    for (int i = 0; i < kTracks; ++i) {
        const TID3ListItem *t = back.at(i);
        ASSERT_EQ(t->FileName, list.at(i)->FileName);
        ASSERT_EQ(t->V2, list.at(i)->V2) << i;
    }
}

} // namespace

namespace {

ino_t inodeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(TagCache, UnchangedCachesAreNotRewritten)
{
    TID3List list;
    TID3ListItem *t = addTrack(list, QStringLiteral("/m/a.mp3"), kDate);
    t->SetV2(v2(QStringLiteral("t")));
    const QString file = home.file(QStringLiteral("vireo.2dt"));
    ASSERT_TRUE(tagcache::writeV2Cache(list, file));
    const ino_t first = inodeOf(file);
    ASSERT_TRUE(tagcache::writeV2Cache(list, file));
    EXPECT_EQ(inodeOf(file), first); // same bytes: the file stays as it is
    t->V2.Title = QStringLiteral("u");
    ASSERT_TRUE(tagcache::writeV2Cache(list, file));
    EXPECT_NE(inodeOf(file), first); // replaced through a new file
    TID3List back;
    tagcache::readV2Cache(back, file, {});
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.at(0)->V2.Title, QStringLiteral("u"));
}

} // namespace

// A large library's fingerprint is taken in two halves at once; a change on
// either side of the cut, or a track moved across it, still changes it.
TEST_F(TagCache, FingerprintOfALargeLibraryMissesNoChange)
{
    TID3List list;
    for (int i = 0; i < 40000; ++i) {
        TID3ListItem *t = addTrack(list, QStringLiteral("/m/%1.mp3").arg(i), kDate);
        TID3v1Record r;
        r.Title.set(QByteArray::number(i));
        t->SetV1(r);
        t->V2 = v2(QStringLiteral("t"));
        t->HasV2 = true;
    }
    const quint64 print = tagcache::fingerprint(list);
    EXPECT_EQ(tagcache::fingerprint(list), print);
    for (qsizetype i : {0, 19999, 20000, 39999}) {
        TID3ListItem *t = list.at(i);
        t->V2.Title = QStringLiteral("u");
        EXPECT_NE(tagcache::fingerprint(list), print) << i;
        t->V2.Title = QStringLiteral("t");
        ++t->FileDate;
        EXPECT_NE(tagcache::fingerprint(list), print) << i;
        --t->FileDate;
    }
    EXPECT_EQ(tagcache::fingerprint(list), print);
    // The same tracks with the two at the cut in each other's place.
    TID3List swapped;
    for (qsizetype i = 0; i < list.Count(); ++i) {
        const TID3ListItem *t = list.at(i == 19999 ? 20000 : i == 20000 ? 19999 : i);
        auto copy = std::make_unique<TID3ListItem>(t->FileName, t->FileDate);
        copy->SetV1(t->V1);
        copy->V2 = t->V2;
        copy->HasV2 = true;
        swapped.add(std::move(copy));
    }
    EXPECT_NE(tagcache::fingerprint(swapped), print);
}
