// The live engine's event queue: MIDI events and window commands from any thread to the engine
// thread, bounded. Producers claim a slot each and publish it; the engine thread takes every
// published event at the start of a block. A full queue drops the new event and logs it; an
// event published while the engine takes the queue waits for the next block, it is never lost.
#pragma once
#include "engine/voice/voice_records.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace tv::engine {

// Kinds of queued events: the MIDI status kinds, and the window-side operations the engine
// thread runs for the windows so that notes and voices are only touched there.
enum LiveEventKind : uint8_t {
    kLiveConsumed = 0,     // taken already
    kLiveAllKeysOff = 1,   // Chnl: channel, 255 = all
    kLivePan = 2,          // Chnl, Vel: signed pan offset
    kLivePreset = 3,       // Chnl, Sound.Preset: the channel's new preset
    kLiveClearPresets = 4, // every channel's preset dropped, every note ended
    kLiveNoteOff = 0x80,
    kLiveNoteOn = 0x90,
    kLiveKeyPressure = 0xA0, // Note: key, Vel: pressure
    kLiveController = 0xB0,
    kLiveProgram = 0xC0,    // Note: program
    kLivePitchWheel = 0xE0, // Note: LSB, Vel: MSB
};

// One queued live event. A keyboard note-on carries its explicit sound by value, so nothing is
// allocated for it on either side.
struct TMidiEvent {
    uint8_t Chnl = 0; // live channel 0..63
    uint8_t Ctrl = kLiveConsumed;
    uint8_t Note = 0;
    uint8_t Vel = 0;
    uint32_t xClockTime = 0; // the input's time stamp in ms; 0 for the keyboards
    bool HasSound = false;   // CreateWaveEx holds the note's explicit sound
    TCreateWaveEx CreateWaveEx;
};

class LiveEventQueue {
public:
    static constexpr size_t kCapacity = 10000;

    LiveEventQueue();
    // Any thread: queues e; false (logged "Live event queue full") when the queue is full.
    bool Push(const TMidiEvent& e);
    // Engine thread: moves every published event into out (in order) and returns how many;
    // out must hold kCapacity events.
    size_t TakeAll(TMidiEvent* out);
    // Events dropped so far because the queue was full.
    uint64_t Dropped() const { return dropped_.load(std::memory_order_relaxed); }

private:
    // A bounded ring with a sequence number per slot: a producer claims the tail with a
    // compare-exchange, writes its slot and publishes it through the slot's sequence.
    struct Slot {
        std::atomic<size_t> Sequence;
        TMidiEvent Event;
    };
    std::unique_ptr<Slot[]> slots_;
    alignas(64) std::atomic<size_t> tail_{0};
    alignas(64) size_t head_ = 0; // engine thread only
    std::atomic<uint64_t> dropped_{0};
};

} // namespace tv::engine
