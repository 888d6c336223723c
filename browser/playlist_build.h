// Building the list of songs a play-list run plays: the four play orders over the favourites,
// folder entries expanded to their MIDI files, songs already rendered left out, the check that
// something is left, and the shuffle of "Random".
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tv {

// The "Sequence" radio group.
enum PlayOrder : int {
    poFirstToLast = 0,
    poSelectedToLast = 1,
    poRandom = 2,
    poSelectedFiles = 3,
};

// Where a run to files writes each song, and whether songs already written are left out.
struct PlayListOutputRule {
    bool SkipRendered = false; // a run to files or both with "Skip previously rendered files"
    int OutputFormat = 0;      // 0 WAV, 1 MP3, 2 OGG, 3 FLAC, 4 APE, 5 WMA, 6 M4A
    int DestFolderType = 0;    // 0 the song's folder, 1 ArrPath, 2 OutputFolder
    std::string ArrPath;
    std::string OutputFolder; // empty: DataFolder
    std::string DataFolder;
};

// The file a run to files writes for the song.
std::string PlayListOutputName(const std::string& song, const PlayListOutputRule& rule);

// One list entry into the list: a folder entry's MIDI files (sorted by path), or the file itself;
// a song whose output exists is left out when the rule skips rendered songs.
void AddSong(const std::string& entry, const PlayListOutputRule& rule,
             std::vector<std::string>& list);

// The songs of the favourites in play order before any shuffle: the selected entries for
// "Selected files"; else every entry from the start (0, or the current entry for "Selected to
// last" and "Random" when there is one) to the end.
std::vector<std::string> CollectPlayList(const std::vector<std::string>& entries,
                                         const std::vector<bool>& selected, int current, int order,
                                         const PlayListOutputRule& rule);

// The message of an empty built list (without its " Nothing to do! Nada." ending).
std::string EmptyPlayListText(bool skippedRendered);
constexpr const char* kNothingToDo = " Nothing to do! Nada.";

// "Random" with two songs or more: every order equally likely.
void RandomizePlayList(std::vector<std::string>& list, int order, std::mt19937& generator);

} // namespace tv
