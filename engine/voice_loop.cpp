#include "engine/play_notes.h"

namespace tv::engine {

void TPlayNotes::RenderPiece(RenderContext& ctx) {
    (void)ctx;
}

} // namespace tv::engine
