// The main window's mini all-notes view: one picture of a 100 000-note song at 1600 x 120 px
// (notes as rectangles, a bar grid with numbers).
#include "bench/hundred_thousand_notes.h"
#include "core/song.h"
#include "core/track_data.h"
#include "player/ui/all_notes_view.h"

#include <QApplication>

#include <memory>

#include <benchmark/benchmark.h>

namespace {

void BM_MiniViewPicture(benchmark::State& state) {
    tv::SongGlobals& song = tv::Song();
    tv::bench::FillHundredThousandNotes(song);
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
