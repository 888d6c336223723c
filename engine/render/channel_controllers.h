// Controller events applied to the channel state of a render: the controller table, RPN data
// entry, smoothed controllers and pan, and the controller reset.
#pragma once
#include "core/track_data.h"
#include "engine/channel_state.h"
#include "engine/channel_voices.h"

#include <cstdint>

namespace tv::engine {

// Portamento time in seconds per semitone of a controller 5 value (0 for 0).
float PortamentoTime(int value);
// The filter cut-off (absolute cents) an NRPN 127/21 value gives: 13508 for 0, else
// 1200 x log2(value x 62 / 8.176) limited to 1500..13508.
uint16_t CalcFilterFc(int value);
// No registered parameter selected, as the live engine keeps it.
constexpr uint8_t kNoLiveRpn = 127;

// Which engine's controller rules apply. The live engine also writes the controller history
// for every controller, takes NRPN 127/21 (filter cut-off) and 76/76, controllers 70, 72, 80
// and 81, and selects registered parameters with 127 as "none".
enum class ControllerRules { Song, Live };

class ChannelControllers {
public:
    // voices is null while no song render exists: controllers are then only checked.
    ChannelControllers(ChannelState& state, ChannelVoices* voices,
                       ControllerRules rules = ControllerRules::Song)
        : state_(state), voices_(voices), live_(rules == ControllerRules::Live) {}

    // Applies one controller event; true when the engine handles that controller itself. With
    // e given, channel, controller, value and track come from the event (Chnl, Note, Vel, Trck)
    // and the controller history is written; else the track is the channel's first track.
    bool ApplyController(const TrackDataRec* e, int chnl, int ctrl, bool checkOnly, int value);
    // Sets a smoothed controller of chnl to x (raw: the controller value). Jumps when immediate
    // or no note sounds on the channel, else glides in steps of kGlideStep.
    void SetController(TControllers& controllers, int chnl, bool immediate, float x, uint8_t raw);
    // Controller 10/8 (or a reset) for chnl, with the track's pan offset.
    void SetPan(int track, int chnl, bool immediate, int value);
    // Moves chnl's pan to its last controller value plus newPan, at once.
    void ChangePan(int chnl, int newPan);
    // Resets the controllers of chnl, or of every channel for -1 (then volume and pan too).
    void ResetControllers(int chnl);

private:
    void UseRPN(int chnl, int value);
    // The live engine's own controllers; false for the controllers both engines share.
    bool ApplyLiveController(int chnl, int ctrl, int value);
    void LiveDataEntry(int chnl, int value);

    ChannelState& state_;
    ChannelVoices* voices_;
    bool live_;
};

} // namespace tv::engine
