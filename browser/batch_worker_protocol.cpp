/*
 * Turns batch work items and worker replies into single text lines and back. One ordered table of
 * field descriptors drives both FormatWorkItem and ParseWorkItem, so the two directions agree on
 * field order and count, and item equality is decided on the same written form. Texts are escaped
 * before tabs are put between them, so a line can be split at raw tabs first and its pieces
 * unescaped afterwards. Parsing is strict: a wrong field count, range or escape yields nothing
 * instead of a partly filled item. The path helpers only compose names and touch no disk.
 */
#include "browser/batch_worker_protocol.h"

#include "browser/output_file_choice.h"

#include <charconv>
#include <filesystem>
#include <functional>

namespace tv {

namespace {

constexpr std::string_view kRenderWord = "render";

// The backslash has to be escaped too: otherwise a path holding a backslash followed by "t" would
// come back from Unescape with a tab in it.
std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes Escape in one pass and accepts only the four sequences Escape writes; a backslash before
// another character refuses the whole text.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Moves on to the character after the backslash. A text that ends in a lone backslash
        // stops here, before text[i] would read past the end.
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Gives at least one piece: an empty text yields one empty piece, and "a,,b" yields three. Empty
// pieces are kept so that empty fields still count. The pieces are views into text and must not
// outlive it.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(sep, start);
        // For the last piece end is npos; the length is then larger than what remains, and substr
        // cuts it to the end of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::optional<int> Int(std::string_view text, int lo, int hi) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not part of the number, so "12x" is caught
    // by the end check. Empty and overflowing texts are caught by ec.
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// Track 3 silenced at 80 and track 5 playing at 100 become "3:0:80,5:1:100". Only numbers and
// separators occur, so the list needs no escaping.
std::string Tracks(const std::vector<BatchTrackVolume>& tracks) {
    std::string out;
    for (const BatchTrackVolume& t : tracks) {
        if (!out.empty()) out += ',';
        out +=
            std::to_string(t.Track) + ':' + (t.Play ? '1' : '0') + ':' + std::to_string(t.NewVol);
    }
    return out;
}

std::optional<std::vector<BatchTrackVolume>> ParseTracks(std::string_view text) {
    std::vector<BatchTrackVolume> tracks;
    // An empty list is valid, but Split would make one empty entry of it, which fails the
    // three-part check below.
    if (text.empty()) return tracks;
    for (std::string_view entry : Split(text, ',')) {
        const std::vector<std::string_view> f = Split(entry, ':');
        if (f.size() != 3) return std::nullopt;
        const auto track = Int(f[0], 1, 255);
        const auto play = Int(f[1], 0, 1);
        const auto vol = Int(f[2], 0, 65535);
        if (!track || !play || !vol) return std::nullopt;
        tracks.push_back({*track, *play == 1, *vol});
    }
    return tracks;
}

} // namespace

namespace {

// One field of a variation line: how it is written and read back.
struct Field {
    std::function<std::string(const BatchWorkItem&)> write;
    std::function<bool(std::string_view, BatchWorkItem&)> read;
};

// The member pointer is captured by value, so the descriptor works for whichever item it is later
// given. A required text is refused when it is empty after unescaping.
Field Text(std::string BatchWorkItem::*member, bool required) {
    return {[member](const BatchWorkItem& item) { return Escape(item.*member); },
            [member, required](std::string_view text, BatchWorkItem& item) {
                auto value = Unescape(text);
                if (!value || (required && value->empty())) return false;
                item.*member = std::move(*value);
                return true;
            }};
}

// Tags sit one level deeper, inside item.Tags, and so need their own pointer type. An empty tag is
// accepted.
Field Tag(std::string engine::TXXXTags::*member) {
    return {[member](const BatchWorkItem& item) { return Escape(item.Tags.*member); },
            [member](std::string_view text, BatchWorkItem& item) {
                auto value = Unescape(text);
                if (value) item.Tags.*member = std::move(*value);
                return value.has_value();
            }};
}

// The range is checked on reading only: a value outside it is still written, and ParseWorkItem
// then refuses the line.
Field Number(int BatchWorkItem::*member, int lo, int hi) {
    return {[member](const BatchWorkItem& item) { return std::to_string(item.*member); },
            [member, lo, hi](std::string_view text, BatchWorkItem& item) {
                const auto value = Int(text, lo, hi);
                if (value) item.*member = *value;
                return value.has_value();
            }};
}

Field Flag(bool BatchWorkItem::*member) {
    return {[member](const BatchWorkItem& item) { return std::string(item.*member ? "1" : "0"); },
            [member](std::string_view text, BatchWorkItem& item) {
                const auto value = Int(text, 0, 1);
                if (value) item.*member = *value == 1;
                return value.has_value();
            }};
}

// The position in this table is the position on the line, so adding, removing or moving an entry
// changes the format for both ends. A member without an entry is neither sent nor compared.
const std::vector<Field>& Fields() {
    using T = engine::TXXXTags;
    static const std::vector<Field> fields = {
        Text(&BatchWorkItem::SongPath, true),
        Text(&BatchWorkItem::ArrPath, false),
        Text(&BatchWorkItem::OutputPath, true),
        {[](const BatchWorkItem& item) { return Tracks(item.Tracks); },
         [](std::string_view text, BatchWorkItem& item) {
             auto tracks = ParseTracks(text);
             if (tracks) item.Tracks = std::move(*tracks);
             return tracks.has_value();
         }},
        Number(&BatchWorkItem::OutputFormat, 0, 6),
        Number(&BatchWorkItem::OutputBitDepth, 0, 2),
        Number(&BatchWorkItem::BitRate, 0, 100000),
        Number(&BatchWorkItem::VBRPreset, 0, 100),
        Flag(&BatchWorkItem::NormalizeMaxPeak),
        Flag(&BatchWorkItem::NoVoiceLimit),
        Flag(&BatchWorkItem::SaveSylt),
        Tag(&T::TagArtist),
        Tag(&T::TagAlbum),
        Tag(&T::TagTrack),
        Tag(&T::TagCopyright),
        Tag(&T::TagGenre),
        Tag(&T::TagProducer),
        Text(&BatchWorkItem::IsrcBase, false),
        Number(&BatchWorkItem::IsrcNumber, 0, 99999),
        Number(&BatchWorkItem::NoteWorkers, 1, 1024),
    };
    return fields;
}

} // namespace

// Items that differ only in something the table leaves out, such as the TagISRC tag, count as
// equal.
bool BatchWorkItem::operator==(const BatchWorkItem& other) const {
    return FormatWorkItem(*this) == FormatWorkItem(other);
}

std::string FormatWorkItem(const BatchWorkItem& item) {
    std::string line(kRenderWord);
    for (const Field& field : Fields())
        line += '\t' + field.write(item);
    return line;
}

std::optional<BatchWorkItem> ParseWorkItem(std::string_view line) {
    const std::vector<std::string_view> parts = Split(line, '\t');
    const std::vector<Field>& fields = Fields();
    // The table has 20 entries, so a well-formed line splits into 21 pieces with the word first.
    // This check also keeps parts[i + 1] in range below.
    if (parts.size() != fields.size() + 1 || parts[0] != kRenderWord) return std::nullopt;
    BatchWorkItem item;
    for (size_t i = 0; i < fields.size(); ++i)
        if (!fields[i].read(parts[i + 1], item)) return std::nullopt;
    return item;
}

// Leaves the paths, the track list, IsrcNumber and NoteWorkers as they were, so these can be set
// before or after this call.
void TakeOutputChoice(BatchWorkItem& item, const AudioOutputChoice& output) {
    item.OutputFormat = output.OutputFormat;
    item.OutputBitDepth = output.OutputBitDepth;
    item.BitRate = output.BitRate;
    item.VBRPreset = output.VBRPreset;
    item.NormalizeMaxPeak = output.NormalizeMaxPeak;
    item.NoVoiceLimit = output.NoVoiceLimit;
    item.SaveSylt = output.SaveSylt;
    item.Tags = output.FileTags;
    item.IsrcBase = output.IsrcBase;
}

// Output "/out/a.mp3" with pid 42 gives "/out/.tonvale-worker-42".
std::string WorkerTempFolder(const std::string& output, long pid) {
    const std::filesystem::path p(output);
    return (p.parent_path() / (".tonvale-worker-" + std::to_string(pid))).string();
}

std::string WorkerTempName(const std::string& output, long pid) {
    return (std::filesystem::path(WorkerTempFolder(output, pid)) /
            std::filesystem::path(output).filename())
        .string();
}

std::string FormatReply(const WorkerReply& reply) {
    switch (reply.What) {
    case WorkerReply::Kind::Progress:
        return "progress " + std::to_string(reply.Percent);
    case WorkerReply::Kind::Done:
        return "done";
    case WorkerReply::Kind::Error:
        break;
    }
    // ParseReply refuses an error without text, so an empty one gets a general message here.
    std::string text = reply.Text.empty() ? std::string("unknown error") : reply.Text;
    // A line break would cut the reply into two lines. Replies are not unescaped on reading, so
    // breaks become spaces and cannot be restored.
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return "error " + text;
}

std::optional<WorkerReply> ParseReply(std::string_view line) {
    if (line == "done") return WorkerReply{WorkerReply::Kind::Done, 0, {}};
    if (line.starts_with("progress ")) {
        const auto percent = Int(line.substr(9), 0, 100);
        if (!percent) return std::nullopt;
        return WorkerReply{WorkerReply::Kind::Progress, *percent, {}};
    }
    // "error " is six characters long; a line of just those carries no text and falls through to
    // the refusal.
    if (line.starts_with("error ") && line.size() > 6)
        return WorkerReply{WorkerReply::Kind::Error, 0, std::string(line.substr(6))};
    return std::nullopt;
}

} // namespace tv
