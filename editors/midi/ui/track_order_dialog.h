// "Organize tracks" (TOrgTracksForm): moves the focused MIDI track of the track grid up or
// down, orders the tracks by channel or restores the file order. It stays on top without
// blocking the grid, so another track can be focused while it is up. OK keeps the order (a
// move marks the arrangement changed unless the file order was restored); Cancel puts back the
// order of the showing.
#pragma once
#include "editors/midi/track_order.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QPushButton;

namespace tv {

// What the dialog needs of the main window.
struct TrackOrderHooks {
    std::function<int()> FocusedTrack = [] { return 0; };
    // The grid rebuilt from the track table, with the track's row selected (0: none).
    std::function<void(int track)> RebuildGrid = [](int) {};
    std::function<void()> ArrHasChanged = [] {};
};

class TOrgTracksForm : public QDialog {
    Q_OBJECT
public:
    // The settings file holds [Options] "Tracks auto order"; empty disables its box.
    TOrgTracksForm(MidiEditModel& model, std::string iniFileName, QWidget* parent = nullptr);
    ~TOrgTracksForm() override;

    // Takes the order of the moment and shows the dialog (brings it forward while it is up).
    void ShowOrder();
    // Another song came: the dialog closes without touching its tracks.
    void SongReplaced();
    // "Tracks auto order" as the settings file holds it.
    bool AutoOrder() const;

    void accept() override; // "OK"
    void reject() override; // "Cancel", Escape, the close box

    TrackOrderHooks Hooks;
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnRestore;
    QPushButton* btnChannels;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QCheckBox* cbAutoOrder;

private:
    void Moved(int track);
    void EnableButtons();

    MidiEditModel& model_;
    std::string iniFileName_;
    std::unique_ptr<TrackOrderSession> session_;
};

} // namespace tv
