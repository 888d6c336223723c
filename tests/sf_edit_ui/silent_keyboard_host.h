// A keyboard host that plays nothing, so that the editor's page keyboards can be docked in
// window tests that only press their computer keys.
#pragma once
#include "editors/soundfont/keyboard/keyboard_host.h"

namespace tv::test {

class SilentKeyboardHost : public KeyboardHost {
public:
    bool SongRenderRunning() override { return false; }
    bool LiveExists() override { return false; }
    bool StartLive() override { return false; }
    bool LivePlaysTrackSound() override { return false; }
    void PlayOneNote(const engine::TCreateWaveEx&, int, int, int, int) override {}
    void KeyOff(int) override {}
    bool IsNotePlaying(int) override { return false; }
    void StopLive() override {}
    int FocusedTrack() override { return 0; }
    int TrackChannel(int) override { return 0; }
    void ShowStatus(const std::string&) override {}
    std::string IniFileName() override { return {}; }
};

} // namespace tv::test
