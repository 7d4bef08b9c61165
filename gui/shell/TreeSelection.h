#pragma once
// The node chosen in the left panel's trees, for the commands of the tree
// menu (renames, drops on a node). The trees controller answers; the commands
// never see its widgets.
#include "core/editing/Rename.h"
#include "core/views/NodeData.h"

#include <QPoint>

namespace vireo::gui {

class TreeSelection {
public:
    struct Chosen {
        vireo::editing::TreePage page = vireo::editing::TreePage::Other;
        const views::TreeNode *node = nullptr;   // null when none is chosen
        const views::TreeNode *parent = nullptr; // the node's parent, or null
        int kind() const { return node ? node->kind() : -1; }
    };
    virtual ~TreeSelection() = default;
    // The page in front and the current node of its tree (the artist tree's
    // on a page without a tree).
    virtual Chosen chosenNode() const = 0;
    // The left panel's page in front (TreePanelWidgets::Page).
    virtual int leftPage() const = 0;
    // The artist tree's node under a point of its viewport (a drop).
    virtual Chosen artistNodeAt(QPoint pos) const = 0;
};

} // namespace vireo::gui
