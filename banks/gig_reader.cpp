// The chunk handlers of the GigaSampler reader: instruments with their dimension regions,
// articulations ("3ewa"), waves and INFO texts into the reader's tables.
#include "banks/gig_reader.h"

#include "platform/log.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <exception>
#include <unordered_map>

namespace tv {

namespace {

constexpr uint32_t kInfoLimit = 5001; // other INFO texts

// Rounds and limits before the cast, because converting a double outside the range of int16_t is
// undefined.
int16_t Clamp16(double v) {
    return static_cast<int16_t>(std::clamp(std::round(v), -32768.0, 32767.0));
}

// The upper 16 bits of a 3ewa word, truncated toward zero (GigaSampler times are timecents).
int16_t High16(uint32_t w) {
    // Signed division drops the fraction toward zero where a shift would round down: 0xFFFF8000 is
    // -32768 and gives 0, not -1.
    return Clamp16(static_cast<int32_t>(w) / 65536);
}

// An LFO frequency word as absolute cents.
int16_t LfoCents(uint32_t w) {
    // The word counts cents from 1 Hz, the result counts from 8.176 Hz, so an upper half of 0
    // becomes -3638.
    return Clamp16(High16(w) - 1200.0 * std::log2(8.176));
}

} // namespace

// Every "wave" list is the next wave of the pool, whatever order its chunks come in.
void TGIGAFile::OnList(uint32_t type) {
    if (error) return;
    if (IsWaveList(type)) {
        StartWave();
        return;
    }
    if (type != FourCC("ins ")) return;
    // instrnum starts at -1, so instrnum + 1 is the number of instruments read so far.
    if (instrnum + 1 >= kMaxInstruments) {
        error = -2;
        return;
    }
    ++instrnum;
    instruments.emplace_back();
    // Growing the vector can relocate instruments, so the region pointers in regionsByWave must be
    // collected again before use.
    regionsIndexed = false;
    // Equal bounds make CurrentDimRegion return null until the new instrument's first "3lnk", so
    // stray data cannot reach a region by an old index.
    RegionNum = RegionEnd = 0;
}

void TGIGAFile::OnChunk(uint32_t listType, uint32_t id, uint32_t size) {
    // Handled before the switch because "wsmp" occurs in regions, dimension regions and waves
    // alike; ReadWsmp tells them apart by the list.
    if (id == FourCC("wsmp")) {
        ReadWsmp(listType, size);
        return;
    }
    switch (listType) {
    case FourCC("DLS "):
        if (id == FourCC("vers")) {
            uint8_t b[4];
            if (!ReadUpTo(b, 4, size)) return;
            Sf2->ifil.wMajor = LeU16(b);
            Sf2->ifil.wMinor = LeU16(b + 2);
            // Read3lnk takes its slot count and bit limit from this flag, so "vers" has to come
            // before the instruments.
            version3 = Sf2->ifil.wMinor == 3;
        }
        break; // "colh" and "ptbl" are not needed: instruments are counted as they come
    case FourCC("ins "):
        if (id == FourCC("insh")) ReadInsh(size);
        break;
    case FourCC("lart"):
    case FourCC("lar2"):
        if (id == FourCC("3ewg")) Read3ewg(size);
        break;
    case FourCC("rgn "):
    case FourCC("rgn2"):
        if (id == FourCC("rgnh"))
            ReadRgnh(size);
        else if (id == FourCC("3lnk"))
            Read3lnk(size);
        break;
    case FourCC("3ewl"):
        if (id == FourCC("3ewa")) Read3ewa(size);
        break;
    case FourCC("wave"):
    case FourCC("WAVE"):
        if (id == FourCC("fmt "))
            ReadFmt(size);
        else if (numSample < 0)
            break;
        else if (id == FourCC("data"))
            ReadData(size);
        else if (id == FourCC("smpl") && size >= 36) {
            SAMPLE_t& s = samples[numSample];
            if (!ReadUpTo(s.smpl.data(), s.smpl.size(), size)) return;
            // The header takes 36 bytes and a loop record 24. Below 60 bytes there is no complete
            // loop, so the loop count in bytes 28 to 31 is cleared.
            if (size < 60) s.smpl[28] = s.smpl[29] = s.smpl[30] = s.smpl[31] = 0;
            s.hasSmpl = true;
        } else if (id == FourCC("ewav")) {
            uint8_t b[60];
            if (ReadUpTo(b, sizeof b, size)) samples[numSample].compressed = LeU16(b) == 1;
        }
        break;
    case FourCC("INFO"):
        ReadInfo(id, size);
        break;
    default:
        break;
    }
}

void TGIGAFile::ReadInsh(uint32_t size) {
    TInstHeader h;
    // Assigning through the base class replaces the header fields alone; the name, regions and
    // groups gathered so far stay.
    if (ReadInstHeader(size, h) && instrnum >= 0)
        static_cast<TInstHeader&>(instruments[instrnum]) = h;
}

void TGIGAFile::Read3ewg(uint32_t size) {
    uint8_t b[12];
    if (!ReadUpTo(b, sizeof b, size) || !Current()) return;
    // The low key sits in the upper seven bits of its byte: 72 means key 36.
    Current()->DimensionKeyRange_low = b[10] >> 1;
    Current()->DimensionKeyRange_high = b[11];
}

void TGIGAFile::ReadRgnh(uint32_t size) {
    uint8_t b[14];
    if (!ReadUpTo(b, sizeof b, size)) return;
    // Starting from a fresh record keeps the previous region's tuning out. Read3lnk copies
    // BaseRegion, so this chunk and the region's "wsmp" count only if they come before "3lnk".
    BaseRegion = TREGION{};
    BaseRegion.keyLo = b[0];
    BaseRegion.keyHi = b[2];
    BaseRegion.velLo = b[4];
    BaseRegion.velHi = b[6];
}

void TGIGAFile::Read3lnk(uint32_t size) {
    intrument_t* inst = Current();
    const int slots = version3 ? 8 : 5;
    const int64_t data = fd.Position();
    uint8_t head[4 + 8 * 8];
    if (!ReadUpTo(head, sizeof head, size) || !inst) return;
    const uint32_t headBytes = 4 + 8 * slots;
    if (size < headBytes) return;
    TGigaDimData defs[8] = {};
    int bits = 0;
    bool anyUsed = false;
    for (int s = 0; s < slots; ++s) {
        const uint8_t* d = head + 4 + 8 * s;
        if (d[0] == gigdim::None) continue;
        defs[s].dimtype = d[0];
        defs[s].zones = d[4];
        bits += d[1];
        // bitzones is the number of zones the bits can address and may exceed the stated zones,
        // for example 4 against 3; SetDimRanges3 needs both to drop the surplus.
        if (d[1] < 8) defs[s].bitzones = static_cast<uint8_t>(1u << d[1]);
        anyUsed = true;
    }
    // A version-2 region holds at most 32 dimension regions, a version-3 region 256.
    const int maxBits = version3 ? 8 : 5;
    // Checking the sum first also keeps the shift that computes count within the width of size_t.
    if (bits > maxBits) {
        ods("3lnk: %d dimension bits, at most %d", bits, maxBits);
        return;
    }
    // A region without dimensions still has one dimension region, as 1 << 0 is 1.
    if (!anyUsed) defs[0].bitzones = defs[0].zones = 1;
    // The chunk's size limits the count too: five bits ask for 32 regions, but a version-2 chunk
    // of 108 bytes has 64 left after its 44-byte head, enough for 16 indices.
    const size_t count = std::min<size_t>(size_t{1} << bits, (size - headBytes) / 4);
    const size_t first = inst->regions.size();
    // The read above may have gone past the head, which is 44 bytes in version 2 and 68 in version
    // 3, so return to the first wave index.
    fd.Seek(data + headBytes);
    inst->regions.resize(first + count);
    inst->groups.emplace_back(first, count);
    RegionNum = first;
    RegionEnd = first + count;
    for (size_t i = 0; i < count; ++i) {
        uint8_t w[4];
        if (!Read(w, 4)) return;
        const uint32_t index = LeU32(w);
        TREGION& r = inst->regions[first + i];
        r = BaseRegion;
        r.noWave = index == 0xFFFFFFFFu;
        r.sampleIx = r.noWave ? 0 : index;
        // Zone numbers run with the first slot fastest: the low bits of i belong to slot 0.
        int shift = 0;
        for (int s = 0; s < 8; ++s) {
            r.Dims[s] = defs[s];
            if (defs[s].dimtype == gigdim::None) continue;
            const int zoneBits = std::countr_zero(static_cast<unsigned>(defs[s].bitzones));
            // With one bit in slot 0 and two in slot 1, i = 5 (binary 101) gives slot 0 level (5 &
            // 1) + 1 = 2 and slot 1 level ((5 >> 1) & 3) + 1 = 3.
            r.Dims[s].level = static_cast<uint8_t>(((i >> shift) & (defs[s].bitzones - 1u)) + 1);
            shift += zoneBits;
        }
    }
    // The resize may have moved this instrument's regions, which leaves the pointers in
    // regionsByWave stale.
    regionsIndexed = false; // indexed again when a wave's "wsmp" needs it
}

TREGION* TGIGAFile::CurrentDimRegion() {
    intrument_t* inst = Current();
    if (!inst || RegionNum >= RegionEnd || RegionNum >= inst->regions.size()) return nullptr;
    return &inst->regions[RegionNum];
}

void TGIGAFile::ReadWsmp(uint32_t listType, uint32_t size) {
    std::array<uint8_t, 36> w;
    if (!ReadUpTo(w.data(), w.size(), size)) return;
    const uint16_t root = LeU16(w.data() + 4);
    const int16_t fine = static_cast<int16_t>(LeU16(w.data() + 6));
    // The file counts in 1/655360 dB, and the division truncates to whole decibels: 0xFFF60000 is
    // -655360 and gives -1.
    const int32_t gain = static_cast<int32_t>(LeU32(w.data() + 8)) / 655360;
    const uint32_t loops = LeU32(w.data() + 16);
    const uint32_t start = LeU32(w.data() + 28), length = LeU32(w.data() + 32);
    auto take = [&](TREGION& r) {
        r.root = root;
        r.fineTune3 = fine;
        r.dBgain = gain;
        r.hasloop = loops > 0;
        // A start of 1000 and a length of 500 give an end of 1500, the first frame after the loop.
        if (r.hasloop) r.loopStart = start, r.loopEnd = start + length;
        r.wsmpDone = true;
    };
    switch (listType) {
    case FourCC("rgn "):
    case FourCC("rgn2"):
        // Only the tuning is kept, and wsmpDone stays false, so the linked wave's "wsmp" can still
        // replace it.
        BaseRegion.root = root;
        BaseRegion.fineTune3 = fine;
        break;
    case FourCC("3ewl"):
        // This does not advance RegionNum; Read3ewa does. Within a "3ewl" list, "wsmp" therefore
        // has to come before "3ewa" to reach the right region.
        if (TREGION* r = CurrentDimRegion()) take(*r);
        break;
    case FourCC("wave"):
    case FourCC("WAVE"):
        if (numSample < 0) break;
        samples[numSample].wsmp = w;
        samples[numSample].hasWsmp = true;
        // Dimension regions without a "wsmp" of their own take this wave's.
        if (!regionsIndexed) {
            // The index is built once and reused for the following waves, which saves a walk over
            // every region for each wave.
            regionsByWave.clear();
            regionsIndexed = true;
            for (intrument_t& inst : instruments)
                for (TREGION& r : inst.regions)
                    if (!r.noWave) regionsByWave[r.sampleIx].push_back(&r);
        }
        // Regions refer to waves by their position in the pool, the same count that numSample
        // keeps.
        if (auto it = regionsByWave.find(static_cast<uint32_t>(numSample));
            it != regionsByWave.end())
            for (TREGION* r : it->second)
                if (!r->wsmpDone) take(*r);
        break;
    default: {
        std::string list = FourCCText(listType);
        for (char& c : list)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        Info("?? readwsmp %s: root=%d, fine=%d, atten=%d, numLoops=%d: %d - %d", list.c_str(), root,
             fine, gain, static_cast<int>(loops), static_cast<int>(start),
             static_cast<int>(start + length));
        break;
    }
    }
}

void TGIGAFile::Read3ewa(uint32_t size) {
    uint8_t b[37 * 4];
    if (!ReadUpTo(b, sizeof b, size)) return;
    TREGION* r = CurrentDimRegion();
    if (!r) return;
    // From here on the next "3ewl" is meant, while r still points at the region being filled.
    ++RegionNum;
    auto word = [&](int n) { return LeU32(b + 4 * n); };
    r->VibLFO = LfoCents(word(1));
    r->ModLFOtoVol = High16(word(3));
    r->VibLFOtoPitch = High16(word(4));
    r->EG1Attack = High16(word(7));
    r->EG1Decay = High16(word(8));
    r->EG1Sustain = High16(word(9));
    r->EG1Release = High16(word(10));
    r->ModLFO = LfoCents(word(12));
    r->EG2Attack = High16(word(13));
    r->EG2Decay = High16(word(14));
    r->EG2Sustain = High16(word(15));
    r->EG2Release = High16(word(16));
    // Unlike its neighbours, this value is in the lower half of its word.
    r->ModLFOtoFc = static_cast<int16_t>(word(19) & 0xFFFF);
    const uint8_t* w27 = b + 4 * 27;
    r->scaleTuning = w27[0] == 1 ? 0 : 100;
    int p = w27[1];
    // Values above 63 count downward from -1: 64 becomes -1 and 127 becomes -64, which scales to
    // about -508 and is limited to -500. A value of 63 gives 500.
    if (p > 63) p = 63 - p;
    r->Pan = p == 0 ? 0 : static_cast<int16_t>(std::clamp(std::round(p * 7.9365), -500.0, 500.0));
    r->EG2toPitch = b[4 * 29];
    const uint8_t velocityLimit = b[4 * 31];
    // A limit outside 1 to 127 leaves hi as it was. SetDimRanges2 chains the velocity zones from
    // this value.
    if (velocityLimit >= 1 && velocityLimit <= 127)
        for (TGigaDimData& d : r->Dims)
            if (d.dimtype == gigdim::Velocity) {
                d.hi = velocityLimit;
                break;
            }
    r->FilterFc = 0;
    r->FilterFq = 0;
    // Bytes up to 128 leave the cutoff at 0; above that it rises in equal steps to 20000 at 255.
    if (b[4 * 33] > 128) r->FilterFc = Clamp16((b[4 * 33] - 128) / 127.0 * 20000);
    if (b[4 * 34] > 128) r->FilterFq = static_cast<int16_t>(b[4 * 34] - 128);
    // The upper limits of all slots exist in version-3 chunks only (words 35 and 36).
    if (size < sizeof b) return;
    const uint8_t* limits = b + 4 * 35;
    // These limits replace the velocity limit stored above as well, since they cover all eight
    // slots.
    for (int s = 0; s < 8; ++s)
        r->Dims[s].hi = limits[s];
    Info("Limits = %d, %d, %d, %d, %d, %d, %d, %d", limits[0], limits[1], limits[2], limits[3],
         limits[4], limits[5], limits[6], limits[7]);
}

void TGIGAFile::ReadInfo(uint32_t id, uint32_t size) {
    // The list around INFO decides whose name it may set; for any other owner the pointer stays
    // null.
    const uint32_t owner = OuterList();
    std::string* name = nullptr;
    if (owner == FourCC("ins ") && Current())
        name = &Current()->name;
    else if (IsWaveList(owner) && CurrentWave())
        name = &CurrentWave()->Name;
    ReadInfoChunk(id, size, name, kInfoLimit);
}

int TGIGAFile::ReadFile(TSf2Riff& bank, const std::string& fileName) {
    Sf2 = &bank;
    bank.FileName = fileName;
    int code = 0;
    try {
        code = WalkFile(fileName, Rules::Clipped);
        if (code != 0) return code;
        // Building waits until the walk is over, because a wave's "wsmp" can still change regions
        // of instruments read much earlier.
        CreateAllSamples();
        CreateInstruments();
    } catch (const std::exception& e) {
        ods("GigaSampler read: %s", e.what());
        // An exception can strike halfway through building, so the partly filled bank is emptied.
        ClearBank(bank);
        return -1;
    }
    // The defaults apply only where the file's INFO texts supplied nothing.
    if (bank.IPRD.empty()) bank.IPRD = "GigaSampler";
    if (bank.INAM.empty()) bank.INAM = BareFileName(fileName);
    bank.FileType = ftype::Gig;
    bank.SampleFPos = 0;
    return 0;
}

} // namespace tv
