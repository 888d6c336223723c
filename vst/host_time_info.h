// The host's one time-information record that every in-process plug-in reads through
// audioMasterGetTime, and the routines the render engine uses to start, retime and advance it.
// The position runs within one 4/4 bar and wraps, so plug-ins see 0 <= ppqPos < 4.
#pragma once
#include "vst/abi/vst2.h"

#include <cstdint>

namespace tv {

// The record; its address never changes.
vst2::VstTimeInfo& HostTimeInfo();

// Starts at position 0 with the host's sample rate, 4/4 and the tempo of usecPerQuarter
// (120 BPM when it is not above 0).
void InitVstTimeInfo(int usecPerQuarter);
void SetVstTimeInfoTempo(int usecPerQuarter);
// Sets or clears the transport-playing bit only.
void VstTimeInfoPlaying(bool playing);
// Advances by the host's block size; called once per block before the plug-ins run.
void UpdateVstTimeInfo();
// The advance itself on any record: one block on, one bar subtracted when reached.
void AdvanceTimeInfo(vst2::VstTimeInfo& info, std::int32_t blockSize);

} // namespace tv
