// The editor window shown with the banks' folder in its stored folder list, clicked as the user
// clicks the folder tree and the tool bars.
#pragma once
#include "editors/soundfont/ui/bank_tree_model.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QAction>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

namespace tv::test {

class BrowserWindow : public EditorWindow {
protected:
    TBrelundForm& Shown() {
        {
            const DalmikStoreChoice choice =
                ChooseDalmikStore(TempPath("program") + "/", TempPath("user") + "/");
            DalmikStore(choice).WriteString("FolderHistory SF2", "0", folder);
        }
        TBrelundForm& ed = Editor();
        ed.show();
        ed.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&ed));
        Pump();
        return ed;
    }
    // Clicks the node's row in a tree as the user does.
    void ClickIn(QTreeView* tree, BankTreeModel* model, const TreeNode* node, bool twice = false) {
        const QModelIndex at = model->IndexOf(node);
        if (at.parent().isValid()) tree->expand(at.parent());
        tree->scrollTo(at);
        const QPoint centre = tree->visualRect(at).center();
        ASSERT_TRUE(tree->viewport()->rect().contains(centre));
        if (twice)
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, centre);
        else
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centre);
        Pump();
    }
    void Click(TBrelundForm& ed, const TreeNode* node, bool twice = false) {
        ClickIn(ed.Tree(kBrowserSlot), ed.TreeModel(kBrowserSlot), node, twice);
    }
    TreeNode* FileNode(TBrelundForm& ed, const std::string& name) {
        BankTreeModel* m = ed.TreeModel(kBrowserSlot);
        for (int f = 0; f < m->RootCount(); ++f)
            for (const auto& file : m->Root(f)->Children)
                if (file->Data.Name == name) return file.get();
        return nullptr;
    }
    // The browsed file's preset at index, after a click on its file.
    const TreeNode* BrowsedPreset(TBrelundForm& ed, size_t index) {
        ed.Tree(kBrowserSlot)->expandAll();
        Pump();
        TreeNode* file = FileNode(ed, "TimGM6mb.sf2");
        Click(ed, file);
        return index < file->Children.size() ? file->Children[index].get() : nullptr;
    }
    // Clicks the tool bar button of the action; it must be visible and enabled.
    void ClickButton(TBrelundForm& ed, QToolBar* bar, const char* action) {
        QWidget* button = bar->widgetForAction(ed.ActionNamed(action));
        ASSERT_NE(button, nullptr) << action;
        ASSERT_TRUE(button->isVisible()) << action;
        ASSERT_TRUE(button->isEnabled()) << action;
        QTest::mouseClick(button, Qt::LeftButton);
        Pump();
    }
};

} // namespace tv::test
