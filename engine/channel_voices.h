// What the channel controllers need from the sounding notes and the song around them. The
// render and its voice loop implement it; while no render exists there is none.
#pragma once

namespace tv::engine {

// A track's settings that change how its controllers act.
struct TrackControllerOptions {
    bool IgnoreHoldPedal = false; // the track ignores controller 64
    bool IgnoreLegato = false;    // the track ignores controller 68
    int PanOffset = 0;            // added to every pan value of the track
};

class ChannelVoices {
public:
    virtual ~ChannelVoices() = default;
    // Whether any worker holds a note on chnl (controller changes then glide instead of jump).
    virtual bool NoteSounds(int chnl) = 0;
    // Hands controller ctrl = value to the modulators of every sounding note on chnl; true when
    // a voice has a modulator with that controller as primary source.
    virtual bool ApplyCCToModulators(int chnl, int ctrl, int value) = 0;
    // Releases the notes on chnl (255 = every channel) whose key is down or held, or only the
    // held ones.
    virtual void ReleaseChannelNotes(int chnl, bool heldOnly) = 0;
    // Lifts every key of the on-screen keyboard.
    virtual void AllKeysUp() = 0;
    // Mod wheel (1) or breath (2) to the sample dimension of the channel's preset when it uses
    // that dimension; true when it took the value.
    virtual bool SetSampleDimension(int chnl, int ctrl, int value) = 0;
    // The first track (1..) that plays on chnl; 0 for none.
    virtual int TrackOfChannel(int chnl) = 0;
    virtual TrackControllerOptions TrackOptions(int track) = 0;
};

} // namespace tv::engine
