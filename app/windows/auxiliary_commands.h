// The main window's commands that open other windows: the on-screen keyboard, lyrics,
// overrides, sound-file manager, group file, script editor, practice window, keyboard
// shortcuts, help, the what's-new notice, the pitch methods' explanation, saving for MIDI
// input, and "Tracks" (F6). What the main window does before and around each window is here;
// the windows themselves belong to their subsystems and reach these commands through hooks.
#pragma once
#include <functional>
#include <string>

class QWidget;

namespace tv {

class TMainForm;
struct RPresetData;

// The windows opened here that land later. A window's hook stays empty until its window
// exists; until then its menu item is disabled.
struct AuxiliaryWindowHooks {
    std::function<QWidget*()> KeyboardWindow; // the on-screen keyboard
    // While docked in a dialog the keyboard plays what the callback returns; an empty
    // callback gives it back its own sound.
    std::function<void(std::function<RPresetData*()>)> KeyboardPlays = [](auto) {};
    std::function<QWidget*()> LyricsWindow;
    std::function<void()> ClosePresetChooser = [] {};
    std::function<void()> ShowOverrides = [] {}; // hidden, then shown modally
    std::function<void()> ShowSoundFileManager;  // modal
    // The group-file dialog, modal; groupFile is the focused track's group file or empty.
    std::function<void(const std::string& groupFile)> ShowGroupFile = [](const std::string&) {};
    std::function<void()> ShowScriptEditor;   // modal
    std::function<void()> ShowPracticeWindow; // modal
    // The practice window is visible: the arrangement is not marked changed meanwhile.
    std::function<bool()> PracticeWindowShown = [] { return false; };
    // The what's-new window with its file, modal.
    std::function<void(const std::string& file)> ShowAboutVersion;
};
AuxiliaryWindowHooks& AuxiliaryWindows();

// The on-screen keyboard, or null while its window does not exist yet.
QWidget* KeyboardWindowIfAny();
// Hides the on-screen keyboard and shows it as a borderless child filling panel (whose layout
// takes it); false while the keyboard window does not exist.
bool DockKeyboard(QWidget* panel);
// Hides the keyboard when it sits in panel and makes it a window of its own again.
void UndockKeyboard(QWidget* panel);

// Adds the commands to the main window's menus.
void InstallAuxiliaryCommands(TMainForm& main);

void btnShowKeyBoardClick(TMainForm& main);
void KaraokeLyricsClick(TMainForm& main);
void btnSf2OverridesClick(TMainForm& main);
void SoundFileManagerClick(TMainForm& main);
void CreateGroupfile1Click(TMainForm& main);
void JVEditorClick(TMainForm& main);
void Pontaro1Click(TMainForm& main);
void ShowShortcutsClick(TMainForm& main);
void Help2Click(TMainForm& main);
void AboutThisVersionClick(TMainForm& main);
void Explanations2Click(TMainForm& main);
void SaveforMIDIInputmodeClick(TMainForm& main);
void nmuGoToTracksClick(TMainForm& main);

} // namespace tv
