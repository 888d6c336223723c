#include "vst/host_time_info.h"

#include "bridge/protocol/bridge_protocol.h"
#include "vst/vst_host.h"

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// ppqPos, tempo, cycle, time signature, SMPTE and MIDI clock are valid; bars and transport not.
constexpr std::int32_t kInitialFlags = vst2::kVstPpqPosValid | vst2::kVstTempoValid |
                                       vst2::kVstCyclePosValid | vst2::kVstTimeSigValid |
                                       vst2::kVstSmpteValid | vst2::kVstClockValid;

double TempoOf(int usecPerQuarter) {
    return usecPerQuarter > 0 ? 60000000.0 / usecPerQuarter : 120.0;
}

} // namespace

vst2::VstTimeInfo& HostTimeInfo() {
    static vst2::VstTimeInfo info{};
    return info;
}

void InitVstTimeInfo(int usecPerQuarter) {
    vst2::VstTimeInfo& info = HostTimeInfo();
    info.sampleRate = fVSTHost().SampleRate;
    info.timeSigNumerator = 4;
    info.timeSigDenominator = 4;
    info.smpteFrameRate = 1;
    info.samplePos = 0;
    info.ppqPos = 0;
    info.tempo = TempoOf(usecPerQuarter);
    info.flags = (info.flags & ~0xFFFF) | kInitialFlags;
    fVSTHost().NotifyBridge(bridge::MSG_TimeInit,
                            static_cast<std::uint32_t>(std::max(usecPerQuarter, 0)));
}

void SetVstTimeInfoTempo(int usecPerQuarter) {
    HostTimeInfo().tempo = TempoOf(usecPerQuarter);
    fVSTHost().NotifyBridge(bridge::MSG_TimeTempo,
                            static_cast<std::uint32_t>(std::max(usecPerQuarter, 0)));
}

void VstTimeInfoPlaying(bool playing) {
    vst2::VstTimeInfo& info = HostTimeInfo();
    if (playing)
        info.flags |= vst2::kVstTransportPlaying;
    else
        info.flags &= ~vst2::kVstTransportPlaying;
    fVSTHost().NotifyBridge(bridge::MSG_TimePlaying, playing ? 1 : 0);
}

void UpdateVstTimeInfo() {
    fVSTHost().NotifyBridge(bridge::MSG_TimeAdvance, 0);
    AdvanceTimeInfo(HostTimeInfo(), fVSTHost().BlockSize);
}

void AdvanceTimeInfo(vst2::VstTimeInfo& info, std::int32_t blockSize) {
    info.samplePos += blockSize;
    if (info.sampleRate <= 0 || info.tempo <= 0) {
        // No rate or tempo yet: no bar to wrap in and no beat position to derive.
        info.ppqPos = 0;
        return;
    }
    double barLength = info.sampleRate * 240 / info.tempo;
    // fmod equals one subtraction while a block is shorter than a bar, and keeps the position
    // inside the bar when it is not.
    if (info.samplePos >= barLength) info.samplePos = std::fmod(info.samplePos, barLength);
    info.ppqPos = info.samplePos / info.sampleRate * (info.tempo / 60);
}

} // namespace tv
