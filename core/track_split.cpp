/*
 * Cuts a memo text into lines and turns one line of key ranges into a new track filled from the
 * source.
 */
#include "core/track_split.h"

#include "core/key_ranges.h"
#include "core/track_insert.h"

namespace tv {

std::vector<std::string> MemoLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Blank lines within the text are kept as empty strings.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

SplitTrackResult InsertSplitTrack(int source, std::string_view keyRanges) {
    const std::vector<KeyRange> ranges = ParseKeyRanges(keyRanges);
    const bool copyAll = CopiesAllKeys(keyRanges, ranges);
    const int n = InsertMidiTrackEntry();
    if (n == 0) return {0, source};
    // Must precede the copies: if the new entry went in at 3, a source at 5 is now 6.
    if (source >= n) ++source;  // the source moved up with the later tracks
    CopyTrackRecord(source, n); // the channel, programs and banks are the source's
    CopyTrackEvents(source, n, copyAll, ranges);
    return {n, source};
}

} // namespace tv
