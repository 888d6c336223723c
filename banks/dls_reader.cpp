// The chunk handlers of the DLS reader: instruments, regions, articulations, waves and INFO
// texts into the reader's tables.
#include "banks/dls_reader.h"

#include "banks/sf2_reader.h"
#include "platform/log.h"

#include <algorithm>
#include <new>

namespace tv {

namespace {

constexpr uint32_t kInfoLimit = 65536; // an INFO text longer than this is cut

} // namespace

// Every "wave" list is the next wave of the pool, whatever order its chunks come in.
void TDLSFile::OnList(uint32_t type) {
    // After the first error no further instruments or waves are started.
    if (error) return;
    if (IsWaveList(type)) {
        StartWave();
        return;
    }
    if (type != FourCC("ins ")) return;
    if (instrnum + 1 >= 65535) {
        error = -2; // preset and bag indexes are 16-bit
        return;
    }
    ++instrnum;
    intrument_t& inst = instruments.emplace_back();
    // The regions of all instruments share one table. The next region read gets this index, so
    // with LayerNum at 4 the new instrument starts at 5.
    inst.firstSplits = LayerNum + 1;
}

void TDLSFile::OnChunk(uint32_t listType, uint32_t id, uint32_t size) {
    switch (listType) {
    case FourCC("DLS "):
        // "colh", "ptbl" and "vers" are not needed: instruments are counted as they come and
        // waves are found by their position in the pool.
        break;
    case FourCC("ins "):
        if (id == FourCC("insh")) ReadInsh(size);
        break;
    case FourCC("rgn "):
    case FourCC("rgn2"):
        if (id == FourCC("rgnh"))
            ReadRgnh(size);
        else if (id == FourCC("wlnk"))
            ReadWlnk(size);
        else if (id == FourCC("wsmp"))
            ReadRegionWsmp(size);
        break;
    case FourCC("lart"):
    case FourCC("lar2"):
        // The chunk id is not looked at: whatever chunk stands in an articulation list is read as
        // connection blocks.
        ReadArticulation(size);
        break;
    case FourCC("wave"):
    case FourCC("WAVE"):
        if (id == FourCC("fmt "))
            ReadFmt(size);
        else if (id == FourCC("data"))
            ReadData(size);
        else if (id == FourCC("smpl"))
            ReadWaveSmpl(size);
        else if (id == FourCC("wsmp"))
            ReadWaveWsmp(size);
        break;
    case FourCC("INFO"):
        ReadInfo(id, size);
        break;
    default:
        break;
    }
}

void TDLSFile::ReadInsh(uint32_t size) {
    TInstHeader h;
    // Only the header part is assigned, so the name, blocks and region range already gathered for
    // the instrument survive.
    if (ReadInstHeader(size, h) && instrnum >= 0)
        static_cast<TInstHeader&>(instruments[instrnum]) = h;
}

// This creates the region, so the "wlnk", "wsmp" and articulation chunks that follow attach to it
// as the latest one. Only the low byte of each 16-bit range limit is kept.
void TDLSFile::ReadRgnh(uint32_t size) {
    if (size > 14) {
        error = -2;
        return;
    }
    uint8_t b[14];
    if (!ReadUpTo(b, sizeof b, size)) return;
    if (LayerNum + 1 >= kMaxRegions) {
        error = -2; // more regions than a bank can hold
        return;
    }
    ++LayerNum;
    REGION_t& r = region.emplace_back();
    r.keyLo = b[0];
    r.keyHi = b[2];
    r.velLo = b[4];
    r.velHi = b[6];
    if (instrnum >= 0) ++instruments[instrnum].numRegions;
}

void TDLSFile::ReadWlnk(uint32_t size) {
    if (size != 12) {
        error = -2;
        return;
    }
    uint8_t b[12];
    if (!Read(b, 12) || LayerNum < 0) return;
    region[LayerNum].sampleIx = LeU32(b + 8);
    // Remembered by wave number so that a wave read later can hand its "wsmp" to the regions
    // playing it. The number is not checked here; CreateIgensImods skips those beyond the pool.
    regionsOfWave[region[LayerNum].sampleIx].push_back(LayerNum);
}

// Reads a "wsmp" (header and first loop); refuses one shorter than its header claims.
bool TDLSFile::ReadWsmp(uint32_t size, std::array<uint8_t, 36>& copy) {
    if (!ReadUpTo(copy.data(), copy.size(), size)) return false;
    const uint32_t cbSize = LeU32(copy.data());
    const uint32_t loops = LeU32(copy.data() + 16);
    // A loop record takes 16 bytes after the header, so a chunk with a 20-byte header and a loop
    // needs at least 36.
    if (size < 20 || cbSize > size || (loops > 0 && size < std::max<uint32_t>(cbSize, 20) + 16)) {
        error = -2;
        return false;
    }
    return true;
}

void TDLSFile::TakeWsmp(REGION_t& r, const std::array<uint8_t, 36>& w, bool limitRoot) {
    const uint16_t unity = LeU16(w.data() + 4);
    r.root = limitRoot && unity > 127 ? 60 : unity;
    // The gain counts 1/655360 dB and is cut to whole decibels: -3932160 becomes -6.
    r.dBgain = static_cast<int32_t>(LeU32(w.data() + 8)) / 655360;
    r.hasloop = LeU32(w.data() + 16) > 0;
    if (r.hasloop) {
        r.loopStart = LeU32(w.data() + 28);
        r.loopEnd = r.loopStart + LeU32(w.data() + 32);
    }
    // Keeps the wave's own "wsmp" from overwriting these values later.
    r.wsmpDone = true;
}

void TDLSFile::ReadRegionWsmp(uint32_t size) {
    std::array<uint8_t, 36> w;
    if (!ReadWsmp(size, w) || LayerNum < 0) return;
    TakeWsmp(region[LayerNum], w, true);
}

void TDLSFile::ReadArticulation(uint32_t size) {
    uint8_t head[8];
    if (!ReadUpTo(head, 8, size)) return;
    // No more blocks than the chunk, and the file, hold.
    const int64_t room = std::min<int64_t>(size, fd.Size() - fd.Position() + 8);
    // The cursor already stands behind the 8-byte head, hence the 8 added to the room. A 32-byte
    // chunk claiming 1000 blocks yields (32 - 8) / 12 = 2, so a false count cannot cause a huge
    // allocation.
    const uint32_t count =
        static_cast<uint32_t>(std::min<int64_t>(LeU32(head + 4), room >= 8 ? (room - 8) / 12 : 0));
    if (count == 0) return;
    TBlocks blocks(count);
    for (connblock_t& c : blocks) {
        uint8_t b[12];
        // A short read drops the whole list, and blocks stored earlier stay as they were.
        if (!Read(b, 12)) return;
        c.source = LeU16(b);
        c.ctrl = LeU16(b + 2);
        c.dest = LeU16(b + 4);
        c.trans = LeU16(b + 6);
        c.scale = static_cast<int32_t>(LeU32(b + 8));
    }
    if (instrnum < 0) return;
    // Relies on the instrument header having been read. Drum blocks go to the latest region,
    // provided it belongs to this instrument; melodic blocks go to the instrument, where a later
    // list replaces an earlier one.
    if (instruments[instrnum].IsDrum()) {
        if (LayerNum >= instruments[instrnum].firstSplits)
            region[LayerNum].blocks = std::move(blocks);
    } else {
        instruments[instrnum].blocks = std::move(blocks);
    }
}

void TDLSFile::ReadWaveSmpl(uint32_t size) {
    if (size > 60) {
        error = -2; // a second loop is more than the reader holds
        return;
    }
    std::array<uint8_t, 60> copy;
    if (!ReadUpTo(copy.data(), copy.size(), size) || numSample < 0) return;
    // Limited because CreateSHDR narrows this field to a signed byte, where 200 would become -56.
    if (LeU32(copy.data() + 16) > 127) copy[16] = 127, copy[17] = copy[18] = copy[19] = 0;
    if (size < 60) copy[28] = copy[29] = copy[30] = copy[31] = 0; // no complete loop
    samples[numSample].smpl = copy;
    samples[numSample].hasSmpl = true;
}

void TDLSFile::ReadWaveWsmp(uint32_t size) {
    std::array<uint8_t, 36> w;
    if (!ReadWsmp(size, w) || numSample < 0) return;
    const int16_t fine = std::clamp<int16_t>(static_cast<int16_t>(LeU16(w.data() + 6)), -127, 127);
    // The clamped value goes back in little-endian order, -127 as the bytes 0x81 and 0xFF, so that
    // CreateSHDR can read it from the copy.
    w[6] = static_cast<uint8_t>(fine & 0xFF);
    w[7] = static_cast<uint8_t>((static_cast<uint16_t>(fine) >> 8) & 0xFF);
    samples[numSample].wsmp = w;
    samples[numSample].hasWsmp = true;
    // Regions without a "wsmp" of their own inherit the wave's. The sampleIx test skips a region
    // that a later "wlnk" moved to another wave.
    const auto linked = regionsOfWave.find(static_cast<uint32_t>(numSample));
    if (linked == regionsOfWave.end()) return;
    for (int32_t r : linked->second)
        if (region[r].sampleIx == static_cast<uint32_t>(numSample) && !region[r].wsmpDone)
            TakeWsmp(region[r], w, false);
}

void TDLSFile::ReadInfo(uint32_t id, uint32_t size) {
    // The list around INFO decides whose name the text may set. For other owners the pointer stays
    // null.
    const uint32_t owner = OuterList();
    std::string* name = nullptr;
    if (owner == FourCC("ins ") && instrnum >= 0)
        name = &instruments[instrnum].name;
    else if (owner == FourCC("wave") && CurrentWave())
        name = &CurrentWave()->Name;
    ReadInfoChunk(id, size, name, kInfoLimit);
}

// The order is fixed: the walk fills the tables, the headers come from the waves, and the zones
// compare themselves with the headers. Presets are made only once all of that has succeeded.
int TDLSFile::ReadFile(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw) {
    Sf2 = &bank;
    // The bank may have been read before, so texts of the earlier read are cleared first.
    for (std::string* s : {&bank.ISNG, &bank.INAM, &bank.IPRD, &bank.ISFT, &bank.ICOP, &bank.IROM,
                           &bank.ICRD, &bank.ICMT, &bank.IENG})
        s->clear();
    bank.FileName = fileName;
    raw.Clear();
    bank.PHDR.clear();
    int code = 0;
    try {
        code = WalkFile(fileName, Rules::Dls);
        if (code == 0) code = CreateSHDR(raw);
        if (code == 0) code = CreateIgensImods(raw);
    } catch (const std::bad_alloc&) {
        // Running out of memory while reading is reported through the same code as a malformed
        // file.
        code = -2;
    }
    if (code != 0) {
        // Half-built records are dropped so that a failed read leaves no preset list behind.
        raw.Clear();
        bank.PHDR.clear();
        return code;
    }
    CreatePresets(raw);
    if (bank.INAM.empty()) bank.INAM = BareFileName(fileName);
    bank.FileType = ftype::Dls;
    bank.SampleFPos = 0;
    // When only the preset list is wanted, the raw records and PHDR are enough and no objects are
    // built.
    if (bank.justOpen) return 0;
    BuildPresets(bank, raw);
    // The sample objects exist only after BuildPresets, so their value size is set here; 0 marks a
    // wave that cannot be played.
    for (size_t i = 0; i < bank.AllSamples.size() && i < samples.size(); ++i)
        bank.AllSamples[i]->SmplSize = static_cast<uint8_t>(PlayableBytes(samples[i]));
    return 0;
}

} // namespace tv
