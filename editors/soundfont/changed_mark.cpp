/*
 * Builds the window caption and counts changes that no undo state covers, by comparing the state
 * count of successive refreshes.
 */
#include "editors/soundfont/changed_mark.h"

namespace tv {

std::string EditorCaption(const std::string& version, const std::string* bankFile, bool changed,
                          const std::string& snapshot) {
    std::string caption = "Dalmik SoundFont Editor (" + version + ")";
    if (bankFile) {
        caption += " - " + *bankFile;
        if (changed) caption += "*";
    }
    if (!snapshot.empty()) caption += " (Snapshot: " + snapshot + ")";
    return caption;
}

void UnrecordedChanges::Marked(bool changed, size_t states) {
    // With seen_ at 2, a changed refresh at 2 states counts one, at 3 none.
    if (!changed)
        count_ = 0;
    else if (states <= seen_)
        ++count_;
    seen_ = states;
}

} // namespace tv
