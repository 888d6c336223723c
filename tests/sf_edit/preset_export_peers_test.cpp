// Presets exported as files, checked by outside tools: sf2dump lists one preset with only the
// instruments and samples it plays, the source's INFO texts and the source's listing of that
// preset; fluidsynth plays exported presets as it plays them in the source bank.
#include "banks/sf2_riff.h"
#include "editors/soundfont/preset_export.h"
#include "platform/file_util.h"
#include "tests/sf_edit_ui/peer_render.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace tv {
namespace {

namespace fs = std::filesystem;
// Exports presets of an installed bank as single files and lets outside programs judge the result.
// SetUp opens the bank and empties the output folder, and both tests call ExportPresets and find
// each file again through PresetFilePath. The first test compares sf2dump's text for the file with
// its text for the whole bank, cut into pieces by PresetListings, Section and CountAfter. The
// second compares the sound of fluidsynth playing one note from either. Tests are skipped where
// the bank or a tool is missing.
const std::string kTim = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// sf2dump's presets listing: preset header line ("\tname (Preset: p, Bank: b, ...") without
// its bag index, followed by its region lines; keyed by "bank:program".
std::map<std::string, std::string> PresetListings(const std::string& dump) {
    std::map<std::string, std::string> listings;
    // The dump must contain the presets heading: substr throws out_of_range when find returns
    // npos.
    std::istringstream in(dump.substr(dump.find("\nPresets (")));
    std::string line, key;
    // The character after the first tab must not be another tab, which keeps region lines from
    // matching. Group 1 is the program and group 2 the bank, so the key below swaps them.
    const std::regex header(R"(^\t[^\t].*\(Preset: (\d+), Bank: (\d+), Preset bag: \d+\)$)");
    std::smatch m;
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, header)) {
            key = m[2].str() + ":" + m[1].str();
            // The bag index depends on the presets listed before this one, so it would differ
            // between the exported file and the full bank.
            line = line.substr(0, line.rfind(", Preset bag"));
        }
        // Lines before the first header have no key yet and are dropped.
        if (!key.empty()) listings[key] += line + "\n";
    }
    return listings;
}

std::string Section(const std::string& dump, const std::string& from, const std::string& to) {
    // The result includes from and stops before to. If to isn't found, b is npos and the text runs
    // to the end of the dump.
    const size_t a = dump.find(from), b = dump.find(to, a);
    return a == std::string::npos ? "" : dump.substr(a, b - a);
}

int CountAfter(const std::string& dump, const std::string& title) {
    std::smatch m;
    // The title goes into the pattern unescaped, so it has to be plain text. A missing heading
    // gives -1, which can't be mistaken for a count of 0.
    if (!std::regex_search(dump, m, std::regex(title + R"( \((\d+)\))"))) return -1;
    return std::stoi(m[1]);
}

class SfEditPresetExportPeers : public ::testing::Test {
protected:
    void SetUp() override {
        if (!FileExists(kTim) || !test::HaveTool("sf2dump"))
            GTEST_SKIP() << "TimGM6mb or sf2dump missing";
        folder = test::TempPath("tim_presets");
        fs::remove_all(folder);
        fs::create_directories(folder);
        source = TSf2Riff::Create(kTim, false, false);
        ASSERT_NE(source->FileType, ftype::Unreadable);
    }
    test::ScriptedUi ui;
    std::string folder;
    std::unique_ptr<TSf2Riff> source;
};

TEST_F(SfEditPresetExportPeers, EveryPresetFileHoldsOnlyWhatItPlays) {
    std::vector<RPresetData*> all;
    for (auto& p : source->AllPresets)
        all.push_back(p.get());
    // The number is the preset count of the installed bank, so a bank with a different set of
    // presets fails here.
    ASSERT_EQ(ExportPresets(*source, all, folder, true, {}), 136);
    const std::string dump = test::Run("sf2dump '" + kTim + "' 2>/dev/null");
    const std::map<std::string, std::string> listings = PresetListings(dump);
    // The INFO lines but the bank's name, which the writer takes from the file name.
    const std::string info = Section(dump, "\tSound Engine", "\nSamples (");
    for (RPresetData* preset : all) {
        SCOPED_TRACE(preset->PresetName);
        const std::string path =
            PresetFilePath(folder, preset->Bank, preset->Preset, preset->PresetName);
        const std::string out = test::Run("sf2dump '" + path + "' 2>/dev/null");
        EXPECT_EQ(CountAfter(out, "Presets"), 1);
        std::set<std::string> insts, samples;
        // Layers and splits are read from index 1, because entry 0 holds settings for the whole
        // preset or instrument. The sets hold names, so something played by several layers counts
        // once.
        for (size_t l = 1; l < preset->Layers.size(); ++l) {
            const RInstData* inst = preset->Layers[l].Inst;
            insts.insert(inst->IName);
            for (size_t s = 1; s < inst->SplitIGENs.size(); ++s)
                if (inst->SplitIGENs[s].Sample) samples.insert(inst->SplitIGENs[s].Sample->SName);
        }
        EXPECT_LE(CountAfter(out, "Instruments"), int(insts.size()));
        EXPECT_EQ(CountAfter(out, "Samples"), int(samples.size()));
        EXPECT_EQ(Section(out, "\tSound Engine", "\nSamples ("), info);
        const auto listed = PresetListings(out);
        const std::string key = std::to_string(preset->Bank) + ":" + std::to_string(preset->Preset);
        // This has to be fatal, since at() below would throw on a missing key.
        ASSERT_EQ(listed.count(key), 1u);
        EXPECT_EQ(listed.at(key), listings.at(key));
    }
}

TEST_F(SfEditPresetExportPeers, FluidsynthPlaysTenExportedPresetsLikeTheSource) {
    if (!test::HaveTool("fluidsynth") || !test::HaveTool("sox"))
        GTEST_SKIP() << "fluidsynth or sox missing";
    std::vector<RPresetData*> ten;
    for (auto& p : source->AllPresets)
        if (p->Bank == 0 && ten.size() < 10 && p->Preset % 12 == 0) ten.push_back(p.get());
    ASSERT_EQ(ExportPresets(*source, ten, folder, true, {}), int(ten.size()));
    for (RPresetData* preset : ten) {
        SCOPED_TRACE(preset->PresetName);
        test::SmfTrack track;
        track.Program(0, 0, preset->Preset)
            .NoteOn(0, 0, 60, 110)
            .NoteOff(960, 0, 60)
            .EndOfTrack(1440);
        // Both renders are called note.wav, so they need separate folders.
        const std::string mine = folder + "/mine/", theirs = folder + "/theirs/";
        fs::create_directories(mine);
        fs::create_directories(theirs);
        const std::string file =
            PresetFilePath(folder, preset->Bank, preset->Preset, preset->PresetName);
        const double rms = test::StatRms(test::PeerRenderStat(kTim, track, theirs));
        const double own = test::StatRms(test::PeerRenderStat(file, track, mine));
        // Two silent renders would pass the comparisons below, so the source must be heard first.
        EXPECT_GT(rms, 0.001);
        // Mixing one render at volume 1 with the other at -1 subtracts them, and equal sound
        // leaves silence. sox prints its statistics to stderr, hence the redirection.
        const double diff = test::StatRms(test::Run("sox -m -v 1 '" + mine + "note.wav' -v -1 '" +
                                                    theirs + "note.wav' -n stat 2>&1"));
        EXPECT_NEAR(own, rms, rms * 0.01);
        EXPECT_LT(diff, 0.0005) << "rms " << rms;
    }
}

} // namespace
} // namespace tv
