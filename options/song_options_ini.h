// The song options in arrangement files and in the settings file: the loader with its
// migrations and defaults, the saver in the stored order, and the single-key write of a change
// made while no arrangement is open.
#pragma once
#include "options/song_options.h"

#include <string>
#include <string_view>

namespace tv {

class MemIniFile;

// The stored keys a change names: an [Options] or [Arrangement] key, or kMetronomeKeys for the
// whole [Metronome] section.
inline constexpr std::string_view kMetronomeKeys = "Metronome";

// The rate list and current rate at start-up, from the settings file only.
void InitSampleRates(const MemIniFile& settings, SongOptions& o);

// Loads every song option from the arrangement arr, or from the settings file when arr is null.
// "Note Cut Short Time 1" falls back to the settings file when the arrangement lacks it; a
// metronome bank file that does not exist becomes defSf2.
void LoadSongOptions(const MemIniFile* arr, const MemIniFile& settings, const std::string& defSf2,
                     SongOptions& o);

// Writes every song option in the stored order; arrangement picks the arrangement's sections.
void SaveSongOptions(MemIniFile& ini, bool arrangement, const SongOptions& o);

// Writes the keys of one change ("Output volume adjustment", kMetronomeKeys, ...).
void WriteSongOptionKey(MemIniFile& ini, bool arrangement, const SongOptions& o,
                        std::string_view key);

// The storing rule without an arrangement: the change's keys go straight into the settings
// file; a failing write is ignored.
void StoreSongOptionKey(const std::string& iniFileName, const SongOptions& o, std::string_view key);

} // namespace tv
