// Where a render's sound goes: the speakers and the output files. A test render has neither;
// these are the places the outputs hook into the render.
#include "engine/render.h"

namespace tv::engine {

// Opens the speakers and the files the render writes; false when a wanted output is missing.
bool TRender::OpenOutputs() {
    return true;
}

// The master frames of a full block to the output file and the speakers' ring.
void TRender::WriteFinalBlock(const float* left, const float* right) {
    (void)left, (void)right;
}

// The per-channel level pairs for the Synth Rack's meters (playing to speakers).
void TRender::HandleChannelVolumes() {}

// The per-channel files of a full block.
void TRender::HandleChannelFiles() {}

// Closes what OpenOutputs opened (also after a failed start).
void TRender::CloseOutputs() {}

} // namespace tv::engine
