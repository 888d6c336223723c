/*
 * Serves the menu commands that rename a track, describe its SoundFont, clear its effect bus and
 * open the SoundFont web page. Renaming runs a modal dialog and lets the result flags decide which
 * views, buttons and change marks follow. One command object per main window holds the editing
 * flag, which the grid reads through a callback to draw its name header.
 */
#include "app/tracks/track_name_commands.h"

#include "app/main_window.h"
#include "banks/sf2_riff.h"
#include "core/song.h"
#include "platform/ui_host.h"
#include "player/sound_font_info.h"
#include "player/ui/track_list.h"
#include "player/ui/track_name_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QToolButton>
#include <QUrl>

namespace tv {
namespace {

// The page that lists SoundFonts on the maker's site.
constexpr const char* kMoreSoundFontsPage = "https://www.tonvale.org/soundfonts";

// This index is not checked, so InSong has to come first.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

bool InSong(int track) {
    return track >= 1 && track <= Song().NumTracks;
}

// The name header is in its editing state from the dialog's start to every end of it.
class NameEditingState {
public:
    // Refresh and processEvents let the header show its new state before the dialog's own event
    // loop starts.
    NameEditingState(bool& flag, TrackList& grid) : flag_(flag), grid_(grid) {
        flag_ = true;
        grid_.Refresh();
        QApplication::processEvents();
    }
    // Runs on every way out of RenameTrackClick, including Cancel and the early returns, so the
    // header cannot stay in its editing state.
    ~NameEditingState() {
        flag_ = false;
        grid_.Refresh();
    }

private:
    bool& flag_;
    TrackList& grid_;
};

} // namespace

TrackNameCommands::TrackNameCommands(TMainForm& form) : QObject(&form), form_(form) {
    setObjectName("TrackNameCommands");
    // The grid asks for the flag through this callback, so changing the flag shows only after a
    // Refresh.
    form.TrackInfoGrid->Look.MarkRenamed = [this] { return nameEditing_; };
}

void TrackNameCommands::RenameTrackClick() {
    const int track = form_.GetFocusedTrack();
    if (!InSong(track)) return;
    NameEditingState editing(nameEditing_, *form_.TrackInfoGrid);
    TfEditTrackName dialog(&form_);
    dialog.Prepare(Track(track).TrName, CanRevertTrackName(track), CanRevertAllTrackNames(track));
    if (QToolButton* name = form_.TrackInfoGrid->HeaderButton("btnTrackname"))
        dialog.move(name->mapToGlobal(QPoint(name->width(), 0)));
    if (dialog.exec() != QDialog::Accepted) return;
    const TrackRenameResult result = ApplyTrackRename(track, dialog.Choice());
    // A revert refreshes the whole grid, even when the result does not count as a rename; a rename
    // refreshes the row of its track.
    if (result.Reverted) form_.TrackInfoGrid->Refresh();
    if (!result.Renamed) return;
    form_.TrackInfoGrid->RefreshTrack(track);
    if (result.LayerRenamed) form_.ArrHasChanged(true);
    // A renamed layer ends here with only the arrangement marked, unless the MIDI track's name
    // changed too.
    if (!result.MidiTrackRenamed) return;
    Views.TrackRenamed(track);
    // After a revert the views are told, but saving is not enabled and the MIDI data is not marked
    // as changed.
    if (result.Reverted) return;
    // A song without MidiIO counts as writable.
    const bool readOnly = Song().MidiIO && Song().MidiIO->isReadOnly;
    form_.SaveMIDIfile1->setEnabled(!readOnly);
    if (result.NameEventInserted) form_.MidiHasChanged(true);
}

void TrackNameCommands::SoundFontInfo1Click() {
    const int track = form_.GetFocusedTrack();
    if (!InSong(track)) return;
    const TrackInfoRec& ti = Track(track);
    // The current program index may lie past the list, so it is checked before use. A program with
    // no bank loaded shows nothing.
    if (ti.MidiChnl < 0 || ti.VSTInstrument || ti.currProg >= ti.Progs.size()) return;
    if (const TSf2Riff* bank = ti.Progs[ti.currProg].Sf2) ShowMessage(SoundFontInfoText(*bank));
}

void TrackNameCommands::RemoveVSTbusClick() {
    const int track = form_.GetFocusedTrack();
    if (!InSong(track)) return;
    const int channel = Track(track).MidiChnl;
    if (channel < 0 || channel >= int(form_.Doc.MidiChnlToVSTBus.size())) return;
    // The bus belongs to the channel, not the track, so other tracks on the same channel lose it
    // too.
    form_.Doc.MidiChnlToVSTBus[size_t(channel)] = 0;
    form_.TrackInfoGrid->Refresh();
    form_.ArrHasChanged(true);
}

void TrackNameCommands::GetMoreSoundFontsClick() {
    BusyCursor busy;
    QDesktopServices::openUrl(QUrl(kMoreSoundFontsPage));
}

TrackNameCommands& TrackNameCommandsOf(TMainForm& form) {
    // The first call creates the object as a child of the form; later calls find it by the name
    // its constructor sets.
    if (auto* commands = form.findChild<TrackNameCommands*>("TrackNameCommands")) return *commands;
    return *new TrackNameCommands(form);
}

void InstallTrackNameCommands(TMainForm& form) {
    TrackNameCommands& commands = TrackNameCommandsOf(form);
    QMenu* tracks = form.MenuOf("&Tracks");
    auto add = [&](QMenu* menu, const char* name, const char* caption, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, &commands, handler);
        return action;
    };
    add(tracks, "RenameTrack1", "Rename track", [&commands] { commands.RenameTrackClick(); });
    add(tracks, "SoundFontInfo1", "SoundFont Info",
        [&commands] { commands.SoundFontInfo1Click(); });
    add(tracks, "RemoveVSTbus1", "Remove VST Fx bus",
        [&commands] { commands.RemoveVSTbusClick(); });
    add(form.MenuOf("SF2-&Tools"), "GetMoreSoundFonts1", "Get some more SoundFonts...",
        [&commands] { commands.GetMoreSoundFontsClick(); });
    if (QToolButton* name = form.TrackInfoGrid->HeaderButton("btnTrackname"))
        QObject::connect(name, &QToolButton::clicked, &commands,
                         [&commands] { commands.RenameTrackClick(); });
}

} // namespace tv
