// The records a SoundFont 2 file is written from: preset and instrument headers, bags,
// generators and modulators built from the bank's objects ("pdta"), the sample headers with
// the positions of the sample data, and their little-endian encoding.
#pragma once
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// The records of a file to write: the raw "pdta" arrays and the preset headers.
struct TPdtaChunks : TSf2RawData {
    std::vector<sfPresetHeader> PHDR;
};

// Renumbers every instrument's IIndx to its list position when any of them differs.
void CheckInstIndexes(TSf2Riff& bank);

// Preset headers, bags, generators and modulators, with the terminal records. Stores the
// written generator counts and the instrument indexes back into the layers and clears
// PChanged. False (after an error box for too many generators) when the file cannot hold them.
bool Create_PHDR1_PBAG1_PGEN1(TSf2Riff& bank, TPdtaChunks& chunks);
// The same for instruments and splits (sample indexes stored back, IChanged cleared).
bool Create_INST1_IBAG1_IGEN1(TSf2Riff& bank, TPdtaChunks& chunks);

// Renumbers the samples and builds their headers: data of sample after sample, each followed
// by 32 zero points; ROM samples get headers but no data. Returns the byte size of the sample
// data (0 when there are none or the headers could not be built).
uint64_t CreateSHDR(TSf2Riff& bank, std::vector<sfSample>& shdr);
// The data of a sample lie in the written file (not a ROM sample, and not empty).
bool HasWrittenData(const RSampleData& sample);

// Little-endian bytes of records as stored in a file.
void AppendRecord(std::string& out, const sfPresetHeader& r);
void AppendRecord(std::string& out, const sfPresetBag& r);
void AppendRecord(std::string& out, const sfModList& r);
void AppendRecord(std::string& out, const sfGenList& r);
void AppendRecord(std::string& out, const sfInst& r);
void AppendRecord(std::string& out, const sfInstBag& r);
void AppendRecord(std::string& out, const sfSample& r);
template <class R> std::string EncodeRecords(const std::vector<R>& records) {
    std::string out;
    out.reserve(records.size() * R::kSize);
    for (const R& r : records)
        AppendRecord(out, r);
    return out;
}

void AppendU16(std::string& out, uint16_t v);
void AppendU32(std::string& out, uint32_t v);

} // namespace tv
