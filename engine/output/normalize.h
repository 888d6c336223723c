// The normalisation pass: the raw render ("<name>.raw", float frames in the 16-bit scale)
// becomes the final file, WAV or encoded, each side scaled so that its peak is 0.95 of full
// scale; the raw file is removed afterwards.
#pragma once
#include "engine/output/encoder_outputs.h"
#include "engine/output/wav_writer.h"

#include <functional>
#include <string>

namespace tv::engine {

// The host's wait window: output name and caption, then progress in percent, then closed.
struct WaitWindow {
    std::function<void(const std::string& name, const std::string& caption)> show;
    std::function<void(int percent)> progress; // also pumps the window thread's messages
    std::function<void()> close;
};

struct NormalizeJob {
    std::string rawName; // "<name>.raw"
    // The final file: format, depth, rate, encoder settings and tags. Its name is the raw
    // name without ".raw" when left empty; the pass supplies the block buffer.
    OutputFileJob output;
    uint32_t blockFrames = 2048;
    double peakL = 0, peakR = 0; // peaks of the whole render's master output
    WaitWindow wait;
};

// The caption of the wait window for a WAV file.
inline constexpr const char* kNormalizeWavCaption = "Writing normalized file to WAV";
// "Writing normalized file to " and "mp3", "OGG", "FLAC", "APE", "WMA", "MP4" or "WAV".
std::string NormalizeCaption(int format);

// Writes the final file; false with error set when the raw file cannot be read or the final
// file cannot be written (no partial file is left then). The raw file is removed on success.
bool WriteNormalizedFile(const NormalizeJob& job, std::string& error);

} // namespace tv::engine
