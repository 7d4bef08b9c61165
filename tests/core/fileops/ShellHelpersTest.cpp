// Clipboard forms, the delete question and the Trash in a private home.
#include "tests/support/TestSupport.h"

#include "core/fileops/ShellHelpers.h"
#include "core/platform/Trash.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>
#include <sys/mount.h>

using namespace vireo;
using namespace vireo::test;

namespace {

// The paths contain a space, a non-ASCII character, and % and #, so percent-encoding of each is
// exercised.
const QStringList kPaths{QStringLiteral("/m/a b.mp3"), QStringLiteral("/m/曲.mp3"), QStringLiteral("/m/100%#.mp3")};

TEST(Clipboard, UriListIsPercentEncodedWithCrLf)
{
    // Every URI line ends with CRLF, including the last; % becomes %25 and # becomes %23, and an
    // empty list gives no bytes.
    EXPECT_EQ(uriListBytes(kPaths),
              QByteArray("file:///m/a%20b.mp3\r\n"
                         "file:///m/%E6%9B%B2.mp3\r\n"
                         "file:///m/100%25%23.mp3\r\n"));
    EXPECT_EQ(uriListBytes({}), QByteArray());
}

TEST(Clipboard, GnomeFormSaysCopyThenTheUrls)
{
    // The GNOME form is "copy" followed by one URL per line joined with \n and no trailing
    // newline, so an empty list gives just "copy".
    EXPECT_EQ(gnomeCopiedFilesBytes(kPaths.mid(0, 2)),
              QByteArray("copy\nfile:///m/a%20b.mp3\nfile:///m/%E6%9B%B2.mp3"));
    EXPECT_EQ(gnomeCopiedFilesBytes({}), QByteArray("copy"));
}

TEST(Clipboard, MimeDataCarriesAllThreeAndReadsBack)
{
    // The caller owns the returned object. It carries the uri list, the GNOME form and the paths
    // as newline-joined text, and localPathsOf reads the paths back.
    std::unique_ptr<QMimeData> data(makeFileMimeData(kPaths));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("text/uri-list")));
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")), gnomeCopiedFilesBytes(kPaths));
    EXPECT_EQ(data->text(), kPaths.join(u'\n'));
    EXPECT_EQ(localPathsOf(data.get()), kPaths);
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.mp3"))});
    // Non-file URLs and a null pointer both yield an empty list.
    EXPECT_TRUE(localPathsOf(&web).isEmpty());
    EXPECT_TRUE(localPathsOf(nullptr).isEmpty());
}

TEST(DeleteQuestionText, NamesFileAndTitle)
{
    EXPECT_EQ(deleteQuestion(QStringLiteral("01.mp3"), QStringLiteral("夜")),
              QStringLiteral("ファイル名 \"01.mp3\"\nタイトル \"夜\"を削除しますか？"));
}

TEST(FileSize, SizeOrZero)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("f.mp3")), silentMpegFrames(3));
    // Gives the size for an existing file, 0 for a missing path and 0 for a folder.
    EXPECT_EQ(FileSizeOf(dir.filePath(QStringLiteral("f.mp3"))), silentMpegFrames(3).size());
    EXPECT_EQ(FileSizeOf(dir.filePath(QStringLiteral("none"))), 0);
    EXPECT_EQ(FileSizeOf(dir.path()), 0);
}

// A private home so nothing reaches the user's real Trash.
class TrashHome : public ::testing::Test {
protected:
    // Saves HOME and XDG_DATA_HOME and points both into a temporary folder, so a Trash under
    // XDG_DATA_HOME lands inside it.
    void SetUp() override
    {
        oldHome = qgetenv("HOME");
        oldData = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/share")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", oldHome);
        // An unset XDG_DATA_HOME reads back as empty, so it is unset again rather than set to an
        // empty string.
        if (oldData.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", oldData);
    }
    QString file(const QString &name)
    {
        const QString path = home.path() + QStringLiteral("/music/") + name;
        writeFile(path, silentMpegFrames(2));
        return path;
    }
    QTemporaryDir home;
    QByteArray oldHome, oldData;
};

TEST_F(TrashHome, FilesGoToTheFreedesktopTrash)
{
    const QString a = file(QStringLiteral("01 曲.mp3"));
    QString trashedAs;
    const Result r = moveToTrash(a, &trashedAs);
    ASSERT_TRUE(r.ok()) << r.message().toStdString();
    EXPECT_FALSE(QFileInfo::exists(a));
    EXPECT_TRUE(trashedAs.contains(QStringLiteral("/Trash/files/"))) << trashedAs.toStdString();
    EXPECT_EQ(readFile(trashedAs), silentMpegFrames(2));
    // The info file that lets the desktop restore it.
    const QDir info(QFileInfo(trashedAs).absolutePath() + QStringLiteral("/../info"));
    EXPECT_EQ(info.entryList(QDir::Files).size(), 1);
}

TEST_F(TrashHome, ARefusedFileStaysAndIsReportedAVanishedOneIsNoted)
{
    const QString good = file(QStringLiteral("good.mp3"));
    const QString refused = file(QStringLiteral("refused.mp3"));
    const QString missing = home.path() + QStringLiteral("/music/gone.mp3");
    // The mover lambda refuses one path and moves the others; a path that does not exist must end
    // up in vanished, not in refused.
    const TrashReport report = trashFiles({good, refused, missing}, [](const QString &path) {
        if (path.endsWith(QStringLiteral("refused.mp3")))
            return Result::failure(ErrorCode::Failed, path + QStringLiteral(": no trash folder"));
        return moveToTrash(path);
    });
    EXPECT_EQ(report.trashed, QStringList{good});
    EXPECT_EQ(report.vanished, QStringList{missing});
    ASSERT_EQ(report.refused.size(), 1);
    EXPECT_EQ(report.refused[0].first, refused);
    EXPECT_TRUE(QFileInfo::exists(refused));
    // refusedMessage ends with the refused path and the reason the mover gave.
    EXPECT_TRUE(report.refusedMessage().endsWith(refused + QStringLiteral(": no trash folder")));
}

TEST_F(TrashHome, AFileOnAReadOnlyFileSystemIsNeverDeleted)
{
    const QString mountPoint = home.path() + QStringLiteral("/stick");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QByteArray mp = QFile::encodeName(mountPoint);
    // Mounting needs privileges; without them the test is skipped.
    if (::mount("tmpfs", mp.constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const QString path = mountPoint + QStringLiteral("/keep.mp3");
    writeFile(path, silentMpegFrames(2));
    ::mount(nullptr, mp.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
    // With no mover given, trashFiles must refuse the file on the read-only mount and leave its
    // bytes in place.
    const TrashReport report = trashFiles({path});
    EXPECT_TRUE(report.trashed.isEmpty());
    ASSERT_EQ(report.refused.size(), 1);
    EXPECT_EQ(readFile(path), silentMpegFrames(2));
    ::umount2(mp.constData(), MNT_DETACH);
}

} // namespace
