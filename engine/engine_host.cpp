// The headless engine host: texts to the UI host and the log, no windows to tell, calls run
// where they are made, and a beat-time table counted from the song.
#include "engine/engine_host.h"
#include "engine/render_globals.h"

#include "core/song.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <cmath>

namespace tv::engine {
namespace {

EngineHost& DefaultHost() {
    static EngineHost host;
    return host;
}

EngineHost* installed = nullptr;

} // namespace

void EngineHost::FillRenderSettings(RenderSettings&) {}

void EngineHost::StatusText(int panel, const std::string& text) {
    Ui().SetStatusText(panel, text);
}

void EngineHost::ShowError(const std::string& text) {
    MessageRequest request;
    request.text = text;
    request.type = DlgType::Error;
    request.buttons = mbOK;
    Ui().ShowMessage(request);
}

int EngineHost::AskYesNo(const std::string& text) {
    MessageRequest request;
    request.text = text;
    request.type = DlgType::Warning;
    request.buttons = mbYes | mbNo;
    return Ui().ShowMessage(request);
}

void EngineHost::Synchronize(const std::function<void()>& call) {
    call();
}

void EngineHost::ProcessMessages() {
    Ui().ProcessMessages();
}

void EngineHost::SetBusy(bool busy) {
    Ui().SetBusy(busy);
}

// One entry per beat up to the song's end, -1 without events.
int EngineHost::GetTimeArray() {
    SongGlobals& song = Song();
    bool events = false;
    for (int t = 1; t <= std::min(song.NumTracks, 255) && !events; ++t)
        events = !song.TrackInfo[size_t(t)].Data.empty();
    if (!events || !song.MidiIO) return -1;
    const TMidiIO& io = *song.MidiIO;
    const double beat = io.BeatSize > 0 ? io.PPQN * 4.0 / io.BeatSize : io.PPQN;
    const double end = std::max(io.FullStopWhen, io.lastNoteEnd);
    return beat > 0 ? int(std::floor(end / beat)) + 1 : 1;
}

EngineHost& Host() {
    return installed ? *installed : DefaultHost();
}

void SetEngineHost(EngineHost* host) {
    installed = host;
}

RenderLiveValues& LiveValues() {
    static RenderLiveValues values;
    return values;
}

RenderRunState& RunState() {
    static RenderRunState state;
    return state;
}

} // namespace tv::engine
