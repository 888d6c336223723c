// The part the copy-presets and import dialogs share: the check list of the shown file's
// presets with "Select all" / "Unselect all", the two radio groups of the copy rules and
// "&OK" / "&Cancel". The derived dialog puts its file chooser on top and calls ShowFile.
#pragma once
#include "editors/soundfont/preset_pick_lists.h"

#include <QDialog>

class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace tv {

class TPresetPickForm : public QDialog {
    Q_OBJECT
public:
    explicit TPresetPickForm(QWidget* parent = nullptr);

    PresetPickLists Lists;
    int Shown = -1;          // the file whose marks the check list shows
    bool TickSingle = false; // a file of exactly one preset shows it ticked
    QLabel* laCheck = nullptr;
    QListWidget* clbPresets = nullptr;
    QPushButton* btnSelectAll = nullptr;
    QPushButton* btnUnselectAll = nullptr;
    QButtonGroup* rgChooseInstrument = nullptr;
    QButtonGroup* rgChooseBankPreset = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    // Stores the shown file's marks, then shows file index (none for -1).
    void ShowFile(int index);
    // The copy rules chosen in the radio groups.
    PresetCopyRun Run(bool reuseSamples) const;
    // The checked presets of the shown file.
    std::vector<RPresetData*> CheckedPresets();

protected:
    // The layout the derived dialog adds its file chooser to (above the check list) and its
    // own controls to (below the radio groups).
    QVBoxLayout* Top = nullptr;
    QVBoxLayout* Bottom = nullptr;
    void StoreMarks();
    void SetAllMarks(bool checked);
    void ClearPicks();
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace tv
