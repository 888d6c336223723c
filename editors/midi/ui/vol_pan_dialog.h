// "Insert New Volume Controller" (TfAddVolCtrl) and "Insert New Pan Controller"
// (TfAddPanCtrl): a track's volume or pan controllers with their positions; OK gives the
// selected one a new value or inserts a new controller at the position (the piano roll's
// cursor at the showing). Neither takes an undo step.
#pragma once
#include "editors/midi/controller_lists.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTableWidget;

namespace tv {

class PositionTrio;

class TfAddCtrl : public QDialog {
    Q_OBJECT
public:
    TfAddCtrl(MidiEditModel& model, ControllerKind kind, QWidget* parent);

    // Lists the track's controllers and puts the position fields at the tick.
    void Prepare(int track, int32_t cursorTick);
    void accept() override; // "OK"

    // After a value changed: the tracks' default volume and pan are recomputed.
    std::function<void()> DefaultsChanged = [] {};

    int track = 0;
    QTableWidget* StringGrid1;
    QRadioButton* rbChange;
    QRadioButton* rbInsert;
    QSpinBox* spedBar;
    QSpinBox* spedBeat;
    QSpinBox* spedTicks;
    QSpinBox* spedValue; // spedVolume / spedPan
    QSlider* tbValue;    // tbVolume / tbPan
    QLabel* laPan = nullptr;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void RowClicked(int row);
    void ValueChanged(int value);
    void ChangeChosen(bool change);

    MidiEditModel& model_;
    ControllerKind kind_;
    PositionTrio* trio_;
    std::vector<ControllerRow> rows_;
};

class TfAddVolCtrl : public TfAddCtrl {
    Q_OBJECT
public:
    TfAddVolCtrl(MidiEditModel& model, QWidget* parent = nullptr)
        : TfAddCtrl(model, ControllerKind::Volume, parent) {}
};

class TfAddPanCtrl : public TfAddCtrl {
    Q_OBJECT
public:
    TfAddPanCtrl(MidiEditModel& model, QWidget* parent = nullptr)
        : TfAddCtrl(model, ControllerKind::Pan, parent) {}
};

} // namespace tv
