// The song options ("Other Options"): every stored key loaded from an arrangement file and
// saved back into it (budget 5 ms), and a change of the initial silence through the page's
// field on an opened song of 100,000 events, every event moved and the tracks analysed again
// (budget 20 ms).
#include "bench/app_main_window.h"

#include "core/song.h"
#include "options/song_options.h"
#include "options/song_options_ini.h"
#include "options/ui/other_options_form.h"
#include "platform/ini_file.h"
#include "tests/support/smf_builder.h"

#include <QSpinBox>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

namespace {

namespace fs = std::filesystem;

// Each pass parses the arrangement file that the pass before it wrote, so load and save are
// measured as a round trip through the disk.
void BM_LoadAndSaveSongOptions(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / "tv_song_options_bench";
    fs::create_directories(root);
    const std::string arrFile = (root / "song.t2arr").string();
    // Built once outside the loop: the time covers opening the arrangement file but not the
    // settings file.
    const tv::MemIniFile settings((root / "Tonvale.ini").string());
    {
        // Seeds the arrangement file so that the first timed load already finds stored options.
        // The block ends the life of this MemIniFile before the loop opens the same path.
        tv::SongOptions o;
        o.SampleRates.push_back(96000);
        o.OutputVolume = 3;
        o.InitialSilence = 2;
        o.FadeOut = true;
        o.FadeOutSec = 4.5;
        tv::MemIniFile arr(arrFile);
        tv::SaveSongOptions(arr, true, o);
        if (!arr.UpdateFile()) return state.SkipWithError("arrangement not written");
    }
    for (auto _ : state) {
        tv::MemIniFile arr(arrFile);
        tv::SongOptions o;
        tv::LoadSongOptions(&arr, settings, "/usr/share/sounds/sf2/TimGM6mb.sf2", o);
        tv::SaveSongOptions(arr, true, o);
        if (!arr.UpdateFile()) state.SkipWithError("arrangement not written");
    }
    // The folder must last until here, since every pass reopens and rewrites the file inside it.
    fs::remove_all(root);
}
BENCHMARK(BM_LoadAndSaveSongOptions)->Unit(benchmark::kMicrosecond);

// 16 tracks of 6,250 notes each (PPQN 480), a note every sixteenth.
std::string HundredThousandEventSong() {
    std::vector<tv::test::SmfTrack> tracks(16);
    for (int t = 0; t < 16; ++t) {
        tv::test::SmfTrack& track = tracks[size_t(t)];
        for (int n = 0; n < 6250; ++n) {
            // With a step of 5 modulo 60 a track cycles through 12 keys: track 0 plays 36, 41, 46
            // and so on up to 91, then 36 again.
            const int key = 36 + (n * 5 + t) % 60;
            // A gap of 20 ticks plus a length of 100 makes 120, a sixteenth at PPQN 480. The first
            // note has no gap, so every track starts at tick 0.
            track.NoteOn(n ? 20 : 0, t, key, 90).NoteOff(100, t, key);
        }
        track.EndOfTrack();
    }
    const std::string path = (fs::temp_directory_path() / "tv_silence_bench.mid").string();
    tv::test::WriteFile(path, tv::test::SmfFile(1, 480, tracks));
    return path;
}

void BM_InitialSilenceChange100000(benchmark::State& state) {
    tv::bench::BenchMainWindow app({HundredThousandEventSong()});
    auto* form = app.main->Windows.Get<tv::TOtherOptionsForm>();
    if (!form) return state.SkipWithError("no Other Options page");
    size_t events = 0;
    for (int t = 1; t <= tv::Song().NumTracks; ++t)
        events += tv::Song().TrackInfo[size_t(t)].Data.size();
    // Taken before the first change, as the reference for the check after the loop. front() needs
    // track 1 to hold at least one event.
    const int32_t firstTick = tv::Song().TrackInfo[1].Data.front().When;
    int beats = 0;
    for (auto _ : state) {
        // Gives 1, 2, 1, 2 and so on. QSpinBox signals a change only when the value differs from
        // the current one, so setting the same number twice would measure nothing.
        beats = beats == 1 ? 2 : 1;
        form->spedInitialSilence->setValue(beats);
    }
    // The loop leaves the field at 1 or 2 beats, never at 0, so for a song opened without initial
    // silence an unchanged first tick means that the field did not reach the events.
    if (tv::Song().TrackInfo[1].Data.front().When == firstTick)
        state.SkipWithError("the events did not move");
    state.counters["events"] = double(events);
}
BENCHMARK(BM_InitialSilenceChange100000)->Unit(benchmark::kMillisecond);

} // namespace
