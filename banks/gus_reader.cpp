/*
 * Loads a GF1 patch file into a bank. The file is read once from front to back: a file header,
 * then for each instrument its header, its layers and their samples, with the wave data right
 * behind each sample header, so every block must be consumed in full to reach the next. Each
 * instrument gets a preset in bank 0, and each sample becomes a record plus a split. A bad header
 * or short read ends in TGUSFile::Fail, which empties the bank.
 */
#include "banks/gus_reader.h"

#include "banks/le_bytes.h"
#include "banks/zone_build.h"
#include "platform/file_util.h"

#include <cmath>
#include <cstring>

namespace tv {

namespace {

using le::FixedText;
using le::U16;
using le::U32;

constexpr size_t kFileHeader = 129, kInstHeader = 63, kLayerHeader = 47, kSampleHeader = 96;

// Wave data as 16-bit values: 8-bit data scaled up, unsigned data moved to signed.
std::unique_ptr<TWaveArr> ConvertWave(const std::vector<uint8_t>& bytes, uint32_t points,
                                      bool sixteen, bool isUnsigned) {
    // bytes must hold points values of the given width. Flipping the top bit moves the unsigned
    // midpoint to 0: 0x80 gives 0 and 0xFF gives 127 * 256 = 32512.
    auto wave = std::make_unique<TWaveArr>(points);
    for (uint32_t i = 0; i < points; ++i) {
        if (sixteen) {
            uint16_t v = U16(&bytes[2 * i]);
            if (isUnsigned) v ^= 0x8000;
            (*wave)[i] = static_cast<int16_t>(v);
        } else {
            uint8_t v = bytes[i];
            if (isUnsigned) v ^= 0x80;
            (*wave)[i] = static_cast<int16_t>(static_cast<int8_t>(v) * 256);
        }
    }
    return wave;
}

} // namespace

// Finds the nearest key by distance in Hz; Frequency is in thousandths of a Hz. 440000 gives key
// 69, as 13.75 * 2^(60/12) = 440. A value 1000 Hz or more from every key keeps the default 60.
int FindKey(uint32_t Frequency) {
    const double hz = Frequency / 1000.0;
    int best = 60;
    double bestDist = 1000.0;
    for (int key = 0; key < 128; ++key) {
        const double dist = std::fabs(13.75 * std::pow(2.0, (key - 9) / 12.0) - hz);
        if (dist < bestDist) {
            bestDist = dist;
            best = key;
        }
    }
    return best;
}

// The low six bits divide the time and the top two multiply it by 1, 8, 64 or 512: 65 gives 4096 *
// 8 / 1 * 0.00002241, about 0.734. -12000 tells the caller to write no generator; testing n for 0
// also prevents a division by zero.
int EnvRate(uint8_t Rate) {
    const int n = Rate & 0x3F;
    if (Rate == 63 || n == 0) return -12000;
    const double f = std::pow(8.0, Rate >> 6);
    const double t = 4096.0 * f / n * 0.00002241;
    return t > 0.002 ? TimeCents(t) : -12000;
}

int TGUSFile::Fail(int code) {
    error = code;
    fd.Close();
    ClearBank(*Sf2);
    return code;
}

int TGUSFile::ReadFile(const std::string& filename, TSf2Riff& bank) {
    Sf2 = &bank;
    error = 0;
    TotNumWavs = 0;
    if (!FileExists(filename)) return error = -4;
    if (!fd.Open(filename)) return error = -1;
    // Cleared only once the file is open, so a missing or unopenable file leaves the bank as it
    // was.
    ClearBank(bank);

    uint8_t head[kFileHeader];
    if (fd.Read(head, sizeof head) != sizeof head || std::memcmp(head, "GF1PATCH", 8) != 0)
        return Fail(-4);
    const int numInsts = head[82] == 0 ? 1 : head[82];
    std::string baseName = ExtractFileName(filename);
    // Without a dot rfind gives npos, and the whole name is kept before the cut to 14.
    baseName = baseName.substr(0, baseName.rfind('.')).substr(0, 14);

    for (int i = 0; i < numInsts; ++i) {
        uint8_t ih[kInstHeader];
        if (fd.Read(ih, sizeof ih) != sizeof ih || ih[22] == 0) return Fail(-4);
        std::string name = FixedText(ih + 2, 16);
        if (name.empty()) name = baseName;
        RInstData& inst = AddInstrument(bank, static_cast<uint16_t>(i), name);
        AddInstrumentPreset(bank, name, 0, static_cast<uint8_t>(i), inst);

        for (int layerNo = 0; layerNo < ih[22]; ++layerNo) {
            uint8_t lh[kLayerHeader];
            if (fd.Read(lh, sizeof lh) != sizeof lh) return Fail(-4);
            // Starts anew for each layer, so ranges are compared only within one layer.
            int prevHigh = -1;
            for (int s = 0; s < lh[6]; ++s) {
                uint8_t sh[kSampleHeader];
                if (fd.Read(sh, sizeof sh) != sizeof sh) return Fail(-4);
                const uint8_t modes = sh[55];
                const bool sixteen = modes & 1;
                const uint32_t b = sixteen ? 2 : 1;
                // The data cannot be longer than what the file still holds.
                const int64_t left = fd.Size() - fd.Position();
                // If 50000 bytes are declared and 20000 remain, the sample gets 20000; a header
                // expected after it then fails to read.
                const uint32_t dataSize = static_cast<uint32_t>(
                    std::min<int64_t>(U32(sh + 8), std::max<int64_t>(left, 0)));

                auto sample = std::make_unique<RSampleData>();
                sample->SName = FixedText(sh, 7);
                sample->NumSamples = dataSize / b;
                // Loop points are stored in bytes, so 16-bit data halves them.
                sample->Startloop = std::min(U32(sh + 12) / b, sample->NumSamples);
                sample->Endloop = U32(sh + 16) / b;
                sample->SampleRate = U16(sh + 20);
                // TotNumWavs runs on across instruments and layers and rises with each record
                // added, so it also serves as the sampleID below.
                sample->Indx = static_cast<uint16_t>(TotNumWavs);
                sample->SampleType = smpl::Mono;
                sample->OriginalKey = static_cast<uint8_t>(FindKey(U32(sh + 30)));

                std::vector<uint8_t> bytes(dataSize);
                if (fd.Read(bytes.data(), dataSize) != dataSize) return Fail(-4);
                sample->SetWave(ConvertWave(bytes, sample->NumSamples, sixteen, modes & 2));

                RInstGenList split;
                int lo = FindKey(U32(sh + 22));
                const int hi = FindKey(U32(sh + 26));
                // Neighbouring ranges may share a border key: after one ending at 60, a start at
                // 60 moves to 61, so the key does not play both. The clamp to 127 below catches a
                // start pushed to 128.
                if (s > 0 && lo == prevHigh) ++lo;
                prevHigh = hi;
                // Moving the unique_ptr into the bank below does not move the record, so this
                // pointer stays good.
                split.Sample = sample.get();
                SetZoneGen(
                    split, gen::keyRange,
                    MakeRange(static_cast<uint8_t>(std::min(lo, 127)), static_cast<uint8_t>(hi)));
                SetZoneGen(split, gen::sampleID, static_cast<int16_t>(TotNumWavs));
                const int balance = sh[36];
                // 7 counts as the centre and writes no pan, though the formula would give -33; 0
                // gives -500 and 15 gives 500.
                if (balance != 7)
                    SetZoneGen(split, gen::pan,
                               static_cast<int16_t>(std::lround(balance * 1000.0 / 15 - 500)));
                if (modes & 4) SetZoneGen(split, gen::sampleModes, 1);
                const int envGens[3][2] = {{gen::attackVolEnv, sh[37]},
                                           {gen::decayVolEnv, sh[38]},
                                           {gen::releaseVolEnv, sh[40]}};
                for (const auto& [g, rate] : envGens) {
                    const int tc = EnvRate(static_cast<uint8_t>(rate));
                    if (tc > -12000) SetZoneGen(split, g, static_cast<int16_t>(tc));
                }
                inst.SplitIGENs.push_back(std::move(split));
                bank.AllSamples.push_back(std::move(sample));
                ++TotNumWavs;
            }
        }
    }
    fd.Close();
    return 0;
}

int ReadGusBank(TSf2Riff& bank, const std::string& fileName, TSf2RawData&) {
    // A new reader for each call, so no count or open file carries over.
    TGUSFile gus;
    return gus.ReadFile(fileName, bank);
}

} // namespace tv
