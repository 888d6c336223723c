// Saving the MIDI file from the main window's commands ("Save Midi", "Save MIDI file", "Save
// MIDI file as..."): under the same or a new name, keeping the arrangement that refers to it
// consistent.
#pragma once
#include "core/document_host.h"
#include "core/song_document.h"
#include "core/song_settings.h"

#include <string>

namespace tv {

enum class MidiSaveCommand { SaveMidiButton, SaveMidiFile, SaveMidiFileAs };

// Choices of the "Saved MIDI with new name" window.
enum NewNameChoice : int {
    nncLinkArrangement = 0, // "Link the existing Arrangement to the new file"
    nncKeepOldLink = 1,     // "Leave the link to the old original file (no change)"
    nncNewArrangement = 2,  // "Create a new Arrangement for the new file"
};

// Answers of the save prompt for changed MIDI data ("Save file").
enum SavePromptResult : int {
    sprSaveAs = 1,    // "Save &As..."
    sprCancel = 2,    // "&Cancel"
    sprSaveInArr = 5, // "Save in A&rrangement"
    sprSave = 6,      // "&Save"
    sprNo = 7,        // "&No", also when the prompt is closed
};

// What the MIDI save needs of the main window beyond the document host.
class MidiSaveWindow {
public:
    virtual ~MidiSaveWindow() = default;
    // "New MIDI file": the save commands without a MIDI file.
    virtual void NewMidiFile() {}
    // The "Saved MIDI with new name" window, captioned with the new name; one of NewNameChoice.
    virtual int ChooseAfterNewName(const std::string& /*newName*/) { return nncKeepOldLink; }
    // Opens a song (a MIDI file or an arrangement) with messages suppressed.
    virtual void OpenSong(const std::string& file) = 0;
    virtual void EnableSaveMidiFile(bool /*enabled*/) {}
    // The save prompt, with its line about the changed arrangement when arrChanged.
    virtual int ShowSavePrompt(bool /*arrChanged*/) { return sprNo; }
};

// TMainForm.SaveMIDIfile1Click. True when the MIDI file was written.
bool SaveMIDIfile1Click(MidiSaveCommand command, SongDocument& doc, SongSettings& settings,
                        const DocumentHost& host, MidiSaveWindow& window);

// TMainForm.SaveMidiFileIfChanged: offers to save changed MIDI data before a command replaces
// or leaves the song. False when the command should stop (cancelled, or the save failed).
bool SaveMidiFileIfChanged(SongDocument& doc, SongSettings& settings, const DocumentHost& host,
                           MidiSaveWindow& window);

} // namespace tv
