/*
 * Builds the repair dialog. A RepairListModel sits behind a sort proxy and feeds the table, and
 * rescan fills the model from a scan of either the given tracks or the whole store, honouring the
 * v1-to-v2 check box. applyChecked passes the checked suspects to applyRepairs with a progress
 * callback and an undo journal. It then scans again, reports counts and errors in the status label
 * and emits repairsApplied with the files that had at least one field written. Both slots share
 * m_model, m_status and m_apply, and the constructor ends with a rescan so the window opens
 * already filled.
 */
#include "gui/textfix/TextfixWindow.h"

#include "core/editing/UndoJournal.h"
#include "core/library/LibraryStore.h"
#include "core/textfix/RepairListModel.h"
#include "core/textfix/TextfixTexts.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vireo::gui {

using namespace vireo::textfix;

TextfixWindow::TextfixWindow(TID3TagUseful &store, QList<const TID3ListItem *> selection, QWidget *parent)
    : QDialog(parent), m_store(store), m_selection(std::move(selection))
{
    setObjectName(QStringLiteral("TextfixWindow"));
    setWindowTitle(texts::windowTitle());
    resize(900, 480);

    m_model = new RepairListModel(this);
    m_proxy = new QSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // The proxy sorts by the model's SortRole rather than the shown text, so each column can sort
    // by its own key.
    m_proxy->setSortRole(RepairListModel::SortRole);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("TextfixTable"));
    m_table->setModel(m_proxy);
    m_table->setSortingEnabled(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->horizontalHeader()->setStretchLastSection(false);
    m_table->verticalHeader()->hide();

    m_status = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setVisible(false);
    auto *checkAll = new QPushButton(texts::checkAllButton(), this);
    auto *uncheckAll = new QPushButton(texts::uncheckAllButton(), this);
    auto *again = new QPushButton(texts::rescanButton(), this);
    m_apply = new QPushButton(texts::applyButton(), this);
    m_apply->setObjectName(QStringLiteral("TextfixApply"));
    auto *close = new QPushButton(texts::closeButton(), this);
    m_v1ToV2 = new QCheckBox(texts::v1ToV2Option(), this);
    m_v1ToV2->setObjectName(QStringLiteral("TextfixV1ToV2"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(checkAll);
    buttons->addWidget(uncheckAll);
    buttons->addWidget(again);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(m_v1ToV2);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(checkAll, &QPushButton::clicked, this, [this] { m_model->setAllChecked(true); });
    connect(uncheckAll, &QPushButton::clicked, this, [this] { m_model->setAllChecked(false); });
    connect(again, &QPushButton::clicked, this, &TextfixWindow::rescan);
    // Toggling the option changes which texts the scan offers, so the list is rebuilt rather than
    // filtered.
    connect(m_v1ToV2, &QCheckBox::toggled, this, &TextfixWindow::rescan);
    connect(m_apply, &QPushButton::clicked, this, &TextfixWindow::applyChecked);
    // Close only rejects the dialog; repairs already applied stay written.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    // Runs last, once every widget that rescan touches exists.
    rescan();
}

void TextfixWindow::rescan()
{
    ScanOptions options;
    options.v1ToV2 = m_v1ToV2->isChecked();
    // An empty selection means the whole library is scanned from the store; otherwise only the
    // borrowed tracks are.
    const ScanReport report = m_selection.isEmpty() ? scanLibrary(m_store, options) : scanTracks(m_selection, options);
    m_model->setSuspects(report.suspects);
    // Re-applied after each fill so the most confident suspects come first, whatever column the
    // user sorted by before.
    m_table->sortByColumn(RepairListModel::Confidence, Qt::DescendingOrder);
    m_table->resizeColumnsToContents();
    m_status->setText(texts::summary(report.tracks, report.suspects.size()));
    // With no suspects there is nothing to apply; this is also what enables the button again after
    // applyChecked.
    m_apply->setEnabled(!report.suspects.isEmpty());
}

void TextfixWindow::applyChecked()
{
    const QList<Suspect> chosen = m_model->checkedSuspects();
    // With nothing checked, the window, the button and the status text stay as they were.
    if (chosen.isEmpty())
        return;
    m_apply->setEnabled(false);
    m_progress->setVisible(true);
    m_progress->setValue(0);
    // One save in the program folder's undo journal: "直前の保存を取り消す" takes it back.
    vireo::editing::UndoJournal journal;
    m_lastReport = applyRepairs(
        chosen, &m_store,
        [this](qsizetype done, qsizetype all) {
            // The maximum is set on every call from the reported total, so the bar needs no count
            // up front; done 3 of all 12 fills a quarter of it.
            m_progress->setMaximum(int(all));
            m_progress->setValue(int(done));
            // Lets the bar repaint during the run while user input is held back until the run
            // ends.
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        },
        &journal);
    QStringList files;
    QStringList problems;
    for (const FileOutcome &o : m_lastReport.files) {
        // Only files that actually had fields written are announced; one that wrote nothing is
        // left out even though the report lists it.
        if (o.fieldsWritten > 0)
            files.append(o.file);
        if (!o.ok)
            problems.append(o.error);
    }
    m_progress->setVisible(false);
    // A selection's records were borrowed from the store and follow it;
    // the table is judged again so repaired rows leave it.
    rescan();
    // Set after rescan, because rescan overwrites the status label with the scan summary.
    QString status = texts::applied(m_lastReport.fieldsWritten, m_lastReport.filesFailed);
    if (!problems.isEmpty())
        status += u'\n' + problems.join(u'\n');
    if (!m_lastReport.journalError.isEmpty())
        status += u'\n' + m_lastReport.journalError;
    m_status->setText(status);
    // No signal when nothing was written, so the views are not rebuilt for nothing.
    if (!files.isEmpty())
        emit repairsApplied(files);
}

} // namespace vireo::gui
