/*
 * Keeps two tables of 65 reverbs, plate and comb, in function-local statics that are filled
 * lazily. Asking for an empty entry fills all the gaps of its table, so the first access allocates
 * for every output. The stored format has a rate of 0 until a render sets it; until then InitRev
 * leaves new plates at their own defaults.
 */
#include "engine/effects/reverb_instances.h"

#include "platform/log.h"

#include <array>
#include <memory>
#include <stdexcept>

namespace tv::engine {
namespace {

std::array<std::unique_ptr<TMVerb>, 65>& Plates() {
    static std::array<std::unique_ptr<TMVerb>, 65> plates;
    return plates;
}

std::array<std::unique_ptr<TfReeverb>, 65>& Combs() {
    static std::array<std::unique_ptr<TfReeverb>, 65> combs;
    return combs;
}

// The rate and block size of the current render (0 before the first): a plate reverb made during
// a render gets them as the others did at its start.
struct PlateFormat {
    int SampleRate = 0;
    int Frames = 0;
};
PlateFormat& CurrentPlateFormat() {
    static PlateFormat format;
    return format;
}

// Shifts the index by one, so the main output's -1 lands in entry 0 and channel 63 in entry 64.
// Anything outside throws before a table is touched.
size_t Slot(int index) {
    if (index < -1 || index > 63) throw std::out_of_range("reverb index");
    return static_cast<size_t>(index + 1);
}

} // namespace

void InitRev() {
    const PlateFormat& format = CurrentPlateFormat();
    for (auto& plate : Plates()) {
        if (plate) continue;
        plate = std::make_unique<TMVerb>();
        if (format.SampleRate > 0) plate->SetRateAndSize(format.SampleRate, format.Frames);
    }
}

void SetPlateRateAndSize(int sampleRate, int frames) {
    CurrentPlateFormat() = {sampleRate, frames};
    for (auto& plate : Plates())
        if (plate) plate->SetRateAndSize(sampleRate, frames);
}

void InitRev_2() {
    ods("fReverbModule initialization");
    for (auto& comb : Combs())
        if (!comb) comb = std::make_unique<TfReeverb>();
}

TMVerb& PlateReverb(int index) {
    auto& plate = Plates()[Slot(index)];
    if (!plate) InitRev();
    return *plate;
}

TfReeverb& CombReverb(int index) {
    auto& comb = Combs()[Slot(index)];
    if (!comb) InitRev_2();
    return *comb;
}

} // namespace tv::engine
