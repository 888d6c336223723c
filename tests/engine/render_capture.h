// Song render tests that listen to the output: a test-mode render whose 16-bit frames are kept,
// presets on generated samples, and the measurements taken on the frames (levels, onsets).
#pragma once
#include "song_render_fixture.h"
#include "tests/support/voice_rig.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace tv::test {

constexpr int kRenderFs = 44100; // the render's default output rate

class RenderCaptureTest : public SongRenderTest {
protected:
    void SetUp() override {
        SongRenderTest::SetUp();
        auto observer = engine::TRender::CurrentObserver();
        observer.OnPiece = [this](int start, int end) {
            frames += end - start;
            if (AfterPiece) AfterPiece(frames);
        };
        observer.OnBlock = [this](const int16_t* f, int count) {
            out.insert(out.end(), f, f + 2 * count);
        };
        engine::TRender::SetObserver(std::move(observer));
    }

    // Runs on the render thread after every piece with the frames rendered so far.
    std::function<void(int64_t frames)> AfterPiece;
    std::vector<int16_t> out; // interleaved stereo

    // A preset of one zone playing data with the split's generators.
    RPresetData& Zone(std::vector<int16_t> data, uint32_t loopStart, uint32_t loopEnd,
                      GenList gens = {}) {
        return OneZonePreset(bank, AddWave(bank, std::move(data), loopStart, loopEnd), gens);
    }
    // Track t on chnl playing p.
    TrackInfoRec& PresetTrack(int t, int chnl, RPresetData& p) {
        TrackInfoRec& track = SoundTrack(t, chnl);
        track.Progs[0].PPreset = &p;
        return track;
    }

    size_t Frames() const { return out.size() / 2; }
    float Sample(size_t frame, int side) const {
        const size_t i = 2 * frame + size_t(side);
        return i < out.size() ? float(out[i]) : 0.0f;
    }
    // RMS of one side (0 left, 1 right) over frames from .. to - 1.
    double Rms(size_t from, size_t to, int side = 0) const {
        double sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += double(Sample(i, side)) * Sample(i, side);
        return to > from ? std::sqrt(sum / double(to - from)) : 0;
    }
    static double Db(double ratio) { return 20 * std::log10(ratio); }

    // Frames where the left side rises above `threshold` after at least `quiet` frames at or
    // below it.
    std::vector<int64_t> Onsets(float threshold, int quiet) const {
        std::vector<int64_t> at;
        int64_t still = quiet;
        for (size_t i = 0; i < Frames(); ++i) {
            if (std::abs(Sample(i, 0)) <= threshold) {
                ++still;
                continue;
            }
            if (still >= quiet) at.push_back(int64_t(i));
            still = 0;
        }
        return at;
    }
};

} // namespace tv::test
