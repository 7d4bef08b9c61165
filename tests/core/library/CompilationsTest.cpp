/*
 * Tests the compilation list: decoding its file from several encodings, encoding it as UTF-16
 * little-endian with a byte order mark, and looking names up without regard to case. The store
 * tests then check that adding and removing names recomputes each track's CompilationIndex, saves
 * the file and logs each change, with a fixture that gives a temporary program folder and turns
 * logging on. The last tests cover a file that is not text, which must fail to load and must not
 * be written over, and text ended by code 0, which must still load.
 */
#include "tests/core/library/LibraryTestUtil.h"

#include "core/library/Compilations.h"
#include "core/library/LibraryStore.h"
#include "core/platform/Paths.h"

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::test;

namespace {

struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QStringList names;
};
static void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

class CompilationFile : public ::testing::TestWithParam<DecodeCase> {};

// decode is static and turns the raw file bytes into names, one per line.
TEST_P(CompilationFile, DecodesEveryEncoding)
{
    EXPECT_EQ(CompilationList::decode(GetParam().bytes), GetParam().names);
}

// Worked cases: marked UTF-16 of either byte order and marked UTF-8 are read by their mark,
// unmarked bytes are read as UTF-8 or else as CP932, an empty line is an empty name, U+2028 ends a
// line, and code 0 ends the text, so the "c" after it is lost.
INSTANTIATE_TEST_SUITE_P(Encodings, CompilationFile, ::testing::Values(
    DecodeCase{"utf16le", QByteArray("\xFF\xFE" "B\0e\0s\0t\0\r\0\n\0\xE5\x65\x2C\x67\r\0\n\0", 22), {"Best", "日本"}},
    DecodeCase{"utf16be", QByteArray("\xFE\xFF\0B\0e\0s\0t\0\n\x65\xE5", 14), {"Best", "日"}},
    DecodeCase{"utf8_bom", QByteArray("\xEF\xBB\xBF" "Best\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n"), {"Best", "日本"}},
    DecodeCase{"unmarked_utf8", QByteArray("Best\n\xE6\x97\xA5\xE6\x9C\xAC"), {"Best", "日本"}},
    DecodeCase{"unmarked_cp932", QByteArray("Best\r\n\x93\xfa\x96\x7b\r\n"), {"Best", "日本"}},
    DecodeCase{"empty_lines_are_names", QByteArray("a\r\n\r\nb\r\n"), {"a", "", "b"}},
    DecodeCase{"line_separator", QByteArray("\xFF\xFE" "a\0\x28\x20" "b\0", 8), {"a", "b"}},
    DecodeCase{"nul_ends_text", QByteArray("a\r\nb\0c\r\n", 8), {"a", "b"}},
    DecodeCase{"empty_file", QByteArray(), {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CompilationList, EncodesUtf16WithMarkAndCrLf)
{
    // The mark comes first and every name, the last one too, is followed by CR LF.
    EXPECT_EQ(CompilationList::encode({"A", "日"}),
              QByteArray("\xFF\xFE"
                         "A\0\r\0\n\0\xE5\x65\r\0\n\0",
                         14));
    // An empty list still writes the two-byte mark.
    EXPECT_EQ(CompilationList::encode({}), QByteArray("\xFF\xFE", 2));
}

TEST(CompilationList, LooksUpWithoutRegardToCase)
{
    CompilationList l;
    // Comparison ignores case but not width: the full-width entry stays apart from "Best" and is
    // found only by a full-width query.
    l.setNames({"Best", "Hits", "best", "Ｂｅｓｔ"});
    EXPECT_EQ(l.indexOf(u"BEST"), 0); // the first equal entry
    EXPECT_EQ(l.indexOf(u"hits"), 1);
    EXPECT_EQ(l.indexOf(u"ｂｅｓｔ"), 3);
    // There is no prefix matching: "Bes" finds nothing.
    EXPECT_EQ(l.indexOf(u"Bes"), -1);
    // add refuses a name already present in another case.
    EXPECT_FALSE(l.add(QStringLiteral("HITS")));
    // remove drops only the first equal entry, "Best" at index 0, so "best" moves to index 1 and
    // is what the next lookup finds.
    EXPECT_TRUE(l.remove(QStringLiteral("BEST")));
    EXPECT_EQ(l.names(), (QStringList{"Hits", "best", "Ｂｅｓｔ"}));
    EXPECT_EQ(l.indexOf(u"Best"), 1);
    EXPECT_FALSE(l.remove(QStringLiteral("nothing")));
}

class StoreCompilations : public ::testing::Test {
protected:
    TempProgramFolder home;
    LogOn log;
};

// Three tracks: one with only an ID3v2 album, one with only an ID3v1 album, and one with neither;
// each add or remove must recompute CompilationIndex on all of them.
TEST_F(StoreCompilations, AddAndRemoveSaveRefreshAndLog)
{
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    auto *v2only = store.Tracks().add(std::make_unique<TID3ListItem>(QStringLiteral("/m/1.mp3"), 0));
    TID3v2Record r;
    r.Album = QStringLiteral("BEST");
    v2only->SetV2(r);
    auto *both = store.Tracks().add(std::make_unique<TID3ListItem>(QStringLiteral("/m/2.mp3"), 0));
    TID3v1Record one;
    one.Album = QByteArray("Hits");
    both->SetV1(one);
    auto *none = store.Tracks().add(std::make_unique<TID3ListItem>(QStringLiteral("/m/3.mp3"), 0));
    ASSERT_FALSE(store.PreferV2()); // the compilation album is always ID3v2 first

    // Worked: after Best and hits are added, BEST in the ID3v2 tag matches entry 0 and Hits in the
    // ID3v1 tag matches entry 1, while the tagless track stays at -1.
    ASSERT_TRUE(store.AddCompilation(QStringLiteral("Best")));
    ASSERT_TRUE(store.AddCompilation(QStringLiteral("hits")));
    ASSERT_TRUE(store.AddCompilation(QStringLiteral("HITS"))); // already there: nothing happens
    EXPECT_EQ(store.Compilations(), (QStringList{"Best", "hits"}));
    EXPECT_EQ(v2only->CompilationIndex, 0);
    EXPECT_EQ(both->CompilationIndex, 1);
    EXPECT_EQ(none->CompilationIndex, -1);
    // The file is saved after each change and must equal encode of the list as it now stands.
    EXPECT_EQ(readFile(store.CompilationFile()), CompilationList::encode({"Best", "hits"}));

    // Removing Best shifts hits to index 0; removing a name not in the list still succeeds.
    ASSERT_TRUE(store.RemoveCompilation(QStringLiteral("BEST")));
    ASSERT_TRUE(store.RemoveCompilation(QStringLiteral("nothing")));
    EXPECT_EQ(v2only->CompilationIndex, -1);
    EXPECT_EQ(both->CompilationIndex, 0);

    // The first entry comes before any add, so it is logged when the store is made; the duplicate
    // add and the removal of an absent name log nothing, hence two add pairs and one remove pair.
    const QStringList expected = {
        QStringLiteral("コンピレーションファイルは存在しない"),
        QStringLiteral("コンピレーション設定に[ Best ] を追加します"),
        store.CompilationFile() + QStringLiteral("を保存しました。"),
        QStringLiteral("コンピレーション設定に[ hits ] を追加します"),
        store.CompilationFile() + QStringLiteral("を保存しました。"),
        QStringLiteral("コンピレーション設定に[ BEST ] を削除します"),
        store.CompilationFile() + QStringLiteral("を保存しました。"),
    };
    EXPECT_EQ(logMessages(), expected);

    // An empty line in the list makes tagless tracks compilation tracks.
    store.setCompilations({"x", ""});
    // After RefreshFlags the tagless track's empty album matches the "" at index 1.
    store.RefreshFlags();
    EXPECT_EQ(none->CompilationIndex, 1);
}

TEST_F(StoreCompilations, LoadedWhenTheStoreIsMade)
{
    // vireo.cpi in the program folder is read when the store is constructed; its CR LF lines
    // become the names in order.
    writeFile(home.file(QStringLiteral("vireo.cpi")), QByteArray("A\r\nB\r\n"));
    TID3TagUseful store(programPath(u""));
    store.setSaveCachesOnDestroy(false);
    EXPECT_EQ(store.Compilations(), (QStringList{"A", "B"}));
    EXPECT_EQ(logMessages().value(0), QStringLiteral("コンピレーションファイルの読み込み"));
}

// A compilation list that is not text fails to load with the file's name
// and the cause, and a later save does not replace it.
TEST(CompilationList, BinaryFileIsReportedAndNotWrittenOver)
{
    TempProgramFolder home;
    const QString file = home.file(QStringLiteral("vireo.cpi"));
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20) + QByteArray(300, '\x55');
    writeFile(file, jpeg);
    CompilationList list;
    const Result r = list.load(file);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.code(), ErrorCode::BadData);
    EXPECT_TRUE(r.message().startsWith(file + QStringLiteral(": "))) << qPrintable(r.message());
    EXPECT_TRUE(r.message().contains(QStringLiteral("NUL"))) << qPrintable(r.message());
    // The failed load leaves the list with no names.
    EXPECT_EQ(list.Count(), 0);
    list.add(QStringLiteral("Best"));
    // After a failed load save refuses to write, so the file keeps its original bytes.
    EXPECT_FALSE(list.save(file).ok());
    EXPECT_EQ(readFile(file), jpeg);

    // The store keeps the problem for the command line to print.
    TID3TagUseful store(home.path() + QStringLiteral("vireo"));
    store.setSaveCachesOnDestroy(false);
    // The store keeps the load problem as text starting with the file's path, and adding a
    // compilation then fails without touching the file.
    EXPECT_TRUE(store.compilationProblem().startsWith(file)) << qPrintable(store.compilationProblem());
    EXPECT_FALSE(store.AddCompilation(QStringLiteral("Best")).ok());
    EXPECT_EQ(readFile(file), jpeg);
}

TEST(CompilationList, OwnFilesAndTextEndedByANulStillLoad)
{
    TempProgramFolder home;
    const QString file = home.file(QStringLiteral("vireo.cpi"));
    // Six zero bytes after the list's own UTF-16 output must neither stop it loading nor add
    // names.
    writeFile(file, CompilationList::encode({QStringLiteral("Best"), QStringLiteral("日本")}) + QByteArray(6, '\0'));
    CompilationList list;
    ASSERT_TRUE(list.load(file));
    EXPECT_EQ(list.names(), (QStringList{QStringLiteral("Best"), QStringLiteral("日本")}));
    // Plain bytes with a code 0 inside also load, with the text cut at that code.
    writeFile(file, QByteArray("a\r\nb\0c\r\n", 8));
    ASSERT_TRUE(list.load(file));
    EXPECT_EQ(list.names(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

} // namespace
