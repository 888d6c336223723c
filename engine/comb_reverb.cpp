/*
 * Adds reverberation to stereo blocks in place by feeding a mono mix through two banks of eight
 * combs. The setters for amount, width, room and damping store atomics that Process loads once per
 * block, and a flag tells it when to hand new room and damping values to the combs. SetSampleRate
 * and Mute act on the comb buffers directly.
 */
#include "engine/comb_reverb.h"

#include <algorithm>
#include <cmath>

namespace tv {

void TComb::SetBufferSize(int n) {
    fBuffer.assign(static_cast<size_t>(std::max(n, 0)), 0.0f);
    // The index goes back to 0 because the old one might lie outside a shorter buffer.
    fBufferSize = std::max(n, 0);
    fBufferIndex = 0;
}

void TComb::Mute() {
    std::fill(fBuffer.begin(), fBuffer.end(), 0.0f);
}

TfReeverb::TfReeverb() {
    for (size_t i = 0; i < fComb.size(); ++i)
        fComb[i].SetBufferSize(kCombLengths[i]);
    // A new reverb hands its default damping to the combs, so it reverberates before anyone
    // calls SetDamp.
    SetDamp(0.25f);
    SetRoomSize(3);
    UpdateWetGains();
    Mute();
}

void TfReeverb::UpdateWetGains() {
    float wet = fWet.load(std::memory_order_relaxed);
    float width = fWidth.load(std::memory_order_relaxed);
    // The two gains add up to wet. Width 1 gives wet and 0, keeping the banks apart; width 0 gives
    // wet / 2 twice, making the reverb mono.
    fWet1.store((width / 2 + 0.5f) * wet, std::memory_order_relaxed);
    fWet2.store(wet * (1 - width) / 2, std::memory_order_relaxed);
}

void TfReeverb::SetAmount(int percent) {
    float wet = percent / 100.0f;
    fWet.store(wet, std::memory_order_relaxed);
    fDry.store(1 - wet, std::memory_order_relaxed);
    // The comb input gain rises with the amount: 40 percent gives wet 0.4, dry 0.6 and gain 0.07.
    fGain.store(0.1f * wet + 0.03f, std::memory_order_relaxed);
    UpdateWetGains();
}

void TfReeverb::SetWidth(int percent) {
    fWidth.store(percent / 100.0f, std::memory_order_relaxed);
    UpdateWetGains();
}

// The combs pick up room and damping at the start of the next block.
void TfReeverb::SetRoomSize(int value) {
    fRoomSize.store(0.92f + 0.01f * value, std::memory_order_relaxed);
    // The release store pairs with the acquire exchange in Process, so a block that sees the flag
    // also sees the new room size.
    combsChanged_.store(true, std::memory_order_release);
}

void TfReeverb::SetDamp(float x) {
    fDamp.store(x, std::memory_order_relaxed);
    combsChanged_.store(true, std::memory_order_release);
}

void TfReeverb::SetSampleRate(float rate) {
    fSampleRate = rate;
    // Scaling keeps the delay times the same: a length of 1000 becomes 1088 at 48000. This
    // replaces the buffers, so it must not overlap Process.
    for (size_t i = 0; i < fComb.size(); ++i)
        fComb[i].SetBufferSize(static_cast<int>(std::nearbyint(kCombLengths[i] * rate / 44100)));
}

void TfReeverb::Mute() {
    for (TComb& comb : fComb)
        comb.Mute();
}

int TfReeverb::GetWidth() const {
    return static_cast<int>(std::nearbyint(fWidth.load(std::memory_order_relaxed) * 100));
}

int TfReeverb::GetRoom() const {
    // Inverts SetRoomSize; rounding absorbs the float error, so 0.95 gives 3 again.
    return static_cast<int>(
        std::nearbyint((fRoomSize.load(std::memory_order_relaxed) - 0.92f) / 0.01f));
}

int TfReeverb::GetAmount() const {
    return static_cast<int>(std::nearbyint(fWet.load(std::memory_order_relaxed) * 100));
}

void TfReeverb::Process(float* Left, float* Right) {
    // The flag is cleared before the values are read, so a change arriving meanwhile sets it again
    // for the next block.
    if (combsChanged_.exchange(false, std::memory_order_acquire)) {
        float room = fRoomSize.load(std::memory_order_relaxed);
        float damp = fDamp.load(std::memory_order_relaxed);
        for (TComb& comb : fComb) {
            comb.fFeedback = room;
            comb.SetDamp(damp);
        }
    }
    const float wet = fWet.load(std::memory_order_relaxed);
    // At amount 0 the block passes unchanged and the combs stand still, keeping their contents
    // until the amount rises.
    if (wet == 0) return;
    const float gain = fGain.load(std::memory_order_relaxed);
    const float dry = fDry.load(std::memory_order_relaxed);
    const float wet1 = fWet1.load(std::memory_order_relaxed);
    const float wet2 = fWet2.load(std::memory_order_relaxed);
    for (int k = 0; k < sampleframes; ++k) {
        float in = (Left[k] + Right[k]) * gain;
        float l = 0, r = 0;
        for (int i = 0; i < 8; ++i)
            l += fComb[i].Process(in);
        for (int i = 8; i < 16; ++i)
            r += fComb[i].Process(in);
        // Both outputs mix the two banks with wet1 and wet2 swapped; in was taken earlier, so
        // overwriting the samples here is harmless.
        Left[k] = l * wet1 + r * wet2 + Left[k] * dry;
        Right[k] = r * wet1 + l * wet2 + Right[k] * dry;
    }
}

} // namespace tv
