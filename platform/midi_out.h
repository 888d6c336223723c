// MIDI output ports as the render uses them: short messages of one to three bytes and whole
// SysEx messages, sent from any thread. The system's ports come through RtMidi (ALSA sequencer
// or JACK) where it is built; the loopback port hands what it is sent, with the time, to a
// capture that tests read.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tv {

class MidiOutPort {
public:
    virtual ~MidiOutPort() = default;
    // status | data1 << 8 | data2 << 16; the length follows from the status (the top byte is
    // not used).
    virtual bool ShortMsg(uint32_t msg) = 0;
    // A whole SysEx message (F0 ... F7).
    virtual bool LongMsg(const uint8_t* data, size_t size) = 0;
};

// Bytes of a short message with this status: 2 for program change and channel pressure, 1 for
// the real-time and tune-request bytes, 3 otherwise.
size_t ShortMsgLength(uint8_t status);

// Opens output device n (counted from 0); null when it cannot be opened.
using MidiOutFactory = std::function<std::unique_ptr<MidiOutPort>(int device)>;

// The system's output devices: RtMidi's ports of the first API that offers any (ALSA
// sequencer, then JACK). Builds without RtMidi have none.
std::unique_ptr<MidiOutPort> OpenSystemMidiOut(int device);
std::vector<std::string> SystemMidiOutNames();

// What loopback ports were sent, in order, from every thread.
class MidiCapture {
public:
    using Clock = std::chrono::steady_clock;
    struct Message {
        int Device = 0;
        Clock::time_point At;
        std::vector<uint8_t> Bytes;
    };
    void Add(int device, std::vector<uint8_t> bytes);
    std::vector<Message> Messages() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Message> messages_;
};

class LoopbackMidiOut final : public MidiOutPort {
public:
    LoopbackMidiOut(std::shared_ptr<MidiCapture> capture, int device)
        : capture_(std::move(capture)), device_(device) {}
    bool ShortMsg(uint32_t msg) override;
    bool LongMsg(const uint8_t* data, size_t size) override;

private:
    std::shared_ptr<MidiCapture> capture_;
    int device_;
};

// A factory of loopback ports for devices 0..count-1 into one capture.
MidiOutFactory LoopbackMidiOuts(std::shared_ptr<MidiCapture> capture, int count);

} // namespace tv
