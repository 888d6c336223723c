// Live MIDI input mode of the main window: the "Turn Midi Input ON" tool button and the Play
// menu's "Activate &Midi Input". Switching on checks the input ports, may ask about the
// low-latency driver, moves MIDI-out tracks back to the internal synthesizer, gives every unused
// input channel a temporary track and starts the live engine in its MIDI-input mode; the track
// page stays shown while it is on. Switching off stops the engine, restores the song's tracks
// and hands a recording over.
#pragma once
#include "engine/live/live_recording.h"
#include "player/live_input_tracks.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QPushButton;

namespace tv {

class TMainForm;

struct LiveInputHooks {
    // "Recorded MIDI events" takes a recording over. Until that window is installed the lists
    // wait in LiveMidiInput::PendingRecording.
    std::function<void(engine::LiveRecording::Lists&)> UseRecording;
};

class LiveMidiInput : public QObject {
    Q_OBJECT
public:
    explicit LiveMidiInput(TMainForm& main);

    // The button's command; sender null switches the mode off (the end of the live engine's
    // playing does so while the mode is on).
    void btnRecordClick(QObject* sender);
    // A play request ends the input first: the engine stops and the song comes back before
    // the render starts.
    void EndForPlayRequest();
    // The button's tag is 1 while the mode is on.
    bool On() const;
    // Input channels of the ports: 16, or 32 with two different ports.
    int Channels() const;
    const LiveInputTracks& Tracks() const { return tracks_; }

    QPushButton* btnRecord = nullptr;
    QAction* ActivateMidiInput1 = nullptr;
    LiveInputHooks hooks;
    // A recording no window has taken yet.
    engine::LiveRecording::Lists PendingRecording;
    bool AsioHintDone = false; // the low-latency question was answered with Ignore

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SwitchOff(QObject* sender);
    void SwitchOn();
    // The ports check out (after the setup dialog when they did not at first).
    bool PortsReady();
    // False when the user cancelled the low-latency question.
    bool AskLowLatency();
    void HandOverRecording();
    void RebuildTracks();
    void SetAllNotesOffEnabled(bool enabled);

    TMainForm& main_;
    LiveInputTracks tracks_;
    std::shared_ptr<engine::LiveRecording> recording_;
    QString recordButtonCaption_;
    int channelsOn_ = 16;
};

LiveMidiInput& LiveMidiInputOf(TMainForm& main);
// Whether the mode is on (false before the button exists).
bool LiveMidiInputOn(const TMainForm& main);
// Builds the button into the main tool bar and the menu item.
void InstallLiveMidiInput(TMainForm& main);

extern const char* const kAsioQuestionText;

} // namespace tv
