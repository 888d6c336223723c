// The sample player's buffer filler: the sample (and its partner when played as stereo) frame by
// frame into 16-bit buffers, looped on the editor's loop points, with the volume bar's gain and
// the optional calibration sine, clipped. Reads never pass a channel's own length.
#pragma once
#include "editors/soundfont/sample_player_controls.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tv {

// What one play takes at its start: its own copy of the channel data.
struct PlayChannels {
    std::vector<int16_t> Ch1;
    std::vector<int16_t> Ch2; // empty for mono
    bool Stereo = false;
    int64_t WorkingLength = 0;    // where an unlooped channel 1 ends
    int64_t PartnerLoopStart = 0; // the partner's own loop (none when end ≤ start)
    int64_t PartnerLoopEnd = 0;
    uint32_t Rate = 44100;
    double SineStep = 0; // phase step of the calibration sine
    int Channels() const { return Stereo ? 2 : 1; }
};

// Values per buffer in the two-buffer mode.
constexpr size_t kPlayBufferValues = 6144;

struct PlayBufferPlan {
    int Buffers = 1;
    size_t Values = 0; // values (not frames) per buffer
};
// Two buffers of 6144 values when looped or when the data hold at least that many values, else
// one buffer of exactly the data.
PlayBufferPlan PlanPlayBuffers(const PlayChannels& ch, bool looped);

// The sine's phase step at the root key and correction of the working header.
double SinePhaseStep(int rootKey, int correction, uint32_t rate);
// The volume bar's gain: 1.122018454^(−position / 10).
double VolumeGain(int position);

class PlayBufferFiller {
public:
    PlayBufferFiller(const PlayChannels& channels, const WavePlayControls& controls);
    // Zeroes count values and fills them; the gain and check boxes are read once per buffer.
    // Returns the values filled (0 once the data is finished).
    size_t Fill(int16_t* out, size_t count);
    bool Finished() const { return finished_; }

private:
    int16_t Next(const std::vector<int16_t>& data, int64_t& pos, double gain, int sine) const;

    const PlayChannels& ch_;
    const WavePlayControls& controls_;
    int64_t pos1_ = 0;
    int64_t pos2_ = 0;
    uint64_t sineCounter_ = 0;
    bool finished_ = false;
};

// Spreads values of one or two channels over 16-bit stereo frames (mono feeds both sides).
void ValuesToFrames(const int16_t* values, size_t count, int channels, int16_t* frames);

} // namespace tv
