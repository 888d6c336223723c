/*
 * Turns design pixels into screen pixels: 3 at scale 1.5 gives 4.5, then 4.
 */
#include "editors/midi/ui/piano_roll_look.h"

#include "core/common.h"

namespace tv {

int Scaled(int n) {
    return int(std::nearbyint(double(n) * Common().ScreenScale));
}

} // namespace tv
