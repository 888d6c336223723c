#include "browser/batch_worker_protocol.h"

#include <charconv>
#include <filesystem>

namespace tv {

namespace {

constexpr std::string_view kRenderWord = "render";
constexpr size_t kRenderFields = 12; // the word and eleven values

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

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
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

std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(sep, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::optional<int> Int(std::string_view text, int lo, int hi) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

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

std::string FormatWorkItem(const BatchWorkItem& item) {
    std::string line(kRenderWord);
    for (const std::string& field :
         {Escape(item.SongPath), Escape(item.ArrPath), Escape(item.OutputPath), Tracks(item.Tracks),
          std::to_string(item.OutputFormat), std::to_string(item.OutputBitDepth),
          std::to_string(item.BitRate), std::to_string(item.VBRPreset),
          std::string(item.NormalizeMaxPeak ? "1" : "0"), std::to_string(item.IsrcNumber),
          std::to_string(item.NoteWorkers)})
        line += '\t' + field;
    return line;
}

std::optional<BatchWorkItem> ParseWorkItem(std::string_view line) {
    const std::vector<std::string_view> f = Split(line, '\t');
    if (f.size() != kRenderFields || f[0] != kRenderWord) return std::nullopt;
    BatchWorkItem item;
    const auto song = Unescape(f[1]), arr = Unescape(f[2]), out = Unescape(f[3]);
    const auto tracks = ParseTracks(f[4]);
    const auto format = Int(f[5], 0, 6), depth = Int(f[6], 0, 2);
    const auto rate = Int(f[7], 0, 100000), vbr = Int(f[8], 0, 100);
    const auto norm = Int(f[9], 0, 1), isrc = Int(f[10], 0, 99999);
    const auto workers = Int(f[11], 1, 1024);
    if (!song || song->empty() || !arr || !out || out->empty() || !tracks || !format || !depth ||
        !rate || !vbr || !norm || !isrc || !workers)
        return std::nullopt;
    item.SongPath = *song;
    item.ArrPath = *arr;
    item.OutputPath = *out;
    item.Tracks = *tracks;
    item.OutputFormat = *format;
    item.OutputBitDepth = *depth;
    item.BitRate = *rate;
    item.VBRPreset = *vbr;
    item.NormalizeMaxPeak = *norm == 1;
    item.IsrcNumber = *isrc;
    item.NoteWorkers = *workers;
    return item;
}

std::string WorkerTempName(const std::string& output, long pid) {
    const std::filesystem::path p(output);
    const std::string name =
        "." + p.stem().string() + ".part" + std::to_string(pid) + p.extension().string();
    return (p.parent_path() / name).string();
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
    std::string text = reply.Text.empty() ? std::string("unknown error") : reply.Text;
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
    if (line.starts_with("error ") && line.size() > 6)
        return WorkerReply{WorkerReply::Kind::Error, 0, std::string(line.substr(6))};
    return std::nullopt;
}

} // namespace tv
