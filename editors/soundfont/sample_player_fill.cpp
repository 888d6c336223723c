/*
 * Produces the 16-bit values of one play, buffer after buffer. PlanPlayBuffers sizes the buffers,
 * Fill walks the channels with positions that persist between calls, Next applies gain, sine and
 * clipping to a single value, and ValuesToFrames widens the result to stereo. Once an unlooped
 * play runs out, finished_ stays set and later calls to Fill give only zeros.
 */
#include "editors/soundfont/sample_player_fill.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace tv {

PlayBufferPlan PlanPlayBuffers(const PlayChannels& ch, bool looped) {
    // Stereo doubles the count: 3000 samples in two channels are 6000 values, below 6144, so an
    // unlooped play gets one buffer of 6000.
    const size_t values = size_t(std::max<int64_t>(ch.WorkingLength, 0)) * size_t(ch.Channels());
    if (looped || values >= kPlayBufferValues) return {2, kPlayBufferValues};
    return {1, values};
}

double SinePhaseStep(int rootKey, int correction, uint32_t rate) {
    if (rate == 0) return 0;
    // 8.176 Hz is the pitch of key 0 and 1.000577789 the ratio of one cent. Key 69 without
    // correction gives about 440 Hz, which at a rate of 44100 is a step of about 0.0627 radians.
    return 8.176 * std::pow(1.000577789, rootKey * 100 + correction) / rate * 2 * std::numbers::pi;
}

double VolumeGain(int position) {
    // The base is one decibel as an amplitude ratio, so position -100 gives exponent 10 and a gain
    // of about 3.16.
    return std::pow(1.122018454, -position / 10.0);
}

PlayBufferFiller::PlayBufferFiller(const PlayChannels& channels, const WavePlayControls& controls)
    : ch_(channels), controls_(controls) {}

int16_t PlayBufferFiller::Next(const std::vector<int16_t>& data, int64_t& pos, double gain,
                               int sine) const {
    // Past the channel's own data (loop points beyond it, a shorter partner) plays silence.
    const int v0 = pos >= 0 && pos < int64_t(data.size()) ? data[size_t(pos)] : 0;
    long v = std::lround(v0 * gain);
    if (controls_.Sine.load(std::memory_order_relaxed))
        v = controls_.Only.load(std::memory_order_relaxed) ? sine : v + sine;
    ++pos;
    return int16_t(std::clamp<long>(v, -32768, 32767));
}

size_t PlayBufferFiller::Fill(int16_t* out, size_t count) {
    std::memset(out, 0, count * sizeof(int16_t));
    if (finished_) return 0;
    const double gain = VolumeGain(Relaxed(controls_.Volume));
    const bool sineOn = Relaxed(controls_.Sine);
    const int64_t loopStart = Relaxed(controls_.LoopStart);
    const int64_t loopEnd = Relaxed(controls_.LoopEnd);
    const bool looping = controls_.Looping() && loopEnd > loopStart;
    const bool partnerLoop = ch_.PartnerLoopEnd > ch_.PartnerLoopStart;
    size_t n = 0;
    while (n < count) {
        // The wrap comes before the read, so the sample at loopEnd itself is not played.
        if (looping && pos1_ >= loopEnd) pos1_ = loopStart;
        if (!looping && pos1_ >= ch_.WorkingLength) {
            finished_ = true;
            return n;
        }
        int sine = 0;
        if (sineOn) {
            sine = int(std::lround(std::sin(double(sineCounter_) * ch_.SineStep) * 32767));
            ++sineCounter_;
        }
        out[n++] = Next(ch_.Ch1, pos1_, gain, sine);
        if (!ch_.Stereo || n >= count) continue;
        if (looping) {
            // A partner with a loop of its own wraps there, independently of channel 1. Otherwise
            // it borrows channel 1's loop points.
            if (partnerLoop && pos2_ >= ch_.PartnerLoopEnd) pos2_ = ch_.PartnerLoopStart;
            if (!partnerLoop && pos2_ >= loopEnd) pos2_ = loopStart;
        }
        out[n++] = Next(ch_.Ch2, pos2_, gain, sine);
        // Tested after the partner's value is stored, so the last frame is complete and n counts
        // both of its values. Whichever channel ends first ends the play.
        if (!looping && pos2_ >= int64_t(ch_.Ch2.size())) {
            finished_ = true;
            return n;
        }
    }
    return n;
}

void ValuesToFrames(const int16_t* values, size_t count, int channels, int16_t* frames) {
    if (channels == 2) {
        std::memcpy(frames, values, count * sizeof(int16_t));
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        frames[2 * i] = values[i];
        frames[2 * i + 1] = values[i];
    }
}

} // namespace tv
