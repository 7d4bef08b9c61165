/*
 * Checks that the CSV export writes a UTF-8 header row and then one CRLF-ended row per library
 * track, built only from the track's ID3v1 fields. It also checks that writing to disk either
 * replaces the target file entirely or fails with a message. The fixture owns a TID3TagUseful
 * store, and each test adds tracks to it directly and compares renderCsv's bytes with the expected
 * output.
 */
#include "tests/support/TestSupport.h"

#include "core/fileops/CsvExport.h"
#include "core/library/LibraryStore.h"
#include "core/platform/CodePage.h"
#include "core/platform/Paths.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {

const QByteArray kHeader = QStringLiteral("\"ファイル名\",\"トラックNO\",\"タイトル\",\"アーティスト名\",\"アルバム名\",\"年\",\"ジャンル\",\"コメント\"\r\n").toUtf8();

class Csv : public ::testing::Test {
protected:
    // home is declared before store, so the temporary program folder already exists when store's
    // constructor calls programPath.
    Csv() : store(programPath(u"")) { store.setSaveCachesOnDestroy(false); }
    // The store takes ownership of the new item, and the returned pointer lets the test set tags
    // on it.
    TID3ListItem *add(const QString &path) { return store.Tracks().add(std::make_unique<TID3ListItem>(path, 1)); }
    TempProgramFolder home;
    TID3TagUseful store;
};

TEST_F(Csv, EmptyLibraryGivesTheHeaderOnly)
{
    EXPECT_EQ(renderCsv(store), kHeader);
}

TEST_F(Csv, OneLinePerTrackFromTheId3v1Values)
{
    TID3v1Record r;
    r.Title = QByteArray("say \"hi\"");
    // The artist is stored in the tag code page, and the CSV must show it decoded as UTF-8.
    r.Artist = toTagCodePage(QStringLiteral("歌手"));
    r.Album = QByteArray("Al\r\nbum");
    r.Year = QByteArray("1999");
    r.Comment = QByteArray("c");
    r.Genre = 17;
    r.Track = 3;
    add(QStringLiteral("/m/日本/a.mp3"))->SetV1(r);
    TID3v2Record v2;
    v2.Title = QStringLiteral("not used");
    // A track with only an ID3v2 tag gets track "0" and empty fields, so its v2 title never
    // reaches the CSV.
    add(QStringLiteral("/m/v2only.mp3"))->SetV2(v2);
    // Genre 17 renders as Rock above; genre 255 here gives an empty field, and track 0 gives "0".
    r.Genre = 255;
    r.Track = 0;
    add(QStringLiteral("/m/no genre.mp3"))->SetV1(r);
    const QByteArray expected = kHeader
        + QStringLiteral("\"/m/日本/a.mp3\",\"3\",\"say \"hi\"\",\"歌手\",\"Al\r\nbum\",\"1999\",\"Rock\",\"c\"\r\n").toUtf8()
        + "\"/m/v2only.mp3\",\"0\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
        + "\"/m/no genre.mp3\",\"0\",\"say \"hi\"\",\"\xe6\xad\x8c\xe6\x89\x8b\",\"Al\r\nbum\",\"1999\",\"\",\"c\"\r\n";
    EXPECT_EQ(renderCsv(store), expected);
}

TEST_F(Csv, WritesTheFileWholeOrNotAtAll)
{
    add(QStringLiteral("/m/a.mp3"));
    const QString file = home.file(QStringLiteral("out.csv"));
    writeFile(file, "old contents");
    ASSERT_TRUE(exportCsv(store, file));
    // The old contents are gone: the file holds exactly the bytes renderCsv gives.
    EXPECT_EQ(readFile(file), renderCsv(store));
    const Result r = exportCsv(store, home.file(QStringLiteral("no/such/folder/out.csv")));
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.message().isEmpty());
}

} // namespace
