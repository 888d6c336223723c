// The main window's runs of the MIDI/arrangement dialog: opening a song and saving an
// arrangement. Each run leaves the dialog as it found it (file types, mode, box, caption).
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace tv::browser {

class TfOpenMidiArrDlg;

struct MidiArrChoice {
    std::string FileName;
    bool ReadArr = false; // "Open Arrangement file" / "Save Midi data in arrangement"
};

// "Open Midi or Arrangement" (or the caption given), starting at start.
std::optional<MidiArrChoice> RunOpenMidiOrArr(TfOpenMidiArrDlg& dialog, const std::string& caption,
                                              const std::string& start);
// "Save arrangement": only ".t2arr" files, proposed selected, midiData the box's start state.
std::optional<MidiArrChoice> RunSaveArrangement(TfOpenMidiArrDlg& dialog,
                                                const std::string& proposed, bool midiData);
// An arrangement (".t2arr" only, the arrangement strip collapsed) under caption, starting at
// start; in delete mode the button reads "Delete".
std::optional<std::string> RunChooseArrangement(TfOpenMidiArrDlg& dialog,
                                                const std::string& caption,
                                                const std::string& start, bool deleteMode);

// The MIDI and arrangement files to add to a list, several at a time (folders are left out);
// nothing on Cancel. Multiple selection is switched off again afterwards.
std::optional<std::vector<std::string>> RunChooseSongFiles(TfOpenMidiArrDlg& dialog,
                                                           const std::string& caption);

} // namespace tv::browser
