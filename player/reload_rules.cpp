/*
 * Holds the decisions around files changed outside the program, apart from showing any dialog.
 * DecideReload compares file ages and words the question; TakeReloadAnswer turns the dialog's
 * result into yes or no and updates the ReloadMemory that the next DecideReload reads. The backup
 * and editor functions stand alone and work directly on the file system.
 */
#include "player/reload_rules.h"

#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace tv {

ReloadDecision DecideReload(const ReloadState& state, const ReloadMemory& memory,
                            const std::string& midiFileName) {
    ReloadDecision decision;
    // A larger age counts as newer, and equal ages mean unchanged. An unknown recorded age of 0
    // must stop here, or any file on disk would look newer.
    if (!state.MidiFileExists || !state.ReadFromThatFile || state.RecordedAge == 0 ||
        state.DiskAge <= state.RecordedAge)
        return decision;
    decision.Reload = true;
    // The two memories stay apart, so a "Yes to all" for plain songs does not silence the question
    // where the arrangement holds its own MIDI data.
    if (state.ArrHasMidiData) {
        if (!memory.ReloadAllArr)
            decision.Question = Format("The MIDI file \"%s\" has changed but the arrangement "
                                       "contains the actual midi data. Do you still want to "
                                       "reload?",
                                       midiFileName.c_str());
    } else if (!memory.ReloadAllPlain) {
        decision.Question = Format("The MIDI file \"%s\" has changed. Do you want to reload?",
                                   midiFileName.c_str());
    }
    return decision;
}

bool TakeReloadAnswer(int answer, bool arrHasMidiData, ReloadMemory& memory) {
    // The conditional picks which of the two flags is set; a plain Yes leaves both alone.
    if (answer == mrYesToAll) (arrHasMidiData ? memory.ReloadAllArr : memory.ReloadAllPlain) = true;
    return answer == mrYes || answer == mrYesToAll;
}

std::string ArrangementBackupName(const std::string& arrFileName) {
    return arrFileName + "_BUP";
}

bool MoveArrangementToBackup(const std::string& arrFileName) {
    const std::string backup = ArrangementBackupName(arrFileName);
    // No older backup is the normal first case, so ENOENT passes; any other failure stops before
    // the arrangement is touched.
    if (std::remove(backup.c_str()) != 0 && errno != ENOENT) return false;
    return RenameFile(arrFileName, backup);
}

std::string FindMidiEditor(const std::string& stored, bool relative,
                           const std::vector<std::string>& roots) {
    if (stored.empty()) return {};
    if (!relative) return FileExists(stored) ? stored : std::string();
    // Three characters are the drive root alone. "C:\Apps\edit.exe" becomes "Apps/edit.exe", and
    // root "/mnt/c" then yields "/mnt/c/Apps/edit.exe"; the first root with such a file wins.
    if (stored.size() <= 3) return {};
    std::string rest = stored.substr(3);
    std::replace(rest.begin(), rest.end(), '\\', '/');
    for (const std::string& root : roots) {
        std::string candidate = root;
        if (!candidate.empty() && candidate.back() != '/') candidate += '/';
        candidate += rest;
        if (FileExists(candidate)) return candidate;
    }
    return {};
}

} // namespace tv
