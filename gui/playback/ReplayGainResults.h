#pragma once
// The list after a ReplayGain analysis: one row per file with its track
// gain, peak and album gain (what was written, or what its tag already held
// when it was passed over), and why a file could not be measured. Opens
// beside the main window; "閉じる" closes it.
#include "core/replaygain/ReplayGainAnalysis.h"

#include <QDialog>

class QLabel;
class QTableWidget;

namespace vireo::gui {

class ReplayGainResults : public QDialog {
    Q_OBJECT
public:
    enum Column { File, TrackGain, Peak, AlbumGain, State };

    // summary: the outcome's first line; existing: what each file's tag held before (same order as outcome.files).
    ReplayGainResults(const replaygain::AnalysisOutcome &outcome, const QList<replaygain::ReplayGainValues> &existing,
                      const QString &summary, QWidget *parent);

    QTableWidget *table() const { return m_table; }

private:
    QLabel *m_summary;
    QTableWidget *m_table;
};

} // namespace vireo::gui
