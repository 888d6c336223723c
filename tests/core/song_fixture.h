// Test helpers: a fresh song in the global track table, event builders and the reset of hooks
// and options between tests.
#pragma once
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/midi_save_files.h"
#include "core/song.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace tv::test {

// Base for tests that work on the global song. SetUp and TearDown both reset the hooks, options
// and file operations, so nothing set by one test reaches the next.
class SongTest : public ::testing::Test {
protected:
    void SetUp() override {
        // All tracks are reset, not only those in use, since an earlier test may have filled more.
        for (int t = 1; t <= 255; ++t)
            DefaultTrack(t);
        Song().NumMidiTracks = Song().NumTracks = 0;
        // Destroys the previous object, so a reference taken from Io() earlier is no longer valid.
        Song().MidiIO = std::make_unique<TMidiIO>();
        Song().SongLengthSec = 0;
        Hooks() = CoreHooks{};
        Options() = CoreOptions{};
        SaveFileOps() = DefaultSaveFileOps();
    }
    void TearDown() override {
        Hooks() = CoreHooks{};
        Options() = CoreOptions{};
        SaveFileOps() = DefaultSaveFileOps();
    }

    TMidiIO& Io() { return *Song().MidiIO; }
    // The number is used directly as the index, so track 1 is entry 1.
    TrackInfoRec& T(int t) { return Song().TrackInfo[static_cast<size_t>(t)]; }

    // Fills tracks 1..n (each given its channel) and sets the track counts.
    void Tracks(std::initializer_list<int8_t> channels) {
        int t = 0;
        for (int8_t ch : channels) {
            ++t;
            T(t).MidiChnl = T(t).DefMidiChnl = ch;
        }
        Song().NumMidiTracks = Song().NumTracks = t;
    }
};

// Sets the common fields only; the rest keep the defaults of TrackDataRec.
inline TrackDataRec Ev(int32_t when, uint8_t ctrl, int8_t chnl, uint8_t note, uint8_t vel) {
    TrackDataRec e;
    e.When = when;
    e.Ctrl = ctrl;
    e.Chnl = chnl;
    e.Note = note;
    e.Vel = vel;
    return e;
}
inline TrackDataRec NoteEv(int32_t when, int8_t ch, uint8_t key, uint8_t vel, int32_t len) {
    TrackDataRec e = Ev(when, kNoteOn, ch, key, vel);
    e.NLength = len;
    return e;
}
inline TrackDataRec CcEv(int32_t when, int8_t ch, uint8_t cc, uint8_t value) {
    return Ev(when, kController, ch, cc, value);
}
inline TrackDataRec PcEv(int32_t when, int8_t ch, uint8_t program) {
    return Ev(when, kProgramChange, ch, program, 0);
}
// Takes a signed bend with 0 as the centre. 0 becomes 8192, which splits into low 0 and high 64.
// Pointr keeps the signed number itself.
inline TrackDataRec BendEv(int32_t when, int8_t ch, int32_t bend) {
    const int32_t raw = bend + 8192;
    TrackDataRec e =
        Ev(when, kPitchBend, ch, static_cast<uint8_t>(raw & 0x7F), static_cast<uint8_t>(raw >> 7));
    e.Pointr = static_cast<uint32_t>(bend);
    return e;
}
// Meta events belong to no channel, hence -1, and carry their type in Note.
inline TrackDataRec MetaEv(int32_t when, uint8_t type, uint32_t pointr = 0, uint8_t vel = 0) {
    TrackDataRec e = Ev(when, kMeta, -1, type, vel);
    e.Pointr = pointr;
    return e;
}
inline TrackDataRec TempoEv(int32_t when, int32_t tempo) {
    TrackDataRec e = MetaEv(when, 0x51);
    e.Tempo = tempo;
    return e;
}
// Packs the four data bytes of the event into Pointr. dd is the power of two of the denominator,
// so 4/4 is nn 4 and dd 2 and gives 0x04021808.
inline TrackDataRec TimeSigEv(int32_t when, uint8_t nn, uint8_t dd) {
    return MetaEv(when, 0x58, (uint32_t{nn} << 24) | (uint32_t{dd} << 16) | (24u << 8) | 8u);
}

} // namespace tv::test
