// A sample, or the stereo pair it belongs to, as a 16-bit PCM WAV file whose "cue " chunk
// carries the loop points, so the program's WAV import reads them back as a loop.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tv {

struct TSf2Riff;
struct RSampleData;

// The file's bytes. With a right channel the frames are (left, right); a shorter right channel
// is padded with zeros. loopStart/loopEnd are written as their low 32 bits.
std::string WavExportBytes(std::span<const int16_t> left,
                           std::optional<std::span<const int16_t>> right, uint32_t sampleRate,
                           int64_t loopStart, int64_t loopEnd);

// The proposed file name: what both names of a pair share from their start (the name itself
// when mono or nothing is shared); the first "/" becomes "(", further "/", NUL and control
// characters "_".
std::string ProposedWavName(const std::string& name, const std::optional<std::string>& partner);

// The bytes of a sample's export (its own data, not a working copy), or of its pair when stereo
// is asked and the sample is the left or right channel of one; none when a wave or the partner's
// wave cannot be read.
std::optional<std::string> SampleWavBytes(TSf2Riff& bank, RSampleData& sample, bool stereo,
                                          int64_t loopStart, int64_t loopEnd);
// The proposal for a sample, with its partner's name when stereo is asked and there is one.
std::string SampleWavName(const RSampleData& sample, bool stereo);
// Writes the file whole or not at all; "Cannot write to file " + path when that fails.
bool WriteWavExport(const std::string& path, std::string_view bytes);

} // namespace tv
