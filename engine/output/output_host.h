// What a render's outputs need of the windows: error boxes, the notice of finished speaker
// blocks, and the wait window of the normalisation pass. The render's host implements it;
// tests record the calls.
#pragma once
#include <cstdint>
#include <string>

namespace tv::engine {

class OutputHost {
public:
    virtual ~OutputHost() = default;
    // A modal error box run in the window thread (buttons: DlgButton mbOK or mbCancel).
    virtual void ErrorBox(const std::string& text, unsigned buttons) = 0;
    // A block finished on the speakers.
    virtual void SpeakerBlockPlayed() = 0;
    // The wait window: output name and caption; progress in percent (also pumps the window
    // thread's messages); closed.
    virtual void ShowWaitWindow(const std::string& name, const std::string& caption) = 0;
    virtual void WaitWindowProgress(int percent) = 0;
    virtual void CloseWaitWindow() = 0;
};

} // namespace tv::engine
