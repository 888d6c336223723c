// Values of SFZ opcodes and the file-name rules of SFZ samples.
#include "banks/sfz_reader.h"

#include "banks/zone_build.h"
#include "platform/file_util.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>

namespace tv {

namespace {

std::string Upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The index is the key number and the octave is k / 12 - 1, so entry 0 is "C-1", 60 is "C4" and
// 127 is "G9". Built at the first call, then shared. Black keys are spelled with sharps only.
const std::array<std::string, 128>& NoteNames() {
    static const std::array<std::string, 128> names = [] {
        static const char* const pitch[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                              "F#", "G",  "G#", "A",  "A#", "B"};
        std::array<std::string, 128> n;
        for (int k = 0; k < 128; ++k)
            n[k] = std::string(pitch[k % 12]) + std::to_string(k / 12 - 1);
        return n;
    }();
    return names;
}

std::string RemoveAll(std::string s, char c) {
    s.erase(std::remove(s.begin(), s.end(), c), s.end());
    return s;
}

} // namespace

// A number counts only when it takes up the whole text: "300" gives 255, while "60x" goes on to
// the note names, matches none and gives 0.
int GetKeyNumber(const std::string& Text) {
    long value = 0;
    const char* end = Text.data() + Text.size();
    auto [p, ec] = std::from_chars(Text.data(), end, value);
    if (ec == std::errc() && p == end) return static_cast<int>(std::clamp(value, 0L, 255L));
    // from_chars leaves value at 0 when the digits do not fit a long, so the sign decides which
    // end of the range is meant.
    if (ec == std::errc::result_out_of_range) return Text[0] == '-' ? 0 : 255;
    const auto& names = NoteNames();
    const std::string up = Upper(Text);
    for (int k = 0; k < 128; ++k)
        if (names[k] == up) return k;
    return 0;
}

double GetSingle(const std::string& Text, bool TimeMode) {
    std::string t = Text;
    if (!t.empty() && (t[0] == '.' || t[0] == ',')) t = "0" + t;
    const double v = GetFloatVal(t);
    if (!TimeMode) return v;
    // Zero and negative times end at -12000 too, so TimeCents gets no value without a logarithm.
    return v >= 0.001 ? TimeCents(v) : -12000;
}

std::string ShortSampleName(const std::string& path) {
    std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    // Characters are dropped one kind at a time, and only while the name is still too long, so a
    // name that fits keeps its separators.
    for (char c : {' ', '_', '-'})
        if (name.size() > 19) name = RemoveAll(name, c);
    // 7 characters from the front and 12 from the end make 19. The end often tells samples apart:
    // "ConcertGrandSustainC4v127" becomes "ConcertustainC4v127".
    if (name.size() > 19) name = name.substr(0, 7) + name.substr(name.size() - 12);
    return name.substr(0, 19);
}

struct TFolderNames::Listing {
    std::unordered_map<std::string, std::string> exact;  // name -> name
    std::unordered_map<std::string, std::string> folded; // folded name -> first such name
};

std::string TFolderNames::Find(const std::string& folder, const std::string& name) {
    // A reference into the map, so the listing made below is stored for later calls. A folder that
    // cannot be opened is stored as an empty listing and finds nothing until Forget.
    std::shared_ptr<Listing>& listing = listings_[folder];
    if (!listing) {
        listing = std::make_shared<Listing>();
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string entryName = entry.path().filename().string();
            listing->exact.emplace(entryName, entryName);
            // emplace does not replace an entry, which keeps the first of several names that
            // differ only in case.
            listing->folded.emplace(FoldCase(entryName), entryName);
        }
    }
    if (auto it = listing->exact.find(name); it != listing->exact.end()) return it->second;
    auto it = listing->folded.find(FoldCase(name));
    return it == listing->folded.end() ? std::string() : it->second;
}

// The key is the folder text exactly as Find got it; another spelling of the same folder is a
// separate listing.
void TFolderNames::Forget(const std::string& folder) {
    listings_.erase(folder);
}

std::string FindFileNoCase(const std::string& path, TFolderNames* names) {
    namespace fs = std::filesystem;
    // With listings at hand the exact name is found in them too.
    if (!names && FileExists(path)) return path;
    TFolderNames once;
    TFolderNames& folders = names ? *names : once;
    const fs::path p(path);
    fs::path found = p.root_path();
    for (const fs::path& part : p.relative_path()) {
        // A relative path starts with nothing found yet: "." is listed, but the result gets no
        // "./" in front.
        const std::string folder = found.empty() ? std::string(".") : found.string();
        const std::string entry = folders.Find(folder, part.string());
        if (entry.empty()) return "";
        found /= entry;
    }
    // A listing kept from earlier calls may name a file that is gone by now, hence the last look
    // at the disk.
    return FileExists(found.string()) ? found.string() : "";
}

} // namespace tv
