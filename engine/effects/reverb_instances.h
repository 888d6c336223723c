// The reverbs of every output: index -1 the main output, 0..63 the MIDI channels.
#pragma once
#include "engine/effects/comb_reverb.h"
#include "engine/effects/plate_reverb.h"

namespace tv::engine {

void InitRev();   // creates the 65 plate reverbs
void InitRev_2(); // creates the 65 comb reverbs
// Gives the plate reverbs made so far, and those made later, this rate and block size.
void SetPlateRateAndSize(int sampleRate, int frames);
TMVerb& PlateReverb(int index); // the plate reverbs are made on first use
TfReeverb& CombReverb(int index);

} // namespace tv::engine
