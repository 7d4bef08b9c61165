#pragma once
// The cover search window "Vireo カバーアート検索" (TFindNetJacketForm):
// artist and album fields, "画像検索実行", a grey scrolling area where each
// match becomes a panel with its title (and its source) and its pictures
// from small to large, a status bar with the album folder, and "閉じる".
// A picture's pop-up "画像を保存" saves it (folder.jpg by default, asking
// before replacing a file). The search runs in the background: the status
// bar shows which source and match it is at, "キャンセル" stops it, and
// "画像検索実行" is disabled meanwhile; closing the window cancels the
// running requests first. The window does not block the main window. Enter
// searches ("閉じる" and Escape close); a failure is said in words, naming
// the source and the server, never the address.
#include "core/coverart/CoverSearch.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStatusBar;
class QVBoxLayout;

namespace vireo::gui {

class ElidedLabel;
class Prompts;

class TFindNetJacketForm : public QDialog {
    Q_OBJECT
public:
    TFindNetJacketForm(coverart::HttpClient &client, coverart::RequestPacer &pacer,
                       const coverart::CoverSearchSettings &settings, Prompts &prompts, QWidget *parent = nullptr);
    ~TFindNetJacketForm() override;

    // Stores the texts, points the save dialog at the folder, fills the
    // fields and the status bar. (The caller shows the window.)
    void OpenSearch(const QString &artist, const QString &album, const QString &folder);

    // "画像検索実行".
    void SpTBXItem4Click();
    // "キャンセル": the running search stops; what arrived stays shown.
    void cancelSearch();
    bool isSearching() const { return m_search.isRunning(); }
    int panelCount() const { return int(m_panels.size()); }
    // The decoded pictures offered for saving, in the order shown.
    int pictureCount() const { return int(m_pictures.size()); }
    const QByteArray &pictureData(int index) const;
    // Saves picture `index` to path, asking before replacing an existing
    // file. Returns true when the file was written.
    bool savePictureTo(int index, const QString &path);


signals:
    void searchFinished(const vireo::Result &result);
    // A picture was written to path (the album's covers changed).
    void pictureSaved(const QString &path);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void ClearResults();
    void addHit(const coverart::CoverHit &hit);
    void onFinished(const Result &result);
    void showStep(const coverart::SearchStep &step);
    void showRunning(bool running);
    void SpTBXItem1Click(); // "画像を保存"
    void message(const QString &text, bool error);

    coverart::CoverSearch m_search;
    QString m_artist, m_album, m_folder;
    QLineEdit *m_artistEdit = nullptr;
    QLineEdit *m_albumEdit = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_stepLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_results = nullptr;
    QVBoxLayout *m_resultsLayout = nullptr;
    QStatusBar *m_status = nullptr;
    ElidedLabel *m_folderLabel = nullptr;
    QMenu *m_popup = nullptr;
    QList<QWidget *> m_panels;
    struct Picture {
        QLabel *label;
        QByteArray data;
    };
    QList<Picture> m_pictures;
    int m_popupPicture = -1;
    Prompts &m_prompts;
};

} // namespace vireo::gui
