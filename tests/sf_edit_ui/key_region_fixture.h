// The key-region editor opened by "Arrange Instrument Splits" on a piano instrument of a
// FluidR3_GM copy: the dialog driven while it is shown modally, keys clicked on its picture.
#pragma once
#include "banks/sf2_riff.h"
#include "editors/soundfont/key_region_geometry.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/key_region_form.h"
#include "tests/sf_edit_ui/editor_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <functional>

namespace tv::test {

class KeyRegionWindow : public EditorWindow {
protected:
    // Opens a FluidR3_GM copy and clicks the first piano instrument playing stereo samples.
    void OpenPiano() {
        const std::string source = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
        if (!FileExists(source)) GTEST_SKIP() << source << " is not installed";
        fluid = folder + "FluidR3_GM.sf2";
        ASSERT_TRUE(CopyFile(source, fluid));
        TBrelundForm& ed = Editor();
        ASSERT_TRUE(ed.OpenSoundFont(fluid, false));
        ed.resize(1100, 800);
        ed.show();
        Pump();
        for (const auto& node : ed.TreeModel(0)->Root(1)->Children) {
            RInstData* i = node->Data.Inst;
            if (!i || inst || i->numSplits() < 5 || i->IName.find("Piano") == std::string::npos)
                continue;
            for (const RInstGenList& z : i->SplitIGENs)
                if (z.Sample && z.Sample->SampleType == smpl::Left && z.Sample->SampleLink) {
                    inst = i;
                    instNode = node.get();
                    break;
                }
        }
        ASSERT_TRUE(inst) << "no stereo piano instrument";
        QTreeView* tree = ed.Tree(0);
        const QModelIndex at = ed.TreeModel(0)->IndexOf(instNode);
        tree->scrollTo(at);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
        Pump();
    }

    // Runs "Arrange Splits" (by default from the tool bar); drive works the dialog while it is
    // shown.
    void Arrange(const std::function<void(TKeyRegionForm&)>& drive,
                 const std::function<void()>& run = {}) {
        bool shown = false;
        editor->ExecDialog = [&](QDialog& d) {
            auto* f = qobject_cast<TKeyRegionForm*>(&d);
            EXPECT_TRUE(f);
            if (!f) return int(mrCancel);
            shown = true;
            f->resize(1000, 420);
            f->show();
            Pump();
            drive(*f);
            if (f->isVisible()) Click(f->btnClose);
            return f->result();
        };
        if (run) {
            run();
        } else {
            QAction* command = editor->ActionNamed("btnArrangeSplits");
            ASSERT_TRUE(command->isEnabled());
            command->trigger();
        }
        Pump();
        EXPECT_TRUE(shown);
    }

    void Click(QAbstractButton* b) {
        ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
        ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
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
    // Where a key lies on the picture: low on a white key, high on a black one.
    static QPoint KeyPoint(const TKeyRegionForm& f, int key) {
        const KeyRegionKeyboard& pb = *f.pbKeyboard;
        const KeyRegionGeometry g(pb.width(), pb.height(), pb.LabelHeight());
        const int y = IsRegionBlackKey(key) ? g.KeyBottom() / 4 : g.KeyBottom() - 3;
        return QPoint(int(g.KeyX(key)), y);
    }
    // The pointer moved over the key (the offscreen platform has no cursor to move).
    void Hover(TKeyRegionForm& f, int key, Qt::MouseButtons held = Qt::NoButton) {
        const QPoint at = KeyPoint(f, key);
        QMouseEvent move(QEvent::MouseMove, at, f.pbKeyboard->mapToGlobal(at), Qt::NoButton, held,
                         Qt::NoModifier);
        QApplication::sendEvent(f.pbKeyboard, &move);
        Pump();
    }
    RInstGenList& Zone(const TKeyRegionForm& f) { return inst->SplitIGENs[size_t(f.ShownZone())]; }

    std::string fluid;
    RInstData* inst = nullptr;
    const TreeNode* instNode = nullptr;
};

} // namespace tv::test
