// SongSettings in an arrangement: the writer's groups of song-level keys, in the order a full
// save emits them, and the read-back of all of them.
#pragma once
#include "core/song_settings.h"

#include <cstdint>
#include <functional>

namespace tv {

class MemIniFile;

// "Release Env Decay" .. "Mixer state", [VST effects], [Pianoroll Markers], [Pianoroll],
// [Play region].
void WriteMixerAndRegion(MemIniFile& arr, const SongSettings& s);
// The VST effect chains; beforeEach runs before an effect is written (its plug-in programs).
void SaveVSTConfig(MemIniFile& arr, const SongSettings& s,
                       const std::function<void(const EffectEntry&)>& beforeEach);
// [Options] "Max polyphony" and [Arrangement] "BMP factor".
void WriteVoiceLimitAndFactor(MemIniFile& arr, const SongSettings& s);
void WriteVolumeAutomation(MemIniFile& arr, const SongSettings& s);
void WriteTempoAutomation(MemIniFile& arr, const SongSettings& s);
// "Mini Pianoroll range", [Alternatives], [Files] "Override".
void WriteAlternativesAndOverride(MemIniFile& arr, const SongSettings& s);

// Reads every song-level key into s (missing keys keep the documented defaults); effect
// entries the reader does not take are deleted from the file.
void ReadSongSettings(MemIniFile& arr, int32_t version, SongSettings& s);

} // namespace tv
