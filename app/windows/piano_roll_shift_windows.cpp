/*
 * Carries changes made in the roll's track page and key panel to the rack and the scale tuning. A
 * moved play range is read from the song, split into bar, beat and tick, and written to both the
 * stored edits and the visible fields before the range times are worked out again. The hooks look
 * up the rack and the tuning form at each call, so either may be absent.
 */
#include "app/windows/piano_roll_shift_windows.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/windows/piano_roll_windows.h"
#include "app/windows/tuning_windows.h"
#include "core/midi_io.h"
#include "core/song.h"
#include "editors/midi/ui/edit_track_page.h"
#include "editors/midi/ui/key_scale_panel.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "engine/ui/scale_tuning_form.h"
#include "player/play_range.h"

#include <QSignalBlocker>
#include <QSpinBox>

namespace tv {
namespace {

// One trio of the panel shows a tick; the fields' own handlers stay quiet.
void ShowTick(int32_t tick, QSpinBox* bar, QSpinBox* beat, QSpinBox* ticks, int& barEdit,
              int& beatEdit, int& ticksEdit) {
    int32_t b = 1, bt = 1, t = 0;
    Song().MidiIO->GetBarBeatTick(tick, b, bt, t);
    // The edits are stored directly because the fields' signals are blocked below and their
    // handlers will not copy the values.
    barEdit = b;
    beatEdit = bt;
    ticksEdit = t;
    const QSignalBlocker x(bar), y(beat), z(ticks);
    bar->setValue(b);
    beat->setValue(bt);
    ticks->setValue(t);
}

// The song's moved play range in the Synth Rack's start and stop fields; an unset end stays.
void ShowMovedPlayRange(TMainForm& main) {
    TSynthForm* rack = main.Windows.Get<TSynthForm>();
    auto* panel = rack ? rack->findChild<TPlayRangePanel*>() : nullptr;
    const SongGlobals& song = Song();
    // Without MidiIO a tick cannot be turned into bar and beat, so nothing is changed.
    if (!panel || !song.MidiIO) return;
    RangeEdits& e = panel->Range().Edits;
    // Zero or less counts as unset, and each end is tested alone: with a start of 0 and a stop of
    // 960 only the stop fields change.
    if (song.PlayRangeStart > 0)
        ShowTick(song.PlayRangeStart, panel->spedBarStart, panel->spedBeatStart,
                 panel->spedTicksStart, e.StartBar, e.StartBeat, e.StartTicks);
    if (song.PlayRangeStop > 0)
        ShowTick(song.PlayRangeStop, panel->spedBarStop, panel->spedBeatStop, panel->spedTicksStop,
                 e.StopBar, e.StopBeat, e.StopTicks);
    // The times are worked out after both ends are stored and shown last, so the panel does not
    // show times of the old range.
    panel->Range().UpdateRangeTimes();
    panel->ShowRangeTimes();
}

} // namespace

void BindShiftAndScale(TMainForm& main, TPianoRollForm& roll) {
    roll.EditTrackPage->hooks.PlayRangeMoved = [&main] { ShowMovedPlayRange(main); };
    KeyScaleHooks hooks;
    // The root key is set before the scale handler runs, so the handler works with the new root; a
    // tuning form that exists is then refreshed.
    hooks.ApplyTuningRoot = [&main](int root) {
        main.Ws.Tuning.SetRootKey(root);
        main.Ws.Tuning.cbTuningScalesClick();
        if (auto* form = main.Windows.Get<engine::TScaleTuningForm>()) form->Refresh();
    };
    hooks.ShowScaleTuning = [&main] { ShowScaleTuning(main); };
    roll.KeyScale->SetHooks(std::move(hooks));
}

void LoadShiftSettingsAtOpen(TMainForm& main) {
    if (TPianoRollForm* roll = PianoRollOf(main))
        roll->EditTrackPage->btnLoadChangePositionClick(false);
}

} // namespace tv
