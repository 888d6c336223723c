// Loads the program options from the settings file, with the migrations of older keys:
// [Play Controls] becomes [Play Control], [Options] "Show Play Controls" moves there, and the
// older piano-roll scroll keys go. Values out of their controls' ranges are brought into them.
#pragma once
#include "options/files_folders.h"
#include "options/program_options.h"

#include <string>

namespace tv {

class MemIniFile;

// What the loader takes from the running program besides the file.
struct OptionsLoadContext {
    int CpuCount = 1; // processor cores; fewer than two turn both multi-core options off
    // The folders chosen at start-up.
    std::string ArrPath, DataPath, AudioFilesPath;
    // The two copies of the settings file and the one in use.
    SettingsFileCopies SettingsFiles;
    // [Default MIDI Out Port] is copied into GMmode only at the first load of a run.
    bool ReadGmMode = true;
};

// Fills o from ini; the migrations change ini (the caller decides whether it is written).
void LoadProgramOptions(MemIniFile& ini, const OptionsLoadContext& ctx, ProgramOptions& o);

// Opens the file itself: false with "Cannot access the configuartion file!" when it cannot be
// read (o unchanged); the file is written back when the migrations changed it.
bool LoadProgramOptionsFromFile(const std::string& fileName, const OptionsLoadContext& ctx,
                                ProgramOptions& o);

// Copies the options the song model, the voice model and the program read into their homes.
void ApplyProgramOptions(const ProgramOptions& o);

} // namespace tv
