// The main window's mini all-notes view: one picture of a 100 000-note song at 1600 x 120 px
// (notes as rectangles, a bar grid with numbers).
#include "bench/hundred_thousand_notes.h"
#include "core/song.h"
#include "core/track_data.h"
#include "player/ui/all_notes_view.h"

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
