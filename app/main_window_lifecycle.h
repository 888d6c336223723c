// The main window's life beyond the main road: the single-instance marker and hand-over, the
// first activation with its deferred start work, screen-scale changes, the side-panel layout
// and the full close (app/startup/shut_down.h) bound to the window.
#pragma once
#include <functional>
#include <string>

class QWidget;
class QTableView;

namespace tv {

class TMainForm;
struct ProgramState;

// Calls into windows that land later; each does nothing until installed.
struct LifecycleHooks {
    std::function<void()> PianoRollShow = [] {}; // the piano roll's show handler
    std::function<void()> NewMidiFile = [] {};   // "New MIDI file"
    // The SoundFont editor's FreeSoundFonts: false keeps the program open.
    std::function<bool()> FreeSoundFonts = [] { return true; };
    // The sound-file manager's known-files list, written at the close.
    std::function<void()> SaveKnowSf2FolderFiles = [] {};
    // The play list: unsaved changes, and their save.
    std::function<bool()> PlaylistChanged = [] { return false; };
    std::function<void()> SavePlaylist = [] {};
};
LifecycleHooks& MainWindowLifecycleHooks();

// TMainForm.FormShow step 2: publishes "TonvaleHandle" and watches the window for its first
// activation and screen changes.
void PublishAndWatch(TMainForm& form);
// ExitApp step 2: this window's marker goes, its start file goes to a running instance.
void HandOverAtExit(const ProgramState& program);
// WMOpenFromInstance: opens the handed-over file with messages suppressed and comes to the
// front.
void WMOpenFromInstance(TMainForm& form, const std::string& path);

// TMainForm.FormBeforeMonitorDpiChanged / FormAfterMonitorDpiChanged.
void FormBeforeMonitorDpiChanged(double newDpi);
void FormAfterMonitorDpiChanged();

// Places the standard and extended mixer pages level with the track grid's first track row, 3
// scaled pixels higher; the extended page may be absent.
void AdjustSidePanels(const ProgramState& program, const QTableView& grid, QWidget* standardMixer,
                      QWidget* extendedMixer);

// TMainForm.FormCloseQuery and TMainForm.FormClose in full.
bool MainFormCloseQuery(TMainForm& form);
void MainFormClose(TMainForm& form);
// The engines stop before a close that asks nothing.
void MainFormStopEngines(TMainForm& form);

} // namespace tv
