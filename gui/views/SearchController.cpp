/*
 * Turns the search page into a views::SearchRequest when its button is clicked. The request
 * carries the text, the V1 and V2 boxes, and one field bit for each checked field box. It runs the
 * request on the browse view, passes the resulting changes to the mediator, and shows a status
 * line built from the request and the number of tracks now listed.
 */
#include "gui/views/SearchController.h"

#include "core/views/LibraryViews.h"
#include "core/views/Search.h"
#include "gui/shell/MainMediator.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace vireo::gui {

SearchController::SearchController(views::LibraryViews &views, MainMediator &m, QObject *parent)
    : QObject(parent), m_views(views), mediator(m), w(buildSearchPage())
{
    connect(w.Btn_Search, &QPushButton::clicked, this, &SearchController::search);
}

void SearchController::search()
{
    // The boxes in page order carry the field bits in the same order.
    static const unsigned bits[] = {
        views::SearchFileName, views::SearchArtist, views::SearchTitle, views::SearchAlbum,
        views::SearchComment, views::SearchYear, views::SearchEncodedBy, views::SearchCopyright,
        views::SearchOriginalArtist, views::SearchUrl, views::SearchComposer};
    views::SearchRequest request;
    request.text = w.SearchEdit->text();
    request.V1 = w.v1_cbx->isChecked();
    request.V2 = w.v2_cbx->isChecked();
    // Bounded by both counts, so boxes beyond the bit table add nothing.
    for (int i = 0; i < w.searchFields.size() && i < int(std::size(bits)); ++i)
        if (w.searchFields[i]->isChecked())
            request.fields |= bits[i];
    m_views.browse().search(request);
    mediator.showBrowseChanges(m_views.browse().takeChanges());
    // A search that cannot find anything says why, not just an empty list.
    mediator.showStatus(views::searchOutcomeText(request, qsizetype(m_views.browse().currentTracks().size())));
}

// Only unchecks the box; no search runs until the button is clicked again.
void SearchController::clearV2Box() { w.v2_cbx->setChecked(false); }

} // namespace vireo::gui
