#include "core/platform/DirectoryWalker.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QStringList>
#include <gtest/gtest.h>

using namespace vireo;

namespace {

struct Collect : DirectoryVisitor {
    QString root;
    QStringList files, folders;
    bool wantName(const char *, size_t) const override { return true; }
    void enterFolder(const QString &folder) override { folders << folder.mid(root.size()); }
    void file(const QString &path, int32_t, int64_t, uint64_t) override { files << path.mid(root.size()); }
    void problem(const QString &) override {}
};

} // namespace

// Each folder lists its entries by name without regard to case, as NTFS
// does: UTF-16 code units upper-cased, a folder entered where its name falls,
// names that differ only in case in a fixed order. Created in an order that
// is neither, so the directory's own order cannot pass by chance.
TEST(DirectoryWalker, ListsEachFolderByNameWithoutRegardToCase)
{
    vireo::test::TempProgramFolder home;
    const QString root = home.path() + QStringLiteral("music/");
    const QStringList created = {
        QStringLiteral("海.mp3"),          // U+6D77
        QStringLiteral("ｱ.mp3"),           // U+FF71: after a surrogate pair in UTF-16
        QStringLiteral("𝄞.mp3"),           // U+1D11E, D834 DD1E in UTF-16
        QStringLiteral("éclair.mp3"),      // É (U+00C9) after "_" and every ASCII letter
        QStringLiteral("_intro.mp3"),      // "_" after "Z", as upper-case comparison puts it
        QStringLiteral("Track2.mp3"),
        QStringLiteral("track10.mp3"),
        QStringLiteral("a.mp3"),
        QStringLiteral("track1.mp3"),
        QStringLiteral("A.mp3"),
        QStringLiteral("Disc.mp3"),
        QStringLiteral("Disc 1/02.mp3"),   // " " before "."
        QStringLiteral("Disc 1/01.mp3"),
        QStringLiteral("Disc 1/B/x.mp3"),
        QStringLiteral("Disc 1/a.mp3"),
    };
    for (const QString &name : created)
        vireo::test::writeFile(root + name, "x");

    Collect seen;
    seen.root = root;
    walkDirectory(root, seen);
    EXPECT_EQ(seen.files, QStringList({
                              "A.mp3", "a.mp3",
                              "Disc 1/01.mp3", "Disc 1/02.mp3", "Disc 1/a.mp3", "Disc 1/B/x.mp3",
                              "Disc.mp3",
                              "track1.mp3", "track10.mp3", "Track2.mp3",
                              "_intro.mp3", "éclair.mp3", "海.mp3", "𝄞.mp3", "ｱ.mp3",
                          }));
    EXPECT_EQ(seen.folders, QStringList({"Disc 1", "Disc 1/B"}));
}

// A path is the folder and the name's own letters: a leading byte-order mark,
// letters of one, two, three and four bytes and a long Japanese name come
// back exactly as they were written.
TEST(DirectoryWalker, PathsKeepEveryLetterOfTheirNames)
{
    vireo::test::TempProgramFolder home;
    const QString root = home.path() + QStringLiteral("音楽/");
    const QStringList created = {
        QStringLiteral("\uFEFFbom.mp3"),
        QStringLiteral("Café ü 海 𝄞 end.mp3"),
        QString(QStringLiteral("とても長い曲名")).repeated(10) + QStringLiteral(".mp3"),
        QStringLiteral("ascii only.mp3"),
    };
    for (const QString &name : created)
        vireo::test::writeFile(root + name, "x");
    Collect seen;
    seen.root = root;
    walkDirectory(root, seen);
    QStringList expected = created;
    QStringList got = seen.files;
    expected.sort();
    got.sort();
    EXPECT_EQ(got, expected);
}
