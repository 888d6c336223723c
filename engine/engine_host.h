// The engine's way to the windows: status text, error boxes and questions, window messages
// WM_USER + n to the main window and the Synth Rack, the calls that must run in the window
// thread, and the settings snapshot of a render. The program installs its host; headless runs
// keep the default (the log and the UI host).
#pragma once
#include "engine/render_settings.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tv::engine {

// Receivers of the render's window messages.
enum class HostWindow { MainForm, SynthRack };

// Window messages of the render side (WM_USER + n).
enum : unsigned {
    kMsgNewVolLevels = 0x0400 + 0x1E, // wParam peak right, lParam peak left
    kMsgSynthUpdate = 0x0400 + 0x17,  // Synth Rack redraws position and voices
    kMsgTempo = 0x0400 + 0x18,        // wParam tempo (microseconds per quarter)
    kMsgProgram = 0x0400 + 0x19,      // wParam track, lParam program index
    kMsgController = 0x0400 + 0x1B,   // wParam track, lParam controller + value x 65536
    kMsgBlockDone = 0x0400 + 0x20,    // Synth Rack: a block was played
    kMsgMainBlockDone = 0x0400 + 0x21,
};

class EngineHost {
public:
    virtual ~EngineHost() = default;

    // The options and Synth Rack values of a render, filled at its start.
    virtual void FillRenderSettings(RenderSettings& settings);
    // Status bar panel 0 or 1 of the main window.
    virtual void StatusText(int panel, const std::string& text);
    // Error box with an OK button (modal, window thread).
    virtual void ShowError(const std::string& text);
    // Yes/No question (modal); mrYes 6 or mrNo 7.
    virtual int AskYesNo(const std::string& text);
    // Queued window message; Send waits for the answer.
    virtual void Post(HostWindow to, unsigned msg, std::uintptr_t wParam, std::intptr_t lParam);
    virtual std::intptr_t Send(HostWindow to, unsigned msg, std::uintptr_t wParam,
                               std::intptr_t lParam);
    // Runs call in the window thread and waits for it (the default runs it here).
    virtual void Synchronize(const std::function<void()>& call);
    virtual void ProcessMessages();
    virtual void SetBusy(bool busy);

    // The song's beat-time table: its number of entries, -1 for a song without events.
    virtual int GetTimeArray();
    // The play range from the Synth Rack's markers or bar fields into Song().PlayRangeStart
    // and PlayRangeStop (the default keeps what they hold).
    virtual void TakePlayRange() {}
    // The stop mark was set to the song end after the bad-range question.
    virtual void PlayRangeStopCleared() {}
    // Transport and editing controls for playing (true) or stopped (false).
    virtual void TransportPlaying(bool playing, bool toFile) { (void)playing, (void)toFile; }
    // The render's end handler of the main window, after the render is gone.
    virtual void DonePlaying() {}
};

EngineHost& Host();
// Installs a host (not owned); nullptr goes back to the headless default.
void SetEngineHost(EngineHost* host);

} // namespace tv::engine
