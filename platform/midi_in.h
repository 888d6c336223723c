// MIDI input ports as the live engine uses them: short messages of one to three bytes with a
// time stamp in milliseconds, handed to the opener's handler on the input's own thread. SysEx
// and the real-time bytes are not delivered. The system's ports come through RtMidi (ALSA
// sequencer or JACK) where it is built; loopback ports let tests play messages into an engine.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace tv {

// Result codes of opening and starting a port, numbered as the design's MIDI-input calls
// report them.
enum MidiInResult : int {
    miOk = 0,
    miError = 1,
    miBadDevice = 2,
    miAllocated = 4,
};

// One message: status | data1 << 8 | data2 << 16, and the milliseconds since the port started.
using MidiInHandler = std::function<void(uint32_t msg, uint32_t timeMs)>;

// An open input port; closing it (the destructor) stops the handler calls first.
class MidiInPort {
public:
    virtual ~MidiInPort() = default;
    // Begins delivering messages; miOk or an error code.
    virtual int Start() = 0;
    // After Stop returns the handler is called no more.
    virtual void Stop() = 0;
};

struct MidiInOpened {
    std::unique_ptr<MidiInPort> Port; // null on failure
    int Result = miOk;
};

// Opens input device n (counted from 0) for handler.
using MidiInFactory = std::function<MidiInOpened(int device, MidiInHandler handler)>;

// The system's input devices: RtMidi's ports of the first API that offers any (ALSA sequencer,
// then JACK); miBadDevice for a device that is not there. Builds without RtMidi have none.
MidiInOpened OpenSystemMidiIn(int device, MidiInHandler handler);

// Loopback input devices that tests play messages into, on the caller's thread. A device can
// be told to fail its open or its start with a code.
class LoopbackMidiIns : public std::enable_shared_from_this<LoopbackMidiIns> {
public:
    MidiInFactory Factory();
    void FailOpen(int device, int code);
    void FailStart(int device, int code);
    // Delivers one message to the started port of device; false when none listens.
    bool Send(int device, uint32_t msg, uint32_t timeMs);
    bool Send(int device, uint8_t status, uint8_t data1, uint8_t data2, uint32_t timeMs) {
        return Send(device, status | uint32_t(data1) << 8 | uint32_t(data2) << 16, timeMs);
    }
    bool IsOpen(int device) const;

private:
    class Port;
    struct Device {
        MidiInHandler Handler;
        bool Open = false;
        bool Started = false;
        int OpenFails = miOk;
        int StartFails = miOk;
    };
    MidiInOpened Open(int device, MidiInHandler handler);
    // Held while a handler runs, so Stop waits for a message in progress.
    mutable std::recursive_mutex mutex_;
    std::map<int, Device> devices_;
};

} // namespace tv
