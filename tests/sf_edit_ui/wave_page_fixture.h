// The "Sample" page of the editor window on the offscreen platform: opening a bank, clicking
// tree nodes and typing into the parameter grid.
#pragma once
#include "banks/generators.h"
#include "banks/sample_ops.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/wave_edit_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTreeView>

#include <optional>
#include <vector>

namespace tv::test {

class WavePageWindow : public EditorWindow {
protected:
    TWaveEdit& Open(const std::string& file = {}) {
        TBrelundForm& ed = Editor();
        EXPECT_TRUE(ed.OpenSoundFont(file.empty() ? tim : file, false));
        ed.resize(1200, 850);
        ed.show();
        Pump();
        return *ed.WaveEdit;
    }
    TSf2Riff& Bank() { return *editor->Slots()[0].Sf2File; }
    void ClickNode(const TreeNode* node) {
        QTreeView* tree = editor->Tree(0);
        const QModelIndex at = editor->TreeModel(0)->IndexOf(node);
        tree->expand(at.parent());
        tree->scrollTo(at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
        Pump();
    }
    // Clicks the node of the sample with list position `index`.
    void ClickSample(size_t index) {
        for (const auto& node : editor->TreeModel(0)->Root(0)->Children)
            if (node->Data.SD == Bank().AllSamples[index].get()) return ClickNode(node.get());
        ADD_FAILURE() << "no node for sample " << index;
    }
    // Types into the value cell of a row of the parameter grid and leaves it with Return.
    void TypeInRow(TWaveEdit& w, int row, const char* text) {
        QTableWidget* grid = w.sgSampleData;
        ASSERT_TRUE(grid->isVisible());
        grid->setFocus();
        grid->setCurrentCell(row, 1);
        // F2 is the editor window's rename key: the cell opens by a double click.
        const QRect cell = grid->visualRect(grid->model()->index(grid->currentRow(), 1));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        auto* field = grid->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        field->selectAll();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        Pump();
    }
    QString Cell(TWaveEdit& w, int row) const { return w.sgSampleData->item(row, 1)->text(); }
    // A click on a button the user can see and press.
    void Click(QAbstractButton* b) {
        const std::string name = (b->objectName() + " " + b->text()).toStdString();
        ASSERT_TRUE(b->isVisible()) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        Pump();
    }
    // Every split playing the sample gets the mode (global zone set, own cleared); one split may
    // keep an own mode.
    void SetModes(RSampleData* sample, int mode, std::optional<int> firstOwn) {
        std::vector<RInstData*> insts;
        ASSERT_GT(GetInstrumentsForSample(Bank(), sample, insts), 0);
        for (RInstData* inst : insts) {
            inst->SplitIGENs[0].Gens[gen::sampleModes] = TGenSlot{int16_t(mode), 1};
            for (size_t i = 1; i < inst->SplitIGENs.size(); ++i)
                if (inst->SplitIGENs[i].Sample == sample) {
                    inst->SplitIGENs[i].Gens[gen::sampleModes] =
                        firstOwn ? TGenSlot{int16_t(*firstOwn), 1} : TGenSlot{};
                    firstOwn.reset();
                }
        }
    }
};

} // namespace tv::test
