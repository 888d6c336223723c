/*
 * Builds a 16-bit PCM WAV file in memory, proposes a file name and writes the bytes to disk.
 * SampleWavBytes reads the wave of a sample, and of its partner for stereo, puts the left channel
 * first and passes both to WavExportBytes for the layout. SampleWavName finds the partner by the
 * same StereoPartner test, so the name and the contents agree on mono or stereo. Writing is a
 * separate last step that reports a failure to the user.
 */
#include "editors/soundfont/wav_export.h"

#include "banks/sample_ops.h"
#include "banks/sf2_model.h"
#include "banks/sf2_writer_chunks.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <algorithm>
#include <vector>

namespace tv {

namespace {

// One cue record is six 32-bit fields, 24 bytes; only the last one, the sample offset, carries a
// value here.
void PutCuePoint(std::string& out, uint32_t offset) {
    for (int i = 0; i < 5; ++i) // identifier, position, chunk id, chunk start, block start
        AppendU32(out, 0);
    AppendU32(out, offset);
}

} // namespace

std::string WavExportBytes(std::span<const int16_t> left,
                           std::optional<std::span<const int16_t>> right, uint32_t sampleRate,
                           int64_t loopStart, int64_t loopEnd) {
    const uint32_t channels = right ? 2 : 1;
    const uint32_t count = static_cast<uint32_t>(left.size());
    const uint32_t dataBytes = channels * count * 2;
    std::string out;
    // 104 is all that surrounds the samples: 12 bytes of RIFF header, 24 of "fmt ", 60 of "cue "
    // and 8 of "data" header. The RIFF size leaves out its own first 8 bytes, hence the 96 below.
    // Both numbers must change when a chunk is added or resized.
    out.reserve(104 + dataBytes);
    out += "RIFF";
    AppendU32(out, dataBytes + 96);
    out += "WAVEfmt ";
    AppendU32(out, 16);
    AppendU16(out, 1);
    AppendU16(out, channels);
    AppendU32(out, sampleRate);
    // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
    AppendU32(out, sampleRate * channels * 2);
    AppendU16(out, channels * 2);
    AppendU16(out, 16);
    out += "cue ";
    // The count field and two cue records: 4 + 2 * 24 = 52.
    AppendU32(out, 52);
    AppendU32(out, 2);
    PutCuePoint(out, static_cast<uint32_t>(loopStart));
    PutCuePoint(out, static_cast<uint32_t>(loopEnd));
    out += "data";
    AppendU32(out, dataBytes);
    // The left channel sets the number of frames, so values of a longer right channel beyond it
    // are not written.
    for (uint32_t i = 0; i < count; ++i) {
        AppendU16(out, static_cast<uint16_t>(left[i]));
        if (right)
            AppendU16(out, i < right->size() ? static_cast<uint16_t>((*right)[i]) : uint16_t{0});
    }
    return out;
}

std::string ProposedWavName(const std::string& name, const std::optional<std::string>& partner) {
    std::string proposal;
    if (partner) {
        // The four-iterator form stops at the end of the shorter name. "Piano L" and "Piano R"
        // give "Piano ", with the blank kept.
        const auto diff = std::mismatch(name.begin(), name.end(), partner->begin(), partner->end());
        proposal.assign(name.begin(), diff.first);
    }
    if (proposal.empty()) proposal = name;
    // Only the first slash opens a bracket: "A/B/C" becomes "A(B_C".
    bool first = true;
    for (char& c : proposal) {
        if (c == '/' && first) {
            c = '(';
            first = false;
        } else if (c == '/' || static_cast<unsigned char>(c) < 32 || c == 127) {
            c = '_';
        }
    }
    return proposal;
}

namespace {

RSampleData* StereoPartner(const RSampleData& sample, bool stereo) {
    if (!stereo || !sample.SampleLink || !IsStereoChannel(sample)) return nullptr;
    return sample.SampleLink;
}

} // namespace

std::optional<std::string> SampleWavBytes(TSf2Riff& bank, RSampleData& sample, bool stereo,
                                          int64_t loopStart, int64_t loopEnd) {
    std::vector<int16_t> ownBuffer;
    std::span<const int16_t> own = WaveValues(bank, sample, ownBuffer);
    if (own.empty() || sample.NumSamples == 0) return std::nullopt;
    // The buffer may hold more or fewer values than the header says; the smaller count keeps
    // first() within the span.
    own = own.first(std::min<size_t>(own.size(), sample.NumSamples));
    RSampleData* partner = StereoPartner(sample, stereo);
    if (!partner) return WavExportBytes(own, std::nullopt, sample.SampleRate, loopStart, loopEnd);
    std::vector<int16_t> partnerBuffer;
    std::span<const int16_t> other = WaveValues(bank, *partner, partnerBuffer);
    // An unreadable partner fails the whole export; it does not fall back to mono.
    if (other.empty()) return std::nullopt;
    other = other.first(std::min<size_t>(other.size(), partner->NumSamples));
    // Frames follow the loaded sample's count; the left channel goes first.
    if (sample.SampleType == smpl::Left)
        return WavExportBytes(own, other, sample.SampleRate, loopStart, loopEnd);
    std::vector<int16_t> left(other.begin(), other.end());
    // WavExportBytes takes its frame count from the left channel, so the partner is cut or padded
    // with zeros to the length of the loaded sample.
    left.resize(own.size(), 0);
    return WavExportBytes(left, own, sample.SampleRate, loopStart, loopEnd);
}

std::string SampleWavName(const RSampleData& sample, bool stereo) {
    const RSampleData* partner = StereoPartner(sample, stereo);
    return ProposedWavName(sample.SName,
                           partner ? std::optional<std::string>(partner->SName) : std::nullopt);
}

bool WriteWavExport(const std::string& path, std::string_view bytes) {
    if (WriteFileAtomic(path, bytes)) return true;
    MessageDlg("Cannot write to file " + path, DlgType::Error, mbOK);
    return false;
}

} // namespace tv
