// What the pool of open banks asks of the windows, the options and the render engine. The
// headless default answers "no render, nothing in use" and does nothing; the program installs
// its own host.
#pragma once

namespace tv {

class TSf2Riff;

class PoolHost {
public:
    virtual ~PoolHost() = default;
    // The option "Warn about ROM samples in SoundFonts".
    virtual bool WarnRomSamples() { return false; }
    // Whether a song render runs; stopping one (the render ends on its own thread), and
    // creating the render thread again with all three arguments false.
    virtual bool RenderRunning() { return false; }
    virtual void StopRender() {}
    virtual void StartRender() {}
    // Waits about ms milliseconds while window messages are processed.
    virtual void Pause(int ms);
    // The SoundFont editor holds the bank in one of its first four slots.
    virtual bool EditorInUse(const TSf2Riff* /*bank*/) { return false; }
    // The default-SoundFont chooser is open; starting it ("Set default SoundFont file").
    virtual bool DefaultChooserOpen() { return false; }
    virtual void ChooseDefaultSf2() {}
};

} // namespace tv
