// A bank saved through the editor, read by outside tools: sf2dump lists every untouched preset
// as it listed the original's, and fluidsynth plays a note of the saved bank.
#include "banks/sf2_riff.h"
#include "tests/sf_edit_ui/editor_fixture.h"
#include "tests/support/smf_builder.h"
#include "tests/support/tool_run.h"

#include <map>
#include <regex>
#include <sstream>

namespace tv {
namespace {

using SfEditFilesPeers = test::EditorWindow;

// sf2dump's preset blocks keyed by "bank:program", without the bag index (it follows the
// order presets are written in).
std::map<std::string, std::string> PresetBlocks(const std::string& path) {
    const std::string text = test::Run("sf2dump '" + path + "' 2>/dev/null");
    std::map<std::string, std::string> blocks;
    const size_t from = text.find("\nPresets (");
    // If the tool fails or lists no presets the map stays empty, and the test then stops at its
    // count of 136.
    if (from == std::string::npos) return blocks;
    // The greedy name group lets a preset name contain brackets of its own, since the match has to
    // end with the numbers part.
    static const std::regex head(R"(^\t(.*) \(Preset: (\d+), Bank: (\d+), Preset bag: \d+\)$)");
    std::istringstream lines(text.substr(from + 1));
    std::string line, key;
    while (std::getline(lines, line)) {
        std::smatch m;
        if (std::regex_match(line, m, head)) {
            key = m[3].str() + ":" + m[2].str();
            // The block starts with the bare name; the header line itself is dropped because its
            // bag number may differ between the files.
            blocks[key] = m[1].str() + "\n";
        } else if (!key.empty()) {
            // Lines under a header belong to it until the next header; those before the first have
            // no key and are skipped.
            blocks[key] += line + "\n";
        }
    }
    return blocks;
}

double MaxAmplitude(const std::string& wav) {
    const std::string text = test::Run("sox '" + wav + "' -n stat 2>&1");
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(Maximum amplitude:\s+([-0-9.]+))")))
        return std::stod(m[1]);
    // No reading gives -1, which falls below the threshold of 0.01 in the test.
    return -1;
}

TEST_F(SfEditFilesPeers, SavedBankKeepsUntouchedPresetsAndPlays) {
    if (!test::HaveTool("sf2dump") || !test::HaveTool("fluidsynth") || !test::HaveTool("sox"))
        GTEST_SKIP() << "sf2dump, fluidsynth or sox missing";
    const std::string original = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    TBrelundForm& editor = Editor();
    ASSERT_TRUE(editor.OpenSoundFont(tim, false));
    TSf2Riff& bank = *editor.GetCurrSf2()->Sf2File;
    RPresetData* edited = nullptr;
    ASSERT_TRUE(bank.GetRPresetData(0, 0, false, false, edited));
    // The name is changed directly in the bank data, so the changed flag has to be set by hand as
    // an edit command would do it.
    edited->PresetName = "Edited";
    bank.FChanged = true;
    ui.Answer({mrNo}); // no backup
    editor.Save1Click();
    // Saving puts a new bank object in the slot, so bank and edited no longer describe what the
    // editor holds.
    ASSERT_NE(editor.Slots()[0].Sf2File, &bank);

    const auto before = PresetBlocks(original);
    const auto after = PresetBlocks(tim);
    ASSERT_EQ(before.size(), 136u);
    ASSERT_EQ(after.size(), before.size());
    for (const auto& [key, block] : before) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(after.count(key));
        // The renamed preset is compared by its first line only, the 7 characters of "Edited" and
        // the line feed; the other 135 must match in full.
        if (key == "0:0")
            EXPECT_EQ(after.at(key).substr(0, 7), "Edited\n");
        else
            EXPECT_EQ(after.at(key), block);
    }

    test::SmfTrack track;
    // Program 0 of bank 0 is the renamed preset, so the sound check covers the one that was
    // edited.
    track.Program(0, 0, 0).NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack(480);
    const test::Bytes smf = test::SmfFile(0, 480, {track});
    const std::string song = folder + "note.mid";
    // The temporary stream closes at the end of this statement, so the song is completely on disk
    // before fluidsynth reads it.
    std::ofstream(song, std::ios::binary)
        .write(reinterpret_cast<const char*>(smf.data()), std::streamsize(smf.size()));
    // The saved bank sounds as the original does.
    double peaks[2] = {};
    // Pass 0 renders the installed bank and pass 1 the saved copy, with the same song and sample
    // rate.
    for (int i = 0; i < 2; ++i) {
        const std::string wav = folder + "note" + std::to_string(i) + ".wav";
        test::Run("fluidsynth -ni -F '" + wav + "' -r 44100 '" + (i ? tim : original) + "' '" +
                  song + "' >/dev/null 2>&1");
        peaks[i] = MaxAmplitude(wav);
    }
    // Two silent or failed renders would also be equal, so the saved bank must be heard before the
    // peaks are compared.
    EXPECT_GT(peaks[1], 0.01);
    EXPECT_NEAR(peaks[1], peaks[0], 0.001);
}

} // namespace
} // namespace tv
