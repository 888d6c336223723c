// The scale tuning windows of the program: their registration, the tuning's calls into the
// main window, and the "Scale Tuning" command.
#pragma once

namespace tv {

class TMainForm;

// Registers "TScaleTuningForm" and "TScaleTuneKeyMapForm" and connects the workspace's
// tuning to the main window (arrangement state, the key map dialog, the song model's
// arrangement keys).
void InstallTuningWindows(TMainForm& main);
// Shows "Scale Tuning"; a changed tuning marks the song's arrangement changed.
void ShowScaleTuning(TMainForm& main);
// The tuning of the program settings: at start-up, and for a song without an arrangement.
void LoadProgramTuning(TMainForm& main, bool firstTime);

} // namespace tv
