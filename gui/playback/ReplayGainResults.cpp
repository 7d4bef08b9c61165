/*
 * Shows one analysis's files in a five-column table: file name, track gain, peak, album gain and
 * state. Each row takes its values from the outcome, except that a skipped file shows what its tag
 * already held, taken from the list at the same index. The table is read-only and selects whole
 * rows; the dialog deletes itself when closed.
 */
#include "gui/playback/ReplayGainResults.h"

#include "core/replaygain/ReplayGainValues.h"
#include "gui/playback/PlaybackTexts.h"
#include "gui/shell/DialogPlacement.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vireo::gui {

namespace {

// An absent value gives an empty cell rather than a zero.
QString gainText(const std::optional<double> &db)
{
    return db ? replaygain::formatGain(*db) : QString();
}
QString peakText(const std::optional<double> &peak)
{
    return peak ? replaygain::formatPeak(*peak) : QString();
}

} // namespace

ReplayGainResults::ReplayGainResults(const replaygain::AnalysisOutcome &outcome,
                                     const QList<replaygain::ReplayGainValues> &existing, const QString &summary,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ReplayGainResults"));
    setWindowTitle(texts::kReplayGainResultsTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    m_summary = new QLabel(summary, this);
    m_summary->setObjectName(QStringLiteral("ReplayGainResultsSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    // One row per file; the column constants File, TrackGain, Peak and AlbumGain used below must
    // follow this header order, since they index the cells.
    m_table = new QTableWidget(int(outcome.files.size()), 5, this);
    m_table->setObjectName(QStringLiteral("ReplayGainResultsTable"));
    m_table->setHorizontalHeaderLabels({texts::kReplayGainColumnFile, texts::kReplayGainColumnTrack,
                                        texts::kReplayGainColumnPeak, texts::kReplayGainColumnAlbum,
                                        texts::kReplayGainColumnState});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    // Eliding on the left keeps the end of long text, such as a file's extension, in view.
    m_table->setTextElideMode(Qt::ElideLeft);
    m_table->verticalHeader()->hide();
    // Rows are the font's height plus 6 pixels, as no cell wraps.
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    for (int row = 0; row < outcome.files.size(); ++row) {
        const replaygain::FileResult &f = outcome.files[row];
        // A file passed over shows what its tag already holds.
        const replaygain::ReplayGainValues &v = f.skipped && row < existing.size() ? existing[row] : f.values;
        // A file that was neither skipped nor measured shows its error message as its state.
        QString state = f.skipped ? texts::kReplayGainStateSkipped
            : f.error.ok()        ? texts::kReplayGainStateMeasured
                                  : f.error.message();
        const QString cells[] = {QFileInfo(f.path).fileName(), gainText(v.trackGain), peakText(v.trackPeak),
                                 gainText(v.albumGain), state};
        for (int column = 0; column < 5; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            if (column == TrackGain || column == Peak || column == AlbumGain)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The file cell's tooltip gives the full path; other cells repeat their text, which
            // may be cut off.
            item->setToolTip(column == File ? f.path : cells[column]);
            m_table->setItem(row, column, item);
        }
    }
    QHeaderView *header = m_table->horizontalHeader();
    m_table->resizeColumnsToContents();
    // After fitting the contents, the file column is capped at 260 pixels and the state column
    // takes the remaining width.
    m_table->setColumnWidth(File, std::min(m_table->columnWidth(File), 260));
    header->setStretchLastSection(true);
    layout->addWidget(m_table, 1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *close = buttons->addButton(texts::kReplayGainClose, QDialogButtonBox::RejectRole);
    close->setObjectName(QStringLiteral("ReplayGainResultsClose"));
    // Close leads to close(), which deletes the dialog because of WA_DeleteOnClose.
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(720, 420);
    placeOverWindow(this, parent);
}

} // namespace vireo::gui
