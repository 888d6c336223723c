// The main window's MIDI save commands ("Save MIDI file", "Save MIDI file as...") bound to
// app/startup/midi_saving.h, with the "Saved MIDI with new name" window and the MIDI save dialog.
#pragma once
#include "app/startup/midi_saving.h"

namespace tv {

class TMainForm;

// Adds "Save MIDI file as...", "Save Arrangement" and "Save Arrangement as..." after "Save MIDI
// file" and connects them.
void InstallSaveCommands(TMainForm& form);
// TMainForm.SaveMIDIfile1Click.
bool SaveMIDIfile1Click(TMainForm& form, MidiSaveCommand command);

// TMainForm.SaveMidiFileIfChanged.
bool SaveMidiFileIfChanged(TMainForm& form);

} // namespace tv
