/*
 * Turns song, track and effect settings into the text values of an arrangement's keys and back.
 * Most values have a writer and a matching reader, and a change to the field order or separators
 * of one must be made in the other. Several readers depend on the file's version, so
 * ReadArrVersion has to run before them. Numbers pass through StrictInt where bad text must be
 * refused, or LeadingInt where it may count as 0, and Clamped then fits them to the field. Track
 * flags are stored by OrigTrack, which ties them to a track wherever it now stands in Song().
 */
#include "core/arrangement_keys.h"

#include "core/common.h"
#include "core/document_host.h"
#include "core/song.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace tv {
namespace {

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The whole text (blanks around allowed) as an integer.
bool StrictInt(std::string_view s, int64_t& value) {
    s = TrimBlanks(s);
    // from_chars does not accept a leading plus sign, so it is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Both tests matter: the first refuses numbers that do not fit, the second refuses trailing
    // text such as "12x".
    return ec == std::errc() && end == s.data() + s.size();
}

// The integer the text begins with; 0 when it begins with none.
int64_t LeadingInt(std::string_view s) {
    s = TrimBlanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int64_t value = 0;
    // The result code is ignored on purpose: from_chars leaves value at 0 when there is no number
    // or it does not fit. "12abc" gives 12, "abc" gives 0.
    std::from_chars(s.data(), s.data() + s.size(), value);
    return value;
}

// Limits instead of wrapping: for uint8_t, 300 becomes 255 and -5 becomes 0.
template <typename T> T Clamped(int64_t v) {
    return static_cast<T>(
        std::clamp<int64_t>(v, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

std::vector<std::string> Split(std::string_view text, std::string_view separators, bool skipEmpty) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs one step past the end so that the last part is added too. Without skipEmpty, n
    // separators always give n + 1 parts, and empty text gives one empty part; callers that count
    // separators first rely on this when they index the result. "a,,b" gives "a", "", "b", or "a",
    // "b" with skipEmpty.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && separators.find(text[i]) == std::string_view::npos) continue;
        if (!skipEmpty || i > start) parts.emplace_back(text.substr(start, i - start));
        start = i + 1;
    }
    return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

bool PlaysOnChannel(int channel) {
    const SongGlobals& song = Song();
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255); ++t)
        if (song.TrackInfo[static_cast<size_t>(t)].MidiChnl == channel) return true;
    return false;
}

// Sets the flag of every track whose OrigTrack is r.
void SetFlagOfOrigTrack(int r, bool flag, bool active) {
    SongGlobals& song = Song();
    // Does not stop at the first match, because several tracks may share one OrigTrack.
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255); ++t) {
        TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
        if (ti.OrigTrack != r) continue;
        if (active)
            ti.Active = flag;
        else
            ti.Play = flag;
    }
}

// One "0"/"1" character per OrigTrack.
void ApplyCharFlags(const std::string& text, bool active) {
    // Character r - 1 belongs to OrigTrack r; characters past the 255th are ignored.
    const size_t n = std::min<size_t>(text.size(), 255);
    for (size_t r = 1; r <= n; ++r)
        SetFlagOfOrigTrack(static_cast<int>(r), text[r - 1] == '1', active);
}

size_t Count(std::string_view s, char c) {
    return static_cast<size_t>(std::count(s.begin(), s.end(), c));
}

} // namespace

std::string VersionDigits(const std::string& dotted) {
    std::string digits;
    for (char c : dotted)
        if (c != '.') digits += c;
    return digits;
}

int32_t OwnVersionNumber() {
    if (Common().ProgramVersion.empty()) GetVersionInfo();
    int64_t v = 0;
    return StrictInt(VersionDigits(Common().ProgramVersion), v) ? Clamped<int32_t>(v) : 0;
}

bool ReadArrVersion(const MemIniFile& arr, int32_t& version) {
    // A file without a version is treated like one written by this program, so the newest rules
    // apply to it.
    if (!arr.ValueExists("File", "Version")) {
        version = OwnVersionNumber();
        return true;
    }
    int64_t v = 0;
    // A version that is present but not a whole number is refused, and the caller's variable keeps
    // its value.
    if (!StrictInt(arr.ReadString("File", "Version"), v)) return false;
    version = Clamped<int32_t>(v);
    return true;
}

int32_t TrackKeyNumber(int32_t version, int track) {
    // Up to version 1326 the keys carry the track's position, after that its OrigTrack. A track
    // outside 1..255 is returned unchanged, which also guards the index below.
    if (version <= 1326 || track < 1 || track > 255) return track;
    return Song().TrackInfo[static_cast<size_t>(track)].OrigTrack;
}

std::string TrackKey(int32_t number, std::string_view suffix) {
    return "Track " + std::to_string(number) + " " + std::string(suffix);
}

std::string PlayFlagsText(bool active) {
    const SongGlobals& song = Song();
    const int n = std::clamp(song.NumTracks, 0, 255);
    std::string text;
    // The outer loop runs over OrigTrack numbers, so the flags come out in that order and not in
    // track order. If tracks 1 and 2 have OrigTrack 2 and 1 and flags 1 and 0, the text is ",0,1".
    for (int r = 1; r <= n; ++r)
        for (int t = 1; t <= n; ++t) {
            const TrackInfoRec& ti = song.TrackInfo[static_cast<size_t>(t)];
            if (ti.OrigTrack == r) text += (active ? ti.Active : bool(ti.Play)) ? ",1" : ",0";
        }
    return text;
}

void ApplyFlagsText(const std::string& text, bool active) {
    const size_t n = static_cast<size_t>(std::clamp(Song().NumTracks, 0, 255));
    // The form without commas is recognised only when it has exactly one "0" or "1" for each
    // track; other text is read as a comma list.
    if (n > 0 && text.size() == n && text.find_first_not_of("01") == std::string::npos) {
        ApplyCharFlags(text, active);
        return;
    }
    const std::vector<std::string> parts = Split(text, ",", false);
    if (parts.size() <= 2) return;
    // Starts at 1 because the text begins with a comma, which leaves part 0 empty and makes the
    // index equal to the OrigTrack number.
    for (size_t r = 1; r < parts.size() && r <= 255; ++r)
        SetFlagOfOrigTrack(static_cast<int>(r), TrimBlanks(parts[r]) == "1", active);
}

void ReadPlayFlags(const MemIniFile& arr, int32_t version) {
    // Files up to version 962 have one string of flags, which sets Play only. In later ones each
    // key is optional, and a missing key leaves its flags as they are.
    if (version <= 962) {
        if (arr.ValueExists("Arrangement", "ShowTracks"))
            ApplyCharFlags(arr.ReadString("Arrangement", "ShowTracks"), false);
        return;
    }
    if (arr.ValueExists("Arrangement", "Play Tracks"))
        ApplyFlagsText(arr.ReadString("Arrangement", "Play Tracks"), false);
    if (arr.ValueExists("Arrangement", "Active Tracks"))
        ApplyFlagsText(arr.ReadString("Arrangement", "Active Tracks"), true);
}

std::string TracksOrderText() {
    const SongGlobals& song = Song();
    std::vector<std::string> parts;
    // Element t of the list is the OrigTrack of the track now at position t, so the list describes
    // the present order.
    for (int t = 1; t <= std::clamp(song.NumTracks, 0, 255); ++t)
        parts.push_back(std::to_string(song.TrackInfo[static_cast<size_t>(t)].OrigTrack));
    return Join(parts, ",");
}

std::string MidiChnlToVSTBusText(std::array<int32_t, 64>& table) {
    std::vector<std::string> parts;
    for (int i = 0; i < 64; ++i) {
        // Also clears the entry in the caller's table, not just in the text, when no track plays
        // on that channel.
        if (!PlaysOnChannel(i)) table[static_cast<size_t>(i)] = 0;
        parts.push_back(std::to_string(table[static_cast<size_t>(i)]));
    }
    return Join(parts, ",");
}

void ParseMidiChnlToVSTBus(const std::string& text, std::array<int32_t, 64>& table) {
    const std::vector<std::string> parts = Split(text, ",", false);
    for (size_t i = 0; i < parts.size() && i < 64; ++i) {
        const int64_t bus = LeadingInt(parts[i]);
        // An entry is set only for a valid bus and a channel some track plays on; others keep
        // their old value. The caller therefore has to prepare the table, and the tracks must have
        // their channels before this runs.
        if (bus > 0 && bus <= kNumVstBuses && PlaysOnChannel(static_cast<int>(i)))
            table[i] = static_cast<int32_t>(bus);
    }
}

// Both first and last are included, and each number has two keys to remove.
void DeleteObsoleteBusKeys(MemIniFile& arr, int first, int last) {
    for (int n = first; n <= last; ++n) {
        arr.DeleteKey("Arrangement", std::to_string(n));
        arr.DeleteKey("Arrangement", "MidiChnl " + std::to_string(n));
    }
}

std::string ExtrasText(const TrackInfoRec& ti) {
    // The volume is kept in percent but stored on a scale of 127: 80 gives 101.6, stored as 102,
    // and ParseExtras turns 102 back into 80.
    const int vol = static_cast<int>(std::nearbyint(ti.NewVol * 1.27));
    // -1 says that the channel is the track's default; ParseExtras ignores negative channels, so
    // the track then keeps the one it has.
    const int chnl = ti.MidiChnl == ti.DefMidiChnl ? -1 : ti.MidiChnl;
    // The sixth field is a constant that ParseExtras does not use, but it must stay, since the
    // fields after it are found by position.
    return Format("%d,%d,%d,%d,%d,%d,%d,%d,", vol, int(ti.NewPan), int(ti.Transpose),
                  int(ti.VelDyn), ti.Groove, 1, chnl, int(ti.LPFIlterAmount));
}

void ParseExtras(const std::string& text, int32_t version, bool isLayer, TrackInfoRec& ti) {
    // Commas and blanks both separate, and empty parts are dropped, so the trailing comma adds no
    // field. An empty field in the middle would shift those after it.
    const std::vector<std::string> f = Split(text, ", ", true);
    auto field = [&](size_t i, int64_t& v) {
        // A field the text lacks leaves its member untouched, so shorter texts can be read.
        if (i >= f.size()) return false;
        v = LeadingInt(f[i]);
        return true;
    };
    int64_t v = 0;
    if (field(0, v)) ti.NewVol = Clamped<uint16_t>(std::llround(std::nearbyint(v * 100.0 / 127)));
    if (field(1, v)) ti.NewPan = Clamped<int8_t>(v);
    if (field(2, v)) ti.Transpose = Clamped<int8_t>(v);
    if (field(3, v)) ti.VelDyn = Clamped<uint16_t>(v);
    if (field(4, v)) ti.Groove = Clamped<uint8_t>(v);
    // The channel is taken only in the range 0..63, and not for layers or files of version 974.
    if (field(6, v) && v >= 0 && v <= 63 && !isLayer && version != 974)
        ti.MidiChnl = static_cast<int8_t>(v);
    if (field(7, v)) ti.LPFIlterAmount = Clamped<uint8_t>(v);
}

std::string PanSpreadText(TrackInfoRec& ti) {
    // Resets the flag in the track itself, not only in the text, because it has a meaning only
    // with a type set.
    if (ti.PanSpreadType == 0) ti.PanSpreadNoPan = false;
    return Format("%d,%d,%d,%d", ti.PanSpreadType, ti.PanSpreadAmountLeft, ti.PanSpreadAmountRight,
                  ti.PanSpreadNoPan ? 1 : 0);
}

void ParsePanSpread(const std::string& text, TrackInfoRec& ti) {
    // The defaults come first, so text that is refused below leaves the track with no spread and
    // both amounts at 100.
    ti.PanSpreadType = 0;
    ti.PanSpreadAmountLeft = ti.PanSpreadAmountRight = 100;
    ti.PanSpreadNoPan = false;
    if (Count(text, ',') != 3) return;
    const std::vector<std::string> f = Split(text, ",", false);
    int64_t type = 0, left = 0, right = 0;
    // All three numbers must parse before one is stored, so bad text cannot leave a half-changed
    // track. The comma count above guarantees that f[0] to f[3] exist.
    if (!StrictInt(f[0], type) || !StrictInt(f[1], left) || !StrictInt(f[2], right)) return;
    ti.PanSpreadType = Clamped<uint8_t>(type);
    ti.PanSpreadAmountLeft = Clamped<uint8_t>(left);
    ti.PanSpreadAmountRight = Clamped<uint8_t>(right);
    ti.PanSpreadNoPan = TrimBlanks(f[3]) == "1" && type >= 1;
}

std::string ProgListText(TrackInfoRec& ti, const std::function<BankPathResult(int prog)>& bankPath,
                         const std::string& defSf2) {
    // Brings the stored count in line with the list, limited to what 16 bits hold.
    ti.numProgs = static_cast<uint16_t>(std::min<size_t>(ti.Progs.size(), 0xFFFF));
    std::vector<std::string> entries;
    std::string previous;
    for (size_t i = 0; i < ti.Progs.size(); ++i) {
        BankPathResult bank = bankPath(static_cast<int>(i));
        // A program whose bank cannot be resolved is still written, with the default SoundFont, so
        // the entries keep matching Progs by position.
        if (!bank.Error.empty()) {
            ods("SaveTrackProgData error " + bank.Error);
            bank.Path = defSf2;
        }
        // A semicolon separates the entries, so one inside a path would split it; "?" cannot occur
        // in a Windows file name and so marks the place.
        std::replace(bank.Path.begin(), bank.Path.end(), ';', '?');
        // The path is written only when it differs from that of the entry before: "a.sf2>0:1; 0:5;
        // b.sf2>0:2" has its first two programs in a.sf2. A reader must carry the last path along.
        std::string entry = bank.Path != previous ? bank.Path + ">" : std::string();
        entry += std::to_string(ti.Progs[i].ArrBank) + ":" + std::to_string(ti.Progs[i].ArrPreset);
        entries.push_back(std::move(entry));
        previous = bank.Path;
    }
    return Join(entries, "; ");
}

std::string SilentProgsText(const TrackInfoRec& ti) {
    bool any = false;
    std::vector<std::string> parts;
    for (const TProgsRec& p : ti.Progs) {
        any = any || p.Silent;
        parts.push_back(p.Silent ? "1" : "0");
    }
    // Empty text means that no program is silent; otherwise each program has its flag, as in
    // "0,1,0".
    return any ? Join(parts, ",") : std::string();
}

// The length follows the text and not a track's program list, and empty text gives one false, so
// the caller has to check the index.
std::vector<bool> ParseSilentProgs(const std::string& text) {
    std::vector<bool> silent;
    for (const std::string& part : Split(text, ",", false))
        silent.push_back(TrimBlanks(part) == "1");
    return silent;
}

std::string VstiText(const VstiInfo& v) {
    std::string text = v.FileName + ">" + std::to_string(v.Instance) + ">" +
                       std::to_string(v.Program) + ">" + (v.LockedProg ? "1" : "0") + ">" +
                       (v.MustBeChnlZero ? "1" : "0");
    // The window position is added only for a plug-in with an editor, so the text has five fields
    // or seven.
    if (v.HasEditor) text += ">" + std::to_string(v.Left) + ">" + std::to_string(v.Top);
    return text;
}

std::string MidiOutPortText(int port, const std::function<std::string(int)>& portName) {
    // Ports 1 to 999 are stored by name; other numbers are stored as digits and portName is not
    // called for them.
    return port >= 1 && port <= 999 ? portName(port) : std::to_string(port);
}

uint8_t ParseGigaDims(const std::string& text) {
    if (Count(text, ',') < 4) return 0;
    const std::vector<std::string> f = Split(text, ",", false);
    uint8_t bits = 0;
    // Field k sets bit k, so "1,0,1,0,0" gives 1 + 4 = 5. Text with fewer than five fields gives
    // 0, and fields after the fifth are ignored.
    for (size_t k = 0; k < 5 && k < f.size(); ++k)
        if (TrimBlanks(f[k]) == "1") bits = static_cast<uint8_t>(bits | (1u << k));
    return bits;
}

std::string EffectKey(const EffectEntry& e) {
    return e.Name + "(" + std::to_string(e.Instance) + ")";
}

std::string EffectValue(const EffectEntry& e) {
    // A hidden window with a negative coordinate is stored at 0, 0; a visible one keeps its
    // negative coordinates.
    const bool noPosition = !e.Visible && (e.Left < 0 || e.Top < 0);
    const std::string position =
        noPosition ? "0?0" : std::to_string(e.Left) + "?" + std::to_string(e.Top);
    return e.FileName + "?" + (e.Active ? "1" : "0") + "?" + std::to_string(e.Program) + "?" +
           (e.Replace ? "1" : "0") + "?" + position + "?" + (e.Visible ? "1" : "0") + "?" +
           std::to_string(e.MixVal);
}

int32_t EffectInstanceFromKey(const std::string& key) {
    for (auto [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
        // Searches from the end, so brackets within the name do no harm: "Amp (old)(2)" gives 2.
        // Square brackets are tried when the round ones hold no whole number, and 1 is the answer
        // when neither does.
        const size_t o = key.find_last_of(open);
        if (o == std::string::npos) continue;
        const size_t c = key.find(close, o);
        if (c == std::string::npos) continue;
        int64_t v = 0;
        if (StrictInt(std::string_view(key).substr(o + 1, c - o - 1), v))
            return Clamped<int32_t>(v);
    }
    return 1;
}

bool ParseEffectEntry(const std::string& key, const std::string& value, EffectEntry& e) {
    // Five question marks guarantee the six fields f[0] to f[5] read below without further checks.
    if (key.empty() || key[0] == '?' || Count(value, '?') <= 4) return false;
    // Starts from the defaults, which remain in Visible and MixVal when the value has no seventh
    // or eighth field.
    e = EffectEntry{};
    e.Name = key;
    for (auto [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
        const size_t o = key.find_last_of(open);
        if (o != std::string::npos && key.find(close, o) != std::string::npos) {
            // Cuts the name before the last opening bracket, so "Reverb (2)" becomes "Reverb" with
            // the instance read separately.
            e.Name = std::string(TrimBlanks(std::string_view(key).substr(0, o)));
            break;
        }
    }
    e.Instance = EffectInstanceFromKey(key);
    const std::vector<std::string> f = Split(value, "?", false);
    e.FileName = f[0];
    e.Active = LeadingInt(f[1]) != 0;
    e.Program = Clamped<int32_t>(LeadingInt(f[2]));
    e.Replace = LeadingInt(f[3]) != 0;
    e.Left = Clamped<int32_t>(LeadingInt(f[4]));
    e.Top = Clamped<int32_t>(LeadingInt(f[5]));
    if (f.size() > 6) e.Visible = LeadingInt(f[6]) != 0;
    if (f.size() > 7) e.MixVal = Clamped<int32_t>(LeadingInt(f[7]));
    return true;
}

void GetEffectsDetails(const std::string& entry, std::string& fileName, bool& active,
                       int32_t& program, bool& replace, int32_t& left, int32_t& top) {
    // Exactly five question marks mean the form with six fields. Any other count goes to the older
    // reading below, which still takes the file name from before the first "?"; AddChainPrograms
    // needs no more than that.
    if (Count(entry, '?') == 5) {
        const std::vector<std::string> f = Split(entry, "?", false);
        fileName = f[0];
        active = LeadingInt(f[1]) != 0;
        program = Clamped<int32_t>(LeadingInt(f[2]));
        replace = LeadingInt(f[3]) != 0;
        left = Clamped<int32_t>(LeadingInt(f[4]));
        top = Clamped<int32_t>(LeadingInt(f[5]));
        return;
    }
    // Oldest form: file?A"program^R;left,top
    const size_t q = entry.find('?');
    fileName = entry.substr(0, q);
    // These values stand for whatever the text leaves out, as each part after the file name is
    // optional.
    active = false;
    program = 0;
    replace = true;
    left = top = -1;
    if (q == std::string::npos) return;
    std::string_view rest = std::string_view(entry).substr(q + 1);
    if (!rest.empty()) {
        active = rest[0] == '1';
        rest.remove_prefix(1);
    }
    if (!rest.empty() && rest[0] == '"') {
        rest.remove_prefix(1);
        // A missing "^" or ";" gives npos, and the minimum then picks the end of the text or the
        // limit of 99 characters.
        const size_t end = std::min({rest.find_first_of("^;"), rest.size(), size_t{99}});
        program = Clamped<int32_t>(LeadingInt(rest.substr(0, end)));
        rest.remove_prefix(end);
    }
    if (!rest.empty() && rest[0] == '^') {
        rest.remove_prefix(1);
        if (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') {
            replace = rest[0] != '0';
            rest.remove_prefix(1);
        }
    }
    const size_t semi = rest.find(';');
    if (semi == std::string_view::npos) return;
    // In full, r.dll?1"5^0;20,30 gives active, program 5, replace off, left 20 and top 30.
    rest.remove_prefix(semi + 1);
    const size_t comma = rest.find(',');
    left = Clamped<int32_t>(LeadingInt(rest.substr(0, comma)));
    if (comma != std::string_view::npos)
        top = Clamped<int32_t>(LeadingInt(rest.substr(comma + 1, 5)));
}

int32_t FloatBits(float value) {
    int32_t bits;
    // Copies the bit pattern, as reading a float through an integer pointer is undefined in C++.
    // 1.0 gives 1065353216, and BitsFloat turns it back without loss.
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

float BitsFloat(int32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteAutoList(MemIniFile& arr, const char* section, const TAutoList& list, bool isFloat) {
    // Removes the old points first; otherwise a shorter list would leave the higher numbers of a
    // longer one behind.
    arr.EraseSection(section);
    arr.WriteInteger(section, "Count", static_cast<int64_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const TAutoPar& p = list[i];
        // Value first, then time: 0.5 at 480 is written as "0.500000;480".
        arr.WriteString(section, std::to_string(i),
                        isFloat ? Format("%f;%d", static_cast<double>(p.SValue), p.When)
                                : Format("%d;%d", p.IValue, p.When));
    }
}

TAutoList ReadAutoList(const MemIniFile& arr, const char* section, bool isFloat) {
    // Count names at most as many points as the section has keys.
    const int64_t count = std::min<int64_t>(arr.ReadInteger(section, "Count", 0),
                                            static_cast<int64_t>(arr.ReadSection(section).size()));
    // The limit keeps a huge Count from allocating a huge list, and a negative one gives an empty
    // list.
    TAutoList list(static_cast<size_t>(std::max<int64_t>(count, 0)));
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string text = arr.ReadString(section, std::to_string(i));
        const size_t semi = text.find(';');
        // An entry without a semicolon keeps its default point, so those after it stay at their
        // own index.
        if (semi == std::string::npos) continue;
        const std::string value = text.substr(0, semi);
        if (isFloat)
            list[i].SValue = static_cast<float>(GetFloatVal(value));
        else
            list[i].IValue = Clamped<int32_t>(LeadingInt(value));
        // Reads at most nine characters, and nine digits fit an int32_t.
        list[i].When = Clamped<int32_t>(LeadingInt(std::string_view(text).substr(semi + 1, 9)));
    }
    return list;
}

// The names for bus 0 and the numbered buses must stay equal to those that ArrangementProgramFiles
// spells out itself.
std::string EffectChainSection(int bus) {
    if (bus < 0) return "VST Main X Effects";
    if (bus == 0) return "VST Main Bus Effects";
    return Format("VST Bus%d Effects", bus);
}

} // namespace tv
