// Every editor's save over every kind of file changes exactly what it was
// asked to: mutagen reads the edited field as asked and every other frame,
// the audio, an APEv2 tag and the other ID3v1 fields byte for byte as they
// were; the version stays; undo puts every file back. Each file stays the
// same file through its save and undo: its inode (a second hard link sees
// the change) and its extended attribute.
#include "tests/core/editing/EditingTestUtil.h"
#include "tests/core/editing/LosslessMatrix.h"

#include "core/editing/BulkEditModel.h"
#include "core/editing/Rename.h"
#include "core/editing/TagEditorModel.h"
#include "core/platform/CodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace vireo;
using namespace vireo::editing;
using namespace vireo::test;

namespace {

class LosslessSaves : public EditingFixture {
protected:
    QList<LosslessFixture> fixtures;
    QString source, work;
    void SetUp() override
    {
        if (!haveMutagen())
            GTEST_SKIP() << "mutagen is not installed";
        EditingFixture::SetUp();
        ASSERT_TRUE(setTagCodePage("CP932"));
        source = home.file(QStringLiteral("fixtures"));
        work = home.file(QStringLiteral("work"));
        fixtures = makeLosslessFixtures(source);
        ASSERT_GE(fixtures.size(), 19);
        QDir().mkpath(work);
        journal->setLimits(1000, int64_t(1) << 30); // every save of the test stays undoable
    }
    // A copy of a fixture to save over, in the library, with a second name
    // (a hard link) and a user attribute.
    TID3ListItem *copyOf(const LosslessFixture &f, const char *path)
    {
        const QString name = QLatin1String(path) + QStringLiteral("-") + f.name;
        const QString to = work + QStringLiteral("/") + name;
        QFile::remove(to);
        EXPECT_TRUE(QFile::copy(source + QStringLiteral("/") + f.name, to));
        const QString link = work + QStringLiteral("/links/") + name;
        QDir().mkpath(work + QStringLiteral("/links"));
        QFile::remove(link);
        EXPECT_EQ(::link(QFile::encodeName(to).constData(), QFile::encodeName(link).constData()), 0);
        EXPECT_EQ(::setxattr(QFile::encodeName(to).constData(), "user.vireo.origin", "cd", 2, 0), 0);
        inodes.insert(to, inodeOf(to));
        return track(to);
    }
    static ino_t inodeOf(const QString &path)
    {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_ino;
    }
    // The file is the one the test made: same inode, both names, the attribute.
    void expectSameFile(const QString &path, const std::string &label)
    {
        EXPECT_EQ(inodeOf(path), inodes.value(path)) << label;
        const QString link = work + QStringLiteral("/links/") + QFileInfo(path).fileName();
        EXPECT_EQ(readFile(link), readFile(path)) << label;
        char value[8] = {};
        EXPECT_EQ(::getxattr(QFile::encodeName(path).constData(), "user.vireo.origin", value, sizeof value), 2)
            << label;
    }
    QHash<QString, ino_t> inodes;
    LosslessCase caseOf(const LosslessFixture &f, const TID3ListItem *t, const char *path)
    {
        LosslessCase c;
        c.before = source + QStringLiteral("/") + f.name;
        c.after = t->FileName;
        c.version = f.version;
        c.label = QLatin1String(path) + QStringLiteral(" ") + f.name;
        return c;
    }
};

TEST_F(LosslessSaves, EveryEditorChangesOnlyWhatItNames)
{
    QList<LosslessCase> cases;
    QStringList notes;
    int saves = 0;
    // One save's case: the frame it names and the text expected there, and the
    // ID3v1 field it names; everything else must keep its bytes.
    auto record = [&](const LosslessFixture &f, TID3ListItem *t, const char *label, const QString &frame,
                      const QString &key, const QString &value, const QString &v1field) {
        LosslessCase c = caseOf(f, t, label);
        if (f.version) {
            c.named = {frame};
            c.expect.insert(key, value);
        }
        if (f.hasV1)
            c.v1named = {v1field};
        cases.append(c);
    };
    for (const LosslessFixture &f : fixtures) {
        // The tag editor: the year on both sides.
        {
            TID3ListItem *t = copyOf(f, "editor-year");
            TagEditorModel m(*store, journal.get());
            m.open(t);
            if (m.v2.enabled)
                m.v2.year = QStringLiteral("2020");
            if (m.v1.enabled)
                m.v1.year = QStringLiteral("2020");
            ASSERT_TRUE(m.save().ok()) << f.name.toStdString();
            ++saves;
            notes += m.saveNotes();
            record(f, t, "editor-year", f.yearKey, f.yearKey, f.yearAfter, QStringLiteral("year"));
        }
        // The tag editor: the comment it shows.
        {
            TID3ListItem *t = copyOf(f, "editor-comment");
            TagEditorModel m(*store, journal.get());
            m.open(t);
            if (m.v2.enabled)
                m.v2.comment = QStringLiteral("new comment");
            if (m.v1.enabled)
                m.v1.comment = QStringLiteral("new comment");
            ASSERT_TRUE(m.save().ok()) << f.name.toStdString();
            ++saves;
            record(f, t, "editor-comment", QStringLiteral("COMM"), f.commentKey, QStringLiteral("new comment"),
                   QStringLiteral("comment"));
        }
        // The bulk editor with nothing ticked but the year, no encoding chosen.
        {
            TID3ListItem *t = copyOf(f, "bulk-year");
            BulkEditModel m(*store, journal.get());
            m.addTrack(t);
            m.prepareShow();
            m.chkArtist = m.chkAlbum = m.chkGenre = m.chkTrack = m.chkTitle = m.chkComment = false;
            m.chkEncodedBy = m.chkCopyright = m.chkOriginal = m.chkUrl = m.chkComposer = false;
            m.year.text = QStringLiteral("2020");
            ASSERT_TRUE(m.save().ok()) << f.name.toStdString();
            ++saves;
            record(f, t, "bulk-year", f.yearKey, f.yearKey, f.yearAfter, QStringLiteral("year"));
        }
        // An artist rename.
        {
            TID3ListItem *t = copyOf(f, "rename");
            // The ID3v1 tag cannot hold the name whole; the user agreed.
            ASSERT_TRUE(renameArtist(*store, journal.get(), {t}, QStringLiteral("Nuevo Ünï 名前"), {},
                                     [](const QString &, const QStringList &) { return true; })
                            .ok())
                << f.name.toStdString();
            ++saves;
            record(f, t, "rename", QStringLiteral("TPE1"), QStringLiteral("TPE1"), QStringLiteral("Nuevo Ünï 名前"),
                   QStringLiteral("artist"));
        }
    }
    expectLossless(cases, home.file(QString()));
    for (const LosslessCase &c : cases)
        expectSameFile(c.after, c.label.toStdString() + " saved");
    // A 2.2 tag's frame that 2.3 has no form for is named, not dropped in silence.
    EXPECT_TRUE(notes.join(u'\n').contains(u"CRM")) << notes.join(u'\n').toStdString();

    // Undo takes every save back, newest first, byte for byte.
    for (int i = 0; i < saves; ++i) {
        const UndoOutcome u = undoLastSave(*store, *journal);
        EXPECT_TRUE(u.failed.isEmpty()) << u.failed.join(u'\n').toStdString();
        EXPECT_TRUE(u.changedSince.isEmpty());
    }
    for (const LosslessCase &c : cases) {
        EXPECT_EQ(readFile(c.after), readFile(c.before)) << c.label.toStdString();
        expectSameFile(c.after, c.label.toStdString() + " undone");
    }
}

} // namespace
