/*
 * Turns a clicked fraction of the song into an entry of the beat table and sends the running
 * render to that beat's start.
 */
#include "app/tracks/song_seek.h"

#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/synth_form.h"
#include "core/round_even.h"
#include "core/song.h"
#include "engine/render_globals.h"
#include "platform/format.h"
#include "platform/ui_host.h"
#include "player/play_range.h"

#include <QPushButton>

namespace tv {

bool SeekPlayingSong(Workspace& ws, TMainForm& main, float fraction) {
    // A file being written is never cut by a jump.
    if (!ws.Play.Playing || !ws.Render || ws.Render->WritingFile()) return false;
    // The mark follows the click itself, not the beat found later: 0.5 on a range 400 pixels wide
    // puts it at 200.
    if (auto* rack = main.Windows.Get<TSynthForm>())
        rack->btnPlayPos->move(RoundEven(double(rack->pbRange->width()) * fraction), 0);
    BeatTimeTable& table = ws.BeatTable;
    // The table is brought up to date with the live tempo factor before it is searched.
    if (table.GetTimeArray(Song(), engine::LiveValues().TempoFactor) < 0 || !Song().MidiIO)
        return false;
    const int i = SeekBeat(table.Entries(), fraction, Song().MidiIO->FullStopWhen);
    if (i < 0) return false;
    const TimeEventRec& beat = table.Entries()[size_t(i)];
    Ui().SetStatusText(
        0, Format("Position %.3d:%.2d, %.1f sec", beat.Bar, beat.Beat, double(beat.AbsTime)));
    ws.Render->GoToWhen(beat.Start);
    return true;
}

} // namespace tv
