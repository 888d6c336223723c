// The raw SoundFont 2 "pdta" records as stored in a file, decoded field by field from
// little-endian bytes, and the reader context that holds them between reading a file and
// building the bank's objects.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct sfVersion {
    uint16_t wMajor = 0;
    uint16_t wMinor = 0;
};

// "phdr": 38 bytes.
struct sfPresetHeader {
    static constexpr size_t kSize = 38;
    char achPresetName[20] = {};
    uint16_t wPreset = 0;
    uint16_t wBank = 0;
    uint16_t wPresetBagNdx = 0;
    uint32_t dwLibrary = 0;
    uint32_t dwGenre = 0;
    uint32_t dwMorphology = 0;
    static sfPresetHeader Decode(const uint8_t* p);
};

// "pbag": 4 bytes.
struct sfPresetBag {
    static constexpr size_t kSize = 4;
    uint16_t wGenNdx = 0;
    uint16_t wModNdx = 0;
    static sfPresetBag Decode(const uint8_t* p);
};

// "pmod" and "imod": 10 bytes.
struct sfModList {
    static constexpr size_t kSize = 10;
    uint16_t sfModSrcOper = 0;
    uint16_t sfModDestOper = 0;
    int16_t modAmount = 0;
    uint16_t sfModAmtSrcOper = 0;
    uint16_t sfModTransOper = 0;
    static sfModList Decode(const uint8_t* p);
};
using sfInstModList = sfModList;

// "pgen" and "igen": 4 bytes.
struct sfGenList {
    static constexpr size_t kSize = 4;
    uint16_t sfGenOper = 0;
    int16_t genAmount = 0;
    static sfGenList Decode(const uint8_t* p);
};
using sfInstGenList = sfGenList;

// "inst": 22 bytes.
struct sfInst {
    static constexpr size_t kSize = 22;
    char achInstName[20] = {};
    uint16_t wInstBagNdx = 0;
    static sfInst Decode(const uint8_t* p);
};

// "ibag": 4 bytes.
struct sfInstBag {
    static constexpr size_t kSize = 4;
    uint16_t wInstGenNdx = 0;
    uint16_t wInstModNdx = 0;
    static sfInstBag Decode(const uint8_t* p);
};

// "shdr": 46 bytes.
struct sfSample {
    static constexpr size_t kSize = 46;
    char achSampleName[20] = {};
    uint32_t dwStart = 0;
    uint32_t dwEnd = 0;
    uint32_t dwStartloop = 0;
    uint32_t dwEndloop = 0;
    uint32_t dwSampleRate = 0;
    uint8_t byOriginalKey = 0;
    int8_t chCorrection = 0;
    uint16_t wSampleLink = 0;
    uint16_t sfSampleType = 0;
    static sfSample Decode(const uint8_t* p);
};

// Text of a 20-byte name field: up to the first zero byte.
std::string NameFromField(const char (&field)[20]);

// Decodes count records of type R from bytes (count * R::kSize bytes).
template <class R> std::vector<R> DecodeRecords(const uint8_t* bytes, size_t count) {
    std::vector<R> records;
    records.reserve(count);
    for (size_t i = 0; i < count; ++i)
        records.push_back(R::Decode(bytes + i * R::kSize));
    return records;
}

// The "pdta" arrays of one read (the preset headers stay on the bank as its PHDR). Each array
// holds one record per item plus the terminal record; the index fields of record i+1 minus
// those of record i give item i's range in the next array.
struct TSf2RawData {
    std::vector<sfPresetBag> RawPbag;
    std::vector<sfModList> RawPmod;
    std::vector<sfGenList> RawPgen;
    std::vector<sfInst> RawInst;
    std::vector<sfInstBag> RawIbag;
    std::vector<sfInstModList> RawImod;
    std::vector<sfInstGenList> RawIgen;
    std::vector<sfSample> RawShdr;

    void Clear();
};

} // namespace tv
