/*
 * Builds the list of bar starts by stepping through the song beat by beat, and derives pixel
 * positions, the total width and the last bar's length from that list. BuildBarRuler makes the
 * same walk twice, first to count and then to fill. The tick of a bar is the reference and its x
 * is derived from it, so a zoom change can reposition existing bars without a new walk.
 */
#include "editors/midi/copy_bar_ruler.h"

#include "core/midi_io.h"
#include "core/round_even.h"

namespace tv {
namespace {

// A whole note is four quarters: with ppqn 480 and beatLen 8 a beat is 4 * 480 / 8 = 240 ticks.
float BeatTicks(int32_t ppqn, int beatLen) {
    return 4.0f * static_cast<float>(ppqn) / static_cast<float>(beatLen);
}

// Walks the beats up to range, handing each bar start to add.
template <typename Add> void WalkBars(const TMidiIO& io, int32_t range, double tickWidth, Add add) {
    const std::vector<TBarsBeats>& signatures = io.TimeSignature;
    const bool several = io.MultipleTimeSignatures && signatures.size() > 1;
    float beat = BeatTicks(io.PPQN, io.BeatSize);
    int beatsPerBar = io.BarSize;
    float sum = 0;
    int count = 0;
    size_t index = 0;
    bool newDiv = false;
    const int32_t stop = RoundEven(range / tickWidth);
    for (;;) {
        const float next = sum + beat;
        // A sum that no longer grows in 32 bits would never reach the end.
        if (next >= static_cast<float>(stop) || next <= sum) break;
        sum = next;
        ++count;
        if (several && index + 1 < signatures.size() &&
            RoundEven(sum) >= signatures[index + 1].When) {
            ++index;
            // Setting count to the new bar length makes the test below succeed at once. A
            // signature change therefore starts a bar itself, even when it falls after beat 3 of a
            // four-beat bar.
            beatsPerBar = count = signatures[index].BeatsPerBar;
            if (signatures[index].BeatLen != 0)
                beat = BeatTicks(io.PPQN, signatures[index].BeatLen);
            newDiv = true;
        }
        if (count != beatsPerBar) continue;
        const int32_t x = RoundEven(sum * tickWidth);
        if (x >= range) break;
        add(TBarData{x, RoundEven(sum), static_cast<uint8_t>(beatsPerBar), newDiv});
        count = 0;
    }
}

} // namespace

BarDaraArr BuildBarRuler(const TMidiIO& io, int32_t range, double tickWidth) {
    BarDaraArr bars;
    const TBarData first{0, 0, static_cast<uint8_t>(io.BarSize), true};
    // Written as a negation so that a NaN width is refused too. The caller still gets the song
    // start as the only bar.
    if (io.PPQN <= 0 || io.BeatSize == 0 || !(tickWidth > 0) || range <= 0) {
        bars.push_back(first);
        return bars;
    }
    size_t count = 1;
    WalkBars(io, range, tickWidth, [&count](const TBarData&) { ++count; });
    bars.reserve(count);
    bars.push_back(first);
    WalkBars(io, range, tickWidth, [&bars](const TBarData& bar) { bars.push_back(bar); });
    return bars;
}

void RecomputeBarPositions(BarDaraArr& bars, double tickWidth) {
    for (size_t i = 1; i < bars.size(); ++i)
        bars[i].XPos = RoundEven(bars[i].When * tickWidth);
}

std::optional<int32_t> RulerWidth(const BarDaraArr& bars) {
    if (bars.size() < 2 || bars.back().NumBeats == 0) return std::nullopt;
    const TBarData& last = bars.back();
    // Integer division drops the remainder: bar starts at 100 and 290 with 4 beats give a step of
    // 47 and a width of 290 + 188 = 478.
    const int32_t step = (last.XPos - bars[bars.size() - 2].XPos) / last.NumBeats;
    return last.XPos + last.NumBeats * step;
}

int32_t LastBarTicks(const BarDaraArr& bars) {
    if (bars.size() < 2) return 0;
    return bars.back().When - bars[bars.size() - 2].When;
}

} // namespace tv
