// The voice start: builds the voices of a note from the preset's layers and the instruments'
// splits, or counts the zones that would sound.
#pragma once
#include "banks/sf2_model.h"
#include "core/track_data.h"
#include "engine/voice/voice_records.h"

#include <functional>

namespace tv::engine {

// Create: builds the note's voice list into E's render record (allocated when null) and
// returns the number of voices. Otherwise returns the number of zones that would sound, loading
// their wave data but leaving E as it is. Ex (may be null) asks for an explicit preset or
// instrument, layer or split. 0 = nothing to play. An exception logs "Exception! ...", sets
// StopRequested and gives 0.
int CreateWave(TrackDataRec* E, RPresetData* Preset, bool Create, const TCreateWaveEx* Ex);

// Runs a note start: an exception logs "Exception! " + its message, sets StopRequested and
// gives 0.
int GuardedNoteStart(const std::function<int()>& build);

// The velocity through the track's velocity dynamics d (0 and 51 leave it as it is).
int GetVelToAtten(int velDyn, int velocity);

} // namespace tv::engine
