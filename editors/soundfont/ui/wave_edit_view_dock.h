// The wave view and its player in the wave editor's wave area: the editor's state drives the
// view, and loop points set with the mouse or the spin buttons come back as the editor's.
#pragma once
#include <functional>

namespace tv {

class TWaveEdit;
class TWaveView;

// canPlay: whether a SoundFont is current, which playing needs.
TWaveView* DockWaveView(TWaveEdit& edit, std::function<bool()> canPlay);

} // namespace tv
