// Fuzz target: every 4 bytes are one message from an input port (bit 0 of the first byte picks
// the port, then status and two data bytes) into one live engine in MIDI-input mode, with
// recording on and tracks on the first channels; the engine takes them in its next blocks.
// Whatever arrives, the engine must stay inside its channels, tracks and queue.
#include "core/song.h"
#include "engine/engine_host.h"
#include "engine/live/render_live.h"
#include "engine/output/render_output_host.h"
#include "engine/voice/lookup_tables.h"
#include "platform/audio_null.h"
#include "platform/midi_in.h"
#include "tests/fuzz/silent_ui.h"

#include <chrono>
#include <memory>
#include <thread>

namespace {

class FuzzHost : public tv::engine::EngineHost {
public:
    void FillRenderSettings(tv::engine::RenderSettings& s) override {
        s.LiveBlockFrames = 256;
        s.LiveNumBuffers = 2;
        s.MidiInputPort0 = 0;
        s.MidiInputPort1 = 1;
        s.RecordMidi = true;
    }
};

struct LiveEngine {
    std::shared_ptr<tv::LoopbackMidiIns> ports = std::make_shared<tv::LoopbackMidiIns>();
    std::unique_ptr<tv::engine::TRenderLive> live;
    LiveEngine() {
        static tv::fuzz::SilentUi ui;
        tv::SetUiHost(&ui);
        static FuzzHost host;
        tv::engine::SetEngineHost(&host);
        tv::engine::Init_4();
        tv::engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<tv::NullAudioDevice>(tv::NullAudioDevice::Mode::Instant);
        };
        tv::engine::LiveEngineHooks().OpenMidiIn = ports->Factory();
        tv::SongGlobals& song = tv::Song();
        song.NumTracks = song.NumMidiTracks = 3;
        for (int t = 1; t <= 3; ++t)
            song.TrackInfo[size_t(t)].MidiChnl = int8_t(t == 3 ? 25 : t - 1);
        live = tv::engine::TRenderLive::Create(tv::engine::PlayModes::LiveMidiInput);
        while (live && !live->Playing() && !live->Ended())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LiveEngine engine;
    if (!engine.live || !engine.live->Playing()) return 0;
    for (size_t i = 0; i + 4 <= size; i += 4)
        engine.ports->Send(data[i] & 1, data[i + 1], data[i + 2], data[i + 3], uint32_t(i));
    const uint64_t at = engine.live->BlocksRendered();
    while (engine.live->BlocksRendered() < at + 2)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    engine.live->RecordedChannelLists()->Take();
    return 0;
}
