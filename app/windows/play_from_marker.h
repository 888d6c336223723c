// Playing to the speakers from a marker or a tick, as the editors' "Play from mark" buttons
// ask: the Synth Rack's range starts there first.
#pragma once
#include <cstdint>

namespace tv {

class TMainForm;

// The range starts at tick; marker >= 0 becomes the rack's start marker in marker mode.
void PlayFromMarker(TMainForm& main, int marker, int32_t tick);

} // namespace tv
