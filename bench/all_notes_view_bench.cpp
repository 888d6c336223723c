// The main window's mini all-notes view: one picture of a 100 000-note song at 1600 x 120 px
// (notes as rectangles, a bar grid with numbers).
#include "core/song.h"
#include "core/track_data.h"
#include "player/ui/all_notes_view.h"

#include <QApplication>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

// 16 tracks of 6 250 notes each, 8th notes at PPQN 480 in 4/4.
void FillSong(tv::SongGlobals& song) {
    song.MidiIO = std::make_unique<tv::TMidiIO>();
    tv::TMidiIO& io = *song.MidiIO;
    io.PPQN = 480;
    io.BarSize = io.BeatSize = 4;
    song.NumMidiTracks = song.NumTracks = 16;
    for (int t = 1; t <= 16; ++t) {
        tv::TrackEvents& data = song.TrackInfo[size_t(t)].Data;
        for (int n = 0; n < 6250; ++n) {
            tv::TrackDataRec e;
            e.When = n * 240;
            e.Ctrl = tv::kNoteOn;
            e.Note = uint8_t(36 + (n * 7 + t * 3) % 60);
            e.NLength = 200;
            data.push_back(e);
        }
    }
    io.lastNoteEnd = io.FullStopWhen = 6250 * 240;
}

void BM_MiniViewPicture(benchmark::State& state) {
    tv::SongGlobals& song = tv::Song();
    FillSong(song);
    const tv::TrackColors colors;
    QImage image(1600, 120, QImage::Format_RGB32);
    for (auto _ : state) {
        const bool drawn = tv::RenderAllNotes(image, song, colors, tv::AllNotesLook{});
        benchmark::DoNotOptimize(drawn);
    }
}
BENCHMARK(BM_MiniViewPicture)->Unit(benchmark::kMillisecond);

} // namespace

// The application lives on main's stack, so it goes before the library's own statics.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
