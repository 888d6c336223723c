// The instrument chooser (TfVSTInstruments) among the long-lived windows, and the track grid's
// "VST Instr" button that opens it under itself for the focused track.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace tv {

class TMainForm;

void InstallVstInstrumentChooser(TMainForm& main);

// The chooser's top-left corner: below the button, above it when it would leave the work area
// at the bottom, right-aligned with it when it would leave the work area at the right.
QPoint ChooserPosition(const QRect& button, const QSize& chooser, const QRect& workArea);

// btnAssignVSTiClick: without listed instruments the options open on the instruments page to
// assign one; otherwise the chooser, filled for the focused track, shows modally under button.
void btnAssignVSTiClick(TMainForm& main, const QRect& button);

} // namespace tv
