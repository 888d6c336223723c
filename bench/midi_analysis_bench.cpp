// Full track analysis and SaveFile of a song of 16 tracks with 50,000 notes each, built in
// memory directly in the track table.
#include "core/song.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace tv;

void BuildSong() {
    SongGlobals& song = Song();
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->PPQN = 480;
    song.NumMidiTracks = song.NumTracks = 16;
    for (int t = 1; t <= 16; ++t) {
        // Comes before the fields set below, so that those values are the ones that stay.
        DefaultTrack(t);
        TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        const auto ch = static_cast<int8_t>(t - 1);
        ti.MidiChnl = ti.DefMidiChnl = ch;
        ti.TrName = "Track " + std::to_string(t);
        TrackEvents& data = ti.Data;
        // Track 1 gets 53,911 events and the others 53,910: 50,000 notes, 3,125 volume changes,
        // 782 pitch bends and the few at tick 0. The reserve holds them without growing.
        data.reserve(60000);
        auto add = [&](int32_t when, uint8_t ctrl, uint8_t note, uint8_t vel, int32_t len) {
            TrackDataRec e;
            e.When = when;
            e.Ctrl = ctrl;
            e.Chnl = ctrl == kMeta ? -1 : ch;
            e.Note = note;
            e.Vel = vel;
            e.NLength = len;
            data.push_back(e);
        };
        add(0, kMeta, 0x03, 0, 0);
        if (t == 1) {
            // Built by hand because add has no tempo parameter. Meta type 0x51 sets the tempo,
            // here 500,000 microseconds per quarter note, or 120 beats per minute.
            TrackDataRec tempo;
            tempo.Ctrl = kMeta;
            tempo.Chnl = -1;
            tempo.Note = 0x51;
            tempo.Tempo = 500000;
            data.push_back(tempo);
        }
        // Controller 0 selects the bank and has to precede the program change, which then picks
        // from that bank.
        add(0, kController, 0, 0, 0);
        add(0, kProgramChange, static_cast<uint8_t>(t * 3), 0, 0);
        for (int n = 0; n < 50000; ++n) {
            const int32_t when = n * 120;
            if (n % 16 == 0) add(when, kController, 7, static_cast<uint8_t>(90 + n % 3), 0);
            if (n % 64 == 0) add(when, kPitchBend, 0, 64, 0);
            // Lengths run from 100 to 149 ticks at a spacing of 120, so some notes overlap the
            // next. A key returns only after 60 notes, as 7 and 60 share no factor, so a note
            // never overlaps another on its own key.
            add(when, kNoteOn, static_cast<uint8_t>(36 + (n * 7 + t) % 60), 100, 100 + n % 50);
        }
    }
}

void BM_AnalyzeTracks(benchmark::State& state) {
    BuildSong();
    for (auto _ : state) {
        // The song is not rebuilt between passes, so from the second on the analysis runs over
        // tracks it has already been through.
        Song().MidiIO->AnalyzeTracks(0, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_AnalyzeTracks)->Unit(benchmark::kMillisecond);

void BM_SaveFile(benchmark::State& state) {
    BuildSong();
    // The song is analysed once before the loop, which leaves only the saving in the timed part.
    Song().MidiIO->AnalyzeTracks(0, true);
    const std::string name =
        (std::filesystem::temp_directory_path() / "tonvale-bench-song.mid").string();
    for (auto _ : state) {
        // A fresh copy for each pass keeps name unchanged for the removal at the end, whatever
        // happens to the string passed in.
        std::string file = name;
        if (!Song().MidiIO->SaveFile(file, false, false, false)) state.SkipWithError("not saved");
    }
    std::remove(name.c_str());
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

} // namespace
