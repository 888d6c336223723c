// A test-mode song render on a built one-preset bank: the fake host installed, the pieces and
// blocks the render produces counted, and the render awaited before the test ends.
#pragma once
#include "engine/output/render_output_host.h"
#include "platform/audio_null.h"
#include "render_song_fixture.h"
#include "tests/support/model_bank.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace tv::test {

class SongRenderTest : public ::testing::Test {
protected:
    RenderSong song;
    FakeEngineHost host;
    FakeHostScope scope{host};
    ModelBank bank;
    RPresetData* preset = nullptr;
    // Written on the render thread, read after WaitForEnd.
    std::vector<std::pair<int, int>> pieces;
    int64_t frames = 0;
    int blocks = 0;
    uint64_t checksum = 1469598103934665603ull;
    int64_t nonZero = 0;
    std::vector<int64_t> framesAtBeat; // frames rendered when each beat event was applied

    void SetUp() override {
        BuildEngineTables();
        // Renders to the speakers play on the instant null device: no test needs a sound card.
        engine::OutputOptions().SpeakerDevice = [] {
            return std::make_unique<NullAudioDevice>(NullAudioDevice::Mode::Instant);
        };
        bank.Bank().newFile = true; // an unsaved bank: the pool's end-of-render pass keeps it
        RSampleData& s = bank.AddSample(4410, 100, 4000);
        RInstData& inst = bank.AddInstrument();
        ModelBank::AddSplit(inst, &s, {{54, 1}}); // looped
        preset = &bank.AddPreset(0, 0);
        ModelBank::AddLayer(*preset, &inst);
        engine::TRender::SetObserver({.OnStart = [this](engine::TRender& r) { running_ = &r; },
                                      .OnPiece =
                                          [this](int start, int end) {
                                              pieces.emplace_back(start, end);
                                              frames += end - start;
                                          },
                                      .OnBlock =
                                          [this](const int16_t* f, int count) {
                                              ++blocks;
                                              for (int i = 0; i < 2 * count; ++i) {
                                                  checksum = (checksum ^ uint16_t(f[i])) *
                                                             1099511628211ull;
                                                  nonZero += f[i] != 0;
                                              }
                                          }});
        host.OnEvent = [this](const HostEvent& e) {
            if (e.What == HostEvent::Beat) framesAtBeat.push_back(frames);
            if (OnEvent) OnEvent(e);
        };
    }
    void TearDown() override {
        render_.reset();
        engine::TRender::SetObserver({});
        engine::SetEngineHost(nullptr);
        engine::OutputOptions().SpeakerDevice = {};
    }
    std::function<void(const HostEvent&)> OnEvent;

    // Track t on chnl playing the test preset.
    TrackInfoRec& SoundTrack(int t, int chnl) {
        TrackInfoRec& track = song.Track(t, chnl);
        track.Progs.resize(1);
        track.Progs[0].Sf2 = &bank.Bank();
        track.Progs[0].PPreset = preset;
        return track;
    }
    // A test render to its end; true when it started.
    bool Render(bool fromList = false) { return RenderTo(fromList, false, false); }
    // A render to the file and speakers asked for, awaited; true when it started.
    bool RenderTo(bool fromList, bool file, bool speakers) {
        song.Finish();
        render_.reset();
        std::unique_ptr<engine::TRender> r = engine::TRender::Start(fromList, file, speakers);
        if (!r) return false;
        r->Wait();
        running_ = nullptr;
        render_ = std::move(r);
        return render_->Started();
    }
    // The render while Render waits for it (the render's own reports steer it from here).
    engine::TRender* Running() const { return running_.load(); }

private:
    std::unique_ptr<engine::TRender> render_;
    std::atomic<engine::TRender*> running_{nullptr};

protected:
};

} // namespace tv::test
