// Test-only SoundFont 2 builder: describe samples, instruments and presets as plain lists,
// get the file's bytes. Sub-chunks and INFO entries can be replaced to build damaged files.
#pragma once
#include "tests/support/riff_builder.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tv::test {

struct Sf2Gen {
    uint16_t oper = 0;
    int16_t amount = 0;
};

struct Sf2Mod {
    uint16_t src = 0;
    uint16_t dest = 0;
    int16_t amount = 0;
    uint16_t amtSrc = 0;
    uint16_t trans = 0;
};

struct Sf2Zone {
    Sf2Zone(std::vector<Sf2Gen> g = {}, std::vector<Sf2Mod> m = {})
        : gens(std::move(g)), mods(std::move(m)) {}
    std::vector<Sf2Gen> gens;
    std::vector<Sf2Mod> mods;
};

struct Sf2Sample {
    Sf2Sample(std::string n, uint32_t s = 0, uint32_t e = 0, uint32_t ls = 0, uint32_t le = 0,
              uint32_t r = 44100, uint8_t k = 60, int8_t c = 0, uint16_t l = 0, uint16_t t = 1)
        : name(std::move(n)), start(s), end(e), startLoop(ls), endLoop(le), rate(r), key(k),
          correction(c), link(l), type(t) {}
    std::string name;
    uint32_t start, end, startLoop, endLoop;
    uint32_t rate;
    uint8_t key;
    int8_t correction;
    uint16_t link;
    uint16_t type;
};

struct Sf2Instrument {
    std::string name;
    std::vector<Sf2Zone> zones;
};

struct Sf2Preset {
    std::string name;
    uint16_t preset = 0;
    uint16_t bank = 0;
    std::vector<Sf2Zone> zones;
};

class Sf2Builder {
public:
    // INFO entries in order; by default "ifil" 2.1, "isng" and "INAM".
    std::vector<std::pair<std::string, Bytes>> info;
    std::vector<Sf2Sample> samples;
    std::vector<Sf2Instrument> instruments;
    std::vector<Sf2Preset> presets;
    uint32_t smplBytes = 64;                   // zero sample data
    std::vector<int16_t> points;               // sample data instead, when not empty
    std::vector<Bytes> sdtaExtra;              // chunks after "smpl" ("sm24", ...)
    std::map<std::string, Bytes> pdtaOverride; // replaces a sub-chunk's data ("igen", ...)

    Sf2Builder();
    static Bytes Version(uint16_t major, uint16_t minor);

    // The sub-chunk data of "pdta" as built from the lists.
    std::map<std::string, Bytes> PdtaData() const;
    Bytes Build() const;
    // Build() with the given INFO list bytes in place of the built one.
    Bytes BuildWithInfo(const Bytes& infoList) const;
    Bytes InfoList() const;
};

} // namespace tv::test
