// The main window's audio-track commands: "New audio track", "Change audio track" and "Arm for
// recording" on the "&Tracks" menu, the armed track's audio input, the arm and recording marks
// on the track grid, and the full input buffers a recording render reports (WM_WAVEIN_DATA).
#pragma once
#include "platform/audio_in.h"

#include <QObject>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QLabel;

namespace tv {

class TMainForm;

class AudioTrackCommands : public QObject {
public:
    explicit AudioTrackCommands(TMainForm& main);
    ~AudioTrackCommands() override;

    void NewAudioTrack1Click();
    void Changeaudiotrack1Click();
    void ArmForRecording1Click();
    // A recording buffer came back for track: stored into the render's recording file with its
    // level shown; without a render it is ignored.
    void WaveInData(int track);
    // The render records from the input itself: the armed track's input closes and its mark
    // turns to the recording mark.
    void PlayStarting();
    // The armed track's input while it is open.
    const AudioIn* Input() const { return input_.get(); }

    // The open prompt for a WAV file, starting at fileName's folder; a new name may be typed.
    // False when cancelled. Tests replace it.
    std::function<bool(std::string& fileName)> SelectAudioFile;

    QAction* NewAudioTrack1 = nullptr;
    QAction* ChangeAudioTrack1 = nullptr;
    QAction* ArmForRecording1 = nullptr;
    QLabel* imArmRecord = nullptr;
    QLabel* imRecording = nullptr;

private:
    void BuildControls();
    // Opens and starts the input for the armed track; false with the error box when it fails.
    bool InitWaveIn();
    void StopWaveIn();
    // The marks on the armed track's row, the recording one while a render records.
    void PlaceMarks();
    void PlayRequestEnded();
    // Grid, strips and commands after an audio track was bound.
    void TrackBound(int track);

    TMainForm& main_;
    std::unique_ptr<AudioIn> input_;
    bool recording_ = false; // a render started with a track armed
};

void InstallAudioTrackCommands(TMainForm& main);
AudioTrackCommands& AudioTrackCommandsOf(TMainForm& main);

} // namespace tv
