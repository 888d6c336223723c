// The audio format of a preset output file name (a DDE "play to file" request) by its
// extension and the encoders at hand.
#pragma once
#include "engine/output/render_files.h" // OutputFormatKind

#include <string>

namespace tv {

struct EncoderAvailability {
    bool Lame = false, Ogg = false, Flac = false, Mac = false, Faac = false, Wma = false;
};

// The format for the name's lower-case extension; an extension without its encoder is
// written as WMA when a WMA encoder exists, else as WAV with the name's extension made ".wav".
int OutputFormatForFile(std::string& fileName, const EncoderAvailability& have);

} // namespace tv
