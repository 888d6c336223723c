/*
 * Makes the registered windows in a fixed order and remembers each under its class type. CreateAll
 * may run again: it then makes only windows that have no entry yet, and returns the count for that
 * call alone.
 */
#include "app/window_registry.h"

namespace tv {

// These strings must match the names given to Register; a factory under a name not listed here is
// never run.
const std::vector<std::string>& LongLivedWindowOrder() {
    static const std::vector<std::string> order = {
        "TAboutForm",         "TfVSTHost",         "TfPresetsMenu1",      "TfChordExtra",
        "TSFManagerForm",     "TSetupForm1",       "TSynthForm",          "TKeyHintForm",
        "TPianoRollForm",     "TEventsForm",       "TPastePosForm",       "TPlayControlsForm",
        "TAssignFileDlg",     "TKeyboardForm",     "TLyricsMemoForm",     "TTrackEditForm",
        "TEditNoteFrame",     "TPlaylistFrame",    "TDrawCCFrame",        "TPanSpreadDefaultsForm",
        "TMessageHint",       "TDeleteNotesForm",  "TFmReverb",           "TEqualizerForm",
        "TScaleTuningForm",   "TfVSTInstance",     "TSKeyboardForm",      "TfMidiProgs",
        "TfMidiPercs",        "TfBankPreset",      "TFormCopyNotesRange", "TfMetaTags",
        "TLayersForm2",       "TSplitsForm2",      "TfVUMeters",          "TfGigaDims",
        "TfUseGigaDims",      "TOtherOptionsForm", "TfVSTInstruments",    "TfVSTProgs",
        "TfFavFolders",       "TfReplaceEvent",    "TAboutVersionForm",   "TOrgTracksForm",
        "TSf2OverrideForm",   "TfFileLoudness",    "TCustomMsgBox1",      "TMarkerForm",
        "TBatchPlaylistForm", "TfrmConcatMidi",    "TfQuantize",          "TScaleTuneKeyMapForm",
        "TfCustomValue",      "TJVMacrosForm",     "TfEditTrackName",     "TfMarkersHelp",
        "TAllCopyPasteForm",  "TSetBaudRatesForm",
    };
    return order;
}

int LongLivedWindows::CreateAll(Workspace& ws, TMainForm& main) {
    int count = 0;
    for (const std::string& name : LongLivedWindowOrder()) {
        auto it = factories_.find(name);
        // The test is for an entry, not a live window: one destroyed since keeps its entry and is
        // not made again until Forget.
        if (it == factories_.end() || !it->second.Make || created_.contains(it->second.Type))
            continue;
        // Each window is recorded before the next factory runs, so later factories can reach it. A
        // null result leaves no entry, and the next call tries again.
        if (QWidget* window = it->second.Make(ws, main)) {
            created_[it->second.Type] = window;
            ++count;
        }
    }
    return count;
}

} // namespace tv
