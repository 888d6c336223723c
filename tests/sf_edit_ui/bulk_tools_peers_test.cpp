// Bulk tools checked by outside tools on a saved TimGM6mb copy: "Add samples in folder" over
// sox-made tones gives the presets, key ranges and root keys sf2dump lists and fluidsynth plays;
// a preset volume of -6 dB applied and saved holds 60 centibels more attenuation and plays
// softer.
#include "banks/selection.h"
#include "banks/sf2_reader.h"
#include "banks/sf2_riff.h"
#include "editors/soundfont/dalmik_store.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/new_splits_form.h"
#include "editors/soundfont/ui/preset_volume_panel.h"
#include "tests/sf_edit_ui/editor_fixture.h"
#include "tests/sf_edit_ui/peer_render.h"
#include "tests/support/tool_run.h"

#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <cmath>
#include <regex>

namespace tv {
namespace {

// Compares what the editor saves with what outside programs make of the file. A test changes the
// bank through the window, saves it over the same path and then lets sf2dump list it, reads it
// back with the program's own reader, or has fluidsynth play it while sox measures the loudness.
// Playing uses the file on disk, so a change counts only after Save1Click, and a loudness to
// compare with must be measured before it.
class SfEditBulkPeers : public test::EditorWindow {
protected:
    void SetUp() override {
        test::EditorWindow::SetUp();
        // A skip raised in SetUp keeps the test body from running, so the tests may count on the
        // three tools.
        if (!test::HaveTool("sf2dump") || !test::HaveTool("fluidsynth") || !test::HaveTool("sox"))
            GTEST_SKIP() << "sf2dump, fluidsynth or sox missing";
    }
    TBrelundForm& Open() {
        TBrelundForm& ed = Editor();
        EXPECT_TRUE(ed.OpenSoundFont(tim, false));
        ed.show();
        Pump();
        return ed;
    }
    // sox's RMS of a one-second note of bank:program played with the saved bank.
    double Rms(int bank, int program, int key) {
        test::SmfTrack track;
        // The bank number goes out before the program change, since a MIDI bank select takes
        // effect with the next program change.
        track.Controller(0, 0, 0, bank).Program(0, 0, program).NoteOn(0, 0, key, 110);
        // 960 ticks are the one-second note, so the 480 after it leave half a second for the sound
        // to die away.
        track.NoteOff(960, 0, key).EndOfTrack(480);
        return test::StatRms(test::PeerRenderStat(tim, track, folder));
    }
    // The lines of one instrument's block in sf2dump's listing.
    static std::string InstrumentBlock(const std::string& dump, const std::string& name) {
        // The search starts at the instrument section, so a preset with the same name is not
        // matched. Without that section or the name the block is empty.
        const size_t start =
            dump.find("\t" + name + " (Instrument bag", dump.find("Instruments ("));
        if (start == std::string::npos) return {};
        // The block's own "(Instrument bag" begins name.size() + 2 after start, so adding 20 skips
        // it and finds the next instrument's. The last instrument runs to the end of the text.
        const size_t end = dump.find("(Instrument bag", start + name.size() + 20);
        return dump.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
};

TEST_F(SfEditBulkPeers, FolderOfTonesBecomesTwoPresetsWithOneKeyZones) {
    chosen = folder + "tones";
    std::filesystem::create_directories(chosen);
    // 130 tones are two more than the 128 MIDI keys, so the first instrument gets 128 zones and a
    // second one the remaining 2.
    for (int i = 0; i < 130; ++i) {
        char name[32];
        // Three digits with leading zeros make the order by name the same as the order by number.
        std::snprintf(name, sizeof name, "/t%.3d.wav", i);
        test::Run("sox -n -r 22050 -b 16 '" + chosen + name + "' synth 1 sine " +
                  std::to_string(200 + 5 * i) + " gain -6");
    }
    TBrelundForm& ed = Open();
    int listed = 0;
    ed.ExecDialog = [&](QDialog& d) {
        auto* f = qobject_cast<TNewSplitsForm*>(&d);
        if (f) {
            listed = f->clbSamples->count();
            // isVisibleTo asks whether the button would show if the form did; the hook never shows
            // the form.
            EXPECT_TRUE(f->btnAddMore->isVisibleTo(f));
        }
        return int(mrOk);
    };
    ui.Type({"Tones"});
    ed.ActionNamed("AddSamplesInFolder1")->trigger();
    Pump();
    EXPECT_EQ(listed, 130);
    EXPECT_FALSE(ed.NewSplitsForm->btnAddMore->isVisibleTo(ed.NewSplitsForm));
    EXPECT_EQ(ed.NewSplitsForm->windowTitle(), "New Instrument");
    EXPECT_EQ(DalmikStore(ed.StoreChoice()).ReadString("Files", "Last many files path"), chosen);
    ui.Answer({mrNo}); // no backup
    ed.Save1Click();

    const std::string dump = test::Run("sf2dump '" + tim + "' 2>/dev/null");
    EXPECT_NE(dump.find("Tones1 (Preset: 0, Bank: 1,"), std::string::npos);
    EXPECT_NE(dump.find("Tones2 (Preset: 1, Bank: 1,"), std::string::npos);
    const std::string first = InstrumentBlock(dump, "NewInstr1");
    const std::string second = InstrumentBlock(dump, "NewInstr2");
    EXPECT_NE(first.find("Regions (128)"), std::string::npos);
    EXPECT_NE(second.find("Regions (2)"), std::string::npos);
    for (int key : {0, 64, 127}) {
        // Expects the root key and, on the next line, a range of just that key. The \b keeps key 1
        // from matching 12 or 127.
        const std::regex zone("Overriding Root Key: " + std::to_string(key) +
                              "\\b[^\\n]*\\n\\s*Key range=" + std::to_string(key) + "-" +
                              std::to_string(key) + "\\b");
        EXPECT_TRUE(std::regex_search(first, zone)) << key;
    }
    for (int key : {0, 1}) {
        const std::regex zone("Overriding Root Key: " + std::to_string(key) +
                              "\\b[^\\n]*\\n\\s*Key range=" + std::to_string(key) + "-" +
                              std::to_string(key) + "\\b");
        EXPECT_TRUE(std::regex_search(second, zone)) << key;
    }
    EXPECT_GT(Rms(1, 0, 60), 0.01);
    // The second preset holds only keys 0 and 1, so key 60 would be silent here.
    EXPECT_GT(Rms(1, 1, 1), 0.01);
}

TEST_F(SfEditBulkPeers, PresetVolumeMinus6dBIsSavedAsAttenuationAndPlaysSofter) {
    // Measured first, because saving writes over the file that is played.
    const double before = Rms(0, 0, 60);
    ASSERT_GT(before, 0.001);
    TBrelundForm& ed = Open();
    RPresetData* piano = nullptr;
    ASSERT_TRUE(ed.Slots()[0].Sf2File->GetRPresetData(0, 0, false, false, piano));
    // The preset is found by its pointer and selected with a click, as the volume panel works on
    // the selected preset.
    for (const auto& node : ed.TreeModel(0)->Root(2)->Children)
        if (node->Data.Prst == piano) {
            QTreeView* tree = ed.Tree(0);
            const QModelIndex at = ed.TreeModel(0)->IndexOf(node.get());
            tree->scrollTo(at);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(at).center());
            Pump();
        }
    ASSERT_EQ(Selection().SelectedPreset, piano);
    const TGenSlot global = piano->Layers[0].Gens[48];
    // A generator that is not set counts as 0, so the expected sum holds in both cases.
    const int oldAttenuation = global.Set ? global.Amount : 0;
    TfPresetVolume& panel = *ed.PresetVolumePanel;
    panel.sbPresetVolume->setValue(-6);
    QTest::mouseClick(panel.btnApply, Qt::LeftButton);
    ui.Answer({mrNo});
    ed.Save1Click();
    // Reads the saved file into a new bank, so the check sees what is on disk and not the editor's
    // state. ReadSf2 fills raw, and BuildPresets makes the presets from it.
    TSf2Riff read;
    TSf2RawData raw;
    ASSERT_TRUE(ReadSf2(read, tim, raw));
    BuildPresets(read, raw);
    RPresetData* saved = nullptr;
    ASSERT_TRUE(read.GetRPresetData(0, 0, false, false, saved));
    // A centibel is a tenth of a decibel, so −6 dB adds 60.
    EXPECT_EQ(saved->Layers[0].Gens[48].Amount, oldAttenuation + 60);
    // fluidsynth scales attenuation by 0.4, so 60 centibels sound as 2.4 dB.
    const double after = Rms(0, 0, 60);
    // 10^(−2.4 / 20) is about 0.76. The tolerance shuts out both an unchanged level, 1.0, and a
    // full 6 dB drop, about 0.50.
    EXPECT_NEAR(after / before, std::pow(10.0, -2.4 / 20), 0.04);
}

} // namespace
} // namespace tv
