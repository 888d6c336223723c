/*
 * Feeds shaped MIDI events to a VST instrument and renders its stereo block. ShapeVstiEvent
 * applies a track's rules to the raw bytes, Queue collects the results with their frame offsets,
 * and Exec delivers what is left and runs the plug-in into outL_ and outR_. Exec does not clear
 * those buffers, so for a plug-in whose Process adds to its outputs the caller has to call
 * ClearOutputs before the block.
 */
#include "engine/render/vst_instrument.h"

#include "engine/render/plugin_faults.h"
#include "platform/log.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tv::engine {

std::optional<VstiMidi> ShapeVstiEvent(uint8_t kind, int chnl, uint8_t data1, uint8_t data2,
                                       const VstiTrackRules& rules) {
    kind &= 0xF0;
    if (kind == 0xB0 && ((data1 == 64 && rules.DropHold) || (data1 == 68 && rules.DropLegato)))
        return std::nullopt;
    VstiMidi m;
    m.Status = uint8_t(rules.MustBeChnlZero ? kind : kind + (chnl & 15));
    m.Data1 = data1;
    m.Data2 = data2;
    if (kind == 0x80 || kind == 0x90) {
        const int key = data1 + rules.Transpose;
        // A key pushed out of 0..127 keeps its original number, for note-on and note-off alike, so
        // the pair still matches: 120 with Transpose 12 stays 120.
        if (key >= 0 && key <= 127) m.Data1 = uint8_t(key);
        if (kind == 0x80) {
            m.Data2 = 0;
        } else if (rules.VelDyn != 0 && rules.VelDyn != 51) {
            // Scales the distance from 64 by VelDyn / 51: with 17, velocity 100 becomes 64 + 36 /
            // 3 = 76.
            const long v = 64 + std::lround((int(data2) - 64) * double(rules.VelDyn) / 51);
            m.Data2 = uint8_t(std::clamp<long>(v, 0, 127));
        }
    }
    return m;
}

TProcessVSTI::TProcessVSTI(int tid, const TVSTIInit& init, int blockSize, bool mustBeChnlZero)
    : tid_(tid), init_(init), blockSize_(blockSize), mustBeChnlZero_(mustBeChnlZero),
      slots_(size_t(kVstEventSlots) + 1) {
    replace_ = init.VSTI && init.VSTI->CanReplacing;
    // The event table points into slots_, which must therefore never be resized; sending resets
    // numEvents and reuses the same slots.
    for (int i = 0; i < kVstEventSlots; ++i)
        events_.events[i] = reinterpret_cast<vst2::VstEvent*>(&slots_[size_t(i)]);
    events_.numEvents = 0;
    outL_.assign(size_t(blockSize), 0.0f);
    outR_.assign(size_t(blockSize), 0.0f);
    scratchL_.assign(size_t(blockSize), 0.0f);
    scratchR_.assign(size_t(blockSize), 0.0f);
    RebuildBuffers();
    ods("TProcessVSTI.Created #%d", tid);
}

void TProcessVSTI::RebuildBuffers() {
    pinp_[0] = outL_.data();
    pinp_[1] = outR_.data();
    // Further pins share the scratch pair, so a plug-in with many outputs has somewhere to write;
    // Exec passes this table as inputs and outputs at once.
    for (size_t i = 2; i < pinp_.size(); ++i)
        pinp_[i] = (i % 2 == 0) ? scratchL_.data() : scratchR_.data();
}

void TProcessVSTI::Queue(const VstiMidi& midi, int deltaFrames) {
    vst2::VstMidiEvent& slot = slots_[size_t(events_.numEvents)];
    std::memset(&slot, 0, sizeof slot);
    slot.type = vst2::kVstMidiType;
    // VST2 leaves the type and size fields out of byteSize: 32 - 8 = 24.
    slot.byteSize = 24;
    slot.deltaFrames = std::clamp(deltaFrames, 0, blockSize_ - 1);
    slot.midiData[0] = char(midi.Status);
    slot.midiData[1] = char(midi.Data1);
    slot.midiData[2] = char(midi.Data2);
    if (++events_.numEvents > kVstEventsHeld) SendPending();
}

void TProcessVSTI::SendPending() {
    if (events_.numEvents <= 0) return;
    init_.VSTI->ProcessEvents(events_.AsEvents());
    events_.numEvents = 0;
}

void TProcessVSTI::ClearOutputs() {
    std::fill(outL_.begin(), outL_.end(), 0.0f);
    std::fill(outR_.begin(), outR_.end(), 0.0f);
    std::fill(scratchL_.begin(), scratchL_.end(), 0.0f);
    std::fill(scratchR_.begin(), scratchR_.end(), 0.0f);
}

void TProcessVSTI::Exec() {
    TVSTPlugin& plugin = *init_.VSTI;
    // Offsets are relative to the block about to be rendered, so the events have to arrive before
    // the process call.
    SendPending();
    float** buffers = pinp_.data();
    if (plugin.UseBridge)
        fVSTHost().ProcessInst(plugin, buffers);
    else if (replace_)
        plugin.ProcessReplacing(buffers, buffers, blockSize_);
    else
        plugin.Process(buffers, buffers, blockSize_);
    if (SilenceNonFinite(outL_.data(), outR_.data(), blockSize_)) nonFinite_ = true;
    events_.numEvents = 0;
    plugin.EditIdle();
}

} // namespace tv::engine
