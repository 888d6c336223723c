// The tuning in force: a named tuning of "Tuning scales.txt" (eleven deviations above a key
// note) or an imported SCALA scale with its key map, turned into the per-key table the voice
// start adds to every note (VoiceSettings().TuningScale). This is the scale tuning window's
// state and commands without the window: the window shows it and calls the commands; the
// settings and the arrangement store it (GetDefaults, SaveTuning).
#pragma once
#include "engine/tuning/scala_scale.h"
#include "engine/voice_settings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tv {
class MemIniFile;
}

namespace tv::engine {

// What the tuning asks of the rest of the program.
struct ScaleTuningHooks {
    std::function<bool()> HasArrangement = [] { return false; };
    std::function<void()> ArrHasChanged = [] {};
    // Shows the key map dialog for the imported scale; true when it was applied (OK).
    std::function<bool()> EditKeyMap = [] { return false; };
};

// A cents deviation as the window's factor panels show it: 1.000577789 ^ cents.
std::string FactorText(double cents, int decimals = 8);

class ScaleTuning {
public:
    // The table the tuning writes; the voice start's by default.
    explicit ScaleTuning(std::array<float, 128>& table = VoiceSettings().TuningScale);

    ScaleTuningHooks Hooks;

    // Fills the list from "Tuning scales.txt" (data folder first) and selects the default
    // tuning. "Equal Temperament" is always the first entry.
    void Load(const std::string& dataFolder, const std::string& appFolder);
    const std::vector<std::string>& Names() const { return names_; }
    // The selected list entry, -1 for none (a SCALA scale shows its own text instead).
    int Selected() const;
    std::string ListText() const;
    int DefaultScale() const;
    std::string DefaultScaleName() const { return defaultName_; }
    int DefaultRootKey = 0;

    // Selects a list entry and loads its deviations (the list's click); the table follows.
    void Select(int index);
    void cbTuningScalesClick() { Select(Selected()); }
    int RootKey() const { return rootKey_; }
    void SetRootKey(int key);
    // The eleven deviations (cents) of the notes 1..11 above the key note, as edited.
    double Deviation(int note) const { return deviations_[size_t(note - 1)]; }
    void SetDeviation(int note, double cents) { deviations_[size_t(note - 1)] = cents; }
    bool DeviationsEnabled() const { return deviationsEnabled_; }
    bool DeleteEnabled() const { return deleteEnabled_; }
    bool SaveEnabled() const { return saveEnabled_; }
    bool MapEnabled() const { return mapEnabled_; }

    // Rebuilds the table from the deviations or the SCALA scale.
    void CreateScaleTuning();
    const std::array<float, 128>& Table() const { return table_; }

    // The window is shown: remembers the deviations; "Close and apply" applies the changed
    // ones (into the SCALA scale too) and rebuilds the table.
    void Shown();
    void CloseAndApply();
    bool ScaleChanged = false;

    // "Save Scale Tuning in file" under the name typed into the list.
    void SaveScaleTuning(const std::string& name);
    void Delete();
    void MakeDefault();
    void Reset();

    // "Open SCALA scale file" and its import of a chosen file.
    void OpenScalaScale();
    bool ImportScala(const std::string& file);
    // "Map scale to MIDI octave".
    void MapScaleToMidiOctave();

    // The key map dialog: its pick list ("Default" and the scale's degrees), the cell text of
    // a note for a degree (-1: equal temperament), a .kbm file read into cell texts (nothing
    // after an error box), and OK with the cells of the notes 1..11 (false: nothing changed).
    std::vector<std::string> KeyMapSelection() const;
    std::string KeyMapCell(int note, int degree) const;
    std::optional<std::array<std::string, 12>> ReadKeyMapFile(const std::string& file) const;
    bool ApplyKeyMap(const std::array<std::string, 12>& cells,
                     const std::array<std::string, 12>& saved);

    // Loads the tuning stored in the program settings or an arrangement (section "Options"
    // and "SCALA scale"); the table follows at once.
    void GetDefaults(const MemIniFile& ini, bool fromArrangement);
    // Writes the tuning keys of an arrangement.
    void SaveTuning(MemIniFile& arr) const;

    TScalaRec ScalaFile;
    std::array<float, 11> dCents{}; // the deviations last loaded from the scales file
    float AddOctaveSize = 0;        // stored with the tuning, not applied
    uint8_t AnchorNote = 60;

private:
    void LoadDeviations(const std::string& name);
    void SetReadOnly(bool readOnly);
    std::string SettingsScaleName() const;
    void ShowScalaText();
    void ReportSaveFailure() const;

    std::array<float, 128>& table_;
    std::string dataFolder_, appFolder_;
    std::vector<std::string> names_;
    std::string selectedName_; // empty: none
    // A stored tuning this machine's list lacks: equal temperament plays in its place and a
    // save writes the name back until another tuning is chosen.
    std::string missingName_;
    std::string defaultName_;
    std::string scalaText_; // the list's text while a SCALA scale is in use
    int rootKey_ = 0;
    std::array<double, 11> deviations_{};
    std::array<double, 11> shownDeviations_{};
    bool deviationsEnabled_ = false, deleteEnabled_ = false, saveEnabled_ = false;
    bool mapEnabled_ = false;
};

} // namespace tv::engine
