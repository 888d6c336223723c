// Widgets both modulator editors (instrument split and preset layer) build alike: the source
// and target lists, the owner-drawn modulator list and the curve buttons.
#pragma once
#include "core/shared_types.h"
#include "editors/soundfont/modulator_lists.h"

#include <functional>
#include <vector>

class QComboBox;
class QDialog;
class QPushButton;
class QSpinBox;
class QWidget;

namespace tv {

class TfrmModulCurves;

// Size of the curve picture on a curve button.
inline constexpr int kCurveButtonPicture = 20;

// A list of sources or targets: one item per entry, carrying its code.
QComboBox* ModulatorChoiceBox(const char* name, const std::vector<ModListItem>& items,
                              QWidget* parent);
// The owner-drawn list of a zone's modulators.
QComboBox* ModulatorListBox(QWidget* parent);
// Refills the list with one line per modulator and selects index (none when outside).
void FillModulatorLines(QComboBox& list, const std::vector<TCCModulator>& mods, int index);
// A curve button: the curve's name and picture, or "NONE" without picture.
QPushButton* CurveButton(const char* name, QWidget* parent);
void ShowCurveOnButton(QPushButton& button, uint8_t code, bool none);

// The fields of a modulator editor: both sources, the target and the amount.
struct ModulatorFieldBoxes {
    QComboBox* Source1;
    QComboBox* Source2;
    QComboBox* Target;
    QSpinBox* Amount;
    const std::vector<ModListItem>& Targets;
};
// Shows the modulator in the fields without their change signals.
void ShowModulatorFields(const ModulatorFieldBoxes& f, const TCCModulator& mod);
// Clears the selections of the fields and the amount without their change signals.
void ClearModulatorFields(const ModulatorFieldBoxes& f);
// The amount and the chosen items into mod; a list without a choice leaves its code as stored.
void ReadModulatorFieldBoxes(const ModulatorFieldBoxes& f, TCCModulator& mod);

// Shows the curve picker (created under parent when missing) on curve, through exec when set;
// true when the user chose another curve, which is then in curve.
bool PickCurve(TfrmModulCurves*& picker, QWidget* parent, const std::function<int(QDialog&)>& exec,
               uint8_t& curve);

} // namespace tv
