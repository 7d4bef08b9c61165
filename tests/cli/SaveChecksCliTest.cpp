// What every write command of the command line refuses or does again before
// it writes, black box over real files read back by mutagen: an edit another
// program made since the scan, in the same second, is not overwritten;
// nothing is lost without --accept-loss (one message, one exit status); a
// year no tag holds, an argument that is not UTF-8 and a file that is no MP3
// are refused; file arguments follow one rule in every command.
#include "tests/core/editing/LosslessMatrix.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace vireo::test;

namespace {

// A tag of many frames (every one something a save must keep) and an ID3v1
// block made from it.
const char kMakeSong[] = R"PY(
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK, TYER, COMM, TXXX, APIC, PRIV
t = ID3()
t.add(TIT2(encoding=1, text=sys.argv[2]))
t.add(TPE1(encoding=1, text="Band"))
t.add(TALB(encoding=1, text="Album"))
t.add(TRCK(encoding=1, text="1"))
t.add(TYER(encoding=1, text="1999"))
t.add(COMM(encoding=1, lang="eng", desc="", text="kept comment"))
t.add(TXXX(encoding=1, desc="mood", text="calm"))
t.add(APIC(encoding=0, mime="image/png", type=3, desc="", data=b"\x89PNG front" * 30))
t.add(PRIV(owner="vireo-test", data=b"\x00\x01\xff"))
t.save(sys.argv[1], v1=2, v2_version=3)
)PY";

// Another program's edit that leaves the file's times as they were: the
// frames given (as UTF-16), the ID3v1 block made again from them.
const char kOutsideEdit[] = R"PY(
import sys, os, json
from mutagen.id3 import ID3, Frames
p = sys.argv[1]
st = os.stat(p)
t = ID3(p)
for k, v in json.loads(sys.argv[2]).items():
    t.add(Frames[k](encoding=1, text=v))
t.save(p, v1=1, v2_version=3)
os.utime(p, ns=(st.st_atime_ns, st.st_mtime_ns))
)PY";

// Each test gets its own program folder whose MP3Dir setting points at its music folder; the suite
// is skipped when mutagen is missing, because every song is made and read back through it.
class SaveChecksCli : public ::testing::Test {
protected:
    TempProgramFolder home;
    QString music;
    void SetUp() override
    {
        if (!haveMutagen())
            GTEST_SKIP() << "mutagen missing";
        music = home.file(QStringLiteral("music"));
        // The music folder is set before any song is made, and a failure here stops the test at
        // once.
        ASSERT_EQ(runCli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("MP3Dir"), music + u'/'})
                      .exitCode,
                  0);
    }
    // Makes a song: silent MPEG frames first, so the file holds audio, then kMakeSong adds the
    // ID3v2.3 tag and the ID3v1 block with the given title.
    QString song(const QString &name, const QString &title = QStringLiteral("Full Title"))
    {
        const QString path = music + u'/' + name;
        writeFile(path, silentMpegFrames(4));
        const RunResult r =
            run(QStringLiteral(VIREO_PYTHON3), {QStringLiteral("-c"), QString::fromLatin1(kMakeSong), path, title});
        // A failed script is only an EXPECT, so the path is still returned and the test goes on.
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return path;
    }
    // Reads the music folder into the library; the stale checks below depend on the tags and times
    // recorded here.
    void scan()
    {
        const RunResult r = runCli({QStringLiteral("scan"), music});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }
    // The frames go as one compact JSON object mapping a mutagen frame id to text, such as
    // {"TIT2":"outside edit"}; the script then puts back the file's access and modification times.
    void outsideEdit(const QString &path, const QJsonObject &frames)
    {
        const RunResult r = run(QStringLiteral(VIREO_PYTHON3),
                                {QStringLiteral("-c"), QString::fromLatin1(kOutsideEdit), path,
                                 QString::fromUtf8(QJsonDocument(frames).toJson(QJsonDocument::Compact))});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }
    // Returns one frame's text as mutagen reads it, or an empty string when the tag lacks that
    // frame; the id is pasted into the script twice.
    QString frame(const QString &path, const char *id)
    {
        const RunResult r = run(QStringLiteral(VIREO_PYTHON3),
                                {QStringLiteral("-c"),
                                 QStringLiteral("import sys; from mutagen.id3 import ID3; t = ID3(sys.argv[1]); "
                                                "print(t['%1'].text[0] if '%1' in t else '')")
                                     .arg(QLatin1String(id)),
                                 path});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QString::fromUtf8(r.out).trimmed();
    }
};

// ---- An edit made since the scan, in the same second ----

struct StaleCase {
    // Used as the test name's suffix and as the label shown in failures.
    const char *name;
    QJsonObject outside; // what another program wrote
    QStringList args;    // FILE stands for the song
    int exitCode = 0;
    QJsonObject expect;  // frames after the command (mutagen key: text)
    QStringList v1named; // ID3v1 fields the command may change
};
// gtest prints a parameter through PrintTo, so failures show the case name rather than the
// struct's bytes.
void PrintTo(const StaleCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs each StaleCase on the SaveChecksCli fixture.
class OutsideEditSinceTheScan : public SaveChecksCli, public ::testing::WithParamInterface<StaleCase> {};

// For each case a song is scanned, edited from outside with its times kept, and copied as the
// state before the command; then the command runs on the library's stale view of the file.
TEST_P(OutsideEditSinceTheScan, IsNotOverwritten)
{
    const StaleCase &c = GetParam();
    const QString path = song(QStringLiteral("Name Title.mp3"));
    // The scan records the tag and the file's times before the outside edit.
    scan();
    outsideEdit(path, c.outside);
    // The copy, taken after the outside edit, is the state that every frame the command leaves
    // alone must keep.
    const QString before = home.file(QStringLiteral("before.mp3"));
    ASSERT_TRUE(QFile::copy(path, before));
    QStringList args;
    for (const QString &a : c.args)
        args.append(a == u"FILE" ? path : a);
    const RunResult r = runCli(args);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out.constData() << r.err.constData();
    // Each frame in expect must read as given; a frame absent from the file reads as empty text.
    for (auto it = c.expect.begin(); it != c.expect.end(); ++it)
        EXPECT_EQ(frame(path, it.key().toLatin1().constData()), it.value().toString()) << it.key().toStdString();
    // Every frame the command did not name is as the other program left it, byte for byte.
    LosslessCase check;
    check.before = before;
    check.after = path;
    check.version = 3;
    // Below, a frame counts as named when the command changed it from what the outside edit left,
    // and a frame the edit never set compares as empty text; for bulk, TPE1 goes from "outside
    // artist" to "Band" and is named, while TIT2 stays "outside edit" and is not.
    for (auto it = c.expect.begin(); it != c.expect.end(); ++it)
        if (it.value().toString() != c.outside.value(it.key()).toString())
            check.named.append(it.key());
    check.expect = c.expect;
    for (const QString &k : check.named)
        if (!c.expect.contains(k))
            check.expect.remove(k);
    check.v1named = c.v1named;
    check.label = QString::fromLatin1(c.name);
    // The case goes to expectLossless alone, labelled with its name.
    expectLossless({check}, home.path());
}

// Shared by the cases that act on the whole library rather than on one named file.
const QString kLibrary = QStringLiteral("--library");

// Each case edits one or two frames behind the library's back. The tag tools and the bulk editor
// write their change over the file's present frames, so the outside edits they do not touch
// survive; a rename picks files by the artist or album the library holds, so when the outside edit
// changed that very field the file is left alone with status 1, while an edit to another field
// does not stop it. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Commands, OutsideEditSinceTheScan,
    ::testing::Values(
        // The tools plan again from the file.
        StaleCase{"case_upper",
                  {{"TIT2", "outside edit"}},
                  {QStringLiteral("case"), QStringLiteral("upper"), kLibrary},
                  0,
                  {{"TIT2", "OUTSIDE EDIT"}, {"TPE1", "BAND"}, {"TALB", "ALBUM"}},
                  {QStringLiteral("title"), QStringLiteral("artist"), QStringLiteral("album")}},
        StaleCase{"replace",
                  {{"TIT2", "outside edit"}},
                  {QStringLiteral("replace"), QStringLiteral("--find"), QStringLiteral("l"), QStringLiteral("--with"),
                   QStringLiteral("L"), kLibrary},
                  0,
                  {{"TIT2", "outside edit"}, {"TALB", "ALbum"}},
                  {QStringLiteral("album")}},
        StaleCase{"width_full",
                  {{"TIT2", "outside edit"}},
                  {QStringLiteral("width"), QStringLiteral("full"), QStringLiteral("--fields"), QStringLiteral("title"),
                   kLibrary},
                  0,
                  {{"TIT2", "ｏｕｔｓｉｄｅ　ｅｄｉｔ"}},
                  {QStringLiteral("title")}},
        StaleCase{"tags_from_name",
                  {{"TIT2", "outside edit"}, {"TPE1", "outside artist"}},
                  {QStringLiteral("tags-from-name"), QStringLiteral("%title%"), kLibrary},
                  0,
                  {{"TIT2", "Name Title"}, {"TPE1", "outside artist"}},
                  {QStringLiteral("title")}},
        StaleCase{"number",
                  {{"TIT2", "outside edit"}, {"TRCK", "9"}},
                  {QStringLiteral("number"), kLibrary, QStringLiteral("--start"), QStringLiteral("4")},
                  0,
                  {{"TRCK", "4"}, {"TIT2", "outside edit"}},
                  {QStringLiteral("track")}},
        // The bulk editor's box holds what the library read; the file holds
        // another artist now, which the box's value replaces.
        StaleCase{"bulk",
                  {{"TPE1", "outside artist"}, {"TIT2", "outside edit"}},
                  {QStringLiteral("bulk"), QStringLiteral("FILE"), QStringLiteral("--artist"), QStringLiteral("Band")},
                  0,
                  {{"TPE1", "Band"}, {"TIT2", "outside edit"}},
                  {QStringLiteral("artist")}},
        // A rename chose the file by an artist it no longer has: left alone and named.
        StaleCase{"rename_artist_changed",
                  {{"TPE1", "outside artist"}},
                  {QStringLiteral("rename"), QStringLiteral("artist"), QStringLiteral("Band"), QStringLiteral("New")},
                  1,
                  {{"TPE1", "outside artist"}},
                  {}},
        StaleCase{"rename_artist_other_field",
                  {{"TIT2", "outside edit"}},
                  {QStringLiteral("rename"), QStringLiteral("artist"), QStringLiteral("Band"), QStringLiteral("New")},
                  0,
                  {{"TPE1", "New"}, {"TIT2", "outside edit"}},
                  {QStringLiteral("artist")}},
        StaleCase{"rename_album",
                  {{"TALB", "outside album"}},
                  {QStringLiteral("rename"), QStringLiteral("album"), QStringLiteral("Band"), QStringLiteral("Album"),
                   QStringLiteral("New")},
                  1,
                  {{"TALB", "outside album"}},
                  {}},
        StaleCase{"tag",
                  {{"TIT2", "outside edit"}},
                  {QStringLiteral("tag"), QStringLiteral("FILE"), QStringLiteral("--v2"), QStringLiteral("--album"),
                   QStringLiteral("Given")},
                  0,
                  {{"TALB", "Given"}, {"TIT2", "outside edit"}},
                  {}}),
    [](const auto &info) { return std::string(info.param.name); });

// The library notices the edit at the next scan: the file's times to the
// nanosecond differ from those it read, though its date does not.
TEST_F(SaveChecksCli, TheNextScanReadsAFileEditedInTheSameSecond)
{
    // The second scan must replace the old title with the outside one in the listing.
    const QString path = song(QStringLiteral("a.mp3"));
    scan();
    outsideEdit(path, {{"TIT2", "outside edit"}});
    scan();
    const RunResult r = runCli({QStringLiteral("list"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains("outside edit")) << r.out.constData();
    EXPECT_FALSE(r.out.contains("Full Title")) << r.out.constData();
}

// The refusal names both the file and the value now in it, so it is clear why the file was
// skipped.
TEST_F(SaveChecksCli, ARefusedRenameNamesTheFileAndWhatChanged)
{
    const QString path = song(QStringLiteral("a.mp3"));
    scan();
    outsideEdit(path, {{"TPE1", "outside artist"}});
    const RunResult r =
        runCli({QStringLiteral("rename"), QStringLiteral("artist"), QStringLiteral("Band"), QStringLiteral("New")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(path.toUtf8())) << r.err.constData();
    EXPECT_TRUE(r.err.contains("outside artist")) << r.err.constData();
}

// ---- Loss: one rule, one message, one exit status ----

struct LossCliCase {
    const char *name;
    QString file;     // the song's name
    QString title;    // its title
    QStringList args; // FILE stands for the song
};
void PrintTo(const LossCliCase &c, std::ostream *os)
{
    *os << c.name;
}

class LossNeedsAcceptLoss : public SaveChecksCli, public ::testing::WithParamInterface<LossCliCase> {};

// For each case the same arguments run twice on a freshly scanned song: first refused with status
// 2 and the file unchanged, then accepted with --accept-loss, after which the file differs.
TEST_P(LossNeedsAcceptLoss, RefusesTheFileUntilAccepted)
{
    const LossCliCase &c = GetParam();
    const QString path = song(c.file, c.title);
    // The scan comes before the command so that the library-wide cases find the song.
    scan();
    QStringList args;
    for (const QString &a : c.args)
        args.append(a == u"FILE" ? path : a);
    const QByteArray before = readFile(path);
    const RunResult refused = runCli(args);
    EXPECT_EQ(refused.exitCode, 2) << refused.out.constData() << refused.err.constData();
    // Each case is checked for the same option named in the same words.
    EXPECT_TRUE(refused.err.contains("--accept-loss writes what the tags can hold")) << refused.err.constData();
    EXPECT_TRUE(refused.err.contains(path.toUtf8())) << refused.err.constData();
    // A refusal writes nothing at all.
    EXPECT_EQ(readFile(path), before);
    const RunResult accepted = runCli(args + QStringList{QStringLiteral("--accept-loss")});
    EXPECT_EQ(accepted.exitCode, 0) << accepted.out.constData() << accepted.err.constData();
    // Once accepted, the file is written with what the tags can hold.
    EXPECT_NE(readFile(path), before);
}

// Each case's name tells what would be lost: a code page that lacks the characters, or a field too
// narrow for the text, such as 31 letters against ID3v1's 30-byte title or a 40-letter artist;
// width_full, replace and tags_from_name reach such values through a widened title, a longer title
// and a file name.
INSTANTIATE_TEST_SUITE_P(
    Commands, LossNeedsAcceptLoss,
    ::testing::Values(
        LossCliCase{"tag_v1_code_page",
                    QStringLiteral("a.mp3"),
                    QStringLiteral("Full Title"),
                    {QStringLiteral("tag"), QStringLiteral("FILE"), QStringLiteral("--v1"), QStringLiteral("--artist"),
                     QStringLiteral("Björk — 宇多田")}},
        LossCliCase{"tag_v1_width",
                    QStringLiteral("a.mp3"),
                    QStringLiteral("Full Title"),
                    {QStringLiteral("tag"), QStringLiteral("FILE"), QStringLiteral("--v1"), QStringLiteral("--title"),
                     QString(31, u'x')}},
        LossCliCase{"bulk",
                    QStringLiteral("a.mp3"),
                    QStringLiteral("Full Title"),
                    {QStringLiteral("bulk"), QStringLiteral("FILE"), QStringLiteral("--artist"),
                     QStringLiteral("Björk — 宇多田")}},
        LossCliCase{"rename_artist_width",
                    QStringLiteral("a.mp3"),
                    QStringLiteral("Full Title"),
                    {QStringLiteral("rename"), QStringLiteral("artist"), QStringLiteral("Band"), QString(40, u'N')}},
        LossCliCase{"rename_album_code_page",
                    QStringLiteral("a.mp3"),
                    QStringLiteral("Full Title"),
                    {QStringLiteral("rename"), QStringLiteral("album"), QStringLiteral("Band"), QStringLiteral("Album"),
                     QStringLiteral("Crüe ☃")}},
        LossCliCase{"width_full",
                    QStringLiteral("a.mp3"),
                    QStringLiteral("A Title Of Twenty Chars"),
                    {QStringLiteral("width"), QStringLiteral("full"), QStringLiteral("--fields"),
                     QStringLiteral("title"), QStringLiteral("--library")}},
        LossCliCase{"replace",
                    QStringLiteral("a.mp3"),
                    QStringLiteral("Full Title"),
                    {QStringLiteral("replace"), QStringLiteral("--find"), QStringLiteral("Title"),
                     QStringLiteral("--with"), QStringLiteral("Title that is now far too long"),
                     QStringLiteral("--library")}},
        LossCliCase{"tags_from_name",
                    QStringLiteral("Crüe ☃.mp3"),
                    QStringLiteral("Full Title"),
                    {QStringLiteral("tags-from-name"), QStringLiteral("%title%"), QStringLiteral("--library")}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Values and arguments no tag can take ----

TEST_F(SaveChecksCli, AYearNoTagHoldsIsRefusedNamingTheField)
{
    // Each refused value leaves the file byte for byte as it was, and the error names the Year
    // field.
    const QString path = song(QStringLiteral("a.mp3"));
    scan();
    const QByteArray before = readFile(path);
    // The values are letters, 5000 digits, a five-digit year against ID3v1's four-byte year field,
    // and a full date, which the ID3v2.3 tag that kMakeSong writes cannot hold.
    const QList<QStringList> commands = {
        {QStringLiteral("tag"), path, QStringLiteral("--v2"), QStringLiteral("--year"), QStringLiteral("abcd")},
        {QStringLiteral("tag"), path, QStringLiteral("--v2"), QStringLiteral("--year"), QString(5000, u'9')},
        {QStringLiteral("tag"), path, QStringLiteral("--v1"), QStringLiteral("--year"), QStringLiteral("19999")},
        {QStringLiteral("tag"), path, QStringLiteral("--v2"), QStringLiteral("--year"), QStringLiteral("2020-05-01")},
        {QStringLiteral("bulk"), path, QStringLiteral("--year"), QStringLiteral("abcd")},
    };
    for (const QStringList &c : commands) {
        const RunResult r = runCli(c);
        // Only the first 80 characters of the command are printed, since one argument is 5000
        // digits long.
        EXPECT_EQ(r.exitCode, 2) << c.join(u' ').left(80).toStdString();
        EXPECT_TRUE(r.err.contains("Year")) << r.err.left(300).constData();
        EXPECT_EQ(readFile(path), before);
    }
    // An ISO 8601 date goes into an ID3v2.4 tag.
    const QString v24 = music + QStringLiteral("/v24.mp3");
    writeFile(v24, silentMpegFrames(4));
    // A tag saved with v2_version=4 lets the same date through.
    ASSERT_EQ(run(QStringLiteral(VIREO_PYTHON3),
                  {QStringLiteral("-c"),
                   QStringLiteral("import sys; from mutagen.id3 import ID3, TIT2; t = ID3(); "
                                  "t.add(TIT2(encoding=3, text='x')); t.save(sys.argv[1], v2_version=4)"),
                   v24})
                  .exitCode,
              0);
    const RunResult date = runCli(
        {QStringLiteral("tag"), v24, QStringLiteral("--v2"), QStringLiteral("--year"), QStringLiteral("2020-05-01")});
    EXPECT_EQ(date.exitCode, 0) << date.err.constData();
    // In ID3v2.4 the date goes into TDRC, the recording time frame.
    EXPECT_EQ(frame(v24, "TDRC"), u"2020-05-01");
}

// The arguments go through the shell because a QString argument cannot carry a byte that is not
// UTF-8; printf '\351' produces the single byte 351 in octal, which is not valid UTF-8 on its own.
TEST_F(SaveChecksCli, AnArgumentThatIsNotUtf8IsRefused)
{
    const QString path = song(QStringLiteral("a.mp3"));
    const QByteArray before = readFile(path);
    // In the script, $0 is the program and $1 the song path, the two arguments that follow the
    // script text.
    const RunResult r =
        run(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec \"$0\" tag \"$1\" --v2 --title \"$(printf 'caf\\351')\""),
             QStringLiteral(VIREO_CLI), path},
            {QStringLiteral("VIREO_HOME=") + home.path()});
    // Status 2: a bad argument is a usage error, and the file is untouched.
    EXPECT_EQ(r.exitCode, 2) << r.err.constData();
    EXPECT_TRUE(r.err.contains("not valid UTF-8")) << r.err.constData();
    EXPECT_EQ(readFile(path), before);
}

// A zero-byte file and a text file named .mp3 are both refused by tag, in either version, and by
// bulk, each with status 1 and the file unchanged.
TEST_F(SaveChecksCli, AFileWithoutMpegAudioIsNotAnMp3)
{
    const QString empty = music + QStringLiteral("/empty.mp3");
    const QString text = music + QStringLiteral("/notes.mp3");
    writeFile(empty, QByteArray());
    writeFile(text, QByteArray("plain text, no audio\n").repeated(50));
    for (const QString &p : {empty, text}) {
        const QByteArray before = readFile(p);
        for (const QStringList &c : {QStringList{QStringLiteral("tag"), p, QStringLiteral("--v2"),
                                                 QStringLiteral("--title"), QStringLiteral("x")},
                                     QStringList{QStringLiteral("tag"), p, QStringLiteral("--v1"),
                                                 QStringLiteral("--title"), QStringLiteral("x")},
                                     QStringList{QStringLiteral("bulk"), p, QStringLiteral("--v2"),
                                                 QStringLiteral("--album"), QStringLiteral("x")}}) {
            const RunResult r = runCli(c);
            EXPECT_EQ(r.exitCode, 1) << c.join(u' ').toStdString();
            EXPECT_TRUE(r.err.contains("not an MP3 file")) << r.err.constData();
            EXPECT_EQ(readFile(p), before);
        }
    }
}

// tag with a version but no field to set has nothing to write; it exits with status 2 and leaves
// the file untouched.
TEST_F(SaveChecksCli, ACommandWithNothingToDoSaysSo)
{
    const QString path = song(QStringLiteral("a.mp3"));
    const QByteArray before = readFile(path);
    for (const char *tag : {"--v2", "--v1"}) {
        const RunResult r = runCli({QStringLiteral("tag"), path, QLatin1String(tag)});
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains("nothing to do")) << r.err.constData();
    }
    EXPECT_EQ(readFile(path), before);
}

TEST_F(SaveChecksCli, AVersion22TagSaysItIsWrittenAsVersion23)
{
    // makeLosslessFixtures writes its files into this folder; the one whose name begins with v22
    // is picked.
    QList<LosslessFixture> fixtures = makeLosslessFixtures(home.file(QStringLiteral("fixtures")));
    QString v22;
    for (const LosslessFixture &f : fixtures)
        if (f.name.startsWith(u"v22"))
            v22 = home.file(QStringLiteral("fixtures/")) + f.name;
    // The test cannot go on without the v22 fixture.
    ASSERT_FALSE(v22.isEmpty());
    const RunResult r =
        runCli({QStringLiteral("tag"), v22, QStringLiteral("--v2"), QStringLiteral("--year"), QStringLiteral("2020")});
    // The save succeeds with status 0; the change of version is only reported on stderr.
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.err.contains("the ID3v2.2 tag was written as ID3v2.3")) << r.err.constData();
}

// ---- One rule for file arguments ----

TEST_F(SaveChecksCli, EveryCommandSaysWhatIsWrongWithAFileArgumentInTheSameWords)
{
    // A folder given where a file is expected must bring "is a directory" from each of the five
    // commands, on stderr or stdout, with status 1.
    const QString dir = music + QStringLiteral("/folder");
    QDir().mkpath(dir);
    // The music folder is taken as local bytes, so a file can be made under a name holding a byte
    // that a QString cannot carry.
    const QByteArray native = QFile::encodeName(music);
    ::close(::open((native + "/caf\xE9.mp3").constData(), O_CREAT | O_WRONLY, 0600));
    const QList<QStringList> commands = {
        {QStringLiteral("tag"), QStringLiteral("F"), QStringLiteral("--v2"), QStringLiteral("--title"),
         QStringLiteral("x")},
        {QStringLiteral("bulk"), QStringLiteral("F"), QStringLiteral("--artist"), QStringLiteral("x")},
        {QStringLiteral("replaygain"), QStringLiteral("--no-write"), QStringLiteral("F")},
        {QStringLiteral("info"), QStringLiteral("F")},
        {QStringLiteral("textfix"), QStringLiteral("apply"), QStringLiteral("F")},
    };
    // c is a copy, so putting in the folder and then the shell placeholder in place of F leaves
    // commands as they were.
    for (QStringList c : commands) {
        const qsizetype at = c.indexOf(QStringLiteral("F"));
        c[at] = dir;
        const RunResult folder = runCli(c);
        EXPECT_EQ(folder.exitCode, 1) << c.first().toStdString();
        EXPECT_TRUE(folder.err.contains("is a directory") || folder.out.contains("is a directory"))
            << c.first().toStdString() << ": " << folder.err.constData() << folder.out.constData();
        // A name that is not UTF-8 cannot reach the program intact: every command says so.
        c[at] = QStringLiteral("$1");
        // Each argument is single-quoted for the shell except the placeholder, which becomes "$1/"
        // followed by the non-UTF-8 name, with $1 bound to the music folder.
        QStringList quoted;
        for (const QString &a : c)
            quoted.append(a == u"$1" ? QStringLiteral("\"$1/$(printf 'caf\\351.mp3')\"") : u'\'' + a + u'\'');
        const RunResult name = run(QStringLiteral("/bin/sh"),
                                   {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + quoted.join(u' '),
                                    QStringLiteral(VIREO_CLI), music},
                                   {QStringLiteral("VIREO_HOME=") + home.path()});
        // A file argument that cannot be read gives status 1, unlike the 2 for a bad value
        // argument.
        EXPECT_EQ(name.exitCode, 1) << c.first().toStdString();
        EXPECT_TRUE(name.err.contains("not valid UTF-8")) << c.first().toStdString() << ": " << name.err.constData();
    }
    ::unlink((native + "/caf\xE9.mp3").constData()); // a name the temporary folder's clean-up cannot decode
    // The tag tools walk a folder, as their usage says.
    const QString inside = song(QStringLiteral("folder/a.mp3"), QStringLiteral("lower"));
    // Given a folder, case upper rewrites the songs under it, so "lower" becomes "LOWER".
    const RunResult walk = runCli({QStringLiteral("case"), QStringLiteral("upper"), dir});
    EXPECT_EQ(walk.exitCode, 0) << walk.err.constData();
    EXPECT_EQ(frame(inside, "TIT2"), u"LOWER");
}

// With b.mp3 removed after the scan, each library command names it as skipped and exits with
// status 1, yet still works on a.mp3.
TEST_F(SaveChecksCli, AFileDeletedSinceTheScanIsNamedAndMakesTheRunFail)
{
    const QString kept = song(QStringLiteral("a.mp3"), QStringLiteral("kept"));
    const QString gone = song(QStringLiteral("b.mp3"), QStringLiteral("gone"));
    scan();
    ASSERT_TRUE(QFile::remove(gone));
    for (const QStringList &c :
         {QStringList{QStringLiteral("case"), QStringLiteral("upper"), QStringLiteral("--library")},
          QStringList{QStringLiteral("number"), QStringLiteral("--library")},
          QStringList{QStringLiteral("replaygain"), QStringLiteral("--no-write")}}) {
        const RunResult r = runCli(c);
        EXPECT_EQ(r.exitCode, 1) << c.first().toStdString() << r.err.constData();
        EXPECT_TRUE(r.err.contains(("skipped " + gone).toUtf8())) << r.err.constData();
    }
    // KEPT comes from case upper, the only command in the loop that changes titles.
    EXPECT_EQ(frame(kept, "TIT2"), u"KEPT"); // the others are written
}

} // namespace
