// "Edit track" moves checked from outside: a song written by csvmidi, moved, saved, then rendered
// by fluidsynth (its length by soxi) and read back by midicsv.
#include "editors/midi/event_shift_command.h"
#include "platform/file_util.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/support/tool_run.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tv::test {
namespace {

constexpr const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// 120 BPM, 4/4, PPQN 96: a piano melody over two bars and a bass note in bar 2.
constexpr const char* kCsv = R"(0, 0, Header, 1, 3, 96
1, 0, Start_track
1, 0, Tempo, 500000
1, 0, Time_signature, 4, 2, 24, 8
1, 0, End_track
2, 0, Start_track
2, 0, Program_c, 0, 0
2, 0, Note_on_c, 0, 60, 100
2, 96, Note_off_c, 0, 60, 0
2, 96, Note_on_c, 0, 64, 100
2, 192, Note_off_c, 0, 64, 0
2, 384, Note_on_c, 0, 67, 100
2, 576, Note_off_c, 0, 67, 0
2, 576, End_track
3, 0, Start_track
3, 0, Program_c, 1, 32
3, 384, Note_on_c, 1, 40, 100
3, 672, Note_off_c, 1, 40, 0
3, 672, End_track
0, 0, End_of_file
)";

class PianoRollShiftOutside : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        folder = std::filesystem::temp_directory_path().string() + "/";
        std::ofstream(folder + "song.csv") << kCsv;
    }
    bool Tools() {
        return HaveTool("csvmidi") && HaveTool("midicsv") && HaveTool("fluidsynth") &&
               HaveTool("soxi") && FileExists(kBank);
    }
    void ReadSong() {
        test::Run("csvmidi '" + folder + "song.csv' '" + folder + "song.mid'");
        ASSERT_TRUE(Io().ReadFile(folder + "song.mid", true));
        Io().AnalyzeTracks(0, true);
    }
    void Save(const std::string& name) {
        std::string path = folder + name;
        ASSERT_TRUE(Io().SaveFile(path, false, false, false));
    }
    double RenderedSeconds(const std::string& name) {
        const std::string wav = folder + name + ".wav";
        test::Run("fluidsynth -ni -g 0.5 -F '" + wav + "' '" + kBank + "' '" + folder + name +
            "' >/dev/null 2>&1");
        return std::stod(test::Run("soxi -D '" + wav + "'"));
    }
    std::string folder;
};

TEST_F(PianoRollShiftOutside, TwoBarsTowardsTheEndRenderTwoBarsLonger) {
    if (!Tools()) GTEST_SKIP() << "csvmidi, midicsv, fluidsynth, soxi or TimGM6mb missing";
    ReadSong();
    Save("before.mid");
    ShiftCommand c;
    c.AllTracks = true;
    c.Amount = {2, 0, 0};
    ASSERT_EQ(ApplyShift(model, c).Status, ShiftOutcome::Status::Done);
    Save("after.mid");
    const double before = RenderedSeconds("before.mid"), after = RenderedSeconds("after.mid");
    EXPECT_GT(before, 1.0);
    EXPECT_NEAR(after - before, 4.0, 0.010); // two 4/4 bars at 120 BPM
}

// EARLIER than bar 2 one bar towards the end, merged: at tick 384 the moved note (60) comes
// before the old one (67) in the written file.
TEST_F(PianoRollShiftOutside, MergedOrderAtEqualTicksReachesTheFile) {
    if (!Tools()) GTEST_SKIP() << "csvmidi, midicsv, fluidsynth, soxi or TimGM6mb missing";
    ReadSong();
    ShiftCommand c;
    c.EditTrack = 2;
    for (int t = 1; t <= Song().NumMidiTracks; ++t)
        if (T(t).MidiChnl == 0) c.EditTrack = t;
    c.Range = ShiftRange::Earlier;
    c.LimitBar = 2;
    c.Amount = {1, 0, 0};
    c.HandleOld = true;
    ASSERT_EQ(ApplyShift(model, c).Status, ShiftOutcome::Status::Done);
    Save("merged.mid");
    std::vector<std::string> onsAt384;
    std::istringstream csv(test::Run("midicsv '" + folder + "merged.mid'"));
    for (std::string line; std::getline(csv, line);)
        if (line.find(", 384, Note_on_c, 0,") != std::string::npos) onsAt384.push_back(line);
    ASSERT_EQ(onsAt384.size(), 2u);
    EXPECT_NE(onsAt384[0].find(", 60, 100"), std::string::npos) << onsAt384[0];
    EXPECT_NE(onsAt384[1].find(", 67, 100"), std::string::npos) << onsAt384[1];
}

} // namespace
} // namespace tv::test
