// The "Modulators" page of the instrument generator editor: the modulators of the split on
// display, edited in a set of fields and stored as a new modulator ("Add") or over the selected
// one ("Update"). Writes push an undo state and pass the editor's bank-edit gate.
#pragma once
#include "core/shared_types.h"
#include "editors/soundfont/ui/modulator_widgets.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tv {

class TBrelundForm;
class TIgenEditForm;
class TfDefModulators;
class TfrmModulCurves;
struct RInstData;
struct RInstGenList;

class TIgenModulatorPage : public QWidget {
    Q_OBJECT
public:
    TIgenModulatorPage(TBrelundForm& editor, TIgenEditForm& form, QWidget* parent);
    ~TIgenModulatorPage() override;

    // The page's part of loading a split.
    void LoadSplit();
    void FillModulatorList();
    void ShowModulator();
    void UpdateModStatus();
    // False when nothing was stored (no instrument, no target, undo refused).
    bool StoreModulator();
    // "Add" (add = true), "Update", and the default-modulator window's call without a sender.
    void AddUpdateClick(bool add);
    void DeleteClick();
    // Offers to save changed fields; false: "stay" (Cancel).
    bool ConfirmModulatorSave();
    void CurveClick(int which);
    void ShowDefaultModulators();
    // The default-modulator window's copy: fields from mod (amount given), then stored.
    void FillFromModulator(const TCCModulator& mod, int amount);
    // The shown split's index of the same modulator as mod, -1 when absent or no split.
    int FindInSplit(const TCCModulator& mod);

    TCCModulator ModRec{};
    int ModIx = -1;
    bool ModHasChanged = false;
    bool DefaultWarningIgnored = false; // the V2.01 warning's Ignore, for the run

    QComboBox* cbModulators = nullptr;
    QComboBox* cbModContoller1 = nullptr;
    QComboBox* cbModContoller2 = nullptr;
    QComboBox* cbGenerator = nullptr;
    QSpinBox* edAmount = nullptr;
    QPushButton* btnCurve1 = nullptr;
    QPushButton* btnCurve2 = nullptr;
    QPushButton* btnAddMod = nullptr;
    QPushButton* btnUpdate = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnShowDefaults = nullptr;
    QLabel* laNonRealTime = nullptr;
    QLabel* stModStatus = nullptr;
    TfrmModulCurves* CurvesForm = nullptr;
    TfDefModulators* DefaultsForm = nullptr;

private:
    void BuildLayout();
    void Connect();
    RInstData* CurrentInst();
    RInstGenList* CurrentSplit();
    void ReadModulatorFields();
    void ModChanged(QComboBox* source);
    void TargetChanged();
    void SelectionChanged(int index);
    void RefreshCurveButtons(bool none);
    void ClearFields();
    ModulatorFieldBoxes Fields() const;
    // Runs a modulator array change with live notes silenced first: sounding voices hold
    // pointers into the split's modulator array.
    void WriteMods(const std::function<void()>& write);

    TBrelundForm& editor_;
    TIgenEditForm& form_;
    bool loading_ = false;
};

} // namespace tv
