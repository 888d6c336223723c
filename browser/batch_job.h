// The advanced play list's job file and its plan: the INI text read into the songs, schemes and
// output settings, then every song's variations planned into BatchVariation records with their
// output names, volumes and formats. No windows: the dialog asks and shows, this decides.
#pragma once
#include "browser/audio_format_rules.h"
#include "browser/batch_variation.h"
#include "platform/ini_file.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tv::browser {

// What reading needs from outside: the open song (the job's songs when [Files] is empty), the
// output folder in force, the encoders found, and the folder chooser for a missing output
// folder (nothing when the user cancelled).
struct BatchJobContext {
    std::string openSong;
    std::string outputFolder;
    FormatAvailability have;
    std::function<std::optional<std::string>(const std::string& missingFolder)> chooseFolder;
};

struct BatchJob {
    MemIniFile ini;
    std::vector<std::string> files;   // the MIDI files, in the job's order
    std::vector<std::string> schemes; // the scheme sections named by [Schemes], in order
    bool addRunNum = false;
    BatchOutputSettings output;
    std::string outputFolder;     // "/" at the end when the job names one
    bool outputFolderSet = false; // [Output] gave the folder (it becomes the program's)
    // The values that could not be converted, as the user is told of them.
    std::vector<std::string> errors;
    // False when the user cancelled the output folder's question or chooser: the job is only
    // half read and cannot be processed.
    bool complete = true;
};

BatchJob ReadBatchJob(std::string_view text, const BatchJobContext& context);

// The leading decimal digits of a value, 0 when there are none; clamped to a track volume.
int BatchVolume(std::string_view value);

// One scheme's variations for a song whose addressed tracks number numTracks.
struct BatchTrackSet {
    std::string label; // written into the names (the scheme's name unless "Label" is given)
    std::vector<std::string> names;
    std::vector<std::vector<int>> volumes; // per variation, numTracks entries
};
// Nothing when the scheme's section, its "Tracks" section or that section's lines are missing.
std::optional<BatchTrackSet> GetTrackSet(const MemIniFile& ini, const std::string& scheme,
                                         int numTracks);

// A variation's file name: base, "_NN" (when runNum > 0), "_" label (when not empty), "_"
// variation, extension. Separators, NUL and control characters in the label and the variation
// become "_", so the name stays one file inside the output folder (it always starts with the
// song's name and holds a "_", so it is never "." or "..").
std::string BatchOutputName(const std::string& base, int runNum, const std::string& label,
                            const std::string& variation, const std::string& ext);

// The track table of an opened song as the plan needs it (index 0 = track 1).
struct BatchSongTracks {
    std::vector<int> numNotes;
    std::vector<int> newVol;
    std::vector<int> play; // 1 plays, 0 is muted
};
// Opens the song and gives its tracks; nothing (or an exception) when it could not be opened.
using BatchSongOpener = std::function<std::optional<BatchSongTracks>(const std::string& path)>;

struct BatchPlanEntry {
    enum class Kind { Render, Skipped, NoNotes, Failed };
    Kind kind = Kind::Render;
    BatchVariation variation; // songPath always; the rest for Render and Skipped
};

struct BatchPlan {
    std::vector<BatchPlanEntry> entries;
    int variations = 0; // the entries to render
};

// Plans every song of the job; the running number runs over all songs. A variation whose
// output exists is skipped when the job says "Skip converted".
BatchPlan PlanBatchJob(const BatchJob& job, const BatchSongOpener& openSong);

// The line the run's log shows for an entry.
std::string BatchLogLine(const BatchPlanEntry& entry);

// "Found %d MIDI file(s) to process, totalling in " + "%d variations."
std::string BatchSummary(int files, int variations);

} // namespace tv::browser
