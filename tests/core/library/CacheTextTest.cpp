/*
 * Tests the comma-separated text of the library caches. splitFields is checked on single lines,
 * joinFields on what it quotes, and TextRows and ByteRows on reading joined rows back and on where
 * a line ends. splitLines is checked for list files, and parseDosDate and formatDosDate for the
 * packed date field, which the local pack helper builds for comparison. Each parameterised case
 * carries a name that PrintTo and the generated test names use.
 */
#include "core/library/CacheText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::cachetext;

namespace {

// One line and the fields splitFields must give for it.
struct SplitCase {
    const char *name;
    QString line;
    QStringList fields;
};
static void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << c.name;
}

class SplitLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLine, GivesFields)
{
    EXPECT_EQ(splitFields(GetParam().line), GetParam().fields);
}

// Worked rules: blanks around fields are dropped, a blank outside quotes splits like a comma, a
// doubled quote inside quotes is one quote, a final comma adds an empty field unless only blanks
// follow it, text right after a closing quote starts a new field, and an unclosed quote runs to
// the end of the line.
INSTANTIATE_TEST_SUITE_P(CommaRules, SplitLine, ::testing::Values(
    SplitCase{"plain", QStringLiteral("a,b,c"), {"a", "b", "c"}},
    SplitCase{"blanks_around_commas", QStringLiteral("  a ,  b"), {"a", "b"}},
    SplitCase{"blank_separates", QStringLiteral("a b"), {"a", "b"}},
    SplitCase{"quoted_comma", QStringLiteral("\"a,b\",c"), {"a,b", "c"}},
    SplitCase{"doubled_quote", QStringLiteral("\"say \"\"hi\"\"\""), {"say \"hi\""}},
    SplitCase{"empty_quoted", QStringLiteral("\"\",x"), {"", "x"}},
    SplitCase{"final_comma", QStringLiteral("a,"), {"a", ""}},
    SplitCase{"final_comma_then_blank", QStringLiteral("a, "), {"a"}},
    SplitCase{"two_commas", QStringLiteral("a,,b"), {"a", "", "b"}},
    SplitCase{"empty_line", QString(), {}},
    SplitCase{"blank_line", QStringLiteral("   "), {}},
    SplitCase{"text_after_quote", QStringLiteral("\"ab\"cd,e"), {"ab", "cd", "e"}},
    SplitCase{"unterminated_quote", QStringLiteral("x,\"ab,cd"), {"x", "ab,cd"}},
    SplitCase{"japanese", QStringLiteral("日本語,\"空 白\""), {"日本語", "空 白"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CommaText, JoinQuotesOnlyWhatNeedsIt)
{
    // Only fields that need it are quoted: an empty field stays bare, while a blank, comma, quote,
    // tab or control byte makes the field quoted, and an inner quote is doubled, so f"g becomes
    // "f""g".
    EXPECT_EQ(joinFields(QStringList{"a", "", "b c", "d,e", "f\"g", "日本"}),
              QStringLiteral("a,,\"b c\",\"d,e\",\"f\"\"g\",日本"));
    EXPECT_EQ(joinFields(QList<QByteArray>{"x", "\t", "y\x01"}), QByteArray("x,\"\t\",\"y\x01\""));
    // A code 0 would end the whole file for a reader.
    EXPECT_EQ(joinFields(QList<QByteArray>{QByteArray("ab\0cd", 5)}), QByteArray("ab"));
}

// Reads every row with TextRows and returns each row's fields joined by "|", so an empty row shows
// as ""; when lines is given it also collects each row's raw text, without its line break.
QStringList readAllRows(const QString &text, QStringList *lines = nullptr)
{
    QStringList rows;
    TextRows r(text, true);
    QStringList f;
    QStringView line;
    while (r.next(f, line)) {
        rows.append(f.join(u'|'));
        if (lines)
            lines->append(line.toString());
    }
    return rows;
}

// Each field here would trip a naive reader; joined and read back, two rows must give them
// unchanged and then the reader must report the end.
TEST(CommaText, RowsRoundTripEveryAwkwardField)
{
    const QStringList fields = {
        "plain", "", " lead", "trail ", "a,b", "\"", "\"\"", "x\"y", "line\r\nbreak", "cr\ronly",
        "lf\nonly", QStringLiteral("sep\u2028arator"), "tab\there", QStringLiteral("日本語のタイトル"), ",",
    };
    // Fields holding CR, LF or CR LF come back whole, so a closed quote carries its field across
    // line breaks, unlike the unclosed quote in LineStructure.
    const QString text = joinFields(fields) + QStringLiteral("\r\n") + joinFields(fields) + QStringLiteral("\r\n");
    TextRows r(text, true);
    QStringList got;
    QStringView line;
    ASSERT_TRUE(r.next(got, line));
    EXPECT_EQ(got, fields);
    ASSERT_TRUE(r.next(got, line));
    EXPECT_EQ(got, fields);
    EXPECT_FALSE(r.next(got, line));

    QList<QByteArray> bytes;
    // The field holding U+2028 is left out of the byte round trip; the text round trip above
    // covers it.
    for (const QString &f : fields)
        if (!f.contains(QChar(0x2028)))
            bytes.append(f.toUtf8());
    const QByteArray btext = joinFields(bytes) + "\r\n";
    ByteRows br(btext);
    QList<QByteArray> bgot;
    QByteArrayView bline;
    ASSERT_TRUE(br.next(bgot, bline));
    EXPECT_EQ(bgot, bytes);
    EXPECT_FALSE(br.next(bgot, bline));
}

TEST(CommaText, LineStructure)
{
    // Empty lines are rows of no fields; a final line break adds none; code 0 ends the text.
    QStringList lines;
    // "\n\r" counts as two breaks, giving an empty row between c and d; only CR LF is one break,
    // and the final CR LF adds no row.
    EXPECT_EQ(readAllRows(QStringLiteral("a,b\r\n\r\nc\n\rd\r\n"), &lines),
              (QStringList{"a|b", "", "c", "", "d"}));
    EXPECT_EQ(lines, (QStringList{"a,b", "", "c", "", "d"}));
    EXPECT_EQ(readAllRows(QStringLiteral("a\u2028b")), (QStringList{"a", "b"}));
    // The explicit length keeps "c" and "d" inside the string, so the reader must itself stop at
    // the code 0, giving only a and b.
    EXPECT_EQ(readAllRows(QString::fromUtf16(u"a\r\nb\0c\r\nd", 10)), (QStringList{"a", "b"}));
    // An unclosed quote keeps to its line, as the old reader did.
    EXPECT_EQ(readAllRows(QStringLiteral("x,\"open\r\ny,z\r\n")), (QStringList{"x|open", "y|z"}));
    // The byte reader does not treat U+2028 specially.
    ByteRows br(QByteArrayView("a\xe2\x80\xa8" "b\n"));
    QList<QByteArray> f;
    QByteArrayView l;
    ASSERT_TRUE(br.next(f, l));
    EXPECT_EQ(f, QList<QByteArray>{QByteArray("a\xe2\x80\xa8" "b")});
}

TEST(CommaText, SplitLinesForListFiles)
{
    // With the flag true, CR LF, CR, LF and U+2028 each end a line and a final break adds no empty
    // line; with it false, as below, U+2028 stays inside the line.
    EXPECT_EQ(splitLines(u"a\r\nb\rc\nd\u2028e\r\n", true), (QStringList{"a", "b", "c", "d", "e"}));
    // An empty line before the final break is kept as "".
    EXPECT_EQ(splitLines(u"a\r\n\r\n", true), (QStringList{"a", ""}));
    EXPECT_EQ(splitLines(u"", true), QStringList());
    EXPECT_EQ(splitLines(u"a\u2028b", false), QStringList{QStringLiteral("a\u2028b")});
}

struct DateCase {
    const char *text;
    int32_t packed; // -2: not a date
};

static void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << c.text;
}
class DateField : public ::testing::TestWithParam<DateCase> {};

// Builds the 32-bit DOS date: years since 1980 in the top 7 bits, then month, day, hour and
// minute, and seconds halved in the low 5 bits. Worked: pack(2001, 2, 3, 4, 5, 6) is 21<<25 |
// 2<<21 | 3<<16 | 4<<11 | 5<<5 | 3 = 709042339. From 2044 on the top bit is set, so the int32_t is
// negative.
constexpr int32_t pack(int y, int mo, int d, int h, int mi, int s)
{
    return int32_t((uint32_t(y - 1980) << 25) | (uint32_t(mo) << 21) | (uint32_t(d) << 16)
                   | (uint32_t(h) << 11) | (uint32_t(mi) << 5) | uint32_t(s / 2));
}

// Parses each case both as text and as bytes and needs the two to agree; a real date outside 1980
// to 2107 parses to 0, while text that is no date gives no value at all.
TEST_P(DateField, Parses)
{
    const auto got = parseDosDate(QString::fromLatin1(GetParam().text));
    const auto gotBytes = parseDosDate(QByteArrayView(GetParam().text));
    if (GetParam().packed == -2) {
        EXPECT_FALSE(got.has_value());
        EXPECT_FALSE(gotBytes.has_value());
    } else {
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, GetParam().packed);
        EXPECT_EQ(gotBytes, got);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cache, DateField, ::testing::Values(
    DateCase{"2001/02/03 04:05:06", pack(2001, 2, 3, 4, 5, 6)},
    DateCase{"2001/02/03 04:05:07", pack(2001, 2, 3, 4, 5, 6)}, // odd seconds read one lower
    DateCase{"1980/01/01 00:00:00", pack(1980, 1, 1, 0, 0, 0)},
    DateCase{"2107/12/31 23:59:58", pack(2107, 12, 31, 23, 59, 58)},
    DateCase{"1979/12/31 23:59:59", 0},
    DateCase{"2108/01/01 00:00:00", 0},
    DateCase{"2024/2/29 1:02:03", pack(2024, 2, 29, 1, 2, 3)},
    DateCase{"2023/02/29 00:00:00", -2},
    DateCase{"2001/13/01 00:00:00", -2},
    DateCase{"2001/01/01 24:00:00", -2},
    DateCase{"", -2},
    DateCase{"2001-01-01 00:00:00", -2},
    DateCase{"2001/01/01 00:00:00x", -2}),
    vireo::test::CaseName());
// clang-format on

TEST(CacheDate, FormatsValidDatesOnly)
{
    // Fields are written with two digits; 0, -1 and a day that does not exist give nothing, yet a
    // negative value is not refused as such, since the 2107 date packs to one.
    EXPECT_EQ(formatDosDate(pack(2001, 2, 3, 4, 5, 6)), QStringLiteral("2001/02/03 04:05:06"));
    EXPECT_EQ(formatDosDate(pack(2107, 12, 31, 23, 59, 58)), QStringLiteral("2107/12/31 23:59:58"));
    EXPECT_FALSE(formatDosDate(0).has_value());
    EXPECT_FALSE(formatDosDate(-1).has_value());
    EXPECT_FALSE(formatDosDate(pack(2001, 2, 30, 0, 0, 0)).has_value());
}

} // namespace
