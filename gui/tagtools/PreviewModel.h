#pragma once
// The preview table of a tag tool: one row per file (and per cover picture
// that moves with its album), old -> new, the state, and what the user
// should know; conflicts in red, files left alone in grey.
#include "core/tagtools/TagToolPlan.h"

#include <QAbstractTableModel>

namespace vireo::gui {

class PreviewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { State, File, Before, After, Note, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setPlan(const tagtools::Plan *plan); // borrowed; null empties the table
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const tagtools::Plan *m_plan = nullptr;
};

} // namespace vireo::gui
