// Helpers of the encoder tests: blocks of a stereo tone, an encoder library hidden for one
// test, MP3 frame headers, and the peer tools' answers (ffprobe fields, mutagen tags, decoded
// lengths).
#pragma once
#include "engine/output/encoder_library.h"
#include "engine/output/encoder_outputs.h"
#include "engine/output/ffmpeg_libraries.h"
#include "engine/output/render_files.h"
#include "tests/engine/wav_test_util.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tv::test {

constexpr uint32_t kToneFrames = 2048;

// Block n of a 440 Hz tone (left) and 660 Hz (right) at amplitude amp, 16-bit stereo.
inline void FillTone(std::vector<int16_t>& block, uint32_t n, double amp = 12000) {
    block.resize(2 * kToneFrames);
    for (uint32_t i = 0; i < kToneFrames; ++i) {
        const double t = double(n * kToneFrames + i) / 44100.0;
        block[2 * i] = int16_t(std::lround(amp * std::sin(2 * M_PI * 440 * t)));
        block[2 * i + 1] = int16_t(std::lround(amp * std::sin(2 * M_PI * 660 * t)));
    }
}

// Names a missing file for a library while it lives; the next use loads again afterwards.
class HiddenLibrary {
public:
    explicit HiddenLibrary(engine::EncoderLib lib)
        : lib_(lib), saved_(engine::EncoderLibraryNames(lib)) {
        engine::EncoderLibraryNames(lib) = {"libtonvale-missing.so.0"};
        engine::UnloadEncoderLibraries();
        engine::UnloadFFmpegLibs();
    }
    ~HiddenLibrary() {
        engine::EncoderLibraryNames(lib_) = saved_;
        engine::UnloadEncoderLibraries();
        engine::UnloadFFmpegLibs();
    }

private:
    engine::EncoderLib lib_;
    std::vector<std::string> saved_;
};

inline std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// One field of ffprobe's first audio stream ("bit_rate", "codec_name" ...), or of the format
// ("format=duration").
inline std::string Probe(const std::string& file, const std::string& entry) {
    const std::string what = entry.find('=') == std::string::npos ? "stream=" + entry : entry;
    std::string out = Run("ffprobe -v error -select_streams a:0 -show_entries " + what +
                          " -of default=nw=1:nk=1 " + Quoted(file) + " 2>&1");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

// Runs python3 with mutagen on the file (bound to f) and returns what the snippet prints.
inline std::string Mutagen(const std::string& file, const std::string& snippet) {
    return Run("/usr/bin/python3 -c \"import mutagen, mutagen.id3, sys; f = sys.argv[1]; " +
               snippet + "\" " + Quoted(file) + " 2>&1");
}

// Stereo frames of a WAV file (soxi), -1 when it cannot be read.
inline long WavFrames(const std::string& wav) {
    const std::string out = Run("soxi -s " + Quoted(wav) + " 2>/dev/null");
    return out.empty() ? -1 : std::stol(out);
}

// Bit rates (kbit/s) of the MPEG-1 layer III frames after the ID3v2 tag.
inline std::vector<int> Mp3FrameBitrates(const std::vector<uint8_t>& mp3, size_t* firstFrame) {
    static constexpr int kRates[] = {0,   32,  40,  48,  56,  64,  80,  96,
                                     112, 128, 160, 192, 224, 256, 320, 0};
    size_t at = 0;
    if (mp3.size() >= 10 && mp3[0] == 'I' && mp3[1] == 'D' && mp3[2] == '3')
        at = 10 + (size_t(mp3[6]) << 21 | size_t(mp3[7]) << 14 | size_t(mp3[8]) << 7 | mp3[9]);
    if (firstFrame) *firstFrame = at;
    std::vector<int> rates;
    while (at + 4 <= mp3.size() && mp3[at] == 0xFF && (mp3[at + 1] & 0xFE) == 0xFA) {
        const int rate = kRates[mp3[at + 2] >> 4];
        const int rateHz[] = {44100, 48000, 32000, 0};
        const int hz = rateHz[(mp3[at + 2] >> 2) & 3];
        if (rate == 0 || hz == 0) break;
        rates.push_back(rate);
        at += size_t(144 * rate * 1000 / hz + ((mp3[at + 2] >> 1) & 1));
    }
    return rates;
}

} // namespace tv::test
