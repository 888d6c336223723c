// One VST instrument of a song render: the MIDI events its tracks send within the current block
// (a VstEvents block of 32-byte MIDI slots), the plug-in run once per block, and its stereo
// output that the mix adds to the instrument's first channel. Qt-free; the render thread or
// the instrument's own thread runs it, never both at once.
#pragma once
#include "vst/abi/vst2.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tv {
class TVSTPlugin;
}

namespace tv::engine {

// Event slots set up in the block (the block has room for one more pointer).
constexpr int kVstEventSlots = 9999;
// More queued events than this are handed to the plug-in at once.
constexpr int kVstEventsHeld = 127;

// One distinct instrument and the tracks bound to it.
struct TVSTIInit {
    int8_t ActMidiChnl = 0; // the first channel that plays it (its output goes there)
    int8_t NumChnls = 0;    // channels bound to it
    uint8_t ActTrack = 0;   // the first track that plays it
    TVSTPlugin* VSTI = nullptr;
};

// How one track's events are shaped for its instrument.
struct VstiTrackRules {
    int Transpose = 0;
    int VelDyn = 0; // velocity dynamics; 0 and 51 leave velocities alone
    bool MustBeChnlZero = false;
    bool DropHold = false;   // the track dialog's "Piano Hold (64)" box
    bool DropLegato = false; // and its "Legato (68)" box
};

struct VstiMidi {
    uint8_t Status = 0, Data1 = 0, Data2 = 0;
};

// The MIDI bytes of an event of status kind (0x80..0xE0) on chnl; nothing when the track's
// rules drop it.
std::optional<VstiMidi> ShapeVstiEvent(uint8_t kind, int chnl, uint8_t data1, uint8_t data2,
                                       const VstiTrackRules& rules);

class TProcessVSTI {
public:
    TProcessVSTI(int tid, const TVSTIInit& init, int blockSize, bool mustBeChnlZero);
    TProcessVSTI(const TProcessVSTI&) = delete;
    TProcessVSTI& operator=(const TProcessVSTI&) = delete;

    // Queues one event at deltaFrames of the block; more than 127 queued go at once.
    void Queue(const VstiMidi& midi, int deltaFrames);
    // Hands the queued events to the plug-in (nothing when none are queued).
    void SendPending();
    void DropPending() { events_.numEvents = 0; }
    int Pending() const { return events_.numEvents; }
    // One block: pending events, then the plug-in's process call into the output buffers; a
    // block with a sample that is not finite is silenced.
    void Exec();
    // Whether a block was silenced since the last call.
    bool TakeNonFinite() { return std::exchange(nonFinite_, false); }
    // Rebuilds the buffer table handed to the plug-in (after it was switched off and on).
    void RebuildBuffers();
    void ClearOutputs();

    const float* OutL() const { return outL_.data(); }
    const float* OutR() const { return outR_.data(); }
    int BlockSize() const { return blockSize_; }
    int Tid() const { return tid_; }
    const TVSTIInit& Init() const { return init_; }
    TVSTPlugin& Plugin() const { return *init_.VSTI; }
    bool MustBeChnlZero() const { return mustBeChnlZero_; }

private:
    const int tid_;
    const TVSTIInit init_;
    const int blockSize_;
    const bool mustBeChnlZero_;
    bool replace_ = false;
    bool nonFinite_ = false;
    vst2::VstEventsBlock<kVstEventSlots + 1> events_;
    std::vector<vst2::VstMidiEvent> slots_;
    std::vector<float> outL_, outR_, scratchL_, scratchR_;
    std::array<float*, 64> pinp_{};
};

} // namespace tv::engine
