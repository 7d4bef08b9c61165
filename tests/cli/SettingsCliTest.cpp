/*
 * Runs the settings and options subcommands of the command-line program as a black box against a
 * fresh temporary VIREO_HOME for each test. It checks the plain and JSON dumps, how stored values
 * are read back, per-entry set and get, refusal of bad input, and failure on an unwritable file.
 * Every call goes through cli or a local lambda, which prefix the subcommand and pass the same
 * environment, so all commands share that folder's vireo.ini. Tests that expect nothing to be
 * written compare the file's bytes before and after.
 */
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariant>
#include <gtest/gtest.h>

#include <unistd.h>

using namespace vireo::test;

namespace {

// Fixture whose home folder is new for each test, so vireo.ini is absent until a test writes it or
// a set command creates it.
class SettingsCli : public ::testing::Test {
protected:
    // Prepends "settings", so callers pass only the subcommand and its arguments, e.g.
    // {"get","MP3Dir"} runs "settings get MP3Dir".
    RunResult cli(const QStringList &args) { return runCli(QStringList{QStringLiteral("settings")} + args, env()); }
    // The environment list holds one entry, VIREO_HOME pointing at the temporary folder, which
    // keeps the command away from any real home.
    QStringList env() const { return {QStringLiteral("VIREO_HOME=") + home.path()}; }
    QString ini() const { return home.file(QStringLiteral("vireo.ini")); }
    // Runs dump and checks a zero exit without aborting the test. Empty pieces are skipped, so the
    // final newline adds no blank entry to the count.
    QStringList dumpLines()
    {
        const RunResult r = cli({QStringLiteral("dump")});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    }
    TempProgramFolder home;
};

// One row of the parameterised set/get test: what is typed, the exact line expected in the file,
// and the exact text get prints before its newline.
struct SetCase {
    const char *name;  // as typed
    const char *value; // as typed
    const char *stored; // the line in the file
    const char *got;   // what get prints
};
// Lets gtest print a failing parameter as its name and value rather than as raw struct bytes.
static void PrintTo(const SetCase &c, std::ostream *os)
{
    *os << c.name << " " << c.value;
}
class SettingsCliSet : public SettingsCli, public ::testing::WithParamInterface<SetCase> {};

} // namespace

TEST_F(SettingsCli, DumpListsEveryEntryInCatalogueOrderWithDefaults)
{
    const QStringList lines = dumpLines();
    // The number of catalogue entries is fixed here. Adding or moving an entry changes this count
    // and the indices checked below.
    ASSERT_EQ(lines.size(), 70);
    EXPECT_EQ(lines.first(), QStringLiteral("MainForm_Top=93"));
    EXPECT_EQ(lines[5], QStringLiteral("ListView_MAIN_FONT=Tahoma,8,clBlack,0,0"));
    EXPECT_EQ(lines[15], QStringLiteral("LVM_ListColor1=$00FFE8E8"));
    EXPECT_EQ(lines[18], QStringLiteral("ArtistList_FONT=ＭＳ Ｐゴシック,9,clBlack,0,128"));
    EXPECT_TRUE(lines.contains(QStringLiteral("ShowTitleNums=0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("SaveGenreCode=1")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Skin=Nexos4")));
    // value(0) yields an empty string when no line matches, so a missing entry fails the endsWith
    // check instead of crashing.
    const QString fav = lines.filter(QStringLiteral("MP3FavDir=")).value(0);
    EXPECT_TRUE(fav.endsWith(u'/')) << qPrintable(fav);
    EXPECT_FALSE(fav.contains(u'\\'));
    EXPECT_EQ(lines[66], QStringLiteral("DeleteNoExistMP3Data=0"));
    EXPECT_EQ(lines[67], QStringLiteral("MoreMP3Dirs="));
    // The stream columns of the track list, hidden at first, come last.
    EXPECT_EQ(lines[68], QStringLiteral("LVM_LengthWidth=0"));
    EXPECT_EQ(lines.last(), QStringLiteral("LVM_BitRateWidth=0"));
    EXPECT_FALSE(QFile::exists(ini())); // reading creates no file
}

// The JSON dump: the same names and values, in the same order.
TEST_F(SettingsCli, DumpAsJsonMatchesThePlainDump)
{
    // CRLF line endings and a value holding a double quote, a backslash and non-ASCII text. After
    // JSON unescaping, both dump forms must still carry the same text.
    writeFile(ini(), "[MP3Param]\r\nMP3Dir=/home/u/\"音楽\"\\\r\n");
    const QStringList lines = dumpLines();
    const RunResult r = cli({QStringLiteral("dump"), QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QJsonParseError e;
    const QJsonObject o = QJsonDocument::fromJson(r.out, &e).object();
    ASSERT_EQ(e.error, QJsonParseError::NoError) << r.out.constData();
    // Equal sizes rule out extra or missing keys, because each plain line is then matched by name
    // below.
    ASSERT_EQ(o.size(), lines.size());
    // QJsonObject keeps its keys sorted, so order can only be checked on the raw output. at is the
    // byte offset of the previous key, starting at 0.
    qsizetype at = 0;
    for (const QString &line : lines) {
        // The name is the part before the first '='. The value is everything after it, so a value
        // that itself holds '=' stays whole.
        const QString name = line.section(u'=', 0, 0);
        EXPECT_EQ(o.value(name).toString(), line.section(u'=', 1)) << qPrintable(name);
        // Searching for the quoted name followed by a colon finds the key, not the same text
        // appearing inside some value.
        const qsizetype next = r.out.indexOf("\"" + name.toUtf8() + "\":");
        EXPECT_GT(next, at) << qPrintable(name); // catalogue order
        at = next;
    }
    // An unknown format is a usage error (exit 2), unlike a refused value (exit 1) below.
    EXPECT_EQ(cli({QStringLiteral("dump"), QStringLiteral("--xml")}).exitCode, 2);
}

TEST_F(SettingsCli, DumpReadsTheStoredValuesAsTheLoadDoes)
{
    // Each line holds a value the reader must turn into what the load produces: a non-number, an
    // unknown colour name, a decimal colour and boolean-like text. The expected results follow.
    writeFile(ini(), "[MainForm]\nTop=abc\n[MusicList]\nColor=nonsense\nLVM_ListColor2=16777215\n"
                     "[MP3Param]\nJKListVisible=TRUE\nJacketShow=2\n");
    const QStringList lines = dumpLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("MainForm_Top=0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("ListView_MAIN_Color=clWindow")));
    EXPECT_TRUE(lines.contains(QStringLiteral("LVM_ListColor2=clWhite")));
    EXPECT_TRUE(lines.contains(QStringLiteral("JKListVisible=0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("JacketShow=1")));
}

TEST_P(SettingsCliSet, WritesOneKeyInTheEntrysForm)
{
    const SetCase &c = GetParam();
    const RunResult set = cli({QStringLiteral("set"), QString::fromUtf8(c.name), QString::fromUtf8(c.value)});
    ASSERT_EQ(set.exitCode, 0) << set.err.constData();
    // Newlines on both sides make this match a whole line. For example, "Width=1024" must not be
    // matched inside a longer line.
    EXPECT_TRUE(readFile(ini()).contains(QByteArray("\n") + c.stored + "\n")) << readFile(ini()).constData();
    const RunResult get = cli({QStringLiteral("get"), QString::fromUtf8(c.name)});
    EXPECT_EQ(get.exitCode, 0);
    EXPECT_EQ(get.out, QByteArray(c.got) + "\n");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsCliSet,
    ::testing::Values(
        SetCase{"MP3Dir", "/home/user/音楽/", "MP3Dir=/home/user/音楽/", "/home/user/音楽/"},
        SetCase{"tool1", "/usr/bin/mp3gain", "Tool1=/usr/bin/mp3gain", "/usr/bin/mp3gain"},
        SetCase{"MP3PlayerOption", "\"%s\"", "MP3PlayerOption=\"\"%s\"\"", "\"%s\""},
        SetCase{"MainForm_Width", "1024", "Width=1024", "1024"},
        SetCase{"JacketShow", "true", "JacketShow=1", "1"},
        SetCase{"ShowNoExistMP3Data", "0", "ShowNoExistMP3Data=0", "0"},
        SetCase{"LVM_ListColor1", "$00FFFFFF", "LVM_ListColor1=clWhite", "clWhite"},
        SetCase{"ArtistList_Color", "CLBTNFACE", "Color=clBtnFace", "clBtnFace"},
        SetCase{"ListView_MAIN_Color", "1193046", "Color=$00123456", "$00123456"},
        SetCase{"ViewGenre", "\"Hip Hop\",Rock", "OutViewGenre=\"Hip Hop\",Rock", "\"Hip Hop\",Rock"},
        SetCase{"ListView_MAIN_FONT", "Noto Sans CJK JP,11,clNavy,3,128", "FONT_FontStyle=3",
                "Noto Sans CJK JP,11,clNavy,3,128"}),
    vireo::test::CaseName());
// clang-format on

TEST_F(SettingsCli, BadInputIsRefusedAndWritesNothing)
{
    writeFile(ini(), "[MainForm]\nWidth=800\n");
    // Each of these must exit with 1 and print a message. The unknown entry fails both as set and
    // as get.
    const QStringList bad[] = {
        {QStringLiteral("set"), QStringLiteral("MainForm_Width"), QStringLiteral("wide")},
        {QStringLiteral("set"), QStringLiteral("LVM_ListColor1"), QStringLiteral("pinkish")},
        {QStringLiteral("set"), QStringLiteral("JacketShow"), QStringLiteral("maybe")},
        {QStringLiteral("set"), QStringLiteral("ListView_MAIN_FONT"), QStringLiteral("Tahoma,big,clBlack,0,0")},
        {QStringLiteral("set"), QStringLiteral("NoSuchEntry"), QStringLiteral("1")},
        {QStringLiteral("get"), QStringLiteral("NoSuchEntry")},
    };
    for (const QStringList &args : bad) {
        const RunResult r = cli(args);
        EXPECT_EQ(r.exitCode, 1) << qPrintable(args.join(u' '));
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_TRUE(
        cli({QStringLiteral("get"), QStringLiteral("NoSuchEntry")}).err.contains("unknown setting \"NoSuchEntry\""));
    // An unknown subcommand and an empty argument list are usage errors.
    EXPECT_EQ(cli({QStringLiteral("frobnicate")}).exitCode, 2);
    EXPECT_EQ(cli({}).exitCode, 2);
    // After all the refused commands, the seeded file is unchanged byte for byte.
    EXPECT_EQ(readFile(ini()), QByteArray("[MainForm]\nWidth=800\n"));
}

TEST_F(SettingsCli, AnUnwritableFileFailsWithTheStoresMessage)
{
    writeFile(ini(), "[MainForm]\nWidth=800\n");
    // A folder the program may read but not write (root writes anywhere, so
    // the command then runs as a user who owns nothing here).
    const QString folder = QFileInfo(ini()).path();
    // The folder keeps read and search bits for owner and others, so the other user used under
    // root can still reach the file. The file stays owner-writable, so only the folder's lack of
    // write permission is left for the set to fail on.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(ini(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    const QStringList args{QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("MainForm_Width"),
                           QStringLiteral("900")};
    // Under root the command runs through setpriv with another user and group id and no
    // supplementary groups. Otherwise it runs directly as the current user.
    const RunResult r = ::geteuid() == 0
        ? run(QStringLiteral("/usr/bin/setpriv"),
              QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                          QStringLiteral(VIREO_CLI)} + args, env())
        : runCli(args, env());
    // Write permission is restored before any check, so the temporary folder can still be removed
    // afterwards.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("cannot write"))) << r.err.constData();
    EXPECT_EQ(readFile(ini()), QByteArray("[MainForm]\nWidth=800\n"));
}

namespace {

// The options dialog's fields from the command line: shown with stable
// English keys, each set committed as the dialog's "OK" commits it.
TEST_F(SettingsCli, OptionsAreShownAndSetAsTheDialogCommitsThem)
{
    // Same environment as cli, but with the options subcommand in front instead of settings.
    auto options = [&](const QStringList &args) { return runCli(QStringList{QStringLiteral("options")} + args, env()); };
    RunResult r = options({QStringLiteral("--json")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QJsonObject o = QJsonDocument::fromJson(r.out).object();
    EXPECT_EQ(o.value(QLatin1String("play_default")).toInt(), 0);
    EXPECT_TRUE(o.value(QLatin1String("prefer_v2")).toBool());
    EXPECT_TRUE(o.value(QLatin1String("compilations")).isArray());

    // A folder gets its separator, a list takes every value, and the
    // compilation list is its own file.
    EXPECT_EQ(options({QStringLiteral("set"), QStringLiteral("music_folder"), QStringLiteral("/music")}).exitCode, 0);
    // Every argument after the field name goes into the list. "/b c" stays one entry despite its
    // space.
    EXPECT_EQ(options({QStringLiteral("set"), QStringLiteral("more_music_folders"), QStringLiteral("/a"),
                       QStringLiteral("/b c")}).exitCode, 0);
    EXPECT_EQ(options({QStringLiteral("set"), QStringLiteral("play_default"), QStringLiteral("2")}).exitCode, 0);
    EXPECT_EQ(options({QStringLiteral("set"), QStringLiteral("compilations"), QStringLiteral("Best Of")}).exitCode, 0);
    // A value set through options is read back through settings get, showing it landed in the same
    // store, with the separator added.
    EXPECT_EQ(cli({QStringLiteral("get"), QStringLiteral("MP3Dir")}).out, "/music/\n");
    EXPECT_EQ(cli({QStringLiteral("get"), QStringLiteral("MP3Playdef")}).out, "2\n");
    r = options({QStringLiteral("--json")});
    o = QJsonDocument::fromJson(r.out).object();
    // Each folder in the list also gains a trailing slash: "/a" becomes "/a/".
    EXPECT_EQ(o.value(QLatin1String("more_music_folders")).toVariant().toStringList(),
              (QStringList{QStringLiteral("/a/"), QStringLiteral("/b c/")}));
    EXPECT_EQ(o.value(QLatin1String("compilations")).toVariant().toStringList(), QStringList{QStringLiteral("Best Of")});
    EXPECT_EQ(o.value(QLatin1String("play_default")).toInt(), 2);

    // Wrong names and values change nothing.
    const QByteArray before = readFile(ini());
    r = options({QStringLiteral("set"), QStringLiteral("prefer_v2"), QStringLiteral("7")});
    // Here a bad value is a usage error (exit 2), while settings set refuses bad values with exit
    // 1.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("0 or 1")) << r.err.constData();
    EXPECT_EQ(options({QStringLiteral("set"), QStringLiteral("no_such_field"), QStringLiteral("1")}).exitCode, 2);
    // Neither refused set touched the file.
    EXPECT_EQ(readFile(ini()), before);
}

} // namespace
