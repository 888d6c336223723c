// Test-only writer of ".404" banks: single patches and multi banks with key maps, zones and
// 16-bit samples.
#pragma once
#include "tests/support/riff_builder.h"

#include <array>
#include <string>
#include <vector>

namespace tv::test {

struct Bank404Patch {
    std::string name = "Patch";
    std::array<float, 35> params{}; // all 0.5 except where set
    Bank404Patch() { params.fill(0.5f); }
};

struct Bank404Zone {
    uint32_t sampleId = 0;
    uint8_t keyLo = 0, keyHi = 127, velLo = 0, velHi = 127;
};

struct Bank404KeyMap {
    uint32_t channel = 0;
    std::vector<Bank404Zone> zones;
};

struct Bank404Sample {
    std::string name = "smp";
    uint32_t id = 0;
    std::vector<int16_t> data = {0, 1, 2, 3};
    bool stereo = false;
    uint16_t partner = 0;
    uint8_t rootKey = 60;
    int8_t correction = 0;
    uint16_t keyTracking = 1;
    uint16_t loopMode = 0;
    double level = 1.0, pan = 0.5;
    uint16_t rate = 44100;
    uint32_t loopStart = 0, loopEnd = 0;
};

struct Bank404 {
    bool multi = false;
    std::vector<Bank404Patch> patches;
    std::vector<Bank404KeyMap> keyMaps; // a single patch writes keyMaps[0]'s zones
    std::vector<Bank404Sample> samples;
    std::string leadTag; // empty: the right tag
};

Bytes Write404(const Bank404& bank);

} // namespace tv::test
