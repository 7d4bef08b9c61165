/*
 * Builds the duplicates dialog, runs duplicates::findDuplicates on a QThread against the window's
 * DuplicateCache, and shows the result as a two-level tree in which each top item stores a group
 * index and each child row stores an index into m_outcome.files, both under IndexRole. The worker
 * posts progress to the window's thread through queued invokeMethod calls and learns of
 * cancellation from the atomic m_cancelled, read in its progress callback. It leaves its
 * SearchOutcome in m_result, which finished() takes only after the thread has been waited for.
 * m_filling keeps itemChanged from reacting to check states the code sets itself. A removal
 * trashes the ticked paths, passes them to Services::removed, prunes the groups and redraws them,
 * and undo runs the search again.
 */
#include "gui/duplicates/DuplicatesWindow.h"

#include "backends/fingerprint/ChromaprintMaker.h"
#include "core/duplicates/DuplicateTexts.h"
#include "core/platform/Paths.h"
#include "gui/shell/DialogPlacement.h"
#include "gui/shell/Prompts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace vireo::gui {

namespace texts = duplicates::texts;
using duplicates::FileFacts;
using duplicates::Group;

namespace {

// The order must match the header labels set in the constructor. FolderColumn comes last and is
// stretched rather than sized to its contents.
enum Column {
    FileColumn,
    KeepColumn,
    BitrateColumn,
    LengthColumn,
    ArtistColumn,
    TitleColumn,
    AlbumColumn,
    FolderColumn,
    ColumnCount
};
// Holds a group index on top-level items and a file index into m_outcome.files on file rows.
constexpr int IndexRole = Qt::UserRole;

// Rounds to whole seconds before splitting, and pads the seconds to two digits: 125.6 becomes 126,
// shown as "2:06".
QString minutes(double seconds)
{
    const int s = int(std::lround(seconds));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// With autoDefault off, a button that takes focus does not become the dialog's default, so Enter
// does not press it.
QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

DuplicatesWindow::DuplicatesWindow(Services services, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_services(std::move(services)), m_prompts(prompts)
{
    setObjectName(QStringLiteral("DuplicatesWindow"));
    setWindowTitle(texts::title());
    auto *layout = new QVBoxLayout(this);

    auto *kinds = new QHBoxLayout;
    kinds->addWidget(new QLabel(texts::byLabel(), this));
    m_audio = new QCheckBox(texts::kindAudio(), this);
    m_audio->setObjectName(QStringLiteral("DuplicatesByAudio"));
    m_sound = new QCheckBox(texts::kindSound(), this);
    m_sound->setObjectName(QStringLiteral("DuplicatesBySound"));
    m_tags = new QCheckBox(texts::kindTags(), this);
    m_tags->setObjectName(QStringLiteral("DuplicatesByTags"));
    // All three kinds start ticked, so a search started at once covers every kind.
    for (QCheckBox *c : {m_audio, m_sound, m_tags}) {
        c->setChecked(true);
        kinds->addWidget(c);
    }
    kinds->addStretch();
    m_search = button(texts::search(), "DuplicatesSearch", this);
    m_cancel = button(texts::cancel(), "DuplicatesCancel", this);
    kinds->addWidget(m_search);
    kinds->addWidget(m_cancel);
    layout->addLayout(kinds);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("DuplicatesProgress"));
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("DuplicatesStatus"));
    m_status->setWordWrap(true);
    layout->addWidget(m_status);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("DuplicatesTree"));
    m_tree->setColumnCount(ColumnCount);
    m_tree->setHeaderLabels({texts::fileHeader(), texts::keepHeader(), texts::bitrateHeader(), texts::lengthHeader(),
                             texts::artistHeader(), texts::titleHeader(), texts::albumHeader(), texts::folderHeader()});
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setUniformRowHeights(true);
    m_tree->header()->setStretchLastSection(true);
    m_tree->setMinimumSize(720, 280);
    layout->addWidget(m_tree, 1);

    m_problems = new QPlainTextEdit(this);
    m_problems->setObjectName(QStringLiteral("DuplicatesProblems"));
    m_problems->setReadOnly(true);
    m_problems->setMaximumHeight(90);
    m_problems->setProperty("scrollsText", true);
    m_problems->hide();
    layout->addWidget(m_problems);

    auto *actions = new QHBoxLayout;
    m_play = button(texts::play(), "DuplicatesPlay", this);
    m_tickCopies = button(texts::tickCopies(), "DuplicatesTickCopies", this);
    m_remove = button(texts::removeTicked(), "DuplicatesRemove", this);
    m_undo = button(texts::undo(), "DuplicatesUndo", this);
    QPushButton *close = button(texts::close(), "DuplicatesClose", this);
    for (QPushButton *b : {m_play, m_tickCopies, m_remove, m_undo})
        actions->addWidget(b);
    actions->addStretch();
    actions->addWidget(close);
    layout->addLayout(actions);

    connect(m_search, &QPushButton::clicked, this, &DuplicatesWindow::startSearch);
    // Cancel only raises the flag; the worker stops when its next progress call returns false.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    connect(m_play, &QPushButton::clicked, this, &DuplicatesWindow::playCurrent);
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &DuplicatesWindow::playCurrent);
    connect(m_tickCopies, &QPushButton::clicked, this, &DuplicatesWindow::tickCopies);
    connect(m_remove, &QPushButton::clicked, this, &DuplicatesWindow::removeTicked);
    connect(m_undo, &QPushButton::clicked, this, &DuplicatesWindow::undoRemoval);
    connect(close, &QPushButton::clicked, this, &DuplicatesWindow::reject);
    connect(m_tree, &QTreeWidget::itemChanged, this, &DuplicatesWindow::itemChanged);
    // Undo is offered only when an undo service was given; setBusy(false) on the next line keeps
    // that rule.
    m_undo->setEnabled(static_cast<bool>(m_services.undo));
    setBusy(false);
    resize(960, 560);
    if (parent)
        placeOverWindow(this, parent);
}

DuplicatesWindow::~DuplicatesWindow()
{
    stopSearch();
}

// Blocks until the worker returns and then deletes the thread. The destructor, close and reject
// all call it because the worker captures this and must not outlive the window.
void DuplicatesWindow::stopSearch()
{
    if (!m_thread)
        return;
    m_cancelled = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

void DuplicatesWindow::closeEvent(QCloseEvent *event)
{
    stopSearch();
    QDialog::closeEvent(event);
}

void DuplicatesWindow::reject()
{
    stopSearch();
    QDialog::reject();
}

void DuplicatesWindow::setBusy(bool busy)
{
    m_search->setEnabled(!busy);
    m_cancel->setEnabled(busy);
    m_progress->setVisible(busy);
    for (QWidget *w : std::initializer_list<QWidget *>{m_audio, m_sound, m_tags, m_play, m_tickCopies, m_remove})
        w->setEnabled(!busy);
    m_undo->setEnabled(!busy && m_services.undo);
}

// Before starting, it refuses when a search is already running, when no kind is ticked, or when
// the library gives no tracks; the last two cases explain themselves in the status label.
bool DuplicatesWindow::startSearch()
{
    if (m_thread)
        return false;
    duplicates::SearchOptions options;
    options.kinds = {m_audio->isChecked(), m_sound->isChecked(), m_tags->isChecked()};
    if (!options.kinds.any()) {
        m_status->setText(texts::noKind());
        return false;
    }
    // The track list sits in a shared_ptr that the worker lambda captures, so the worker keeps its
    // own copy whatever happens on the window's side.
    auto inputs = std::make_shared<QList<duplicates::TrackInput>>(m_services.tracks ? m_services.tracks()
                                                                                    : QList<duplicates::TrackInput>{});
    if (inputs->isEmpty()) {
        m_status->setText(texts::emptyLibrary());
        return false;
    }
    m_cancelled = false;
    // A range of 0 to 0 shows a busy bar until the first progress report sets a real range.
    m_progress->setRange(0, 0);
    m_status->setText(texts::progress().arg(0).arg(inputs->size()));
    setBusy(true);
    const QString cacheFile =
        m_services.cacheFile.isEmpty() ? duplicates::DuplicateCache::defaultFile() : m_services.cacheFile;
    // The cache is loaded lazily on the worker, once per window. Searches never overlap, because
    // m_thread blocks a second start, so m_cache and m_cacheLoaded are only ever touched by one
    // worker at a time.
    m_thread = QThread::create([this, inputs, options, cacheFile] {
        if (!m_cacheLoaded) {
            m_cache.load(cacheFile);
            m_cacheLoaded = true;
        }
        ChromaprintMaker maker;
        auto outcome = std::make_unique<duplicates::SearchOutcome>(
            duplicates::findDuplicates(*inputs, m_cache, &maker, options, [this](int done, int total) {
                QMetaObject::invokeMethod(
                    this,
                    [this, done, total] {
                        // The maximum of total and 1 keeps a zero total from turning the bar back
                        // into a busy bar. With done 40 and total 200 the label shows 40 of 200;
                        // once done reaches total it shows the comparing text instead.
                        m_progress->setRange(0, std::max(total, 1));
                        m_progress->setValue(done);
                        m_status->setText(done < total ? texts::progress().arg(done).arg(total)
                                                       : texts::progressComparing());
                    },
                    Qt::QueuedConnection);
                return !m_cancelled.load();
            }));
        // The cache keeps only the entries for paths in this search, so files that have left the
        // library drop out of it before it is saved.
        QSet<QString> paths;
        for (const duplicates::TrackInput &in : *inputs)
            paths.insert(in.path);
        m_cache.retain(paths);
        [[maybe_unused]] const Result saved = m_cache.save(cacheFile); // a cache is only a help
        // The outcome is stored last. finished() reads it only after wait(), so both threads never
        // touch it at once.
        m_result = std::move(outcome);
    });
    // The queued connection makes finished() run on the window's thread, not on the worker.
    connect(m_thread, &QThread::finished, this, &DuplicatesWindow::finished, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void DuplicatesWindow::finished()
{
    // stopSearch() may already have waited for and deleted the thread when the queued finished
    // signal arrives; in that case nothing is left to do.
    if (!m_thread)
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    setBusy(false);
    std::unique_ptr<duplicates::SearchOutcome> result = std::move(m_result);
    // A cancelled or missing result leaves the previous outcome and tree as they were and only
    // reports the cancellation.
    if (!result || result->cancelled) {
        m_status->setText(texts::searchCancelled());
        emit searchFinished(texts::searchCancelled());
        return;
    }
    m_outcome = std::move(*result);
    showOutcome();
    emit searchFinished(m_status->text());
}

void DuplicatesWindow::showOutcome()
{
    // Every setCheckState call below would otherwise run itemChanged's tick rules on half-built
    // rows.
    m_filling = true;
    m_tree->clear();
    // A file can sit in several groups, so the set counts each file once in the found message: a
    // file in two groups adds one, not two.
    QSet<int> inGroups;
    for (int g = 0; g < m_outcome.groups.size(); ++g) {
        const Group &group = m_outcome.groups[g];
        auto *top = new QTreeWidgetItem(m_tree);
        top->setText(FileColumn, texts::groupCaption().arg(duplicates::kindLabel(group.kind)).arg(group.files.size()));
        top->setData(FileColumn, IndexRole, g);
        top->setFirstColumnSpanned(true);
        for (int i : group.files) {
            inGroups.insert(i);
            const FileFacts &f = m_outcome.files[i];
            auto *row = new QTreeWidgetItem(top);
            row->setData(FileColumn, IndexRole, i);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
            row->setText(FileColumn, extractFileName(f.track.path));
            row->setToolTip(FileColumn, f.track.path);
            // Removal ticks start cleared; only the group's keep file has its keep box ticked.
            row->setCheckState(FileColumn, Qt::Unchecked);
            row->setCheckState(KeepColumn, i == group.keep ? Qt::Checked : Qt::Unchecked);
            row->setText(BitrateColumn,
                         f.readable ? QStringLiteral("%1 kbps%2")
                                          .arg(f.stream.bitrate)
                                          .arg(f.stream.vbr ? QStringLiteral(" VBR") : QString())
                                    : QStringLiteral("-"));
            row->setText(LengthColumn, f.readable ? minutes(f.stream.seconds) : QStringLiteral("-"));
            row->setText(ArtistColumn, f.track.artist);
            row->setText(TitleColumn, f.track.title);
            row->setText(AlbumColumn, f.track.album);
            row->setText(FolderColumn, extractFileDir(f.track.path));
            // The reason a file's stream facts could not be read is shown as the tooltip of its
            // bit rate cell.
            if (!f.problem.isEmpty())
                row->setToolTip(BitrateColumn, f.problem);
        }
        top->setExpanded(true);
    }
    // The last column is left out because it stretches to fill the header.
    for (int c = 0; c < ColumnCount - 1; ++c)
        m_tree->resizeColumnToContents(c);
    m_filling = false;

    m_status->setText(m_outcome.groups.isEmpty() ? texts::noneFound()
                                                 : texts::found().arg(m_outcome.groups.size()).arg(inGroups.size()));
    QStringList problems;
    if (!m_outcome.unreadable.isEmpty()) {
        problems << texts::unreadableHead();
        for (const auto &[path, reason] : m_outcome.unreadable)
            problems << path + QStringLiteral(": ") + reason;
    }
    // Paths that no longer existed follow their heading, one per line, after the unreadable files;
    // the box shows only when at least one list is non-empty.
    if (!m_outcome.vanished.isEmpty())
        problems << texts::vanishedHead() << m_outcome.vanished;
    m_problems->setPlainText(problems.join(u'\n'));
    m_problems->setVisible(!problems.isEmpty());
}

// A file row's ticks: "削除" follows the file into every group that shows
// it; "残す" is one per group, and the kept file is never ticked for removal.
void DuplicatesWindow::itemChanged(QTreeWidgetItem *item, int column)
{
    // Changes made by the code itself, and changes on the group items, are ignored.
    if (m_filling || !item->parent())
        return;
    // The setCheckState calls below emit itemChanged again; the flag makes those nested calls
    // return at once.
    m_filling = true;
    const int file = item->data(FileColumn, IndexRole).toInt();
    QTreeWidgetItem *top = item->parent();
    // The group is found through the parent item's stored group index, not through the item's
    // position in the tree.
    Group &group = m_outcome.groups[top->data(FileColumn, IndexRole).toInt()];
    if (column == KeepColumn) {
        // Keeping this file clears the keep box on the group's other rows and clears this row's
        // removal tick.
        if (item->checkState(KeepColumn) == Qt::Checked) {
            group.keep = file;
            for (int k = 0; k < top->childCount(); ++k)
                if (top->child(k) != item)
                    top->child(k)->setCheckState(KeepColumn, Qt::Unchecked);
            item->setCheckState(FileColumn, Qt::Unchecked);
        } else if (group.keep == file) {
            item->setCheckState(KeepColumn, Qt::Checked); // a group always keeps one
        }
    }
    // The same file is ticked (or not) in every group, unless some group keeps it.
    const Qt::CheckState tick = item->checkState(FileColumn);
    // A file kept by any group that holds it is unticked for removal in every row. For example,
    // ticking file 3 in group B while group A keeps it leaves it unticked everywhere.
    bool keptSomewhere = false;
    for (const Group &g : std::as_const(m_outcome.groups))
        keptSomewhere = keptSomewhere || (g.keep == file && g.files.contains(file));
    const Qt::CheckState state = keptSomewhere ? Qt::Unchecked : tick;
    // Every row that shows the same file index takes the same removal state.
    for (int t = 0; t < m_tree->topLevelItemCount(); ++t)
        for (int k = 0; k < m_tree->topLevelItem(t)->childCount(); ++k) {
            QTreeWidgetItem *row = m_tree->topLevelItem(t)->child(k);
            if (row->data(FileColumn, IndexRole).toInt() == file)
                row->setCheckState(FileColumn, state);
        }
    m_filling = false;
}

// A file shown in several groups appears once, at its first ticked row in tree order.
QStringList DuplicatesWindow::tickedFiles() const
{
    QStringList out;
    for (int t = 0; t < m_tree->topLevelItemCount(); ++t)
        for (int k = 0; k < m_tree->topLevelItem(t)->childCount(); ++k) {
            const QTreeWidgetItem *row = m_tree->topLevelItem(t)->child(k);
            const QString &path = m_outcome.files[row->data(FileColumn, IndexRole).toInt()].track.path;
            if (row->checkState(FileColumn) == Qt::Checked && !out.contains(path))
                out << path;
        }
    return out;
}

// An index out of range gives an empty string.
QString DuplicatesWindow::keptFile(int group) const
{
    if (group < 0 || group >= m_outcome.groups.size())
        return QString();
    return m_outcome.files[m_outcome.groups[group].keep].track.path;
}

// Ticks every row that is not its group's keep. itemChanged then unticks the rows of any file that
// another group keeps.
void DuplicatesWindow::tickCopies()
{
    for (int t = 0; t < m_tree->topLevelItemCount(); ++t)
        for (int k = 0; k < m_tree->topLevelItem(t)->childCount(); ++k) {
            QTreeWidgetItem *row = m_tree->topLevelItem(t)->child(k);
            if (row->checkState(KeepColumn) != Qt::Checked)
                row->setCheckState(FileColumn, Qt::Checked);
        }
}

void DuplicatesWindow::playCurrent()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // With a group item current, the group's first file is played.
    if (!item->parent() && item->childCount() > 0)
        item = item->child(0);
    const QString path = m_outcome.files[item->data(FileColumn, IndexRole).toInt()].track.path;
    if (!m_services.play)
        return;
    if (const Result r = m_services.play(path); !r)
        m_prompts.warn(this, r.message(), texts::title());
}

// Nothing happens without ticked files or without a yes. When trashCopies refuses, each refusal
// cause and each file not restored is listed, and the tree stays as it was.
void DuplicatesWindow::removeTicked()
{
    const QStringList paths = tickedFiles();
    if (paths.isEmpty() || !m_prompts.askYesNo(this, texts::removeQuestion().arg(paths.size()), texts::title()))
        return;
    const duplicates::RemovalOutcome out = duplicates::trashCopies(paths, m_services.journal, m_trash);
    if (!out.ok()) {
        QStringList lines{texts::removeRefused()};
        for (const auto &[path, cause] : out.refused)
            lines << cause;
        lines << out.notRestored;
        m_prompts.warn(this, lines.join(u'\n'), texts::title());
        return;
    }
    // Files that were already gone count as removed as well, so the library forgets them too.
    const QStringList gone = out.trashed + out.vanished;
    if (m_services.removed)
        m_services.removed(gone);
    // The groups lose the files that went; a group of one is no group.
    QSet<int> left;
    for (const QString &p : gone)
        left.insert(m_outcome.fileIndex(p));
    QList<Group> groups;
    // Groups are rebuilt from the copies: a group left with fewer than two files is dropped, and a
    // group that lost its keep file keeps its first remaining one. For example, {1,4,7} keeping 1
    // becomes {1,7} when 4 goes, and is dropped when 4 and 7 go.
    for (Group g : std::as_const(m_outcome.groups)) {
        g.files.removeIf([&](int i) { return left.contains(i); });
        if (g.files.size() < 2)
            continue;
        if (!g.files.contains(g.keep))
            g.keep = g.files.first();
        groups.append(g);
    }
    m_outcome.groups = groups;
    showOutcome();
    QString status = texts::removed().arg(out.trashed.size());
    // A journal failure leaves the files in the Trash but is reported as undo being unavailable.
    if (!out.journal.ok()) {
        m_prompts.warn(this, texts::undoUnavailable() + u'\n' + out.journal.message(), texts::title());
    }
    m_status->setText(status);
    emit filesRemoved(gone);
}

// Undo is refused while a search runs. After an undo that succeeded, a new search brings back the
// groups of the restored files.
void DuplicatesWindow::undoRemoval()
{
    if (!m_services.undo || m_thread)
        return;
    if (m_services.undo())
        startSearch(); // the files are back: their groups too
}

} // namespace vireo::gui
