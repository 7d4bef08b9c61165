// What the one save path checks before it writes: the file still holds the
// texts the edits were computed from (else they are computed again from the
// file, or the file is left alone), nothing is lost without consent, a year
// fits its tag, and a tag goes only into an MP3 file.
#include "tests/core/editing/EditingTestUtil.h"

#include "core/editing/TagEdits.h"
#include "core/formats/ID3v1.h"
#include "core/formats/ID3v2.h"
#include "core/platform/CodePage.h"

using namespace vireo;
using namespace vireo::editing;
using namespace vireo::test;

namespace {

// version is 1 for ID3v1 and 2 to 4 for the ID3v2 minor version, as the case names show. holds
// says whether yearProblem must return an empty text.
struct YearCase {
    const char *name;
    QString year;
    int version;
    bool holds;
};
void PrintTo(const YearCase &c, std::ostream *os)
{
    *os << c.name;
}

class YearRule : public ::testing::TestWithParam<YearCase> {};

TEST_P(YearRule, HoldsWhatTheTagVersionHolds)
{
    const YearCase &c = GetParam();
    // An empty result means the year fits. Any other text is the message shown to the user.
    const QString problem = yearProblem(c.year, c.version);
    EXPECT_EQ(problem.isEmpty(), c.holds) << problem.toStdString();
    if (!c.holds) {
        EXPECT_TRUE(problem.startsWith(u"Year")) << problem.toStdString(); // the field is named
    }
}

// ID3v1 takes up to four digits, so "99" passes and "19999" fails. v2.3 refuses letters, dates and
// a 5000-digit run. v2.2 is judged as v2.3 because it is written as one. v2.4 takes a year, a date
// or a date with T and time, but not month 13, a space for T, or two digits. An empty year passes
// for any version.
INSTANTIATE_TEST_SUITE_P(Years, YearRule,
                         ::testing::Values(YearCase{"v1_four_digits", QStringLiteral("1999"), 1, true},
                                           YearCase{"v1_five_digits", QStringLiteral("19999"), 1, false},
                                           YearCase{"v1_two_digits", QStringLiteral("99"), 1, true},
                                           YearCase{"v23_letters", QStringLiteral("abcd"), 3, false},
                                           YearCase{"v23_date", QStringLiteral("2020-05-01"), 3, false},
                                           YearCase{"v23_five_thousand_digits", QString(5000, u'9'), 3, false},
                                           YearCase{"v22_is_written_as_v23", QStringLiteral("2020-05"), 2, false},
                                           YearCase{"v24_year", QStringLiteral("2020"), 4, true},
                                           YearCase{"v24_date", QStringLiteral("2020-05-01"), 4, true},
                                           YearCase{"v24_date_and_time", QStringLiteral("2020-05-01T10:20:30"), 4,
                                                    true},
                                           YearCase{"v24_month_13", QStringLiteral("2020-13"), 4, false},
                                           YearCase{"v24_space_for_t", QStringLiteral("2020-05-01 10:20"), 4, false},
                                           YearCase{"v24_two_digits", QStringLiteral("20"), 4, false},
                                           YearCase{"empty_removes", QString(), 3, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// One file with both tags carries the same title, artist and album in each. Each test plans edits
// from its record and then changes the file underneath.
class SaveChecks : public EditingFixture {
protected:
    QString path;
    void SetUp() override
    {
        EditingFixture::SetUp();
        V1Fields v1{"Full Title", "Band", "Album", "1999", "", 3, 17};
        path = song(QStringLiteral("a.mp3"),
                    {{"TIT2", QStringLiteral("Full Title")},
                     {"TPE1", QStringLiteral("Band")},
                     {"TALB", QStringLiteral("Album")}},
                    &v1);
    }
    // Another program's save: plain edits, planned from nothing.
    void outsideEdit(TagField field, const QString &v2, const QByteArray &v1 = {})
    {
        // applyTagEdits is called without planFrom, so nothing is checked against earlier text and
        // the store's record is left behind the file.
        TagEdits e;
        e.path = path;
        e.v2Fields.insert(field, v2);
        // The ID3v1 title is written only when bytes are given, so a test can change just the
        // ID3v2 side.
        if (!v1.isEmpty())
            e.v1Fields.insert(field, v1);
        ASSERT_TRUE(applyTagEdits(e).result.ok());
    }
    QString v2Title()
    {
        // Both readers load from disk rather than the store, so they show what the save really
        // wrote.
        TID3v2 t;
        EXPECT_TRUE(t.LoadTag(path).ok());
        return t.Title();
    }
    QByteArray v1Title()
    {
        TID3v1 t;
        EXPECT_TRUE(t.LoadTag(path).ok());
        return t.Title();
    }
    // "Upper case" as a tool plans it from a record.
    static TagEdits upperTitle(const TID3ListItem &t)
    {
        // A field is added only where upper-casing changes it, so a title already in capitals
        // gives an edit with no fields. planFrom then records the texts the edit was computed
        // from, which the save compares with the file. Example: "Full Title" gives "FULL TITLE" in
        // both tags.
        TagEdits e;
        e.path = t.FileName;
        if (t.V2.Title.toUpper() != t.V2.Title)
            e.v2Fields.insert(TagField::Title, t.V2.Title.toUpper());
        if (t.V1.Title.text().toUpper() != t.V1.Title.text())
            e.v1Fields.insert(TagField::Title, t.V1.Title.bytes().toUpper());
        planFrom(e, t);
        return e;
    }
};

TEST_F(SaveChecks, AnEditMadeSinceThePlanIsPlannedAgainFromTheFile)
{
    // A copy is taken before the outside edit, so the plan is computed from the stale title "Full
    // Title".
    const TID3ListItem planned = *track(path); // what the library read
    outsideEdit(TagField::Title, QStringLiteral("outside edit"), "outside edit");
    TagEdits e = upperTitle(planned);
    // replan gets the record as the file now stands and rebuilds the edit from it. Returning true
    // lets the save go on with the new edit.
    e.replan = [](const TID3ListItem &now, TagEdits &out, QString &) {
        out = upperTitle(now);
        return true;
    };
    // The save finds "outside edit" where the plan expected "Full Title", runs replan, and writes
    // the upper case of the new text into both tags.
    const SaveOutcome out = saveTagEdits(store.get(), journal.get(), QStringLiteral("case"), {e});
    ASSERT_TRUE(out.ok()) << out.failureList().toStdString();
    EXPECT_EQ(v2Title(), u"OUTSIDE EDIT");
    EXPECT_EQ(v1Title(), QByteArray("OUTSIDE EDIT"));
    // Exactly one note reports that the plan was computed again.
    ASSERT_EQ(out.notes.size(), 1);
    EXPECT_TRUE(out.notes[0].contains(u"planned again")) << out.notes[0].toStdString();
    // The library's record follows the file.
    EXPECT_EQ(store->findTrack(path)->V2.Title, u"OUTSIDE EDIT");
}

TEST_F(SaveChecks, WithoutAPlanToRunAgainTheChangedFileIsLeftAloneAndNamed)
{
    const TID3ListItem planned = *track(path);
    // Only the ID3v2 title changes here, which is enough to make the plan stale.
    outsideEdit(TagField::Title, QStringLiteral("outside edit"));
    const QByteArray before = readFile(path);
    TagEdits e = upperTitle(planned);
    // Without replan the save cannot recompute. The file is refused with Changed, the message
    // quotes the text now in the file, and not a byte is written.
    const SaveOutcome out = saveTagEdits(store.get(), journal.get(), QStringLiteral("case"), {e});
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_EQ(out.failures[0].path, path);
    EXPECT_EQ(out.failures[0].result.code(), ErrorCode::Changed);
    EXPECT_TRUE(out.failures[0].result.message().contains(u"outside edit")) << out.failureList().toStdString();
    EXPECT_EQ(readFile(path), before);
}

TEST_F(SaveChecks, AFieldThePlanDidNotReadMayChangeMeanwhile)
{
    const TID3ListItem planned = *track(path);
    outsideEdit(TagField::Album, QStringLiteral("Their album"), "Their album");
    // The plan read only the title, so a changed album is no conflict. The title edit is written
    // and the outside album survives.
    const SaveOutcome out = saveTagEdits(store.get(), journal.get(), QStringLiteral("case"), {upperTitle(planned)});
    ASSERT_TRUE(out.ok()) << out.failureList().toStdString();
    EXPECT_EQ(v2Title(), u"FULL TITLE");
    TID3v2 t;
    ASSERT_TRUE(t.LoadTag(path).ok());
    EXPECT_EQ(t.Album(), u"Their album");
}

TEST_F(SaveChecks, APlanThatNowFindsNothingToChangeWritesNothing)
{
    const TID3ListItem planned = *track(path);
    // "ALREADY" is already in capitals, so replan yields an edit with no fields. The save reports
    // success with written 0 and leaves the file unchanged.
    outsideEdit(TagField::Title, QStringLiteral("ALREADY"), "ALREADY");
    const QByteArray before = readFile(path);
    TagEdits e = upperTitle(planned);
    e.replan = [](const TID3ListItem &now, TagEdits &out, QString &) {
        out = upperTitle(now);
        return true;
    };
    const SaveOutcome out = saveTagEdits(store.get(), journal.get(), QStringLiteral("case"), {e});
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.written, 0);
    EXPECT_EQ(readFile(path), before);
}

struct LossCase {
    const char *name;
    // edit fills an otherwise empty TagEdits for the fixture file with one change the tags cannot
    // hold whole.
    std::function<void(TagEdits &)> edit;
};
void PrintTo(const LossCase &c, std::ostream *os)
{
    *os << c.name;
}

class LossRule : public SaveChecks, public ::testing::WithParamInterface<LossCase> {};

// Each way a save can lose text leaves the file alone, asks the consent once,
// and writes what the tags can hold when it agrees.
TEST_P(LossRule, IsRefusedUnlessAgreedTo)
{
    TagEdits e;
    e.path = path;
    GetParam().edit(e);
    const QByteArray before = readFile(path);
    // No consent callback is given, so the loss is refused with WouldLose and the file keeps its
    // bytes.
    SaveOutcome out = saveTagEdits(store.get(), journal.get(), QStringLiteral("lossy"), {e});
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_EQ(out.failures[0].result.code(), ErrorCode::WouldLose);
    EXPECT_EQ(out.refusedForLoss(), 1);
    EXPECT_EQ(readFile(path), before);

    int asked = 0;
    // The callback declines. It must be called exactly once, for this file, with a non-empty list
    // of what would be lost, and the refusal stands.
    out = saveTagEdits(store.get(), journal.get(), QStringLiteral("lossy"), {e}, {},
                       [&](const QString &file, const QStringList &losses) {
                           ++asked;
                           EXPECT_EQ(file, path);
                           EXPECT_FALSE(losses.isEmpty());
                           return false;
                       });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(out.refusedForLoss(), 1);
    EXPECT_EQ(readFile(path), before);

    // Consent given: the file changes and the notes record what was lost.
    out = saveTagEdits(store.get(), journal.get(), QStringLiteral("lossy"), {e}, {},
                       [](const QString &, const QStringList &) { return true; });
    EXPECT_TRUE(out.ok()) << out.failureList().toStdString();
    EXPECT_NE(readFile(path), before);
    EXPECT_FALSE(out.notes.isEmpty()); // what was lost is said
}

INSTANTIATE_TEST_SUITE_P(Losses, LossRule,
                         ::testing::Values(LossCase{"v1_code_page",
                                                    [](TagEdits &e) {
                                                        // v1FieldBytes gets the 30-byte width and e.losses,
                                                        // so whatever the code page cannot hold is recorded
                                                        // with the edits. That record is what makes the save
                                                        // ask.
                                                        e.v1Fields.insert(TagField::Artist,
                                                                          v1FieldBytes(QStringLiteral("Björk — 宇多田"),
                                                                                       30, TagField::Artist, e.losses));
                                                    }},
                                           LossCase{"v1_width",
                                                    [](TagEdits &e) {
                                                        // Forty characters into 30 bytes: the loss is in
                                                        // width, not in characters.
                                                        e.v1Fields.insert(TagField::Title,
                                                                          v1FieldBytes(QString(40, u'n'), 30,
                                                                                       TagField::Title, e.losses));
                                                    }},
                                           LossCase{"ansi_frame",
                                                    [](TagEdits &e) {
                                                        e.v2Fields.insert(TagField::Artist,
                                                                          QStringLiteral("Snowman ☃"));
                                                        // Encoding 0 is the code-page choice, the same index
                                                        // the editor model shows as its first encoding. The
                                                        // snowman cannot be held in that frame.
                                                        e.v2Encoding = 0;
                                                    }}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(SaveChecks, AnId3v1TagMadeFromTheId3v2TagCountsWhatItCannotHold)
{
    // No ID3v1 tag yet; the ID3v2 title is beyond the tag code page.
    const QString only = song(QStringLiteral("v2only.mp3"), {{"TIT2", QStringLiteral("Mötley ☃")}});
    TagEdits e;
    e.path = only;
    // Ensure creates an ID3v1 tag. The refusal names the ID3v1 title although only the artist was
    // set, so the tag's other fields come from the ID3v2 tag.
    e.v1 = TagPresence::Ensure;
    e.v1Fields.insert(TagField::Artist, "Band");
    const QByteArray before = readFile(only);
    SaveOutcome out = saveTagEdits(store.get(), journal.get(), QStringLiteral("v1"), {e});
    ASSERT_EQ(out.refusedForLoss(), 1);
    EXPECT_TRUE(out.failures[0].result.message().contains(u"ID3v1 Title")) << out.failureList().toStdString();
    EXPECT_EQ(readFile(only), before);
    // A field the edits set themselves is not counted: the title given, nothing is lost.
    e.v1Fields.insert(TagField::Title, "Motley");
    out = saveTagEdits(store.get(), journal.get(), QStringLiteral("v1"), {e});
    EXPECT_TRUE(out.ok()) << out.failureList().toStdString();
}

TEST_F(SaveChecks, AYearTheTagCannotHoldIsRefusedNamingTheField)
{
    const QByteArray before = readFile(path);
    // A year with letters, one of 5000 digits, and a full date. Each is refused before writing
    // with InvalidArgument, and the message names Year.
    for (const QString &year : {QStringLiteral("abcd"), QString(5000, u'7'), QStringLiteral("2020-05-01")}) {
        TagEdits e;
        e.path = path;
        e.v2Fields.insert(TagField::Year, year);
        const SaveOutcome out = saveTagEdits(store.get(), journal.get(), QStringLiteral("year"), {e});
        ASSERT_EQ(out.failures.size(), 1) << year.left(20).toStdString();
        EXPECT_EQ(out.failures[0].result.code(), ErrorCode::InvalidArgument);
        EXPECT_TRUE(out.failures[0].result.message().contains(u"Year"));
        EXPECT_EQ(readFile(path), before);
    }
    TagEdits v1;
    v1.path = path;
    // An ID3v1 year with a letter is refused the same way.
    v1.v1Fields.insert(TagField::Year, "19x9");
    EXPECT_EQ(saveTagEdits(store.get(), journal.get(), QStringLiteral("year"), {v1}).failures.size(), 1);
    EXPECT_EQ(readFile(path), before);
}

TEST_F(SaveChecks, ATagGoesOnlyIntoAnMp3File)
{
    // Both files have an .mp3 name but no audio: one is empty and one is text, so the name alone
    // does not pass.
    const QString empty = home.file(QStringLiteral("music/empty.mp3"));
    const QString text = home.file(QStringLiteral("music/notes.mp3"));
    writeFile(empty, QByteArray());
    writeFile(text, QByteArray("just some notes, no audio at all\n").repeated(40));
    for (const QString &p : {empty, text}) {
        const QByteArray before = readFile(p);
        // Asking for either tag is refused.
        for (bool v1 : {false, true}) {
            TagEdits e;
            e.path = p;
            (v1 ? e.v1 : e.v2) = TagPresence::Ensure;
            e.v2Fields.insert(TagField::Title, QStringLiteral("x"));
            // No store is passed; the check runs on the file alone.
            const SaveOutcome out = saveTagEdits(nullptr, journal.get(), QStringLiteral("tag"), {e});
            ASSERT_EQ(out.failures.size(), 1);
            EXPECT_TRUE(out.failures[0].result.message().contains(u"not an MP3 file"));
            EXPECT_EQ(readFile(p), before);
        }
    }
}

} // namespace

namespace {

// A track number given to an ID3v1.0 tag whose comment fills 30 bytes takes
// the comment's last two: a loss like any other.
TEST_F(SaveChecks, ATrackNumberThatCutsTheCommentIsALoss)
{
    // A 30-byte comment fills the ID3v1 field, and the track value 0 leaves no number in the tag.
    V1Fields v1{"T", "A", "B", "1999", "123456789012345678901234567890", 0, 17};
    const QString p = song(QStringLiteral("long-comment.mp3"), {{"TIT2", QStringLiteral("T")}}, &v1);
    TagEdits e;
    e.path = p;
    // Setting track 5 needs the comment's last two bytes.
    e.v1Track = 5;
    const QByteArray before = readFile(p);
    SaveOutcome out = saveTagEdits(store.get(), journal.get(), QStringLiteral("number"), {e});
    ASSERT_EQ(out.refusedForLoss(), 1);
    EXPECT_TRUE(out.failures[0].result.message().contains(u"Comment")) << out.failureList().toStdString();
    EXPECT_EQ(readFile(p), before);
    // acceptLoss gives consent in the edits themselves, so no callback is needed.
    e.acceptLoss = true;
    out = saveTagEdits(store.get(), journal.get(), QStringLiteral("number"), {e});
    ASSERT_TRUE(out.ok()) << out.failureList().toStdString();
    TID3v1 t;
    ASSERT_TRUE(t.LoadTag(p).ok());
    EXPECT_EQ(t.Track(), 5);
    // 30 comment bytes less the two taken by the track number leave 28.
    EXPECT_EQ(t.Comment(), QByteArray("1234567890123456789012345678"));
}

} // namespace
