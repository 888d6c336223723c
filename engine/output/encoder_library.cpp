/*
 * Turns a library's enum value into the file names to try, opens the first that loads, and words
 * the error texts for a failed load or binding. The names sit in one table for the whole process,
 * so a change made through the returned reference affects later opens. Two helpers give the tags
 * their year and title.
 */
#include "engine/output/encoder_library.h"

#include <array>
#include <ctime>
#include <filesystem>

namespace tv::engine {

namespace {

// The enum value is the index into this table, so the rows must keep the order of EncoderLib.
std::array<std::vector<std::string>, size_t(EncoderLib::Count)> DefaultNames() {
    return {{
        {"libmp3lame.so.0", "libmp3lame.so"},
        {"libogg.so.0", "libogg.so"},
        {"libvorbis.so.0", "libvorbis.so"},
        {"libvorbisenc.so.2", "libvorbisenc.so"},
        {"libFLAC.so.12", "libFLAC.so.14", "libFLAC.so"},
        {"libMAC.so.11", "libMAC.so.10", "libMAC.so.8", "libMAC.so"},
        {"libavutil.so.57", "libavutil.so.58", "libavutil.so.59"},
        {"libavcodec.so.59", "libavcodec.so.60", "libavcodec.so.61"},
        {"libavformat.so.59", "libavformat.so.60", "libavformat.so.61"},
    }};
}

} // namespace

std::vector<std::string>& EncoderLibraryNames(EncoderLib lib) {
    static std::array<std::vector<std::string>, size_t(EncoderLib::Count)> names = DefaultNames();
    return names[size_t(lib)];
}

bool OpenEncoderLibrary(EncoderLib lib, TDynamicLibrary& out, std::string& error) {
    const std::vector<std::string>& names = EncoderLibraryNames(lib);
    for (const std::string& name : names)
        if (out.Open(name)) return true;
    // Only the first name is quoted; an emptied list gets the word "library" instead.
    error = (names.empty() ? std::string("library") : names.front()) + " cannot be loaded";
    if (!out.Error().empty()) error += " (" + out.Error() + ")";
    return false;
}

std::string EntryPoints::Missing() const {
    std::string text = lib_.Path() + ": no entry point ";
    for (size_t i = 0; i < missing_.size(); ++i)
        text += (i > 0 ? ", " : "") + missing_[i];
    return text;
}

int CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 124 gives 2024.
    return local.tm_year + 1900;
}

std::string FileTitle(const std::string& fileName) {
    // stem drops just the last extension: "out/a.b.mp3" gives "a.b".
    return std::filesystem::path(fileName).stem().string();
}

} // namespace tv::engine
