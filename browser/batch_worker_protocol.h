// The lines between the batch pool and a render worker process: one variation in per line
// ("render" and its tab-separated fields), "stop" to end the running render; the worker answers
// "progress N", "done" or "error <text>". Texts travel with \\, \t and \n escaped, so any path
// fits in one line.
#pragma once
#include "engine/output/encoder_tags.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// One track's state for a variation: a silenced track keeps its volume factor.
struct BatchTrackVolume {
    int Track = 0; // 1..255
    bool Play = true;
    int NewVol = 100; // percent, 100 = unchanged
    bool operator==(const BatchTrackVolume&) const = default;
};

// Everything a worker needs for one render besides the settings file.
struct BatchWorkItem {
    std::string SongPath; // the MIDI file or the arrangement to open
    std::string ArrPath;  // the arrangement to open the song with; empty: the song alone
    std::string OutputPath;
    std::vector<BatchTrackVolume> Tracks;
    int OutputFormat = 0;
    int OutputBitDepth = 0;
    int BitRate = 128;
    int VBRPreset = 0;
    bool NormalizeMaxPeak = false;
    bool NoVoiceLimit = false;
    bool SaveSylt = false; // MP3: the lyrics as a SYLT frame
    engine::TXXXTags Tags; // the meta tags (TagISRC unused: the worker makes it)
    std::string IsrcBase;  // the meta-tag window's base code
    int IsrcNumber = 0;    // the ISRC counter for this file; 0 = no ISRC
    int NoteWorkers = 1;
    bool operator==(const BatchWorkItem& other) const;
};

struct AudioOutputChoice;

// The render-to-file settings of the program into the item (format, depth, rates, tags,
// ISRC base); the ISRC number stays the caller's.
void TakeOutputChoice(BatchWorkItem& item, const AudioOutputChoice& output);

inline constexpr std::string_view kWorkerStopLine = "stop";

std::string FormatWorkItem(const BatchWorkItem& item);
// Nothing for a line that is not a well-formed "render" line.
std::optional<BatchWorkItem> ParseWorkItem(std::string_view line);

struct WorkerReply {
    enum class Kind { Progress, Done, Error };
    Kind What = Kind::Done;
    int Percent = 0;  // Progress: 0..100
    std::string Text; // Error
    bool operator==(const WorkerReply&) const = default;
};

// The folder a worker renders an output in until it is complete: hidden, in the output's
// folder (so the finished file is renamed, never copied), named with the worker's process id.
// Everything the render leaves there goes with the folder when a worker fails or is killed.
std::string WorkerTempFolder(const std::string& output, long pid);
// The output's name inside that folder.
std::string WorkerTempName(const std::string& output, long pid);

std::string FormatReply(const WorkerReply& reply);
// Nothing for a malformed line: an unknown word, a percent outside 0..100, an error without
// text.
std::optional<WorkerReply> ParseReply(std::string_view line);

} // namespace tv
