/*
 * Connects the song model and the sound assignment to the running program: their questions and
 * refreshes go on to the main window, the SoundFont pool, the override table and the tool windows.
 * ResolveTrackSounds builds a short-lived ProgramTrackSounds, which answers from the open song,
 * the options and the setup form. SongOpened hands an opened document to the views in a fixed
 * order. The setup, rack, track edit and explorer windows are optional, so their pointers are
 * checked before use. The hosts keep a reference to the main window, which must outlive them.
 */
#include "app/hosts/app_document_host.h"

#include "app/hosts/dialog_service.h"
#include "app/hosts/midi_out_port_names.h"
#include "app/main_window.h"
#include "app/song_files/open_menu.h"
#include "app/song_files/reload_commands.h"
#include "app/synth_rack/master_panels.h"
#include "app/synth_rack/play_range_panel.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/vst_effects_panel.h"
#include "app/tracks/live_midi_input.h"
#include "app/tracks/pan_spread_command.h"
#include "app/tracks/track_edit_form.h"
#include "app/windows/copy_window_windows.h"
#include "app/windows/explorer_windows.h"
#include "app/windows/other_options_window.h"
#include "app/windows/piano_roll_shift_windows.h"
#include "app/windows/playlist_windows.h"
#include "app/windows/track_dialog_windows.h"
#include "app/windows/tuning_windows.h"
#include "banks/override_table.h"
#include "banks/sf2_pool.h"
#include "banks/track_sounds.h"
#include "browser/ui/explorer_form.h"
#include "core/common.h"
#include "core/core_hooks.h"
#include "core/core_options.h"
#include "options/ui/setup_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/serial_port.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QPushButton>
#include <QTabWidget>

namespace tv {

void AppSongSounds::UpdatePool() {
    Sf2Pool().Update(true);
}

std::string AppSongSounds::DefSf2FileName() {
    return main_.Ws.Program.DefSf2FileName;
}

void AppSongSounds::ClearPool() {
    Sf2Pool().Clear();
}

std::string AppSongSounds::OverrideFileName() {
    return Overrides().OvrFile;
}

void AppSongSounds::ReadOverrides(const std::string& file) {
    Overrides().ReadOverrides(file);
}

// Reads the name after the dialog call has returned true, so a choice stored during that call is
// the one returned. A false result gives an empty string.
std::string AppDocumentDialogs::ChooseDefaultSoundFont() {
    return main_.SetDefSf2FileClick() ? main_.Ws.Program.DefSf2FileName : std::string();
}

std::optional<ArrDialogResult> AppDocumentDialogs::SaveArrDialog(const ArrDialogRequest& request) {
    return Dialogs().SaveArrangement(request);
}

// Uses the song-open dialog for the search and keeps only the path; the state of its arrangement
// check box is dropped. Cancel gives nullopt.
std::optional<std::string> AppDocumentDialogs::SearchMissingFile(const std::string& startFile) {
    const auto choice = Dialogs().OpenSong("Search for missing file", startFile);
    if (!choice) return std::nullopt;
    return choice->FileName;
}

namespace {

// The track-sound reader of an open: the assignment service, plus the song's state and the
// SoundFont dialog for a bank that moved.
class ProgramTrackSounds : public AssignmentTrackSounds {
public:
    ProgramTrackSounds(TMainForm& main) : AssignmentTrackSounds(main.Assignment), main_(main) {}
    std::string SongBankFileName() override { return main_.Doc.SongBank; }
    std::string MidiFolder() override { return Common().MidiFolder; }
    // DrumChannels holds one bit per channel: with the value 512, which is bit 9, channel 9 is a
    // drum channel and channel 8 is not. The range test comes first, so a channel such as -1 or 64
    // gives false without reaching the shift.
    bool IsDrumChannel(int channel) override {
        return channel >= 0 && channel < 64 && ((Options().DrumChannels >> channel) & 1);
    }
    bool LiveInputArrangement() override { return main_.Doc.LiveInputArrangement; }
    bool PlayListRunning() override { return tv::PlayListRunning(main_); }
    // Stored instruments are assigned through the setup form's slices, so without that form the
    // result is false and the track gets nothing from here.
    bool AssignVsti(int track, const std::vector<std::string>& fields) override {
        TSetupForm1* setup = main_.Windows.Get<TSetupForm1>();
        return setup && setup->VstSlices().AssignStoredVsti(track, fields);
    }
    int MidiPortNumber(const std::string& name) override { return MidiOutPortNumber(name); }
    // A port counts as present when its number maps to a device path; an empty path means there is
    // none.
    bool SerialPortPresent(int com) override { return !ComPortDevicePath(com).empty(); }
    std::optional<std::string> AskSoundFont(const std::string& caption,
                                            const std::string& startFile) override {
        const std::string chosen =
            Ui().OpenFileDialog(caption, "Sound files|*.sf2;*.SF2;*.sfArk;*.dls;*.gig;*.sfz|All|*",
                                ExtractFilePath(startFile));
        // The dialog reports Cancel as an empty string; nullopt keeps that apart from a chosen
        // file. The dialog starts in the folder of the file that was looked for.
        if (chosen.empty()) return std::nullopt;
        return chosen;
    }

private:
    TMainForm& main_;
};

} // namespace

// The settings file is read anew for each call, and the host lives only until the free function
// returns. The tv:: qualifier is needed here, as in the other forwarding members, because the
// plain name would find the member itself.
bool AppSongSounds::ResolveTrackSounds(MemIniFile& arr) {
    const MemIniFile programIni(Common().IniFileName);
    ProgramTrackSounds host(main_);
    return tv::ResolveTrackSounds(arr, programIni, host);
}

std::string AppSongSounds::MidiOutPortName(int port) {
    return tv::MidiOutPortName(port);
}

// Uses the same kind of host as an open does, so the routing check sees the same song state and
// port numbers. The temporary settings file lasts until the call ends.
void AppSongSounds::RouteTracksToDefaultPort() {
    ProgramTrackSounds host(main_);
    CheckUseMidiOutAlways(MemIniFile(Common().IniFileName), host);
}

void AppDocumentViews::RefreshCaption() {
    main_.SetProgramCaption();
}

void AppDocumentViews::EnableRemoveAlternative(bool enabled) {
    // The action is looked up by its object name, so renaming it would turn this call into a
    // silent no-op.
    if (auto* action = main_.findChild<QAction*>("RemoveAlternative1")) action->setEnabled(enabled);
}

void AppDocumentViews::EnableAddAlternative(bool enabled) {
    OpenMenuOf(main_).EnableAddAlternative(enabled);
}

void AppDocumentViews::EnableReloadWithoutArr(bool enabled) {
    if (QAction* action = ReloadCommandsOf(main_).ReOpenMIDI_noArr1) action->setEnabled(enabled);
}

void AppDocumentViews::AddAlternativeMenuItem(const std::string& caption, const std::string& path) {
    OpenMenuOf(main_).AddAlternativeMenuItem(caption, path);
}

void AppDocumentViews::AddRecentFile(const std::string& path) {
    OpenMenuOf(main_).AddRecentFile(path, true);
}

// The path is not used: the open menu is built again as a whole, not extended by one entry.
void AppDocumentViews::NewArrangementFile(const std::string& /*path*/) {
    OpenMenuOf(main_).CreateOpenMenu();
}

void AppDocumentViews::ShowFirstPage() {
    main_.PageControl1->setCurrentIndex(0);
}

// Empties what the views show of a song: the track grid, the effects panel's usage and buses if
// the panel exists, and the list of alternatives, which is replaced by an empty one.
void AppDocumentViews::ResetViews() {
    main_.TrackInfoGrid->Clear();
    if (TVstEffectsPanel* effects = EffectsPanelOf(main_)) {
        effects->ClearVSTUsage();
        effects->ClearAllBuses();
    }
    OpenMenuOf(main_).ShowAlternatives({});
}

void AppDocumentViews::TrackCreated(int track) {
    Hooks().Views.CreateTrackButtons(track);
}

void AppDocumentViews::TracksReleased() {
    main_.TrackInfoGrid->ReleaseTrackButtons();
}

bool AppDocumentPlayback::PlayListRunning() {
    return tv::PlayListRunning(main_);
}

// Without an explorer window no preview can be playing, so the answer is false.
bool AppDocumentPlayback::PreviewPlaying(const std::string& path) {
    const browser::TExplorerForm* form = ExplorerOf(main_);
    return form && form->PreviewPlaying(path);
}

// Brings the windows in line with the opened song. The order matters: tracks are sorted and the
// tuning is settled before SongLoaded, and the panels and tool windows follow after it.
void AppDocumentViews::SongOpened(const SongDocument& doc) {
    // Sorting comes first, so the steps below work with the tracks in their final order.
    SortTracksAtOpen(main_);
    // An arrangement's own tuning was read with its song options.
    if (!doc.HasArrangement) LoadProgramTuning(main_, false);
    main_.SongLoaded();
    PanSpreadCommandOf(main_).SongOpened();
    // The range and effects panels are searched for inside the rack, so without a rack they are
    // not told, and a rack that lacks one of them skips just that panel.
    if (TSynthForm* rack = main_.Windows.Get<TSynthForm>()) {
        rack->UpdateCaption();
        if (auto* range = rack->findChild<TPlayRangePanel*>()) range->SongOpened();
        if (auto* effects = rack->findChild<TVstEffectsPanel*>()) effects->SongOpened();
        MasterPanelsSongOpened(*rack);
    }
    if (auto* edit = main_.Windows.Get<TTrackEditForm>()) edit->SongOpened(doc.HasArrangement);
    OtherOptionsSongOpened(main_);
    CopyWindowSongOpened(main_);
    LoadShiftSettingsAtOpen(main_);
    // Comes last, when the tuning and the shift settings that were loaded above are in place.
    Hooks().Views.UpdateAllNotes();
}

// Passes on which automation was saved; without a rack there is nothing to update.
void AppDocumentViews::AutomationSaved(bool volume) {
    if (TSynthForm* rack = main_.Windows.Get<TSynthForm>())
        MasterPanelsAutomationSaved(*rack, volume);
}

void AppDocumentViews::ShowTempo(double bpm, double newTempo) {
    if (TSynthForm* rack = main_.Windows.Get<TSynthForm>()) rack->ShowTempo(bpm, newTempo);
}

bool AppAssignmentHost::HasArrangement() {
    return main_.Doc.HasArrangement;
}

bool AppAssignmentHost::FileLoading() {
    return main_.Doc.FileLoading;
}

bool AppAssignmentHost::PlayListRunning() {
    return tv::PlayListRunning(main_);
}

void AppAssignmentHost::ArrHasChanged() {
    main_.ArrHasChanged(true);
}

int AppAssignmentHost::FocusedTrack() {
    return main_.GetFocusedTrack();
}

void AppAssignmentHost::RepaintGridRow(int track) {
    main_.TrackInfoGrid->RefreshTrack(track);
}

void AppAssignmentHost::RepaintGrid() {
    main_.TrackInfoGrid->Refresh();
}

bool AppAssignmentHost::SongRenderRunning() {
    return main_.RenderRunning();
}

// The live engine's pointer doubles as the running flag, so it must be null whenever no live
// render exists. NewPreset relies on the same rule before it calls the engine.
bool AppAssignmentHost::LiveRenderRunning() {
    return main_.Ws.Live != nullptr;
}

// A running live engine switches the track's channel to its new preset.
void AppAssignmentHost::NewPreset(int track) {
    if (main_.Ws.Live) main_.Ws.Live->NewPreset(track);
}

// Clears the mark on all three buttons, so it does not matter which of them started the playing.
void AppAssignmentHost::ResetPlayButtons() {
    for (QPushButton* b : {main_.btnPlayToLine, main_.btnPlayToFile, main_.btnPlayToBoth})
        b->setProperty("tag", 0);
}

bool AppAssignmentHost::MidiInputOn() {
    return LiveMidiInputOn(main_);
}

void AppAssignmentHost::SwitchMidiInput() {
    LiveMidiInputOf(main_).btnRecordClick(nullptr);
}

// Clears destination, source and busy flag as a group; resetting the flag alone would leave the
// old target and source behind for the next request.
void AppAssignmentHost::EndPlayRequest() {
    PlayState& play = main_.Ws.Play;
    play.PlayDestination = 0;
    play.FileSource = 0;
    play.PlayRequestBusy = false;
}

// Hands the notice to the transport to be posted, separately from EndPlayRequest, which resets the
// state directly.
void AppAssignmentHost::PostPlayEnded() {
    main_.Ws.Transport.PostPlayRequestEnded();
}

} // namespace tv
