/*
 * Reloads, externally edits and rewrites the current song from menu commands.
 * InstallReloadCommands has ReloadCommandsOf make one ReloadCommands object as a child of the form
 * and connects the menu actions to its methods. The handlers keep no song data: they work on
 * form_.Doc and the global Song(), and reach the preset chooser and the SoundFont editor through
 * Hooks. A reload either clears names in the document and runs the form's OpenFile again, or only
 * renews the MidiIO, analyzes its tracks and rebuilds the track grid. OfferReload's decisions
 * share Memory from one call to the next.
 */
#include "app/song_files/reload_commands.h"

#include "app/main_window.h"
#include "banks/sf2_riff.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/drive_paths.h"
#include "core/file_types.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"
#include "player/ui/track_list.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QProcess>

#include <memory>

namespace tv {
namespace {

// The track number is the index itself and is not checked here, so callers keep it in range; the
// ones below count tracks from 1.
TrackInfoRec& Track(int track) {
    return Song().TrackInfo[size_t(track)];
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

// The form owns the object as its QObject parent. ReloadCommandsOf searches for this exact object
// name, so changing it in one place only would create another object on every call.
ReloadCommands::ReloadCommands(TMainForm& form) : QObject(&form), form_(form) {
    setObjectName("ReloadCommands");
}

bool ReloadCommands::ChooserBroughtForward() {
    if (!Hooks.ChooserVisible()) return false;
    Hooks.BringChooserForward();
    return true;
}

// Does nothing without a loaded MidiIO or a MIDI file name. Otherwise it gathers the facts about
// disk and memory, lets DecideReload judge them, saves the arrangement and opens the song again.
void ReloadCommands::OfferReload() {
    SongDocument& doc = form_.Doc;
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || doc.MidiFileName.empty()) return;
    ReloadState state;
    state.MidiFileExists = FileExists(doc.MidiFileName);
    // An exact comparison of the names: a different spelling of the same path counts as another
    // file.
    state.ReadFromThatFile = io->Filename == doc.MidiFileName;
    state.RecordedAge = io->File_Age;
    state.DiskAge = MyFileAge(doc.MidiFileName);
    state.ArrHasMidiData = doc.ArrHasMidiData;
    const ReloadDecision decision = DecideReload(state, Memory, doc.MidiFileName);
    if (!decision.Reload) return;
    // An empty question with Reload set means reloading without asking.
    if (!decision.Question.empty()) {
        const int answer =
            MessageDlg(decision.Question, DlgType::Confirmation, mbYes | mbNo | mbYesToAll);
        if (!TakeReloadAnswer(answer, state.ArrHasMidiData, Memory)) return;
        // Comes before SaveArr, so that the save already sees the arrangement marked as changed.
        if (answer == mrYesToAll && state.ArrHasMidiData) form_.ArrHasChanged(true);
    }
    SaveArr(SaveSender::None, doc, form_.Settings, form_.DocHost);
    // The open then finds the MIDI file through the arrangement.
    if (!doc.ArrFileName.empty()) {
        // Without an arrangement name both names stay, as the open then has only the MIDI file
        // name to go by.
        doc.MidiFileName.clear();
        Song().MidiIO->Filename.clear();
    }
    form_.OpenFile(true, true);
    StatusText("Re-loaded MIDI file (and arrangement)!", 0);
}

// Renews only the MIDI data and leaves the arrangement loaded. Data stored in the arrangement is
// tried first; if that fails, the user may fall back on the MIDI file.
void ReloadCommands::ReOpenMIDIfileClick() {
    if (form_.RenderRunning()) return;
    SongDocument& doc = form_.Doc;
    SongGlobals& song = Song();
    if (doc.ArrHasMidiData) {
        MemIniFile arr(doc.ArrFileName);
        // Read into a separate object, so a failed read leaves the song's present MidiIO in place.
        auto io = std::make_unique<TMidiIO>();
        if (io->ReadMidiFromArr(arr)) {
            song.MidiIO = std::move(io);
            song.MidiIO->AnalyzeTracks(0, true);
            form_.TrackInfoGrid->Rebuild();
            ShowMessage("Done!");
            return;
        }
        if (MessageDlg("Could not read data from file " + doc.ArrFileName +
                           ". Try the original MIDI file?",
                       DlgType::Error, mbYes | mbNo) != mrYes)
            return;
    }
    // The track count is tested after the read, so a file that reads well but yields no MIDI track
    // also ends in the error message.
    if (song.MidiIO->ReadFile(doc.MidiFileName, true) && song.NumMidiTracks >= 1) {
        song.MidiIO->AnalyzeTracks(0, true);
        form_.TrackInfoGrid->Rebuild();
        ShowMessage("Done!");
    } else {
        MessageDlg("Could not read file " + doc.MidiFileName, DlgType::Error, mbOK);
    }
}

// Drops the link to the arrangement before opening, so OpenFile starts from the MIDI file alone.
// It refuses when the arrangement holds the MIDI data, because that link is then the way to the
// notes.
void ReloadCommands::ReOpenMIDI_noArrClick() {
    SongDocument& doc = form_.Doc;
    if (doc.ArrHasMidiData) return;
    doc.ReadArrData = false;
    doc.ArrFileName.clear();
    doc.HasArrangement = false;
    form_.OpenFile(false, false);
}

// An editor needs a MIDI file on disk, so both signs of data kept in the arrangement stop the
// command: the document's flag and the origin of the loaded MidiIO.
void ReloadCommands::OpenExternalEditorClick() {
    const SongDocument& doc = form_.Doc;
    if (doc.ArrHasMidiData || (Song().MidiIO && Song().MidiIO->FromArrangement)) {
        MessageDlg("The MIDI data is now stored in the Arrangement file and connot be edited "
                   "externally. You need the export the MIDI data at first, and create a new "
                   "Arrangement for it.",
                   DlgType::Information, mbOK);
        return;
    }
    DirectIniFile ini(Common().IniFileName);
    const std::string editor =
        FindMidiEditor(ini.ReadString("Options", "External MIDI Editor", ""),
                       ini.ReadBool("Files", "Use relative Midi Editor", false), MountedDrives());
    if (editor.empty()) {
        MessageDlg("No Midi Editor defined. Go to Setup to define it.", DlgType::Error, mbOK);
        return;
    }
    // The file name travels as one argument: no shell ever reads it.
    QProcess::startDetached(Q(editor), {Q(doc.MidiFileName)}, Q(Common().AppFolder));
}

void ReloadCommands::mRewriteBackupClick() {
    SongDocument& doc = form_.Doc;
    // The order of the tests matters: the backup is tried only for an arrangement that exists on
    // disk, and the question comes only when that backup fails. Any answer but Yes leaves before
    // the save; with nothing to back up, the save follows directly.
    if (doc.HasArrangement && !doc.ArrFileName.empty() && FileExists(doc.ArrFileName) &&
        !MoveArrangementToBackup(doc.ArrFileName) &&
        MessageDlg("Could not create backup file. Still want to proceed?", DlgType::Confirmation,
                   mbYes | mbNo) != mrYes)
        return;
    form_.btnSaveArrClick(SaveSender::RewriteBackup);
}

void ReloadCommands::mnuDalmikClick() {
    const int track = form_.GetFocusedTrack();
    TSf2Riff* bank = nullptr;
    const TProgsRec* program = nullptr;
    if (track >= 1 && track <= Song().NumMidiTracks) {
        const TrackInfoRec& ti = Track(track);
        // currProg counts from 0, so a value equal to Progs.size(), as with an empty list, selects
        // no program.
        if (ti.currProg < ti.Progs.size()) {
            program = &ti.Progs[ti.currProg];
            bank = program->Sf2;
        }
    }
    // bank is set only together with program, so past this test program is not null either.
    if (!bank || bank->FileType != ftype::Sf2) {
        MessageDlg("Invalid file type for Dalmik", DlgType::Information, mbOK);
        return;
    }
    Hooks.UseSoundFont(bank, program->ArrBank, program->ArrPreset);
    // The editor may have removed or renumbered presets, so the programs are looked up again
    // before the grid is redrawn.
    CheckChanged();
    form_.TrackInfoGrid->Refresh();
}

// Goes through every track up to NumTracks, not just the focused one, since several programs can
// share the edited bank. The chooser opens once for each program whose lookup fails: two lost
// presets on one track ask twice.
void ReloadCommands::CheckChanged() {
    for (int t = 1; t <= Song().NumTracks; ++t)
        for (TProgsRec& p : Track(t).Progs)
            if (p.Sf2 && p.Sf2->FChanged &&
                !p.Sf2->GetRPresetData(p.ArrBank, p.ArrPreset, false, false, p.PPreset))
                Hooks.ChoosePreset(t, p.Sf2);
}

ReloadCommands& ReloadCommandsOf(TMainForm& form) {
    if (auto* commands = form.findChild<ReloadCommands*>("ReloadCommands")) return *commands;
    return *new ReloadCommands(form);
}

void InstallReloadCommands(TMainForm& form) {
    ReloadCommands& c = ReloadCommandsOf(form);
    auto* file = qobject_cast<QMenu*>(form.SaveMIDIfile1->parent());
    if (!file) return;
    // The File menu owns each action. c refers to the form's child object and not to a local, so
    // the handlers may keep using it after this function returns.
    auto make = [&](const char* name, const char* caption, auto handler) {
        auto* action = new QAction(caption, file);
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, &c, handler);
        return action;
    };
    c.ReOpenMIDIfile1 =
        make("ReloadMidiFile1", "Re-load MIDI file", [&c] { c.ReOpenMIDIfileClick(); });
    c.ReOpenMIDIfile1->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
    c.ReOpenMIDI_noArr1 = make("ReOpenMIDI_noArr1", "Re-load MIDI without Arrangement",
                               [&c] { c.ReOpenMIDI_noArrClick(); });
    c.ReOpenMIDI_noArr1->setEnabled(false);
    c.OpenExternalEditor1 = make("OpenMidiInExternalEditor1", "Open MIDI in external editor",
                                 [&c] { c.OpenExternalEditorClick(); });
    c.mRewriteBackup =
        make("mRewriteBackup", "Rewrite (with backup)", [&c] { c.mRewriteBackupClick(); });
    // Behind the open command, and the rewrite behind the arrangement's saves.
    const QList<QAction*> actions = file->actions();
    // Qt inserts before a given action, so the one following the open command is needed: with open
    // at index 1 of 5 that is actions[2]. If open is last or not in the menu, the null pointer
    // makes Qt append at the end. The list was copied before inserting, so the save lookup below
    // works on the old order.
    const qsizetype open = actions.indexOf(form.OpenMidiFile1);
    QAction* afterOpen = open >= 0 && open + 1 < actions.size() ? actions[open + 1] : nullptr;
    file->insertActions(afterOpen, {c.ReOpenMIDIfile1, c.ReOpenMIDI_noArr1, c.OpenExternalEditor1});
    const qsizetype saveAs = actions.indexOf(form.SaveArrangementAs1);
    QAction* afterSave = saveAs >= 0 && saveAs + 1 < actions.size() ? actions[saveAs + 1] : nullptr;
    file->insertAction(afterSave, c.mRewriteBackup);
    c.mnuDalmik = form.MenuOf("SF2-&Tools")->addAction("Dalmik");
    c.mnuDalmik->setObjectName("mnuDalmik");
    QObject::connect(c.mnuDalmik, &QAction::triggered, &c, [&c] { c.mnuDalmikClick(); });
}

} // namespace tv
