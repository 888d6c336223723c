// SoundFont modulators of a voice: the sixteen source curves, the note-start evaluation of
// velocity and key sources, and the controller and pitch-wheel evaluation while voices sound.
#pragma once
#include "banks/modulator_queries.h"
#include "engine/channel_state.h"
#include "engine/voice/voice_records.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace tv::engine {

// Source bytes.
namespace modsrc {
enum : uint8_t {
    None = 0,
    Velocity = 2,
    Key = 3,
    ChannelPressure = 13,
    PitchWheel = 14,
    PitchWheelSensitivity = 16,
    Controller = 128, // + controller number
};
} // namespace modsrc

// One contribution per entry of a voice's CCModulatorArr, in the same order.
constexpr size_t kMaxContributions = 1000;
using TContributions = std::array<int32_t, kMaxContributions>;

// Curve f of code 0..15 at x in 0..1; other codes give x.
float ModulatorCurve(int curve, float x);
// round(amount x f(x)); 0 for amount 0.
int GetModulatorValue(int curve, int amount, float x);

// A legal MIDI controller source byte (128 + n, n outside the excluded set).
bool IsLegalControllerSource(uint8_t source);

// Secondary controller source, adding rule: amount += round(amount x f2(x2)). x2 is x when the
// secondary source is ctrl itself, else the history value of that controller when its history
// channel is chnl; otherwise the amount stays.
void CheckSource2(int ctrl, uint8_t source2, uint8_t curve2, float x, int& amount, int chnl,
                  const ChannelState& channels);

// What the note-start modulators hand back to the voice start.
struct NoteModulation {
    int StartOffset = 0;          // samples added to the start offset
    float VelocityFactor = 1;     // multiplies the attenuation gain
    bool VelocityHandled = false; // a velocity-to-attenuation modulator replaced the velocity law
};

// Velocity and key modulators at note start. velocity: the note's velocity; velToAtten: the
// velocity after the track's dynamics (velocity-to-attenuation); key: the untransposed note.
// Their results become the voice's base values.
void UseNoteModulators(WNoteWaveRec& v, const TPCCModulatorArray& mods, int velocity,
                       int velToAtten, int key, NoteModulation& out);

// A worker adopts a note: the pitch wheel and the controllers' last values on the channel.
void UpdateCCModulators(ExtraEventRec& note, int chnl, const ChannelState& channels);
// Controller ctrl changes to value on chnl while the note sounds. True when a voice has a
// modulator with that controller as primary source (the modulator replaces the engine's own
// handling of the controller).
bool ApplyCCToModulators(ExtraEventRec& note, int chnl, int ctrl, int value,
                         const ChannelState& channels);
// Turns a voice's contributions into current voice fields; depths and envelopes start from
// the voice's base values, the pitch from its base step and the channel's pitch wheel.
void ApplyCCModulators(const TContributions& contributions, WNoteWaveRec& v, int chnl,
                       const ChannelState& channels);

} // namespace tv::engine
