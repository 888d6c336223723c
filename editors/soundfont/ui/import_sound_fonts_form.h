// TfImportSoundFonts ("Import SoundFonts"): the chosen SoundFont files, each opened as a bank of
// its own until CleanUp, with a check list of each file's presets, for "Import SoundFonts".
#pragma once
#include "editors/soundfont/ui/preset_pick_form.h"

#include <string>
#include <vector>

class QCheckBox;

namespace tv {

class TfImportSoundFonts : public TPresetPickForm {
    Q_OBJECT
public:
    explicit TfImportSoundFonts(QWidget* parent = nullptr);

    QListWidget* lbFiles = nullptr;
    QCheckBox* cbUseExistingSample = nullptr;

    // Opens and lists each file; Files is emptied.
    void CreatePresetLists(std::vector<std::string>& Files);
    // Closes every file's bank and empties the lists.
    void CleanUp();
    // The checked presets of every file, files in list order.
    std::vector<RPresetData*> AllCheckedPresets();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tv
