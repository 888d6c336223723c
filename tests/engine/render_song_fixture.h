// A song in the global track table for the render tests: PPQN 480, 4/4, 120 BPM, tracks
// filled event by event; the song and the run state are reset around each test.
#pragma once
#include "core/song.h"
#include "engine/render/render.h"
#include "engine/run_state.h"
#include "engine_fixture.h"
#include "tests/support/fake_engine_host.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tv::test {

class RenderSong {
public:
    RenderSong() { Reset(); }
    ~RenderSong() { Reset(); }

    static void Reset() {
        SongGlobals& song = Song();
        for (int t = 0; t < 256; ++t)
            DefaultTrack(t);
        song.NumTracks = song.NumMidiTracks = 0;
        song.MidiIO = std::make_unique<TMidiIO>();
        song.MidiIO->PPQN = 480;
        song.CurrentTempo = 500000;
        song.PlayRangeStart = song.PlayRangeStop = 0;
        engine::StopRequested() = false;
        engine::RunState().PlayEnding = false;
        engine::LiveValues().TempoFactor = 1;
        engine::LiveValues().LoopChecked = false;
    }

    // Track t on chnl (tracks are numbered from 1; NumTracks grows to t).
    TrackInfoRec& Track(int t, int chnl) {
        SongGlobals& song = Song();
        song.NumTracks = song.NumMidiTracks = std::max(song.NumTracks, t);
        TrackInfoRec& track = song.TrackInfo[size_t(t)];
        track.MidiChnl = int8_t(chnl);
        return track;
    }
    TrackDataRec& Add(int t, int32_t when, uint8_t status, uint8_t note, uint8_t vel,
                      int32_t length = 0) {
        TrackInfoRec& track = Song().TrackInfo[size_t(t)];
        TrackDataRec e;
        e.When = when;
        e.Ctrl = status;
        e.Note = note;
        e.Vel = vel;
        e.Chnl = track.MidiChnl;
        e.Trck = uint16_t(t);
        e.NLength = length;
        track.Data.push_back(e);
        return track.Data.back();
    }
    void Note(int t, int32_t when, int key, int length, int vel = 100) {
        Add(t, when, kNoteOn, uint8_t(key), uint8_t(vel), length);
    }
    void Controller(int t, int32_t when, int number, int value) {
        Add(t, when, kController, uint8_t(number), uint8_t(value));
    }
    void Tempo(int t, int32_t when, int32_t micros) { Add(t, when, kMeta, 0x51, 0).Tempo = micros; }
    // Time signature nn / 2^dd as the reader stores it.
    void Signature(int t, int32_t when, int nn, int dd) {
        Add(t, when, kMeta, 0x58, 0).Pointr = (uint32_t(nn) << 24) | (uint32_t(dd) << 16);
    }
    // Song length values the analysis would set.
    void Finish() {
        SongGlobals& song = Song();
        int32_t end = 0;
        for (int t = 1; t <= song.NumTracks; ++t) {
            auto& data = song.TrackInfo[size_t(t)].Data;
            std::stable_sort(
                data.begin(), data.end(),
                [](const TrackDataRec& a, const TrackDataRec& b) { return a.When < b.When; });
            for (const TrackDataRec& e : data)
                end = std::max(end, e.When + (e.Ctrl == kNoteOn ? e.NLength : 0));
        }
        song.MidiIO->lastNoteEnd = song.MidiIO->FullStopWhen = end;
    }
};

} // namespace tv::test
