/*
 * Turns mixer input into bounded integers and writes them into the song's track records. Each kind
 * has one integer scale, such as hundredths for volume; RangeOf bounds it and MixerText turns it
 * back into text. Typed text, quick values and steps all yield a number on that scale, and
 * ApplyMixerValue spreads such a number over the tracks and reports which ones it wrote. Apart
 * from constant tables nothing is kept here between calls, so the song's track table is the only
 * shared state.
 */
#include "player/mixer_values.h"

#include "core/layer_tracks.h"
#include "core/song.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tv {
namespace {

// Track numbers start at 1 and index TrackInfo directly, with no offset and no check, so callers
// must stay within 1..NumTracks.
TrackInfoRec& Track(int t) {
    return Song().TrackInfo[size_t(t)];
}

// Follows the current rounding mode, which by default sends ties to the even number: 2.5 gives 2
// and 3.5 gives 4.
int Round(double v) {
    return int(std::nearbyint(v));
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The whole text as a number (a leading "+" allowed); nothing when it is not one.
template <typename T> std::optional<T> Number(std::string text) {
    // from_chars accepts a minus but no plus, so one plus is removed first. The text is taken by
    // value so that this leaves the caller's string alone.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The parse must use up the whole text, so "12a" fails; a number too large for T fails through
    // ec.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return value;
}

std::string Format(const char* format, double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

bool Percussion(const TrackInfoRec& ti) {
    return IsDrumChannel(ti.MidiChnl);
}

} // namespace

MixerRange RangeOf(MixerKind kind) {
    switch (kind) {
    case MixerKind::Volume:
        return {0, 1600, 1, 10};
    case MixerKind::Pan:
        return {-127, 127, 1, 8};
    case MixerKind::VelDyn:
        return {0, 255, 1, 12};
    case MixerKind::Transpose:
    case MixerKind::TransposeAll:
        return {-24, 24, 1, 6};
    case MixerKind::LPFilter:
        return {0, 255, 2, 25};
    }
    // Reached only by a value outside the enum, since the switch covers each kind.
    return {};
}

const MixerCaptions& CaptionsOf(MixerKind kind) {
    // The rows must stand in MixerKind order, because the kind's number is the index.
    static const MixerCaptions captions[kMixerKinds] = {
        {"Volume", "Vol?", "0.0", "1.0", "16.0"},
        {"Pan position", "Pan?", "LEFT", "MID", "RGHT"},
        {"Vel dynamics", "Dyn?", "STD", "MID", "MAX"},
        {"Transpose", "Tra?", "-24", "0", "+24"},
        {"Transpose all", "Tra?", "-24", "0", "+24"},
        {"LP filter amount", "LPF?", "0%", "50%", "100%"},
    };
    return captions[int(kind)];
}

MixerKind KindOfField(int field) {
    static const MixerKind kinds[] = {MixerKind::Volume, MixerKind::Pan, MixerKind::VelDyn,
                                      MixerKind::Transpose};
    // A field outside 1..4 is pulled to the nearer end: 0 is read as field 1 (Volume) and 9 as
    // field 4 (Transpose).
    return kinds[std::clamp(field, 1, kExtendedFields) - 1];
}

int UpDownTagOf(MixerKind kind) {
    switch (kind) {
    case MixerKind::Volume:
        return 1;
    case MixerKind::Pan:
        return 2;
    case MixerKind::VelDyn:
        return 3;
    case MixerKind::Transpose:
        return 4;
    default:
        return 0;
    }
}

int TrackValue(const TrackInfoRec& ti, MixerKind kind) {
    switch (kind) {
    case MixerKind::Volume:
        return ti.NewVol;
    case MixerKind::Pan:
        return ti.NewPan;
    case MixerKind::VelDyn:
        return ti.VelDyn;
    // Both kinds share one field; they differ only in the tracks ApplyMixerValue writes.
    case MixerKind::Transpose:
    case MixerKind::TransposeAll:
        return ti.Transpose;
    case MixerKind::LPFilter:
        return ti.LPFIlterAmount;
    }
    return 0;
}

std::string MixerText(MixerKind kind, int value) {
    switch (kind) {
    case MixerKind::Volume:
        return Format("%.2f", value * 0.01);
    case MixerKind::VelDyn:
        // 51 units make 1.00, so 102 reads "2.00" and 255 reads "5.00". 0 and 51 share the text
        // STD, and typing STD gives back 0.
        return value == 0 || value == 51 ? "STD" : Format("%.2f", value / 51.0);
    case MixerKind::LPFilter:
        // Rounded to whole percent: 127 is 49.8 and shows as "50%".
        return std::to_string(Round(value * 100.0 / 255)) + "%";
    default:
        return std::to_string(value);
    }
}

std::string ExtendedText(const TrackInfoRec& ti, int field) {
    const MixerKind kind = KindOfField(field);
    return MixerText(kind, TrackValue(ti, kind));
}

// Each case tests the number in the user's unit and then scales it to the bar. Where unreadable
// text gets a fallback number, that number lies outside the accepted range, so a single range test
// rejects bad syntax and bad values alike.
TypedValue ReadTypedValue(MixerKind kind, const std::string& typed) {
    const std::string text = Trimmed(typed);
    // Returns the default outcome, Ignored, so a half-typed number is told apart from a wrong one.
    if (text.empty() || text == "-" || text == "+") return {};
    double scaled = 0;
    bool ok = false;
    switch (kind) {
    case MixerKind::Volume: {
        const double v = Number<double>(text).value_or(-1);
        // Written as two comparisons that must both hold, so "nan", which from_chars can read, is
        // refused too.
        ok = v >= 0 && v <= 16;
        // 1.5 becomes 150. Scaling waits for the range test, so a huge input is never converted to
        // int.
        if (ok) scaled = Round(v * 100);
        break;
    }
    case MixerKind::Pan: {
        const int v = Number<int>(text).value_or(-100);
        ok = v >= -64 && v <= 64;
        scaled = v;
        break;
    }
    case MixerKind::Transpose:
    case MixerKind::TransposeAll: {
        const std::optional<int> v = Number<int>(text);
        ok = v && *v >= -24 && *v <= 24;
        scaled = v.value_or(0);
        break;
    }
    case MixerKind::LPFilter: {
        const int v = Number<int>(text).value_or(-1);
        ok = v >= 0 && v <= 100;
        // 50 percent is 127.5, which rounds to the even 128 by default; MixerText shows that as
        // "50%" again.
        if (ok) scaled = Round(v * 255.0 / 100);
        break;
    }
    case MixerKind::VelDyn: {
        std::string upper = text;
        // The unsigned char parameter matters, because toupper is undefined for negative char
        // values.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        const double v = upper == "STD" ? 0 : Number<double>(text).value_or(-1);
        ok = v >= 0 && v <= 5;
        if (ok) scaled = Round(v * 51);
        break;
    }
    }
    if (!ok) return {TypedValue::Invalid, 0};
    const MixerRange r = RangeOf(kind);
    // The limits above already land inside the range; the clamp keeps that true should they and
    // RangeOf drift apart.
    return {TypedValue::Value, std::clamp(int(scaled), r.Min, r.Max)};
}

int QuickValueOf(MixerKind kind, QuickValue which) {
    const MixerRange r = RangeOf(kind);
    if (which == QuickValue::Minimum) return r.Min;
    if (which == QuickValue::Maximum) return r.Max;
    // Neutral values on each bar's own scale: volume 100 shows as "1.00", filter 127 as "50%" and
    // dynamics 51 as "STD". Pan and both transpose kinds use 0.
    switch (kind) {
    case MixerKind::Volume:
        return 100;
    case MixerKind::LPFilter:
        return 127;
    case MixerKind::VelDyn:
        return 51;
    default:
        return 0;
    }
}

int UpDownStep(int tag, int step, bool ctrl) {
    if (ctrl) return 1;
    // Tag 2 is the one UpDownTagOf gives for pan.
    if (step == 1) return tag == 2 ? 8 : 12;
    return step;
}

int StepValue(const MixerRange& range, int value, bool up, bool coarse) {
    const int step = coarse ? range.PageStep : range.LineStep;
    // The last step may be shorter than asked: volume 1595 with a coarse step up of 10 stops at
    // 1600.
    return std::clamp(value + (up ? step : -step), range.Min, range.Max);
}

// The slots do not follow MixerKind: transpose is 2 and velocity dynamics 3. The custom values are
// saved in slot order, so renumbering would mix up stored settings.
int CustomSlot(MixerKind kind) {
    switch (kind) {
    case MixerKind::Volume:
        return 0;
    case MixerKind::Pan:
        return 1;
    case MixerKind::Transpose:
    case MixerKind::TransposeAll:
        return 2;
    case MixerKind::VelDyn:
        return 3;
    case MixerKind::LPFilter:
        return 4;
    }
    return 0;
}

std::optional<std::array<int, 5>> ParseUserMixerValues(const std::string& text) {
    // Four separators guarantee five parts, one for each pass of the loop below; "100||x|0|255"
    // gives 100, 0, 0, 0, 255.
    if (std::count(text.begin(), text.end(), '|') != 4) return std::nullopt;
    std::array<int, 5> values{};
    size_t start = 0;
    for (int& v : values) {
        const size_t bar = text.find('|', start);
        // In the last part bar is npos, and the resulting huge length makes substr take the rest.
        // An empty last part starts at text.size(), which substr allows.
        const std::string part = Trimmed(text.substr(start, bar - start));
        // A damaged entry counts as 0, as the string-to-integer of the settings reader does.
        v = Number<int>(part).value_or(0);
        start = bar == std::string::npos ? text.size() : bar + 1;
    }
    return values;
}

std::string UserMixerValuesText(const std::array<int, 5>& v) {
    char buf[80];
    // Five ints of at most 11 characters, four bars and the terminator need 60 bytes.
    std::snprintf(buf, sizeof buf, "%d|%d|%d|%d|%d", v[0], v[1], v[2], v[3], v[4]);
    return buf;
}

// Min and Max are bar positions, and Factor converts a position to the unit named in the text:
// dynamics position 102 times 1/51 is 2.00.
CustomValueSetup CustomValueSetupOf(MixerKind kind) {
    switch (kind) {
    case MixerKind::Volume:
        return {
            "Your custom Volume level.", "Range 0.0 .. 16.0  (1=STANDARD)", 0, 1600, 0.01f, true};
    case MixerKind::Pan:
        return {"Your custom Pan level.", "Range -127 .. +127 (0=MIDDLE)", -127, 127, 1, false};
    case MixerKind::VelDyn:
        return {"Your custom Velocity Dynamic range.",
                "Range 0.0 .. 5.0 (0 && 1=STANDARD)",
                0,
                255,
                1.0f / 51,
                true};
    case MixerKind::Transpose:
    case MixerKind::TransposeAll:
        return {"Your custom Transpose amount", "Range -24 .. +24 (0=NONE)", -24, 24, 1, false};
    case MixerKind::LPFilter:
        return {"Your custom Low Pass Filter amount",
                "Range 0.0 .. 100.0 (100%=STANDARD)",
                0,
                255,
                100.0f / 255,
                true};
    }
    return {};
}

std::string CustomValueText(int position, float factor, bool decimals) {
    // Without decimals the factor plays no part and the position itself is shown.
    return decimals ? Format("%.2f", double(float(position) * factor)) : std::to_string(position);
}

// The casts narrow without a check, so the value must already lie within RangeOf: a filter amount
// of 256 would be stored as 0.
void SetTrackValue(TrackInfoRec& ti, MixerKind kind, int value) {
    switch (kind) {
    case MixerKind::Volume:
        ti.NewVol = uint16_t(value);
        break;
    case MixerKind::Pan:
        ti.NewPan = int8_t(value);
        break;
    case MixerKind::VelDyn:
        ti.VelDyn = uint16_t(value);
        break;
    case MixerKind::Transpose:
    case MixerKind::TransposeAll:
        ti.Transpose = int8_t(value);
        break;
    case MixerKind::LPFilter:
        ti.LPFIlterAmount = uint8_t(value);
        break;
    }
}

// A source track outside the song changes nothing. "Transpose all" has its own pass and returns
// early; the other kinds go to the selected tracks, and volume then makes a second pass over
// shared instruments. The value is not clamped here, so the caller must bring it into range first.
MixerChange ApplyMixerValue(MixerKind kind, int sourceTrack, int value, int focusedTrack,
                            const std::function<bool(int track)>& hasStrip) {
    MixerChange change;
    const int tracks = Song().NumTracks;
    if (sourceTrack < 1 || sourceTrack > tracks) return change;
    if (kind == MixerKind::TransposeAll) {
        // Reports each track it writes, even one that already held the value, unlike the pass over
        // selected tracks below.
        for (int t = 1; t <= tracks; ++t)
            if (hasStrip(t) && !Percussion(Track(t))) {
                Track(t).Transpose = int8_t(value);
                change.Changed.push_back(t);
            }
        return change;
    }
    for (int t = 1; t <= tracks; ++t) {
        TrackInfoRec& ti = Track(t);
        if (!hasStrip(t)) continue;
        // Comes before the tests below, so the focused track becomes selected even when its value
        // stays the same.
        if (t == focusedTrack) ti.Selected = true;
        if (!ti.Selected || TrackValue(ti, kind) == value) continue;
        // On a drum channel the note number picks the drum, so transposing would swap sounds
        // instead of shifting pitch.
        if (kind == MixerKind::Transpose && Percussion(ti)) continue;
        SetTrackValue(ti, kind, value);
        if (kind == MixerKind::Pan) change.PanChanged.push_back(t);
        change.Changed.push_back(t);
    }
    // Tracks that share one VST instrument share one volume.
    const TrackInfoRec& source = Track(sourceTrack);
    // A source without an instrument must be left out, or all tracks lacking one would count as
    // sharing. Selection plays no part in this pass.
    if (kind == MixerKind::Volume && source.VSTInstrument)
        for (int t = 1; t <= tracks; ++t)
            if (t != sourceTrack && hasStrip(t) && Track(t).VSTInstrument == source.VSTInstrument &&
                Track(t).NewVol != value) {
                Track(t).NewVol = uint16_t(value);
                if (std::find(change.Changed.begin(), change.Changed.end(), t) ==
                    change.Changed.end())
                    change.Changed.push_back(t);
            }
    return change;
}

} // namespace tv
