// Any bytes as the wave editor's outside data: the first line as a stored equalizer preset,
// the rest as 16-bit sample values (with loop points from the line's length) for the pitch
// analysis and a short equalizer run. A complete preset is written back as it was read.
#include "editors/soundfont/equalizer.h"
#include "editors/soundfont/root_key_detect.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t eol = bytes.find('\n');
    const std::string line = bytes.substr(0, eol);
    if (const auto preset = tv::ParseEqPreset(line); preset && preset->Complete) {
        tv::EqGains gains{};
        for (int b = 0; b < tv::kEqBands; ++b)
            gains[b] = preset->Gains[b];
        if (!tv::ParseEqPreset(tv::EqPresetText(gains))->Complete) std::abort();
    }
    if (eol == std::string::npos) return 0;
    std::vector<int16_t> wave((size - eol - 1) / 2);
    if (!wave.empty()) std::memcpy(wave.data(), data + eol + 1, wave.size() * 2);
    tv::PitchSource source;
    source.Wave = wave;
    source.NumSamples = static_cast<uint32_t>(wave.size() + line.size() % 7);
    source.SampleRate = 8000 + 1000 * static_cast<uint32_t>(line.size() % 40);
    source.Startloop = static_cast<uint32_t>(line.size() * 3);
    source.Endloop = static_cast<uint32_t>(line.size() * 3 + wave.size() / 2);
    const tv::PitchAnalysis a = tv::CalcFFT(source);
    if (a.FSize > 0 && (a.FFTRootKey < 0 || a.FFTRootKey > 127)) std::abort();
    std::vector<int16_t> out;
    tv::ApplyEQ(std::span<const int16_t>(wave).first(std::min<size_t>(wave.size(), 4096)),
                {15, -15, 15, -15, 15, -15, 15, -15}, tv::EqNormalize::Maximum, out);
    return 0;
}
