// The wave editor's loop and silence tools without windows: a crossfade over the loop seam,
// the trim refusal of unlooped splits, adding silence and deleting leading silence. They work
// on a working header and wave and answer the new ones; the caller stores them.
#pragma once
#include "editors/soundfont/wave_edit_rules.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tv {

struct TSf2Riff;

// "Smooth loop" with p (5..1000) values either side of the seam, always from the sample's own
// wave: the values around the loop end are blended with those around the loop start. None when
// nothing is computed (no values, or the blend would run past the end).
std::optional<std::vector<int16_t>> SmoothLoop(std::span<const int16_t> wave, int64_t loopStart,
                                               int64_t loopEnd, int p);

// The sampleModes an instrument's splits playing a sample use (their own, else the global one).
struct TrimModeUse {
    std::string Instrument;
    std::vector<uint16_t> Modes;
};
std::vector<TrimModeUse> TrimModeUses(const TSf2Riff& bank, const RSampleData* sample);
// The warning that stops "Trim to loop" (an unlooped or loop-to-end split), empty when none.
std::string TrimWarning(std::span<const TrimModeUse> uses);
// The working length after a trim: ten values past the loop end.
inline uint32_t TrimmedLength(uint32_t loopEnd) {
    return loopEnd + 10;
}

// A working wave with its header after an edit.
struct WaveEdit {
    RSampleDataX Header;
    std::vector<int16_t> Wave;
};

enum class SilenceWhere { Beginning, End, LoopRegion };
enum class SilenceLoopMove { NoMove, ToSilence, TowardsEnd };

// The values an edit starts from: the working wave while it is not empty (header count
// values), else the sample's own.
std::span<const int16_t> OldWaveData(std::span<const int16_t> working, const RSampleDataX& header,
                                     std::span<const int16_t> own);
// n zero values at the beginning or the end; the loop points move as chosen.
WaveEdit AddSilence(const RSampleDataX& header, std::span<const int16_t> old, uint32_t n,
                    SilenceWhere where, SilenceLoopMove move);
// Clears the sample's own loop region (start up to but not including end) in a copy of the
// working wave; none ("Invalid loop range!") unless 8 < start < end < count - 8.
std::optional<std::vector<int16_t>> ClearLoopRegion(std::span<const int16_t> working,
                                                    std::span<const int16_t> own, uint32_t count,
                                                    int64_t loopStart, int64_t loopEnd);

// Index of the first of the count values louder than +/- threshold, 0 when none.
uint32_t FirstLoudValue(std::span<const int16_t> values, uint32_t count, int threshold);
// The values "Delete silence" proposes: the sample's first loud value, lowered by a partner's.
uint32_t ProposedSilence(std::span<const int16_t> values, uint32_t count,
                         std::optional<std::pair<std::span<const int16_t>, uint32_t>> partner,
                         int threshold);
// Deletes the first n values; loop points at or past n move back by n. A working wave that
// holds values is cut in place; an empty one takes the sample's own values past n into the
// memory it kept, else into fresh memory mapped in ahead (a long sample's first edit).
WaveEdit DeleteSilence(const RSampleDataX& header, TWaveArr working, std::span<const int16_t> own,
                       uint32_t n, uint32_t loopStart, uint32_t loopEnd);
// The texts of the delete-silence dialog.
std::string SilenceCountText(uint32_t count, bool partnerExamined);

} // namespace tv
