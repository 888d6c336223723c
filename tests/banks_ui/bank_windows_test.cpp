// The bank windows on their own: the Layers and Splits grids of small presets built in memory
// (a lone global layer, a layer without instrument, a split without sample, absurd counts),
// the dimension grid and the use-dimensions dialog driven with keys and clicks.
#include "banks/gig_dimensions.h"
#include "banks/giga_dim_texts.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/ui/giga_dims_form.h"
#include "banks/ui/layers_form.h"
#include "banks/ui/splits_form.h"
#include "banks/ui/use_giga_dims_dialog.h"
#include "core/names.h"
#include "tests/banks_ui/sound_file_fixture.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace tv {
namespace {

// A bank with one preset of the given layers (layer 0 global); every layer but the global
// one plays the instrument of two splits unless it is left empty.
struct MemoryBank {
    // The three pointers lead to objects owned by the bank. The instrument and the preset hold the
    // address of this member, so the struct has to stay where it was built.
    TSf2Riff bank;
    RPresetData* preset = nullptr;
    RInstData* inst = nullptr;
    RSampleData* sample = nullptr;

    explicit MemoryBank(int layers, bool emptyLast = false, int splits = 3) {
        auto s = std::make_unique<RSampleData>();
        s->SName = "Sine C4";
        sample = s.get();
        bank.AllSamples.push_back(std::move(s));
        auto i = std::make_unique<RInstData>();
        i->Sf2 = &bank;
        i->IName = "Lead";
        // At least two splits are needed, since split 1 is filled below; the default of 3 leaves
        // split 2 without a sample.
        i->SplitIGENs.resize(size_t(splits));
        i->SplitIGENs[1].Sample = sample; // the last split has none
        // The grid shows 1000 as " 100.0", in tenths, and the 32767 of the release as "INF".
        i->SplitIGENs[1].Gens[gen::sustainVolEnv] = {1000, 1};
        i->SplitIGENs[1].Gens[gen::releaseVolEnv] = {32767, 1};
        inst = i.get();
        bank.AllInsts.push_back(std::move(i));
        auto p = std::make_unique<RPresetData>();
        p->Sf2 = &bank;
        p->PresetName = "Test";
        p->Layers.resize(size_t(layers));
        // Starts at 1 so that the global layer has no instrument; with one layer the loop does
        // nothing. MemoryBank(4, true) gives layers 1 and 2 the instrument and leaves layer 3
        // empty.
        for (int l = 1; l < layers; ++l)
            p->Layers[size_t(l)].Inst = emptyLast && l == layers - 1 ? nullptr : inst;
        preset = p.get();
        bank.AllPresets.push_back(std::move(p));
    }
};

class BankForms : public testing::Test {
protected:
    // The forms are members and so are built before SetUp runs. Qt needs the application object
    // before the first widget, hence the suite-wide set-up.
    static void SetUpTestSuite() { test::EnsureOffscreenApp(); }
    void SetUp() override {
        // Joins the two forms: an update of the layers passes on to the splits through this hook,
        // so a test drives both by way of the layers form.
        layers.hooks.SplitsUpdate = [this] { splits.SplitsUpdate(); };
        splits.SetGigaDims(&dims);
        // Wide enough to have the first columns in view, as the click test needs a visible cell.
        layers.resize(900, 500);
        splits.resize(900, 500);
        // isVisible() of a child is true only while its window is shown, so without these calls
        // the visibility checks would fail.
        layers.show();
        splits.show();
    }
    // The selection is shared by the whole program and would still point into a test's bank, which
    // is gone by now.
    void TearDown() override { Selection() = {}; }
    void Show(RPresetData* preset) {
        // The form takes its preset from the shared selection, so that has to be set before the
        // update. Pending events are then handled so that layout and visibility are settled when
        // the test looks.
        Selection().SelectedPreset = preset;
        layers.LayersUpdate();
        QApplication::processEvents();
    }
    QString Cell(GeneratorGridView& grid, int row, int column) {
        return grid.Model().index(row, column).data().toString();
    }
    test::ScriptedUi ui;
    TLayersForm2 layers;
    TSplitsForm2 splits;
    TfGigaDims dims;
};

TEST_F(BankForms, LayersTabWithoutPresetSaysSo) {
    // Label and grid exclude each other: the message is seen only when the grid is hidden.
    Show(nullptr);
    EXPECT_TRUE(layers.Label1->isVisible());
    EXPECT_EQ(layers.Label1->text(), "No preset data to display!");
    EXPECT_FALSE(layers.sgLayers->isVisible());
}

TEST_F(BankForms, LayersTabOnlyGlobalLayerShowsOneSelectedColumn) {
    MemoryBank b(1);
    Show(b.preset);
    EXPECT_TRUE(layers.sgLayers->isVisible());
    EXPECT_FALSE(layers.Label1->isVisible());
    // Column 0 holds the row names, so layer n is in column n + 1, and one global layer makes two
    // columns.
    EXPECT_EQ(layers.sgLayers->Model().columnCount(), 2);
    EXPECT_EQ(Cell(*layers.sgLayers, 0, 1), "Global");
    EXPECT_EQ(layers.sgLayers->currentIndex().column(), 1);
    EXPECT_EQ(Selection().SelectedInstrument, nullptr); // nothing to show on Instruments
    EXPECT_FALSE(splits.sgSplits->isVisible());
}

TEST_F(BankForms, LayersTabLayerClickShowsItsSplits) {
    MemoryBank b(4, true);
    Show(b.preset);
    GeneratorGridView& grid = *layers.sgLayers;
    // Layer 3 is in column 4. It is the one left without an instrument.
    EXPECT_EQ(Cell(grid, 0, 4), "3: Empty?");
    // Layer 1 is selected at once and its instrument fills Instruments.
    EXPECT_EQ(Selection().SelectedInstrument, b.inst);
    ASSERT_TRUE(splits.sgSplits->isVisible());
    GeneratorGridView& sg = *splits.sgSplits;
    // The splits grid counts the same way: split 1 is in column 2 and split 2, which has no
    // sample, in column 3.
    EXPECT_EQ(Cell(sg, 0, 2), "1: Sine C4");
    EXPECT_EQ(Cell(sg, 0, 3), "2: MISSING SAMPLE");
    // Row 0 holds the column headings, hence the 1 added to the row's place among the generators.
    // The release row follows directly below.
    const int sustainRow = 1 + 15; // Vol Env Sustain in the Splits rows
    EXPECT_EQ(Cell(sg, sustainRow, 0), "Vol Env Sustain(dB)");
    EXPECT_EQ(Cell(sg, sustainRow, 2), " 100.0");
    EXPECT_EQ(Cell(sg, sustainRow + 1, 2), "INF");
    // A click on the empty layer's column leaves Instruments empty.
    const QRect r = grid.visualRect(grid.Model().index(3, 4));
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // grid itself. Row 3 is arbitrary; only the column selects the layer.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(layers.Layer, 3);
    EXPECT_EQ(grid.Model().SelectedColumn(), 4);
    EXPECT_EQ(Selection().SelectedInstrument, nullptr);
    EXPECT_FALSE(splits.sgSplits->isVisible());
}

TEST_F(BankForms, LayersTabAbsurdCountsSaySo) {
    // Both counts exceed the limit, so each grid has to cut its columns and say so.
    MemoryBank b(GeneratorGridModel::kMaxColumns + 20, false, GeneratorGridModel::kMaxColumns + 5);
    Show(b.preset);
    EXPECT_EQ(layers.sgLayers->Model().columnCount(), GeneratorGridModel::kMaxColumns);
    const auto texts = ui.Texts();
    // One message per grid, layers first, because the splits are updated from within the update of
    // the layers.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Too many layers in preset. Cannot show all of them.");
    EXPECT_EQ(texts[1], "Too many splits in instrument. Cannot show all of them.");
}

TEST_F(BankForms, SplitsTabShowsTheSelectedSplitsDimensionsForGigaBanks) {
    MemoryBank b(2);
    b.bank.FileType = ftype::Gig;
    b.bank.ifil.wMinor = 3;
    TGigaDimData& key = b.inst->SplitIGENs[1].GigaDims[0];
    // The grid is expected to show this as level 2 starting at key 37, and the velocity entry
    // below as level 1 with the range 64 to 127.
    key = {gigdim::Keyboard, 0, 0, 4, 2, 2, 37, 48};
    b.inst->SplitIGENs[1].GigaDims[1] = {gigdim::Velocity, 0, 0, 2, 1, 1, 64, 127};
    Show(b.preset);
    // The dimension window follows the selected split, so split 1, which holds the two entries, is
    // chosen after the grid has been filled.
    splits.SelectSplit(1);
    ASSERT_TRUE(dims.isVisible());
    EXPECT_EQ(dims.sgDims->rowCount(), 9);
    // Row 0 is the heading, so GigaDims[0] is in row 1 and GigaDims[1] in row 2.
    EXPECT_EQ(dims.sgDims->item(0, 1)->text(), "Level: range");
    EXPECT_EQ(dims.sgDims->item(1, 0)->text(), "Keyboard (note)");
    EXPECT_EQ(dims.sgDims->item(1, 1)->text().toStdString(), "2: 37 (" + LongNoteName(37) + ")");
    EXPECT_EQ(dims.sgDims->item(2, 1)->text(), "1: 64-127");
    // The dimension window is a window of its own, but it must go when the splits form is hidden.
    splits.hide();
    EXPECT_FALSE(dims.isVisible());
}

class UseGigaDims : public BankForms {
protected:
    // Runs the dialog; while it is up, act is done to it as the user would.
    bool Run(bool showAlways, std::function<void(TfUseGigaDims&)> act) {
        // ListItems does not return while the dialog is up, so the user's part is queued
        // beforehand and runs from the dialog's own event loop. The action is captured by copy
        // because it runs later.
        QTimer::singleShot(0, [this, act] {
            ASSERT_TRUE(dialog.isVisible());
            ASSERT_TRUE(dialog.Button1->isVisible() && dialog.Button1->isEnabled());
            act(dialog);
            // Pressing the button closes the dialog and lets ListItems return; without it the test
            // would wait for ever.
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        });
        return dialog.ListItems(showAlways);
    }
    TfUseGigaDims dialog;
    // Counts the calls of ArrHasChanged in the tests that set this hook.
    int marked = 0;
};

TEST_F(UseGigaDims, UntickingModulationWheelClearsItsBitAndMarks) {
    MemoryBank b(2);
    b.inst->SplitIGENs[1].GigaDims[0].dimtype = gigdim::ModWheel;
    // The dimensions the preset has and those it uses start out equal, so both rows are ticked
    // when the list opens.
    b.preset->hasGigaDims = b.preset->useGigaDims = gigflag::ModWheel | gigflag::Keyboard;
    Selection().SelectedPreset = b.preset;
    dialog.hooks.ArrHasChanged = [this] { ++marked; };
    // Closing without a change marks nothing.
    EXPECT_TRUE(Run(false, [](TfUseGigaDims&) {}));
    EXPECT_EQ(marked, 0);
    EXPECT_EQ(b.preset->useGigaDims, gigflag::ModWheel | gigflag::Keyboard);
    // The test set only the preset; the dialog has picked the instrument of its first layer
    // itself.
    EXPECT_EQ(Selection().SelectedInstrument, b.inst);

    EXPECT_TRUE(Run(false, [](TfUseGigaDims& d) {
        ASSERT_EQ(d.clbDims->count(), 2);
        EXPECT_EQ(d.clbDims->item(0)->text(), "Keyboard (note)");
        EXPECT_EQ(d.clbDims->item(1)->text(), "Modulation wheel");
        // The space key goes to the widget with the focus and toggles its current row, so both
        // focus and row are set first.
        d.clbDims->setFocus();
        d.clbDims->setCurrentRow(1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(d.clbDims->item(1)->checkState(), Qt::Unchecked);
    }));
    // One change, one mark: the earlier run without a change added nothing to the count.
    EXPECT_EQ(marked, 1);
    // Only the wheel's bit is cleared; the keyboard's must survive.
    EXPECT_EQ(b.preset->useGigaDims, gigflag::Keyboard);
}

TEST_F(UseGigaDims, OnlyVelocityAndStereoShowNoDialog) {
    MemoryBank b(2);
    b.inst->SplitIGENs[1].GigaDims[0].dimtype = gigdim::Velocity;
    b.inst->SplitIGENs[1].GigaDims[1].dimtype = gigdim::StereoChannel;
    Selection().SelectedPreset = b.preset;
    // Called without Run, since no dialog is to open. The argument decides whether the user is
    // told: false returns quietly, true shows the message.
    EXPECT_FALSE(dialog.ListItems(false));
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_FALSE(dialog.ListItems(true));
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "This Preset has no GIGA dimensions");
}

} // namespace
} // namespace tv

namespace tv {
namespace {

// Pictures to look at: the Layers page of FluidR3_GM's preset with the most layers and its
// first layer's splits, and the use-dimensions dialog.
TEST_F(BankForms, Screenshots) {
    // The variable names the folder for the pictures. Ordinary runs leave it unset and skip the
    // test.
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    auto bank = TSf2Riff::Create("/usr/share/sounds/sf2/FluidR3_GM.sf2", false, false);
    if (bank->FileType == ftype::Unreadable) GTEST_SKIP() << "FluidR3_GM is not installed";
    RPresetData* most = bank->AllPresets.front().get();
    // The comparison is strict, so of several presets with equally many layers the first is kept.
    for (const auto& p : bank->AllPresets)
        if (p->numLayers() > most->numLayers()) most = p.get();
    Show(most);
    layers.grab().save(QString(folder) + "/layers_page.png");
    splits.grab().save(QString(folder) + "/splits_page.png");

    MemoryBank b(2);
    b.inst->SplitIGENs[1].GigaDims[0].dimtype = gigdim::ModWheel;
    b.inst->SplitIGENs[1].GigaDims[1].dimtype = gigdim::Velocity;
    b.inst->SplitIGENs[1].GigaDims[2].dimtype = 64;
    b.preset->hasGigaDims = gigflag::ModWheel | gigflag::Keyboard | gigflag::RoundRobin;
    b.preset->useGigaDims = gigflag::ModWheel;
    Selection().SelectedPreset = b.preset;
    TfUseGigaDims dialog;
    // Queued before the dialog opens, because ListItems blocks until accept() closes it; the
    // picture has to be taken in between.
    QTimer::singleShot(0, [&dialog, folder] {
        dialog.grab().save(QString(folder) + "/use_giga_dims.png");
        dialog.accept();
    });
    dialog.ListItems(true);
    // Both pointers lead into b, which ends with this test.
    Selection().SelectedPreset = nullptr;
    Selection().SelectedInstrument = nullptr;
}

// A picture to look at: the use-dimensions dialog of a GigaSampler bank written by libgig.
TEST_F(UseGigaDims, ScreenshotOfAGigFixture) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
#ifdef TONVALE_GIG_FIXTURES
    const std::string fixtures = test::FreshFolder("gig_shot");
    // Runs the program that writes the .gig files into the fresh folder. The quotes keep a path
    // with spaces in one piece.
    ASSERT_EQ(std::system((std::string(TONVALE_GIG_FIXTURES) + " '" + fixtures + "'").c_str()), 0);
    // The first instrument whose dimensions the user may switch.
    std::vector<std::unique_ptr<TSf2Riff>> banks;
    RPresetData* shownPreset = nullptr;
    for (const char* name : {"/v2.gig", "/v3.gig"}) {
        // The banks stay in the vector because shownPreset points into one of them. Growing the
        // vector moves only the unique_ptrs, not the banks.
        banks.push_back(TSf2Riff::Create(fixtures + name, false, false));
        ASSERT_EQ(banks.back()->FileType, ftype::Gig) << name;
        for (const auto& p : banks.back()->AllPresets) {
            // Layer 0 is the global one, so the instrument comes from layer 1. A preset with no
            // further layer gives a null instrument.
            RInstData* inst = p->numLayers() > 1 ? p->Layers[1].Inst : nullptr;
            // Only the first match is kept, but the loops go on, so that the second file is
            // checked for loading as well.
            if (!shownPreset && HasOptionalRows(UseDimRows(*p, inst))) shownPreset = p.get();
        }
    }
    ASSERT_NE(shownPreset, nullptr);
    Selection().SelectedPreset = shownPreset;
    EXPECT_TRUE(Run(true, [folder](TfUseGigaDims& shown) {
        EXPECT_TRUE(shown.grab().save(QString(folder) + "/use_giga_dims_gig_fixture.png"));
    }));
    // Cleared while the banks still exist; they are freed at the end of the test.
    Selection().SelectedPreset = nullptr;
    Selection().SelectedInstrument = nullptr;
#else
    GTEST_SKIP() << "libgig is not installed";
#endif
}

} // namespace
} // namespace tv

// Font configuration keeps a cache the library never frees; not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer finds this function by its name, hence the C linkage, and hides leaks whose
    // call stack matches the pattern. In a build without it the function is not called.
    return "leak:libfontconfig\n";
}
