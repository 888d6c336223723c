/*
 * Answers the MIDI edit model's questions from the current workspace state and passes its sound
 * requests on to the pool and the assignment, keeping no state of its own.
 */
#include "app/hosts/app_midi_edit_host.h"

#include "app/hosts/workspace.h"
#include "banks/sf2_pool.h"
#include "core/song.h"

namespace tv {

// All three slices point at this one object, so it must outlive the model that uses them.
MidiEditHost AppMidiEditHost::Slices() {
    MidiEditHost host;
    host.Flags = this;
    host.State = this;
    host.Sounds = this;
    return host;
}

bool AppMidiEditHost::HasMidiFile() {
    return Song().MidiIO && !ws_.Doc.MidiFileName.empty();
}

bool AppMidiEditHost::ArrFileOpen() {
    return ws_.Doc.HasArrangement;
}

void AppMidiEditHost::ArrHasChanged() {
    // Without an arrangement there is nothing to mark as changed.
    if (ws_.Doc.HasArrangement) ws_.Doc.ArrHasChanged(true);
}

bool AppMidiEditHost::RenderExists() {
    return ws_.Render != nullptr;
}

bool AppMidiEditHost::LiveInputOn() {
    return ws_.Live != nullptr;
}

void AppMidiEditHost::UpdatePool() {
    Sf2Pool().Update(true);
}

void AppMidiEditHost::AskOverride() {
    ws_.Assignment.askOverride = true;
}

void AppMidiEditHost::AssignPreset(int track, int program) {
    ws_.Assignment.Assign_Preset(track, program, "", false, {0}, 0, -1);
}

void AppMidiEditHost::ShowPreset(int track) {
    ws_.Assignment.Show_Preset(track, -1);
}

} // namespace tv
