/*
 * Builds the file information page and offers the setters that fill it. The constructor lays out a
 * top row with the toolbar (artwork switch and ID3v1/ID3v2 buttons) and an elided path label.
 * Below it, a second row holds the artwork stack, a three-column tag grid and twelve read-only
 * stream boxes. The artwork's visibility is kept in one checkable action, which a second action
 * and the settings follow. An event filter on the grid hides the reading column whenever the
 * grid's viewport is too narrow for it.
 */
#include "gui/fileinfo/FileInfoPanel.h"

#include "core/settings/MainWindowSettings.h"
#include "core/views/FileInfoTexts.h"
#include "gui/fileinfo/ArtworkView.h"
#include "gui/shell/ElidedLabel.h"

#include <QAction>
#include <QEvent>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedLayout>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vireo::fileinfo {

namespace {
// These are the object names of the stream boxes in StreamBox order; entry i names m_boxes[i].
const char *const kBoxNames[views::StreamBoxCount] = {
    "FileSizeText", "MPEGTypeText", "BitRateText", "DurationText", "SampleRateText",
    "ChannelModeText", "TotalFramesText", "CRCProtectionText", "EmphasisText", "EncoderText",
    "CopyrightText", "OriginalText",
};
// This is the widest the artwork area gets; its minimum starts at half of it, 99 pixels by integer
// division.
constexpr int kArtworkWidth = 199;
// Each grid row is this many pixels high. It is set both as the header's default and per row in
// setGridRows.
constexpr int kGridRowHeight = 14;
} // namespace

FileInfoPanel::FileInfoPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FileInfoPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("FileInfoToolBar"));
    bar->setIconSize(QSize(16, 16));
    // This checkable action holds the artwork's shown state, which attachVisibilityAction,
    // setArtworkVisible and the settings methods read or write. It starts checked.
    m_artworkAction = bar->addAction(views::kArtworkShowCommand);
    m_artworkAction->setCheckable(true);
    m_artworkAction->setChecked(true);
    connect(m_artworkAction, &QAction::toggled, this, &FileInfoPanel::setArtworkVisible);
    auto button = [&](const char *name) {
        auto *b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        // name + 4 skips the first four characters, so "Btn_ID3v1" is captioned "ID3v1". The
        // object name is replaced just after the call.
        b->setText(QString::fromLatin1(name + 4)); // "ID3v1", "ID3v2"
        b->setCheckable(true);
        // Both buttons start disabled; the controller enables each one from the track's HasV1 and
        // HasV2.
        b->setEnabled(false);
        bar->addWidget(b);
        return b;
    };
    m_v1 = button("Btn_ID3v1");
    m_v1->setObjectName(QStringLiteral("Btn_v1"));
    m_v2 = button("Btn_ID3v2");
    m_v2->setObjectName(QStringLiteral("Btn_v2"));
    auto *group = new QButtonGroup(this); // pressing one releases the other
    group->addButton(m_v1);
    group->addButton(m_v2);
    // The path beside the toolbar, not in it: a toolbar would hide a long
    // path behind its overflow button.
    m_fileName = new gui::ElidedLabel(this);
    m_fileName->setObjectName(QStringLiteral("Label_FileName"));
    m_fileName->setContentsMargins(6, 0, 0, 0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(bar);
    // Stretch factor 1 gives the label all the width the toolbar leaves over.
    top->addWidget(m_fileName, 1);
    outer->addLayout(top);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    outer->addLayout(row, 1);

    m_artworkWindow = new QWidget(this);
    m_artworkWindow->setObjectName(QStringLiteral("ArtWorkWindow"));
    // Its design width, or less in a narrow window (the picture is scaled to fit).
    m_artworkWindow->setMinimumWidth(kArtworkWidth / 2);
    m_artworkWindow->setMaximumWidth(kArtworkWidth);
    m_artworkWindow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *stack = new QStackedLayout(m_artworkWindow);
    // StackAll keeps both children visible so the label can lie over the picture, and raise puts
    // the label on top.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_noImage = new QLabel(views::kNoImage, m_artworkWindow);
    m_noImage->setObjectName(QStringLiteral("NoImageLabel"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(21);
    m_noImage->setFont(f);
    m_noImage->setAlignment(Qt::AlignCenter);
    m_noImage->setWordWrap(true);
    m_artwork = new ArtworkView(m_artworkWindow);
    stack->addWidget(m_noImage);
    stack->addWidget(m_artwork);
    m_noImage->raise();
    m_noImage->setProperty("overlay", true); // drawn over the empty picture on purpose
    // Never so narrow that "NO IMAGE" touches its edges.
    m_artworkWindow->setMinimumWidth(
        std::max(kArtworkWidth / 2, m_noImage->fontMetrics().horizontalAdvance(views::kNoImage) + 8));
    row->addWidget(m_artworkWindow);

    // Name, value, and how the value was read from the tag.
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("TntStringGrid1"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setMinimumSectionSize(kGridRowHeight);
    m_grid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    // The names' column is wide enough for its longest name in this font.
    int names = 106;
    for (const QString &name : views::kTagRowNames)
        names = std::max(names, m_grid->fontMetrics().horizontalAdvance(name) + 8);
    m_grid->setColumnWidth(0, names);
    // The reading takes its room from the values, so the stream boxes keep
    // theirs; where the values would be left too little, it goes (each
    // value's tip still names it).
    m_readingWidth = m_grid->fontMetrics().horizontalAdvance(QStringLiteral("Shift-JIS")) + 8;
    // The viewport needs this width for the reading column to stay: the names' column, 120 pixels
    // for the values, and the reading column itself.
    m_valuesNeed = names + 120 + m_readingWidth;
    // Values and reading first share 209 pixels. Column 1 then stretches while column 2 keeps its
    // fixed width.
    m_grid->setColumnWidth(1, 209 - m_readingWidth);
    m_grid->setColumnWidth(2, m_readingWidth);
    m_grid->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    // The filter receives the grid's resize events, and eventFilter hides column 2 whenever the
    // viewport is narrower than m_valuesNeed.
    m_grid->installEventFilter(this);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The values' column gives way first when the window is narrow.
    const int chrome = 2 * m_grid->frameWidth() + 18;
    m_grid->setMinimumWidth(names + 80 + chrome);
    m_grid->setMaximumWidth(names + 209 + chrome);
    m_grid->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    row->addWidget(m_grid);

    auto *boxes = new QWidget(this);
    boxes->setObjectName(QStringLiteral("StreamBox"));
    auto *g = new QGridLayout(boxes);
    g->setContentsMargins(4, 2, 4, 2);
    g->setVerticalSpacing(1);
    // A box never gets less than its text needs; the lower panel opens at
    // least this tall.
    g->setSizeConstraint(QLayout::SetMinimumSize);
    for (int i = 0; i < views::StreamBoxCount; ++i) {
        auto *caption = new QLabel(views::kStreamCaptions[i], boxes);
        auto *edit = new QLineEdit(boxes);
        edit->setObjectName(QString::fromLatin1(kBoxNames[i]));
        edit->setReadOnly(true);
        // Wide enough for the longest values these boxes show.
        int room = 0;
        // The samples are measured in the box's own font, so the minimum follows that font. The
        // extra 12 pixels give room around the text.
        for (const char *sample : {"MPEG 2.5 Layer III", "VBR 320 kbit/s", "Joint Stereo", "LAME 3.100"})
            room = std::max(room, edit->fontMetrics().horizontalAdvance(QString::fromLatin1(sample)));
        edit->setMinimumWidth(room + 12);
        m_boxes[size_t(i)] = edit;
        // Two columns of six boxes.
        const int col = (i / 6) * 2;
        g->addWidget(caption, i % 6, col);
        g->addWidget(edit, i % 6, col + 1);
    }
    row->addWidget(boxes, 1);
}

bool FileInfoPanel::eventFilter(QObject *watched, QEvent *event)
{
    // The test uses the viewport's width, not the widget's, so the frame and any scroll bar are
    // left out.
    if (watched == m_grid && event->type() == QEvent::Resize)
        m_grid->setColumnHidden(2, m_grid->viewport()->width() < m_valuesNeed);
    // The event is never consumed, so the grid still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void FileInfoPanel::setFileName(const QString &path) { m_fileName->setFullText(path); }

void FileInfoPanel::setStreamTexts(const views::StreamTexts &texts)
{
    // texts holds one entry per box, and each entry goes to the box with the same index.
    for (int i = 0; i < views::StreamBoxCount; ++i)
        m_boxes[size_t(i)]->setText(texts[size_t(i)]);
}

void FileInfoPanel::clearStreamTexts()
{
    for (QLineEdit *e : m_boxes)
        e->clear();
}

void FileInfoPanel::setGridRows(const std::vector<views::GridRow> &rows)
{
    // Setting the row count drops any rows past it, so an empty vector leaves the grid blank.
    m_grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const views::GridRow &row = rows[size_t(r)];
        m_grid->setItem(r, 0, new QTableWidgetItem(row.Name));
        auto *value = new QTableWidgetItem(row.value);
        auto *reading = new QTableWidgetItem(row.reading);
        // The reading is drawn in the palette's disabled text colour. Tips are added only when the
        // row has a reading.
        reading->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        if (!row.reading.isEmpty()) {
            // The value's tip repeats the reading, so it can still be seen when column 2 is
            // hidden.
            value->setToolTip(views::kReadingHint + QStringLiteral("：") + row.reading);
            reading->setToolTip(views::kReadingHint);
        }
        m_grid->setItem(r, 1, value);
        m_grid->setItem(r, 2, reading);
        m_grid->setRowHeight(r, kGridRowHeight);
    }
}

bool FileInfoPanel::setArtwork(const QByteArray &bytes, QString *error)
{
    // An empty array is never handed to the view. A decode failure fills error and counts as not
    // shown.
    const bool shown = !bytes.isEmpty() && m_artwork->setPicture(bytes, error);
    // The view is cleared on failure, so no earlier picture stays under the label.
    if (!shown)
        m_artwork->clear();
    m_noImage->setVisible(!shown);
    return shown;
}

void FileInfoPanel::attachVisibilityAction(QAction *action)
{
    // The second action is enabled and given the panel's state before the two are linked.
    action->setEnabled(true);
    action->setChecked(m_artworkAction->isChecked());
    connect(action, &QAction::toggled, this, &FileInfoPanel::setArtworkVisible);
    // Toggling either action calls setArtworkVisible, and each action's toggled signal sets the
    // other. QAction emits toggled only on a real change, so the exchange stops after one round.
    connect(m_artworkAction, &QAction::toggled, action, &QAction::setChecked);
}

void FileInfoPanel::setArtworkVisible(bool on)
{
    m_artworkWindow->setVisible(on);
    // The check skips setting an action that is already in this state, as when the call comes from
    // its own toggled signal.
    if (m_artworkAction->isChecked() != on)
        m_artworkAction->setChecked(on);
}

void FileInfoPanel::applySettings(const MainWindowSettings &s) { setArtworkVisible(s.artworkVisible); }

void FileInfoPanel::collectSettings(MainWindowSettings &s) const
{
    // The action's checked state follows every setArtworkVisible call, so it matches the area's
    // visibility.
    s.artworkVisible = m_artworkAction->isChecked();
}

} // namespace vireo::fileinfo
