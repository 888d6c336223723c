// WAV files made by sox added as an instrument and a preset, saved, and read by outside tools:
// sf2dump lists the rates, lengths, the left/right pair and the root key from the file name,
// fluidsynth plays a note of the new preset.
#include "banks/sf2_writer.h"
#include "editors/soundfont/add_samples.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/smf_builder.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

namespace tv {
namespace {

TEST(SfEditNewItemsPeers, SoxFilesBecomeAPlayablePreset) {
    for (const char* tool : {"sox", "sf2dump", "fluidsynth"})
        if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    // Stands in for the dialogs, so it has to exist before AddSamples can ask or report anything.
    test::ScriptedUi ui;
    const std::string folder = test::TempPath("wavs") + "/";
    std::filesystem::create_directories(folder);
    // One second at 44100 Hz gives the length of 44100 expected below. The stereo file gives 0.5 x
    // 22050 = 11025 values per channel.
    test::Run("sox -n -r 44100 -b 16 -c 1 '" + folder + "Piano C3.wav' synth 1 sine 262 gain -3");
    test::Run("sox -n -r 44100 -b 16 -c 1 '" + folder + "Piano C4.wav' synth 1 sine 523 gain -3");
    test::Run("sox -n -r 22050 -b 16 -c 2 '" + folder + "Pad.wav' synth 0.5 sine 440 gain -3");
    const std::string sf2 = test::TempPath("added.sf2");
    TSf2Riff bank;
    bank.CreateNewFile(sf2);
    bank.newFile = false;
    const AddSamplesChoice choice{
        folder, {"Piano C3.wav", "Piano C4.wav", "Pad.wav"}, true, "Mixed", true, "Mixed"};
    const AddSamplesResult r = AddSamples(bank, choice, BankEditSteps::Direct(bank));
    // Three files make four samples, because the stereo file is split into a left and a right one.
    ASSERT_EQ(r.Total, 4);
    ASSERT_NE(r.Preset, nullptr);
    std::string name = sf2;
    bool snapshot = false;
    ASSERT_EQ(SaveSoundFont(bank, name, false, true, false, false, snapshot), 0);

    const std::string dump = test::Run("sf2dump '" + sf2 + "' 2>/dev/null");
    // The groups are name, rate, root key, start, end and type. The length is worked out as end
    // minus start, since the dump gives only positions.
    const std::regex entry(
        R"(\t(.+) \(Depth: 16, SampleRate: (\d+), Pitch: (\d+), Pitch Correction: -?\d+\n\t\tStart: (\d+), End: (\d+), Start Loop: \d+, End Loop: \d+\n\t\tSample Type: ([A-Za-z]+))");
    std::map<std::string, std::string> listed; // name -> "rate root length type"
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), entry);
         it != std::sregex_iterator(); ++it)
        listed[(*it)[1].str()] = (*it)[2].str() + " " + (*it)[3].str() + " " +
                                 std::to_string(std::stoul((*it)[5]) - std::stoul((*it)[4])) + " " +
                                 (*it)[6].str();
    ASSERT_EQ(listed.size(), 4u) << dump;
    // The root key comes from the name, middle C being C3.
    EXPECT_EQ(listed["Piano C3"], "44100 60 44100 Mono");
    EXPECT_EQ(listed["Piano C4"], "44100 72 44100 Mono");
    // The names given to the two stereo halves are not checked. The map is sorted by name, and
    // that order must put the left half first.
    std::vector<std::string> pair;
    for (const auto& [sample, values] : listed)
        if (sample.rfind("Piano", 0) != 0) pair.push_back(values);
    EXPECT_EQ(pair, (std::vector<std::string>{"22050 60 11025 Left", "22050 60 11025 Right"}));
    EXPECT_NE(dump.find("Mixed (Preset: 0, Bank: 0"), std::string::npos) << dump;

    test::SmfTrack track;
    // Program 0 is the preset number listed in the dump, and key 60 is the root key of "Piano C3".
    track.Program(0, 0, 0).NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack(480);
    const test::Bytes smf = test::SmfFile(0, 480, {track});
    const std::string song = folder + "note.mid", wav = folder + "note.wav";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before fluidsynth opens it.
    std::ofstream(song, std::ios::binary)
        .write(reinterpret_cast<const char*>(smf.data()), std::streamsize(smf.size()));
    test::Run("fluidsynth -ni -F '" + wav + "' -r 44100 '" + sf2 + "' '" + song +
              "' >/dev/null 2>&1");
    // The stat effect of sox prints to the error stream, which therefore has to be redirected to
    // be captured.
    const std::string stat = test::Run("sox '" + wav + "' -n stat 2>&1");
    std::smatch peak;
    ASSERT_TRUE(std::regex_search(stat, peak, std::regex(R"(Maximum amplitude:\s+([-0-9.]+))")))
        << stat;
    // A preset that plays nothing would leave a peak of about 0, so a low limit is enough to tell
    // sound from silence.
    EXPECT_GT(std::stod(peak[1]), 0.01);
}

} // namespace
} // namespace tv
