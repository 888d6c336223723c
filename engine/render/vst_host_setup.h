// The plug-in host's start of a render (song or live): every open plug-in learns the rate and
// block size, is asked the time-info questions and is switched on.
#pragma once

namespace tv::engine {

void SetUpVstPlugins(int sampleRate, int blockSize);

} // namespace tv::engine
