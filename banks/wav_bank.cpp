/*
 * Turns one WAV file into a complete bank held in memory. ReadWavAsBank has WalkChunks find the
 * format and the data and UsableValueBytes judge the format, and closes the file before it clears
 * the bank. It then builds one sample, one instrument that points at it and, through AddPresets,
 * three presets that point at the instrument. The bank owns these records, and the links between
 * them are raw pointers. Loading the wave data comes last, since it works on the finished sample
 * record.
 */
#include "banks/wav_bank.h"

#include "banks/le_bytes.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <cstring>

namespace tv {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// The tag of such a format only says that the real one stands in the sub-format, at byte 24 of the
// chunk body.
constexpr uint16_t kFormatExtensible = 0xFFFE;

using le::U16;
using le::U32;

// The "fmt " and "data" chunks of a WAV file, found by walking its chunk list.
struct WavChunks {
    TWaveFormatEx fmt;
    uint16_t subFormat = 0; // format tag inside an extensible format
    bool haveFmt = false;
    int64_t dataPos = -1;
    int64_t dataSize = 0;
};

// Stops as soon as both chunks are known, in either order; the first of each counts. False also
// when the format chunk is under 16 bytes or the file ends within the part of it read here.
bool WalkChunks(const TBankFile& f, WavChunks& w) {
    uint8_t head[12];
    if (f.ReadAt(0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    int64_t pos = 12;
    while (pos + 8 <= f.Size() && !(w.haveFmt && w.dataPos >= 0)) {
        uint8_t ch[8];
        if (f.ReadAt(pos, ch, 8) != 8) return false;
        const int64_t size = U32(ch + 4);
        const int64_t body = pos + 8;
        if (std::memcmp(ch, "fmt ", 4) == 0 && !w.haveFmt) {
            if (size < 16) return false;
            uint8_t b[26] = {};
            const size_t n = static_cast<size_t>(std::min<int64_t>(size, 26));
            if (f.ReadAt(body, b, n) != n) return false;
            w.fmt = {U16(b),
                     U16(b + 2),
                     U32(b + 4),
                     U32(b + 8),
                     U16(b + 12),
                     U16(b + 14),
                     static_cast<uint16_t>(size >= 18 ? U16(b + 16) : 0)};
            if (size >= 26) w.subFormat = U16(b + 24);
            w.haveFmt = true;
        } else if (std::memcmp(ch, "data", 4) == 0 && w.dataPos < 0) {
            w.dataPos = body;
            const int64_t rest = f.Size() - body;
            // A size of 0 (a recording never finished) or beyond the file means "to its end".
            w.dataSize = size == 0 || size > rest ? rest : size;
        }
        // A chunk of odd size is followed by a pad byte: size 5 at position 12 puts the next
        // header at 12 + 8 + 5 + 1 = 26.
        pos = body + size + (size & 1);
    }
    return w.haveFmt && w.dataPos >= 0;
}

// Bytes per value of a format the bank plays, or 0.
int UsableValueBytes(const WavChunks& w) {
    const TWaveFormatEx& f = w.fmt;
    const uint16_t tag = f.wFormatTag == kFormatExtensible ? w.subFormat : f.wFormatTag;
    if (f.nChannels < 1 || f.nChannels > 2 || f.nSamplesPerSec == 0) return 0;
    if (tag == kFormatPcm && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16 ||
                              f.wBitsPerSample == 24 || f.wBitsPerSample == 32))
        return f.wBitsPerSample / 8;
    if (tag == kFormatFloat && f.wBitsPerSample == 32) return 4;
    return 0;
}

// Entry 0 of Layers stays without an instrument; entry 1 plays inst. The generator value 0 is the
// index of the bank's only instrument, and numGens must match the generators set.
void AddPresets(TSf2Riff& bank, RInstData* inst) {
    const char* names[3] = {"Trigger Note ON", "Trigger Note ON/OFF", "No Triggers"};
    for (uint8_t p = 0; p < 3; ++p) {
        auto preset = std::make_unique<RPresetData>();
        preset->Sf2 = &bank;
        preset->PresetName = names[p];
        preset->Preset = p;
        preset->Layers.resize(2);
        RPresetLayersData& layer = preset->Layers[1];
        layer.Inst = inst;
        layer.Gens[gen::instrument] = {0, 1};
        layer.numGens = 1;
        bank.AllPresets.push_back(std::move(preset));
    }
}

} // namespace

int ReadWavAsBank(TSf2Riff& bank, const std::string& fileName, TSf2RawData&) {
    if (!FileExists(fileName)) return -4;
    TBankFile f;
    if (!f.Open(fileName)) {
        MessageDlg("Could not access the file!", DlgType::Error, mbOK);
        return -1;
    }
    WavChunks w;
    const bool found = WalkChunks(f, w);
    const int valueBytes = found ? UsableValueBytes(w) : 0;
    if (valueBytes == 0) {
        ods("Not a usable WAV file: " + fileName);
        return -2;
    }
    f.Close();
    TWaveFormatEx fmt = w.fmt;
    if (fmt.wFormatTag == kFormatExtensible) fmt.wFormatTag = w.subFormat;
    bank.WavFmts.assign(1, fmt);
    const int64_t frameBytes = int64_t{valueBytes} * fmt.nChannels;
    bank.SampleFPos = w.dataPos;
    // Drops an incomplete last frame: 1003 bytes of 16-bit stereo (4 per frame) become 1000.
    bank.SampleChunkSize = w.dataSize / frameBytes * frameBytes;
    if (bank.SampleChunkSize / valueBytes > UINT32_MAX) return -2;

    ClearBank(bank);
    const std::string name = ExtractFileName(fileName).substr(0, 19);
    auto sample = std::make_unique<RSampleData>();
    sample->SName = name;
    // Counts the values of both channels, so those 1000 bytes give 500, not 250.
    sample->NumSamples = static_cast<uint32_t>(bank.SampleChunkSize / valueBytes);
    sample->SampleRate = fmt.nSamplesPerSec;
    sample->OriginalKey = 60;
    sample->SampleType = fmt.nChannels == 2 ? smpl::WavBankStereo : smpl::WavBankMono;
    RSampleData* s = sample.get();
    bank.AllSamples.push_back(std::move(sample));

    auto inst = std::make_unique<RInstData>();
    inst->Sf2 = &bank;
    inst->IName = name;
    inst->SplitIGENs.resize(2);
    RInstGenList& split = inst->SplitIGENs[1];
    split.Sample = s;
    split.Gens[gen::keyRange] = {MakeRange(0, 127), 1};
    split.Gens[gen::holdVolEnv] = {32767, 1};
    split.Gens[gen::sampleID] = {0, 1};
    split.Gens[gen::scaleTuning] = {0, 1};
    split.numGens = 4;
    // inst is moved away on the next line, so the presets take its address first; the object
    // itself stays where it is.
    AddPresets(bank, inst.get());
    bank.AllInsts.push_back(std::move(inst));

    bank.FileType = ftype::Wav;
    // On -3 the former contents of the bank are already gone.
    if (!bank.GetRSampleDataWav(s)) return -3;
    return 0;
}

} // namespace tv
