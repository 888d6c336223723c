// Adding WAV files to a bank: each file becomes a sample (a left/right pair for a stereo file),
// optionally split by split into a new or an existing instrument, with a preset playing it.
#pragma once
#include "banks/sf2_riff.h"
#include "banks/undo_record.h"

#include <functional>
#include <string>
#include <vector>

namespace tv {

// What the add-samples file dialog answered.
struct AddSamplesChoice {
    std::string Folder;             // the chosen folder, ending in a separator
    std::vector<std::string> Files; // names in the dialog's list order
    bool NewInstrument = false;
    std::string InstrumentName;
    bool NewPreset = false; // only together with NewInstrument
    std::string PresetName;
};

// How the flow touches the editor: undo states through its gate, writes between engine blocks,
// and the instrument it chose made current. The defaults act on the bank directly.
struct BankEditSteps {
    std::function<bool(TUndoActions)> AddUndo;
    std::function<void()> RestoreUndo; // pops and restores the newest state
    std::function<void(const std::function<void()>&)> Write;
    std::function<void(RInstData*)> InstrumentChosen;
    static BankEditSteps Direct(TSf2Riff& bank);
};

struct AddSamplesResult {
    int Total = 0;                   // samples imported
    RSampleData* First = nullptr;    // the first file's (left or mono) sample
    RInstData* Instrument = nullptr; // the instrument the splits went to
    RPresetData* Preset = nullptr;   // the preset made for it
};

// Imports the files; "The instrument %s exists. Create a new split?" picks an existing
// instrument of the name. When nothing was imported the undo states pushed here are restored,
// newest first, so that bank and undo list are as before.
AddSamplesResult AddSamples(TSf2Riff& bank, const AddSamplesChoice& choice, BankEditSteps steps);

} // namespace tv
