// "Replace" (TfReplaceEvent): new values for the events the event list's find listed, for the
// selected row, or for every row from it on with an optional "Replace?" prompt per row.
#pragma once
#include "editors/midi/event_replace.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tv {

class TEventsForm;

class TfReplaceEvent : public QDialog {
    Q_OBJECT
public:
    explicit TfReplaceEvent(TEventsForm& list);
    // Takes the search panel's values and kind and shows the dialog (not modally); the list's
    // search group rests until it closes.
    void Open();
    ReplaceValues Values() const;
    void ReplaceSelectedClick();
    void ReplaceAllClick();

    QSpinBox *spedNoteR = nullptr, *spedVelR = nullptr, *spedLenR = nullptr;
    QCheckBox *cbAnyNote = nullptr, *cbAnyVel = nullptr, *cbAnyLength = nullptr,
              *cbPrompt = nullptr;
    QPushButton *btnReplace = nullptr, *btnSelected = nullptr, *btnPresetR = nullptr,
                *btnControllersR = nullptr;
    QLabel *laCtrlType = nullptr, *laNoteR = nullptr, *laVelR = nullptr;

private:
    void Connect();
    void Repaint();

    TEventsForm& list_;
    int track = 0;
};

} // namespace tv
