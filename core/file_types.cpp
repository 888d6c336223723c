/*
 * Classifies files by extension and edits path text. The lists hold lower-case extensions, so
 * names pass through LowCaseFileExt before they are compared. The MIDI and arrangement tests reach
 * it through ExtOf, which also accepts an extension alone, while the sound source test calls it
 * directly.
 */
#include "core/file_types.h"

#include "platform/file_util.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>

namespace tv {
namespace {

constexpr std::array<const char*, 4> kMidiExts = {".mid", ".midi", ".kar", ".rmi"};
constexpr std::array<const char*, 2> kArrExts = {".tvarr", ".t2arr"};
constexpr std::array<const char*, 10> kSoundExts = {".sf2", ".gig", ".dls",   ".sfark", ".wav",
                                                    ".404", ".pat", ".tvgrp", ".dll",   ".sfz"};

template <size_t N> bool OneOf(const std::string& ext, const std::array<const char*, N>& list) {
    return std::any_of(list.begin(), list.end(), [&](const char* e) { return ext == e; });
}

// A file name is reduced to its extension; a bare extension is taken as it is.
std::string ExtOf(const std::string& fileName) {
    // "a.mid" is just long enough to be reduced to ".mid". Anything shorter, or starting with a
    // dot, is compared whole and must already be in lower case.
    if (fileName.size() > 4 && fileName.front() != '.') return LowCaseFileExt(fileName);
    return fileName;
}

} // namespace

std::string LowCaseFileExt(const std::string& fileName) {
    // Looking for separators together with the dot keeps a dot in a folder name from counting:
    // "/my.songs/tune" has no extension.
    size_t dot = fileName.find_last_of("./\\");
    if (dot == std::string::npos || fileName[dot] != '.') return {};
    return FoldCase(fileName.substr(dot));
}

bool IsMidiFile(const std::string& fileName) {
    if (fileName.empty()) return false;
    return OneOf(ExtOf(fileName), kMidiExts);
}

bool IsGoodFileExt(const std::string& fileName) {
    if (fileName.empty()) return false;
    std::string ext = ExtOf(fileName);
    return OneOf(ext, kMidiExts) || OneOf(ext, kArrExts);
}

bool SupportedSoundSourceType(const std::string& fileName) {
    return OneOf(LowCaseFileExt(fileName), kSoundExts);
}

double MyFileAge(const std::string& fileName) {
    return FileAge(fileName);
}

std::string AnyFileName(const std::string& path) {
    const size_t sep = path.find_last_of("/\\");
    // A path that ends in a separator gives an empty name.
    return sep == std::string::npos ? path : path.substr(sep + 1);
}

std::string ChangeFileExt(const std::string& path, const std::string& ext) {
    const size_t sep = path.find_last_of("/\\");
    const size_t dot = path.find_last_of('.');
    // A dot before the last separator belongs to a folder, so "/my.songs/tune" with ".wav" becomes
    // "/my.songs/tune.wav". The new extension has to bring its own dot.
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path + ext;
    return path.substr(0, dot) + ext;
}

} // namespace tv
