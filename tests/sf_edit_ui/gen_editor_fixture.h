// The generator editor on the "Instrument" page of a TimGM6mb copy: opening a split by a tree
// click, reading and setting its generators, switching pages, clicking and typing.
#pragma once
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/zone_edits.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/igen_edit_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QAbstractButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <optional>

namespace tv::test {

class GenEditorWindow : public EditorWindow {
protected:
    // Opens the copy and clicks split `split` of the first instrument with at least `splits`.
    TIgenEditForm& OpenAt(int split, int splits = 3) {
        TBrelundForm& ed = Editor();
        EXPECT_TRUE(ed.OpenSoundFont(tim, false));
        ed.resize(1100, 800);
        ed.show();
        Pump();
        for (const auto& node : editor->TreeModel(0)->Root(1)->Children)
            if (node->Data.Inst && node->Data.Inst->numSplits() >= splits && !inst)
                inst = node->Data.Inst;
        EXPECT_TRUE(inst);
        ClickSplit(split);
        return *ed.IgenEditForm;
    }
    // The instrument's node as the tree holds it now (a rebuild replaces it).
    const TreeNode* InstNode() const {
        for (const auto& node : editor->TreeModel(0)->Root(1)->Children)
            if (node->Data.Inst == inst) return node.get();
        return nullptr;
    }
    void ClickSplit(int split) {
        QTreeView* tree = editor->Tree(0);
        const TreeNode* instNode = InstNode();
        ASSERT_TRUE(instNode);
        const QModelIndex at =
            editor->TreeModel(0)->IndexOf(instNode->Children[size_t(split)].get());
        tree->expand(at.parent());
        tree->scrollTo(at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
        Pump();
    }
    std::optional<int> Gen(int split, int gen) const {
        const TGenSlot& slot = inst->SplitIGENs[size_t(split)].Gens[size_t(gen)];
        return slot.Set ? std::optional<int>(slot.Amount) : std::nullopt;
    }
    void Set(int split, int gen, int amount) {
        SetIGENValue(inst, split, gen, int16_t(amount));
        editor->IgenEditForm->UpdatePars();
    }
    void Page(TIgenEditForm& f, const char* caption) {
        for (int i = 0; i < f.PgCtrlSplitData->count(); ++i)
            if (f.PgCtrlSplitData->tabText(i) == caption) f.PgCtrlSplitData->setCurrentIndex(i);
        Pump();
    }
    void Click(QAbstractButton* b) {
        ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // Near the left edge: a check box's caption may not fill its row.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        Pump();
    }
    void Type(QSpinBox* field, const char* text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        Pump();
    }
    size_t UndoStates() { return editor->Slots()[0].Sf2File->UndoStates.size(); }

    RInstData* inst = nullptr;
};

} // namespace tv::test
