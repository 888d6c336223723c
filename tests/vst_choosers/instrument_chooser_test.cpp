#include "tests/support/other_bitness.h"
#include "tests/vst_choosers/chooser_fixture.h"
#include "vst/ui/instrument_chooser.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace tv::test {
namespace {

std::vector<std::string> Captions(const TfVSTInstruments& chooser) {
    std::vector<std::string> captions;
    for (int ix : chooser.ShownEntries())
        captions.push_back(chooser.ButtonOf(ix)->text().toStdString());
    return captions;
}

using InstrumentChooser = ChooserTest;

TEST(ChooserLayout, ColumnsRowsAndClientSize) {
    struct Case {
        int count, widest;
        double scale;
        int width, columns, layoutColumns, rows, clientWidth, clientHeight;
    };
    const Case cases[] = {
        // Fewer than 20 buttons are at least 123 wide.
        {5, 60, 1.0, 123, 1, 1, 5, 151, 5 * 24 + 30 + 10},
        {19, 200, 1.0, 210, 1, 1, 19, 238, 19 * 24 + 30 + 10},
        // 25 buttons: two columns of 25 div 2 rows.
        {25, 60, 1.0, 70, 2, 2, 12, 168, 12 * 24 + 30 + 10},
        // Three columns of 250 would pass 600: as many as fit in 584.
        {45, 240, 1.0, 250, 3, 2, 15, 528, 15 * 24 + 30 + 10},
        // Rows stop at 20.
        {100, 40, 1.0, 50, 6, 6, 16, 328, 16 * 24 + 30 + 10},
        {21, 60, 1.0, 70, 2, 2, 10, 168, 10 * 24 + 30 + 10},
        // Scaled: R(24) = 48, R(123) = 246, R(28) = 56, R(10) = 20.
        {3, 60, 2.0, 246, 1, 1, 3, 302, 3 * 48 + 30 + 20},
    };
    for (const Case& c : cases) {
        const ChooserLayout l = LayoutChooser(c.count, c.widest, 30, c.scale);
        EXPECT_EQ(l.ButtonWidth, c.width) << c.count;
        EXPECT_EQ(l.Columns, c.columns) << c.count;
        EXPECT_EQ(l.LayoutColumns, c.layoutColumns) << c.count;
        EXPECT_EQ(l.Rows, c.rows) << c.count;
        EXPECT_EQ(l.ClientWidth, c.clientWidth) << c.count;
        EXPECT_EQ(l.ClientHeight, c.clientHeight) << c.count;
    }
}

// The bit boxes choose the entries; with both cleared the next rebuild ticks both again.
TEST_F(InstrumentChooser, BitBoxesFilterAndBothClearedListsEverything) {
    AddInstrument("Alpha", T64BIT);
    AddInstrument("Bass & Drums", T32BIT);
    AddInstrument("R&B", T64BIT);
    TfVSTInstruments chooser(registry_);
    chooser.CreateList(0);
    EXPECT_EQ(Captions(chooser),
              (std::vector<std::string>{"Alpha{*}", "Bass && Drums", "R&&B{*}"}));
    chooser.cb64Bit->click();
    EXPECT_EQ(chooser.ShownEntries(), (std::vector<int>{1}));
    chooser.cb64Bit->click();
    chooser.cb32Bit->click();
    EXPECT_EQ(chooser.ShownEntries(), (std::vector<int>{0, 2}));
    chooser.cb64Bit->click(); // neither is ticked now
    EXPECT_TRUE(chooser.cb32Bit->isChecked());
    EXPECT_TRUE(chooser.cb64Bit->isChecked());
    EXPECT_EQ(chooser.ShownEntries(), (std::vector<int>{0, 1, 2}));
    // VST 3 is not hosted: its box adds nothing.
    chooser.cbVST3->click();
    EXPECT_EQ(chooser.ShownEntries(), (std::vector<int>{0, 1, 2}));
}

// 25 instruments: two columns, 12 rows of client height, the last button still reachable by
// scrolling; the track's instrument is preselected.
TEST_F(InstrumentChooser, TwentyFiveInstrumentsAndThePreselectedOne) {
    for (int i = 0; i < 25; ++i)
        AddInstrument("Synth" + std::to_string(i), T64BIT);
    TVSTPlugin plugin;
    plugin.FVSTFileName = registry_.VstInsts[17]->FilePath;
    Song().NumTracks = 2;
    Song().TrackInfo[2].VSTInstrument = &plugin;
    TfVSTInstruments chooser(registry_);
    chooser.CreateList(2);
    EXPECT_EQ(chooser.TrackNr, 2);
    EXPECT_EQ(chooser.Layout().Columns, 2);
    EXPECT_EQ(chooser.Layout().Rows, 12);
    EXPECT_EQ(chooser.height(), chooser.Layout().ClientHeight);
    EXPECT_EQ(chooser.width(), chooser.Layout().ClientWidth);
    ASSERT_EQ(chooser.ShownEntries().size(), 25u);
    EXPECT_TRUE(chooser.ButtonOf(17)->isChecked());
    EXPECT_EQ(chooser.bgVSTis->checkedId(), 17);
    // Row-wise: entry 17 sits in row 8, column 1; the last one in row 12.
    const ChooserLayout& l = chooser.Layout();
    EXPECT_EQ(chooser.ButtonOf(17)->geometry(),
              QRect(l.ButtonWidth, 8 * l.ButtonHeight, l.ButtonWidth, l.ButtonHeight));
    EXPECT_EQ(chooser.ButtonOf(24)->y(), 12 * l.ButtonHeight);
    // Every caption fits its button.
    for (int ix : chooser.ShownEntries())
        EXPECT_LE(chooser.fontMetrics().horizontalAdvance(chooser.ButtonOf(ix)->text()),
                  l.ButtonWidth);
    // A track without an instrument selects nothing.
    chooser.CreateList(1);
    EXPECT_EQ(chooser.bgVSTis->checkedId(), -1);
    Song().TrackInfo[2].VSTInstrument = nullptr;
}

// With noMenu a click closes with OK; the entry is the registry's instrument row.
TEST_F(InstrumentChooser, NoMenuClickClosesWithOk) {
    AddInstrument("Alpha", T64BIT);
    AddInstrument("Beta", T64BIT);
    TfVSTInstruments chooser(registry_);
    chooser.noMenu = true;
    chooser.CreateList(0);
    const int result =
        RunModal(chooser, [&] { QTest::mouseClick(chooser.ButtonOf(1), Qt::LeftButton); });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(chooser.InstNr, 1);
    EXPECT_EQ(registry_.InstrumentRow, 1);
    EXPECT_FALSE(chooser.InstanceMenu()->isVisible());
}

// Without noMenu a press opens the instance menu: a new instance, and one item per open
// object of the library.
TEST_F(InstrumentChooser, PressOpensTheInstanceMenu) {
    AddInstrument("Alpha", T64BIT);
    AddInstrument("Beta", T64BIT);
    for (int i = 0; i < 2; ++i) {
        auto open = std::make_unique<TVSTPlugin>();
        open->FVSTFileName = registry_.VstInsts[1]->FilePath;
        VSTPlugins().Add(std::move(open));
    }
    TfVSTInstruments chooser(registry_);
    chooser.CreateList(0);
    chooser.show();
    QTest::mousePress(chooser.ButtonOf(1), Qt::LeftButton);
    QTest::mouseRelease(chooser.ButtonOf(1), Qt::LeftButton);
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.InstNr, 1);
    EXPECT_EQ(registry_.InstrumentRow, 1);
    QMenu* menu = chooser.InstanceMenu();
    EXPECT_TRUE(menu->isVisible());
    std::vector<std::pair<std::string, int>> items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) items.emplace_back(a->text().toStdString(), a->data().toInt());
    EXPECT_EQ(items, (std::vector<std::pair<std::string, int>>{
                         {"New instance", -1}, {"Beta(1)", 1}, {"Beta(2)", 2}}));
    menu->hide();
    chooser.hide();
}

// Remove is enabled only while no render runs; remove and manage close the chooser first.
TEST_F(InstrumentChooser, RemoveAndManage) {
    AddInstrument("Alpha", T64BIT);
    bool rendering = true;
    std::vector<std::string> calls;
    TfVSTInstruments chooser(registry_);
    chooser.hooks.RenderRunning = [&] { return rendering; };
    chooser.hooks.RemoveFromTrack = [&] {
        calls.push_back(chooser.isVisible() ? "remove while shown" : "remove");
    };
    chooser.hooks.Manage = [&] {
        calls.push_back(chooser.isVisible() ? "manage while shown" : "manage");
    };
    chooser.CreateList(1);
    EXPECT_FALSE(chooser.btnRemove->isEnabled());
    rendering = false;
    chooser.CreateList(1);
    EXPECT_TRUE(chooser.btnRemove->isEnabled());
    EXPECT_EQ(RunModal(chooser, [&] { chooser.btnRemove->click(); }), 2); // cancelled
    EXPECT_EQ(RunModal(chooser, [&] { chooser.btnManage->click(); }), 2); // cancelled
    EXPECT_EQ(calls, (std::vector<std::string>{"remove", "manage"}));
}

// Debian's dpf-plugins-vst scanned in this bitness ("{*}") and, through the bridge, in the
// other one: the chooser lists both instruments of each, and the bit boxes tell them apart.
TEST_F(InstrumentChooser, RealInstrumentsOfBothBitnesses) {
    if (!LinkDpf(OWN_DPF_DIR)) GTEST_SKIP() << "dpf-plugins-vst is missing: no " << OWN_DPF_DIR;
    registry_.PopulateNew(tree_, false, nullptr, kScanInstruments);
    TfVSTInstruments chooser(registry_);
    chooser.CreateList(0);
    EXPECT_EQ(Captions(chooser), (std::vector<std::string>{"Kars-vst{*}", "Nekobi-vst{*}"}));

    const std::string other = std::string(OTHER_TREE) + "/program/";
    if (!OtherBitnessSkipReason().empty()) GTEST_SKIP() << OtherBitnessSkipReason();
    if (!fs::exists(other)) GTEST_SKIP() << "the other tree's bridge is not built: " << other;
    const std::string folder32 = tree_ + "/i386";
    fs::create_directories(folder32);
    for (const char* name : {"Kars-vst.so", "Nekobi-vst.so"}) {
        const fs::path library = fs::path(OTHER_DPF_DIR) / name;
        if (!fs::exists(library)) GTEST_SKIP() << "no dpf-plugins-vst in " << OTHER_DPF_DIR;
        fs::create_symlink(library, fs::path(folder32) / name);
    }
    fVSTHost().ProgramFolder = other;
    registry_.PopulateNew(folder32, false, nullptr, kScanInstruments);
    chooser.CreateList(0);
    EXPECT_EQ(Captions(chooser),
              (std::vector<std::string>{"Kars-vst{*}", "Kars-vst", "Nekobi-vst{*}", "Nekobi-vst"}));
    chooser.cb64Bit->click();
    EXPECT_EQ(Captions(chooser), (std::vector<std::string>{"Kars-vst", "Nekobi-vst"}));
    EXPECT_TRUE(ui_.shown.empty());
}

} // namespace
} // namespace tv::test
