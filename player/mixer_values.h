// The track mixer's value rules without windows: the six value kinds of the track-function
// menu with their ranges, steps and texts, reading a typed value, the quick and custom values,
// and writing a value into the selected tracks of the track table.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct TrackInfoRec;

// The kinds of the track-function menu, in menu order.
enum class MixerKind { Volume, Pan, VelDyn, Transpose, TransposeAll, LPFilter };
inline constexpr int kMixerKinds = 6;

// The scroll bar of a kind: range, line step and page step (the up-down step follows the page
// step).
struct MixerRange {
    int Min = 0, Max = 0, LineStep = 1, PageStep = 12;
};
MixerRange RangeOf(MixerKind kind);

// The menu item's caption ("Volume", "Pan position", ...), its custom button caption ("Vol?")
// and the min / mid / max button captions.
struct MixerCaptions {
    const char* Item;
    const char* Custom;
    const char* Min;
    const char* Mid;
    const char* Max;
};
const MixerCaptions& CaptionsOf(MixerKind kind);

// The extended view's fields 1..4 (Vol, Pan, Dyn, Tra); 0 = the standard field.
inline constexpr int kExtendedFields = 4;
// The kind an extended field edits, and the up-down tag of a kind (0: it keeps its tag).
MixerKind KindOfField(int field);
int UpDownTagOf(MixerKind kind);

// The value of a kind in a track, and the texts: "%.2f" of volume x 0.01, pan and transpose as
// integers, "STD" for velocity dynamics 0 and 51 (else "%.2f" of value / 51), "%d%%" of the
// low-pass amount in percent.
int TrackValue(const TrackInfoRec& ti, MixerKind kind);
std::string MixerText(MixerKind kind, int value);
// The extended field's text of a track (fields 1..4).
std::string ExtendedText(const TrackInfoRec& ti, int field);

// A typed field: ignored ("", "-", "+"), invalid (unparsable or out of range: "Invalid number")
// or a value on the bar's scale, clamped into the bar's range.
struct TypedValue {
    enum Outcome { Ignored, Invalid, Value } outcome = Ignored;
    int value = 0;
};
TypedValue ReadTypedValue(MixerKind kind, const std::string& text);

// Quick values: the range's minimum or maximum, or the neutral value (Default).
enum class QuickValue { Minimum, Default, Maximum };
int QuickValueOf(MixerKind kind, QuickValue which);

// The up-down's step after a change: 1 with Ctrl held; a step of 1 becomes the tag's coarse
// step again without Ctrl (8 for pan, else 12).
int UpDownStep(int tag, int step, bool ctrl);
// A step command: coarse steps move by the page step, fine steps by the line step, clamped.
int StepValue(const MixerRange& range, int value, bool up, bool coarse);

// The custom values, one per kind (volume, pan, transpose, velocity dynamics, LP filter), kept
// while the program runs, with their first-use flags.
struct UserMixerValues {
    std::array<int, 5> Values{100, 0, 0, 0, 255};
    std::array<bool, 5> FirstUse{true, true, true, true, true};
    bool DontAsk = false; // "Don't display this dialog again until a restart"
};
int CustomSlot(MixerKind kind);
// [Options] "User mixer values": "%d|%d|%d|%d|%d"; read only with exactly four separators.
std::optional<std::array<int, 5>> ParseUserMixerValues(const std::string& text);
std::string UserMixerValuesText(const std::array<int, 5>& values);

// What the custom-value window shows for a kind.
struct CustomValueSetup {
    std::string Line1, Line2;
    int Min = 0, Max = 0;
    float Factor = 1;
    bool Decimals = false;
};
CustomValueSetup CustomValueSetupOf(MixerKind kind);
// The window's value label: "%.2f" of position x factor, or "%d" of the position.
std::string CustomValueText(int position, float factor, bool decimals);

// Writes a kind's value into its field of the track (both transpose kinds: Transpose).
void SetTrackValue(TrackInfoRec& ti, MixerKind kind, int value);

// Writing a bar's value: into every selected track with a strip (the focused track counts as
// selected and becomes so), by kind; transpose skips percussion channels; "Transpose all" sets
// every non-percussion track with a strip; volume reaches every track sharing the source track's
// VST instrument. The tracks changed, in track order, and those whose pan changed.
struct MixerChange {
    std::vector<int> Changed;
    std::vector<int> PanChanged;
};
MixerChange ApplyMixerValue(MixerKind kind, int sourceTrack, int value, int focusedTrack,
                            const std::function<bool(int track)>& hasStrip);

} // namespace tv
