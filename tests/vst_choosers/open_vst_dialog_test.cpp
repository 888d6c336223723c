#include "tests/vst_choosers/chooser_fixture.h"
#include "vst/ui/open_vst_dialog.h"

#include "browser/ui/fav_menu.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <fstream>

namespace tv::test {
namespace {

std::vector<std::string> Lines(const TfOpenVSTDialog& dialog) {
    std::vector<std::string> lines;
    for (int i = 0; i < dialog.ListBox->count(); ++i)
        lines.push_back(dialog.ListBox->item(i)->text().toStdString());
    return lines;
}

class OpenVstDialog : public ChooserTest {
protected:
    void SetUp() override {
        ChooserTest::SetUp();
        synth_ = Install("synth", "Synth.so");
        gain_ = Install("gain", "Gain.so");
    }
    static void WaitForList(const browser::TfOpenSaveDialog& dialog) {
        for (int i = 0; i < 500 && !dialog.ListLoaded(); ++i)
            QTest::qWait(10);
        QTest::qWait(20);
    }
    static bool Listed(const browser::TfOpenSaveDialog& dialog, const std::string& name) {
        const auto& names = dialog.ListedFileNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    std::string synth_, gain_;
};

TEST_F(OpenVstDialog, CaptionFileTypesAndFavourites) {
    TfOpenVSTDialog dialog(false, registry_, {"/plugins/fx/**/...", "/plugins/R&B"});
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Open VST file");
    EXPECT_EQ(dialog.ListFilter(), "*.so");
    EXPECT_EQ(dialog.DefExt, ".so");
    ASSERT_EQ(dialog.cbFileType->count(), 2);
    EXPECT_EQ(dialog.cbFileType->itemText(0).toStdString(), "VST2 files (*.so)");
    EXPECT_EQ(dialog.cbFileType->itemText(1).toStdString(), "All files (*.*)");
    EXPECT_EQ(dialog.ListBox->toolTip().toStdString(), "Select preset");
    EXPECT_EQ(dialog.cbShowOnlyNew->text().toStdString(), "Show only new (unregistered) plugins");
    EXPECT_EQ(dialog.NewPlugin, nullptr);
    std::vector<std::pair<std::string, std::string>> favourites;
    for (QAction* a : dialog.FavsPopupMenu->actions())
        if (a->isCheckable() && a->data().isValid())
            favourites.emplace_back(a->text().toStdString(), a->toolTip().toStdString());
    EXPECT_EQ(favourites,
              (std::vector<std::pair<std::string, std::string>>{
                  {"/plugins/fx", "/plugins/fx/**/..."}, {"/plugins/R&&B", "/plugins/R&B"}}));
    // The file-type box sets the list's filter.
    dialog.cbFileType->setCurrentIndex(1);
    emit dialog.cbFileType->activated(1);
    EXPECT_EQ(dialog.ListFilter(), "*.*");
    TfOpenVSTDlgXP xp(registry_, {});
    EXPECT_TRUE(xp.XPMode());
    EXPECT_EQ(xp.windowTitle().toStdString(), "Open VST file");
}

// Adding an effect: an instrument is refused but stays open until the next selection; an
// effect lists its programs and may be opened; an installed effect says so in one line.
TEST_F(OpenVstDialog, CheckResultsWhileAddingAnEffect) {
    TfOpenVSTDialog dialog(false, registry_, {});
    dialog.VSTtype = 0;
    dialog.CheckFile(synth_);
    // 1 is positive: no "Not a suitable VST file ..." line.
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"> Is a VST instrument"}));
    EXPECT_FALSE(dialog.btnOpenSave->isEnabled());
    ASSERT_NE(dialog.NewPlugin, nullptr);
    EXPECT_TRUE(dialog.NewPlugin->isSynth);

    dialog.CheckFile(gain_);
    EXPECT_TRUE(dialog.btnOpenSave->isEnabled());
    ASSERT_NE(dialog.NewPlugin, nullptr);
    EXPECT_FALSE(dialog.NewPlugin->isSynth);
    EXPECT_EQ(int(Lines(dialog).size()), dialog.NewPlugin->FnumPrograms);

    registry_.PopulateNew(gain_, false, nullptr, kScanEffects, true);
    ASSERT_EQ(registry_.NumVSTeffs(), 1);
    dialog.CheckFile(gain_);
    EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"Effect is already installed"}));
    EXPECT_FALSE(dialog.btnOpenSave->isEnabled());

    // Adding an instrument: the effect is the wrong kind.
    dialog.VSTtype = 1;
    registry_.RemoveEffect(0);
    dialog.CheckFile(gain_);
    EXPECT_EQ(Lines(dialog),
              (std::vector<std::string>{"Not a suitable VST file ...", "> Is a VST effect"}));
    dialog.CheckFile(synth_);
    EXPECT_TRUE(dialog.btnOpenSave->isEnabled());
    EXPECT_TRUE(ui_.shown.empty());
}

// Files that are no plug-ins: a library without an entry shows the open's own error once, a
// file that is no library at all is refused before any open; both end in the two lines.
TEST_F(OpenVstDialog, DamagedFiles) {
    const std::string text = tree_ + "/Broken.so";
    std::ofstream(text) << "not a shared object";
    const std::string noEntry = Install("noentry", "NoEntry.so");
    const std::pair<std::string, size_t> cases[] = {{text, 0}, {noEntry, 1}};
    for (const auto& [file, boxes] : cases) {
        ui_.shown.clear();
        TfOpenVSTDialog dialog(false, registry_, {});
        dialog.CheckFile(file);
        EXPECT_EQ(Lines(dialog),
                  (std::vector<std::string>{"Not a suitable VST file ...", "> Unknow error: -1"}))
            << file;
        EXPECT_FALSE(dialog.btnOpenSave->isEnabled());
        EXPECT_EQ(dialog.NewPlugin, nullptr);
        EXPECT_EQ(ui_.shown.size(), boxes) << file;
    }
}

// A library of the other bitness whose bridge cannot start.
TEST_F(OpenVstDialog, OtherBitnessWithoutBridge) {
    const std::string other = Install("gain_other", "OtherGain.so");
    fVSTHost().ProgramFolder = TempPath("no-bridge-here") + "/";
    TfOpenVSTDialog dialog(false, registry_, {});
    dialog.CheckFile(other);
    EXPECT_EQ(Lines(dialog),
              (std::vector<std::string>{"Not a suitable VST file ...", "> Not a 32 bit file"}));
    EXPECT_FALSE(dialog.btnOpenSave->isEnabled());
    EXPECT_EQ(dialog.NewPlugin, nullptr);
}

// Selecting in the list checks the file; "Show only new" hides installed files unless all
// files are shown; Cancel frees the opened object.
TEST_F(OpenVstDialog, ListSelectionShowOnlyNewAndCancel) {
    registry_.PopulateNew(gain_, false, nullptr, kScanEffects, true);
    ASSERT_EQ(registry_.NumVSTeffs(), 1);
    TfOpenVSTDialog dialog(false, registry_, {});
    dialog.VSTtype = 0;
    dialog.SelectFile(synth_);
    const int result = RunModal(dialog, [&] {
        WaitForList(dialog);
        EXPECT_TRUE(Listed(dialog, "Synth.so"));
        EXPECT_TRUE(Listed(dialog, "Gain.so"));
        dialog.cbShowOnlyNew->click();
        QTest::qWait(50);
        EXPECT_TRUE(Listed(dialog, "Synth.so"));
        EXPECT_FALSE(Listed(dialog, "Gain.so"));
        dialog.cbFileType->setCurrentIndex(1);
        emit dialog.cbFileType->activated(1);
        QTest::qWait(50);
        EXPECT_TRUE(Listed(dialog, "Gain.so"));
        EXPECT_NE(dialog.NewPlugin, nullptr); // the preselected instrument was checked
        EXPECT_EQ(Lines(dialog), (std::vector<std::string>{"> Is a VST instrument"}));
        dialog.btnCancel->click();
    });
    EXPECT_EQ(result, 2); // cancelled
    EXPECT_EQ(dialog.NewPlugin, nullptr);
}

// OK hands the chosen file and its opened object to the registry as one new entry.
TEST_F(OpenVstDialog, AddSingleFileOnOk) {
    TfOpenVSTDialog dialog(false, registry_, {});
    dialog.SelectFile(synth_);
    QTimer::singleShot(0, &dialog, [&] {
        WaitForList(dialog);
        dialog.CheckFile(synth_);
        dialog.btnOpenSave->click();
    });
    EXPECT_TRUE(AddSingleVstFile(dialog, registry_, 1));
    ASSERT_EQ(registry_.NumVSTInst(), 1);
    EXPECT_EQ(registry_.VstInsts[0]->FilePath, synth_);
    EXPECT_EQ(dialog.NewPlugin, nullptr);
}

// Debian's dpf-plugins-vst: MaFreeverb lists its programs while adding an effect.
TEST_F(OpenVstDialog, RealEffectListsItsPrograms) {
    const std::string freeverb = std::string(OWN_DPF_DIR) + "/MaFreeverb-vst.so";
    if (!fs::exists(freeverb)) GTEST_SKIP() << "dpf-plugins-vst is missing: no " << freeverb;
    TfOpenVSTDialog dialog(false, registry_, {});
    dialog.VSTtype = 0;
    dialog.CheckFile(freeverb);
    EXPECT_TRUE(dialog.btnOpenSave->isEnabled());
    ASSERT_NE(dialog.NewPlugin, nullptr);
    EXPECT_EQ(int(Lines(dialog).size()), dialog.NewPlugin->FnumPrograms);
    EXPECT_GT(dialog.NewPlugin->FnumPrograms, 0);
    for (const std::string& line : Lines(dialog))
        EXPECT_FALSE(line.empty());
}

} // namespace
} // namespace tv::test
