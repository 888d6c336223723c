// The piano roll's mouse editing of a 100 000-note song, as 16 tracks of 6 250 notes (argument
// 16) and as one track (argument 1), painting excluded: a note move's press and release with
// its undo step, one drag step of a moved note, and a rectangle selection over the whole song.
#include "bench/hundred_thousand_notes.h"
#include "bench/piano_roll_bench_roll.h"
#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/track_undo.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>
#include <memory>

#include <benchmark/benchmark.h>

namespace {

// The song in tracks tracks, the first one edited, in a roll that does not paint.
struct EditRoll {
    tv::TrackColors colors;
    std::unique_ptr<tv::TPianoRollForm> form;
    tv::MidiEditModel model;

    explicit EditRoll(int tracks) {
        tv::SongGlobals& song = tv::Song();
        tv::bench::FillHundredThousandNotes(song);
        if (tracks == 1) { // every note in track 1, in time order
            tv::TrackEvents all;
            for (int t = 1; t <= 16; ++t)
                for (tv::TrackDataRec e : song.TrackInfo[size_t(t)].Data) {
                    e.When = e.When * 16 + (t - 1) * 15;
                    all.push_back(e);
                }
            std::sort(all.begin(), all.end(),
                      [](const tv::TrackDataRec& a, const tv::TrackDataRec& b) {
                          return a.When < b.When;
                      });
            song.TrackInfo[1].Data = std::move(all);
            song.TrackInfo[1].NumNotes = 100000;
            song.MidiIO->lastNoteEnd = song.MidiIO->FullStopWhen =
                song.TrackInfo[1].Data.back().When + 200;
            song.NumMidiTracks = song.NumTracks = 1;
        }
        for (int t = 1; t <= song.NumMidiTracks; ++t) {
            song.TrackInfo[size_t(t)].Play = song.TrackInfo[size_t(t)].Active = true;
            song.TrackInfo[size_t(t)].UndoData.clear();
        }
        form =
            tv::bench::MakeBenchRoll(colors, "Vertical Zoom=3\nHorizontal zoom=32\nGrid size=4\n");
        form->SetEditModel(&model);
        form->pPianoRoll->viewport()->setUpdatesEnabled(false); // painting is measured elsewhere
        QApplication::processEvents();
    }
    QWidget* Viewport() { return form->pPianoRoll->viewport(); }
    void Send(QEvent::Type type, QPoint p) {
        QMouseEvent e(type, p, Viewport()->mapToGlobal(p),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &e);
    }
    // The viewport point over the left part of a note in the middle of the edited track.
    QPoint MiddleNote() {
        const tv::TrackEvents& data = tv::Song().TrackInfo[1].Data;
        const tv::TrackDataRec& e = data[data.size() / 2];
        const float ppt = form->Ppt();
        const int x = tv::TickToMouseX(e.When, ppt) + 1;
        form->ScrollToX(x - 200);
        QScrollBar* v = form->pPianoRoll->verticalScrollBar();
        v->setValue(tv::RowCentre(e.Note, form->Look().KeyHeight) - 200);
        return QPoint(x - form->HorzPosition(),
                      tv::RowCentre(e.Note, form->Look().KeyHeight) - form->VertPosition());
    }
};

void BM_RollMovePressRelease(benchmark::State& state) {
    EditRoll roll(int(state.range(0)));
    roll.form->btnTools[int(tv::RollTool::MoveNote)]->click();
    const QPoint at = roll.MiddleNote();
    for (auto _ : state) {
        roll.Send(QEvent::MouseButtonPress, at);
        roll.Send(QEvent::MouseButtonRelease, at);
        state.PauseTiming();
        tv::RemoveUndoData(roll.model, 1); // memory stays flat
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RollMovePressRelease)->Arg(16)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RollDragStep(benchmark::State& state) {
    EditRoll roll(int(state.range(0)));
    roll.form->btnTools[int(tv::RollTool::MoveNote)]->click();
    const QPoint at = roll.MiddleNote();
    roll.Send(QEvent::MouseButtonPress, at);
    bool away = false;
    for (auto _ : state) {
        away = !away;
        roll.Send(QEvent::MouseMove, at + (away ? QPoint(40, 16) : QPoint(0, 0)));
    }
    roll.Send(QEvent::MouseButtonRelease, at);
}
BENCHMARK(BM_RollDragStep)->Arg(16)->Arg(1)->Unit(benchmark::kMillisecond);

// Every event of the edited track whatever its key: the roll's rows lie between y 0 and the
// bottom, and the song's end is the range's right end.
void BM_RollRectangleWholeSong(benchmark::State& state) {
    EditRoll roll(int(state.range(0)));
    roll.form->btnTools[int(tv::RollTool::SelectNotes)]->click();
    roll.form->ScrollToX(0);
    roll.form->pPianoRoll->verticalScrollBar()->setValue(0);
    const QPoint from(0, 0);
    const int right = roll.form->pPianoRoll->HorzRange();
    const QPoint to(right, 120 * roll.form->Look().KeyHeight - 1);
    for (auto _ : state) {
        roll.form->btnTools[int(tv::RollTool::SelectNotes)]->click();
        roll.Send(QEvent::MouseButtonPress, from);
        roll.Send(QEvent::MouseMove, to);
        roll.Send(QEvent::MouseButtonRelease, to);
    }
    state.counters["selected"] = roll.form->GetNumSelNotes(false);
}
BENCHMARK(BM_RollRectangleWholeSong)->Arg(16)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
