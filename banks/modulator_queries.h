// The modulator lists the voice model applies to every note, and conversions between
// SoundFont modulator operators and the program's modulator records.
//
// Render threads call the collectors for every note: they write nothing into the zones and
// fill a list the caller owns, with a fixed capacity, so they allocate nothing.
#pragma once
#include "banks/sf2_model.h"
#include "banks/sf2_records.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tv {

// Pointers into zones' modulator arrays and to the shared default records. Valid while the
// bank is unchanged; owned by neither the list nor its holder.
class TPCCModulatorArray {
public:
    // A zone with more modulators than fit keeps its first ones; room for the defaults is
    // always left.
    static constexpr size_t kCapacity = 64;
    static constexpr size_t kDefaultsRoom = 3;

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const TCCModulator* operator[](size_t i) const { return items_[i]; }
    const TCCModulator* const* begin() const { return items_.data(); }
    const TCCModulator* const* end() const { return items_.data() + count_; }
    void clear() { count_ = 0; }
    // False when the list is full.
    bool push_back(const TCCModulator* mod) {
        if (count_ == kCapacity) return false;
        items_[count_++] = mod;
        return true;
    }

private:
    std::array<const TCCModulator*, kCapacity> items_{};
    size_t count_ = 0;
};

// A controller source (bit 7 of Source1) the voice model never takes from the preset and
// controller lists: 0, 5-8, 10, 11, 32-63, 65, 84, 98-101, 120-127.
bool IsExcludedControllerSource(uint8_t source1);

// The layer's modulators without excluded sources, then the global layer's (global may be
// null). Returns the list length.
int GetPresetModulators(const RPresetLayersData& layer, TPCCModulatorArray& list,
                        const RPresetLayersData* global);
// The split's, then the global split's note-on velocity (source 2) and key (source 3)
// modulators, then the default velocity-to-attenuation and velocity-to-filter records when
// missing. Returns the list length.
int GetVelocityModulators(const RInstGenList& split, TPCCModulatorArray& list,
                          const RInstGenList* global);
// The split's, then the global split's modulators without excluded sources, then the default
// modulation-wheel and channel-pressure vibrato and pitch-wheel records when missing. Returns
// the list length.
int GetControllerModulators(const RInstGenList& split, TPCCModulatorArray& list,
                            const RInstGenList* global);

// The five shared default records.
namespace defmod {
extern const TCCModulator VelToAttenuation;  // 960, 48, 2, 5, 0, 0
extern const TCCModulator VelToFilter;       // -2400, 8, 2, 1, 0, 0
extern const TCCModulator ModWheelToVibrato; // 50, 6, 129, 0, 0, 0
extern const TCCModulator PressureToVibrato; // 50, 6, 13, 0, 0, 0
extern const TCCModulator PitchWheelToPitch; // 12700, 52, 14, 2, 16, 0
} // namespace defmod

// Curve code 4 x type + 2 x polarity + direction for types 0..3, else 0.
uint8_t GetModFuncNum(int type, int direction, int polarity);
// Source byte and curve code of a SoundFont source operator.
void GetModulatorData2(uint16_t oper, uint8_t& source, uint8_t& curve);
// Inverse of GetModFuncNum for codes 0..15; other codes leave the outputs as they were.
void GetModFuncDetails(uint8_t code, int& type, int& direction, int& polarity);
// Fills a SoundFont modulator record from a modulator; the transform operator is untouched.
void GetSfMod(sfModList& rec, const TCCModulator& mod);

} // namespace tv
