/*
 * Applies MIDI controller changes to the per-channel state of a song render or the live engine.
 * ApplyController takes a track event or loose arguments, offers the value to the modulators, then
 * to the live handlers if live_ is set, and last to the shared switch. Volume, expression,
 * modulation and pan go through SetController or SetPan, which can glide while a note sounds and
 * jump otherwise. Parameter numbers must arrive before the data entry that UseRPN or LiveDataEntry
 * applies to them. ResetControllers writes defaults without gliding.
 */
#include "engine/render/channel_controllers.h"

#include "engine/voice/controller_glide.h"
#include "engine/voice/modulators.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tv::engine {
namespace {

bool ValidChannel(int chnl) {
    return chnl >= 0 && chnl < kNumChannels;
}

// Starts a glide of a controller or pan record from its value to x in steps of kGlideStep;
// a distance of one step or less jumps.
template <class Rec> void StartGlide(Rec& r, float x) {
    // Delta is old minus target, so advancing a glide means subtracting it. Val keeps the old
    // value until then, and a jump clears NewVal, which also ends an earlier glide. The count is
    // stored in 16 bits, so a glide may span at most 32767 steps.
    const float diff = r.Val - x;
    const int n = std::abs(int(std::lround(diff / kGlideStep)));
    r.MaxIx = int16_t(n);
    r.Ix = 1;
    r.NewVal = n > 1;
    if (n > 1)
        r.Delta = diff / float(n);
    else
        r.Val = x;
}

} // namespace

float PortamentoTime(int value) {
    // Fifth-degree polynomial in nested form with no constant term: 0 gives 0, 64 about 0.052 and
    // 127 about 1.31.
    const double v = value;
    return float(v *
                 (0.003362591 +
                  v * (-0.0002770453 + v * (8.322291e-6 + v * (-9.972381e-8 + v * 4.31112e-10)))));
}

uint16_t CalcFilterFc(int value) {
    // Zero has no logarithm, so it gets the top of the clamp range.
    if (value <= 0) return 13508;
    // Cents above 8.176 Hz for a cutoff of value x 62 Hz: 1 gives 3507 and 127 gives 11894.
    const double cents = std::nearbyint(1200 * std::log2(value * 62 / 8.176));
    return uint16_t(std::clamp(cents, 1500.0, 13508.0));
}

// True means the controller number is handled here, which is all a checkOnly call asks. False also
// comes back when the modulators took the value, so it does not mean that nothing happened.
bool ChannelControllers::ApplyController(const TrackDataRec* e, int chnl, int ctrl, bool checkOnly,
                                         int value) {
    int track = 0;
    if (e) {
        chnl = e->Chnl;
        ctrl = e->Note;
        value = e->Vel;
        track = e->Trck;
    }
    if (!ValidChannel(chnl) || ctrl < 0 || ctrl > 127) return false;
    value = std::clamp(value, 0, 127);
    // The voices_ calls in the switch all sit behind checkOnly, so this line keeps them from a
    // null pointer.
    if (!voices_) checkOnly = true;
    // Kept per controller number, not per channel, so the latest channel wins; checkOnly calls are
    // recorded too.
    if (voices_ && (e || live_))
        state_.CCHistory[size_t(ctrl)] = TCCHistoryEntry{uint8_t(chnl), uint8_t(value)};
    if (!e && voices_) track = voices_->TrackOfChannel(chnl);
    if (!checkOnly && IsLegalControllerSource(uint8_t(128 + ctrl)) &&
        voices_->ApplyCCToModulators(chnl, ctrl, value))
        return false;
    if (live_ && !checkOnly && ApplyLiveController(chnl, ctrl, value)) return true;

    const size_t c = size_t(chnl);
    switch (ctrl) {
    case 0:
    case 32: // bank select: the render loop's
        return true;
    case 1:
        // A sample dimension that takes the wheel keeps it from also changing CModWheel; otherwise
        // 127 gives the full 0.02.
        if (!checkOnly && !voices_->SetSampleDimension(chnl, ctrl, value))
            SetController(state_.CModWheel, chnl, false, value * 0.02f / 127, uint8_t(value));
        return true;
    case 2:
        if (!checkOnly) voices_->SetSampleDimension(chnl, ctrl, value);
        return true;
    case 5:
        if (!checkOnly) state_.CPortaTime[c] = PortamentoTime(value);
        return true;
    case 6:
        if (!checkOnly) {
            // Stored before UseRPN, which reads the pitch-bend range from here and not from its
            // argument.
            state_.DataEntryMsb = uint8_t(value);
            state_.DataEntryMsbSet = true;
            UseRPN(chnl, value);
        }
        return true;
    case 7:
        // Squared curve: 64 gives 4096 / 16129 = 0.254 and 127 gives 1. The raw value goes along
        // so that SetController can spot repeats.
        if (!checkOnly)
            SetController(state_.CVolume, chnl, false, float(value * value) / 16129,
                          uint8_t(value));
        return true;
    case 8:
    case 10:
        if (!checkOnly) SetPan(track, chnl, false, value);
        return true;
    case 11:
        if (!checkOnly)
            SetController(state_.CExpression, chnl, false, float(value * value) / 16129,
                          uint8_t(value));
        return true;
    case 38:
        if (!checkOnly) {
            state_.DataEntryLsb = uint8_t(value);
            state_.DataEntryLsbSet = true;
            UseRPN(chnl, value);
        }
        return true;
    case 64:
        if (!checkOnly && !voices_->TrackOptions(track).IgnoreHoldPedal) {
            state_.CHoldPedal[c] = value >= 64;
            if (value < 64) voices_->ReleaseChannelNotes(chnl, true);
        }
        return true;
    case 65:
        if (!checkOnly) state_.CPortamento[c] = value > 64;
        return true;
    case 68:
        if (!checkOnly && !voices_->TrackOptions(track).IgnoreLegato)
            state_.CLegato[c] = value >= 64;
        return true;
    case 84:
        if (!checkOnly) state_.CPortaCtrl[c] = uint8_t(value);
        return true;
    case 100:
        if (!checkOnly) state_.RpnLsb[c] = uint8_t(value);
        return true;
    case 101:
        if (!checkOnly) state_.RpnMsb[c] = uint8_t(value);
        return true;
    case 120:
    case 123:
        if (!checkOnly) {
            voices_->ReleaseChannelNotes(chnl, false);
            voices_->AllKeysUp();
        }
        return true;
    case 121:
        if (!checkOnly) {
            state_.DataEntryMsb = state_.DataEntryLsb = 0;
            state_.DataEntryMsbSet = state_.DataEntryLsbSet = false;
            ResetControllers(chnl);
        }
        return true;
    default:
        return false;
    }
}

// False sends the controller on to the shared switch. Numbers found in both places, such as 6 and
// 121, end here for the live engine.
bool ChannelControllers::ApplyLiveController(int chnl, int ctrl, int value) {
    const size_t c = size_t(chnl);
    switch (ctrl) {
    case 6:
        LiveDataEntry(chnl, value);
        return true;
    case 38:
        state_.DataEntryLsb = uint8_t(value);
        state_.DataEntryLsbSet = true;
        // With NRPN 127/21 selected the LSB alone sets the filter; clearing the flag keeps a
        // following MSB from setting it again.
        if (state_.Nrpn99[c] == 127 && state_.Nrpn98[c] == 21) {
            state_.DataEntryLsbSet = false;
            state_.FilterFcNRPN[c] = CalcFilterFc(value);
        }
        return true;
    case 70:
        state_.CSoundVariation[c] = uint8_t(value);
        return true;
    case 72:
        // 0 gives 1, the value a reset also sets; 1 to 127 map to about 0.016 to 2.
        state_.CReleaseTime[c] = value == 0 ? 1.0f : float(value) * 2 / 127;
        return true;
    case 80:
        state_.CGeneralController5[c] = uint8_t(value);
        return true;
    case 81:
        state_.CGeneralController6[c] = uint8_t(value);
        return true;
    case 98:
        state_.Nrpn98[c] = uint8_t(value);
        return true;
    case 99:
        state_.Nrpn99[c] = uint8_t(value);
        return true;
    case 121:
        state_.DataEntryMsb = state_.DataEntryLsb = 0;
        state_.DataEntryMsbSet = state_.DataEntryLsbSet = false;
        ResetControllers(chnl);
        return true;
    default:
        return false;
    }
}

// The live engine's data entry MSB: NRPN 76/76 and 127/21 end the selection, anything else is
// a registered parameter (number = MSB x 128 + LSB, the MSB alone while the LSB is 127).
void ChannelControllers::LiveDataEntry(int chnl, int value) {
    const size_t c = size_t(chnl);
    const auto endNrpn = [&] {
        state_.Nrpn99[c] = state_.Nrpn98[c] = 0;
        state_.DataEntryLsbSet = false;
    };
    if (state_.Nrpn99[c] == 76 && state_.Nrpn98[c] == 76) {
        endNrpn();
        return;
    }
    if (state_.Nrpn99[c] != 0 && state_.Nrpn98[c] != 0) {
        if (state_.Nrpn99[c] == 127 && state_.Nrpn98[c] == 21 && state_.DataEntryLsbSet)
            state_.FilterFcNRPN[c] = CalcFilterFc(value);
        endNrpn();
        return;
    }
    const int fine = state_.RpnLsb[c], coarse = state_.RpnMsb[c];
    // MSB 0 with LSB 1 gives parameter 1. After an entry both are 127, which gives 127 and matches
    // no case.
    switch (fine < kNoLiveRpn ? coarse * 128 + fine : coarse) {
    case 0:
        state_.PitchRange[c] = float(std::min(value, 24)) / 127;
        break;
    case 1: {
        int v = value * 128;
        if (state_.DataEntryLsbSet) v += state_.DataEntryLsb;
        // Cents around the centre 64 x 128 = 8192: without an LSB, MSB 0 gives -100, 64 gives 0
        // and 96 gives +50.
        state_.RpnFineTune[c] = float(v * 100 - 819200) / 8192;
        break;
    }
    case 2:
        if (value >= 40 && value <= 88) state_.RpnCoarseTune[c] = int8_t(value - 64);
        break;
    default:
        break;
    }
    state_.RpnLsb[c] = state_.RpnMsb[c] = kNoLiveRpn;
    state_.DataEntryLsbSet = false;
}

// Data entry for the channel's selected registered parameter; every entry needs the parameter
// selected again.
void ChannelControllers::UseRPN(int chnl, int value) {
    const size_t c = size_t(chnl);
    const int lsb = state_.RpnLsb[c], msb = state_.RpnMsb[c];
    if (lsb == kNoRpn || msb == kNoRpn) return;
    switch (lsb > 0 ? msb * 128 + lsb : 0) {
    case 0: { // pitch-bend range
        int semitones = 0;
        if (state_.DataEntryMsbSet) {
            state_.DataEntryMsbSet = false;
            semitones = std::min<int>(state_.DataEntryMsb, 24);
        }
        state_.PitchRange[c] = float(semitones) / 127;
        break;
    }
    case 1: { // fine tuning in cents
        int v = value * 128;
        if (state_.DataEntryLsbSet) v += state_.DataEntryLsb;
        state_.RpnFineTune[c] = float(v - 8192) * 100 / 8192;
        break;
    }
    case 2: // coarse tuning in semitones
        // 40 to 88 map to -24 to +24 semitones; a value outside keeps the old tuning.
        if (value >= 40 && value <= 88) state_.RpnCoarseTune[c] = int8_t(value - 64);
        break;
    default:
        break;
    }
    state_.RpnLsb[c] = state_.RpnMsb[c] = kNoRpn;
}

void ChannelControllers::SetController(TControllers& controllers, int chnl, bool immediate, float x,
                                       uint8_t raw) {
    if (!ValidChannel(chnl)) return;
    TController& t = controllers[size_t(chnl)];
    // Compares raw values, so a repeat does not restart a running glide. An immediate call goes
    // on, since Val may still be on its way to that target.
    if (!immediate && raw == t.Target) return;
    t.Target = raw;
    if (immediate || !voices_ || !voices_->NoteSounds(chnl)) {
        t.NewVal = false;
        t.Val = x;
        return;
    }
    StartGlide(t, x);
}

void ChannelControllers::SetPan(int track, int chnl, bool immediate, int value) {
    if (!ValidChannel(chnl)) return;
    TPanRec& p = state_.CPan[size_t(chnl)];
    value = std::clamp(value, 0, 127);
    // Against the last raw value: the effective pan includes the track's offset.
    if (!immediate && value == p.Target) return;
    p.Target = uint8_t(value);
    int pan = value;
    // Only the effective pan takes the offset: raw 100 with offset 40 clamps to 127 while Target
    // stays 100.
    if (track > 0 && voices_) pan += voices_->TrackOptions(track).PanOffset;
    pan = std::clamp(pan, 0, 127);
    const float position = float(pan - 64) / 128;
    p.Pan = uint8_t(pan);
    if (immediate || !voices_ || !voices_->NoteSounds(chnl)) {
        p.NewVal = false;
        p.Val = position;
    } else {
        StartGlide(p, position);
    }
    // Left and Right sum to 1: pan 0 gives 1 and 0, pan 64 gives 0.5 each. When a glide has just
    // started, Val and so both gains are still the old ones.
    p.Left = 0.5f - p.Val;
    p.Right = 1 - p.Left;
}

void ChannelControllers::ChangePan(int chnl, int newPan) {
    if (!ValidChannel(chnl)) return;
    TPanRec& p = state_.CPan[size_t(chnl)];
    // Shifts the raw Target without storing the result, so calls do not add up: Target 64 and
    // newPan 10 give 74 each time. The track's offset is not included.
    const int pan = std::clamp(p.Target + newPan, 0, 127);
    p.NewVal = false;
    p.Pan = uint8_t(pan);
    p.Val = float(pan - 64) / 128;
    p.Left = 0.5f - p.Val;
    p.Right = 1 - p.Left;
}

void ChannelControllers::ResetControllers(int chnl) {
    if (!voices_) return;
    int first = chnl, last = chnl;
    if (chnl == -1) {
        first = 0;
        last = kNumChannels - 1;
    } else if (!ValidChannel(chnl)) {
        return;
    }
    for (int ch = first; ch <= last; ++ch) {
        const size_t c = size_t(ch);
        // Immediate, so running glides end and the repeat test cannot skip the write.
        SetController(state_.CChnlPress, ch, true, 1, 127);
        SetController(state_.CExpression, ch, true, 1, 127);
        // A single-channel reset, as from controller 121, keeps volume and pan.
        if (chnl == -1) {
            SetController(state_.CVolume, ch, true, 1, 127);
            SetPan(0, ch, true, 64);
        }
        SetController(state_.CModWheel, ch, true, 0, 0);
        state_.CHoldPedal[c] = false;
        state_.CLegato[c] = false;
        state_.RpnLsb[c] = state_.RpnMsb[c] = kNoRpn;
        state_.PitchRange[c] = kDefaultPitchRange;
        state_.RpnCoarseTune[c] = 0;
        state_.RpnFineTune[c] = 0;
        state_.CPitchWheel[c] = 0;
        state_.CAftertouch[c].fill(TKeyPressure{});
        state_.CPortamento[c] = false;
        state_.CPortaTime[c] = 0;
        state_.CPortaCtrl[c] = 0;
        if (live_) {
            // Must follow the kNoRpn write above, which it replaces for the live engine.
            state_.RpnLsb[c] = state_.RpnMsb[c] = kNoLiveRpn;
            state_.Nrpn99[c] = state_.Nrpn98[c] = 0;
            state_.CReleaseTime[c] = 1;
            state_.CSoundVariation[c] = state_.CGeneralController5[c] = 0;
            state_.CGeneralController6[c] = 0;
        }
    }
    // The history has no channel index, so only a full reset clears it.
    if (live_ && chnl == -1) state_.CCHistory.fill(TCCHistoryEntry{});
}

} // namespace tv::engine
