// The roll's marker list on the 100 000-note song with 2 000 markers: one repaint of the list,
// and one sorted add that both marker lists follow (the roll's, and a combo refilled as the
// Synth Rack's is).
#include "bench/piano_roll_bench_roll.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "core/markers.h"
#include "core/song.h"
#include "editors/midi/ui/piano_roll_form.h"

#include <QComboBox>
#include <QImage>
#include <QListWidget>

#include <benchmark/benchmark.h>

namespace {

constexpr int kMarkers = 2000;

// The base class fills the song and shows the roll first, so the markers are added to a list that
// is already on screen.
struct MarkerRoll : tv::bench::RollBench {
    MarkerRoll() : RollBench("Vertical Zoom=8\n") {
        tv::Options().SortMarkersAutomatically = true;
        tv::EmptyMarkerList();
        // Markers lie 96 ticks apart, from tick 0 to 191,904 for the last one, and are added in
        // time order.
        for (int i = 0; i < kMarkers; ++i)
            tv::AddMarker("Marker " + std::to_string(i), i * 96, tv::mrtUser, 0);
        form->lbMarkers->resize(220, 900);
        QApplication::processEvents();
    }
    // Runs before the base class destroys the form, so the global marker list is emptied while the
    // roll that shows it still exists.
    ~MarkerRoll() { tv::EmptyMarkerList(); }
};

void BM_MarkerListRepaint(benchmark::State& state) {
    MarkerRoll roll;
    QWidget* viewport = roll.form->lbMarkers->viewport();
    QImage image(viewport->size(), QImage::Format_RGB32);
    // Rendering into an image paints at once, without waiting for the event loop to deliver a
    // paint event.
    for (auto _ : state)
        viewport->render(&image);
}
BENCHMARK(BM_MarkerListRepaint)->Unit(benchmark::kMillisecond);

void BM_SortedAddWithBothLists(benchmark::State& state) {
    MarkerRoll roll;
    QComboBox rack;
    const auto refill = [&rack] {
        rack.clear();
        for (const auto& m : tv::Song().Markers)
            rack.addItem(QString::fromStdString(m->Txt));
    };
    refill();
    // All three callbacks refill the combo from scratch. They hold references to locals, so the
    // subscription has to end before this function returns.
    const int watch = tv::Hooks().Views.Markers.Subscribe(
        {[&](const tv::TMarker&) { refill(); }, refill, [&](size_t) { refill(); }});
    auto& markers = tv::Song().Markers;
    for (auto _ : state) {
        // Tick 96,005 falls between marker 1000 at 96,000 and marker 1001 at 96,096, so the sorted
        // add puts the new marker at index 1001.
        tv::AddMarker("Added", kMarkers / 2 * 96 + 5, tv::mrtUser, 0);
        state.PauseTiming();
        // Takes the added marker out again, untimed, so that each pass starts from 2,000 markers.
        // Erasing from the vector tells nobody, hence the Removed call with the same index.
        markers.erase(markers.begin() + kMarkers / 2 + 1);
        tv::Hooks().Views.Markers.Removed(size_t(kMarkers / 2 + 1));
        state.ResumeTiming();
    }
    tv::Hooks().Views.Markers.Unsubscribe(watch);
}
BENCHMARK(BM_SortedAddWithBothLists)->Unit(benchmark::kMicrosecond);

} // namespace
