// The engine's way to the main window: status texts, boxes and the render's synchronized
// calls run on the window thread as blocking queued calls; window messages go to the main
// window; the render's settings snapshot comes from the main window's state. Also the song
// render of the engine behind the main window's SongRender.
#pragma once
#include "app/song_render.h"
#include "engine/engine_host.h"

#include <functional>
#include <mutex>

namespace tv {

class TMainForm;

class AppEngineHost : public engine::EngineHost {
public:
    explicit AppEngineHost(TMainForm& main) : main_(main) {}

    void FillRenderSettings(engine::RenderSettings& settings) override;
    void StatusText(int panel, const std::string& text) override;
    void ShowError(const std::string& text) override;
    int AskYesNo(const std::string& text) override;
    void Post(engine::HostWindow to, unsigned msg, std::uintptr_t wParam,
              std::intptr_t lParam) override;
    std::intptr_t Send(engine::HostWindow to, unsigned msg, std::uintptr_t wParam,
                       std::intptr_t lParam) override;
    void Synchronize(const std::function<void()>& call) override;
    void ProcessMessages() override;
    void SetBusy(bool busy) override;
    void DonePlaying() override;

    // Called after the render's DonePlaying, from the render's thread.
    void SetOnGone(std::function<void()> onGone);

private:
    TMainForm& main_;
    std::mutex mutex_;
    std::function<void()> onGone_;
};

// Song renders of the engine (TRender); the host must be the installed engine host.
SongRenderFactory EngineRenderFactory(AppEngineHost& host);

} // namespace tv
