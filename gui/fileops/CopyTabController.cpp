/*
 * Drives the copy tab. It keeps a CopyList built over the planner, shows it through CopyListModel,
 * and turns the tab's buttons and menu into list edits, destination changes and copies. A copy
 * runs an OrderedCopy on a QThread. Each finished file comes back to this object's thread as a
 * queued call to rowDone, and the thread's end leads to copyEnded, which restores the tab and
 * reports. While a copy runs, edits that move or remove rows are refused. After each change the
 * space figures are drawn again from the planner.
 */
#include "gui/fileops/CopyTabController.h"

#include "core/fileops/AdvancedFileCopy.h"
#include "core/fileops/FileOpsTexts.h"
#include "gui/fileops/CopyGauge.h"
#include "gui/fileops/CopyListModel.h"
#include "gui/fileops/CopyTab.h"
#include "gui/shell/Prompts.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace vireo::gui {

CopyTabController::CopyTabController(CopyTab &tab, TAdvancedFileCopy &planner,
                                     Prompts &prompts, QObject *parent)
    : QObject(parent), m_tab(tab), m_planner(planner), m_prompts(prompts), m_list(planner),
      m_model(new CopyListModel(m_list, this))
{
    m_tab.ListView_Select->setModel(m_model);
    // The caption column starts 50 pixels wide.
    m_tab.ListView_Select->header()->resizeSection(0, 50);

    connect(m_tab.Button1, &QPushButton::clicked, this, &CopyTabController::browse);
    connect(m_tab.ComboBox2, &QComboBox::editTextChanged, this, &CopyTabController::destinationChanged);
    connect(m_tab.btnSelCopy, &QPushButton::clicked, this, &CopyTabController::startCopy);
    connect(m_tab.btnCancelCopy, &QPushButton::clicked, this, &CopyTabController::cancelCopy);
    connect(m_tab.Button2, &QPushButton::clicked, this, &CopyTabController::clear);
    connect(m_tab.btn_SelUp, &QToolButton::clicked, this, &CopyTabController::moveUp);
    connect(m_tab.btn_SelDown, &QToolButton::clicked, this, &CopyTabController::moveDown);
    connect(m_tab.ppFCUp, &QAction::triggered, this, &CopyTabController::moveUp);
    connect(m_tab.ppFCDown, &QAction::triggered, this, &CopyTabController::moveDown);
    connect(m_tab.ppFCDelete, &QAction::triggered, this, &CopyTabController::removeSelected);
    connect(m_tab.ListView_Select, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_tab.popup->popup(m_tab.ListView_Select->viewport()->mapToGlobal(pos));
    });
    connect(m_tab.ListView_Select, &QAbstractItemView::doubleClicked, this,
            &CopyTabController::playSelectionRequested);
    // The figures are shown at once for the empty list.
    ShowCopySpace();
}

CopyTabController::~CopyTabController()
{
    // Closing during a copy: the file in progress is abandoned (its temporary
    // file removed) and no message is shown any more.
    if (m_thread) {
        // The job is cancelled first so that run can return, and only then is the thread waited
        // for and deleted. The cursor pushed by setBusy(true) is restored here because copyEnded
        // is not run from this path.
        m_job->cancel();
        m_thread->wait();
        delete m_thread;
        QApplication::restoreOverrideCursor();
    }
}

void CopyTabController::appendRows(const std::vector<const ListRow *> &selectedInDisplayOrder)
{
    // The model is reset only when rows were actually added; the figures are redrawn either way.
    if (m_list.appendRows(selectedInDisplayOrder) > 0)
        m_model->reload();
    ShowCopySpace();
}

void CopyTabController::forgetTracks(const std::vector<const TID3ListItem *> &tracks)
{
    if (isCopying())
        return; // the copy holds its own paths; the rows go with the next edit
    if (m_list.removeTracks(tracks) > 0)
        m_model->reload();
    ShowCopySpace();
}

void CopyTabController::relink(const std::function<TID3ListItem *(const QString &path)> &find)
{
    // While copying, rows keep their places: the copy marks them by position.
    if (m_list.relink(find, isCopying()) > 0)
        m_model->reload();
    ShowCopySpace();
}

void CopyTabController::browse()
{
    // Only a path chosen from the list seeds the picker. With no current item it opens with an
    // empty path.
    QString path = m_tab.ComboBox2->currentIndex() >= 0 ? m_tab.ComboBox2->currentText() : QString();
    if (m_prompts.pickFolder(m_tab.window(), fileops::texts::folderPickerTitle(), path)) {
        // Each pick adds a new item, so choosing the same folder twice lists it twice.
        m_tab.ComboBox2->addItem(path);
        m_tab.ComboBox2->setCurrentIndex(m_tab.ComboBox2->count() - 1);
        m_tab.ComboBox2->setEditText(path);
        destinationChanged();
    }
    ShowCopySpace();
}

void CopyTabController::destinationChanged()
{
    (void)m_planner.SetDestination(m_tab.ComboBox2->currentText());
    ShowCopySpace();
}

int CopyTabController::currentRow() const
{
    // With no selection the result is -1. Otherwise it is the current row if that row is selected,
    // or else the first selected row; for example, rows 3 and 5 selected with the cursor on 5
    // gives 5.
    const QModelIndexList rows = m_tab.ListView_Select->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return -1;
    const QModelIndex current = m_tab.ListView_Select->currentIndex();
    if (current.isValid() && m_tab.ListView_Select->selectionModel()->isRowSelected(current.row(), {}))
        return current.row();
    return rows.first().row();
}

void CopyTabController::selectRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    // ClearAndSelect with Rows leaves only the moved row selected, so pressing again moves the
    // same row on.
    m_tab.ListView_Select->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void CopyTabController::moveUp()
{
    const int row = currentRow();
    if (row >= 0 && !isCopying()) {
        // moveUp returns the row's new index, and that row is selected again after the reset.
        const int to = m_list.moveUp(row);
        m_model->reload();
        selectRow(to);
    }
    ShowCopySpace();
}

void CopyTabController::moveDown()
{
    const int row = currentRow();
    if (row >= 0 && !isCopying()) {
        const int to = m_list.moveDown(row);
        m_model->reload();
        selectRow(to);
    }
    ShowCopySpace();
}

void CopyTabController::removeSelected()
{
    if (isCopying())
        return;
    std::vector<int> rows;
    for (const QModelIndex &index : m_tab.ListView_Select->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (!rows.empty()) {
        m_list.removeRows(rows);
        m_model->reload();
    }
    ShowCopySpace();
}

void CopyTabController::clear()
{
    if (isCopying())
        return;
    m_list.clear();
    m_model->reload();
    // The progress gauge returns to zero together with the list.
    m_tab.Copying_Gauge->setValue(0);
    ShowCopySpace();
}

void CopyTabController::ShowCopySpace()
{
    // The text, gauge value and colour all come from one planner call.
    const CopySpaceView view = m_planner.ShowCopySpace();
    m_tab.LB_DiskFreeList->setText(view.text);
    m_tab.FileCopyGauge->setValue(view.gauge);
    m_tab.FileCopyGauge->setColour(view.colourRgb);
}

void CopyTabController::setBusy(bool busy)
{
    // During a copy every control that edits the list or the destination is disabled, and only the
    // cancel button is enabled.
    for (QWidget *w : {static_cast<QWidget *>(m_tab.btnSelCopy), static_cast<QWidget *>(m_tab.Button2),
                       static_cast<QWidget *>(m_tab.btn_SelUp), static_cast<QWidget *>(m_tab.btn_SelDown),
                       static_cast<QWidget *>(m_tab.Button1), static_cast<QWidget *>(m_tab.ComboBox2)})
        w->setEnabled(!busy);
    m_tab.ppFCUp->setEnabled(!busy);
    m_tab.ppFCDown->setEnabled(!busy);
    m_tab.ppFCDelete->setEnabled(!busy);
    m_tab.btnCancelCopy->setEnabled(busy);
    // Each setBusy(true) pushes one override cursor, which setBusy(false) or the destructor pops.
    if (busy)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
}

void CopyTabController::startCopy()
{
    namespace t = fileops::texts;
    if (isCopying())
        return;
    const QString destination = m_tab.ComboBox2->currentText();
    // An empty or missing destination would send the files to the root
    // folder or fail file by file: refuse once, with the reason.
    if (Result r = checkCopyDestination(destination); !r) {
        m_prompts.warn(m_tab.window(), r.message());
        return;
    }
    (void)m_planner.SetDestination(destination);
    ShowCopySpace();
    // The question is asked only when the planned size exceeds the free space; Cancel returns
    // before anything starts.
    if (m_planner.exceedsFreeSpace() && !m_prompts.askOkCancel(m_tab.window(), t::overSpaceQuestion()))
        return;
    const QStringList sources = m_list.paths();
    // bad holds indices into sources whose names the destination's file system cannot take; the
    // job receives them too.
    const QList<int> bad = findUnwritableNames(sources, fileSystemKindOf(destination));
    if (!bad.isEmpty() && !m_prompts.askOkCancel(m_tab.window(), unwritableNamesMessage(sources, bad)))
        return;

    m_copyDestination = destination;
    m_failures.clear();
    // The maximum is at least 1 so an empty list still has a valid range. Each copied file sets
    // the value to its index plus 1.
    m_tab.Copying_Gauge->setRange(0, std::max(1, int(sources.size())));
    m_tab.Copying_Gauge->setValue(0);
    setBusy(true);

    m_job = std::make_shared<OrderedCopy>(destination, sources, bad);
    m_summary = std::make_shared<CopySummary>();
    // The worker's lambda holds its own shared pointers, so the job and summary stay alive while
    // it runs.
    auto job = m_job;
    auto summary = m_summary;
    m_thread = QThread::create([this, job, summary] {
        *summary = job->run([this](int index, const QString &target, const Result &result) {
            QMetaObject::invokeMethod(
                this, [this, index, target, result] { rowDone(index, target, result); },
                Qt::QueuedConnection);
        });
    });
    // finished is delivered to this object's thread, where copyEnded runs.
    connect(m_thread, &QThread::finished, this, &CopyTabController::copyEnded);
    m_thread->start();
}

void CopyTabController::cancelCopy()
{
    // This only asks the job to stop; the thread ends on its own and copyEnded follows.
    if (m_job)
        m_job->cancel();
}

void CopyTabController::rowDone(int index, const QString &target, const Result &result)
{
    if (result.ok()) {
        m_tab.Copying_Gauge->setValue(index + 1);
        // index is the row's position in the list, which is why moves and removals are refused
        // while copying.
        m_list.setCopied(index);
        m_model->rowChanged(index);
        // The free space falls as the files arrive.
        (void)m_planner.SetDestination(m_copyDestination);
        ShowCopySpace();
    } else if (result.code() != ErrorCode::Cancelled) {
        // Each failure keeps its message, or the target path when the message is empty. Cancelled
        // files are not counted as failures.
        m_failures << (result.message().isEmpty() ? target : result.message());
    }
}

void CopyTabController::copyEnded()
{
    namespace t = fileops::texts;
    // m_thread is cleared first, so waitForCopy, which checks it after delivering events, cannot
    // run copyEnded a second time.
    QThread *thread = m_thread;
    m_thread = nullptr;
    thread->deleteLater();
    // Row reports queued before the thread ended arrive first.
    QCoreApplication::sendPostedEvents(this);
    // The summary is read only after the thread has ended, so run's write to it is complete.
    const CopySummary summary = *m_summary;
    m_job.reset();
    setBusy(false);
    (void)m_planner.SetDestination(m_copyDestination);
    ShowCopySpace();
    if (!m_failures.isEmpty())
        m_prompts.warn(m_tab.window(), t::copyFailed() + u'\n' + m_failures.join(u'\n'));
    m_prompts.inform(m_tab.window(), summary.cancelled ? t::copyCancelled() : t::copyFinished());
    emit copyFinished(summary);
}

void CopyTabController::waitForCopy()
{
    // This blocks until the worker ends and then delivers the queued row reports. If the queued
    // finished signal did not already lead to copyEnded, it is called directly so the tab leaves
    // its busy state.
    if (m_thread) {
        m_thread->wait();
        QCoreApplication::sendPostedEvents(this);
        if (m_thread)
            copyEnded();
    }
}

} // namespace vireo::gui
