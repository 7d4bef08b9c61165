// The manual shipped with the program: its sections, the search of
// "ﾄﾋﾟｯｸの検索", where it is found, the page that forwards to a section, and
// the desktop's opener that shows it.
#include "core/help/Manual.h"
#include "core/platform/DesktopOpen.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::help;

namespace {

// Builds the path from VIREO_SOURCE_DIR, a macro fixed when the tests are built, so these tests
// read the manual in the source tree.
QString shippedManual()
{
    return QStringLiteral(VIREO_SOURCE_DIR "/docs/manual/index.html");
}

// Uses EXPECT_TRUE, not ASSERT_TRUE, because gtest's fatal assertions only work in functions
// returning void; on a failed read it records the message and returns an empty list, which the
// callers' size and hit checks then fail on.
QList<ManualSection> shippedSections()
{
    ResultOf<QList<ManualSection>> read = readManual(shippedManual());
    EXPECT_TRUE(read.ok()) << read.message().toStdString();
    return read ? read.value() : QList<ManualSection>();
}

// Keeps the hits in their order, so the first anchor is the best-ranked section the search tests
// compare against.
QStringList anchorsOf(const QList<ManualHit> &hits)
{
    QStringList anchors;
    for (const ManualHit &h : hits)
        anchors << h.section.anchor;
    return anchors;
}

} // namespace

// Checks the shipped manual itself: each section read from it has a title and text, no markup
// survives in its text, no anchor occurs twice, and every in-page link of the raw HTML names one
// of those anchors.
TEST(Manual, EveryLinkOfTheContentsLeadsToASection)
{
    const QList<ManualSection> sections = shippedSections();
    ASSERT_GE(sections.size(), 15);
    QStringList anchors;
    for (const ManualSection &s : sections) {
        EXPECT_FALSE(s.title.isEmpty()) << s.anchor.toStdString();
        EXPECT_FALSE(s.text.isEmpty()) << s.anchor.toStdString();
        // The pattern is "<" followed by a letter, slash or bang, so it also rejects prose such as
        // the "a <b> c" an escaped entity decodes to; the shipped manual's text must avoid such
        // sequences.
        static const QRegularExpression tag(QStringLiteral("<[A-Za-z/!]"));
        EXPECT_FALSE(s.text.contains(tag)) << "tags left in " << s.anchor.toStdString();
        EXPECT_FALSE(anchors.contains(s.anchor)) << "twice: " << s.anchor.toStdString();
        anchors << s.anchor;
    }
    const QString html = QString::fromUtf8(test::readFile(shippedManual()));
    // Scans the raw HTML rather than the sections, so links that sit outside every section, such
    // as the contents, are checked too.
    static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
    int links = 0;
    // links is counted in the loop's increment, once per match, and must reach 15 below, so a
    // pattern that stops matching still fails the test.
    for (auto it = link.globalMatch(html); it.hasNext(); ++links) {
        const QString target = it.next().captured(1);
        EXPECT_TRUE(anchors.contains(target)) << "no section " << target.toStdString();
    }
    EXPECT_GE(links, 15);
}

TEST(Manual, SectionsEndAtTheNextHeadingAndReadAsText)
{
    // Covers these rules: text before the first anchored heading is no section, entities are
    // decoded and tags dropped in both title and text, the double space collapses to one, a
    // heading without an id ends the section before it and its own content is dropped, and an id
    // is found after another attribute.
    const QString html = QStringLiteral(
        "<h1>Title</h1><p>intro</p>"
        "<h2 id=\"one\">First &amp; <b>bold</b></h2><p>a &lt;b&gt;  c</p>\n<h3 id=\"two\">Second</h3>"
        "<p>inner</p><h2>No anchor</h2><p>skipped</p><h2 class=\"x\" id=\"three\">Third</h2><p>last</p></body>");
    const QList<ManualSection> s = manualSections(html);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].anchor, QStringLiteral("one"));
    EXPECT_EQ(s[0].title, QStringLiteral("First & bold"));
    EXPECT_EQ(s[0].text, QStringLiteral("a <b> c"));
    // The level comes from the heading's number, 2 for h2 and 3 for h3; the h3 starts its own
    // section rather than being folded into the h2 before it.
    EXPECT_EQ(s[0].level, 2);
    EXPECT_EQ(s[1].level, 3);
    EXPECT_EQ(s[1].text, QStringLiteral("inner")); // not the heading without an id, nor what follows it
    EXPECT_EQ(s[2].anchor, QStringLiteral("three"));
    EXPECT_EQ(s[2].text, QStringLiteral("last"));
}

struct SearchCase {
    const char *name;
    const char *query;
    const char *expectFirst; // the best section, or "" for nothing found
    const char *expectAlso;  // a section that must be among the hits, or ""
};
// gtest calls this to print a parameter, so a failure shows the case's name instead of the
// struct's raw bytes.
void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.name;
}

class ManualSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(ManualSearch, FindsTheSectionsHoldingEveryWord)
{
    const SearchCase c = GetParam();
    // The shipped manual is read again for every case, so no case depends on another.
    const QList<ManualHit> hits = searchManual(shippedSections(), QString::fromUtf8(c.query));
    const QStringList anchors = anchorsOf(hits);
    if (!*c.expectFirst) {
        EXPECT_TRUE(hits.isEmpty()) << anchors.join(u',').toStdString();
        return;
    }
    ASSERT_FALSE(hits.isEmpty());
    // Only the first hit's rank is checked; expectAlso only has to appear somewhere among the
    // hits.
    EXPECT_EQ(anchors.first(), QString::fromUtf8(c.expectFirst)) << anchors.join(u',').toStdString();
    if (*c.expectAlso) {
        EXPECT_TRUE(anchors.contains(QString::fromUtf8(c.expectAlso))) << anchors.join(u',').toStdString();
    }
    // Every hit, not only the first, must carry an excerpt.
    for (const ManualHit &h : hits)
        EXPECT_FALSE(h.excerpt.isEmpty());
}

// Worked cases: the half-width kana query and the full-width Latin query must still find tag-tools
// and playing, "REPLAYGAIN" finds replaygain, and the full-width space splits its query into two
// words that must both occur. The last argument names each generated test after the case's name
// field.
INSTANTIATE_TEST_SUITE_P(Queries, ManualSearch,
                         testing::Values(SearchCase{"TitleWordsComeFirst", "タグ変換", "tag-tools", "undo"},
                                         SearchCase{"HalfWidthKanaFindsFullWidth", "ﾀｸﾞ変換", "tag-tools", ""},
                                         SearchCase{"FullWidthLatinFindsHalfWidth", "ｐｌａｙｅｒｃｔｌ", "playing",
                                                    ""},
                                         SearchCase{"CaseIsIgnored", "REPLAYGAIN", "replaygain", ""},
                                         SearchCase{"EveryWordMustBeThere", "パターン %track:2%", "patterns", ""},
                                         SearchCase{"FullWidthSpaceSeparatesWords", "衝突　大文字", "names", ""},
                                         SearchCase{"KeysAreFound", "キーボード Shift+F10", "keyboard", "trees"},
                                         SearchCase{"NothingForUnknownWords", "zzqx", "", ""},
                                         SearchCase{"NothingForAnEmptyQuery", "   ", "", ""}),
                         [](const testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.name); });

// manualFileIn takes the folders in order and returns the first holding a file named index.html: a
// is passed over because its index.html is a folder, and b wins over c.
TEST(Manual, FoundInTheFirstFolderThatHoldsIt)
{
    QTemporaryDir a, b, c;
    test::writeFile(b.filePath("index.html"), "<h2 id=\"x\">X</h2>");
    test::writeFile(c.filePath("index.html"), "<h2 id=\"y\">Y</h2>");
    QDir().mkpath(a.filePath("index.html")); // a folder of that name is no manual
    // The trailing slash given for b does not appear in the result, which is compared with a
    // cleaned path.
    EXPECT_EQ(manualFileIn({a.path(), b.path() + "/", c.path()}), QDir::cleanPath(b.filePath("index.html")));
    // With no folder holding the file the result is an empty string.
    EXPECT_TRUE(manualFileIn({a.path(), a.filePath("none")}).isEmpty());
    // Installed: share/vireo/manual beside the programs' bin folder.
    QTemporaryDir prefix;
    test::writeFile(prefix.filePath("share/vireo/manual/index.html"), "<h2 id=\"z\">Z</h2>");
    QDir().mkpath(prefix.filePath("bin"));
    // The first candidate is bin/../share/vireo/manual left uncleaned, while manualFile returns
    // the found file's cleaned path, as the next check shows.
    EXPECT_EQ(manualFolders(prefix.filePath("bin")).first(), prefix.filePath("bin/../share/vireo/manual"));
    EXPECT_EQ(manualFile(prefix.filePath("bin")), prefix.filePath("share/vireo/manual/index.html"));
    // A missing file makes readManual fail rather than yield an empty list of sections.
    EXPECT_FALSE(readManual(a.filePath("none.html")).ok());
}

TEST(Manual, TheForwardingPageLeadsToTheSection)
{
    QTemporaryDir dir;
    // The folder's name is not ASCII, so the file URL must encode it and toLocalFile must give the
    // same path back.
    const QString manual = dir.filePath("マニュアル/index.html");
    const QUrl section = sectionUrl(manual, QStringLiteral("tag-tools"));
    EXPECT_EQ(section.fragment(), QStringLiteral("tag-tools"));
    EXPECT_EQ(section.toLocalFile(), manual);
    const ResultOf<QUrl> page = writeSectionRedirect(dir.filePath("forward.html"), section);
    ASSERT_TRUE(page.ok()) << page.message().toStdString();
    EXPECT_EQ(page.value().toLocalFile(), dir.filePath("forward.html"));
    const QString html = QString::fromUtf8(test::readFile(dir.filePath("forward.html")));
    // The page must hold the section's URL in fully encoded form right after "url=", so the
    // non-ASCII folder and the fragment both reach it.
    EXPECT_TRUE(html.contains(QStringLiteral("url=") + section.toString(QUrl::FullyEncoded))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("#tag-tools")));
    // A folder that cannot be written to: a failure, nothing half made.
    EXPECT_FALSE(writeSectionRedirect(dir.filePath("no/such/folder/forward.html"), section).ok());
}

// Each test replaces PATH so that only its own folder is searched; SetUp saves the value and
// TearDown puts it back for the tests that follow.
class DesktopOpenTest : public testing::Test {
protected:
    void SetUp() override { m_path = qgetenv("PATH"); }
    void TearDown() override { qputenv("PATH", m_path); }
    QByteArray m_path;
};

TEST_F(DesktopOpenTest, HandsTheAddressToXdgOpen)
{
    QTemporaryDir bin;
    const QString record = bin.filePath("opened");
    // Writes an xdg-open shell script that records all its arguments, joined by spaces, in the
    // record file, and makes it executable for the owner; PATH then names only its folder, so no
    // other xdg-open can be found.
    test::writeFile(bin.filePath("xdg-open"),
                    QStringLiteral("#!/bin/sh\nprintf '%s' \"$*\" > '%1'\n").arg(record).toUtf8());
    QFile::setPermissions(bin.filePath("xdg-open"),
                          QFile::permissions(bin.filePath("xdg-open")) | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin.path()));
    // A local file URL is expected to reach xdg-open as a plain path, while a file URL with a
    // fragment and a web address reach it as URLs, unchanged.
    const struct {
        QUrl url;
        QString expected;
    } cases[] = {
        {QUrl::fromLocalFile("/usr/share/vireo/manual/index.html"), "/usr/share/vireo/manual/index.html"},
        {QUrl(QStringLiteral("file:///usr/share/vireo/manual/index.html#tag-tools")),
         "file:///usr/share/vireo/manual/index.html#tag-tools"},
        {QUrl(QStringLiteral("https://example.org/vireo")), "https://example.org/vireo"},
    };
    for (const auto &c : cases) {
        // Removed before each case so the wait below cannot pick up the previous case's output.
        QFile::remove(record);
        const Result r = openWithDesktop(c.url);
        ASSERT_TRUE(r.ok()) << r.message().toStdString();
        // The script may write its record after openWithDesktop has returned, so the loop waits
        // for a non-empty record, up to 100 tries of 20 ms, about two seconds, before reading it.
        for (int i = 0; i < 100 && QFileInfo(record).size() == 0; ++i)
            QThread::msleep(20);
        EXPECT_EQ(QString::fromUtf8(test::readFile(record)), c.expected);
    }
}

// With PATH naming only an empty folder no xdg-open exists: the result must be NotFound, and its
// message must name the package to install and the address that was to be opened.
TEST_F(DesktopOpenTest, SaysWhatToInstallWithoutXdgOpen)
{
    QTemporaryDir empty;
    qputenv("PATH", QFile::encodeName(empty.path()));
    const Result r = openWithDesktop(QUrl::fromLocalFile("/tmp/x.html"));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.code(), ErrorCode::NotFound);
    EXPECT_TRUE(r.message().contains(QStringLiteral("xdg-utils")));
    EXPECT_TRUE(r.message().contains(QStringLiteral("/tmp/x.html")));
}
