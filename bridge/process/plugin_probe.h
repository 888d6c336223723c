// The bridge program's probe mode: opens one plug-in library of its own bitness the way the
// main program would, and writes what the plug-in registry needs to the answer descriptor. A
// library that crashes, exits or hangs takes only this process with it.
#pragma once
#include <string>

namespace tv {

// The argument that starts the probe mode: "probe <library> <answer fd> <rate> <block size>".
inline constexpr const char* kProbeArgument = "probe";

// Exit code 0 once the answer (listed or refused) is written; 2 when it could not be. The
// plug-in is told the program's sample rate and block size (44100 and 2048 when not given).
int RunPluginProbe(const std::string& library, int answerFd, int sampleRate, int blockSize);

} // namespace tv
