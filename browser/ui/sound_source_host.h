// What the sound-source dialog asks of the program: the bank pool, the current preset, the
// renders and the on-screen keyboard. The defaults reach the program's pool, wait with window
// events processed, and know no render, no live engine and no keyboard.
#pragma once
#include <functional>
#include <string>

class QWidget;

namespace tv {
class TSf2Riff;
struct RPresetData;
} // namespace tv

namespace tv::browser {

class SoundSourceHost {
public:
    virtual ~SoundSourceHost() = default;

    // The bank of a file from the pool, without ROM warning and without adding it to the list:
    // the pool's own bank, or one kept for the caller until FreeBank; null when unreadable.
    virtual TSf2Riff* GetBank(const std::string& path);
    // Whether the pool holds the bank (the default SoundFont counts).
    virtual bool PoolHolds(const TSf2Riff* bank);
    // A bank GetBank opened for the dialog alone.
    virtual void FreeBank(const TSf2Riff* bank);
    virtual std::string DefSf2FileName();
    // The program's current preset.
    virtual RPresetData* CurrentPreset();
    // Waits ms milliseconds with window events processed.
    virtual void Wait(int ms);

    virtual bool SongRenderRunning() { return false; }
    // The live engine: whether it runs, releasing every live note, whether a note still
    // sounds, and dropping its channel presets (done on the engine thread, acknowledged).
    virtual bool LiveRunning() { return false; }
    virtual void AllLiveKeysOff() {}
    virtual bool LiveNoteSounding() { return false; }
    virtual void ClearLivePresets() {}

    // Places the program's keyboard, borderless, into panel, playing what preset() returns;
    // false when there is no keyboard. UndockKeyboard hides it and gives it back.
    virtual bool DockKeyboard(QWidget* /*panel*/, std::function<RPresetData*()> /*preset*/) {
        return false;
    }
    virtual void UndockKeyboard(QWidget* /*panel*/) {}
};

} // namespace tv::browser
