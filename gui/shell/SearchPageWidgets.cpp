/*
 * Builds the search page: a frameless scroll area holding a label, the search edit, the search
 * button and a group of check boxes. The group holds the ID3v1 and ID3v2 boxes, then one box per
 * field. Every widget a controller needs is returned as a pointer in SearchPageWidgets, and the
 * field boxes are kept in the same order as the fields array.
 */
#include "gui/shell/SearchPageWidgets.h"

#include "gui/shell/MainTexts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vireo::gui {

using namespace text;

SearchPageWidgets buildSearchPage()
{
    SearchPageWidgets w;
    // The page scrolls, so its eleven field boxes never make the left panel
    // (and with it the window) taller than the screen has room for.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("SearchPage"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Resizing the contents to the viewport keeps the page as wide as the panel, so only vertical
    // scrolling appears.
    scroll->setWidgetResizable(true);
    w.page = scroll;
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("SearchPageContents"));
    auto *lay = new QVBoxLayout(page);
    lay->addWidget(new QLabel(kSearchLabel, page));
    w.SearchEdit = new QLineEdit(page);
    w.SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    lay->addWidget(w.SearchEdit);
    w.Btn_Search = new QPushButton(kSearchButton, page);
    w.Btn_Search->setObjectName(QStringLiteral("Btn_Search"));
    lay->addWidget(w.Btn_Search);
    auto *group = new QGroupBox(kSearchGroup, page);
    auto *grid = new QGridLayout(group);
    w.v1_cbx = new QCheckBox(QStringLiteral("ID3v1"), group);
    w.v1_cbx->setObjectName(QStringLiteral("v1_cbx"));
    w.v2_cbx = new QCheckBox(QStringLiteral("ID3v2"), group);
    w.v2_cbx->setObjectName(QStringLiteral("v2_cbx"));
    grid->addWidget(w.v1_cbx, 0, 0);
    grid->addWidget(w.v2_cbx, 0, 1);
    // The array order sets each box's index in searchFields, its object name (SearchField0 to
    // SearchField10) and its grid row 1+i. Each box spans both columns below the ID3v1/ID3v2 row.
    const char16_t *fields[] = {u"ファイル名", u"アーティスト名", u"タイトル", u"アルバム名",
                                u"コメント", u"YEAR", u"エンコード", u"著作権",
                                u"オリジナルアーティスト", u"URL", u"作曲者"};
    int i = 0;
    for (const char16_t *f : fields) {
        auto *box = new QCheckBox(QString::fromUtf16(f), group);
        box->setObjectName(QStringLiteral("SearchField%1").arg(i));
        w.searchFields.push_back(box);
        grid->addWidget(box, 1 + i, 0, 1, 2);
        ++i;
    }
    lay->addWidget(group);
    // The stretch keeps the widgets packed at the top when the page is taller than they need.
    lay->addStretch(1);
    // setWidget comes after the page is filled, and the scroll area takes ownership of it.
    scroll->setWidget(page);
    return w;
}

} // namespace vireo::gui
