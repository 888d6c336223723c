/*
 * Picks an output format from a file name's extension, and changes the name only in the final WAV
 * fallback.
 */
#include "browser/output_format.h"

#include "platform/file_util.h"

#include <algorithm>
#include <cctype>

namespace tv {

int OutputFormatForFile(std::string& fileName, const EncoderAvailability& have) {
    const std::string name = ExtractFileName(fileName);
    // The dot is sought in the name part, so one in a folder name is not taken for an extension.
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".wav") return engine::ofWav;
    if (ext == ".mp3" && have.Lame) return engine::ofMp3;
    if (ext == ".ogg" && have.Ogg) return engine::ofOgg;
    if (ext == ".flac" && have.Flac) return engine::ofFlac;
    if (ext == ".ape" && have.Mac) return engine::ofApe;
    if ((ext == ".m4a" || ext == ".aac") && have.Faac) return engine::ofM4a;
    // Unknown extensions end here as well as ".wma"; the name keeps its extension.
    if (have.Wma) return engine::ofWma;
    // "song.mp3" is cut to "song" before ".wav" is added; without an extension nothing is cut.
    fileName.resize(fileName.size() - ext.size());
    fileName += ".wav";
    return engine::ofWav;
}

} // namespace tv
