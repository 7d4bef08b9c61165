/*
 * Builds the cover search window and drives one coverart::CoverSearch at a time. The search button
 * clears the old panels and starts a search with the field texts. The search's hitReady,
 * stepChanged and finished signals then add one panel per match, move the progress bar and step
 * text, and end the running state. Right-clicking a decoded picture records its index, and the
 * pop-up's save item asks for a path and passes it to savePictureTo, which emits pictureSaved when
 * the file is written. Cancelling, closing, rejecting and destroying the window all stop the
 * running requests.
 */
#include "gui/coverart/FindNetJacketForm.h"

#include "core/coverart/CoverResultScan.h"
#include "core/coverart/CoverSave.h"
#include "core/coverart/CoverSearchTexts.h"
#include "core/coverart/PictureCheck.h"
#include "gui/shell/ElidedLabel.h"
#include "gui/shell/Prompts.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QVBoxLayout>

namespace vireo::gui {

namespace t = coverart::texts;

TFindNetJacketForm::TFindNetJacketForm(coverart::HttpClient &client, coverart::RequestPacer &pacer,
                                       const coverart::CoverSearchSettings &settings, Prompts &prompts,
                                       QWidget *parent)
    : QDialog(parent), m_search(client, pacer), m_prompts(prompts)
{
    setObjectName(QStringLiteral("FindNetJacketForm"));
    setWindowTitle(t::kWindowTitle);
    m_search.setSettings(settings);
    // The settings go to the search before any control exists, so the first search already uses
    // them.
    resize(780, 520);

    // The search row is a plain row, not a tool bar: every control stays in
    // sight however narrow the window (the window cannot be made narrower
    // than the row), none goes into an overflow menu.
    auto *lay = new QVBoxLayout(this);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("SearchBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(t::kArtistLabel, bar));
    m_artistEdit = new QLineEdit(bar);
    m_artistEdit->setObjectName(QStringLiteral("ArtistEdit"));
    m_artistEdit->setMinimumWidth(100);
    m_artistEdit->setProperty("scrollsText", true);
    row->addWidget(m_artistEdit, 150);
    row->addWidget(new QLabel(t::kAlbumLabel, bar));
    m_albumEdit = new QLineEdit(bar);
    m_albumEdit->setObjectName(QStringLiteral("AlbumEdit"));
    m_albumEdit->setMinimumWidth(120);
    m_albumEdit->setProperty("scrollsText", true);
    row->addWidget(m_albumEdit, 200);
    m_searchButton = new QPushButton(t::kSearch, bar);
    // The other buttons turn auto-default off, so focusing them never takes the default role from
    // this one.
    m_searchButton->setObjectName(QStringLiteral("SpTBXItem4"));
    m_searchButton->setToolTip(t::kSearchHint);
    // Enter in either field searches (it never closes the window).
    m_searchButton->setAutoDefault(false);
    m_searchButton->setDefault(true);
    connect(m_searchButton, &QPushButton::clicked, this, &TFindNetJacketForm::SpTBXItem4Click);
    row->addWidget(m_searchButton);
    m_cancelButton = new QPushButton(t::kCancel, bar);
    m_cancelButton->setObjectName(QStringLiteral("CancelButton"));
    m_cancelButton->setToolTip(t::kCancelHint);
    m_cancelButton->setAutoDefault(false);
    // It stays disabled until showRunning(true) enables it for a running search.
    m_cancelButton->setEnabled(false);
    connect(m_cancelButton, &QPushButton::clicked, this, &TFindNetJacketForm::cancelSearch);
    row->addWidget(m_cancelButton);
    lay->addWidget(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setWidgetResizable(true);
    m_results = new QWidget;
    m_results->setAutoFillBackground(true);
    QPalette grey = m_results->palette();
    grey.setColor(QPalette::Window, QColor(0xA0, 0xA0, 0xA4)); // clMedGray
    m_results->setPalette(grey);
    m_resultsLayout = new QVBoxLayout(m_results);
    // The wider right margin keeps panels clear of the vertical scroll bar.
    m_resultsLayout->setContentsMargins(10, 10, 40, 10);
    // This stretch is always the layout's last item, and addHit inserts each panel before it, so
    // panels stack from the top in arrival order.
    m_resultsLayout->addStretch();
    m_scroll->setWidget(m_results);
    lay->addWidget(m_scroll, 1);

    auto *bottom = new QHBoxLayout;
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    m_folderLabel = new ElidedLabel(m_status);
    m_folderLabel->setObjectName(QStringLiteral("FolderLabel"));
    m_status->addWidget(m_folderLabel, 1);
    m_stepLabel = new QLabel(m_status);
    m_stepLabel->setObjectName(QStringLiteral("StepLabel"));
    m_status->addWidget(m_stepLabel);
    m_progress = new QProgressBar(m_status);
    m_progress->setObjectName(QStringLiteral("SearchProgress"));
    m_progress->setMaximumWidth(120);
    m_progress->setTextVisible(false);
    // The bar is shown only while a search runs, through showRunning.
    m_progress->hide();
    m_status->addWidget(m_progress);
    auto *close = new QPushButton(t::kClose, this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(m_status, 1);
    bottom->addWidget(close);
    lay->addLayout(bottom);

    m_popup = new QMenu(this);
    m_popup->addAction(t::kSavePicture, this, &TFindNetJacketForm::SpTBXItem1Click);

    connect(&m_search, &coverart::CoverSearch::hitReady, this, &TFindNetJacketForm::addHit);
    connect(&m_search, &coverart::CoverSearch::finished, this, &TFindNetJacketForm::onFinished);
    connect(&m_search, &coverart::CoverSearch::stepChanged, this, &TFindNetJacketForm::showStep);
}

TFindNetJacketForm::~TFindNetJacketForm()
{
    // Stops the requests while the panels and labels that their results would reach still exist.
    m_search.cancel();
}

void TFindNetJacketForm::OpenSearch(const QString &artist, const QString &album, const QString &folder)
{
    m_artist = artist;
    m_album = album;
    m_folder = folder;
    m_artistEdit->setText(artist);
    m_albumEdit->setText(album);
    // The folder is kept in m_folder as well, and later becomes the save dialog's starting folder.
    m_folderLabel->setFullText(folder);
}

void TFindNetJacketForm::ClearResults()
{
    // Deleting a panel also deletes its picture labels, which are its children, so m_pictures is
    // cleared with it to drop those label pointers.
    for (QWidget *panel : m_panels)
        delete panel;
    m_panels.clear();
    m_pictures.clear();
    // Resetting the pop-up index means a menu left open from the old results saves nothing.
    m_popupPicture = -1;
}

void TFindNetJacketForm::SpTBXItem4Click()
{
    // Enter during a running search does nothing, so the running search is never restarted.
    if (m_search.isRunning())
        return;
    ClearResults();
    showRunning(true);
    // The search uses what the fields hold now, which may differ from the texts OpenSearch stored.
    m_search.start(m_artistEdit->text(), m_albumEdit->text());
}

void TFindNetJacketForm::cancelSearch()
{
    if (!m_search.isRunning())
        return;
    m_search.cancel();
    showRunning(false);
    m_stepLabel->setText(t::kCancelled);
}

void TFindNetJacketForm::showRunning(bool running)
{
    m_searchButton->setEnabled(!running);
    m_cancelButton->setEnabled(running);
    m_progress->setVisible(running);
    // Every call leaves the bar busy; showStep gives it a real range once a step arrives.
    m_progress->setRange(0, 0); // busy until the first step is known
    if (running)
        m_stepLabel->clear();
}

void TFindNetJacketForm::showStep(const coverart::SearchStep &step)
{
    // Each source is an equal share of the bar; within it, the matches.
    const int perSource = 100;
    // Example: 3 sources, sourceIndex 1, match 2 of 4. Within is 100*1/4 = 25, the range is 0..300
    // and the value is 125. With no match count yet, within is 0 and the bar sits at the source's
    // start.
    const int within = step.matchCount > 0 ? perSource * (step.match - 1) / step.matchCount : 0;
    m_progress->setRange(0, perSource * std::max(1, step.sourceCount));
    m_progress->setValue(perSource * step.sourceIndex + within);
    const QString source = coverart::sourceName(step.source);
    // Once a source has matches, the text counts the pictures fetched; until then it names the
    // source being asked.
    m_stepLabel->setText(step.matchCount > 0 ? t::fetchingPictures(source, step.match, step.matchCount)
                                             : t::askingSource(source, step.sourceIndex, step.sourceCount));
}

void TFindNetJacketForm::addHit(const coverart::CoverHit &hit)
{
    auto *panel = new QFrame(m_results);
    // Panels are numbered from 1 in arrival order; ClearResults empties m_panels, so numbering
    // restarts with each search.
    panel->setObjectName(QStringLiteral("NewPanel%1").arg(m_panels.size() + 1));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    panel->setAttribute(Qt::WA_Hover);
    // The selector is scoped to this frame's object name, so the hover background does not spread
    // to the title and picture labels inside it.
    panel->setStyleSheet(QStringLiteral("QFrame#%1{background:palette(button);} QFrame#%1:hover{background:palette(light);}")
                             .arg(panel->objectName()));
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(5, 5, 5, 5);
    // A plain-text label shows "&" as it is (no mnemonic to escape).
    auto *title = new QLabel(hit.result.title + QStringLiteral("  [")
                                 + coverart::sourceName(hit.result.source) + u']',
                             panel);
    title->setObjectName(QStringLiteral("NewLabel%1").arg(m_panels.size() + 1));
    title->setTextFormat(Qt::PlainText);
    QPalette black = title->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    title->setPalette(black);
    pl->addWidget(title);
    auto *row = new QHBoxLayout;
    row->setSpacing(5);
    for (const coverart::CoverPicture &p : hit.pictures) {
        QImage image;
        // A picture that does not decode is neither shown nor offered.
        if (!image.loadFromData(p.data) || image.height() == 0)
            continue;
        auto *label = new QLabel(panel);
        // Picture labels are numbered across all panels from 0, the same index that pictureData
        // and savePictureTo take.
        label->setObjectName(QStringLiteral("NewImage%1").arg(m_pictures.size()));
        label->setPixmap(QPixmap::fromImage(image));
        label->setFixedSize(image.size());
        label->setContextMenuPolicy(Qt::CustomContextMenu);
        // The index is captured by value, so each label's menu targets its own picture even after
        // more pictures are added.
        const int index = int(m_pictures.size());
        connect(label, &QLabel::customContextMenuRequested, this, [this, label, index](const QPoint &pos) {
            m_popupPicture = index;
            m_popup->popup(label->mapToGlobal(pos));
        });
        // A picture's position in m_pictures is its save index. Pictures that fail to decode are
        // skipped before this point, so indices count only shown pictures.
        m_pictures << Picture{label, p.data};
        row->addWidget(label);
    }
    row->addStretch();
    pl->addLayout(row);
    // Inserting at count()-1 places the panel just above the trailing stretch.
    m_resultsLayout->insertWidget(m_resultsLayout->count() - 1, panel);
    m_panels << panel;
}

void TFindNetJacketForm::onFinished(const Result &result)
{
    showRunning(false);
    m_stepLabel->setText(result ? t::kSearchDone : t::kSearchFailed);
    // The signal goes out before the prompt, so listeners hear the result whatever the prompt
    // does.
    emit searchFinished(result);
    // A success is a notice, and a failure is a warning with the search's own message.
    message(result ? t::kSearchDone : result.message(), !result);
}

void TFindNetJacketForm::message(const QString &text, bool error)
{
    if (error)
        m_prompts.warn(this, text, windowTitle());
    else
        m_prompts.notice(this, text, windowTitle());
}

const QByteArray &TFindNetJacketForm::pictureData(int index) const
{
    return m_pictures.at(index).data;
}

bool TFindNetJacketForm::savePictureTo(int index, const QString &path)
{
    // An out-of-range index or an empty path writes nothing and asks nothing.
    if (index < 0 || index >= m_pictures.size() || path.isEmpty())
        return false;
    // When saveNeedsConfirmation asks and the user declines, nothing is written and no signal is
    // sent.
    if (coverart::saveNeedsConfirmation(path) && !m_prompts.confirm(this, t::overwriteQuestion(path), windowTitle()))
        return false;
    QByteArray bytes = m_pictures[index].data;
    // A ".jpg" name gets JPEG data, so a PNG cover is converted, not misnamed.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if ((suffix == u"jpg" || suffix == u"jpeg") && !coverart::IsJpegData(bytes)) {
        QImage image;
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        // If decoding, the buffer or the JPEG encode fails, the original bytes are written
        // unchanged under the .jpg name; 95 is the JPEG quality.
        if (image.loadFromData(bytes) && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "JPEG", 95))
            bytes = jpeg;
    }
    if (Result r = coverart::savePicture(bytes, path); !r) {
        message(r.message(), true);
        return false;
    }
    // The signal is sent only after a successful write.
    emit pictureSaved(path);
    return true;
}

void TFindNetJacketForm::SpTBXItem1Click()
{
    const int index = m_popupPicture;
    // The index is checked again, because a new search can clear the pictures while the menu is
    // open and sets the index to -1.
    if (index < 0 || index >= m_pictures.size())
        return;
    // The window asks before replacing a file itself.
    const QString path = m_prompts.chooseSaveTarget(this, m_folder, t::kDefaultSaveName,
                                                    t::kSaveFilter.split(QStringLiteral(";;")), QStringLiteral("jpg"));
    if (!path.isEmpty())
        savePictureTo(index, path);
}

void TFindNetJacketForm::closeEvent(QCloseEvent *event)
{
    // Requests end before any panel goes.
    m_search.cancel();
    showRunning(false);
    // The running state is reset before the base handler closes the window, so a window opened
    // again does not show a stale busy bar.
    QDialog::closeEvent(event);
}

void TFindNetJacketForm::reject()
{
    // Escape and the Close button reach reject, which hides the dialog without a close event, so
    // the requests are cancelled here as well.
    m_search.cancel();
    showRunning(false);
    QDialog::reject();
}

} // namespace vireo::gui
