// The time commands against peer tools: a song rendered before and after "PPQN 480 -> 960" with
// "Change BPM accordingly", and after a stretch by 2 with the tempos, lasts as long; midicsv
// reads the doubled and halved tempo values in the written files.
#include "core/byte_source.h"
#include "core/smf_encoder.h"
#include "editors/midi/time_transforms.h"
#include "platform/file_util.h"
#include "tests/midi_edit/edit_fixture.h"
#include "tests/support/smf_builder.h"
#include "tests/support/tool_run.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

constexpr const char* kBank = "/usr/share/sounds/sf2/TimGM6mb.sf2";

class PianoRollTransformRender : public MidiEditTest {
protected:
    void SetUp() override {
        MidiEditTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("tv_roll_render_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        MidiEditTest::TearDown();
    }
    // Eight quarter notes at PPQN 480, the tempo 120 BPM, then 150 BPM from the fifth.
    void ReadSong() {
        SmfTrack t;
        t.Tempo(0, 500000).Program(0, 0, 0);
        for (int i = 0; i < 8; ++i) {
            if (i == 4) t.Tempo(0, 400000);
            t.NoteOn(0, 0, 60 + i, 100).NoteOff(480, 0, 60 + i);
        }
        t.EndOfTrack();
        const Bytes bytes = SmfFile(1, 480, {t});
        MemoryByteSource source(bytes);
        ASSERT_TRUE(Io().ReadFrom(source, "song.mid", true));
        Io().AnalyzeTracks(0, true);
    }
    std::string Write(const char* name) {
        const std::string path = (folder / name).string();
        const SmfEncoding file = EncodeSmf(Io(), 1, {0, 1});
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.Bytes.data()),
                   std::streamsize(file.Bytes.size()));
        return path;
    }
    double RenderSeconds(const std::string& midi) {
        const std::string wav = midi + ".wav";
        test::Run("fluidsynth -ni -g 0.5 -r 44100 -F " + wav + " " + kBank + " " + midi +
                  " >/dev/null 2>&1");
        return std::atof(test::Run("soxi -D " + wav + " 2>/dev/null").c_str());
    }
    // The tempo values midicsv reads, in file order.
    std::vector<int> CsvTempos(const std::string& midi) {
        std::vector<int> tempos;
        const std::string csv = test::Run("midicsv " + midi);
        for (size_t at = csv.find("Tempo, "); at != std::string::npos;
             at = csv.find("Tempo, ", at + 1))
            tempos.push_back(std::atoi(csv.c_str() + at + 7));
        return tempos;
    }
    std::filesystem::path folder;
};

TEST_F(PianoRollTransformRender, ResolutionAndStretchKeepTheSongsLength) {
    if (!HaveTool("fluidsynth") || !HaveTool("soxi") || !HaveTool("midicsv") || !FileExists(kBank))
        GTEST_SKIP() << "fluidsynth, sox, midicsv or the TimGM6mb bank are not installed";
    ReadSong();
    const std::string original = Write("original.mid");
    ASSERT_TRUE(SetSongPPQN(model, 960));
    ASSERT_TRUE(ChangeTempoForPPQN(model));
    const std::string resolution = Write("ppqn960.mid");
    ReadSong();
    ASSERT_EQ(StretchTracks(model, 1, {2, true, true}), StretchResult::Done);
    const std::string stretched = Write("stretched.mid");

    EXPECT_EQ(CsvTempos(original), (std::vector<int>{500000, 400000}));
    EXPECT_EQ(CsvTempos(resolution), (std::vector<int>{1000000, 800000}));
    EXPECT_EQ(CsvTempos(stretched), (std::vector<int>{250000, 200000}));
    const double seconds = RenderSeconds(original);
    EXPECT_GT(seconds, 3.6); // 4 beats at 120 and 4 at 150 BPM, with the release
    EXPECT_NEAR(RenderSeconds(resolution), seconds, 0.01);
    EXPECT_NEAR(RenderSeconds(stretched), seconds, 0.01);
}

} // namespace
} // namespace tv::test
