// MSG_OggToWav in the bridge: decodes an SFZ bank's Ogg Vorbis sample into the ".wav" beside
// it with the bank code's own conversion and this bitness's vorbisfile library.
#pragma once
#include "platform/frame_codec.h"

#include <cstdint>

namespace tv {

// The request's payload: the ".ogg" path. The answer: 1 when the ".wav" beside it exists (it
// was there already or has just been decoded), else 0.
std::int64_t ServeOggToWav(const Frame& request);

} // namespace tv
