/*
 * Tests the reading and writing of comma-separated lists that use double quotes, with each table
 * row pairing a stored text with its list of items. Reading is checked on forms the writer never
 * produces, such as unquoted blanks and an unclosed quote. Writing is checked on which items need
 * quotes, and the round-trip test ties the two together. The PrintTo overload and the CaseName
 * generator give each parameterised case a readable name in test output.
 */
#include "core/settings/CommaText.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vireo;

namespace {
// One case: the stored text, and the items it reads as or is written from.
struct CommaCase {
    const char16_t *text;
    QStringList items;
};
void PrintTo(const CommaCase &c, std::ostream *os)
{
    *os << QString::fromUtf16(c.text).toStdString() << " " << c.items.size() << " items";
}
class CommaRead : public ::testing::TestWithParam<CommaCase> {};
class CommaWrite : public ::testing::TestWithParam<CommaCase> {};
// Builds a QStringList from UTF-16 literals, so the tables can hold non-ASCII items.
QStringList L(std::initializer_list<const char16_t *> items)
{
    QStringList out;
    for (const char16_t *i : items)
        out << QString::fromUtf16(i);
    return out;
}
} // namespace

TEST_P(CommaRead, SplitsLikeTheStoredForm)
{
    EXPECT_EQ(readCommaText(GetParam().text), GetParam().items) << qPrintable(QString::fromUtf16(GetParam().text));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CommaRead,
    ::testing::Values(
        CommaCase{u"", {}},
        CommaCase{u"Rock", L({u"Rock"})},
        CommaCase{u"Rock,Pop", L({u"Rock", u"Pop"})},
        CommaCase{u"\"Hip Hop\",Rock", L({u"Hip Hop", u"Rock"})},
        CommaCase{u"Hip Hop", L({u"Hip", u"Hop"})}, // unquoted items end at a blank
        CommaCase{u"  Rock ,\t Pop  ", L({u"Rock", u"Pop"})},
        CommaCase{u"a,,b", L({u"a", u"", u"b"})},
        CommaCase{u"a,", L({u"a", u""})},
        CommaCase{u"a, ", L({u"a"})},
        CommaCase{u"\"\"", L({u""})},
        CommaCase{u"\"say \"\"hi\"\"\",x", L({u"say \"hi\"", u"x"})},
        CommaCase{u"\"open", L({u"open"})},
        CommaCase{u"\"a\"b,c", L({u"a", u"b", u"c"})},
        CommaCase{u"ジャズ,\"J-Pop\"", L({u"ジャズ", u"J-Pop"})}),
    vireo::test::CaseName());
// clang-format on

TEST_P(CommaWrite, QuotesWhatNeedsIt)
{
    // An empty list writes as empty text, while a list of one empty item writes as a pair of
    // quotes, so the two stay apart when read back.
    EXPECT_EQ(writeCommaText(GetParam().items), QString::fromUtf16(GetParam().text));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, CommaWrite,
    ::testing::Values(
        CommaCase{u"", {}},
        CommaCase{u"\"\"", L({u""})},
        CommaCase{u"Rock,Pop", L({u"Rock", u"Pop"})},
        CommaCase{u"\"Hip Hop\",Rock", L({u"Hip Hop", u"Rock"})},
        CommaCase{u"\"a,b\",\"say \"\"hi\"\"\"", L({u"a,b", u"say \"hi\""})},
        CommaCase{u"a,,b", L({u"a", u"", u"b"})},
        CommaCase{u"\"tab\there\"", L({u"tab\there"})}),
    vireo::test::CaseName());
// clang-format on

TEST(CommaText, ListsSurviveTheRoundTrip)
{
    // Items with a blank, a comma, quotes, surrounding blanks or no characters survive only
    // because writing quotes them; unquoted, reading would split or trim them.
    const QStringList lists[] = {L({u"Hip Hop"}), L({u"a", u"b,c", u"\"d\"", u" e "}), L({u"", u"x"}),
                                 L({u"Rock"}), L({u"ＭＳ Ｐゴシック", u"Acid Jazz"})};
    for (const QStringList &list : lists)
        EXPECT_EQ(readCommaText(writeCommaText(list)), list) << qPrintable(writeCommaText(list));
}
