// Loudness measures of rendered files for comparisons with a peer renderer: the samples of a
// file through sox, its envelope of 100 ms RMS windows, the correlation of two envelopes and
// where the sound ends.
#pragma once
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace tv::test {

// The frames of a file as interleaved 16-bit stereo at 44100 Hz, whatever its header says.
inline std::vector<int16_t> StereoSamples(const std::string& file) {
    const std::string raw = file + ".raw";
    Run("sox '" + file + "' -t raw -e signed -b 16 -c 2 -r 44100 '" + raw + "' 2>&1");
    const std::vector<uint8_t> bytes = ReadBytes(raw);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    return out;
}

// The frames with each side's mean taken off, so that an offset does not count as sound.
inline std::vector<int16_t> WithoutDc(const std::vector<int16_t>& s) {
    double mean[2] = {0, 0};
    for (size_t i = 0; i < s.size(); ++i)
        mean[i % 2] += s[i];
    for (double& m : mean)
        m /= double(std::max<size_t>(s.size() / 2, 1));
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = int16_t(std::clamp(std::lround(s[i] - mean[i % 2]), -32768L, 32767L));
    return out;
}

// RMS of each 100 ms window, for the first `windows` windows.
inline std::vector<double> RmsEnvelope(const std::vector<int16_t>& s, size_t windows) {
    const size_t window = 4410 * 2;
    std::vector<double> env;
    for (size_t w = 0; w < windows; ++w) {
        double sum = 0;
        for (size_t i = w * window; i < (w + 1) * window && i < s.size(); ++i)
            sum += double(s[i]) * s[i];
        env.push_back(std::sqrt(sum / window));
    }
    return env;
}

// Pearson correlation over the common length.
inline double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = std::min(a.size(), b.size());
    if (n == 0) return 0;
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i)
        ma += a[i], mb += b[i];
    ma /= double(n), mb /= double(n);
    double sab = 0, saa = 0, sbb = 0;
    for (size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    return saa > 0 && sbb > 0 ? sab / std::sqrt(saa * sbb) : 0;
}

// Seconds from the start to the last sample whose magnitude exceeds the level.
inline double SoundEndSeconds(const std::vector<int16_t>& s, int level) {
    for (size_t i = s.size(); i-- > 0;)
        if (std::abs(int(s[i])) > level) return double(i / 2) / 44100;
    return 0;
}

} // namespace tv::test
