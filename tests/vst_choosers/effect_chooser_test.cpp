// The effect chooser: its size for many and few effects, the bitness filter, and the modal
// result each of its controls gives, with the place kept in the settings file.
#include "chooser_fixture.h"

#include "platform/ini_file.h"
#include "platform/ui_host.h"
#include "vst/ui/effect_chooser.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QTest>
#include <QToolButton>

namespace tv::test {
namespace {

class EffectChooser : public ChooserTest {
protected:
    void AddEffects(int count, TDLLType type, const std::string& prefix = "Fx") {
        for (int i = 0; i < count; ++i) {
            auto record = std::make_unique<TVstRecord>();
            record->Name = prefix + std::to_string(i);
            record->FilePath = tree_ + "/" + record->Name + ".so";
            record->DLLType = type;
            registry_.VstEffects.push_back(std::move(record));
        }
    }
    // Shows the chooser and runs act once it is up; its modal result.
    int Run(TfVSTEffects& chooser, const std::function<void()>& act) {
        QTimer::singleShot(0, &chooser, act);
        return chooser.exec();
    }
};

TEST_F(EffectChooser, SizedForManyAndForFewEffects) {
    struct Case {
        int count;
        double scale;
        int columns, rows;
    } cases[] = {{45, 1.0, 3, 15}, {10, 1.0, 1, 10}, {10, 2.0, 1, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        registry_.VstEffects.clear();
        AddEffects(c.count, kOwnDLLType);
        Common().ScreenScale = float(c.scale);
        TfVSTEffects chooser(registry_, ini_);
        chooser.FormShow();
        const ChooserLayout& l = chooser.Layout();
        EXPECT_EQ(l.Columns, c.columns);
        EXPECT_EQ(l.Rows, c.rows);
        EXPECT_EQ(l.ButtonHeight, int(24 * c.scale));
        EXPECT_EQ(chooser.ShownEntries().size(), size_t(c.count));
        if (c.count < 20) {
            EXPECT_GE(l.ButtonWidth, int(123 * c.scale));
        }
        // 22 scaled pixels beside the columns of buttons.
        EXPECT_EQ(l.ClientWidth, int(22 * c.scale) + l.LayoutColumns * l.ButtonWidth);
        EXPECT_EQ(chooser.width(), l.ClientWidth);
    }
}

TEST_F(EffectChooser, BitnessBoxesFilterAndNeverBothOff) {
    AddEffects(2, T32BIT, "Old");
    AddEffects(3, T64BIT, "New&Co");
    TfVSTEffects chooser(registry_, ini_);
    chooser.cb32Bit->setChecked(false);
    chooser.FormShow();
    EXPECT_EQ(chooser.ShownEntries(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(chooser.ButtonOf(2)->text(), "New&&Co0") << "an ampersand is shown as itself";
    chooser.cb64Bit->setChecked(false);
    chooser.FormShow();
    EXPECT_TRUE(chooser.cb32Bit->isChecked());
    EXPECT_TRUE(chooser.cb64Bit->isChecked());
    EXPECT_EQ(chooser.ShownEntries().size(), 5u);
}

TEST_F(EffectChooser, EachControlGivesItsResult) {
    AddEffects(3, kOwnDLLType);
    TfVSTEffects chooser(registry_, ini_);
    // The user sees every effect's button and clicks it.
    EXPECT_EQ(Run(chooser,
                  [&] {
                      for (int ix = 0; ix < 3; ++ix)
                          EXPECT_TRUE(chooser.ButtonOf(ix)->isVisible()) << ix;
                      chooser.cb32Bit->click(); // the list is made anew while the window shows
                      ASSERT_TRUE(chooser.ButtonOf(1)->isVisible());
                      QTest::mouseClick(chooser.ButtonOf(1), Qt::LeftButton);
                  }),
              mrOk);
    EXPECT_EQ(chooser.VSTEix, 1);
    EXPECT_EQ(Run(chooser, [&] { chooser.btnManage->click(); }), mrYes);
    EXPECT_EQ(Run(chooser, [&] { chooser.btnAddDefault->click(); }), mrYesToAll);
    EXPECT_EQ(Run(chooser, [&] { QTest::keyClick(&chooser, Qt::Key_Escape); }), mrAbort);
    EXPECT_EQ(Run(chooser, [&] { QTest::keyClick(&chooser, Qt::Key_A); }), mrCancel);
}

TEST_F(EffectChooser, KeepsItsPlaceInTheSettingsFile) {
    AddEffects(3, kOwnDLLType);
    {
        MemIniFile ini(ini_);
        ini.WriteString("VST effects menu", "Pos Size", "40,50,300,200");
        ini.UpdateFile();
        TfVSTEffects chooser(registry_, ini_);
        EXPECT_EQ(chooser.pos(), QPoint(40, 50));
        chooser.move(70, 80);
    }
    const std::string stored = MemIniFile(ini_).ReadString("VST effects menu", "Pos Size", "");
    EXPECT_EQ(stored.substr(0, 6), "70,80,");
    // Anything but four numbers leaves the window where it is.
    MemIniFile ini(ini_);
    ini.WriteString("VST effects menu", "Pos Size", "1,2,3");
    ini.UpdateFile();
    TfVSTEffects chooser(registry_, ini_);
    EXPECT_NE(chooser.pos(), QPoint(1, 2));
}

} // namespace
} // namespace tv::test
