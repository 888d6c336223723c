// What the seek tests of the song pictures share: a 60-bar song (4/4, then 3/4 from bar 3, a
// note on every beat) and a render that records its jumps instead of playing.
#pragma once
#include "app/hosts/song_render.h"
#include "app_fixture.h"
#include "core/song.h"
#include "tests/support/temp_files.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tv::test {

// PPQN 96: bars 1-2 in 4/4, then 3/4; a note on every beat up to bar 60.
inline std::string SixtyBarSong(const std::string& path) {
    std::ostringstream csv;
    csv << "0, 0, Header, 1, 2, 96\n1, 0, Start_track\n1, 0, Time_signature, 4, 2, 24, 8\n"
           "1, 0, Tempo, 500000\n1, 768, Time_signature, 3, 2, 24, 8\n"
           "1, 768, Marker_t, \"loopStart\"\n1, 1632, Marker_t, \"LOOPEND\"\n"
           "1, 1632, End_track\n2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
    const int32_t end = 768 + 58 * 288;
    for (int32_t t = 0; t < end; t += 96)
        csv << "2, " << t << ", Note_on_c, 0, " << 48 + (t / 96) % 24 << ", 90\n2, " << t + 80
            << ", Note_off_c, 0, " << 48 + (t / 96) % 24 << ", 0\n";
    csv << "2, " << end << ", End_track\n0, 0, End_of_file\n";
    return CsvMidi(csv.str(), path);
}

// A render that records its jumps; it may be writing a file.
class JumpRender : public SongRender {
public:
    void Stop() override {}
    void GoToWhen(int32_t tick) override { jumps.push_back(tick); }
    bool WritingFile() const override { return writing; }
    std::vector<int32_t> jumps;
    bool writing = false;
};

// The program started on the 60-bar song; a song "plays" through a JumpRender.
class SeekAppTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
        QuietStart();
        StartProgram({SixtyBarSong(TempPath("sixty.mid"))});
        ASSERT_TRUE(WaitFor([] { return Song().SongLengthSec > 0; }));
    }
    void TearDown() override {
        if (ws) {
            ws->Play.Playing = false;
            ws->Render.reset();
        }
        AppTest::TearDown();
    }
    JumpRender* Playing() {
        auto owned = std::make_unique<JumpRender>();
        JumpRender* render = owned.get();
        ws->Render = std::move(owned);
        ws->Play.Playing = true;
        return render;
    }
};

} // namespace tv::test
