// Bank-select controllers (0 and 32): the analysis puts the bank in force into Vel, which the
// render reads, and keeps the file's value in the event's otherwise unused 32-bit field so that
// the writer can put the original value back.
#pragma once
#include "core/track_data.h"

namespace tv {

constexpr uint32_t kBankValueKept = 0x80000000u;

inline bool IsBankSelect(const TrackDataRec& ev) {
    return ev.Ctrl == kController && (ev.Note == 0 || ev.Note == 32);
}

// The controller's value as the file (or the editor) gave it. A Vel that no longer equals the
// bank the analysis stored was changed since, and is the value itself.
inline uint8_t ControllerFileValue(const TrackDataRec& ev) {
    if (IsBankSelect(ev) && (ev.Pointr & kBankValueKept) && ((ev.Pointr >> 8) & 0xFFu) == ev.Vel)
        return static_cast<uint8_t>(ev.Pointr & 0xFFu);
    return ev.Vel;
}

inline void StoreBankInForce(TrackDataRec& ev, uint8_t fileValue, uint8_t bank) {
    ev.Pointr = kBankValueKept | (static_cast<uint32_t>(bank) << 8) | fileValue;
    ev.Vel = bank;
}

} // namespace tv
