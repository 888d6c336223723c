/*
 * Turns a job's INI text into a flat list of renders in two steps. ReadBatchJob fills a BatchJob
 * with files, schemes and output settings, collecting some conversion errors as text instead of
 * stopping. PlanBatchJob then opens each file through the caller's function and, for each scheme,
 * expands the track set into one entry per variation. The running number and the cache of track
 * sets live for the whole plan and are shared by its songs. Nothing is rendered or written here;
 * the disk is only asked which files and folders exist.
 */
#include "browser/batch_job.h"

#include "platform/file_util.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <map>

namespace tv::browser {
namespace {

constexpr int kMaxVolume = 65535; // a track's NewVol is a 16-bit word

// Gives at least one part even for empty text, which is why callers may read parts[0] unchecked.
// "mp3,VBR,4" gives "mp3", "VBR" and "4"; a trailing separator adds an empty last part.
std::vector<std::string> SplitAt(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        parts.emplace_back(TrimLine(text.substr(start, end - start)));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

bool IsNumber(std::string_view key) {
    return !key.empty() &&
           std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole value as an integer, or the conversion error the user is shown.
std::optional<int> StrictInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "128k", and ec catches values too large for int.
    // from_chars takes a leading minus but no plus sign or spaces.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> StrictBool(const std::string& text) {
    if (SameText(text, "true")) return true;
    if (SameText(text, "false")) return false;
    if (std::optional<int> n = StrictInt(text)) return *n != 0;
    return std::nullopt;
}

std::string NotAnInteger(const std::string& text, const std::string& type) {
    return "'" + text + "' is not a valid integer value for " + type + " type";
}

// [Files]: numbered lines only; a file that exists, or every "*.mid" of a folder ("folder/*")
// or of its tree ("folder/**") when the folder exists.
std::vector<std::string> ListedFiles(const MemIniFile& ini, const std::string& openSong) {
    std::vector<std::string> files;
    const auto lines = ini.ReadSectionValues("Files");
    for (const auto& [key, value] : lines) {
        if (!IsNumber(key)) continue;
        // An existing file is taken as it stands, before the value is tried as a folder pattern.
        if (FileExists(value)) {
            files.push_back(value);
            continue;
        }
        const bool tree = value.ends_with("/**");
        if (!tree && !value.ends_with("/*")) continue;
        const std::string folder = value.substr(0, value.size() - (tree ? 2 : 1));
        if (!DirectoryExists(folder)) continue;
        for (std::string& f : ListFiles(folder, "*.mid", tree))
            files.push_back(std::move(f));
    }
    // The open song stands in only when the section has no lines at all. Lines that match no file
    // leave the list empty.
    if (lines.empty() && !openSong.empty()) files.push_back(openSong);
    return files;
}

// "[filename]_[Name]" or "[Name]": the section the scheme line names.
std::string SchemeName(const std::string& value) {
    const std::vector<std::string> parts = SplitAt(value, '_');
    // "[filename]_[Piano]" splits into "[filename]" and "[Piano]" and yields "Piano"; a plain
    // "[Piano]" yields the same.
    std::string name = SameText(parts[0], "[filename]") && parts.size() > 1 ? parts[1] : parts[0];
    if (name.starts_with('[')) name.erase(0, 1);
    if (name.ends_with(']')) name.pop_back();
    return name;
}

void ReadSchemes(BatchJob& job) {
    bool runNumberSeen = false;
    for (const auto& [key, value] : job.ini.ReadSectionValues("Schemes")) {
        // Only the first line with this key is the setting; a later one is treated as a scheme
        // line. A value that does not convert is reported and leaves addRunNum false.
        if (!runNumberSeen && key == "Add running number") {
            runNumberSeen = true;
            if (std::optional<bool> on = StrictBool(value))
                job.addRunNum = *on;
            else
                job.errors.push_back("'" + value + "' is not a valid boolean value");
            continue;
        }
        if (value.empty()) continue;
        std::string name = SchemeName(value);
        if (!name.empty() && job.ini.SectionExists(name)) job.schemes.push_back(std::move(name));
    }
}

struct FormatRow {
    const char* type;
    int format;
};
// There is no "wav" row: that type, like an unknown one, finds no row, and ReadFormat leaves the
// default WAV settings in place.
constexpr FormatRow kFormatTypes[] = {{"mp3", afMp3}, {"ogg", afOgg}, {"flac", afFlac},
                                      {"ape", afApe}, {"wma", afWma}, {"m4a", afM4a}};

// "Format": the type, then ",VBR[,preset]" or ",bitrate" for the compressed types. A type
// without its encoder is WAV; a number that does not convert leaves the defaults.
void ReadFormat(BatchJob& job, const std::string& value, const FormatAvailability& have) {
    const std::vector<std::string> parts = SplitAt(value, ',');
    const FormatRow* row = nullptr;
    for (const FormatRow& r : kFormatTypes)
        if (SameText(parts[0], r.type)) row = &r;
    if (!row || !have.Has(row->format)) return;
    // Works on a copy so that a bad number leaves job.output wholly unchanged, format and
    // extension included. The copy also carries over the skip and normalise settings that
    // ReadOutput has already stored.
    BatchOutputSettings out = job.output;
    out.format = row->format;
    out.extension = FormatInfo(row->format).Ext;
    if (IsLossy(row->format) && parts.size() > 1) {
        const bool vbr = SameText(parts[1], "VBR");
        // "mp3,VBR" uses preset 2, "mp3,VBR,4" preset 4, and "mp3,192" a bit rate of 192. The
        // conditional yields a temporary string, which the const reference keeps alive to the end
        // of the block.
        const std::string& number =
            vbr ? (parts.size() > 2 ? parts[2] : std::string("2")) : parts[1];
        std::optional<int> n = StrictInt(number);
        if (!n) {
            job.errors.push_back(NotAnInteger(number, parts[0]));
            return;
        }
        (vbr ? out.vbr : out.bitRate) = *n;
    }
    job.output = out;
}

// [Output]; false when the user gave up on a missing folder.
bool ReadOutput(BatchJob& job, const BatchJobContext& context) {
    const MemIniFile& ini = job.ini;
    job.output.skipConverted =
        StrictBool(ini.ReadString("Output", "Skip converted")).value_or(false);
    std::string folder = ini.ReadString("Output", "Folder");
    if (!DirectoryExists(folder)) {
        std::optional<std::string> chosen =
            context.chooseFolder ? context.chooseFolder(folder) : std::nullopt;
        // Without a chooser or a choice, reading ends here: the folder from the context stays, and
        // the volume scan and the format are not read.
        if (!chosen) return false;
        folder = *chosen;
    }
    if (!folder.ends_with('/')) folder += '/';
    job.outputFolder = folder;
    job.outputFolderSet = true;
    const std::string scan = ini.ReadString("Output", "Scan for max volume");
    // The percent sign is required: "95%" gives 95, while "95" gives 0 and so no scan.
    job.output.normalisePercent = scan.ends_with('%') ? BatchVolume(scan) : 0;
    ReadFormat(job, ini.ReadString("Output", "Format"), context.have);
    return true;
}

void RemoveSeparators(std::string& part) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 text, from comparing as negative and being
    // replaced as control characters.
    for (char& c : part)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
}

std::string BaseName(const std::string& path) {
    std::string name = ExtractFileName(path);
    // A dot in first place is kept, so a name like ".mid" does not become empty.
    if (size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

// The schemes' variations by scheme and track count: songs alike read the job once.
using TrackSetCache = std::map<std::pair<std::string, int>, std::optional<BatchTrackSet>>;

// The song's variations, or why it has none.
void PlanSong(const BatchJob& job, const std::string& path, const BatchSongTracks& tracks,
              int& runNum, TrackSetCache& sets, BatchPlan& plan) {
    const int count = static_cast<int>(tracks.numNotes.size());
    // Schemes address tracks from the first one with notes. With note counts 0, 0, 120, 0, 80,
    // first is 2 and numTracks is 3: the silent track in between still takes a column.
    int first = 0;
    while (first < count && tracks.numNotes[static_cast<size_t>(first)] <= 0)
        ++first;
    BatchPlanEntry entry;
    entry.variation.songPath = path;
    if (first == count) {
        entry.kind = BatchPlanEntry::Kind::NoNotes;
        plan.entries.push_back(entry);
        return;
    }
    const int numTracks = count - first;
    const std::string base = BaseName(path);
    std::vector<int> play = tracks.play, newVol = tracks.newVol;
    // Makes both lists as long as the track table, since they are indexed by track below. Missing
    // entries play at volume 100.
    play.resize(static_cast<size_t>(count), 1);
    newVol.resize(static_cast<size_t>(count), 100);
    for (const std::string& scheme : job.schemes) {
        // A scheme that gives no track set is cached too, as an empty optional, so it is not
        // looked up again for the same track count. References into a std::map stay valid when
        // later schemes are added.
        auto [it, added] = sets.try_emplace({scheme, numTracks});
        if (added) it->second = GetTrackSet(job.ini, scheme, numTracks);
        const std::optional<BatchTrackSet>& set = it->second;
        if (!set) continue;
        for (size_t i = 0; i < set->names.size(); ++i) {
            for (int j = 0; j < numTracks; ++j) {
                const size_t t = static_cast<size_t>(first + j);
                const int v = set->volumes[i][static_cast<size_t>(j)];
                // The scheme overrides the song's own mute state for the addressed tracks. Volume
                // 0 mutes a track and leaves its newVol alone; tracks before first keep the song's
                // settings.
                play[t] = v != 0;
                if (v != 0) newVol[t] = v;
            }
            // The running number advances before the check for an existing file, so skipped
            // variations use one up as well. Repeating an unchanged job thus gives the same names,
            // which "Skip converted" relies on.
            const std::string name = BatchOutputName(base, job.addRunNum ? runNum++ : 0, set->label,
                                                     set->names[i], job.output.extension);
            BatchVariation& v = entry.variation;
            v.play = play;
            v.newVol = newVol;
            v.logName = name;
            v.outputPath = job.outputFolder + name;
            v.output = job.output;
            const bool skip = job.output.skipConverted && FileExists(v.outputPath);
            entry.kind = skip ? BatchPlanEntry::Kind::Skipped : BatchPlanEntry::Kind::Render;
            plan.variations += skip ? 0 : 1;
            plan.entries.push_back(entry);
        }
    }
}

} // namespace

int BatchVolume(std::string_view value) {
    long v = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        // Clamping after each digit keeps the value from overflowing however many digits follow:
        // "70000" reaches 7000, then 65535.
        v = std::min<long>(v * 10 + (c - '0'), kMaxVolume);
    }
    return static_cast<int>(v);
}

BatchJob ReadBatchJob(std::string_view text, const BatchJobContext& context) {
    BatchJob job;
    job.ini.SetText(text);
    // Set before [Output] is read, so the folder in force remains when the job has no such section
    // or the user cancels.
    job.outputFolder = context.outputFolder;
    job.files = ListedFiles(job.ini, context.openSong);
    ReadSchemes(job);
    if (job.ini.SectionExists("Output")) job.complete = ReadOutput(job, context);
    return job;
}

std::optional<BatchTrackSet> GetTrackSet(const MemIniFile& ini, const std::string& scheme,
                                         int numTracks) {
    if (!ini.SectionExists(scheme)) return std::nullopt;
    const std::string tracks = ini.ReadString(scheme, "Tracks");
    if (tracks.empty() || !ini.SectionExists(tracks)) return std::nullopt;
    const auto lines = ini.ReadSectionValues(tracks);
    if (lines.empty()) return std::nullopt;
    BatchTrackSet set;
    // A "Label" that is present but empty stays empty, and BatchOutputName then leaves the label
    // out.
    set.label = ini.ValueExists(scheme, "Label") ? ini.ReadString(scheme, "Label") : scheme;
    for (const auto& [key, value] : lines) {
        if (value.empty()) continue;
        const std::vector<std::string> parts = SplitAt(value, ',');
        set.names.push_back(parts[0]);
        std::vector<int> volumes(static_cast<size_t>(std::max(numTracks, 0)), 100);
        // The first part is the variation's name; each later part is a key in the scheme's section
        // holding that track's volume. For "Solo,loud,off" with three tracks, tracks 1 and 2 take
        // the values of "loud" and "off" and track 3 stays at 100. Surplus parts are ignored.
        for (size_t j = 1; j < parts.size() && j <= volumes.size(); ++j)
            volumes[j - 1] = BatchVolume(ini.ReadString(scheme, parts[j]));
        set.volumes.push_back(std::move(volumes));
    }
    return set;
}

std::string BatchOutputName(const std::string& base, int runNum, const std::string& label,
                            const std::string& variation, const std::string& ext) {
    // Base "song", number 3, label "Demo", variation "Solo" and ".mp3" give
    // "song_03_Demo_Solo.mp3". The number is padded to two digits but not cut, so 123 gives
    // "_123".
    std::string name = base;
    if (runNum > 0) {
        char number[16];
        std::snprintf(number, sizeof number, "_%.2d", runNum);
        name += number;
    }
    std::string safeLabel = label, safeVariation = variation;
    RemoveSeparators(safeLabel);
    RemoveSeparators(safeVariation);
    if (!safeLabel.empty()) name += "_" + safeLabel;
    name += "_" + safeVariation + ext;
    return name;
}

BatchPlan PlanBatchJob(const BatchJob& job, const BatchSongOpener& openSong) {
    BatchPlan plan;
    TrackSetCache sets;
    int runNum = 1;
    for (const std::string& path : job.files) {
        std::optional<BatchSongTracks> tracks;
        // A song that fails to open becomes a Failed entry and the rest of the job goes on. It
        // uses no running number.
        try {
            tracks = openSong(path);
        } catch (const std::exception&) {
            tracks.reset();
        }
        if (!tracks) {
            BatchPlanEntry failed;
            failed.kind = BatchPlanEntry::Kind::Failed;
            failed.variation.songPath = path;
            plan.entries.push_back(failed);
            continue;
        }
        PlanSong(job, path, *tracks, runNum, sets, plan);
    }
    return plan;
}

std::string BatchLogLine(const BatchPlanEntry& entry) {
    switch (entry.kind) {
    case BatchPlanEntry::Kind::Render:
        return entry.variation.logName;
    case BatchPlanEntry::Kind::Skipped:
        return "Skipped " + entry.variation.logName;
    case BatchPlanEntry::Kind::NoNotes:
        return "Skipped " + ExtractFileName(entry.variation.songPath) + ": no track has notes";
    case BatchPlanEntry::Kind::Failed:
        return "Skipped " + ExtractFileName(entry.variation.songPath) + ": it could not be opened";
    }
    return {};
}

std::string BatchSummary(int files, int variations) {
    return "Found " + std::to_string(files) + " MIDI file(s) to process, totalling in " +
           std::to_string(variations) + " variations.";
}

} // namespace tv::browser
