/*
 * Adds the controller lane to the piano roll and connects it with the event list, track grid and
 * track commands. The lane is made only if the piano roll exists, and Bind then fills its hooks.
 * One hook runs the other way: the track commands read the new program number from the lane until
 * it is destroyed.
 */
#include "app/windows/controller_lane_windows.h"

#include "app/main_pages.h"
#include "app/main_window.h"
#include "app/tracks/track_commands.h"
#include "app/windows/event_list_windows.h"
#include "app/windows/piano_roll_windows.h"
#include "banks/sf2_riff.h"
#include "core/core_hooks.h"
#include "core/song.h"
#include "editors/midi/ui/draw_cc_frame.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "player/ui/track_list.h"

#include <QTabWidget>

namespace tv {
namespace {

// The bank of the track's current program, else the default bank.
TSf2Riff* TrackBank(int track) {
    if (track >= 1 && track <= Song().NumTracks) {
        const TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
        // A program index past the list, or a program without a bank, falls through to the default
        // bank.
        if (ti.currProg < ti.Progs.size() && ti.Progs[ti.currProg].Sf2)
            return ti.Progs[ti.currProg].Sf2;
    }
    return Hooks().Sounds.DefSf2();
}

void Bind(TMainForm& main, TDrawCCFrame& lane) {
    DrawCCHooks& h = lane.hooks;
    h.ChannelNumbers = [&main] { return main.Ws.Options.ChannelNumbers; };
    // The returned function keeps the bank pointer, so it must not be used after that bank is
    // gone. Without a bank it is empty.
    h.PresetNames = [](int track) -> PresetNameOf {
        const TSf2Riff* bank = TrackBank(track);
        if (!bank) return {};
        return [bank](int b, int p) { return bank->GetPresetName(b, p); };
    };
    h.ShowEventListAt = [&main](int track, int) {
        main.PageControl1->setCurrentIndex(kEventsPage);
        ShowInEventList(main, track);
    };
    h.DropEventIndex = [&main] { ClearEventIndex(main); };
    h.RefreshTempoRow = [&main] { main.TrackInfoGrid->RefreshTrack(1); };
    // 255 is reported as 0; other values pass unchanged, so 40 stays 40.
    TrackCommandsOf(main).hooks.NewProgramNumber = [&lane] {
        return lane.NewProgNum == 255 ? 0 : int(lane.NewProgNum);
    };
    // The track commands' hook refers to the lane, so its default is restored when the lane goes.
    QObject::connect(&lane, &QObject::destroyed, [&main] {
        TrackCommandsOf(main).hooks.NewProgramNumber = TrackCommandHooks{}.NewProgramNumber;
    });
}

} // namespace

void InstallControllerLaneWindows(TMainForm& main) {
    main.Windows.Register<TDrawCCFrame>("TDrawCCFrame",
                                        [](Workspace&, TMainForm& m) -> TDrawCCFrame* {
                                            TPianoRollForm* roll = PianoRollOf(m);
                                            if (!roll) return nullptr;
                                            TDrawCCFrame* lane = AddControllerLane(*roll);
                                            Bind(m, *lane);
                                            return lane;
                                        });
}

} // namespace tv
