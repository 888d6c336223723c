// What the plug-in registry asks of the windows around it (Synth Rack, main window, track
// grid, the options dialog's plug-in pages, editor windows). A hook left empty takes the
// behaviour written beside it, so the registry works headless.
#pragma once
#include <functional>
#include <string>

namespace tv {

class MemIniFile;
class TVSTPlugin;

enum class InstanceMode { Single = 0, Individual = 1 };

struct RegistryHooks {
    // The Synth Rack's VST idle timer: paused while plug-ins open (answers whether it was
    // running), and resumed. Empty: there is no timer.
    std::function<bool()> PauseVstIdle;
    std::function<void()> ResumeVstIdle;
    // The Synth Rack's effect opener: a new object of the library, opened and in VSTPlugins,
    // or nullptr. Empty: the registry opens it itself.
    std::function<TVSTPlugin*(const std::string& path)> OpenEffect;
    // A removed effect leaves every chain.
    std::function<void(TVSTPlugin& effect)> DropEffectFromAllBuses;
    // A track gives up its instrument (the main window's DropVSTInstrument). Empty: the
    // track's instrument is cleared.
    std::function<void(int track)> DropVstInstrument;
    // Tracks' instruments changed: grid repainted, arrangement marked changed, commands.
    std::function<void()> TracksChanged;
    // The arrangement is about to change by an assignment.
    std::function<void()> ArrHasChanged;
    // The lists changed: grids sized and repainted, remove buttons enabled by count.
    std::function<void()> ListsChanged;
    // The dialog's header text.
    std::function<void(const std::string&)> PanelText;
    // A folder scan's progress while its libraries are tested off the window thread, every few
    // milliseconds: the libraries done, their count and the one at hand; false once the user
    // cancelled. Empty: the scan runs to its end without a window.
    std::function<bool(int done, int total, const std::string& library)> ScanProgress;
    // The folder scan has ended (its progress window goes).
    std::function<void()> ScanEnded;
    // Whether the effects page is the active one (the header after a scan).
    std::function<bool()> EffectsPageActive;
    // A song render or the live engine runs: nothing may be freed under it.
    std::function<bool()> EngineRunning;
    // A plug-in re-opened in a new bridge: its editor window opens the editor again.
    std::function<void(TVSTPlugin& plugin)> ReopenEditor;
    // The arrangement writer stores an open effect's current program (its editor window's
    // program store). Empty: nothing is stored.
    std::function<void(TVSTPlugin& plugin, MemIniFile& arr)> SaveEditorPrograms;
    // The "Assign VST instrument" dialog for several tracks. Empty: a single instance.
    std::function<InstanceMode()> ChooseInstanceMode;
    // The instrument chooser, when visible, closes with OK.
    std::function<void()> CloseInstrumentChooser;
    // The output sample rate of the options. Empty: the host's rate.
    std::function<int()> OutputSampleRate;
};

// Pauses the Synth Rack's VST idle timer for its lifetime, so that no editor idle call runs
// into a half-opened plug-in; resumes it only when it was running.
class VstIdlePause {
public:
    explicit VstIdlePause(const RegistryHooks& hooks)
        : hooks_(hooks), wasRunning_(hooks.PauseVstIdle && hooks.PauseVstIdle()) {}
    ~VstIdlePause() {
        if (wasRunning_ && hooks_.ResumeVstIdle) hooks_.ResumeVstIdle();
    }
    VstIdlePause(const VstIdlePause&) = delete;
    VstIdlePause& operator=(const VstIdlePause&) = delete;

private:
    const RegistryHooks& hooks_;
    bool wasRunning_;
};

} // namespace tv
