// Patterns, name rules and text actions: the pure parts of the tag tools.
#include "core/tagtools/NameRules.h"
#include "core/tagtools/TagPattern.h"
#include "core/tagtools/TextActions.h"

#include <gtest/gtest.h>

using namespace vireo::tagtools;

namespace {

// The one set of field values every pattern case expands against. Track is a number and disc is
// the text "1/2", yet both take a width: "%disc:2%" gives "01/2", so only the leading number of
// the disc text is padded.
FieldValues sample()
{
    FieldValues v;
    v.artist = QStringLiteral("宇多田ヒカル");
    v.album = QStringLiteral("First Love");
    v.title = QStringLiteral("Automatic");
    v.track = 3;
    v.disc = QStringLiteral("1/2");
    v.fileName = QStringLiteral("03 automatic");
    v.folder = QStringLiteral("First Love");
    return v;
}

} // namespace

// "%TITLE%" expands like "%title%", so placeholder names match in any case. "%%" gives one literal
// percent sign. A field with no value, such as year here, adds nothing and leaves no separator
// behind.
TEST(TagPattern, ExpandsFieldsWidthsAndPercent)
{
    const struct {
        const char16_t *pattern, *expected;
    } cases[] = {
        {u"%artist% - %title%", u"宇多田ヒカル - Automatic"},
        {u"%track:2% %title%", u"03 Automatic"},
        {u"%disc:2%-%track:3%", u"01/2-003"},
        {u"100%% %TITLE%", u"100% Automatic"},
        {u"%folder%/%filename%", u"First Love/03 automatic"},
        {u"%year%%title%", u"Automatic"}, // an empty field gives nothing
    };
    // ASSERT stops at the first pattern that fails to parse and prints its error. EXPECT goes on
    // and names the pattern for each wrong expansion.
    for (const auto &c : cases) {
        const TagPattern p = TagPattern::parse(QString::fromUtf16(c.pattern));
        ASSERT_TRUE(p.ok()) << p.error().toStdString();
        EXPECT_EQ(expandPattern(p, sample()), QString::fromUtf16(c.expected)) << QString::fromUtf16(c.pattern).toStdString();
    }
    // levels() counts the "/"-separated levels: two slashes give three levels (artist folder,
    // album folder, file name).
    EXPECT_EQ(TagPattern::parse(QStringLiteral("%artist%/%album%/%track% %title%")).levels(), 3);
}

TEST(TagPattern, RefusesWhatCannotBeUsed)
{
    // Unknown placeholders, an unclosed sign, widths on texts or out of
    // range, and patterns of nothing but separators each say what is wrong.
    for (const char16_t *bad : {u"%artst% - %title%", u"%title", u"%title:2%", u"%track:0%", u"%track:x%", u" - ",
                                u"/", u"%%", u"%skip%"}) {
        // Besides ok() and error(), each refused pattern must leave parts() empty, so a caller can
        // never act on a half-parsed pattern.
        const TagPattern p = TagPattern::parse(QString::fromUtf16(bad));
        EXPECT_FALSE(p.ok()) << QString::fromUtf16(bad).toStdString();
        EXPECT_FALSE(p.error().isEmpty());
        EXPECT_TRUE(p.parts().isEmpty());
    }
    // The error quotes the bad placeholder with its percent signs, so the user sees exactly which
    // token to fix.
    EXPECT_TRUE(TagPattern::parse(QStringLiteral("%artst%")).error().contains(QStringLiteral("%artst%")));
}

TEST(NameRules, ReplacesWhatAStickCannotHold)
{
    // Each of / : " ? < > | * and the tab is replaced one for one, with no merging of neighbours:
    // "*1*\t" becomes "_1__", four characters for four.
    const CleanName n = cleanNamePart(QStringLiteral("AC/DC: \"Who?\" <live> | *1*\t"), QStringLiteral("_"));
    EXPECT_EQ(n.name, QStringLiteral("AC_DC_ _Who__ _live_ _ _1__"));
    EXPECT_TRUE(n.replaced);
    // Trailing dots and spaces: Windows would drop them.
    EXPECT_EQ(cleanNamePart(QStringLiteral("R.E.M. "), QStringLiteral("_")).name, QStringLiteral("R.E.M__"));
    // A name made only of dots is all trailing dots, so ".." becomes "--".
    EXPECT_EQ(cleanNamePart(QStringLiteral(".."), QStringLiteral("-")).name, QStringLiteral("--"));
    // An empty replacement deletes the character: "a:b" gives "ab".
    EXPECT_EQ(cleanNamePart(QStringLiteral("a:b"), QString()).name, QStringLiteral("ab"));
    // The full-width letters and the full-width full stop are not the ASCII dot, so nothing is
    // replaced and the flag stays false.
    EXPECT_FALSE(cleanNamePart(QStringLiteral("Ｆｉｒｓｔ．"), QStringLiteral("_")).replaced);

    // A replacement passes only if it would not itself be replaced or trimmed. Empty passes,
    // meaning deletion. ":", ".", " " and "/" fail, and so does the two-character "ab".
    EXPECT_TRUE(isValidReplacement(QStringLiteral("_")));
    EXPECT_TRUE(isValidReplacement(QStringLiteral("＿")));
    EXPECT_TRUE(isValidReplacement(QString()));
    for (const char16_t *bad : {u":", u".", u" ", u"ab", u"/"})
        EXPECT_FALSE(isValidReplacement(QString::fromUtf16(bad)));
}

TEST(NameRules, CutsLongNamesAtCharacterBoundariesKeepingTheExtension)
{
    // Japanese: three UTF-8 bytes a character, so the byte limit binds first.
    const CleanName jp = fitFileName({QString(200, QChar(0x3042)), false, false}, QStringLiteral(".mp3"));
    EXPECT_TRUE(jp.cut);
    EXPECT_TRUE(jp.name.endsWith(QStringLiteral(".mp3")));
    EXPECT_LE(jp.name.toUtf8().size(), kMaxNameBytes);
    EXPECT_EQ(jp.name.size(), (kMaxNameBytes - 4) / 3 + 4);
    // Letters with a combining mark and characters beyond the BMP stay whole.
    QString accents;
    // 200 pairs of "e" plus combining acute make 400 UTF-16 units. A cut that kept an "e" without
    // its mark would leave a bare "e" before the extension, which the test forbids.
    for (int i = 0; i < 200; ++i)
        accents += QStringLiteral("e\u0301");
    const CleanName a = fitFileName({accents, false, false}, QStringLiteral(".mp3"));
    EXPECT_LE(a.name.size(), kMaxNameUnits);
    EXPECT_FALSE(a.name.chopped(4).endsWith(u'e'));
    QString emoji;
    // 100 × U+1F3B5 is 200 UTF-16 units and 400 UTF-8 bytes. A cut between the two halves of a
    // pair would leave a high surrogate last.
    for (int i = 0; i < 100; ++i)
        emoji += QStringLiteral("\U0001F3B5");
    const CleanName e = fitFolderName({emoji, false, false});
    EXPECT_TRUE(e.cut);
    EXPECT_FALSE(e.name.back().isHighSurrogate());
    EXPECT_LE(e.name.toUtf8().size(), kMaxNameBytes);
    // A cut that ends in dots or spaces drops them.
    const CleanName dots = fitFileName({QString(250, u'x') + QStringLiteral(" ....yyyy"), false, false}, QStringLiteral(".mp3"));
    // The expected name shows the cut falls inside " ....". Whatever part of that run survives is
    // dropped, leaving exactly the 250 x's before ".mp3".
    EXPECT_EQ(dots.name, QString(250, u'x') + QStringLiteral(".mp3"));
    // Short names pass untouched.
    EXPECT_FALSE(fitFileName({QStringLiteral("a"), false, false}, QStringLiteral(".MP3")).cut);
}

TEST(TextActions, TitleCaseLeavesOtherScriptsAndMixedCase)
{
    // Small words (and, of, the, at, in) stay lower unless they come first or follow a colon. The
    // last word "Of" is capitalised. An all-capitals text is recased, but capitals inside mixed
    // text (AC/DC, BBC) stay. "Don't" keeps its lower-case "t". "80s" and "2nd" are left as they
    // are. Text with no case is unchanged.
    const struct {
        const char16_t *in, *out;
    } cases[] = {
        {u"the long and winding road", u"The Long and Winding Road"},
        {u"THE END OF THE WORLD", u"The End of the World"},
        {u"don't stop me now", u"Don't Stop Me Now"},
        {u"songs of the sea: the best of", u"Songs of the Sea: The Best Of"},
        {u"first love 宇多田ヒカル", u"First Love 宇多田ヒカル"},
        {u"ファースト・ラブ", u"ファースト・ラブ"},
        {u"AC/DC live at the BBC", u"AC/DC Live at the BBC"},
        {u"80s hits in 2nd gear", u"80s Hits in 2nd Gear"},
        {u"", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(titleCase(QString::fromUtf16(c.in)), QString::fromUtf16(c.out)) << QString::fromUtf16(c.in).toStdString();
    // A given small-word list replaces the default one, so "the" is no longer small here and
    // becomes "The".
    EXPECT_EQ(titleCase(QStringLiteral("war of the worlds"), {QStringLiteral("of")}), QStringLiteral("War of The Worlds"));
    // Full-width Latin letters change case too. Kana have no case and stay.
    EXPECT_EQ(upperCase(QStringLiteral("abc ａｂｃ あ")), QStringLiteral("ABC ＡＢＣ あ"));
    EXPECT_EQ(lowerCase(QStringLiteral("ABC Ä")), QStringLiteral("abc ä"));
}

TEST(TextActions, WidthAndKana)
{
    // Only letters, digits and the ideographic space change width. The full-width "！" stays as it
    // is, and so does the ASCII "!" in the other direction. Converting the text there and back
    // again returns the input.
    EXPECT_EQ(toHalfWidth(QStringLiteral("ＡＢＣ１２３　ｘｙｚ！")), QStringLiteral("ABC123 xyz！"));
    EXPECT_EQ(toFullWidth(QStringLiteral("ABC 123!")), QStringLiteral("ＡＢＣ　１２３!"));
    EXPECT_EQ(toHalfWidth(toFullWidth(QStringLiteral("Mix 09 az"))), QStringLiteral("Mix 09 az"));
    EXPECT_EQ(halfWidthKanaToFullWidth(QStringLiteral("ｶﾀｶﾅ")), QStringLiteral("カタカナ"));
    // Voiced and semi-voiced marks join the kana before them: ｶﾞ becomes ガ, ﾊﾟ becomes パ, ｳﾞ
    // becomes ヴ.
    EXPECT_EQ(halfWidthKanaToFullWidth(QStringLiteral("ｶﾞｷﾞﾀﾞﾊﾟﾋﾟｳﾞﾎﾟ")), QStringLiteral("ガギダパピヴポ"));
    // A mark after a kana that cannot take it (ｱﾞ), or standing alone at the end, becomes the
    // stand-alone full-width mark. Small kana, the long-vowel mark, brackets and the comma are
    // mapped one for one.
    EXPECT_EQ(halfWidthKanaToFullWidth(QStringLiteral("ｱﾞｰ｢ｷｬｯﾁ｣､ﾟ")), QStringLiteral("ア゛ー「キャッチ」、゜"));
    EXPECT_EQ(halfWidthKanaToFullWidth(QStringLiteral("ABC ｱ")), QStringLiteral("ABC ア"));
}

TEST(TextActions, SpacesAndReplace)
{
    // Runs of ASCII spaces and tabs become one space. A run of ideographic spaces becomes one
    // ideographic space. Both ends are trimmed, and text made only of spaces gives an empty
    // string.
    EXPECT_EQ(trimSpaces(QStringLiteral("  a   b\t\tc　　d  ")), QStringLiteral("a b c　d"));
    EXPECT_EQ(trimSpaces(QStringLiteral("   ")), QString());
    // A case-insensitive search replaces every match, whatever its case, with the replacement
    // exactly as given.
    EXPECT_EQ(replaceText(QStringLiteral("Feat. X feat. Y"), QStringLiteral("feat."), QStringLiteral("ft."),
                          Qt::CaseInsensitive),
              QStringLiteral("ft. X ft. Y"));
    // An empty search text leaves the input unchanged.
    EXPECT_EQ(replaceText(QStringLiteral("abc"), QString(), QStringLiteral("x"), Qt::CaseSensitive), QStringLiteral("abc"));
    // In the replacement, \1 and \2 stand for the first and second capture groups.
    EXPECT_EQ(replaceRegex(QStringLiteral("Artist - Title"), QRegularExpression(QStringLiteral("^(.*) - (.*)$")),
                           QStringLiteral("\\2 (\\1)")),
              QStringLiteral("Title (Artist)"));
}
