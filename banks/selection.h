// The model-wide current preset, instrument and sample that the bank windows and the editor
// show. Plain references to objects a bank owns; null when nothing is selected.
#pragma once

namespace tv {

struct RPresetData;
struct RInstData;
struct RSampleData;

struct TBankSelection {
    RPresetData* SelectedPreset = nullptr;
    RInstData* SelectedInstrument = nullptr;
    RSampleData* SelectedSample = nullptr;
};

TBankSelection& Selection();

} // namespace tv
