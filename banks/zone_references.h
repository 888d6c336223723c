// References between the objects of a bank kept sound through edits: the layers' instruments and
// the splits' samples rebuilt from generators 41 and 53, those generators kept equal to the list
// positions after a renumbering, the stereo split pairs of an instrument joined afresh, and every
// reference to an object cleared before the object is freed.
#pragma once
#include "banks/sf2_riff.h"

#include <unordered_set>

namespace tv {

// Every non-global split plays the sample at the position its generator 53 names, every
// non-global layer the instrument at the position its generator 41 names; null when the
// generator is not set or the position holds nothing.
void Update_iSampleData(TSf2Riff& bank);
void Update_instData(TSf2Riff& bank);

// After a renumbering: generator 41 of every layer that plays an instrument takes its IIndx,
// generator 53 of every split that plays a sample its Indx (where the generator is set).
void StoreInstrumentPositions(TSf2Riff& bank);
void StoreSamplePositions(TSf2Riff& bank);

// The instrument's stereo split pairs joined again, as when the bank was read, from its splits'
// samples and their links (samples are not changed: a pair of unequal lengths plays as two
// channels); a non-global split without a sample is skipped.
void RelinkStereoSplits(RInstData& inst);
void RelinkStereoSplits(TSf2Riff& bank);

// Before an object is freed: the bank's zones, samples and the model-wide selection no longer
// refer to it. A zone that played it plays nothing and loses its generator 41 or 53; the stereo
// split pairs of instruments that played a sample are joined again.
void ForgetSample(TSf2Riff& bank, const RSampleData* sample);
void ForgetInstrument(TSf2Riff& bank, const RInstData* inst);
// Track program entries of this bank that played one of these presets take the bank's preset of
// their ArrBank:ArrPreset (none when it has none); a selected one is cleared.
void ForgetPresets(TSf2Riff& bank, const std::unordered_set<const void*>& presets);

} // namespace tv
