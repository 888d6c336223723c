/*
 * Maps between file names and output formats. OutputFormatForFile picks a format from the
 * extension and the encoders present, and may rewrite the caller's name; OutputExtension goes the
 * other way.
 */
#include "app/startup/output_format.h"

#include "platform/file_util.h"

#include <algorithm>
#include <cctype>

namespace tv {

int OutputFormatForFile(std::string& fileName, const EncoderAvailability& have) {
    const std::string name = ExtractFileName(fileName);
    const size_t dot = name.rfind('.');
    std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".wav") return ofWav;
    if (ext == ".mp3" && have.Lame) return ofMp3;
    if (ext == ".ogg" && have.Ogg) return ofOgg;
    if (ext == ".flac" && have.Flac) return ofFlac;
    if (ext == ".ape" && have.Mac) return ofApe;
    if ((ext == ".m4a" || ext == ".aac") && have.Faac) return ofM4a;
    if (have.Wma) return ofWma;
    // ext is the tail of fileName, so cutting its length removes it: without a WMA encoder "a.wma"
    // becomes "a.wav", and "a" just gains ".wav".
    fileName.resize(fileName.size() - ext.size());
    fileName += ".wav";
    return ofWav;
}

const char* OutputExtension(int outputFormat) {
    static const char* const ext[] = {".wav", ".mp3", ".ogg", ".flac", ".ape", ".wma", ".m4a"};
    return outputFormat >= 0 && outputFormat <= 6 ? ext[outputFormat] : ".wav";
}

} // namespace tv
