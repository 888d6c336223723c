// "Change Default SoundFont": the bank dialog, the checks of the new bank, the stored choice,
// and the song's tracks that played the previous default moving to the new one.
#include "app/main_window.h"
#include "banks/override_table.h"
#include "banks/sf2_pool.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

namespace tv {
namespace {

// Lets the user pick another default SoundFont and takes the song along. SetDefSf2FileClick
// repeats the bank dialog until a bank is accepted or the choice is given up, then records the new
// bank in the pool, the program state, the override table and the settings file.
// MoveTracksToNewDefault gets the old bank and reassigns the programs that point to it; it reads
// the new name from the program state, so it must run after that is set. Finally a default file
// that exists is ensured, or the program closes.
constexpr const char* kFewPresets =
    "The default SoundFont file does not contain Presets (Instruments) for all possible MIDI "
    "Programs. Do you want to select another SoundFont instead? Press Ignore to never see this "
    "warning again.";
constexpr const char* kMoveTracks = "Do you want to change the SoundFont now for all tracks with "
                                    "the current default SoundFont assigned?";
constexpr const char* kNeedOne = "You need to assign at least one SoundFont in order to play "
                                 "anything!";

// Compares bank pointers, not file names, and one matching program is enough, even if it is not
// the current one.
bool UsesBank(const TrackInfoRec& ti, const TSf2Riff* bank) {
    for (const TProgsRec& prog : ti.Progs)
        if (prog.Sf2 == bank) return true;
    return false;
}

} // namespace

// The result tells whether a default file exists at the end, not whether it changed: cancelling
// with a good previous default returns true.
bool TMainForm::SetDefSf2FileClick() {
    ProgramState& app = Ws.Program;
    if (app.Terminating) return false;
    TSf2Pool& pool = Sf2Pool();
    const std::string previousName = app.DefSf2FileName;
    // Fetched before SetDefSf2 replaces it, because the tracks are later matched against this
    // pointer.
    TSf2Riff* const previous = pool.DefSf2();
    const std::string start = FileExists(previousName) ? previousName : app.ProgramFolder + "*.sf2";
    bool changed = false;
    settingDefaultSf2_ = true;
    // Clears the flag on every way out, the early return and exceptions included.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{settingDefaultSf2_};
    AssignmentHost& host = Ws.Assignment.Host();
    for (;;) {
        Sf2DialogRequest request;
        request.Caption = "Select default SoundFont";
        request.FileName = start;
        request.ShowPresets = false;
        request.DefaultSoundFont = true;
        const Sf2DialogResult answer = host.DialogsHost().SoundFontDialog(request);
        const std::string chosen = answer.Ok ? AbsoluteFileName(answer.FileName) : std::string();
        if (chosen.empty() || PoolPath(chosen) == PoolPath(previousName)) break;
        TSf2Riff* bank = pool.GetSF(chosen, app.RomWarning, false);
        if (!bank) {
            // Without a previous file there is nothing to stay with, so the dialog opens again.
            if (FileExists(previousName)) break; // the previous default stays
            continue;
        }
        // One preset for each of the 128 MIDI programs is expected, but only the number is
        // checked: 127 asks, 128 does not. Yes gives the bank back and reopens the dialog; No and
        // Ignore both accept it, and Ignore also stores that the question is not wanted again.
        if (bank->AllPresets.size() < 128) {
            DirectIniFile ini(Common().IniFileName);
            if (!ini.ReadBool("Files", "No Default SoundFont warning", false)) {
                const int answer =
                    MessageDlg(kFewPresets, DlgType::Warning, mbYes | mbNo | mbIgnore);
                if (answer == mrIgnore)
                    ini.WriteBool("Files", "No Default SoundFont warning", true);
                if (answer == mrYes) {
                    pool.Release(bank);
                    continue;
                }
            }
        }
        pool.SetDefSf2(bank);
        app.DefSf2FileName = bank->FileName;
        Overrides().ChangeDefaultSoundFont(previousName);
        DirectIniFile(Common().IniFileName)
            .WriteString("Files", "Default SoundFont", app.DefSf2FileName);
        changed = true;
        break;
    }
    if (changed && previous) MoveTracksToNewDefault(previous);

    // Reached after a cancel too, so a default that was already missing is dealt with here: first
    // the previous name, then the GM bank, and with neither the program ends.
    if (!FileExists(app.DefSf2FileName)) {
        if (FileExists(previousName)) {
            app.DefSf2FileName = previousName;
        } else if (FileExists(app.GmSoundFontFile)) {
            MessageDlg(std::string(kNeedOne) + "\nThe very small and basic SoundFont \"" +
                           ExtractFileName(app.GmSoundFontFile) + "\" will be used now.",
                       DlgType::Information, mbOK);
            app.DefSf2FileName = app.GmSoundFontFile;
            LoadDefaultSoundFont();
        } else {
            MessageDlg(std::string(kNeedOne) +
                           "\nStand back: the program will close now. Please come again later.",
                       DlgType::Error, mbOK);
            app.DefSf2FileName.clear();
            ExitApp();
            return false;
        }
    }
    pool.Update(true);
    host.GridHost().RepaintGrid();
    return FileExists(app.DefSf2FileName);
}

// Tracks from 2 on whose programs play the previous default move to the new one, after
// asking (unless "Yes to all" was given before in this run).
void TMainForm::MoveTracksToNewDefault(TSf2Riff* previous) {
    SongGlobals& song = Song();
    AssignmentHost& host = Ws.Assignment.Host();
    if (host.PlayHost().MidiInputOn()) {
        // Live input plays at once: every track on the previous default moves without asking.
        for (int t = 1; t <= song.NumTracks && t <= 255; ++t) {
            TrackInfoRec& ti = song.TrackInfo[t];
            if (ti.VSTInstrument || ti.currProg >= ti.Progs.size() ||
                ti.Progs[ti.currProg].Sf2 != previous)
                continue;
            Ws.Assignment.Assign_Preset(t, -1, Ws.Program.DefSf2FileName, Ws.Program.RomWarning,
                                        {4}, -1, -1);
            host.RendersHost().NewPreset(t);
        }
        return;
    }
    // A first pass that only looks, so no question appears when no track is concerned. Its
    // conditions must match those of the loop that moves the tracks.
    bool any = false;
    for (int t = 2; t <= song.NumTracks && t <= 255; ++t) {
        const TrackInfoRec& ti = song.TrackInfo[t];
        any = any || (ti.MidiChnl >= 0 && !ti.VSTInstrument && UsesBank(ti, previous));
    }
    if (!any) return;
    if (!yesToAllNewDefault_) {
        const int answer =
            MessageDlg(kMoveTracks, DlgType::Confirmation, mbYes | mbNo | mbYesToAll);
        // A box closed without an answer counts as No.
        if (answer == mrNo || answer == mrCancel || answer == mrNone) return;
        yesToAllNewDefault_ = answer == mrYesToAll;
    }
    for (int t = 2; t <= song.NumTracks && t <= 255; ++t) {
        TrackInfoRec& ti = song.TrackInfo[t];
        if (ti.MidiChnl < 0 || ti.VSTInstrument || !UsesBank(ti, previous)) continue;
        ti.Selected = true;
        host.GridHost().SelectGridRow(t);
        // Remembered so that the track keeps its current program whatever the assignments do to
        // currProg. If the list is now too short, for example index 2 with two programs left, the
        // first program is taken.
        const uint16_t current = ti.currProg;
        for (size_t p = 0; p < ti.Progs.size(); ++p)
            if (ti.Progs[p].Sf2 == previous)
                Ws.Assignment.Assign_Preset(t, static_cast<int>(p), Ws.Program.DefSf2FileName,
                                            Ws.Program.RomWarning, {4}, -1, -1);
        ti.currProg = current < ti.Progs.size() ? current : 0;
        if (host.RendersHost().SongRenderRunning() || host.RendersHost().LiveRenderRunning())
            host.RendersHost().NewPreset(t);
    }
    if (Doc.HasArrangement) ArrHasChanged(true);
}

} // namespace tv
