// ".404" banks of a sampler synthesizer: one synthesis patch ("Ms10100M") or a multi bank of up
// to 16 patches bound to MIDI channels ("Ms10100B"), with key maps of zones and 16-bit samples
// whose data stay in the file. Each patch becomes one preset and one instrument.
#pragma once
#include "banks/bank_file.h"
#include "banks/sf2_records.h"
#include "banks/sf2_riff.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

// The bank opener's reader of ".404" files: T404File::ReadFile (raw is not used).
int Read404Bank(TSf2Riff& bank, const std::string& fileName, TSf2RawData& raw);

class T404File {
public:
    // 0 on success; -4 when the file is missing or a leading tag is wrong; -1 when it cannot be
    // opened; -2 when a count exceeds what the format holds; -3 when the file ends early. On
    // failure the bank has no presets. A wrong closing tag only sets error to -4.
    int ReadFile(const std::string& filename, TSf2Riff& Sf2);

    static constexpr int kMaxPatches = 16, kMaxZones = 128, kMaxSamples = 16383, kNumParams = 35;

    struct TZone {
        uint32_t sampleId = 0;
        uint8_t keyLo = 0, keyHi = 0, velLo = 0, velHi = 0;
    };
    struct TKeyMap {
        uint32_t channel = 0;
        std::vector<TZone> zones;
    };
    struct TSampleHeader {
        bool present = false;
        std::string name;
        uint32_t length = 0; // 16-bit values of data, less 2
        bool stereo = false;
        uint16_t partner = 0;
        uint8_t rootKey = 0;
        int8_t correction = 0;
        uint16_t keyTracking = 0;
        int64_t dataPos = 0;
        uint32_t lastFrame = 0;
        uint16_t loopMode = 0;
        double level = 0, pan = 0;
        uint16_t sampleRate = 0;
        uint32_t loopStart = 0, loopEnd = 0;
    };

    TSf2Riff* Sf2404 = nullptr;
    int filetype = 0; // 0 single patch, 1 multi bank
    int numprogs = 0;
    int error = 0;
    int numSample = 0;
    std::vector<TKeyMap> zoneList;
    std::vector<TSampleHeader> sample; // by sample id
    std::vector<std::string> PtrSynthPatchName;
    std::vector<std::array<float, kNumParams>> MultiSynthPatches;

private:
    int ReadBlocks();
    int readMultiPatches();
    int readSynthesis();
    int readSamples();
    int myread(void* buffer, size_t length);
    bool ReadTag(const char* a, const char* b);
    void BuildSamples();
    void BuildInstrument(int patch, uint8_t& keyLo, uint8_t& keyHi);
    void CreateGlobal(RInstGenList& global, const std::array<float, kNumParams>& p);
    void CreateSplit(RInstData& inst, const TZone& zone, const TSampleHeader& h, uint8_t& keyLo,
                     uint8_t& keyHi);

    TBankFile fd;
};

} // namespace tv
