// "Add new event" (TNewEventFrm): a note, aftertouch, controller, program change or meta event
// for the event list's track at a bar/beat/tick position. Modal, made on first use and kept;
// each opening reloads its defaults from the list and the song.
#pragma once
#include "editors/midi/new_event.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace tv {

class PositionTrio;
class TEventsForm;

class TNewEventFrm : public QDialog {
    Q_OBJECT
public:
    explicit TNewEventFrm(TEventsForm& list);
    // Loads the defaults and shows the dialog modally.
    void Open();
    // Loads the defaults for the list's track and position.
    void LoadDefaults();
    // The values the pages describe.
    NewEventValues Values() const;
    // "Add": inserts the event and closes; a cancelled text keeps the dialog open.
    void AddClick();

    QTabWidget* pages = nullptr;
    QSpinBox *spedBar = nullptr, *spedBeat = nullptr, *spedTicks = nullptr;
    QSpinBox *spedNote = nullptr, *spedVel = nullptr, *spedLength = nullptr;
    QComboBox* cbNoteLengths = nullptr;
    QCheckBox* cbDot = nullptr;
    QSpinBox *JvSpinEdit1 = nullptr, *JvSpinEdit2 = nullptr;
    QListWidget *lbControllers = nullptr, *lbMidiProgs = nullptr;
    QSpinBox* spedCTRLValue = nullptr;
    QRadioButton *rbText = nullptr, *rbTrackName = nullptr, *rbInstrument = nullptr,
                 *rbMarker = nullptr, *rbTempo = nullptr, *rbTimeSign = nullptr,
                 *rbKeySign = nullptr, *rbCopyright = nullptr, *rbLyrics = nullptr;
    QGroupBox* gbTrackOne = nullptr;
    QSpinBox *spedTempo = nullptr, *spedTimeSign1 = nullptr;
    QComboBox *cbTimeSign2 = nullptr, *cbKey = nullptr, *cbMajMin = nullptr;
    QPushButton *btnAdd = nullptr, *btnCancel = nullptr;

private:
    QWidget* BuildNotePage();
    QWidget* BuildAftertouchPage();
    QWidget* BuildControllerPage();
    QWidget* BuildMetaPage();
    void Connect();
    void PageChanged();
    void MetaChosen(QRadioButton* button);
    void LengthChosen();

    TEventsForm& list_;
    PositionTrio* position_ = nullptr;
    int track_ = 0;
    bool loading_ = false;
};

} // namespace tv
