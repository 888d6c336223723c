/*
 * Implements wave data ownership for samples, plus two copy helpers. The atomic pointer owns its
 * buffer: each change is a single atomic step, so a reader sees a complete buffer or none.
 */
#include "banks/sf2_model.h"

#include "banks/sf2_riff.h"

#include <cstring>

namespace tv {

RSampleData::~RSampleData() {
    FreeWave();
}

bool RSampleData::SetWave(std::unique_ptr<TWaveArr> data) {
    const TWaveArr* expected = nullptr;
    // Succeeds only while the pointer is null. On failure data still owns the new buffer and frees
    // it on return.
    if (!wave_.compare_exchange_strong(expected, data.get(), std::memory_order_acq_rel))
        return false;
    data.release();
    return true;
}

std::unique_ptr<TWaveArr> RSampleData::SwapWave(std::unique_ptr<TWaveArr> data) {
    return std::unique_ptr<TWaveArr>(
        const_cast<TWaveArr*>(wave_.exchange(data.release(), std::memory_order_acq_rel)));
}

void RSampleData::FreeWave() {
    delete wave_.exchange(nullptr, std::memory_order_acq_rel);
}

void CopySampleData(RSampleData& Dest, const RSampleData& Source) {
    Dest.NumSamples = Source.NumSamples;
    Dest.Startloop = Source.Startloop;
    Dest.Endloop = Source.Endloop;
    Dest.SampleRate = Source.SampleRate;
    Dest.FileOfs = Source.FileOfs;
    Dest.SName = Source.SName;
    Dest.Correction = Source.Correction;
    Dest.SampleLink = Source.SampleLink;
    Dest.SampleType = Source.SampleType;
    Dest.OriginalKey = Source.OriginalKey;
    Dest.Changed = Source.Changed;
    Dest.wChanged = Source.wChanged;
    Dest.SmplSize = Source.SmplSize;
    // Wave data are left out, so Dest may hold points that do not match its new NumSamples.
    Dest.sampleFile = Source.sampleFile;
}

RGroupPresetData::RGroupPresetData() = default;
RGroupPresetData::~RGroupPresetData() = default;

void Str30Copy(char (&Dest)[20], const std::string& Name) {
    // Clearing first leaves zeros behind a shorter name.
    std::memset(Dest, 0, sizeof Dest);
    std::memcpy(Dest, Name.data(), std::min<size_t>(Name.size(), sizeof Dest));
}

} // namespace tv
