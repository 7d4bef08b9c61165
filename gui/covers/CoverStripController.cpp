#include "gui/covers/CoverStripController.h"

#include "core/settings/MainWindowSettings.h"
#include "core/views/LibraryViews.h"
#include "gui/covers/CoverCache.h"
#include "gui/covers/CoverStrip.h"
#include "gui/shell/CoverStripWidgets.h"
#include "gui/shell/MainMediator.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QTabWidget>
#include <QTreeView>

namespace vireo::covers {

CoverStripController::CoverStripController(views::LibraryViews &views, gui::MainMediator &mediator,
                                           gui::CoverStripWidgets &region, QObject *parent)
    : QObject(parent), m_views(views), m_mediator(mediator), m_region(region), m_cache(std::make_unique<CoverCache>())
{
    m_strip = new CoverStrip(*m_cache);
    region.install(m_strip);
    connect(&mediator, &gui::MainMediator::coversChanged, this, &CoverStripController::coversChanged);
    connect(&mediator, &gui::MainMediator::coverSelected, m_strip,
            [this](int column) { m_strip->SelectCover(0, column); });
    connect(m_strip, &CoverStrip::OpenCoverAlbum, this, &CoverStripController::OpenCoverAlbum);
    connect(m_strip, &CoverStrip::closeRequested, this, [this] { setStripVisible(false); });
    region.JacketListWindow->installEventFilter(this);
    connect(&mediator, &gui::MainMediator::coverSaved, this, &CoverStripController::coverFileSaved);
    // Moved files: the covers are looked for again at their new paths.
    connect(&mediator, &gui::MainMediator::filesMoved, this, [this] { m_cache->clear(); });
    // A tag was saved (a picture embedded or removed): the covers are looked
    // for again, so a cell that had none shows the new picture.
    connect(&mediator, &gui::MainMediator::shownFileWritten, this, [this] {
        m_cache->clear();
        m_strip->update();
        if (QWidget *grid = m_strip->grid())
            grid->update();
    });
    // Until the strip has cells, the menu's search runs for the album of the
    // track list's current row; on a cover it searches for that cell's album.
    region.searchCover->setEnabled(true);
    connect(region.searchCover, &QAction::triggered, &mediator, &gui::MainMediator::requestCurrentCoverSearch);
    connect(m_strip, &CoverStrip::coverSearchRequested, this, [this](int column) {
        const views::AlbumList &cells = m_strip->covers();
        if (column >= 0 && column < int(cells.size()) && cells[size_t(column)].data)
            m_mediator.requestCoverSearch(coverart::subjectOfAlbum(cells[size_t(column)]));
    });
}

bool CoverStripController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_region.JacketListWindow && event->type() == QEvent::Close) {
        // The check mark of "カバーアートリスト" follows, so its next click shows the strip.
        setStripVisible(false);
        return false;
    }
    return QObject::eventFilter(watched, event);
}

void CoverStripController::coverFileSaved(const QString &folder)
{
    m_cache->invalidateFolder(folder);
    m_strip->update();
    if (QWidget *grid = m_strip->grid())
        grid->update();
}

CoverStripController::~CoverStripController() = default;

void CoverStripController::coversChanged(bool scrollToFirst)
{
    m_strip->SetCovers(m_views.browse().albumList());
    if (scrollToFirst)
        m_strip->scrollToColumn(0);
}

void CoverStripController::OpenCoverAlbum(int column)
{
    if (column >= 0)
        m_mediator.requestCoverAlbum(column);
}

void CoverStripController::setStripVisible(bool on)
{
    m_visible = on;
    m_region.JacketListWindow->setVisible(on);
    if (m_visibility && m_visibility->isChecked() != on)
        m_visibility->setChecked(on);
}

bool CoverStripController::stripVisible() const { return m_visible; }

void CoverStripController::attachVisibilityAction(QAction *action)
{
    m_visibility = action;
    action->setEnabled(true);
    action->setChecked(m_visible);
    connect(action, &QAction::toggled, this, &CoverStripController::setStripVisible);
}

void CoverStripController::applySettings(const MainWindowSettings &s)
{
    m_strip->applySettings(s);
    setStripVisible(s.coverListVisible);
}

void CoverStripController::collectSettings(MainWindowSettings &s) const
{
    m_strip->collectSettings(s);
    s.coverListVisible = m_visible;
}

} // namespace vireo::covers
