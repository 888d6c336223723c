// Karaoke lyrics in MP3 files: the lyrics a render collects, and the synchronised-lyrics frame
// (SYLT) inserted into the finished file's ID3v2 tag.
#pragma once
#include "engine/output/output_sink.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv::engine {

struct TLyrics {
    std::string Text; // UTF-8; "\n" alone is a line break
    uint32_t Time;    // milliseconds from the song's start
};

// A lyric event's text as the list keeps it: a leading "/", "<", ">" or backslash marks a line
// break and becomes "\n" (the rest of the text follows it).
std::string LyricListText(const std::string& text);

// The frame (header and content): encoding, language "XXX", time stamps in milliseconds,
// content type lyrics, empty descriptor, then each lyric with its time. A bare line break is
// not written; the next lyric starts with a line feed instead.
std::vector<uint8_t> BuildSyltFrame(const std::vector<TLyrics>& lyrics);

// Inserts the frame into the ID3v2 tag at the start of an MP3 file: the new file is written
// as "<name without extension>.!ksylt!" and renamed over the MP3. On any failure the MP3
// stays as it was and error says why.
bool WriteSYLTFrame(const std::string& mp3Name, const std::vector<TLyrics>& lyrics,
                    std::string& error, const SinkFactory& sinks = OpenFileSink);

} // namespace tv::engine
