/*
 * Sets up the window's status bar with five labels: three ordinary ones on the left and, on the
 * right, the selection size followed by its MB unit. The labels come back in StatusBarWidgets for
 * controllers to write into.
 */
#include "gui/shell/StatusBarWidgets.h"

#include "gui/shell/MainTexts.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace vireo::gui {

StatusBarWidgets buildStatusBar(QMainWindow *window)
{
    StatusBarWidgets w;
    QStatusBar *sb = window->statusBar();
    sb->setObjectName(QStringLiteral("SpTBXStatusBar1"));
    sb->setSizeGripEnabled(true);
    // Each label is parented to the status bar and gets small side margins, so neighbouring texts
    // do not touch.
    auto label = [&](const char *name, const QString &textValue = {}) {
        auto *l = new QLabel(textValue, sb);
        l->setObjectName(QString::fromLatin1(name));
        l->setContentsMargins(4, 0, 4, 0);
        return l;
    };
    w.SpTBXLabelItem2 = label("SpTBXLabelItem2");
    w.spTbxLabelItem3 = label("SpTBXLabelItem3");
    w.SpTBXLabelItem4 = label("SpTBXLabelItem4");
    // The size starts as "0", right-aligned, with a minimum width of 60, so a growing number does
    // not keep shifting the unit label beside it.
    w.selectionSize = label("SpTBXLabelItem6", QStringLiteral("0"));
    w.selectionSize->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    w.selectionSize->setMinimumWidth(60);
    w.unitLabel = label("SpTBXLabelItem7", text::kMegaBytes);
    sb->addWidget(w.SpTBXLabelItem2);
    sb->addWidget(w.spTbxLabelItem3);
    sb->addWidget(w.SpTBXLabelItem4, 1); // the stretch is the spacer
    // Permanent widgets sit at the right end, and a temporary showMessage text does not cover
    // them.
    sb->addPermanentWidget(w.selectionSize);
    sb->addPermanentWidget(w.unitLabel);
    return w;
}

} // namespace vireo::gui
