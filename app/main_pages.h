// The main window's page control and its window-wide keys: what a page change does, live MIDI
// input holding the track page, the play key (Space or Home), Delete on the piano-roll page
// and Alt+1..Alt+4 for the first four pages.
#pragma once
#include <functional>

namespace tv {

class TMainForm;

// Calls into windows that land later; each rests until installed.
struct MainPageHooks {
    std::function<void()> DeletePianoRollNotes = [] {}; // Delete on the piano-roll page
    std::function<void()> FocusMarkerList = [] {};      // Space on the piano-roll page
    std::function<void()> FocusPlayFromMark = [] {};    // after the play key on that page
    std::function<bool()> PianoRollInsertingNotes = [] { return false; };
    // The play list's "To Speakers" button plays on the files page when it exists.
    std::function<bool()> PlayListPlay = [] { return false; };
    // The files page was activated (its browser is made the first time).
    std::function<void()> FilesPageShown = [] {};
    // The preset chooser, while shown, takes a key first (Windows key codes: 27 Esc, 37..40
    // arrows); true when it used the key.
    std::function<bool(int key)> ChooserKey = [](int) { return false; };
    // The multi-track copy window: the user leaves its page (its state is saved) / enters it.
    std::function<void()> LeaveCopyPage = [] {};
    std::function<void()> ShowCopyPage = [] {};
};
MainPageHooks& MainPagesHooks();

enum MainPage {
    kFilesPage = 0,
    kPianoRollPage = 1,
    kEventsPage = 2,
    kTracksPage = 3,
    kCopyPage = 4
};

// Connects the page control and previews the window's keys.
void InstallMainPages(TMainForm& form);

// After the page changed (also when code sets it).
void PageControl1Change(TMainForm& form);

} // namespace tv
