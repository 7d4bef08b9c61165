/*
 * Checks the playlist file format end to end: parseM3U turns raw bytes in any of the accepted
 * encodings into entries. There are two renderers: the Unicode form is UTF-16LE with a byte-order
 * mark, and the plain form is UTF-8 without one, both with CRLF after each entry. TM3UFile ties
 * these together: create and load parse a file, and save writes the Unicode form. A relative entry
 * is resolved against the playlist's own folder.
 */
#include "core/playlists/M3UFile.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vireo;

namespace {

// Writes each UTF-16 unit low byte first, with no byte-order mark. Callers add the mark
// themselves.
QByteArray utf16le(const QString &s)
{
    QByteArray out;
    for (QChar c : s) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

// Writes each UTF-16 unit high byte first, for the big-endian cases.
QByteArray utf16be(const QString &s)
{
    QByteArray out;
    for (QChar c : s) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

struct ParseCase {
    const char *name;
    QByteArray bytes;
    QStringList entries;
};
static void PrintTo(const ParseCase &c, std::ostream *os)
{
    *os << c.name;
}

class M3UParse : public ::testing::TestWithParam<ParseCase> {};

// The whole byte string goes in, and the exact entry list must come out, empty lines included.
TEST_P(M3UParse, GivesTheEntries)
{
    EXPECT_EQ(parseM3U(GetParam().bytes), GetParam().entries);
}

const QString kJa = QStringLiteral("/音楽/曲.mp3");

// Only lines that begin with "#" are dropped. A "#" later in the line, or after a leading space,
// stays part of the entry. CR, LF and CRLF each end one line, but LF then CR is two breaks, so an
// empty entry appears. A zero byte ends the text, so "c" and "d" are never read. A UTF-16 odd last
// byte is ignored. U+2028 also breaks a line, and CRLF followed by it makes only one break. No
// bytes give no entries, not one empty entry.
INSTANTIATE_TEST_SUITE_P(
    Bytes, M3UParse,
    ::testing::Values(
        ParseCase{"ExtendedLinesDropped", "#EXTM3U\r\n#EXTINF:215,Artist - Title\r\nC:\\Music\\a.mp3\r\n",
                  {QStringLiteral("C:\\Music\\a.mp3")}},
        ParseCase{"LfOnly", "a.mp3\nb.mp3\n", {QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}},
        ParseCase{"CrOnlyAndNoFinalBreak", "a\rb", {QStringLiteral("a"), QStringLiteral("b")}},
        ParseCase{"EmptyLineKept", "a\r\n\r\nb\r\n", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        ParseCase{"LfCrIsTwoBreaks", "a\n\rb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        ParseCase{"HashInsideIsEntry", "a#b.mp3\r\n #c\r\n", {QStringLiteral("a#b.mp3"), QStringLiteral(" #c")}},
        ParseCase{"ZeroEndsText", QByteArray("a\r\nb\0c\r\nd", 10), {QStringLiteral("a"), QStringLiteral("b")}},
        ParseCase{"Utf8WithMark", QByteArray("\xEF\xBB\xBF") + kJa.toUtf8() + "\r\n", {kJa}},
        ParseCase{"Utf8WithoutMark", kJa.toUtf8() + "\n", {kJa}},
        ParseCase{"ShiftJisWithoutMark", QByteArray("\x89\xb9\x8a\x79.mp3\r\n"), {QStringLiteral("音楽.mp3")}},
        ParseCase{"Utf16LE", QByteArray("\xFF\xFE", 2) + utf16le(kJa + QStringLiteral("\r\nb\r\n")),
                  {kJa, QStringLiteral("b")}},
        ParseCase{"Utf16BE", QByteArray("\xFE\xFF", 2) + utf16be(kJa + QStringLiteral("\r\nb")),
                  {kJa, QStringLiteral("b")}},
        ParseCase{"Utf16OddTrailingByte", QByteArray("\xFF\xFE", 2) + utf16le(QStringLiteral("ab")) + "x",
                  {QStringLiteral("ab")}},
        ParseCase{"LineSeparator", QByteArray("\xFF\xFE", 2) + utf16le(QStringLiteral("a\u2028b\r\n\u2028c")),
                  {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
        ParseCase{"Empty", QByteArray(), {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(M3URender, UnicodeFormOfTwoEntriesIsSixteenBytes)
{
    const QByteArray bytes = renderM3UUnicode({QStringLiteral("a"), QStringLiteral("bc")});
    // Two bytes of mark plus seven UTF-16 units ("a", CR, LF, "b", "c", CR, LF) give 2 + 14 = 16
    // bytes.
    EXPECT_EQ(bytes, QByteArray("\xFF\xFE" "a\0\r\0\n\0b\0c\0\r\0\n\0", 16));
    // With no entries the Unicode form is just the mark, while the plain form is empty.
    EXPECT_EQ(renderM3UUnicode({}), QByteArray("\xFF\xFE", 2));
}

TEST(M3URender, PlainFormIsUtf8WithCrLf)
{
    EXPECT_EQ(renderM3UPlain({kJa, QStringLiteral("/b.mp3")}), kJa.toUtf8() + "\r\n/b.mp3\r\n");
    EXPECT_EQ(renderM3UPlain({}), QByteArray());
}

TEST(TM3UFile, SaveDropsExtendedInformationAndReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("リスト.m3u"));
    test::writeFile(path, "#EXTM3U\n#EXTINF:215,Artist - Title\n" + kJa.toUtf8() + "\n");
    // create reads the file at once; the extended lines are gone from the entries before anything
    // is saved.
    auto m3u = TM3UFile::create(path);
    ASSERT_TRUE(m3u.ok()) << qPrintable(m3u.message());
    EXPECT_EQ(m3u->entries(), QStringList{kJa});
    ASSERT_TRUE(m3u->save().ok());
    // save always writes the Unicode form, whatever form the file was read in.
    EXPECT_EQ(test::readFile(path), QByteArray("\xFF\xFE", 2) + utf16le(kJa + QStringLiteral("\r\n")));
    ASSERT_TRUE(m3u->load().ok());
    EXPECT_EQ(m3u->entries(), QStringList{kJa});
}

TEST(TM3UFile, MissingFileFailsNamingIt)
{
    auto m3u = TM3UFile::create(QStringLiteral("/nonexistent/x.m3u"));
    ASSERT_FALSE(m3u.ok());
    EXPECT_EQ(m3u.code(), ErrorCode::NotFound);
    EXPECT_TRUE(m3u.message().contains(QStringLiteral("/nonexistent/x.m3u")));
}

TEST(TM3UFile, FailedSaveKeepsFileAndEntries)
{
    // root ignores folder permissions, so the save would succeed and the test could not fail it.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.m3u"));
    test::writeFile(path, "old\r\n");
    // With write permission removed from the folder, save cannot write there and must fail.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    TM3UFile m3u(path, {QStringLiteral("new")});
    EXPECT_FALSE(m3u.save().ok());
    // Write permission is restored before checking, so the temporary folder can be removed
    // afterwards.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(test::readFile(path), QByteArray("old\r\n"));
    // A failed save keeps the new entries in memory and leaves the old file on disk.
    EXPECT_EQ(m3u.entries(), QStringList{QStringLiteral("new")});
}

TEST(TM3UFile, PlainWriterIntoMissingFolderFails)
{
    Result r = writePlainPlaylist(QStringLiteral("/nonexistent/dir/x.m3u"), {QStringLiteral("a")});
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.message().isEmpty());
}

TEST(M3UResolve, RelativeEntriesJoinThePlaylistFolder)
{
    const QString list = QStringLiteral("/music/lists/a.m3u");
    // An absolute entry is returned as it is.
    EXPECT_EQ(resolveM3UEntry(list, QStringLiteral("/abs/x.mp3")), QStringLiteral("/abs/x.mp3"));
    EXPECT_EQ(resolveM3UEntry(list, QStringLiteral("x.mp3")), QStringLiteral("/music/lists/x.mp3"));
    // Backslashes count as separators, and ".." is collapsed against the playlist's folder.
    EXPECT_EQ(resolveM3UEntry(list, QStringLiteral("..\\曲\\x.mp3")), QStringLiteral("/music/曲/x.mp3"));
    // A drive-letter path is returned unchanged instead of being joined to the folder.
    EXPECT_EQ(resolveM3UEntry(list, QStringLiteral("C:\\x.mp3")), QStringLiteral("C:\\x.mp3"));
    EXPECT_EQ(resolveM3UEntry(list, QString()), QString());
}

} // namespace
