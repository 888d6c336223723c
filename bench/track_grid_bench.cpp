// The track grid with 255 tracks: a full repaint with every row in view, and the window-thread
// work of one activity notification (one value from every track's queue, then the activity
// and note-count cells invalidated).
#include "core/song.h"
#include "player/track_activity.h"
#include "player/ui/track_list.h"

#include <QApplication>
#include <QHeaderView>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 255 MIDI tracks with notes and a program, every other one selected.
void FillSong() {
    tv::SongGlobals& song = tv::Song();
    for (int t = 1; t <= 255; ++t) {
        tv::DefaultTrack(t);
        tv::TrackInfoRec& ti = song.TrackInfo[size_t(t)];
        ti.OrigTrack = static_cast<uint16_t>(t);
        ti.MidiChnl = ti.DefMidiChnl = static_cast<int8_t>(t % 16);
        ti.TrName = "Track " + std::to_string(t);
        ti.NumNotes = 1000 + t;
        ti.Selected = t % 2 == 0;
        tv::TrackDataRec note;
        note.Ctrl = tv::kNoteOn;
        ti.Data.assign(1, note);
        tv::TProgsRec p;
        p.ArrPreset = p.DefPreset = static_cast<uint8_t>(t % 128);
        ti.Progs.assign(1, p);
    }
    song.NumTracks = song.NumMidiTracks = 255;
}

struct Grid {
    tv::TrackList list;
    bool playing = false;
    Grid() {
        FillSong();
        list.Look.ShowActivity = [this] { return playing; };
        list.Rebuild();
        list.resize(1200, list.horizontalHeader()->height() +
                              255 * list.verticalHeader()->defaultSectionSize() + 4);
        list.show();
        QApplication::processEvents();
        // Choosing the current row selected only it: put the selection of the song back.
        for (int t = 1; t <= 255; ++t)
            tv::Song().TrackInfo[size_t(t)].Selected = t % 2 == 0;
    }
};

void BM_TrackGridFullRepaint255(benchmark::State& state) {
    Grid grid;
    for (auto _ : state)
        grid.list.viewport()->repaint();
}
BENCHMARK(BM_TrackGridFullRepaint255)->Unit(benchmark::kMillisecond);

void BM_ShowTrackActivity255(benchmark::State& state) {
    Grid grid;
    grid.playing = true;
    tv::SongGlobals& song = tv::Song();
    int slide = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int t = 1; t <= 255; ++t)
            song.TrackInfo[size_t(t)].MaxNotesPlaying.Push(t % 11);
        state.ResumeTiming();
        tv::TakeTrackActivity();
        grid.list.RefreshActivity();
        slide = tv::SlidePolyphony(slide, 300);
        benchmark::DoNotOptimize(slide);
    }
}
BENCHMARK(BM_ShowTrackActivity255)->Unit(benchmark::kMicrosecond);

} // namespace
