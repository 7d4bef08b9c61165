// The search and its cache over a library larger than the cache has ever
// held: what the first search learns of each file is all kept (entries made
// during a search must not lose what the workers wrote to the others), and
// the next search opens no file.
#include "core/duplicates/DuplicateCache.h"
#include "core/duplicates/DuplicateSearch.h"
#include "core/platform/FileAccess.h"

#include "tests/support/TestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::duplicates;

namespace {

// MPEG-1 Layer III frames (128 kbit/s, 44100 Hz) whose bodies depend on seed.
QByteArray frames(int count, int seed)
{
    constexpr int kFrame = 417;
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        QByteArray f(kFrame, '\0');
        f[0] = char(0xFF), f[1] = char(0xFB), f[2] = char(0x90), f[3] = char(0x44);
        f[36] = char(seed & 0x7f), f[37] = char((seed >> 7) & 0x7f);
        for (int k = 40; k < kFrame; ++k)
            f[k] = char((i * 31 + k * 7) % 200); // never 0xFF: no false sync inside
        out += f;
    }
    return out;
}

class SearchCache : public ::testing::TestWithParam<int> {};

TEST_P(SearchCache, AFreshCacheKeepsEveryFileTheFirstSearchRead)
{
    const int count = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QList<TrackInput> inputs;
    for (int i = 0; i < count; ++i) {
        TrackInput in;
        in.path = dir.filePath(QStringLiteral("t%1.mp3").arg(i));
        in.artist = QStringLiteral("Artist %1").arg(i);
        in.title = QStringLiteral("Title");
        // Every tenth file is the audio of the one before it: whole hashes are taken too.
        test::writeFile(in.path, frames(30, i % 10 == 1 ? i - 1 : i));
        inputs.append(in);
    }
    // And a file without audio, which is remembered as such.
    TrackInput empty;
    empty.path = dir.filePath(QStringLiteral("empty.mp3"));
    test::writeFile(empty.path, QByteArray(5000, 'x'));
    inputs.append(empty);

    SearchOptions options;
    options.kinds = *Kinds::parse(QStringLiteral("audio,tags"));
    options.threads = 2;
    DuplicateCache cache;
    const SearchOutcome first = findDuplicates(inputs, cache, nullptr, options);
    ASSERT_FALSE(first.cancelled);
    const int pairs = (count + 8) / 10;
    EXPECT_EQ(first.groups.size(), pairs);
    EXPECT_EQ(first.opened, count + 1 + 2 * pairs);

    const QString file = dir.filePath(QStringLiteral("vireo.dup"));
    ASSERT_TRUE(cache.save(file));
    DuplicateCache again;
    again.load(file);
    EXPECT_EQ(again.size(), count + 1);
    for (const TrackInput &in : std::as_const(inputs)) {
        const FileStat st = statFile(in.path);
        const CachedFile *e = again.find(in.path, st.size, st.mtimeNs);
        ASSERT_TRUE(e) << qPrintable(in.path);
        EXPECT_TRUE(e->factsRead) << qPrintable(in.path);
        if (in.path == empty.path)
            EXPECT_TRUE(e->noAudio);
        else
            EXPECT_EQ(e->facts.bitrate, 128) << qPrintable(in.path);
    }
    const SearchOutcome second = findDuplicates(inputs, again, nullptr, options);
    EXPECT_EQ(second.opened, 0);
    EXPECT_EQ(second.groups.size(), first.groups.size());
}

INSTANTIATE_TEST_SUITE_P(LibrarySizes, SearchCache, ::testing::Values(3, 70, 600),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return QStringLiteral("Files%1").arg(info.param).toStdString();
                         });

} // namespace
