// The output file of a "play to file" request of the DDE server.
#pragma once
#include <string>

namespace tv {

// "ToFile:" + name gives the name; a name "*.ext" gives the MIDI path with that extension;
// any other request the MIDI path with ".wav".
std::string GetFileName(const std::string& request, const std::string& midiPath);

} // namespace tv
