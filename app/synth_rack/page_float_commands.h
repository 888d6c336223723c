// "Show tab in separate window" of both page controls: the current Synth page's form floats
// (the next visible page becomes current), or the current main page's window floats (play
// list, event list, piano roll, copy window).
#pragma once
#include <functional>

namespace tv {

class TMainForm;

// The main pages' windows, which land later; each rests until installed.
struct MainPageFloatHooks {
    std::function<void()> FloatPlayList = [] {};
    std::function<void()> FloatEventList = [] {}; // TEventsForm.ShowAsWindow
    std::function<void()> FloatPianoRoll = [] {};
    std::function<void()> FloatCopyWindow = [] {}; // TAllCopyPasteForm.ShowAsWindow
    // The piano roll's follow thread waits (true) while the roll leaves its page.
    std::function<void(bool paused)> PauseFollow = [](bool) {};
};
MainPageFloatHooks& MainPageFloats();

// Adds the two buttons beside the page controls' tabs.
void InstallPageFloatCommands(TMainForm& main);
void btnShowtabWindowClick(TMainForm& main);
void btnShowFloatingClick(TMainForm& main);

} // namespace tv
