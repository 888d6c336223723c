// Saving a bank as a SoundFont 2 file (or, when the save dialog's choice ends in ".snap", as a
// snapshot): written to a unique temporary file beside the target, which then replaces the
// target in one rename; the old file can be kept as "name.bak.sf2".
#pragma once
#include "banks/save_hooks.h"
#include "banks/sf2_riff.h"

#include <string>

namespace tv {

// Result codes of SaveSoundFont.
namespace save {
enum : int {
    Cancelled = -1,
    Written = 0, // also: nothing to save
    NotStarted = 1,
    NoSampleData = 2,
    SamplesFailed = 3,
    PresetChunksFailed = 5,
    InstChunksFailed = 10,
    Unexpected = 16,
    NotMoved = 17,
    NotReplaced = 18,
    SnapshotFailed = 19,
    TooManyGens = 20, // also: sample data above 4 GB
    TooBig = 21,
};
} // namespace save

// FileName in: the wanted file (empty: the bank's own); out: the file written. SaveAs shows
// the save dialog; KeepCursor keeps the busy cursor off; ShowProgress shows the progress
// window for banks of more than 100 samples; AskBackup asks whether to keep the old file;
// SavedAsSnapshot tells that the dialog's choice was a snapshot and it was written; DlgPos
// places the backup question. Returns 0 when written, else a code above (failures are shown).
// After a save the bank's stream is closed and its samples still point into the file it was
// read from: the caller opens the written file (TSf2Riff::Reload when it replaced the bank's
// own). The bank's FileName is not changed.
int SaveSoundFont(TSf2Riff& bank, std::string& FileName, bool SaveAs, bool KeepCursor,
                  bool ShowProgress, bool AskBackup, bool& SavedAsSnapshot, TDlgPos DlgPos = {});

// The code of the last SaveSoundFont.
int LastSaveError();

// Applies pending preset volume changes to the layers' attenuation. Ask: all such presets,
// after the question (false when it is cancelled); else only the preset Bank:Preset.
bool ApplyPresetVolumes(TSf2Riff& bank, bool Ask, int Bank, int Preset);

} // namespace tv
