/*
 * Expands play list entries into the songs to render or play. CollectPlayList picks the entries by
 * play order and passes each to AddSong, which opens folder entries and can leave out songs whose
 * output file exists. PlayListOutputName supplies the name for that test, so it has to match the
 * name the render will write. RandomizePlayList is a separate step on the finished list.
 */
#include "browser/playlist_build.h"

#include "browser/playlist_file.h"
#include "core/file_types.h"
#include "platform/file_util.h"

#include <iterator>

namespace tv {
namespace {

// Indexed by OutputFormat, so the order must follow the format numbers in AudioOutputChoice.
constexpr const char* kOutputExts[] = {".wav", ".mp3", ".ogg", ".flac", ".ape", ".wma", ".m4a"};

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

} // namespace

std::string PlayListOutputName(const std::string& song, const PlayListOutputRule& rule) {
    // A number outside the table falls back to 0, ".wav", which keeps the index below in range.
    const int format = rule.OutputFormat >= 0 && rule.OutputFormat < int(std::size(kOutputExts))
                           ? rule.OutputFormat
                           : 0;
    const std::string name = ChangeFileExt(ExtractFileName(song), kOutputExts[format]);
    switch (rule.DestFolderType) {
    case 1:
        return WithSeparator(rule.ArrPath) + name;
    case 2:
        return WithSeparator(rule.OutputFolder.empty() ? rule.DataFolder : rule.OutputFolder) +
               name;
    default:
        return ExtractFilePath(song) + name;
    }
}

void AddSong(const std::string& entry, const PlayListOutputRule& rule,
             std::vector<std::string>& list) {
    const auto add = [&](const std::string& song) {
        if (!rule.SkipRendered || !FileExists(PlayListOutputName(song, rule))) list.push_back(song);
    };
    const auto folder = ParseFolderEntry(entry);
    if (!folder) {
        // An entry that is not a folder is added without a check of its type; files found in
        // folders must be MIDI files.
        add(entry);
        return;
    }
    const std::string root = folder->Folder.empty() ? "/" : folder->Folder;
    for (const std::string& file : ListFiles(root, "*", folder->Recursive))
        if (IsMidiFile(file)) add(file);
}

std::vector<std::string> CollectPlayList(const std::vector<std::string>& entries,
                                         const std::vector<bool>& selected, int current, int order,
                                         const PlayListOutputRule& rule) {
    std::vector<std::string> list;
    if (order == poSelectedFiles) {
        // The selected flags may be fewer than the entries; entries beyond them count as not
        // selected.
        for (size_t i = 0; i < entries.size(); ++i)
            if (i < selected.size() && selected[i]) AddSong(entries[i], rule, list);
        return list;
    }
    size_t start = 0;
    // A current of -1 or past the end leaves the start at the first entry.
    if ((order == poSelectedToLast || order == poRandom) && current >= 0 &&
        size_t(current) < entries.size())
        start = size_t(current);
    for (size_t i = start; i < entries.size(); ++i)
        AddSong(entries[i], rule, list);
    return list;
}

std::string EmptyPlayListText(bool skippedRendered) {
    return skippedRendered ? "All files are already converted."
                           : "No valid files or nothing selected.";
}

void RandomizePlayList(std::vector<std::string>& list, int order, std::mt19937& generator) {
    if (order != poRandom || list.size() < 2) return;
    std::vector<std::string> shuffled;
    shuffled.reserve(list.size());
    // Drawing from the remaining songs keeps the draw uniform; the last one swaps into the gap.
    while (!list.empty()) {
        std::uniform_int_distribution<size_t> pick(0, list.size() - 1);
        const size_t i = pick(generator);
        shuffled.push_back(std::move(list[i]));
        // Drawing index 0 from A, B, C takes A and leaves C, B. If the last song is drawn, it is
        // moved onto itself, which does no harm because pop_back then removes it.
        list[i] = std::move(list.back());
        list.pop_back();
    }
    list = std::move(shuffled);
}

} // namespace tv
