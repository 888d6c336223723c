// The real MIDI files of Debian packages and midicsv's view of a MIDI file: the notes of each
// track (tick, channel, key, velocity, length paired first in, first out, on our tick scale)
// and the tempo changes, as the reader must produce them. Used by the peer test of the reader
// and by the round trip of the writer.
#pragma once
#include "core/song.h"
#include "tools/mididump/song_dump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tv::test {

namespace fs = std::filesystem;

inline const char* const kFolders[] = {"/usr/share/planetblupi/music",
                                       "/usr/share/games/openttd/baseset/openmsx"};

inline std::vector<fs::path> RealMidiFiles() {
    std::vector<fs::path> files;
    for (const char* folder : kFolders) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec))
            if (entry.path().extension() == ".mid") files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline std::vector<std::string> RunMidicsv(const fs::path& file) {
    std::vector<std::string> lines;
    std::string cmd = "midicsv '" + file.string() + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return lines;
    char buf[4096];
    std::string line;
    while (std::fgets(buf, sizeof buf, pipe)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            lines.push_back(line);
            line.clear();
        }
    }
    pclose(pipe);
    return lines;
}

// What the CSV says the reader must produce.
struct Expected {
    int format = -1;
    int division = 0;
    std::map<int, std::vector<std::string>> notes; // dump lines per track
    std::set<std::pair<int, int>> tempos;          // (tick, tempo)
};

// Notes of one track: pairing and the settling of notes left open, on our tick scale.
class TrackNotes {
public:
    explicit TrackNotes(int track) : track_(track) {}

    void On(int tick, int chnl, int key, int vel) {
        TrackDataRec ev;
        ev.When = tick, ev.Ctrl = kNoteOn, ev.Note = static_cast<uint8_t>(key);
        ev.Chnl = static_cast<int8_t>(chnl), ev.Vel = static_cast<uint8_t>(vel);
        notes_.push_back(ev);
        open_[{chnl, key}].push_back(notes_.size() - 1);
    }
    void Off(int tick, int chnl, int key) {
        auto& fifo = open_[{chnl, key}];
        if (fifo.empty()) return;
        TrackDataRec& ev = notes_[fifo.front()];
        ev.NLength = std::max(tick - ev.When, 1);
        fifo.pop_front();
    }
    std::vector<std::string> Finish() {
        for (auto& [ck, fifo] : open_) {
            if (ck.second == 0) continue;
            for (size_t i = 0; i + 1 < fifo.size(); ++i)
                notes_[fifo[i]].NLength = notes_[fifo[i + 1]].When - notes_[fifo[i]].When;
        }
        std::vector<std::string> lines;
        for (const auto& ev : notes_)
            if (ev.NLength > 0) lines.push_back(DumpEvent(track_, ev));
        return lines;
    }

private:
    int track_;
    std::vector<TrackDataRec> notes_;
    std::map<std::pair<int, int>, std::deque<size_t>> open_;
};

// The first six comma-separated fields of a CSV line, blanks trimmed.
inline std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> out;
    out.reserve(6);
    size_t pos = 0;
    while (pos <= line.size() && out.size() < 6) {
        size_t end = line.find(',', pos);
        if (end == std::string::npos) end = line.size();
        size_t b = line.find_first_not_of(' ', pos);
        out.push_back(b < end ? line.substr(b, end - b) : "");
        pos = end + 1;
    }
    return out;
}

inline Expected FromCsv(const std::vector<std::string>& csv) {
    Expected exp;
    double scale = 1.0;
    std::map<int, std::unique_ptr<TrackNotes>> tracks;
    std::map<int, std::pair<int, int64_t>> clock; // track -> (last CSV tick, our tick)
    for (const auto& line : csv) {
        auto f = Fields(line);
        if (f.size() < 3) continue;
        int track = std::stoi(f[0]);
        int tick = std::stoi(f[1]);
        const std::string& type = f[2];
        if (type == "Header") {
            exp.format = std::stoi(f[3]);
            exp.division = std::stoi(f[5]);
            if (exp.division > 1024) scale = static_cast<double>(1024.0f / exp.division);
            continue;
        }
        auto& [lastCsv, ours] = clock[track];
        int delta = tick - lastCsv;
        lastCsv = tick;
        ours +=
            delta > 0 && scale < 1.0 ? static_cast<int64_t>(std::nearbyint(delta * scale)) : delta;
        int when = static_cast<int>(ours);
        auto& notes = tracks[track];
        if (!notes) notes = std::make_unique<TrackNotes>(track);
        if (type == "Note_on_c" && std::stoi(f[5]) > 0)
            notes->On(when, std::stoi(f[3]), std::stoi(f[4]), std::stoi(f[5]));
        else if (type == "Note_on_c" || type == "Note_off_c")
            notes->Off(when, std::stoi(f[3]), std::stoi(f[4]));
        else if (type == "Tempo")
            exp.tempos.insert({when, std::stoi(f[3])});
    }
    for (auto& [track, notes] : tracks)
        exp.notes[track] = notes->Finish();
    return exp;
}

// True when midicsv and the real files are there (scripts/setup installs them).
inline bool HaveRealMidiFiles() {
    return !RealMidiFiles().empty() && std::system("command -v midicsv >/dev/null 2>&1") == 0;
}

} // namespace tv::test
