// WAV files made by sox (8, 16 and 24-bit, float; mono and stereo; one with "smpl" and "cue "
// chunks added) imported into a new bank, given an instrument and a preset each, saved as a
// SoundFont: sf2dump lists every sample as imported, the saved values are sox's own within a
// rounding step, and fluidsynth plays each preset at the pitch its root key gives.
#include "banks/bank_edits.h"
#include "banks/sf2_writer.h"
#include "banks/wav_import.h"
#include "tests/banks/peer_tools.h"
#include "tests/banks/wav_chunks.h"
#include "tests/banks/writer_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/smf_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <regex>

namespace tv {
namespace {

struct Variant {
    const char* file;
    const char* sox;
    int channels;
    bool chunks; // "smpl" with root key 69 and a loop, then "cue "
};

const Variant kVariants[] = {
    {"tone u8 mono.wav", "-b 8 -e unsigned -c 1", 1, false},
    {"tone s16 stereo.wav", "-b 16 -c 2", 2, false},
    {"tone s24 stereo.wav", "-b 24 -c 2", 2, false},
    {"tone float mono.wav", "-b 32 -e float -c 1", 1, false},
    {"tone float stereo.wav", "-b 32 -e float -c 2", 2, false},
    {"tone looped.wav", "-b 16 -c 1", 1, true},
};

// One channel of a file as sox converts it to 16 bits (no dither).
std::vector<int16_t> SoxChannel(const std::string& file, int channel) {
    const std::string raw = file + ".ch.raw";
    test::Run("sox -D '" + file + "' -t raw -e signed -b 16 '" + raw + "' remix " +
              std::to_string(channel + 1) + " 2>&1");
    const std::vector<uint8_t> bytes = test::ReadBytes(raw);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// RMS amplitude and rough frequency that sox reports for fluidsynth's render of program
// `program`, note 60.
std::pair<double, double> RenderedNote(const std::string& sf2, int program) {
    const std::string mid = test::TempPath("note.mid");
    test::SmfTrack track;
    track.Program(0, 0, uint8_t(program)).NoteOn(0, 0, 60, 110).NoteOff(960, 0, 60).EndOfTrack();
    test::WriteFile(mid, test::SmfFile(0, 480, {track}));
    const std::string wav = test::TempPath("note.wav");
    test::Run("fluidsynth -ni -q -R 0 -C 0 -F '" + wav + "' -r 44100 '" + sf2 + "' '" + mid +
              "' >/dev/null 2>&1");
    const std::string stat = test::Run("sox '" + wav + "' -n remix - trim 0.1 0.5 stat 2>&1");
    std::smatch rms, freq;
    if (!std::regex_search(stat, rms, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))")) ||
        !std::regex_search(stat, freq, std::regex(R"(Rough\s+frequency:\s+([0-9]+))")))
        return {-1, -1};
    return {std::stod(rms[1].str()), std::stod(freq[1].str())};
}

TEST(WavImportRealData, SoxFilesImportSaveAndPlay) {
    for (const char* tool : {"sox", "sf2dump", "fluidsynth"})
        if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    test::ScriptedUi ui;
    const std::string sf2 = test::TempPath("imported.sf2");
    TSf2Riff bank;
    bank.CreateNewFile(sf2);
    bank.newFile = false; // saved to its name without the dialog

    struct Made {
        std::string file;
        std::vector<RSampleData*> samples;
    };
    std::vector<Made> made;
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.file);
        const std::string path = test::TempPath(v.file);
        test::Run(std::string("sox -n -r 22050 ") + v.sox + " -t wavpcm '" + path +
                  "' synth 0.5 sine 440 gain -3 2>&1");
        if (v.chunks)
            test::WriteFile(path, test::WithChunks(test::ReadBytes(path),
                                                   {test::SmplChunk(69, 0, {{100, 10000}}),
                                                    test::CueChunk({200, 9000})}));
        RSampleData *left = nullptr, *right = nullptr;
        ASSERT_EQ(ImportWavSample(bank, path, left, right), v.channels);
        Made m{path, {left}};
        if (right) m.samples.push_back(right);
        RInstData* inst = CreateInstrument(bank, "tone", true);
        for (RSampleData* s : m.samples)
            CreateNewSplit(inst, s);
        RPresetData* preset = AddNewPreset(bank, v.file, 0, int(made.size()));
        AddLayer(preset, inst);
        made.push_back(m);
    }
    EXPECT_TRUE(ui.shown.empty());
    std::string name = sf2;
    bool snapshot = false;
    ASSERT_EQ(SaveSoundFont(bank, name, false, true, false, false, snapshot), 0);

    // sf2dump lists each sample with its rate, length, loop and type.
    const std::string dump = test::Run("sf2dump '" + sf2 + "' 2>/dev/null");
    const std::regex entry(
        R"(\t(.+) \(Depth: 16, SampleRate: (\d+), Pitch: (\d+), Pitch Correction: -?\d+\n\t\tStart: (\d+), End: (\d+), Start Loop: (\d+), End Loop: (\d+)\n\t\tSample Type: ([A-Za-z]+))");
    std::map<std::string, std::vector<std::string>> listed;
    for (auto it = std::sregex_iterator(dump.begin(), dump.end(), entry);
         it != std::sregex_iterator(); ++it)
        listed[(*it)[1].str()] = {
            (*it)[2].str(), (*it)[3].str(),
            std::to_string(std::stoul((*it)[5].str()) - std::stoul((*it)[4].str())),
            std::to_string(std::stoul((*it)[7].str()) - std::stoul((*it)[4].str())),
            (*it)[8].str()};
    auto back = test::ReadBack(sf2);
    ASSERT_EQ(back->AllSamples.size(), bank.AllSamples.size());
    for (size_t m = 0; m < made.size(); ++m) {
        SCOPED_TRACE(made[m].file);
        for (size_t c = 0; c < made[m].samples.size(); ++c) {
            const RSampleData& s = *made[m].samples[c];
            ASSERT_TRUE(listed.count(s.SName)) << s.SName << "\n" << dump;
            const std::vector<std::string>& l = listed[s.SName];
            EXPECT_EQ(l[0], "22050");
            EXPECT_EQ(l[1], kVariants[m].chunks ? "69" : "60");
            EXPECT_EQ(l[2], "11025");
            EXPECT_EQ(l[3], kVariants[m].chunks ? "9000" : "0");
            EXPECT_EQ(l[4], made[m].samples.size() == 1 ? "Mono" : c == 0 ? "Left" : "Right");
            // The saved values are sox's conversion within one step (rounding of 24-bit and
            // float values).
            const std::vector<int16_t> sox = SoxChannel(made[m].file, int(c));
            const std::vector<int16_t> ours = test::WaveOf(*back, s.Indx);
            ASSERT_EQ(ours.size(), sox.size());
            int worst = 0;
            for (size_t i = 0; i < ours.size(); ++i)
                worst = std::max(worst, std::abs(ours[i] - sox[i]));
            EXPECT_LE(worst, 1);
        }
        // Note 60 sounds at the sample's pitch: 440 Hz at root key 60, 440 Hz nine semitones
        // down at root key 69.
        const auto [rms, frequency] = RenderedNote(sf2, int(m));
        EXPECT_GT(rms, 0.01);
        const double expected = kVariants[m].chunks ? 440.0 * std::pow(2.0, -9.0 / 12) : 440.0;
        EXPECT_NEAR(frequency, expected, expected * 0.05);
    }
}

} // namespace
} // namespace tv
