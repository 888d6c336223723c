// The wrap-around of a bar/beat/tick position edited in three spin fields: a beat or tick
// stepped past its range moves into the neighbouring beat or bar. Bars and beats count from 1.
#pragma once
#include <cstdint>
#include <functional>

namespace tv {

struct BarBeatTick {
    int32_t Bar = 1, Beat = 1, Tick = 0;
    bool operator==(const BarBeatTick&) const = default;
};

// p after a step: beat 0 or the bar's beats + 1, tick -1 or tickMax wrap; anything else stays.
// beatsOfBar gives a bar's beat count; ppqn is the beat's tick count.
BarBeatTick WrapPosition(BarBeatTick p, const std::function<int32_t(int32_t bar)>& beatsOfBar,
                         int32_t ppqn, int32_t tickMax);

} // namespace tv
