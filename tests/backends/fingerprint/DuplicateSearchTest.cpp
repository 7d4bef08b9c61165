// The duplicate search over real MP3 files made by lame from varied test
// sounds, with the real fingerprints (libmpg123 and Chromaprint): every kind
// finds its groups and no false one, the copy to keep is the best, cut and
// empty files are named, and a second search reads no MP3 file at all.
#include "core/duplicates/DuplicateSearch.h"
#include "backends/fingerprint/ChromaprintMaker.h"
#include "core/duplicates/DuplicateCache.h"
#include "core/duplicates/DuplicateTexts.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Wording.h"

#include "tests/support/DuplicateLibrary.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace vireo;
using namespace vireo::duplicates;

namespace {

// The real maker, counting the files it is asked to fingerprint.
class CountingMaker : public FingerprintMaker {
public:
    ResultOf<Fingerprint> make(const QString &path, double maxSeconds, const std::atomic<bool> *cancel) const override
    {
        ++calls;
        return real.make(path, maxSeconds, cancel);
    }
    double itemSeconds() const override { return real.itemSeconds(); }
    ChromaprintMaker real;
    mutable std::atomic<int> calls{0};
};

class DuplicateSearch : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_library = new test::DuplicateLibrary;
        if (test::haveSoundTools())
            s_ok = test::makeDuplicateLibrary(s_dir->filePath(QStringLiteral("music")), *s_library, &s_why);
        else
            s_why = QStringLiteral("sox, espeak-ng, lame or mutagen missing");
    }
    static void TearDownTestSuite()
    {
        delete s_library;
        delete s_dir;
    }
    void SetUp() override
    {
        if (!s_ok)
            GTEST_SKIP() << qPrintable(s_why);
    }
    static const test::DuplicateLibrary &lib() { return *s_library; }
    // The library's inputs with the tags the files carry (as a scan reads them).
    static QList<TrackInput> inputs()
    {
        const QMap<QString, std::pair<const char *, const char *>> tags{
            {QStringLiteral("s1_320"), {"B'z", "Ultra Soul"}},
            {QStringLiteral("s1_copy"), {"Someone Else", "コピー"}},
            {QStringLiteral("s1_128"), {"Ｂ’ｚ", "ｕｌｔｒａ ｓｏｕｌ"}},
            {QStringLiteral("s1_v2"), {"B'z feat. Someone", "ULTRA SOUL"}},
            {QStringLiteral("s2_192"), {"カタカナ", "うた"}},
            {QStringLiteral("s2_96"), {"ｶﾀｶﾅ", "ウタ"}},
            {QStringLiteral("s3"), {"かたかな", " ウ タ "}},
            {QStringLiteral("s4"), {"Other", "Different"}},
            {QStringLiteral("intro_x"), {"Artist X", "Intro"}},
            {QStringLiteral("intro_y"), {"Artist Y", "Intro"}},
            {QStringLiteral("s2_cut"), {"カタカナ", "うた"}},
            {QStringLiteral("no_audio"), {"Nobody", "Silence"}},
        };
        QList<TrackInput> out;
        for (auto it = lib().files.cbegin(); it != lib().files.cend(); ++it) {
            TrackInput in;
            in.path = it.value();
            in.artist = QString::fromUtf8(tags.value(it.key()).first);
            in.title = QString::fromUtf8(tags.value(it.key()).second);
            if (it.key() == u"s1_320" || it.key() == u"s2_192") {
                in.year = QStringLiteral("2001");
                in.track = 3;
            }
            out.append(in);
        }
        return out;
    }
    // The groups as "kind: role role ..." with the kept role first.
    static QStringList describe(const SearchOutcome &out)
    {
        QHash<QString, QString> roleOf;
        for (auto it = lib().files.cbegin(); it != lib().files.cend(); ++it)
            roleOf.insert(it.value(), it.key());
        QStringList lines;
        for (const Group &g : out.groups) {
            QStringList roles;
            for (int i : g.files)
                if (i != g.keep)
                    roles << roleOf.value(out.files[i].track.path);
            roles.sort();
            lines << kindName(g.kind) + QStringLiteral(": ") + roleOf.value(out.files[g.keep].track.path) + u' '
                    + roles.join(u' ');
        }
        lines.sort();
        return lines;
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline test::DuplicateLibrary *s_library = nullptr;
    static inline bool s_ok = false;
    static inline QString s_why;
};

TEST_F(DuplicateSearch, FindsEveryKindAndNoFalseGroup)
{
    DuplicateCache cache;
    CountingMaker maker;
    SearchOptions options;
    options.threads = 2;
    const SearchOutcome out = findDuplicates(inputs(), cache, &maker, options);
    ASSERT_FALSE(out.cancelled);
    const QStringList expected{
        QStringLiteral("audio: s1_320 s1_copy"),        QStringLiteral("sound: s1_320 s1_128 s1_copy s1_v2"),
        QStringLiteral("sound: s2_192 s2_96"),          QStringLiteral("tags: s1_320 s1_128 s1_v2"),
        QStringLiteral("tags: s2_192 s2_96 s2_cut s3"),
    };
    EXPECT_EQ(describe(out), expected);
    // The best copy comes first; a cut file comes last.
    for (const Group &g : out.groups)
        EXPECT_EQ(g.files.first(), g.keep);
    const Group &tagsOf2 = out.groups.last();
    EXPECT_EQ(out.files[tagsOf2.files.last()].track.path, lib()["s2_cut"]);

    // The cut file and the file without audio are named, with the reason.
    QMap<QString, QString> unreadable;
    for (const auto &[path, reason] : out.unreadable)
        unreadable.insert(path, reason);
    ASSERT_EQ(unreadable.size(), 2);
    const FileFacts &cut = out.files[out.fileIndex(lib()["s2_cut"])];
    EXPECT_TRUE(cut.stream.cut());
    EXPECT_EQ(unreadable.value(lib()["s2_cut"]), cutReason(cut.stream));
    EXPECT_EQ(unreadable.value(lib()["no_audio"]), texts::noAudioFrames());
    // Neither was decoded for a fingerprint.
    EXPECT_EQ(maker.calls.load(), int(lib().files.size()) - 2);
    // The stream facts the window shows.
    const FileFacts &v2 = out.files[out.fileIndex(lib()["s1_v2"])];
    EXPECT_TRUE(v2.stream.vbr);
    EXPECT_GT(v2.stream.vbrQuality, 0);
    EXPECT_NEAR(v2.stream.seconds, 12.0, 0.2);
    EXPECT_EQ(out.files[out.fileIndex(lib()["s2_96"])].stream.bitrate, 96);
}

// Re-encodes differ in few bits, recordings that share only a voice or a
// tune (in another key) in many: the threshold lies well between them.
TEST_F(DuplicateSearch, CopiesAndDistractorsLieFarApart)
{
    ChromaprintMaker maker;
    const auto print = [&](const char *role) {
        ResultOf<Fingerprint> fp = maker.make(lib()[QString::fromLatin1(role)], 120, nullptr);
        EXPECT_TRUE(fp) << qPrintable(fp.message());
        return fp ? fp.value().items : std::vector<uint32_t>{};
    };
    const auto best = [](const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
        double ber = 1;
        for (int offset = -20; offset <= 20; ++offset)
            ber = std::min(ber, bitErrorRate(a, b, offset, 40));
        return ber;
    };
    const auto s1 = print("s1_320");
    // Items for the 12 seconds, less the stretch the first item needs.
    EXPECT_NEAR(maker.itemSeconds() * double(s1.size()), 10.0, 1.5);
    const SoundOptions limits;
    for (const char *copy : {"s1_128", "s1_v2"})
        EXPECT_LT(best(s1, print(copy)), limits.maxBitError / 2) << copy;
    for (const char *other : {"s3", "s4", "s2_192", "intro_x"})
        EXPECT_GT(best(s1, print(other)), limits.maxBitError + 0.1) << other;
}

TEST_F(DuplicateSearch, ASecondSearchReadsNoMp3File)
{
    test::TempProgramFolder home;
    const QString file = home.file(QStringLiteral("vireo.dup"));
    SearchOptions options;
    options.threads = 2;
    QStringList first;
    {
        DuplicateCache cache;
        CountingMaker maker;
        const SearchOutcome out = findDuplicates(inputs(), cache, &maker, options);
        first = describe(out);
        EXPECT_GT(out.opened, 0);
        ASSERT_TRUE(cache.save(file));
    }
    DuplicateCache cache;
    cache.load(file);
    CountingMaker maker;
    const uint64_t opensBefore = FileReader::openCount();
    const SearchOutcome again = findDuplicates(inputs(), cache, &maker, options);
    EXPECT_EQ(FileReader::openCount(), opensBefore);
    EXPECT_EQ(maker.calls.load(), 0);
    EXPECT_EQ(again.opened, 0);
    EXPECT_EQ(describe(again), first);
    EXPECT_EQ(again.unreadable.size(), 2);
    // The cache keeps why a file is left out as facts: the reasons come in
    // the language of the front end that asks, whichever one read the file.
    setWording(Wording::English);
    const SearchOutcome english = findDuplicates(inputs(), cache, &maker, options);
    setWording(Wording::Japanese);
    QStringList reasons;
    for (const auto &[path, reason] : english.unreadable)
        reasons << reason;
    reasons.sort();
    ASSERT_EQ(reasons.size(), 2);
    EXPECT_EQ(reasons[0], QStringLiteral("no MPEG audio frames"));
    EXPECT_TRUE(reasons[1].startsWith(QStringLiteral("truncated: "))) << qPrintable(reasons[1]);
    for (const auto &[path, reason] : again.unreadable)
        EXPECT_FALSE(reasons.contains(reason)) << qPrintable(reason);

    // A file whose time changed is read again, and only that one.
    const QString touched = lib()["s4"];
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(touched).constData(), &st), 0);
    struct utimbuf times {
        st.st_atime, st.st_mtime + 10
    };
    ASSERT_EQ(::utime(QFile::encodeName(touched).constData(), &times), 0);
    const SearchOutcome third = findDuplicates(inputs(), cache, &maker, options);
    EXPECT_EQ(maker.calls.load(), 1);
    EXPECT_EQ(third.opened, 1);
    EXPECT_EQ(describe(third), first);
}

TEST_F(DuplicateSearch, OnlyTheKindsAskedForAreRead)
{
    DuplicateCache cache;
    CountingMaker maker;
    SearchOptions options;
    options.kinds = *Kinds::parse(QStringLiteral("tags"));
    const SearchOutcome out = findDuplicates(inputs(), cache, &maker, options);
    EXPECT_EQ(maker.calls.load(), 0);
    EXPECT_EQ(
        describe(out),
        (QStringList{QStringLiteral("tags: s1_320 s1_128 s1_v2"), QStringLiteral("tags: s2_192 s2_96 s2_cut s3")}));
    // Alone, "sound" shows the groups "audio" would have shown as its own.
    options.kinds = *Kinds::parse(QStringLiteral("sound"));
    const SearchOutcome sound = findDuplicates(inputs(), cache, &maker, options);
    EXPECT_EQ(
        describe(sound),
        (QStringList{QStringLiteral("sound: s1_320 s1_128 s1_copy s1_v2"), QStringLiteral("sound: s2_192 s2_96")}));
}

TEST_F(DuplicateSearch, VanishedFilesAreSkippedAndNamed)
{
    QList<TrackInput> in = inputs();
    TrackInput gone;
    gone.path = s_dir->filePath(QStringLiteral("music/gone.mp3"));
    gone.artist = QStringLiteral("B'z");
    gone.title = QStringLiteral("Ultra Soul");
    in.append(gone);
    DuplicateCache cache;
    CountingMaker maker;
    const SearchOutcome out = findDuplicates(in, cache, &maker, {});
    EXPECT_EQ(out.vanished, QStringList{gone.path});
    EXPECT_EQ(out.fileIndex(gone.path), -1);
    EXPECT_TRUE(describe(out).contains(QStringLiteral("tags: s1_320 s1_128 s1_v2")));
}

TEST_F(DuplicateSearch, CancelStopsBetweenFiles)
{
    DuplicateCache cache;
    CountingMaker maker;
    SearchOptions options;
    options.threads = 1;
    int calls = 0;
    const SearchOutcome out = findDuplicates(inputs(), cache, &maker, options, [&](int done, int) {
        ++calls;
        return done < 2;
    });
    EXPECT_TRUE(out.cancelled);
    EXPECT_TRUE(out.groups.isEmpty());
    EXPECT_LE(maker.calls.load(), 3);
}

} // namespace
