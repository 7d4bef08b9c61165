/*
 * Builds and drives the tag editor window: build() creates the ID3v1 panel, the ID3v2 panel with
 * its picture, and the file and save buttons, and connects their signals. load() opens a record in
 * the TagEditorModel. The show* methods copy the model's two sides into the widgets, and the read*
 * methods copy typed values back before any model call that needs them. m_filling is set while
 * show* or load() change widgets, so signals raised by those changes don't reach the model. Saving
 * goes through saveEdits(), which records in m_saved and m_rebuild that the library changed.
 * showFile() moves through the file list, offering to save first.
 */
#include "gui/editing/TagEditDialog.h"

#include "core/editing/EditingTexts.h"
#include "core/editing/EmbeddedCover.h"
#include "core/editing/SaveBatch.h"
#include "core/editing/TagWriteBack.h"
#include "core/library/LibraryStore.h"
#include "core/library/TrackRecord.h"
#include "core/platform/CodePage.h"
#include "core/platform/FileAccess.h"
#include "gui/shell/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vireo::gui::editing {

using namespace vireo::editing;

namespace {

// Creates a line edit owned by parent and named from the C string. A maxLength of zero or less
// leaves the edit's default limit in place.
QLineEdit *edit(QWidget *parent, const char *name, int maxLength = 0)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    return e;
}

// Creates a push button owned by parent, with its object name set from the C string read as
// Latin-1.
QPushButton *button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// A field and its caption: the caption is the field's buddy, so assistive
// technology names the field by it; the panel's title describes it.
QLabel *buddyLabel(const QString &text, QWidget *w)
{
    // The caption gets the field's parent, so it sits in the same panel. Only a field whose direct
    // parent is a QGroupBox gets the panel title as its description; fields placed on the dialog
    // itself get none.
    auto *label = new QLabel(text, w->parentWidget());
    label->setBuddy(w);
    if (auto *panel = qobject_cast<QGroupBox *>(w->parentWidget()))
        w->setAccessibleDescription(panel->title());
    return label;
}

// Puts the caption in column 0 and the field in column 1, spanning span columns. With span 2 the
// field fills columns 1 and 2. With span 1, column 2 stays free for another widget, as the reading
// and disc rows use it. Column 3 is left for the reading labels from addReading.
void addRow(QGridLayout *grid, int row, const QString &label, QWidget *w, int span = 1)
{
    grid->addWidget(buddyLabel(label, w), row, 0);
    grid->addWidget(w, row, 1, 1, span);
}

// Track edits take the digits 0 to 9 only.
void digitsOnly(QLineEdit *e)
{
    // The validator is owned by the edit. "[0-9]*" also matches the empty text, so the field can
    // be cleared.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
}

} // namespace

// The model is built from the store and the journal. build() creates every widget here, but the
// fields stay empty until load() opens a record.
TID3TagEditDlg::TID3TagEditDlg(TID3TagUseful &store, UndoJournal *journal, Prompts &prompts, QWidget *parent)
    : QDialog(parent), m_store(store), m_model(store, journal), m_prompts(prompts)
{
    build();
}

void TID3TagEditDlg::build()
{
    setObjectName(QStringLiteral("ID3TagEditDlg"));
    setWindowTitle(texts::tagEditorCaption());
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    Edit_FileName = edit(this, "Edit_FileName");
    Edit_FileName->setReadOnly(true);
    Edit_FileName->setAccessibleName(QStringLiteral("ファイル"));
    // The name is set by hand because this edit has no caption label to act as its buddy.
    Edit_FileName->setProperty("scrollsText", true); // a path may be longer than the box
    top->addWidget(Edit_FileName, 1);
    layout->addLayout(top);
    auto *checks = new QHBoxLayout;
    // Each tag's "元に戻す" button sits beside that tag's checkbox. The stretch pushes the ID3v2 pair
    // to the right.
    ID3v1Chk = new QCheckBox(QStringLiteral("ID3v1有効"), this);
    ID3v1Chk->setObjectName(QStringLiteral("ID3v1Chk"));
    BTN_Cancel1 = button(this, "BTN_Cancel1", QStringLiteral("元に戻す"));
    ID3v2Chk = new QCheckBox(QStringLiteral("ID3v2有効"), this);
    ID3v2Chk->setObjectName(QStringLiteral("ID3v2Chk"));
    Btn_Cancel2 = button(this, "Btn_Cancel2", QStringLiteral("元に戻す"));
    checks->addWidget(ID3v1Chk);
    checks->addWidget(BTN_Cancel1);
    checks->addStretch();
    checks->addWidget(ID3v2Chk);
    checks->addWidget(Btn_Cancel2);
    layout->addLayout(checks);

    auto *panels = new QHBoxLayout;
    leftPanel = new QGroupBox(QStringLiteral("ID3v1"), this);
    auto *lg = new QGridLayout(leftPanel);
    Edit_Title = edit(leftPanel, "Edit_Title", TagEditorModel::TextLimit);
    Edit_Artist = edit(leftPanel, "Edit_Artist", TagEditorModel::TextLimit);
    Edit_Album = edit(leftPanel, "Edit_Album", TagEditorModel::TextLimit);
    Edit_Year = edit(leftPanel, "Edit_Year", TagEditorModel::YearLimit);
    ComboBox_Genre = new QComboBox(leftPanel);
    ComboBox_Genre->setObjectName(QStringLiteral("ComboBox_Genre"));
    ComboBox_Genre->addItems(TagEditorModel::genreEntries());
    // 30 is only the starting limit. showV1 and onTrackToggled replace it with commentLimit(),
    // which follows whether the track number is used.
    Edit_Comment = edit(leftPanel, "Edit_Comment", 30);
    CheckBox1 = new QCheckBox(QStringLiteral("TrackNo"), leftPanel);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    // The ID3v1 track number takes at most three characters, and digitsOnly keeps them digits.
    Edit_TrackNo = edit(leftPanel, "Edit_TrackNo", 3);
    digitsOnly(Edit_TrackNo);
    v1paste_Btn = button(leftPanel, "v1paste_Btn", QStringLiteral("ID3v2へコピー"));
    v1CodePage = new QComboBox(leftPanel);
    v1CodePage->setObjectName(QStringLiteral("V1CodePage"));
    // Each entry keeps the model's name as item data and shows a friendlier text. An empty name
    // shows as "自動", and "CP1252" shows as "Latin-1" while its data stays "CP1252". The
    // currentIndexChanged handler reads the data back, not the shown text.
    for (const QString &name : TagEditorModel::v1CodePageEntries())
        v1CodePage->addItem(name.isEmpty()          ? QStringLiteral("自動")
                                : name == u"CP1252" ? QStringLiteral("Latin-1")
                                                    : name,
                            name);
    addRow(lg, 0, QStringLiteral("Title"), Edit_Title, 2);
    addRow(lg, 1, QStringLiteral("Artist"), Edit_Artist, 2);
    addRow(lg, 2, QStringLiteral("Album"), Edit_Album, 2);
    addRow(lg, 3, QStringLiteral("Year"), Edit_Year);
    addRow(lg, 4, QStringLiteral("Genre"), ComboBox_Genre, 2);
    addRow(lg, 5, QStringLiteral("Comment"), Edit_Comment, 2);
    // The track checkbox acts as the caption, so no buddy label is made. The accessible name and
    // description are set by hand, as buddyLabel would otherwise do.
    lg->addWidget(CheckBox1, 6, 0);
    lg->addWidget(Edit_TrackNo, 6, 1);
    Edit_TrackNo->setAccessibleName(CheckBox1->text());
    Edit_TrackNo->setAccessibleDescription(leftPanel->title());
    lg->addWidget(v1paste_Btn, 7, 1, 1, 2);
    addRow(lg, 8, QStringLiteral("ID3v1の読み方"), v1CodePage, 2);
    // Row 9 absorbs any extra height, so the rows above stay packed at the top.
    lg->setRowStretch(9, 1);
    // Runs after the rows are added, because indexOf only finds an edit already in the grid. Each
    // reading label is put in column 3 of its edit's row.
    for (QLineEdit *e : {Edit_Title, Edit_Artist, Edit_Album, Edit_Year, Edit_Comment})
        addReading(lg, lg->indexOf(e), e);

    rightPanel = new QGroupBox(QStringLiteral("ID3v2"), this);
    auto *rg = new QGridLayout(rightPanel);
    EnCodeCharIdx = new QComboBox(rightPanel);
    EnCodeCharIdx->setObjectName(QStringLiteral("EnCodeCharIdx"));
    EnCodeCharIdx->addItems(TagEditorModel::encodingEntries());
    v2Reading = new QComboBox(rightPanel);
    v2Reading->setObjectName(QStringLiteral("V2Reading"));
    v2Reading->setToolTip(
        QStringLiteral("ISO-8859-1 と宣言されたフレームの読み方（保存するまで表示だけが変わります）"));
    // The item data is the TextReading as an int. The handler converts it back with
    // TextReading(...toInt()).
    for (TextReading r : TagEditorModel::v2ReadingEntries())
        v2Reading->addItem(r == TextReading::Unknown ? QStringLiteral("自動") : readingName(r), int(r));
    Edit2_TITLE = edit(rightPanel, "Edit2_TITLE");
    Edit2_Artist = edit(rightPanel, "Edit2_Artist");
    Edit2_Album = edit(rightPanel, "Edit2_Album");
    Edit2_Comm = edit(rightPanel, "Edit2_Comm");
    Edit2_Year = edit(rightPanel, "Edit2_Year", TagEditorModel::YearLimit);
    Edit2_Track = edit(rightPanel, "Edit2_Track");
    digitsOnly(Edit2_Track);
    Edit2_Genre = new QComboBox(rightPanel);
    Edit2_Genre->setObjectName(QStringLiteral("Edit2_Genre"));
    // The combo is editable but NoInsert, so a typed genre stays as the current text without
    // becoming a list entry. readV2 reads currentText, and showV2 sets it with setCurrentText.
    Edit2_Genre->setEditable(true);
    Edit2_Genre->setInsertPolicy(QComboBox::NoInsert);
    Edit2_Genre->addItems(TagEditorModel::genreEntries());
    Edit2_TENC = edit(rightPanel, "Edit2_TENC");
    Edit2_TCOP = edit(rightPanel, "Edit2_TCOP", TagEditorModel::CopyrightLimit);
    Edit2_TOPE = edit(rightPanel, "Edit2_TOPE");
    Edit2_WXXX = edit(rightPanel, "Edit2_WXXX");
    Edit2_TCOM = edit(rightPanel, "Edit2_TCOM");
    albumArtistEdit = edit(rightPanel, "albumArtistEdit");
    discEdit = edit(rightPanel, "discEdit");
    // Accepts an empty text, a disc number, or a number and a total. Examples are "1" and "1/2",
    // and partial forms such as "1/" while typing.
    discEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*(/[0-9]*)?")), discEdit));
    discEdit->setToolTip(QStringLiteral("ディスク番号（例：1、1/2）"));
    addRow(rg, 0, QStringLiteral("文字コード"), EnCodeCharIdx);
    auto *readingRow = new QHBoxLayout;
    readingRow->addWidget(buddyLabel(QStringLiteral("読み方"), v2Reading));
    readingRow->addWidget(v2Reading, 1);
    // The reading chooser takes row 0, column 2, beside the encoding combo, which spans one
    // column.
    rg->addLayout(readingRow, 0, 2);
    addRow(rg, 1, QStringLiteral("Title"), Edit2_TITLE, 2);
    addRow(rg, 2, QStringLiteral("Artist"), Edit2_Artist, 2);
    addRow(rg, 3, QStringLiteral("Album"), Edit2_Album, 2);
    addRow(rg, 4, QStringLiteral("Album Artist"), albumArtistEdit, 2);
    addRow(rg, 5, QStringLiteral("Year"), Edit2_Year);
    addRow(rg, 6, QStringLiteral("Track"), Edit2_Track);
    // The disc beside the track: both number the track within the album.
    auto *discRow = new QHBoxLayout;
    discRow->addWidget(buddyLabel(QStringLiteral("Disc"), discEdit));
    discRow->addWidget(discEdit, 1);
    // Track is added with span 1, so column 2 of row 6 is free for the disc caption and edit.
    rg->addLayout(discRow, 6, 2);
    addRow(rg, 7, QStringLiteral("Genre"), Edit2_Genre, 2);
    addRow(rg, 8, QStringLiteral("Comment"), Edit2_Comm, 2);
    addRow(rg, 9, QStringLiteral("エンコード"), Edit2_TENC, 2);
    addRow(rg, 10, QStringLiteral("著作権"), Edit2_TCOP, 2);
    addRow(rg, 11, QStringLiteral("ｵﾘｼﾞﾅﾙ"), Edit2_TOPE, 2);
    addRow(rg, 12, QStringLiteral("URL"), Edit2_WXXX, 2);
    addRow(rg, 13, QStringLiteral("作曲者"), Edit2_TCOM, 2);
    ArtWorkImage = new QLabel(rightPanel);
    ArtWorkImage->setObjectName(QStringLiteral("ArtWorkImage"));
    // The fixed 120 by 120 size is what showPicture scales the image to.
    ArtWorkImage->setFixedSize(120, 120);
    ArtWorkImage->setAlignment(Qt::AlignCenter);
    ArtWorkImage->setFrameShape(QFrame::StyledPanel);
    ArtWorkImage->setAccessibleName(QStringLiteral("アートワーク"));
    Label_AT_Filename = new QLabel(rightPanel);
    Label_AT_Filename->setObjectName(QStringLiteral("Label_AT_Filename"));
    Label_ATSize = new QLabel(rightPanel);
    Label_ATSize->setObjectName(QStringLiteral("Label_ATSize"));
    Label_AT_MIME = new QLabel(rightPanel);
    Label_AT_MIME->setObjectName(QStringLiteral("Label_AT_MIME"));
    SpTBXButton1 = button(rightPanel, "SpTBXButton1", QStringLiteral("画像選択"));
    imageClearButton = button(rightPanel, "imageClearButton", QStringLiteral("画像消去"));
    imageClearButton->setToolTip(QStringLiteral("表示中の画像をタグから削除します（保存時）"));
    imageSaveButton = button(rightPanel, "imageSaveButton", QStringLiteral("画像保存..."));
    imageSaveButton->setToolTip(QStringLiteral("埋め込まれた画像をファイルに保存します"));
    auto *art = new QGridLayout;
    art->addWidget(new QLabel(QStringLiteral("アートワーク："), rightPanel), 0, 0);
    // The preview spans rows 1 to 4 of the artwork grid. The file, size and MIME captions sit
    // beside it.
    art->addWidget(ArtWorkImage, 1, 0, 4, 1);
    art->addWidget(new QLabel(QStringLiteral("ファイル："), rightPanel), 1, 1);
    art->addWidget(Label_AT_Filename, 1, 2);
    art->addWidget(new QLabel(QStringLiteral("サイズ："), rightPanel), 2, 1);
    art->addWidget(Label_ATSize, 2, 2);
    art->addWidget(new QLabel(QStringLiteral("MIME TYPE："), rightPanel), 3, 1);
    art->addWidget(Label_AT_MIME, 3, 2);
    auto *pictureButtons = new QHBoxLayout;
    pictureButtons->addWidget(SpTBXButton1);
    pictureButtons->addWidget(imageClearButton);
    pictureButtons->addWidget(imageSaveButton);
    pictureButtons->addStretch();
    art->addLayout(pictureButtons, 4, 1, 1, 2);
    art->setColumnStretch(2, 1);
    // Edit2_Track and discEdit get no reading label. showReadings looks up a label for each edit
    // it lists, so its lists match the edits registered here and at the ID3v1 panel.
    for (QLineEdit *e : {Edit2_TITLE, Edit2_Artist, Edit2_Album, albumArtistEdit, Edit2_Year, Edit2_Comm, Edit2_TENC,
                         Edit2_TCOP, Edit2_TOPE, Edit2_WXXX, Edit2_TCOM})
        addReading(rg, rg->indexOf(e), e);
    // The artwork block spans all three field columns below row 13.
    rg->addLayout(art, 14, 0, 1, 3);
    Check_Compilation = new QCheckBox(QStringLiteral("コンピレーションアルバムとして登録する。"), rightPanel);
    Check_Compilation->setObjectName(QStringLiteral("Check_Compilation"));
    v2paste_Btn = button(rightPanel, "v2paste_Btn", QStringLiteral("ID3v1へコピー"));
    rg->addWidget(Check_Compilation, 15, 0, 1, 3);
    rg->addWidget(v2paste_Btn, 16, 1, 1, 2);
    panels->addWidget(leftPanel);
    panels->addWidget(rightPanel, 1);
    layout->addLayout(panels);

    auto *bottom = new QHBoxLayout;
    prevFileButton = button(this, "prevFileButton", QStringLiteral("前のファイル(&B)"));
    prevFileButton->setToolTip(QStringLiteral("一覧の前のファイルを開きます（変更は保存するか確認します）"));
    nextFileButton = button(this, "nextFileButton", QStringLiteral("次のファイル(&N)"));
    nextFileButton->setToolTip(QStringLiteral("一覧の次のファイルを開きます（変更は保存するか確認します）"));
    filePosition = new QLabel(this);
    filePosition->setObjectName(QStringLiteral("filePosition"));
    Btn_TagEditEnd = button(this, "Btn_TagEditEnd", QStringLiteral("保存終了"));
    Btn_Set = button(this, "Btn_Set", QStringLiteral("保存せずに終了"));
    bottom->addWidget(prevFileButton);
    bottom->addWidget(nextFileButton);
    bottom->addWidget(filePosition);
    bottom->addStretch();
    bottom->addWidget(Btn_TagEditEnd);
    bottom->addWidget(Btn_Set);
    layout->addLayout(bottom);

    connect(ID3v1Chk, &QCheckBox::toggled, this, &TID3TagEditDlg::onV1Toggled);
    connect(ID3v2Chk, &QCheckBox::toggled, this, &TID3TagEditDlg::onV2Toggled);
    connect(CheckBox1, &QCheckBox::toggled, this, &TID3TagEditDlg::onTrackToggled);
    // The model refills its ID3v1 side and the panel is redrawn from it, so text typed on that
    // side is replaced.
    connect(BTN_Cancel1, &QPushButton::clicked, this, [this] {
        m_model.fillV1();
        showV1();
    });
    connect(Btn_Cancel2, &QPushButton::clicked, this, [this] {
        m_model.fillV2();
        showV2();
    });
    // Both sides are read first. The model then copies what is on screen, and the ID3v2 fields
    // outside the copy keep their typed values through showV2.
    connect(v1paste_Btn, &QPushButton::clicked, this, [this] {
        readV1();
        readV2();
        m_model.copyV1ToV2();
        showV2();
    });
    connect(v2paste_Btn, &QPushButton::clicked, this, [this] {
        readV1();
        readV2();
        m_model.copyV2ToV1();
        showV1();
    });
    // Another reading of this file's ID3v1 bytes: the left side is shown again from the file's tag.
    connect(v1CodePage, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling)
            return;
        m_model.setV1CodePage(v1CodePage->currentData().toString().toLatin1());
        showV1();
    });
    // Another reading of the frames declared ISO-8859-1: shown again from the
    // same bytes; a save writes what is shown.
    connect(v2Reading, &QComboBox::currentIndexChanged, this, [this] {
        // load() sets both chooser indexes with m_filling set, so resetting them to the first
        // entry does not reach the model.
        if (m_filling)
            return;
        // The ID3v2 fields are read first, so typed edits are in the model before it reinterprets
        // the stored bytes and the side is redrawn.
        readV2();
        m_model.setV2Reading(TextReading(v2Reading->currentData().toInt()));
        showV2();
    });
    connect(SpTBXButton1, &QPushButton::clicked, this, &TID3TagEditDlg::choosePicture);
    connect(imageClearButton, &QPushButton::clicked, this, &TID3TagEditDlg::removePicture);
    connect(imageSaveButton, &QPushButton::clicked, this, &TID3TagEditDlg::savePictureAs);
    connect(prevFileButton, &QPushButton::clicked, this, [this] { showFile(-1); });
    connect(nextFileButton, &QPushButton::clicked, this, [this] { showFile(1); });
    connect(Btn_TagEditEnd, &QPushButton::clicked, this, &TID3TagEditDlg::saveAndClose);
    // Closes without saving; execute then returns whatever m_saved already holds.
    connect(Btn_Set, &QPushButton::clicked, this, &QDialog::reject);
}

void TID3TagEditDlg::load(TID3ListItem *track, const QList<TID3ListItem *> &files)
{
    // Both flags start clear for a fresh open. showFile saves and restores them around its call to
    // load().
    m_saved = false;
    m_rebuild = false;
    m_files = files;
    // When the track is not in the list, indexOf gives -1 and the list is dropped. The dialog then
    // edits one file, and showPosition hides the navigation.
    m_index = int(files.indexOf(track));
    if (m_index < 0)
        m_files.clear();
    m_model.open(track);
    // Resetting both choosers with m_filling set keeps their handlers from rereading the new
    // record.
    m_filling = true;
    v1CodePage->setCurrentIndex(0);
    v2Reading->setCurrentIndex(0);
    m_filling = false;
    Edit_FileName->setText(track->FileName);
    showV1();
    showV2();
    showPosition();
}

bool TID3TagEditDlg::execute(TID3ListItem *track, const QList<TID3ListItem *> &files)
{
    load(track, files);
    exec();
    return m_saved;
}

void TID3TagEditDlg::showPosition()
{
    // Navigation shows only with two or more files. For example, index 2 of 12 shows "3 / 12" with
    // both buttons enabled, while index 0 disables "前のファイル".
    const bool moves = m_files.size() > 1;
    prevFileButton->setVisible(moves);
    nextFileButton->setVisible(moves);
    filePosition->setVisible(moves);
    prevFileButton->setEnabled(moves && m_index > 0);
    nextFileButton->setEnabled(moves && m_index + 1 < m_files.size());
    filePosition->setText(moves ? QStringLiteral("%1 / %2").arg(m_index + 1).arg(m_files.size()) : QString());
}

bool TID3TagEditDlg::showFile(int step)
{
    // A step past either end, or a list of fewer than two files, returns false without asking
    // anything.
    const int to = m_index + step;
    if (m_files.size() < 2 || to < 0 || to >= m_files.size())
        return false;
    // Both sides are read so that hasChanges() also sees text typed but not yet given to the
    // model.
    readV1();
    readV2();
    if (m_model.hasChanges()) {
        // The answer is the index in the button list: 0 saves, 1 discards, and 2 cancels. Choosing
        // discard moves on without saving.
        const int answer = m_prompts.choose(this, windowTitle(), texts::askSaveChanges().arg(m_model.track()->FileName),
                                            {texts::saveButton(), texts::discardButton(), texts::cancelButton()});
        // A failed save stays on the file: its edits are still in the dialog.
        if (answer == 2 || (answer == 0 && saveEdits() != SaveStep::Saved))
            return false;
    }
    // The file as it is now: read again when it changed since it was cached.
    TID3ListItem *next = m_files[to];
    // A missing or non-regular target is reported with the reason from pathProblem. The dialog
    // stays on the current file, whose edits may already have been saved.
    const FileStat st = statFile(next->FileName);
    if (!st.isRegular) {
        m_prompts.warn(this, texts::fileGone().arg(next->FileName, pathProblem(next->FileName, st)));
        return false;
    }
    // The store is given the file's date and size and returns its record, which may be newly read.
    // The list slot is replaced, so later moves use the returned pointer.
    next = m_store.FindOrRead(next->FileName, st.dosDate, st.size);
    m_files[to] = next;
    const QList<TID3ListItem *> files = m_files;
    // load() clears m_saved and m_rebuild, so both are taken beforehand and restored after.
    // rebuildNeeded() is captured before model.open() replaces the model's own state. As a result,
    // a save made on an earlier file still makes execute return true.
    const bool saved = m_saved, rebuild = rebuildNeeded();
    load(next, files);
    m_saved = saved;
    m_rebuild = rebuild;
    return true;
}

void TID3TagEditDlg::setLeftEnabled(bool on)
{
    leftPanel->setEnabled(on); // a disabled panel shows its texts in grey
}

void TID3TagEditDlg::showV1()
{
    // m_filling keeps the toggled signals raised by setChecked from calling the model's setters.
    m_filling = true;
    const TagEditorV1Side &s = m_model.v1;
    ID3v1Chk->setChecked(s.enabled);
    setLeftEnabled(s.enabled);
    Edit_Title->setText(s.title);
    Edit_Artist->setText(s.artist);
    Edit_Album->setText(s.album);
    Edit_Year->setText(s.year);
    // findText gives -1 for a genre not in the list, and qMax turns that into 0. An unknown genre
    // therefore shows the first entry.
    ComboBox_Genre->setCurrentIndex(qMax(0, ComboBox_Genre->findText(s.genre, Qt::MatchExactly)));
    // The limit is set before the text because setText cuts the text to maxLength. A comment
    // longer than commentLimit() is shown shortened.
    Edit_Comment->setMaxLength(m_model.commentLimit());
    Edit_Comment->setText(s.comment);
    CheckBox1->setChecked(s.trackChecked);
    Edit_TrackNo->setText(s.track);
    // Set here as well, since setChecked raises no toggled signal when the state does not change.
    Edit_TrackNo->setEnabled(s.trackChecked);
    showReadings();
    m_filling = false;
}

QLabel *TID3TagEditDlg::readingLabel(const QLineEdit *edit) const
{
    // Linear search over the pairs made by addReading. It returns nullptr for an edit that was
    // never registered.
    for (const auto &[e, label] : m_readings)
        if (e == edit)
            return label;
    return nullptr;
}

void TID3TagEditDlg::addReading(QGridLayout *grid, int editIndex, QLineEdit *edit)
{
    // The edit's row comes from its index in the layout. The label goes in column 3 of that row.
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(editIndex, &row, &column, &rows, &columns);
    auto *label = new QLabel(edit->parentWidget());
    label->setObjectName(QStringLiteral("Reading_") + edit->objectName());
    label->setToolTip(QStringLiteral("タグの文字の読み方"));
    label->setForegroundRole(QPalette::PlaceholderText);
    // The minimum width fits "Shift-JIS", so the column does not jump as readings change or go
    // blank.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Shift-JIS")));
    grid->addWidget(label, row, 3);
    m_readings.append({edit, label});
}

void TID3TagEditDlg::showReadings()
{
    // Beyond ASCII only: a plain text reads the same every way.
    const auto shown = [](const QString &text, TextReading r) {
        for (QChar c : text)
            if (c.unicode() >= 0x80)
                return readingName(r);
        return QString();
    };
    const TagEditorV1Side &a = m_model.v1;
    const QLineEdit *v1Edits[] = {Edit_Title, Edit_Artist, Edit_Album, Edit_Year, Edit_Comment};
    const QString v1Texts[] = {a.title, a.artist, a.album, a.year, a.comment};
    // Position i in both arrays is also the index into a.readings, so the three orders must match.
    for (size_t i = 0; i < 5; ++i)
        readingLabel(v1Edits[i])->setText(shown(v1Texts[i], a.readings[i]));
    const TagEditorV2Side &b = m_model.v2;
    const std::pair<QLineEdit *, std::pair<const QString *, Id3v2Slot>> v2Edits[] = {
        {Edit2_TITLE, {&b.title, SlotTitle}},
        {Edit2_Artist, {&b.artist, SlotArtist}},
        {Edit2_Album, {&b.album, SlotAlbum}},
        {Edit2_Year, {&b.year, SlotYear}},
        {Edit2_Comm, {&b.comment, SlotComment}},
        {Edit2_TENC, {&b.encodedBy, SlotEncodedBy}},
        {Edit2_TCOP, {&b.copyright, SlotCopyright}},
        {Edit2_TOPE, {&b.originalArtist, SlotOriginalArtist}},
        {Edit2_WXXX, {&b.url, SlotUrl}},
        {Edit2_TCOM, {&b.composer, SlotComposer}},
        {albumArtistEdit, {&b.albumArtist, SlotAlbumArtist}}};
    for (const auto &[edit, field] : v2Edits)
        readingLabel(edit)->setText(shown(*field.first, b.readings[size_t(field.second - 1)]));
    // The reading chooser is enabled only when the model reports frames held as bytes.
    v2Reading->setEnabled(m_model.v2HasByteTexts());
}

void TID3TagEditDlg::showV2()
{
    m_filling = true;
    const TagEditorV2Side &s = m_model.v2;
    ID3v2Chk->setChecked(s.enabled);
    rightPanel->setEnabled(s.enabled);
    // The model's encodingIndex is used directly as the combo index, so it follows the order of
    // encodingEntries().
    EnCodeCharIdx->setCurrentIndex(s.encodingIndex);
    Edit2_TITLE->setText(s.title);
    Edit2_Artist->setText(s.artist);
    Edit2_Album->setText(s.album);
    Edit2_Year->setText(s.year);
    Edit2_Track->setText(s.track);
    // On the editable combo this sets the edit text even for a genre missing from the list.
    Edit2_Genre->setCurrentText(s.genre);
    Edit2_Comm->setText(s.comment);
    Edit2_TENC->setText(s.encodedBy);
    Edit2_TCOP->setText(s.copyright);
    Edit2_TOPE->setText(s.originalArtist);
    Edit2_WXXX->setText(s.url);
    Edit2_TCOM->setText(s.composer);
    albumArtistEdit->setText(s.albumArtist);
    discEdit->setText(s.disc);
    Check_Compilation->setChecked(s.compilation);
    // Both run inside m_filling, so no handler reacts to the widget changes they make.
    showPicture();
    showReadings();
    m_filling = false;
}

void TID3TagEditDlg::showPicture()
{
    const TagEditorV2Side &s = m_model.v2;
    QImage image;
    // QImage decides the format from the content. Empty data is not decoded. When decoding fails,
    // the preview and size are cleared, but the MIME type and file name are still shown.
    if (!s.pictureData.isEmpty())
        image.loadFromData(s.pictureData);
    if (image.isNull()) {
        ArtWorkImage->clear();
        Label_ATSize->clear();
    } else {
        ArtWorkImage->setPixmap(QPixmap::fromImage(
            image.scaled(ArtWorkImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        Label_ATSize->setText(QStringLiteral("%1 x %2px").arg(image.width()).arg(image.height()));
    }
    Label_AT_MIME->setText(s.pictureMime);
    Label_AT_Filename->setText(s.pictureFile);
    // Removing is offered when there is picture data or a chosen file. Saving depends only on what
    // embeddedPicture() returns.
    imageClearButton->setEnabled(!s.pictureData.isEmpty() || !s.pictureFile.isEmpty());
    imageSaveButton->setEnabled(!m_model.embeddedPicture().isEmpty());
}

void TID3TagEditDlg::removePicture()
{
    // The ID3v2 fields are read first so typed edits are kept in the model. Only the picture area
    // is redrawn.
    readV2();
    m_model.removePicture();
    showPicture();
}

void TID3TagEditDlg::savePictureAs()
{
    const QByteArray bytes = m_model.embeddedPicture();
    if (bytes.isEmpty())
        return;
    // The type is worked out from the bytes and the stored MIME type. Unknown stops with an error
    // before any file dialog.
    const PictureType type = embeddedPictureType(bytes, m_model.v2.pictureMime);
    if (type == PictureType::Unknown) {
        m_prompts.error(this, texts::pictureUnknown().arg(m_model.v2.pictureMime));
        return;
    }
    const QString proposed = defaultPictureTarget(m_model.track()->FileName, type);
    // mid(1) drops the first character of the extension. For ".png" this gives "png" and the
    // filter "PNG (*.png)".
    const QString ext = pictureExtension(type).mid(1);
    const QString filter = QStringLiteral("%1 (*.%2)").arg(ext.toUpper(), ext);
    const QString chosen = m_prompts.chooseSaveTarget(this, QFileInfo(proposed).absolutePath(),
                                                      QFileInfo(proposed).fileName(), {filter}, ext);
    if (chosen.isEmpty())
        return;
    // The path from the dialog is passed through pictureTarget for the type. An existing file is
    // replaced only after the user confirms.
    const QString target = pictureTarget(chosen, type);
    if (fileExists(target) && !m_prompts.askYesNo(this, texts::fileExistsReplace().arg(target)))
        return;
    if (const Result r = writePictureFile(bytes, target); !r)
        m_prompts.error(this, texts::pictureSaveFailed().arg(r.message()));
    else
        m_prompts.notice(this, texts::pictureSaved().arg(target));
}

void TID3TagEditDlg::readV1()
{
    TagEditorV1Side &s = m_model.v1;
    // Copies every ID3v1 widget into the model. The code page choice is not part of it; its
    // handler passes it to the model.
    s.enabled = ID3v1Chk->isChecked();
    s.title = Edit_Title->text();
    s.artist = Edit_Artist->text();
    s.album = Edit_Album->text();
    s.year = Edit_Year->text();
    s.genre = ComboBox_Genre->currentText();
    s.comment = Edit_Comment->text();
    s.trackChecked = CheckBox1->isChecked();
    s.track = Edit_TrackNo->text();
}

void TID3TagEditDlg::readV2()
{
    TagEditorV2Side &s = m_model.v2;
    // Copies every ID3v2 field into the model. The picture and reading are changed through their
    // own model calls instead.
    s.enabled = ID3v2Chk->isChecked();
    s.encodingIndex = EnCodeCharIdx->currentIndex();
    s.title = Edit2_TITLE->text();
    s.artist = Edit2_Artist->text();
    s.album = Edit2_Album->text();
    s.year = Edit2_Year->text();
    s.track = Edit2_Track->text();
    s.genre = Edit2_Genre->currentText();
    s.comment = Edit2_Comm->text();
    s.encodedBy = Edit2_TENC->text();
    s.copyright = Edit2_TCOP->text();
    s.originalArtist = Edit2_TOPE->text();
    s.url = Edit2_WXXX->text();
    s.composer = Edit2_TCOM->text();
    s.albumArtist = albumArtistEdit->text();
    s.disc = discEdit->text();
    s.compilation = Check_Compilation->isChecked();
}

void TID3TagEditDlg::onV1Toggled(bool on)
{
    // The panel follows the box even while filling. Only a toggle by the user calls the model,
    // which may return a warning to show.
    setLeftEnabled(on);
    if (m_filling)
        return;
    const QString message = m_model.setV1Enabled(on);
    if (!message.isEmpty())
        m_prompts.warn(this, message);
}

void TID3TagEditDlg::onV2Toggled(bool on)
{
    // As on the left: the panel follows the box, and the model is told only of user toggles.
    rightPanel->setEnabled(on);
    if (m_filling)
        return;
    const QString message = m_model.setV2Enabled(on);
    if (!message.isEmpty())
        m_prompts.warn(this, message);
}

void TID3TagEditDlg::onTrackToggled(bool on)
{
    Edit_TrackNo->setEnabled(on);
    if (m_filling)
        return;
    // The ID3v1 side is read first so the model sees the typed comment. The comment is then shown
    // again under the new limit, as the model may have changed it.
    readV1();
    m_model.setTrackChecked(on);
    Edit_Comment->setMaxLength(m_model.commentLimit());
    Edit_Comment->setText(m_model.v1.comment);
}

void TID3TagEditDlg::choosePicture()
{
    const QString path = m_prompts.chooseOpenFile(
        this, QString(), {QStringLiteral("画像 (*.jpg *.jpeg *.png *.bmp *.gif)"), QStringLiteral("すべて (*)")},
        QString());
    // An empty path means the user cancelled, and nothing changes.
    if (path.isEmpty())
        return;
    // Typed ID3v2 edits go to the model before it takes the picture. On error nothing is redrawn.
    readV2();
    if (const Result r = m_model.choosePicture(path); !r) {
        m_prompts.error(this, r.message());
        return;
    }
    showPicture();
}

TID3TagEditDlg::SaveStep TID3TagEditDlg::saveEdits()
{
    const TagEditorModel::SaveCheck check = m_model.checkBeforeSave();
    if (!check.error.isEmpty()) {
        m_prompts.error(this, check.error);
        // Focus goes to the field behind the error. A track number that is too large focuses the
        // ID3v1 track. Otherwise an error mentioning "ID3v1" focuses the ID3v1 year, and any other
        // error focuses the ID3v2 year.
        if (check.error == texts::trackTooLarge())
            Edit_TrackNo->setFocus();
        else
            (check.error.contains(QLatin1String("ID3v1")) ? Edit_Year : Edit2_Year)->setFocus();
        return SaveStep::Stayed;
    }
    // What the save would lose is asked once: here, or by the save itself
    // when only it finds out (an ID3v1 tag made from the ID3v2 one).
    LossQuestion loss(m_prompts, this);
    if (!check.warning.isEmpty()) {
        if (!m_prompts.askYesNo(this, check.warning))
            return SaveStep::Stayed;
        // Recording the answer keeps the save from asking the same question again.
        loss.answered(true);
    }
    Result r = m_model.save(loss.consent());
    // On a damaged tag the user may allow a repair. repairDamaged is set only for the second
    // attempt and is cleared afterwards.
    if (r.code() == ErrorCode::Damaged
        && m_prompts.askYesNo(this, texts::repairDamagedTag().arg(m_model.track()->FileName))) {
        m_model.repairDamaged = true;
        r = m_model.save(loss.consent());
        m_model.repairDamaged = false;
    }
    m_saved = true; // the library changed (or was read again): the views must follow
    m_rebuild = rebuildNeeded();
    // A failure is reported with the file name. A successful save shows the model's notes, one per
    // line.
    if (!r)
        m_prompts.error(this, failureMessage({m_model.track()->FileName, r}));
    else if (!m_model.saveNotes().isEmpty())
        m_prompts.notice(this, m_model.saveNotes().join(QLatin1Char('\n')));
    // Failed is kept separate from Stayed, so saveAndClose still closes after the error is shown.
    return r ? SaveStep::Saved : SaveStep::Failed;
}

void TID3TagEditDlg::saveAndClose()
{
    // With no changes the dialog closes as "保存せずに終了" would. Otherwise it stays open only when
    // saveEdits returns Stayed, and it closes after both a save and a failure.
    readV1();
    readV2();
    if (!m_model.hasChanges()) {
        reject(); // as "保存せずに終了"
        return;
    }
    if (saveEdits() != SaveStep::Stayed)
        accept();
}

} // namespace vireo::gui::editing
