// "Saved MIDI with new name": after the MIDI file got a new name, the user chooses what the
// open arrangement refers to (the choices of app/startup/midi_saving.h).
#pragma once
#include <QDialog>

class QButtonGroup;
class QGroupBox;

namespace tv {

class TfSaveMidiAs : public QDialog {
    Q_OBJECT
public:
    explicit TfSaveMidiAs(QWidget* parent = nullptr);
    // Shows the window modally, captioned with the new name; the chosen item (0..2).
    int Choose(const QString& newName);
    int ItemIndex() const;

private:
    QGroupBox* choices_;
    QButtonGroup* group_;
};

} // namespace tv
