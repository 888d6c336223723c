// Fixtures of the pool and assignment tests: small banks with chosen bank:program presets
// written to the test's temporary folder, and a track table of MIDI tracks.
#pragma once
#include "banks/generators.h"
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "tests/banks/bank_read.h"
#include "tests/support/sf2_builder.h"

#include <string>
#include <utility>
#include <vector>

namespace tv::test {

inline constexpr const char* kTimGM = "/usr/share/sounds/sf2/TimGM6mb.sf2";
inline constexpr const char* kFluid = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// A bank file holding one preset per bank:program pair (each plays one short sample).
inline std::string WriteBank(const std::string& name, std::vector<std::pair<int, int>> numbers) {
    Sf2Builder b;
    b.samples = {{"Sine", 0, 20, 4, 16}};
    b.smplBytes = 128;
    b.instruments = {{"Inst", {Sf2Zone{{{gen::sampleID, 0}}}}}};
    for (auto [bank, program] : numbers)
        b.presets.push_back({"P" + std::to_string(bank) + ":" + std::to_string(program),
                             static_cast<uint16_t>(program),
                             static_cast<uint16_t>(bank),
                             {Sf2Zone{{{gen::instrument, 0}}}}});
    const std::string path = TempPath(name);
    WriteFile(path, b.Build());
    return path;
}

// Tracks 1..count: MIDI tracks with one note on the given channels.
inline void MakeTracks(std::vector<int> channels) {
    for (size_t t = 1; t < Song().TrackInfo.size(); ++t)
        DefaultTrack(static_cast<int>(t));
    Song().NumTracks = Song().NumMidiTracks = static_cast<int>(channels.size());
    for (size_t i = 0; i < channels.size(); ++i) {
        TrackInfoRec& ti = Song().TrackInfo[i + 1];
        ti.MidiChnl = static_cast<int8_t>(channels[i]);
        TrackDataRec note;
        note.Ctrl = kNoteOn;
        note.Note = 60;
        note.Vel = 100;
        note.NLength = 10;
        ti.Data.push_back(note);
        ti.Progs.resize(1);
        ti.numProgs = 1;
    }
}

// Empties the track table so no program entry outlives the banks of a test.
struct SongReset {
    ~SongReset() {
        for (TrackInfoRec& ti : Song().TrackInfo)
            ti.Progs.clear();
        Song().NumTracks = Song().NumMidiTracks = 0;
    }
};

} // namespace tv::test
