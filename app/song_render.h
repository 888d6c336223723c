// The song render as the main window drives it: PlayStart creates one, PlayStop stops it.
// The render runs on its own thread; at its end it runs the main window's DonePlaying on the
// window thread (a blocking queued call) and then calls OnGone from its thread, after which
// the main window releases it.
#pragma once
#include <functional>
#include <memory>

namespace tv {

class TMainForm;

class SongRender {
public:
    virtual ~SongRender() = default;
    // Asks the render to end; it still ends through DonePlaying.
    virtual void Stop() = 0;
};

struct RenderRequest {
    bool FromList = false; // playing from a play list
    bool Line = false;     // to the speakers
    bool File = false;     // to OutputFileName
    std::function<void()> OnGone;
};

using SongRenderFactory =
    std::function<std::unique_ptr<SongRender>(TMainForm& main, const RenderRequest& request)>;

} // namespace tv
