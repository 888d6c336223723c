#include "engine/render/audio_track.h"

#include "core/memory_mapped_file.h"

#include <cmath>
#include <cstring>

namespace tv::engine {

namespace {

int16_t Int16At(const uint8_t* p) {
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

float Int24At(const uint8_t* p) {
    // Sign-extended through the top byte; integer division truncates toward zero.
    const int32_t v =
        int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
    return float(v / 256);
}

float FloatAt(const uint8_t* p) {
    float f;
    std::memcpy(&f, p, 4);
    // Damaged data (NaN, infinities) must not poison the whole mix.
    return std::isfinite(f) ? std::nearbyint(f * 32767.0f) : 0.0f;
}

// Bytes the read pointer advances per frame: an unknown type steps by its bits and channels
// (silence) so that it still ends at its data end.
size_t FrameStep(const AudioTrackRec& a) {
    const int n = AudioFrameBytes(a.typ);
    if (n > 0) return size_t(n);
    const size_t bytes = size_t(a.Bits / 8) * a.Chnls;
    return bytes > 0 ? bytes : 1;
}

} // namespace

int AudioFrameBytes(uint8_t typ) {
    static constexpr int kBytes[8] = {1, 2, 2, 4, 3, 6, 4, 8};
    return typ < 8 ? kBytes[typ] : 0;
}

void ReadAudioFrame(uint8_t typ, const uint8_t* p, float& l, float& r) {
    switch (typ) {
    case 0:
        l = r = float((int(p[0]) - 128) * 256);
        break;
    case 1:
        l = float((int(p[0]) - 128) * 256);
        r = float((int(p[1]) - 128) * 256);
        break;
    case 2:
        l = r = Int16At(p);
        break;
    case 3:
        l = Int16At(p);
        r = Int16At(p + 2);
        break;
    case 4:
        l = r = Int24At(p);
        break;
    case 5:
        l = Int24At(p);
        r = Int24At(p + 3);
        break;
    case 6:
        l = r = FloatAt(p);
        break;
    case 7:
        l = FloatAt(p);
        r = FloatAt(p + 4);
        break;
    default:
        l = r = 0;
        break;
    }
}

bool OpenAudioTrack(AudioTrackRec& a, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        CloseAudioTrack(a);
        a.Active = false;
        return false;
    };
    CloseAudioTrack(a);
    auto* mem = new TMemoryMappedFile;
    a.MemFile = mem;
    try {
        mem->SetAccessMode(amRead);
        mem->SetCreationDistribution(cdOpenExisting);
        mem->SetFileName(a.FileName); // measured now: the file may have changed since it was added
        mem->SetActive(true);
    } catch (const EMemoryMappedFile& e) {
        return fail(e.what());
    }
    const uint64_t size = mem->Size();
    if (a.HeaderSize < 0 || uint64_t(a.HeaderSize) >= size || a.NumSmpls <= 0)
        return fail("No audio data in " + a.FileName);
    const auto* base = static_cast<const uint8_t*>(mem->FileData());
    const uint64_t wanted = uint64_t(a.NumSmpls) * (a.Bits / 8) * a.Chnls;
    const uint64_t held = size - uint64_t(a.HeaderSize);
    a.data = base + a.HeaderSize;
    a.dataStop = base + a.HeaderSize + (wanted < held ? wanted : held);
    if (uint64_t(a.dataStop - static_cast<const uint8_t*>(a.data)) < FrameStep(a))
        return fail("No audio data in " + a.FileName);
    a.Active = true;
    return true;
}

void CloseAudioTrack(AudioTrackRec& a) {
    delete a.MemFile;
    a.MemFile = nullptr;
    a.data = nullptr;
    a.dataStop = nullptr;
}

namespace {

// The frames of one sample type: the type is chosen once per block, not per frame.
template <uint8_t Typ>
void MixFrames(const uint8_t* p, size_t step, float gain, float* L, float* R, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i, p += step) {
        float l, r;
        ReadAudioFrame(Typ, p, l, r);
        L[i] += l * gain;
        R[i] += r * gain;
    }
}

} // namespace

void MixAudioTrack(AudioTrackRec& a, float gain, float* L, float* R, uint32_t frames) {
    if (!a.Active || !a.data) return;
    const size_t step = FrameStep(a);
    const auto* p = static_cast<const uint8_t*>(a.data);
    const size_t left = size_t(a.dataStop - p) / step;
    const uint32_t n = left < frames ? uint32_t(left) : frames;
    switch (a.typ) {
    case 0:
        MixFrames<0>(p, step, gain, L, R, n);
        break;
    case 1:
        MixFrames<1>(p, step, gain, L, R, n);
        break;
    case 2:
        MixFrames<2>(p, step, gain, L, R, n);
        break;
    case 3:
        MixFrames<3>(p, step, gain, L, R, n);
        break;
    case 4:
        MixFrames<4>(p, step, gain, L, R, n);
        break;
    case 5:
        MixFrames<5>(p, step, gain, L, R, n);
        break;
    case 6:
        MixFrames<6>(p, step, gain, L, R, n);
        break;
    case 7:
        MixFrames<7>(p, step, gain, L, R, n);
        break;
    default:
        break; // an unknown type mixes silence
    }
    a.data = p + size_t(n) * step;
    if (left <= frames) a.Active = false; // the read pointer reached the end
}

} // namespace tv::engine
