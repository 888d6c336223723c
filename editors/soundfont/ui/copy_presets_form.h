// TCopyPresetsForm ("Copy and paste Presets"): picks presets from the banks open on the other
// tabs of the editor, one file at a time, for the "Copy/paste Presets" command.
#pragma once
#include "editors/soundfont/ui/preset_pick_form.h"

#include <string>
#include <utility>
#include <vector>

class QComboBox;

namespace tv {

class TCopyPresetsForm : public TPresetPickForm {
    Q_OBJECT
public:
    explicit TCopyPresetsForm(QWidget* parent = nullptr);

    QComboBox* cbFiles = nullptr;
    QPushButton* btnAddMore = nullptr; // "Add more files": only while importing
    bool ImportSf2Files = false;

    // Lists each file (full path) with its open bank (null: opened here); xFiles is emptied.
    void CreatePresetLists(std::vector<std::pair<std::string, TSf2Riff*>>& xFiles);
    // Releases the lists and marks, empties the file box.
    void CleanUp();

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tv
