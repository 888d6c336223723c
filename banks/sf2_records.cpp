/*
 * Turns the packed little-endian records of a SoundFont file into structs, each Decode reading its
 * fields at fixed offsets from p, so the padding of the structs plays no part. No Decode checks a
 * length: p must have kSize readable bytes behind it.
 */
#include "banks/sf2_records.h"
#include "banks/le_bytes.h"

#include <cstring>

namespace tv {

namespace {

using le::U16;
using le::U32;

// Reinterprets the same 16 bits as signed: bytes 9C FF read as 65436 and become -100.
int16_t S16(const uint8_t* p) {
    return static_cast<int16_t>(U16(p));
}

} // namespace

sfPresetHeader sfPresetHeader::Decode(const uint8_t* p) {
    sfPresetHeader r;
    std::memcpy(r.achPresetName, p, 20);
    r.wPreset = U16(p + 20);
    r.wBank = U16(p + 22);
    r.wPresetBagNdx = U16(p + 24);
    // Packed at offset 26 in the file but aligned to 28 in the struct, so the record cannot be
    // copied whole.
    r.dwLibrary = U32(p + 26);
    r.dwGenre = U32(p + 30);
    r.dwMorphology = U32(p + 34);
    return r;
}

sfPresetBag sfPresetBag::Decode(const uint8_t* p) {
    return {U16(p), U16(p + 2)};
}

sfModList sfModList::Decode(const uint8_t* p) {
    return {U16(p), U16(p + 2), S16(p + 4), U16(p + 6), U16(p + 8)};
}

sfGenList sfGenList::Decode(const uint8_t* p) {
    return {U16(p), S16(p + 2)};
}

sfInst sfInst::Decode(const uint8_t* p) {
    sfInst r;
    std::memcpy(r.achInstName, p, 20);
    r.wInstBagNdx = U16(p + 20);
    return r;
}

sfInstBag sfInstBag::Decode(const uint8_t* p) {
    return {U16(p), U16(p + 2)};
}

sfSample sfSample::Decode(const uint8_t* p) {
    sfSample r;
    std::memcpy(r.achSampleName, p, 20);
    r.dwStart = U32(p + 20);
    r.dwEnd = U32(p + 24);
    r.dwStartloop = U32(p + 28);
    r.dwEndloop = U32(p + 32);
    r.dwSampleRate = U32(p + 36);
    r.byOriginalKey = p[40];
    r.chCorrection = static_cast<int8_t>(p[41]);
    r.wSampleLink = U16(p + 42);
    r.sfSampleType = U16(p + 44);
    return r;
}

// A name that fills all 20 bytes has no zero byte, so the bound on n ends it.
std::string NameFromField(const char (&field)[20]) {
    size_t n = 0;
    while (n < 20 && field[n] != 0)
        ++n;
    return std::string(field, n);
}

void TSf2RawData::Clear() {
    RawPbag.clear();
    RawPmod.clear();
    RawPgen.clear();
    RawInst.clear();
    RawIbag.clear();
    RawImod.clear();
    RawIgen.clear();
    RawShdr.clear();
}

} // namespace tv
