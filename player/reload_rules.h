// What the program does with songs changed outside it: the reload question when the open MIDI
// file changed on disk (one Yes-to-all memory per kind of song), the backup name and move of
// "Rewrite (with backup)", and where the external MIDI editor lies.
#pragma once
#include <string>
#include <vector>

namespace tv {

// Answers of "Yes to all", one per kind of song, kept for the program's run.
struct ReloadMemory {
    bool ReloadAllPlain = false; // the MIDI data lives in the MIDI file
    bool ReloadAllArr = false;   // the MIDI data lives in the arrangement
};

struct ReloadState {
    bool MidiFileExists = false;
    bool ReadFromThatFile = false; // the song object's file name is the MIDI file
    double RecordedAge = 0;        // the file's age when it was read; 0 unknown
    double DiskAge = 0;            // its age now
    bool ArrHasMidiData = false;
};

struct ReloadDecision {
    bool Reload = false;  // the file changed and is to be reloaded (after the question, if any)
    std::string Question; // empty: no question (the kind's Yes to all was given)
};

ReloadDecision DecideReload(const ReloadState& state, const ReloadMemory& memory,
                            const std::string& midiFileName);
// The answer to the question (modal result): true to reload; Yes to all sets the kind's memory.
bool TakeReloadAnswer(int answer, bool arrHasMidiData, ReloadMemory& memory);

// The backup of an arrangement: its name + "_BUP".
std::string ArrangementBackupName(const std::string& arrFileName);
// Moves the arrangement to its backup name, replacing an older backup; false when the old
// backup cannot be deleted or the move fails.
bool MoveArrangementToBackup(const std::string& arrFileName);

// The editor to start: the stored path, or with relative editors its rest after the drive
// root ("C:\") under each mount root in turn; empty when no such file exists.
std::string FindMidiEditor(const std::string& stored, bool relative,
                           const std::vector<std::string>& roots);

} // namespace tv
