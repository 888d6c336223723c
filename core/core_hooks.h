// Calls from the song model into subsystems that land later (main window, piano roll, lyrics
// window, sound assignment). Each hook does nothing until its owner installs it.
#pragma once
#include <functional>

namespace tv {

struct TMarker;

struct CoreHooks {
    // The main window's MIDI change flag.
    std::function<void(bool changed)> MidiHasChanged = [](bool) {};
    // A marker was added to Markers: the piano roll's and the Synth Rack's marker lists.
    std::function<void(const TMarker& marker)> MarkerAdded = [](const TMarker&) {};
    // The lyrics window: empty it, and rebuild it from the lyric pool.
    std::function<void()> ClearLyrics = [] {};
    std::function<void()> CreateLyrics = [] {};
};

CoreHooks& Hooks();

// Marks the MIDI data as changed or unchanged through the main window.
inline void MidiHasChanged(bool changed) {
    Hooks().MidiHasChanged(changed);
}

} // namespace tv
