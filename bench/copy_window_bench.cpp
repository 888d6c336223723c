// The multi-track copy window: a move of 20,000 selected events by a bar within a track of
// 100,000 (merged and sorted, with its undo step and the song's analysis), and one paint of the
// overview of 64 tracks of 10,000 notes at 1600 x 2048 px (the song's end, where every note
// is looked at); a zoom change with 2,000 lyric labels on the ruler, and one move of the play
// mark that does not scroll.
#include "core/midi_io.h"
#include "core/song.h"
#include "editors/midi/copy_operations.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/copy_window_paint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

using namespace tv;

void FillSong(int tracks, int notes, int32_t step) {
    SongGlobals& song = Song();
    for (int t = 1; t <= 255; ++t)
        DefaultTrack(t);
    song.MidiIO = std::make_unique<TMidiIO>();
    TMidiIO& io = *song.MidiIO;
    io.PPQN = 480;
    io.BarSize = io.BeatSize = 4;
    song.NumMidiTracks = song.NumTracks = tracks;
    for (int t = 1; t <= tracks; ++t) {
        TrackInfoRec& ti = song.TrackInfo[size_t(t)];
        ti.MidiChnl = ti.DefMidiChnl = int8_t(t % 16 == 9 ? 0 : t % 16);
        for (int n = 0; n < notes; ++n) {
            TrackDataRec e;
            e.When = n * step;
            e.Ctrl = kNoteOn;
            e.Chnl = ti.MidiChnl;
            e.Note = uint8_t(36 + (n * 7 + t * 3) % 60);
            e.Vel = 100;
            e.NLength = step - 20;
            e.Trck = uint16_t(t);
            ti.Data.push_back(e);
        }
    }
    io.lastNoteEnd = io.FullStopWhen = notes * step;
}

void BM_MoveSelectedEvents(benchmark::State& state) {
    FillSong(1, 100000, 120);
    MidiEditModel model;
    const TrackEvents original = Song().TrackInfo[1].Data;
    CopySelection sel;
    sel.track1 = sel.track2 = 1;
    sel.Time1 = 40000 * 120;
    sel.Time2 = 60000 * 120;
    sel.Tracks = {FrameTrack{1, 20000, 20000, true}};
    PasteOptions options;
    options.Dest = 1;
    options.TimeTo = sel.Time1 + 1920;
    options.Action = CopyAction::Move;
    options.OldChoiceEnabled = true;
    CopyActionHistory history;
    for (auto _ : state) {
        state.PauseTiming();
        TrackInfoRec& ti = Song().TrackInfo[1];
        ti.Data = original;
        ti.UndoData.clear();
        for (int n = 40000; n < 60000; ++n)
            ti.Data[size_t(n)].Selected = true;
        history.Clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(PasteSelection(model, sel, options, history).Done);
    }
}
BENCHMARK(BM_MoveSelectedEvents)->Unit(benchmark::kMillisecond);

void BM_OverviewPaint(benchmark::State& state) {
    FillSong(64, 10000, 240);
    const double tickWidth = 16.0 / 480;
    const BarDaraArr bars = BuildBarRuler(
        *Song().MidiIO, int32_t((Song().MidiIO->FullStopWhen + 1920) * tickWidth), tickWidth);
    const EventKindShow show;
    CopyViewLook look;
    look.TickWidth = tickWidth;
    look.Bars = &bars;
    look.Show = &show;
    QImage image(1600, 64 * 32, QImage::Format_RGB32);
    // The song's last 1600 pixels: every note of every track is looked at.
    const int left = int(Song().MidiIO->FullStopWhen * tickWidth) - 1600;
    for (auto _ : state) {
        QPainter p(&image);
        p.translate(-left, 0);
        PaintOverview(p, look, QRect(left, 0, 1600, 64 * 32), 64);
    }
}
BENCHMARK(BM_OverviewPaint)->Unit(benchmark::kMillisecond);

// One track of 4,000 notes with a lyric on every second one.
void FillLyricSong() {
    FillSong(1, 4000, 120);
    TMidiIO& io = *Song().MidiIO;
    TrackEvents& data = Song().TrackInfo[1].Data;
    TrackEvents merged;
    for (size_t n = 0; n < data.size(); ++n) {
        if (n % 2 == 0) {
            TrackDataRec lyric;
            lyric.When = data[n].When;
            lyric.Ctrl = kMeta;
            lyric.Chnl = -1;
            lyric.Note = 5;
            lyric.Pointr = uint32_t(io.NewMessage("la" + std::to_string(n)));
            merged.push_back(lyric);
        }
        merged.push_back(data[n]);
    }
    data = merged;
    io.LyricsNote = 5;
}

void BM_ZoomWithLyricLabels(benchmark::State& state) {
    FillLyricSong();
    MidiEditModel model;
    TAllCopyPasteForm form(model);
    form.resize(1200, 600);
    form.show(); // shown labels: their moves reach the window system
    form.cbShowLyrics->setChecked(true);
    if (form.LyricLabels().size() != 2000) state.SkipWithError("labels missing");
    int zoom = 6;
    for (auto _ : state) {
        form.cbZoom->setCurrentIndex(zoom);
        zoom = zoom == 6 ? 4 : 6;
    }
}
BENCHMARK(BM_ZoomWithLyricLabels)->Unit(benchmark::kMillisecond);

void BM_PlayMarkWithoutScrolling(benchmark::State& state) {
    FillLyricSong();
    MidiEditModel model;
    TAllCopyPasteForm form(model);
    form.resize(1200, 600);
    form.show();
    int32_t when = 0;
    for (auto _ : state) {
        form.ScrollToEventPos(when, true);
        when = (when + 120) % Song().MidiIO->FullStopWhen;
    }
}
BENCHMARK(BM_PlayMarkWithoutScrolling)->Unit(benchmark::kMicrosecond);

} // namespace
