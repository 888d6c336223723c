// The main window's caption from the song's file state (SetProgramCaption's text).
#pragma once
#include <functional>
#include <string>

namespace tv {

struct CaptionState {
    std::string ProgramName; // executable name without folder and extension
    std::string Version;     // dotted
    std::string MidiFileName;
    std::string ArrFileName;
    bool HasArrangement = false;
    bool LiveInputArrangement = false;
    bool FromArrangement = false; // the MIDI data were read from the arrangement
    bool MidiChanged = false;
    bool ArrChanged = false;
    bool VSTHasChanged = false; // a plug-in editor holds unsaved program changes
    bool MidiReadOnly = false;
    int ShowPath = 0; // "Show file path/name in program caption": 0 name only, 1 path and name
};

// Shortens a path to fit beside the arrangement part of the caption.
using PathCompactor =
    std::function<std::string(const std::string& path, const std::string& arrPart)>;

// The caption text: program name, version, then the arrangement and song parts.
std::string SetProgramCaption(const CaptionState& state, const PathCompactor& compact);

} // namespace tv
