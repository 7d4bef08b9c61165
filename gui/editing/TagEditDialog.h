#pragma once
// TID3TagEditDlg: the tag editor, the ID3v1 values of one file on the left
// and its ID3v2 values with the embedded picture on the right. The window
// mirrors a TagEditorModel; the rules live there.
#include "core/editing/TagEditorModel.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vireo {
class TID3ListItem;
class TID3TagUseful;
}

namespace vireo::gui {
class Prompts;
}

namespace vireo::gui::editing {

class TID3TagEditDlg : public QDialog {
    Q_OBJECT
public:
    TID3TagEditDlg(vireo::TID3TagUseful &store, vireo::editing::UndoJournal *journal, Prompts &prompts,
                   QWidget *parent = nullptr);

    // Fills the dialog for a record (without running it). With files, the
    // records "前のファイル" and "次のファイル" move through (the track is one
    // of them); without, the dialog edits the one file.
    void load(vireo::TID3ListItem *track, const QList<vireo::TID3ListItem *> &files = {});
    // load() and run modally; true when a file was saved (by "保存終了", or
    // before moving to another file).
    bool execute(vireo::TID3ListItem *track, const QList<vireo::TID3ListItem *> &files = {});
    // After a save: whether the trees must be rebuilt, and the library's record now.
    bool rebuildNeeded() const { return m_rebuild || m_model.rebuildNeeded(); }
    vireo::TID3ListItem *track() const { return m_model.track(); }
    bool saved() const { return m_saved; }
    // Moves to the file before or after this one, asking first whether to
    // save edits not saved yet; false when it stayed.
    bool showFile(int step);

    QLineEdit *Edit_FileName;
    QCheckBox *ID3v1Chk, *ID3v2Chk;
    QPushButton *BTN_Cancel1, *Btn_Cancel2;
    QGroupBox *leftPanel, *rightPanel;
    QLineEdit *Edit_Title, *Edit_Artist, *Edit_Album, *Edit_Year, *Edit_Comment, *Edit_TrackNo;
    QComboBox *ComboBox_Genre;
    QCheckBox *CheckBox1;
    QPushButton *v1paste_Btn;
    QComboBox *v1CodePage; // "ID3v1の読み方": this file's ID3v1 code page (first entry: each field by its bytes)
    QComboBox *EnCodeCharIdx;
    QComboBox *v2Reading; // "読み方" of the frames declared ISO-8859-1 (first entry: each by its bytes)
    QLineEdit *Edit2_TITLE, *Edit2_Artist, *Edit2_Album, *Edit2_Comm, *Edit2_Year, *Edit2_Track;
    QComboBox *Edit2_Genre;
    QLineEdit *Edit2_TENC, *Edit2_TCOP, *Edit2_TOPE, *Edit2_WXXX, *Edit2_TCOM;
    QLabel *ArtWorkImage, *Label_AT_Filename, *Label_ATSize, *Label_AT_MIME;
    QPushButton *SpTBXButton1;
    QPushButton *imageClearButton;         // "画像消去": the picture goes from the tag on save
    QPushButton *imageSaveButton;          // "画像保存...": the embedded picture as a file
    QLineEdit *albumArtistEdit, *discEdit; // "Album Artist", "Disc"
    QCheckBox *Check_Compilation;
    QPushButton *v2paste_Btn;
    QPushButton *Btn_TagEditEnd, *Btn_Set;
    QPushButton *prevFileButton, *nextFileButton;
    QLabel *filePosition; // "3 / 12"
    // How each shown text was read ("Latin-1", "Shift-JIS", "UTF-8",
    // "UTF-16"), beside its edit: named "Reading_" and the edit's name.
    QLabel *readingLabel(const QLineEdit *edit) const;

private:
    void build();
    void showV1();
    void showV2();
    void readV1();
    void readV2();
    void showPicture();
    void showReadings();
    void addReading(QGridLayout *grid, int editIndex, QLineEdit *edit);
    void setLeftEnabled(bool on);
    void onV1Toggled(bool on);
    void onV2Toggled(bool on);
    void onTrackToggled(bool on);
    void choosePicture();
    void removePicture();
    void savePictureAs();
    void showPosition();
    // Runs the checks and saves: Stayed when the user must stay (an error,
    // or a warning declined), Failed when the file could not be written.
    enum class SaveStep { Stayed, Saved, Failed };
    SaveStep saveEdits();
    void saveAndClose();

    vireo::TID3TagUseful &m_store;
    vireo::editing::TagEditorModel m_model;
    Prompts &m_prompts;
    QList<vireo::TID3ListItem *> m_files;
    int m_index = -1;
    bool m_rebuild = false;
    QList<QPair<QLineEdit *, QLabel *>> m_readings;
    bool m_filling = false;
    bool m_saved = false;
};

} // namespace vireo::gui::editing
