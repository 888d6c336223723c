/*
 * Routes system input to RtMidi when it is built in, and implements loopback devices that need no
 * hardware. A loopback port holds only a device number and a shared owner; handler, flags and set
 * failures live in the owner's table under its mutex. Send calls the handler straight from that
 * table.
 */
#include "platform/midi_in.h"

#ifdef TONVALE_RTMIDI
#include "platform/midi_in_rtmidi.h"
#endif

namespace tv {

MidiInOpened OpenSystemMidiIn(int device, MidiInHandler handler) {
#ifdef TONVALE_RTMIDI
    return OpenRtMidiIn(device, std::move(handler));
#else
    (void)device, (void)handler;
    return {nullptr, miBadDevice};
#endif
}

class LoopbackMidiIns::Port final : public MidiInPort {
public:
    Port(std::shared_ptr<LoopbackMidiIns> owner, int device)
        : owner_(std::move(owner)), device_(device) {}
    // Frees the device for a new Open but keeps its failure codes, which belong to the device and
    // not to the port.
    ~Port() override {
        std::lock_guard lock(owner_->mutex_);
        owner_->devices_[device_].Open = false;
        owner_->devices_[device_].Started = false;
        owner_->devices_[device_].Handler = nullptr;
    }
    int Start() override {
        std::lock_guard lock(owner_->mutex_);
        Device& d = owner_->devices_[device_];
        if (d.StartFails != miOk) return d.StartFails;
        d.Started = true;
        return miOk;
    }
    void Stop() override {
        std::lock_guard lock(owner_->mutex_);
        owner_->devices_[device_].Started = false;
    }

private:
    std::shared_ptr<LoopbackMidiIns> owner_;
    int device_;
};

MidiInFactory LoopbackMidiIns::Factory() {
    // The factory holds a shared pointer to the device table, so the table outlives its creator's
    // reference. shared_from_this needs the object to be owned by a shared_ptr already.
    return [self = shared_from_this()](int device, MidiInHandler handler) {
        return self->Open(device, std::move(handler));
    };
}

MidiInOpened LoopbackMidiIns::Open(int device, MidiInHandler handler) {
    std::lock_guard lock(mutex_);
    // Indexing creates the entry on first use, so any device number opens unless a failure was set
    // for it.
    Device& d = devices_[device];
    if (d.OpenFails != miOk) return {nullptr, d.OpenFails};
    if (d.Open) return {nullptr, miAllocated};
    d.Open = true;
    d.Handler = std::move(handler);
    return {std::make_unique<Port>(shared_from_this(), device), miOk};
}

void LoopbackMidiIns::FailOpen(int device, int code) {
    std::lock_guard lock(mutex_);
    devices_[device].OpenFails = code;
}

void LoopbackMidiIns::FailStart(int device, int code) {
    std::lock_guard lock(mutex_);
    devices_[device].StartFails = code;
}

bool LoopbackMidiIns::Send(int device, uint32_t msg, uint32_t timeMs) {
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    if (it == devices_.end() || !it->second.Started || !it->second.Handler) return false;
    // The handler runs under the recursive mutex: another thread's Stop waits for it, while the
    // handler itself may call Stop without blocking.
    it->second.Handler(msg, timeMs);
    return true;
}

bool LoopbackMidiIns::IsOpen(int device) const {
    std::lock_guard lock(mutex_);
    auto it = devices_.find(device);
    return it != devices_.end() && it->second.Open;
}

} // namespace tv
