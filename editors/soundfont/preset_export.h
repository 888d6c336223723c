// Saving presets as SoundFont files of their own: the file name made from the preset, the
// one-preset bank holding it with the instruments and samples it plays, and the export loop
// with its overwrite question and Stop check.
#pragma once
#include "banks/sf2_riff.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tv {

// The preset's name fit for a file name: path, wildcard, quote, redirection, pipe and colon
// characters, NUL and control characters become "_".
std::string PresetFileTitle(const std::string& name);
// folder/bbb-ppp-title.sf2
std::string PresetFilePath(const std::string& folder, int bank, int program,
                           const std::string& name);

// A new, never saved bank named path holding a copy of the preset: the source's INFO texts,
// the preset with its layers, the instruments they play and their samples. afterLayer runs
// after each layer (pending messages). Null when the bank cannot be made.
std::unique_ptr<TSf2Riff> BuildPresetBank(const TSf2Riff& source, RPresetData& preset,
                                          const std::string& path,
                                          const std::function<void()>& afterLayer = {});

// What the export loop needs from its window: whether Stop was pressed, the "Processing"
// line, and pending messages.
struct PresetExportHooks {
    std::function<bool()> Stopped;
    std::function<void(const std::string&)> Processing;
    std::function<void()> ProcessMessages;
};

// Writes each preset (null ones skipped) into folder; stopOnStop ends the loop once Stop was
// pressed. Existing files are asked about (Cancel / No To All / Yes To All). Any failure shows
// "Oops! An exception occured. Cannot perform action" and ends the loop. Returns the count
// saved.
int ExportPresets(const TSf2Riff& source, const std::vector<RPresetData*>& presets,
                  const std::string& folder, bool stopOnStop, const PresetExportHooks& hooks);

} // namespace tv
