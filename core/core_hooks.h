// Calls from the song model into subsystems that land later (main window, piano roll, lyrics
// window, sound assignment). Each hook does nothing until its owner installs it.
#pragma once
#include <functional>

namespace tv {

struct CoreHooks {
    // The main window's MIDI change flag.
    std::function<void(bool changed)> MidiHasChanged = [](bool) {};
};

CoreHooks& Hooks();

// Marks the MIDI data as changed or unchanged through the main window.
inline void MidiHasChanged(bool changed) {
    Hooks().MidiHasChanged(changed);
}

} // namespace tv
