// Small records shared by the bank model and the editors: a modulator as stored in a bank,
// and the node data of the bank editor's trees.
#pragma once
#include <cstdint>
#include <string>

namespace tv {

struct RSampleData;
struct RInstData;
struct RPresetData;

// One modulator record (8 bytes).
struct TCCModulator {
    int16_t Amount = 0;
    uint8_t GenOp = 0;
    uint8_t Source1 = 0;
    uint8_t Curve1 = 0;
    uint8_t Source2 = 0;
    uint8_t Curve2 = 0;

    bool operator==(const TCCModulator&) const = default;
};
static_assert(sizeof(TCCModulator) == 8);

enum TNodeType : uint8_t {
    nNone,
    nSamples,
    nInstruments,
    nPresets,
    nSample,
    nInstrument,
    nPreset,
    nSplit,
    nLayer,
    nFolder,
    nSf2File,
};

struct TTreeData {
    TNodeType iType = nNone;
    std::string Name;
    int32_t SLIndex = -1; // zone or layer number, sample index, or -1
    RSampleData* SD = nullptr;
    RInstData* Inst = nullptr;
    RPresetData* Prst = nullptr;
};

} // namespace tv
