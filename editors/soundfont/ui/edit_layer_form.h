// TEditLayerForm ("Edit modulators"): the modulators of one preset layer, edited in a set of
// fields and stored as a new modulator ("Add") or over the selected one ("Update"). The global
// layer takes none here. Writes push an undo state, silence live notes and pass the editor's
// bank-edit gate.
#pragma once
#include "core/shared_types.h"
#include "editors/soundfont/ui/modulator_widgets.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tv {

class TBrelundForm;
class TSf2Riff;
class TfrmModulCurves;
struct RPresetData;
struct RPresetLayersData;

class TEditLayerForm : public QDialog {
    Q_OBJECT
public:
    TEditLayerForm(TBrelundForm& editor, QWidget* parent = nullptr);

    // Loads the layer's modulators (call before showing).
    void ShowData(int layer);
    void FillModulatorList();
    void SelectModulator();
    // The index of the layer's modulator that is the same as the fields, -1 when none.
    int UpdateModStatus();
    // False when nothing was stored (no target, global layer, stale index, undo refused).
    bool StoreModulator();
    // "Add" (add = true) and "Update".
    void AddUpdateClick(bool add);
    void DeleteClick();
    // Offers to save changed fields; false: "stay" (Cancel).
    bool ConfirmModulatorSave();
    void CurveClick(int which);

    int ModIx = -1;
    int layernr = 0;
    TCCModulator ModRec{};
    TSf2Riff* CurrSf2File = nullptr;
    bool Updating = false;
    bool ModHasChanged = false;
    bool Pchanged = false;

    QComboBox* cbModulators = nullptr;
    QComboBox* cbGenerator = nullptr;
    QComboBox* cbModContoller1 = nullptr;
    QComboBox* cbModContoller2 = nullptr;
    QPushButton* btnModCurve1 = nullptr;
    QPushButton* btnModCurve2 = nullptr;
    QSpinBox* spedAmount = nullptr;
    QLabel* paStatus = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnClose = nullptr;
    TfrmModulCurves* CurvesForm = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void Connect();
    RPresetData* Preset();
    // The edited layer of the current preset, null when it is none of its layers.
    RPresetLayersData* Layer();
    ModulatorFieldBoxes Fields() const;
    void ReadModulatorFields();
    void ModChanged(QComboBox* source);
    void TargetChanged();
    void ListClicked(int index);
    void RefreshCurveButtons(bool none);
    void MarkLayerChanged();
    void EnableSave();
    // Runs a change of the layer's modulators with live notes silenced first: sounding voices
    // hold pointers into the modulator array.
    void WriteMods(const std::function<void()>& write);

    TBrelundForm& editor_;
};

} // namespace tv
