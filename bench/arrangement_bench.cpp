// A song of 16 tracks with 50,000 notes each stored with its MIDI data in an arrangement:
// writing the file, and reading it back.
#include "core/song.h"
#include "platform/ini_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace tv;

// Fills the global song with the same data on every call, so both benchmarks work on equal input.
// Tracks count from 1 and channels from 0, so track 1 plays on channel 0.
void BuildSong() {
    SongGlobals& song = Song();
    song.MidiIO = std::make_unique<TMidiIO>();
    song.MidiIO->PPQN = 480;
    song.NumMidiTracks = song.NumTracks = 16;
    for (int t = 1; t <= 16; ++t) {
        DefaultTrack(t);
        TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        const auto ch = static_cast<int8_t>(t - 1);
        ti.MidiChnl = ti.DefMidiChnl = ch;
        // Enough for 50,000 notes and one controller per 16 notes, 3,125 in all: 53,125 events
        // without growing the vector.
        ti.Data.reserve(54000);
        for (int n = 0; n < 50000; ++n) {
            TrackDataRec e;
            e.When = n * 120;
            e.Chnl = ch;
            if (n % 16 == 0) {
                e.Ctrl = kController;
                e.Note = 7;
                e.Vel = 100;
                ti.Data.push_back(e);
            }
            e.Ctrl = kNoteOn;
            // Keys stay within 36 to 95; track 1 starts with 37, then 44.
            e.Note = static_cast<uint8_t>(36 + (n * 7 + t) % 60);
            e.Vel = 100;
            // Lengths run from 100 to 149 at a spacing of 120, so some notes overlap the next.
            e.NLength = 100 + n % 50;
            ti.Data.push_back(e);
        }
    }
}

std::string FileName() {
    return (std::filesystem::temp_directory_path() / "tonvale-bench-song.t2arr").string();
}

void BM_SaveArrangementWithMidi(benchmark::State& state) {
    BuildSong();
    const std::string name = FileName();
    for (auto _ : state) {
        // A new object each pass, so the timing covers filling it as well as writing the file.
        MemIniFile arr(name);
        Song().MidiIO->SaveMidiInArr(arr);
        if (!arr.UpdateFile()) state.SkipWithError("not written");
    }
    std::remove(name.c_str());
}
BENCHMARK(BM_SaveArrangementWithMidi)->Unit(benchmark::kMillisecond);

void BM_ReadArrangementWithMidi(benchmark::State& state) {
    BuildSong();
    const std::string name = FileName();
    {
        // The scope ends the writing object before the timed reads open the same file.
        MemIniFile arr(name);
        Song().MidiIO->SaveMidiInArr(arr);
        arr.UpdateFile();
    }
    for (auto _ : state) {
        MemIniFile arr(name);
        // Each pass reads into a fresh TMidiIO, so nothing from the pass before is left in it.
        Song().MidiIO = std::make_unique<TMidiIO>();
        if (!Song().MidiIO->ReadMidiFromArr(arr)) state.SkipWithError("not read");
    }
    std::remove(name.c_str());
}
BENCHMARK(BM_ReadArrangementWithMidi)->Unit(benchmark::kMillisecond);

} // namespace
