// Ogg Vorbis samples decoded by a small program of ours in a child process, so that a damaged
// stream that faults the system's library ends only the child.
#pragma once
#include "banks/ogg_extract.h"

#include <string>

namespace tv {

// The decoding program in the program folder: tonvale_ogg_decode <ogg file> <output file>,
// its exit code kOggExitBase plus an OggDecodeStatus (so that a runtime's own exit codes on a
// fault are no status).
inline constexpr const char* kOggDecodeProgram = "tonvale_ogg_decode";
inline constexpr int kOggExitBase = 40;

// Runs program on OggFile into OutFile and waits for it (killed after a minute). Failed when
// it cannot be started, crashes, is killed or answers with no known status.
OggDecodeStatus DecodeOggInChild(const std::string& program, const std::string& OggFile,
                                 const std::string& OutFile);

} // namespace tv
