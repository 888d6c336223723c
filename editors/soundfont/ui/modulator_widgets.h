// Widgets both modulator editors (instrument split and preset layer) build alike: the source
// and target lists, the owner-drawn modulator list and the curve buttons.
#pragma once
#include "core/shared_types.h"
#include "editors/soundfont/modulator_lists.h"

#include <vector>

class QComboBox;
class QPushButton;
class QWidget;

namespace tv {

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

} // namespace tv
