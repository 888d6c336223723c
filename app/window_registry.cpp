#include "app/window_registry.h"

#include <map>

namespace tv {
namespace {

std::map<std::string, WindowFactory>& Factories() {
    static std::map<std::string, WindowFactory> factories;
    return factories;
}

std::map<std::string, QWidget*>& Created() {
    static std::map<std::string, QWidget*> created;
    return created;
}

} // namespace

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

void RegisterWindowFactory(const std::string& name, WindowFactory factory) {
    Factories()[name] = std::move(factory);
}

int CreateLongLivedWindows(TMainForm& main) {
    int count = 0;
    for (const std::string& name : LongLivedWindowOrder()) {
        auto it = Factories().find(name);
        if (it == Factories().end() || !it->second || Created().contains(name)) continue;
        if (QWidget* window = it->second(main)) {
            Created()[name] = window;
            ++count;
        }
    }
    return count;
}

QWidget* FindWindow(const std::string& name) {
    auto it = Created().find(name);
    return it == Created().end() ? nullptr : it->second;
}

void ForgetLongLivedWindows() {
    Created().clear();
}

} // namespace tv
