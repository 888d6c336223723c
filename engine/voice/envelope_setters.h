// Setters through which modulators change a sounding voice's envelopes and LFOs. Each takes the
// modulation sum a and the base value b (timecents, centibels or absolute cents), limits a + b to
// its generator's range, updates the voice fields for the output rate and returns the limited
// value.
#pragma once
#include "engine/voice/voice_records.h"

namespace tv::engine {

int SetdelayVolEnv(WNoteWaveRec& v, int a, int b);
int SetAttackVolEnv(WNoteWaveRec& v, int a, int b);
int SetHoldVolEnv(WNoteWaveRec& v, int a, int b);
int SetDecayVolEnv(WNoteWaveRec& v, int a, int b);
int SetSustainVolEnv(WNoteWaveRec& v, int a, int b);
int SetReleaseVolEnv(WNoteWaveRec& v, int a, int b);
int SetdelayModEnv(WNoteWaveRec& v, int a, int b);
int SetAttackModEnv(WNoteWaveRec& v, int a, int b);
int SetHoldModEnv(WNoteWaveRec& v, int a, int b);
int SetDecayModEnv(WNoteWaveRec& v, int a, int b);
int SetSustainModEnv(WNoteWaveRec& v, int a, int b);
int SetReleaseModEnv(WNoteWaveRec& v, int a, int b);
int SetModLFOfactor(WNoteWaveRec& v, int a, int b);
int SetVibLFOfactor(WNoteWaveRec& v, int a, int b);
int SetdelayModLFO(WNoteWaveRec& v, int a, int b);
int SetdelayVibLFO(WNoteWaveRec& v, int a, int b);

} // namespace tv::engine
