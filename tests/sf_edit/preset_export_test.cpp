// Presets as files and the preset list as text, without windows: file names made from preset
// names, the one-preset bank written for each preset, the overwrite answers and the Stop check,
// and the text list's header, order and line ends.
#include "banks/sf2_riff.h"
#include "editors/soundfont/preset_export.h"
#include "editors/soundfont/preset_list_text.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tv {
namespace {

using test::ModelBank;
namespace fs = std::filesystem;

// Checks writing presets to files of their own and listing them as text, using small banks built
// in memory. FreshFolder gives a test an empty output folder, so files from an earlier run can't
// raise overwrite questions. TwoPresets supplies the bank to export, and the hooks passed to
// ExportPresets report each file and can stop the run. The results are read back from disk or
// compared with the scripted message boxes. The text list is built as lines first and turned into
// file bytes in a second step.
std::string FreshFolder(const std::string& name) {
    const std::string folder = test::TempPath(name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

TEST(SfEditPresetExportNames, ForbiddenAndControlCharactersBecomeUnderscores) {
    struct Row {
        int bank, program;
        std::string name, file;
    };
    // The third name needs its explicit length of 10, or the string would end at the zero
    // character inside it. Dots are kept: ".." is harmless behind the number prefix, and with
    // ".sf2" added it gives three dots in a row.
    const Row rows[] = {
        {1, 5, "Piano: A/B", "001-005-Piano_ A_B.sf2"},
        {0, 0, "a\\b*c?d\"e<f>g|h", "000-000-a_b_c_d_e_f_g_h.sf2"},
        {128, 127, std::string("Tab\there\0x", 10), "128-127-Tab_here_x.sf2"},
        {0, 12, "..", "000-012-...sf2"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PresetFilePath("/out", row.bank, row.program, row.name), "/out/" + row.file);
}

// A bank of two presets on separate instruments and samples, with INFO texts.
struct TwoPresets {
    ModelBank m;
    RPresetData* a;
    RPresetData* b;
    TwoPresets() {
        TSf2Riff& bank = m.Bank();
        bank.ICOP = "(c) us";
        bank.IENG = "someone";
        bank.ifil = {2, 1};
        for (int p = 0; p < 2; ++p) {
            // The samples have different lengths, 300 and 400, so a test can tell which one a file
            // contains.
            RSampleData& s = m.AddSample(300 + 100 * uint32_t(p));
            s.wChanged = true; // held in memory only: copies carry the data along
            RInstData& inst = m.AddInstrument();
            ModelBank::AddSplit(inst, &s);
            RPresetData& preset = m.AddPreset(0, uint8_t(p), {{gen::pan, 50}});
            ModelBank::AddLayer(preset, &inst);
        }
        // The bank holds its presets through smart pointers, so a and b stay valid when a test
        // adds another preset.
        a = bank.AllPresets[0].get();
        b = bank.AllPresets[1].get();
    }
};

TEST(SfEditPresetExportFiles, EachFileHoldsOnePresetWithWhatItPlaysAndTheInfoTexts) {
    test::ScriptedUi ui;
    TwoPresets src;
    const std::string folder = FreshFolder("tv_preset_export_files");
    std::vector<std::string> processing;
    PresetExportHooks hooks;
    hooks.Processing = [&](const std::string& line) { processing.push_back(line); };
    // The null entry is passed over: it is neither reported to Processing nor counted in the
    // result.
    EXPECT_EQ(ExportPresets(src.m.Bank(), {src.a, nullptr, src.b}, folder, true, hooks), 2);
    ASSERT_EQ(processing.size(), 2u);
    EXPECT_EQ(processing[0], "Processing " + folder + "/000-000-P0.sf2");
    auto bank = TSf2Riff::Create(folder + "/000-001-P1.sf2", false, false);
    ASSERT_NE(bank->FileType, ftype::Unreadable);
    ASSERT_EQ(bank->AllPresets.size(), 1u);
    EXPECT_EQ(bank->AllInsts.size(), 1u);
    ASSERT_EQ(bank->AllSamples.size(), 1u);
    // 400 is the length of the second preset's sample, so the file got its own sample and not the
    // first one's.
    EXPECT_EQ(bank->AllSamples[0]->NumSamples, 400u);
    EXPECT_EQ(bank->AllPresets[0]->Layers[0].Gens[gen::pan].Amount, 50);
    EXPECT_EQ(bank->ICOP, "(c) us");
    EXPECT_EQ(bank->IENG, "someone");
    // The folder was empty, so there was nothing to ask about. The text after << is evaluated only
    // on failure, when there is a box to show.
    EXPECT_TRUE(ui.shown.empty()) << ui.Texts().front();
}

TEST(SfEditPresetExportFiles, OverwriteAnswersAndStop) {
    struct Row {
        const char* what;
        std::initializer_list<int> answers;
        int stopAfter; // files written before Stop is pressed; -1: never
        int saved, boxes;
    };
    // One answer is scripted per row, and each row expects one box, so a To All answer or a Cancel
    // must settle the remaining files as well.
    const Row rows[] = {
        {"No To All at the first", {mrNoToAll}, -1, 0, 1},
        {"Yes To All at the first", {mrYesToAll}, -1, 3, 1},
        {"Cancel at the first", {mrCancel}, -1, 0, 1},
        {"Stop after the first", {mrYesToAll}, 1, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::ScriptedUi ui;
        ui.Answer(row.answers);
        TwoPresets src;
        RPresetData& third = src.m.AddPreset(0, 2);
        // The third preset plays the first one's instrument, taken from layer 1 because layer 0
        // has none.
        ModelBank::AddLayer(third, src.a->Layers[1].Inst);
        const std::string folder = FreshFolder("tv_preset_export_overwrite");
        for (const char* name : {"/000-000-P0.sf2", "/000-001-P1.sf2", "/000-002-P2.sf2"})
            std::ofstream(folder + name) << "old";
        int written = 0;
        PresetExportHooks hooks;
        hooks.Processing = [&](const std::string&) { ++written; };
        // In the Stop row, written becomes 1 while the first file is handled. That file is still
        // saved, and the run ends before the second, so one is counted.
        hooks.Stopped = [&] { return row.stopAfter >= 0 && written >= row.stopAfter; };
        EXPECT_EQ(ExportPresets(src.m.Bank(), {src.a, src.b, &third}, folder, true, hooks),
                  row.saved);
        EXPECT_EQ(int(ui.shown.size()), row.boxes);
        EXPECT_EQ(ui.shown[0].text, "Overwrite existing file? (" + folder + "/000-000-P0.sf2) ");
        const auto size = fs::file_size(folder + "/000-002-P2.sf2");
        // The old file is the 3 bytes of "old", so a larger size means it was replaced. The last
        // of the three files is replaced only when all were saved.
        EXPECT_EQ(size > 3, row.saved == 3);
    }
}

TEST(SfEditPresetExportText, HeaderThenSortedLinesInCp1252WithCrLf) {
    ModelBank m;
    TSf2Riff& bank = m.Bank();
    bank.INAM = "Café";
    bank.ifil = {2, 4};
    bank.ICRD = "today";
    bank.IENG = "me";
    bank.ICOP = "c";
    bank.ICMT = "none";
    bank.ISNG = "EMU8000";
    // The presets are added in reverse order, so the expected lines show that the list is sorted
    // by bank and program.
    m.AddPreset(0, 1).PresetName = "B";
    m.AddPreset(0, 0).PresetName = "A";
    const std::vector<std::string> expected{"Internal name = Café",
                                            "Version = 2.4",
                                            "Creation Date = today",
                                            "Designer = me",
                                            "Copyright = c",
                                            "Comments = none",
                                            "Target Engine = EMU8000",
                                            "",
                                            "Bank:Preset = Program(Instrument)",
                                            "000:000 = A",
                                            "000:001 = B"};
    const std::vector<std::string> lines = PresetListLines(bank);
    EXPECT_EQ(lines, expected);
    const std::string bytes = PresetListFileBytes({"Café", "x"});
    // The lines are UTF-8 until this step, where the two bytes of é become the single CP1252 byte
    // E9. The last line gets its CR LF too.
    EXPECT_EQ(bytes, "Caf\xe9\r\nx\r\n");
}

} // namespace
} // namespace tv
