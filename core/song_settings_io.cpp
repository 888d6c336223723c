/*
 * Moves the song-level settings between a SongSettings and the ini sections of an arrangement.
 * Saving is split into separate writers, while one reader loads the settings together and uses the
 * file version to interpret older layouts. The two sides share no table of keys, so a key or
 * encoding changed in a writer must be changed in the reader too. Sections whose keys depend on
 * the data are erased before writing, otherwise removed entries would come back on the next load.
 * Loading may also alter the ini data, since effect entries that fail to parse are deleted.
 */
#include "core/song_settings_io.h"

#include "core/arrangement_keys.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/number_text.h"

#include <cmath>
#include <string>

namespace tv {
namespace {

constexpr const char* kArr = "Arrangement";
constexpr const char* kRegion = "Play region";
constexpr const char* kMarkers = "Pianoroll Markers";

// "bar,beat" with exactly one comma; each number defaults to 1.
bool ParseBarBeat(const std::string& text, int32_t& bar, int32_t& beat) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return false;
    auto number = [](const std::string& s) {
        // stol throws on overflow and on text that does not begin with a number, and the catch
        // turns both into 1: "0,x" gives bar 1, beat 1, while "5,3" gives 5 and 3.
        try {
            const long v = std::stol(s);
            return v >= 1 && v <= 0x7FFFFFFF ? static_cast<int32_t>(v) : 1;
        } catch (const std::exception&) {
            return 1;
        }
    };
    bar = number(text.substr(0, comma));
    beat = number(text.substr(comma + 1));
    return true;
}

// A play-range marker named in files of version 2060 or less.
std::string StoredMarkerName(std::string name) {
    if (name == "Start" || name == "End") return {};
    const size_t cut = name.find(" [");
    // Cuts a bracketed suffix, so "Verse [2]" becomes "Verse". The cut must lie at index 3 or
    // later, so "Ab [2]" stays whole.
    if (cut != std::string::npos && cut + 1 > 3) name.erase(cut);
    return name;
}

bool IsTickValue(const std::string& text, int32_t& tick) {
    try {
        size_t used = 0;
        const long long v = std::stoll(text, &used);
        // Refuses "480x" although stoll reads 480 from it; tick is set only on success.
        if (used != text.size() || v < 0 || v > 0x7FFFFFFF) return false;
        tick = static_cast<int32_t>(v);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ReadEffectChain(MemIniFile& arr, const std::string& section, EffectChain& chain) {
    chain.clear();
    for (const auto& [key, value] : arr.ReadSectionValues(section)) {
        // The pre-processing section also holds this setting; without the skip it would be parsed
        // as an effect and could be deleted.
        if (key == "Use mode" && section == EffectChainSection(-1)) continue;
        EffectEntry e;
        if (ParseEffectEntry(key, value, e))
            chain.push_back(std::move(e));
        else
            arr.DeleteKey(section, key);
    }
}

} // namespace

void WriteMixerAndRegion(MemIniFile& arr, const SongSettings& s) {
    arr.WriteInteger(kArr, "Release Env Decay", s.ReleaseEnvDecay);
    arr.WriteString(kArr, "Left Volume 2", FloatToText(s.MasterVolL));
    arr.WriteString(kArr, "Right Volume 2", FloatToText(s.MasterVolR));
    // Whole percent, which the reader uses only when the "2" key is absent. nearbyint settles
    // halves first, to even in the default rounding mode: 0.125 gives 12.5 and then 12, where
    // llround alone would give 13.
    arr.WriteInteger(kArr, "Left Volume", std::llround(std::nearbyint(s.MasterVolL * 100)));
    arr.WriteInteger(kArr, "Right Volume", std::llround(std::nearbyint(s.MasterVolR * 100)));
    arr.WriteBool(kArr, "Sync LR Vol", s.SyncLRVol);
    arr.WriteBool(kArr, "Sync LR Vol mode", s.SyncLRVolMode);
    arr.WriteInteger(kArr, "Log Vol mode", s.LogVolMode);
    arr.WriteInteger(kArr, "Mixer state", s.MixerState);

    arr.EraseSection("VST effects");
    arr.WriteBool("VST effects", "Bypass all", s.BypassAll);

    // Marker texts serve as keys, so a renamed or deleted marker would otherwise stay in the file
    // under its old text.
    arr.EraseSection(kMarkers);
    for (const UserMarker& m : s.UserMarkers)
        arr.WriteInteger(kMarkers, m.Txt, m.When);

    arr.WriteString("Pianoroll", "Melodic scale", s.MelodicScale);
    arr.WriteInteger("Pianoroll", "Key signature", s.ScaleKey);

    arr.WriteInteger(kRegion, "Marker Start at", s.MarkerStartAt);
    arr.WriteInteger(kRegion, "Marker Stop at", s.MarkerStopAt);
    arr.WriteBool(kRegion, "Use markers", s.UseMarkers);
    const std::string start = Format("%d,%d", s.StartBar, s.StartBeat);
    arr.WriteString(kRegion, "Start at", start);
    // Repeating the start stands for no separate stop: both keys then hold, say, "5,1", and the
    // reader clears HasStop because the texts match.
    arr.WriteString(kRegion, "Stop at", s.HasStop ? Format("%d,%d", s.StopBar, s.StopBeat) : start);
    arr.WriteBool(kRegion, "Loop", s.Loop);
    arr.WriteInteger(kRegion, "Loop count", s.LoopCount);
    arr.WriteBool(kRegion, "Loop continue", s.LoopContinue);
    arr.WriteBool(kRegion, "Loop start pos", s.LoopStartPos);
}

void SaveVSTConfig(MemIniFile& arr, const SongSettings& s,
                       const std::function<void(const EffectEntry&)>& beforeEach) {
    // Bus -1 is the pre-processing chain, 0 the main bus, and 1 to 16 map to BusChains[0] to
    // BusChains[15].
    for (int bus = -1; bus <= kNumVstBuses; ++bus) {
        const std::string section = EffectChainSection(bus);
        const EffectChain& chain = bus < 0    ? s.PreProcChain
                                   : bus == 0 ? s.MainBusChain
                                              : s.BusChains[static_cast<size_t>(bus - 1)];
        arr.EraseSection(section);
        if (bus < 0) arr.WriteInteger(section, "Use mode", s.PreProcUseMode);
        for (const EffectEntry& e : chain) {
            // Skipped before the callback, so beforeEach runs only for effects that are stored.
            if (e.Name.empty()) continue;
            beforeEach(e);
            arr.WriteString(section, EffectKey(e), EffectValue(e));
        }
    }
}

void WriteVoiceLimitAndFactor(MemIniFile& arr, const SongSettings& s) {
    arr.WriteInteger("Options", "Max polyphony", s.VoiceLimit);
    arr.WriteInteger(kArr, "BMP factor", FloatBits(s.BPMFactor));
}

void WriteVolumeAutomation(MemIniFile& arr, const SongSettings& s) {
    // The last argument is false for the volume lists and true for the tempo list;
    // ReadSongSettings must pass the same values.
    WriteAutoList(arr, "MainVolL Auto", s.VolAutoL, false);
    WriteAutoList(arr, "MainVolR Auto", s.VolAutoR, false);
}

void WriteTempoAutomation(MemIniFile& arr, const SongSettings& s) {
    WriteAutoList(arr, "BPM Auto", s.BPMAuto, true);
}

void WriteAlternativesAndOverride(MemIniFile& arr, const SongSettings& s) {
    arr.WriteBool("Options", "Mini Pianoroll range", s.MiniPianorollRange);
    // Keys are list positions: after shrinking from three paths to one, keys 1 and 2 would remain
    // and be read back as alternatives.
    arr.EraseSection("Alternatives");
    for (size_t i = 0; i < s.Alternatives.size(); ++i)
        arr.WriteString("Alternatives", std::to_string(i), s.Alternatives[i]);
    arr.WriteString("Files", "Override", s.OverridePath);
}

// Expects s to hold its defaults on entry, because some fields can stay untouched: the scale
// fields up to version 2054, the marker indexes up to 2060, and bars and beats whose text does not
// parse.
void ReadSongSettings(MemIniFile& arr, int32_t version, SongSettings& s) {
    s.ReleaseEnvDecay = arr.ReadInteger(kArr, "Release Env Decay", -1);
    if (s.ReleaseEnvDecay < 0) s.ReleaseEnvDecay = -1;
    auto volume = [&](const char* key2, const char* key) {
        // The exact text wins; otherwise the percent value is used, so 85 becomes 0.85 and a
        // missing key 1.0.
        if (arr.ValueExists(kArr, key2)) return GetFloatVal(arr.ReadString(kArr, key2));
        return arr.ReadInteger(kArr, key, 100) / 100.0;
    };
    s.MasterVolL = volume("Left Volume 2", "Left Volume");
    s.MasterVolR = volume("Right Volume 2", "Right Volume");
    s.SyncLRVol = arr.ReadBool(kArr, "Sync LR Vol", true);
    s.SyncLRVolMode = arr.ReadBool(kArr, "Sync LR Vol mode", true);
    s.LogVolMode = arr.ReadInteger(kArr, "Log Vol mode", 0);
    s.MixerState = arr.ReadInteger(kArr, "Mixer state", 0);
    // Before version 1040 the states above 3 were numbered one lower, so a stored 4 becomes 5.
    if (version < 1040 && s.MixerState > 3) ++s.MixerState;
    s.BypassAll = arr.ReadBool("VST effects", "Bypass all", false);

    s.UserMarkers.clear();
    s.StartMarkerName.clear();
    s.StopMarkerName.clear();
    for (const auto& [key, value] : arr.ReadSectionValues(kMarkers)) {
        // Up to version 2060 this section also names the play-range markers; they are taken out
        // here so that they do not become user markers.
        if (version <= 2060 && (key == "Start at" || key == "Stop at")) {
            (key == "Start at" ? s.StartMarkerName : s.StopMarkerName) = StoredMarkerName(value);
            continue;
        }
        int32_t tick = 0;
        if (IsTickValue(value, tick)) s.UserMarkers.push_back({key, tick});
    }

    if (version > 2054) {
        s.MelodicScale = arr.ReadString("Pianoroll", "Melodic scale");
        s.ScaleKey = arr.ReadInteger("Pianoroll", "Key signature", -1);
        if (s.ScaleKey < 0) s.ScaleKey = -1;
    }
    s.HorzPosition = arr.ReadInteger("Pianoroll", "Horizontal position", -1);
    s.VertPosition = arr.ReadInteger("Pianoroll", "Vertical position", -1);
    s.MiniPianorollRange = arr.ReadBool("Options", "Mini Pianoroll range", false);

    if (version > 2060) {
        s.MarkerStartAt = std::max(arr.ReadInteger(kRegion, "Marker Start at", 0), 0);
        s.MarkerStopAt = std::max(arr.ReadInteger(kRegion, "Marker Stop at", 0), 0);
    }
    s.UseMarkers = arr.ReadBool(kRegion, "Use markers", true);
    const std::string start = arr.ReadString(kRegion, "Start at");
    const std::string stop = arr.ReadString(kRegion, "Stop at");
    ParseBarBeat(start, s.StartBar, s.StartBeat);
    // Equal texts mean no stop, and StopBar and StopBeat are then left alone; "5,1" and "9,1" set
    // the stop to bar 9, beat 1.
    s.HasStop = stop != start && ParseBarBeat(stop, s.StopBar, s.StopBeat);
    s.Loop = arr.ReadBool(kRegion, "Loop", false);
    s.LoopCount = arr.ReadInteger(kRegion, "Loop count", 0);
    s.LoopContinue = arr.ReadBool(kRegion, "Loop continue", false);
    s.LoopStartPos = arr.ReadBool(kRegion, "Loop start pos", true);

    s.VoiceLimit = std::max(arr.ReadInteger("Options", "Max polyphony", -1), -1);
    const float factor = BitsFloat(arr.ReadInteger(kArr, "BMP factor", 0));
    // Zero, negative, infinite and NaN factors fall back to 1.0, the neutral tempo.
    s.BPMFactor = std::isfinite(factor) && factor > 0 ? factor : 1.0f;

    s.VolAutoL = ReadAutoList(arr, "MainVolL Auto", false);
    s.VolAutoR = ReadAutoList(arr, "MainVolR Auto", false);
    s.BPMAuto = ReadAutoList(arr, "BPM Auto", true);
    s.NewVolAuto = s.NewBPMAuto = false;

    s.SelectedTrack = arr.ReadInteger(kArr, "Selected track", 1);

    s.Alternatives.clear();
    for (const auto& [key, value] : arr.ReadSectionValues("Alternatives"))
        s.Alternatives.push_back(value);
    s.OverridePath = arr.ReadString("Files", "Override");

    s.PreProcUseMode = arr.ReadInteger(EffectChainSection(-1), "Use mode", 0);
    ReadEffectChain(arr, EffectChainSection(-1), s.PreProcChain);
    ReadEffectChain(arr, EffectChainSection(0), s.MainBusChain);
    for (int bus = 1; bus <= kNumVstBuses; ++bus)
        ReadEffectChain(arr, EffectChainSection(bus), s.BusChains[static_cast<size_t>(bus - 1)]);
}

} // namespace tv
