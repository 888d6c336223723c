// The track dialogs in the program: "Organize tracks" behind the grid's "Track" button and the
// stored order applied at an open, the volume and pan controller dialogs behind "VOL" and
// "PAN", "Recorded MIDI events" when MIDI input recording ends, the concatenation position
// dialog and "Assign file".
#pragma once
#include "banks/assignment_host.h"

#include <QObject>

#include <cstdint>
#include <functional>

class QDialog;

namespace tv {

class TMainForm;
class TfAddVolCtrl;
class TfAddPanCtrl;

class TrackDialogWindows : public QObject {
    Q_OBJECT
public:
    explicit TrackDialogWindows(TMainForm& main);

    // The piano roll's cursor, where a new controller goes.
    std::function<int32_t()> CursorTick = [] { return 0; };
    // Runs a modal dialog; its result code.
    std::function<int(QDialog&)> RunModal;

    // The controller dialogs, made on first use and kept.
    TfAddVolCtrl& Volume();
    TfAddPanCtrl& Pan();

private:
    TMainForm& main_;
    TfAddVolCtrl* volume_ = nullptr;
    TfAddPanCtrl* pan_ = nullptr;
};

TrackDialogWindows& TrackDialogWindowsOf(TMainForm& main);
// Registers the long-lived dialogs and sets the hooks of the grid's buttons, the live input's
// recording, the concatenation and the sound assignment.
void InstallTrackDialogWindows(TMainForm& main);
// The open's step: the arrangement's track order (not while a play list plays).
void SortTracksAtOpen(TMainForm& main);
// The "Assign file" dialog's answer for a track with several program changes.
AssignFileChoice AskAssignFile(TMainForm& main);

} // namespace tv
