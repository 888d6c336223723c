// The controller lane under the piano roll: painting a lane 1600 pixels wide with 50,000
// volume events in view, and one line drawn across a track of 100,000 controller events (the
// undo step, the removal of the span, the insertion of the drawn points and the analysis).
#include "bench/piano_roll_bench_roll.h"
#include "core/song.h"
#include "editors/midi/controller_lane_edit.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/draw_cc_frame.h"
#include "editors/midi/ui/piano_roll_form.h"

#include <QApplication>
#include <QTabWidget>

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

constexpr int kVolume = kLaneController + 7;

// Track 1 holds count volume events, step ticks apart.
void FillVolume(int count, int step) {
    TrackInfoRec& ti = Song().TrackInfo[1];
    ti.Data.clear();
    ti.UndoData.clear();
    ti.MidiChnl = ti.DefMidiChnl = 0;
    for (int i = 0; i < count; ++i) {
        TrackDataRec e;
        e.When = int32_t(int64_t(i) * step / 100);
        e.Ctrl = kController;
        e.Note = 7;
        e.Vel = uint8_t(i % 128);
        e.Trck = 1;
        ti.Data.push_back(e);
    }
}

void BM_PaintLane(benchmark::State& state) {
    bench::RollBench roll("Vertical Zoom=3\nHorizontal zoom=32\n");
    // 50 quarters of 480 ticks fill 1600 pixels: every event is in view.
    FillVolume(50000, 48);
    TDrawCCFrame* lane = AddControllerLane(*roll.form);
    roll.form->PRPageControl->setCurrentIndex(0);
    lane->SetWindowHeight(128);
    QApplication::processEvents();
    lane->ChooseController(kVolume);
    lane->pbController->resize(1600, lane->pbController->height());
    for (auto _ : state)
        lane->pbController->repaint();
    state.counters["events"] = double(CountLaneEvents(Song().TrackInfo[1].Data, kVolume, -1));
}
BENCHMARK(BM_PaintLane)->Unit(benchmark::kMillisecond);

void BM_LineAcrossTrack(benchmark::State& state) {
    bench::FillHundredThousandNotes(Song());
    Song().NumMidiTracks = Song().NumTracks = 1;
    FillVolume(100000, 2400); // 24 ticks apart: 1,000 in the line's span
    const TrackEvents original = Song().TrackInfo[1].Data;
    MidiEditModel model;
    LaneGesture g;
    g.Track = 1;
    g.Kind = kVolume;
    g.LaneHeight = 132;
    g.Axis = LaneAxis{0, 32, 480};
    g.Points = LinePoints({0, 127}, {1599, 0}, g.LaneHeight);
    for (auto _ : state) {
        state.PauseTiming();
        Song().TrackInfo[1].Data = original;
        Song().TrackInfo[1].UndoData.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(ApplyLaneGesture(model, g));
    }
    state.counters["events"] = double(Song().TrackInfo[1].Data.size());
}
BENCHMARK(BM_LineAcrossTrack)->Unit(benchmark::kMillisecond);

} // namespace
