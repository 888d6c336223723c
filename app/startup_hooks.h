// Ties the headless start-up and play-request rules (app/startup/) to the main window: adapters
// from TMainForm and its workspace to the rules' host interfaces, called from the window's
// handlers.
#pragma once
#include <cstdint>

class QObject;

namespace tv {

class TMainForm;
class MemIniFile;
class Workspace;
struct ProgramState;

// FormCreate: the settings-file choice (registry stand-in and visit dates) into the program
// state and Common(); false when the chosen file cannot be used.
bool ChooseSettingsFileForWindow(ProgramState& program);
// FormCreate's settings block beyond the main road: encoder flags, the settings table's
// window values (mixer width, hints, recent files, mini view, tool bar, scroll bar), serial
// ports.
void ReadStartupSettingsForWindow(Workspace& ws, const MemIniFile& ini);
// FormShow: the start file into the window's document; the saved window state and position;
// the processor cores.
void ReadStartFileForWindow(TMainForm& form);
void RestoreWindowPlacement(TMainForm& form);
// The large tool-bar buttons take short captions while the tool bar is narrow
// (TMainForm.GridPanel1Resize).
void FollowToolbarWidth(TMainForm& form);

// The play request, the output-file choice and the end of playing.
void PlayClickForWindow(TMainForm& form, QObject* sender);
bool ChooseOutputFileForWindow(TMainForm& form);
void EndOfPlayingForWindow(TMainForm& form);
// A play-list run starts the open song to the current destination (no boxes).
void PlayStartForWindow(TMainForm& form);

// WM_OPEN_CURRENT.
void OpenCurrentForWindow(TMainForm& form, std::uintptr_t wParam, std::intptr_t lParam);

} // namespace tv
