/*
 * TID3AllSetDlg edits the tags of many tracks at once over a BulkEditModel. Values go from the
 * model to the widgets in showModel and showGrids, and from the widgets back to the model in
 * readBack. Every action that changes the model (the two tag copies, the genre copy and the save)
 * calls readBack first, so nothing typed is lost, and then redraws what it changed. Each grid's
 * list has the header as row 0 and one track per following row, with the path in column 0. save
 * checks the values, asks once about what the save would lose, writes with progress, offers to
 * repair damaged tags, reports the notes and closes the dialog.
 */
#include "gui/editing/BulkEditDialog.h"

#include "core/editing/EditingTexts.h"
#include "gui/shell/Prompts.h"
#include "gui/editing/SaveProgressWindow.h"
#include "gui/shell/HeaderFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vireo::gui::editing {

using namespace vireo::editing;

namespace {

QCheckBox *check(QWidget *parent, const char *name, const QString &text, const QString &hint = QString())
{
    auto *c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setToolTip(hint);
    return c;
}

// NoInsert keeps Enter from adding the typed text to the list; the value is always read from
// currentText.
QComboBox *combo(QWidget *parent, const char *name, bool editable, const QString &hint = QString())
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(editable);
    if (editable)
        c->setInsertPolicy(QComboBox::NoInsert);
    c->setToolTip(hint);
    return c;
}

// A box beside its check box: named after it for assistive technology.
QComboBox *boxFor(QCheckBox *tick, QComboBox *box)
{
    box->setAccessibleName(tick->text());
    return box;
}

// Columns first take the given widths; widenToCaptions may then widen them to their captions.
QTableWidget *grid(QWidget *parent, const char *name, const QStringList &header, const QList<int> &widths)
{
    auto *g = new QTableWidget(0, int(header.size()), parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels(header);
    for (int i = 0; i < widths.size(); ++i)
        g->setColumnWidth(i, widths[i]);
    widenToCaptions(g->horizontalHeader());
    return g;
}

// A selected index wins over the text. An editable box with no selection shows the free text,
// while a non-editable one keeps whatever item adding the items made current.
void fillCombo(QComboBox *box, const ComboState &s)
{
    box->clear();
    box->addItems(s.items);
    if (s.selected >= 0)
        box->setCurrentIndex(s.selected);
    else if (box->isEditable())
        box->setCurrentText(s.text);
}

// The index is kept only while the text still equals that item. With items {A, B} and B current,
// the text "B" gives 1 and the edited text "Bx" gives -1.
void readCombo(QComboBox *box, ComboState &s)
{
    s.text = box->currentText();
    s.selected = box->currentIndex() >= 0 && box->itemText(box->currentIndex()) == s.text ? box->currentIndex() : -1;
}

// Row 0 of the list is the header and row r goes to table row r-1. Cells a row does not have come
// out empty, through value().
void fillGrid(QTableWidget *g, const QList<QStringList> &rows)
{
    g->setRowCount(int(rows.size()) - 1);
    QStringList header = rows.value(0);
    g->setHorizontalHeaderLabels(header);
    widenToCaptions(g->horizontalHeader());
    for (int r = 1; r < rows.size(); ++r)
        for (int c = 0; c < g->columnCount(); ++c) {
            auto *item = new QTableWidgetItem(rows[r].value(c));
            if (c == 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable); // the path is not edited
            g->setItem(r - 1, c, item);
        }
}

// Copies cells back only where both the table and the list have them, so differing shapes never
// index past either; the header captions are read back into row 0 as well.
void readGrid(QTableWidget *g, QList<QStringList> &rows)
{
    for (int r = 1; r < rows.size() && r - 1 < g->rowCount(); ++r)
        for (int c = 0; c < g->columnCount() && c < rows[r].size(); ++c)
            if (QTableWidgetItem *item = g->item(r - 1, c))
                rows[r][c] = item->text();
    for (int c = 0; c < g->columnCount() && c < rows[0].size(); ++c)
        if (QTableWidgetItem *h = g->horizontalHeaderItem(c))
            rows[0][c] = h->text();
}

} // namespace

TID3AllSetDlg::TID3AllSetDlg(TID3TagUseful &store, UndoJournal *journal, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_model(store, journal), m_prompts(prompts)
{
    build();
}

void TID3AllSetDlg::build()
{
    setObjectName(QStringLiteral("ID3AllSetDlg"));
    setWindowTitle(texts::bulkCaption());
    auto *layout = new QVBoxLayout(this);
    const QString v1Hint = QStringLiteral("有効にするとID3v1.1形式での書き込みを行います。無効にしてもTAGの削除は行いません。");
    const QString v2Hint = QStringLiteral("有効にするとID3v2形式での書き込みを行います。無効にしてもTAGの削除は行いません。");
    auto *top = new QHBoxLayout;
    ID3v1Chk = check(this, "ID3v1Chk", QStringLiteral("ID3v1.1有効"), v1Hint);
    ID3v2Chk = check(this, "ID3v2Chk", QStringLiteral("ID3v2有効"), v2Hint);
    Button1 = new QPushButton(QStringLiteral("v1->v2"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("v2->v1"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    EnCodeCharIdx = combo(this, "EnCodeCharIdx", false);
    EnCodeCharIdx->addItems(BulkEditModel::encodingEntries());
    top->addWidget(ID3v1Chk);
    top->addWidget(ID3v2Chk);
    top->addWidget(new QLabel(QStringLiteral("TAGコピー："), this));
    top->addWidget(Button1);
    top->addWidget(Button2);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("文字コード"), this));
    top->addWidget(EnCodeCharIdx);
    layout->addLayout(top);

    auto *boxes = new QGridLayout;
    Chk_Artist = check(this, "Chk_Artist", QStringLiteral("Artist"));
    ArtistComb = combo(this, "ArtistComb", true);
    Chk_Album = check(this, "Chk_Album", QStringLiteral("Album"));
    AlbumComb = combo(this, "AlbumComb", true);
    Chk_year = check(this, "Chk_year", QStringLiteral("Year"));
    yearComb = combo(this, "yearComb", true);
    // The year is limited to four characters; showModel lifts the limit while the box shows its
    // mixed-values text.
    yearComb->lineEdit()->setMaxLength(4);
    chkAlbumArtist = check(this, "chkAlbumArtist", QStringLiteral("Album Artist"), QStringLiteral("V2のみ"));
    albumArtistBox = combo(this, "albumArtistBox", true);
    chkDisc = check(this, "chkDisc", QStringLiteral("Disc"), QStringLiteral("V2のみ"));
    discBox = combo(this, "discBox", true, QStringLiteral("ディスク番号（例：1、1/2）"));
    // Accepts digits with an optional slash and more digits, such as "1" or "1/2"; "1-2" is
    // refused.
    discBox->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(/[0-9]*)?")), discBox));
    Chk_Genre = check(this, "Chk_Genre", QStringLiteral("Genre"));
    SelGenreComb = combo(this, "SelGenreComb", true, QStringLiteral("こちらが有効"));
    Button3 = new QPushButton(QStringLiteral("<<"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setToolTip(QStringLiteral("右で選んだジャンルを左へコピーします"));
    GenreComb = combo(this, "GenreComb", false, QStringLiteral("こちらから選んで"));
    boxes->addWidget(Chk_Artist, 0, 0);
    boxes->addWidget(boxFor(Chk_Artist, ArtistComb), 0, 1, 1, 3);
    boxes->addWidget(Chk_Album, 1, 0);
    boxes->addWidget(boxFor(Chk_Album, AlbumComb), 1, 1, 1, 3);
    boxes->addWidget(chkAlbumArtist, 2, 0);
    boxes->addWidget(boxFor(chkAlbumArtist, albumArtistBox), 2, 1, 1, 3);
    boxes->addWidget(Chk_year, 3, 0);
    boxes->addWidget(boxFor(Chk_year, yearComb), 3, 1);
    boxes->addWidget(chkDisc, 3, 2);
    boxes->addWidget(boxFor(chkDisc, discBox), 3, 3);
    boxes->addWidget(Chk_Genre, 4, 0);
    boxes->addWidget(boxFor(Chk_Genre, SelGenreComb), 4, 1);
    boxes->addWidget(Button3, 4, 2);
    boxes->addWidget(GenreComb, 4, 3);
    GenreComb->setAccessibleName(QStringLiteral("Genre (") + GenreComb->toolTip() + u')');
    boxes->setColumnStretch(1, 1);
    boxes->setColumnStretch(3, 1);
    layout->addLayout(boxes);

    auto *fields = new QHBoxLayout;
    const QString both = QStringLiteral("V1,V2共通");
    Chk_Track = check(this, "Chk_Track", QStringLiteral("Track"), both);
    Chk_Title = check(this, "Chk_Title", QStringLiteral("Title"), both);
    Chk_Comment = check(this, "Chk_Comment", QStringLiteral("Comment"), both);
    Chk_Encode = check(this, "Chk_Encode", QStringLiteral("Encoded by"));
    Chk_Cope = check(this, "Chk_Cope", QStringLiteral("Copyright"));
    Chk_Original = check(this, "Chk_Original", QStringLiteral("Orig. Artist"));
    Chk_URL = check(this, "Chk_URL", QStringLiteral("URL"));
    Chk_Composer = check(this, "Chk_Composer", QStringLiteral("Composer"));
    for (QCheckBox *c : {Chk_Track, Chk_Title, Chk_Comment, Chk_Encode, Chk_Cope, Chk_Original, Chk_URL, Chk_Composer})
        fields->addWidget(c);
    fields->addStretch();
    layout->addLayout(fields);

    tabs = new QTabWidget(this);
    StringGrid_v1 = grid(tabs, "StringGrid_v1", BulkEditModel::v1Header(), {261, 27, 214, 184});
    StringGrid_v2 = grid(tabs, "StringGrid_v2", BulkEditModel::v2Header(), {261, 27, 214, 184, 100, 100, 100, 100, 100});
    tabs->addTab(StringGrid_v1, QStringLiteral("ID3V1.1"));
    tabs->addTab(StringGrid_v2, QStringLiteral("ID3V2.3"));
    layout->addWidget(tabs, 1);

    auto *bottom = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setFormat(QStringLiteral("%p%"));
    ProgressBar1->hide();
    Btn_Set = new QPushButton(QStringLiteral("更新して終了"), this);
    Btn_Set->setObjectName(QStringLiteral("Btn_Set"));
    Btn_TagEditEnd = new QPushButton(QStringLiteral("キャンセル"), this);
    Btn_TagEditEnd->setObjectName(QStringLiteral("Btn_TagEditEnd"));
    bottom->addWidget(ProgressBar1, 1);
    bottom->addStretch();
    bottom->addWidget(Btn_Set);
    bottom->addWidget(Btn_TagEditEnd);
    layout->addLayout(bottom);
    resize(900, 600);

    connect(ID3v2Chk, &QCheckBox::toggled, this, [this](bool on) {
        // The ID3v2-only boxes follow the ID3v2 box.
        for (QCheckBox *c : {Chk_Encode, Chk_Cope, Chk_Original, Chk_URL, Chk_Composer, chkAlbumArtist, chkDisc})
            c->setChecked(on);
    });
    // A box that says its tracks differ is replaced by what the user types:
    // a click or the focus selects the whole text, and text typed beside it
    // loses it. The year takes four characters; while it says that the
    // tracks' years differ it holds that text instead.
    for (QComboBox *box : {ArtistComb, AlbumComb, albumArtistBox, yearComb, discBox, SelGenreComb}) {
        // Every box in this list was made editable, so lineEdit() is not null.
        QLineEdit *line = box->lineEdit();
        line->installEventFilter(this);
        // textEdited fires only for typing, not for setText. When the user types beside the
        // mixed-values text, that text is cut out: with M as the marker, "Mx" becomes "x". Once
        // the year no longer shows the marker, its four-character limit comes back.
        connect(line, &QLineEdit::textEdited, this, [this, line](const QString &text) {
            const QString mixed = mixedValues();
            if (text != mixed && text.contains(mixed))
                line->setText(QString(text).remove(mixed));
            if (line == yearComb->lineEdit() && line->text() != mixed)
                line->setMaxLength(4);
        });
    }
    connect(yearComb, &QComboBox::currentIndexChanged, this, [this] {
        if (yearComb->currentText() != mixedValues())
            yearComb->lineEdit()->setMaxLength(4);
    });
    // readBack first, so the copy starts from what is on screen, not from the model's older
    // values.
    connect(Button1, &QPushButton::clicked, this, [this] {
        readBack();
        m_model.copyV1ToV2();
        showGrids();
    });
    connect(Button2, &QPushButton::clicked, this, [this] {
        readBack();
        m_model.copyV2ToV1();
        showGrids();
    });
    // The genre copy changes only the chosen genre, so only that box is refilled.
    connect(Button3, &QPushButton::clicked, this, [this] {
        readBack();
        m_model.copyChosenGenre();
        fillCombo(SelGenreComb, m_model.selGenre);
    });
    connect(Btn_Set, &QPushButton::clicked, this, &TID3AllSetDlg::save);
    connect(Btn_TagEditEnd, &QPushButton::clicked, this, &QDialog::reject);
}

// The selection is made through the event loop, so it happens after the line edit has handled the
// focus or click itself.
bool TID3AllSetDlg::eventFilter(QObject *watched, QEvent *event)
{
    auto *line = qobject_cast<QLineEdit *>(watched);
    if (line && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease)
        && line->text() == mixedValues())
        QTimer::singleShot(0, line, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

void TID3AllSetDlg::load(const QList<TID3ListItem *> &tracks)
{
    m_model.reset();
    for (TID3ListItem *t : tracks)
        m_model.addTrack(t);
    m_model.prepareShow();
    showModel();
}

// After the dialog closes, the model is reset and shown again, so the dialog holds no tracks until
// the next run.
bool TID3AllSetDlg::execute(const QList<TID3ListItem *> &tracks)
{
    load(tracks);
    const bool ok = exec() == QDialog::Accepted;
    m_model.reset();
    showModel();
    return ok;
}

void TID3AllSetDlg::showModel()
{
    m_filling = true;
    ID3v1Chk->setChecked(m_model.v1Enabled);
    // The ID3v2 box is set before the ticks below because its toggled handler ticks or unticks all
    // the ID3v2-only boxes; the model's own values for them are applied afterwards and win.
    ID3v2Chk->setChecked(m_model.v2Enabled());
    EnCodeCharIdx->setCurrentIndex(m_model.encodingIndex);
    const std::pair<QCheckBox *, bool> ticks[] = {{Chk_Artist, m_model.chkArtist},
                                                  {Chk_Album, m_model.chkAlbum},
                                                  {Chk_year, m_model.chkYear},
                                                  {Chk_Genre, m_model.chkGenre},
                                                  {Chk_Track, m_model.chkTrack},
                                                  {Chk_Title, m_model.chkTitle},
                                                  {Chk_Comment, m_model.chkComment},
                                                  {Chk_Encode, m_model.chkEncodedBy},
                                                  {Chk_Cope, m_model.chkCopyright},
                                                  {Chk_Original, m_model.chkOriginal},
                                                  {Chk_URL, m_model.chkUrl},
                                                  {Chk_Composer, m_model.chkComposer},
                                                  {chkAlbumArtist, m_model.chkAlbumArtist},
                                                  {chkDisc, m_model.chkDisc}};
    for (const auto &[box, on] : ticks)
        box->setChecked(on);
    fillCombo(ArtistComb, m_model.artist);
    fillCombo(AlbumComb, m_model.album);
    // The limit is lifted before filling so that a long mixed-values text is not cut to four
    // characters, then set again when the box shows a real year.
    yearComb->lineEdit()->setMaxLength(32767);
    fillCombo(yearComb, m_model.year);
    if (yearComb->currentText() != mixedValues())
        yearComb->lineEdit()->setMaxLength(4);
    fillCombo(SelGenreComb, m_model.selGenre);
    fillCombo(albumArtistBox, m_model.albumArtist);
    fillCombo(discBox, m_model.disc);
    fillCombo(GenreComb, m_model.genreChoices);
    showGrids();
    m_filling = false;
}

void TID3AllSetDlg::showGrids()
{
    fillGrid(StringGrid_v1, m_model.v1Grid);
    fillGrid(StringGrid_v2, m_model.v2Grid);
}

void TID3AllSetDlg::readBack()
{
    m_model.v1Enabled = ID3v1Chk->isChecked();
    m_model.setV2Enabled(ID3v2Chk->isChecked());
    m_model.encodingIndex = EnCodeCharIdx->currentIndex();
    m_model.chkArtist = Chk_Artist->isChecked();
    m_model.chkAlbum = Chk_Album->isChecked();
    m_model.chkYear = Chk_year->isChecked();
    m_model.chkGenre = Chk_Genre->isChecked();
    m_model.chkTrack = Chk_Track->isChecked();
    m_model.chkTitle = Chk_Title->isChecked();
    m_model.chkComment = Chk_Comment->isChecked();
    m_model.chkEncodedBy = Chk_Encode->isChecked();
    m_model.chkCopyright = Chk_Cope->isChecked();
    m_model.chkOriginal = Chk_Original->isChecked();
    m_model.chkUrl = Chk_URL->isChecked();
    m_model.chkComposer = Chk_Composer->isChecked();
    m_model.chkAlbumArtist = chkAlbumArtist->isChecked();
    m_model.chkDisc = chkDisc->isChecked();
    readCombo(ArtistComb, m_model.artist);
    readCombo(AlbumComb, m_model.album);
    readCombo(yearComb, m_model.year);
    readCombo(SelGenreComb, m_model.selGenre);
    readCombo(GenreComb, m_model.genreChoices);
    readCombo(albumArtistBox, m_model.albumArtist);
    readCombo(discBox, m_model.disc);
    readGrid(StringGrid_v1, m_model.v1Grid);
    readGrid(StringGrid_v2, m_model.v2Grid);
}

void TID3AllSetDlg::save()
{
    // A value the model refuses stops the save before anything is written, and the dialog stays
    // open.
    readBack();
    if (const QString problem = m_model.valueError(); !problem.isEmpty()) {
        m_prompts.error(this, texts::valueRefused().arg(problem));
        yearComb->setFocus();
        return;
    }
    // What the save would lose is asked once: here, or by the save itself
    // when only it finds out (an ID3v1 tag made from the ID3v2 one).
    LossQuestion loss(m_prompts, this);
    if (const QString warning = m_model.checkBeforeSave(); !warning.isEmpty()) {
        if (!m_prompts.askYesNo(this, warning))
            return;
        // Marking the question answered keeps the save from asking it a second time.
        loss.answered(true);
    }
    ProgressBar1->setRange(0, m_model.rowCount());
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    std::unique_ptr<SaveProgressWindow> window;
    // Only at ProgressWindowFrom rows or more is a separate window made, and its callback's result
    // decides whether the save goes on. Below that, processEvents keeps the dialog painting and
    // the save always goes on.
    if (m_model.rowCount() >= ProgressWindowFrom)
        window = std::make_unique<SaveProgressWindow>(this);
    const SaveProgress windowStep = window ? window->callback() : SaveProgress();
    // The index counts from zero, so the bar shows index+1: the third of ten files sets it to 3.
    const auto step = [&](int index, int total, const QString &path) {
        ProgressBar1->setValue(index + 1);
        ProgressBar1->setToolTip(path);
        if (windowStep)
            return windowStep(index, total, path);
        QApplication::processEvents();
        return true;
    };
    m_outcome = m_model.save(step, loss.consent());
    // Files refused for a damaged tag: the user may have those tags replaced
    // (the files already written hold the new values and stay as they are).
    QStringList damaged;
    for (const FileFailure &f : std::as_const(m_outcome.failures))
        if (f.result.code() == ErrorCode::Damaged)
            damaged.append(f.path);
    // The repair pass runs only when some failures are damaged tags, the save was not cancelled
    // and the user agrees. Its failures replace the first pass's, while its notes and written
    // counts are added to them.
    if (!damaged.isEmpty() && !m_outcome.cancelled
        && m_prompts.askYesNo(this, texts::repairDamagedTags().arg(damaged.size()).arg(damaged.join(u'\n')))) {
        m_model.repairDamaged = true;
        const SaveOutcome repaired = m_model.save(step, loss.consent());
        m_model.repairDamaged = false;
        m_outcome.failures = repaired.failures;
        m_outcome.notes += repaired.notes;
        m_outcome.written += repaired.written;
    }
    ProgressBar1->setValue(0);
    ProgressBar1->hide();
    window.reset();
    QStringList notes;
    // The journal failure, the write failures and the model's notes are joined into one message.
    // It is shown as a notice when the outcome is ok and as a warning otherwise.
    if (!m_outcome.journal.ok())
        notes.append(m_outcome.journal.message());
    if (!m_outcome.failures.isEmpty())
        notes.append(texts::someWritesFailed().arg(m_outcome.failures.size()) + QLatin1Char('\n')
                     + m_outcome.failureList());
    notes += m_outcome.notes;
    if (!notes.isEmpty()) {
        const QString text = notes.join(QStringLiteral("\n\n"));
        m_outcome.ok() ? m_prompts.notice(this, text) : m_prompts.warn(this, text);
    }
    // The dialog closes after a save even when some files failed; the failures are reported in the
    // message above.
    accept();
}

} // namespace vireo::gui::editing
