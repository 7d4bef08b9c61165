// Removing ticked copies: all go to the Trash or none does, the library
// forgets the files that went, and undo brings them back from the Trash
// (the Trash no longer lists them) and into the library.
#include "core/duplicates/DuplicateRemoval.h"
#include "core/editing/SaveBatch.h"
#include "core/editing/UndoJournal.h"
#include "core/library/LibraryStore.h"
#include "core/platform/FileAccess.h"
#include "core/platform/Paths.h"
#include "core/platform/Trash.h"

#include "tests/support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vireo;
using namespace vireo::duplicates;
using namespace vireo::test;

namespace {

// Points HOME and XDG_DATA_HOME at a temporary folder, so the Trash, the undo journal and the
// library all live inside it. Both variables are restored after each test.
class Removal : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old values are kept for TearDown. An unset XDG_DATA_HOME reads as empty, and
        // TearDown turns that back into unset.
        oldHome = qgetenv("HOME");
        oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("share")));
        // Made only after the variables change, so anything it derives from them sees the
        // temporary home.
        store = std::make_unique<TID3TagUseful>(programPath(u""));
        store->setSaveCachesOnDestroy(false);
    }
    void TearDown() override
    {
        // The store is reset first, while HOME still points at the temporary folder.
        store.reset();
        qputenv("HOME", oldHome);
        if (oldData.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldData);
    }
    // Writes `frames` silent MPEG frames under music/ and adds the file to the library as
    // existing. Each test gives its files different frame counts, so restored files can be checked
    // byte for byte against the right content.
    QString track(const QString &name, int frames)
    {
        const QString path = home.path() + QStringLiteral("music/") + name;
        writeFile(path, silentMpegFrames(frames));
        const FileStat st = statFile(path);
        // FindOrRead keys the library entry by path, DOS date and size taken from a fresh stat of
        // the file just written.
        store->FindOrRead(path, st.dosDate, st.size)->Exists = true;
        return path;
    }
    // Lists the .trashinfo files, one per item in the Trash under the temporary data home.
    QStringList trashInfos() const
    {
        return QDir(home.path() + QStringLiteral("share/Trash/info")).entryList(QDir::Files);
    }
    TempProgramFolder home;
    QByteArray oldHome, oldData;
    std::unique_ptr<TID3TagUseful> store;
};

TEST_F(Removal, TrashedCopiesLeaveTheLibraryAndUndoBringsThemBack)
{
    const QString keep = track(QStringLiteral("keep.mp3"), 4);
    const QString a = track(QStringLiteral("a/コピー.mp3"), 5);
    const QString b = track(QStringLiteral("b.mp3"), 6);
    editing::UndoJournal journal(home.file(QStringLiteral("undo")));
    // Both copies go in one call. The journal records the moves so that undoLastSave can reverse
    // them later.
    const RemovalOutcome out = trashCopies({a, b}, &journal);
    ASSERT_TRUE(out.ok());
    EXPECT_TRUE(out.journal.ok()) << qPrintable(out.journal.message());
    EXPECT_EQ(out.trashed, (QStringList{a, b}));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_EQ(trashInfos().size(), 2);
    // forgetRemoved returns how many library entries it dropped; keep is not among them.
    EXPECT_EQ(forgetRemoved(*store, out), 2);
    EXPECT_FALSE(store->findTrack(a));
    EXPECT_TRUE(store->findTrack(keep));

    // Undo moves both files back with their bytes intact, their Trash entries disappear, and the
    // library lists them again as existing.
    const editing::UndoOutcome undone = editing::undoLastSave(*store, journal);
    EXPECT_TRUE(undone.failed.isEmpty()) << qPrintable(undone.failed.join(u'\n'));
    EXPECT_EQ(undone.moved.size(), 2);
    EXPECT_EQ(readFile(a), silentMpegFrames(5));
    EXPECT_EQ(readFile(b), silentMpegFrames(6));
    EXPECT_TRUE(trashInfos().isEmpty());
    ASSERT_TRUE(store->findTrack(a));
    EXPECT_TRUE(store->findTrack(a)->Exists);
    EXPECT_TRUE(store->findTrack(b));
}

TEST_F(Removal, ARefusedFileRemovesNothing)
{
    const QString a = track(QStringLiteral("a.mp3"), 4);
    const QString b = track(QStringLiteral("b.mp3"), 5);
    const QString c = track(QStringLiteral("c.mp3"), 6);
    editing::UndoJournal journal(home.file(QStringLiteral("undo")));
    // The Trash takes a, then refuses b.
    const TrashMove refuseB = [&](const QString &path, QString *trashedAs) {
        // Only b is refused, with a NoPermission failure; every other path is passed on to the
        // real moveToTrash.
        if (path == b)
            return Result::failure(ErrorCode::NoPermission, path + QStringLiteral(": permission denied"));
        return moveToTrash(path, trashedAs);
    };
    // a has already gone to the Trash when b is refused, so trashCopies must put a back. Nothing
    // ends in the Trash or the journal, and notRestored stays empty.
    const RemovalOutcome out = trashCopies({a, b, c}, &journal, refuseB);
    EXPECT_FALSE(out.ok());
    ASSERT_EQ(out.refused.size(), 1);
    EXPECT_EQ(out.refused.first().first, b);
    EXPECT_TRUE(out.refused.first().second.contains(QStringLiteral("permission denied")));
    EXPECT_TRUE(out.trashed.isEmpty());
    EXPECT_TRUE(out.notRestored.isEmpty());
    for (const QString &p : {a, b, c})
        EXPECT_TRUE(QFile::exists(p)) << qPrintable(p);
    EXPECT_EQ(readFile(a), silentMpegFrames(4));
    EXPECT_TRUE(trashInfos().isEmpty());
    EXPECT_TRUE(journal.list().isEmpty());
    EXPECT_EQ(forgetRemoved(*store, out), 0);
}

TEST_F(Removal, VanishedFilesAreNamedAndTheRestGoes)
{
    const QString a = track(QStringLiteral("a.mp3"), 4);
    const QString gone = track(QStringLiteral("gone.mp3"), 4);
    QFile::remove(gone);
    // A null journal is allowed. A path that no longer exists is listed as vanished, not refused,
    // and the other files still go.
    const RemovalOutcome out = trashCopies({gone, a}, nullptr);
    EXPECT_TRUE(out.ok());
    EXPECT_EQ(out.vanished, QStringList{gone});
    EXPECT_EQ(out.trashed, QStringList{a});
    // The vanished file counts as removed too, so the library forgets both entries.
    EXPECT_EQ(forgetRemoved(*store, out), 2);
}

TEST_F(Removal, AFolderAmongTheFilesRemovesNothing)
{
    const QString a = track(QStringLiteral("a.mp3"), 4);
    // A folder with a file inside is refused as a whole. That refusal keeps a in place as well.
    const QString folder = home.path() + QStringLiteral("album/");
    writeFile(folder + QStringLiteral("b.mp3"), "b");
    const RemovalOutcome out = trashCopies({a, folder}, nullptr);
    EXPECT_FALSE(out.ok());
    ASSERT_EQ(out.refused.size(), 1);
    EXPECT_EQ(out.refused.first().first, folder);
    EXPECT_TRUE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("b.mp3")));
    EXPECT_TRUE(trashInfos().isEmpty());
    EXPECT_TRUE(out.trashed.isEmpty());
}

TEST_F(Removal, ForgettingATrashEntryTouchesOnlyTrashFolders)
{
    // A folder that looks like one but is not a Trash keeps its files.
    const QString fake = home.path() + QStringLiteral("notrash/");
    writeFile(fake + QStringLiteral("files/x.mp3"), "x");
    writeFile(fake + QStringLiteral("info/x.mp3.trashinfo"), "y");
    // Both files exist under a folder laid out like a Trash, yet the info file must stay, because
    // the folder is not a Trash.
    forgetTrashEntry(fake + QStringLiteral("files/x.mp3"));
    EXPECT_TRUE(QFile::exists(fake + QStringLiteral("info/x.mp3.trashinfo")));
}

} // namespace
