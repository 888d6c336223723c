/*
 * Produces the display text of dimension slots and the rows that let a user choose which
 * dimensions playback obeys. UseDimRows gathers rows from two sources: the kinds present in an
 * instrument's splits, and the preset's hasGigaDims bits for the five optional kinds.
 * ApplyUseDimRows writes the checked state of such rows back to useGigaDims. Both rely on
 * UseDimFlag, whose 0 for a kind without a bit keeps fixed rows from changing the preset.
 */
#include "banks/giga_dim_texts.h"

#include "banks/gig_dimensions.h"
#include "banks/sf2_model.h"
#include "core/names.h"
#include "platform/format.h"

#include <algorithm>
#include <array>
#include <set>

namespace tv {
namespace {

// Kinds SoundFont playback always handles: listed disabled and checked when found.
constexpr std::array<int, 3> kAlwaysPlayed = {128, 130, 129};
// Kinds found in a split but not played, in the order they are listed.
constexpr std::array<int, 25> kUnsupported = {132, 135, 136, 137, 4,  5,  12, 13, 16,
                                              17,  18,  19,  48,  49, 50, 51, 64, 65,
                                              66,  67,  91,  92,  93, 94, 95};

// For these kinds DimCellText shows the level as the range, since lo and hi do not select the
// zone.
bool LevelOnly(int kind) {
    switch (kind) {
    case 128:
    case 129:
    case 132:
    case 134:
    case 135:
    case 137:
        return true;
    default:
        return false;
    }
}

// Tells UseDimRows which kinds its earlier steps deal with, so that the last step does not list
// them again.
bool Listed(int kind) {
    auto in = [kind](const auto& list) {
        return std::find(list.begin(), list.end(), kind) != list.end();
    };
    return in(kAlwaysPlayed) || in(kUnsupported) || UseDimFlag(kind) != 0;
}

std::set<int> KindsFound(const RInstData* inst) {
    // The set keeps each kind once and in rising order, however many splits use it.
    std::set<int> found;
    if (!inst) return found;
    for (size_t s = 1; s < inst->SplitIGENs.size(); ++s)
        for (const TGigaDimData& slot : inst->SplitIGENs[s].GigaDims)
            if (slot.dimtype != 0) found.insert(slot.dimtype);
    return found;
}

} // namespace

std::string DimHeader(int column) {
    return column == 0 ? "Dimension" : "Level: range";
}

std::string DimCellText(const TGigaDimData& slot) {
    if (slot.dimtype == 0) return {};
    if (LevelOnly(slot.dimtype)) return Format("%d: %d-%d", slot.level, slot.level, slot.level);
    // A keyboard zone is a single key, which SetInstrumentDims puts in lo; hi is not shown.
    if (slot.dimtype == gigdim::Keyboard)
        return Format("%d: %d (%s)", slot.level, slot.lo, LongNoteName(slot.lo).c_str());
    // Level 2 with limits 33 and 64 reads "2: 33-64".
    return Format("%d: %d-%d", slot.level, slot.lo, slot.hi);
}

uint8_t UseDimFlag(int kind) {
    switch (kind) {
    case gigdim::Keyboard:
        return gigflag::Keyboard;
    case gigdim::ModWheel:
        return gigflag::ModWheel;
    case gigdim::Breath:
        return gigflag::Breath;
    case gigdim::RoundRobin:
        return gigflag::RoundRobin;
    case gigdim::ChannelAftertouch:
        return gigflag::ChannelAftertouch;
    default:
        return 0;
    }
}

std::vector<UseDimRow> UseDimRows(const RPresetData& preset, const RInstData* inst) {
    const std::set<int> found = KindsFound(inst);
    std::vector<UseDimRow> rows;
    for (int kind : kAlwaysPlayed)
        if (found.contains(kind)) rows.push_back({kind, false, true});
    struct Optional {
        int Kind;
        bool Enabled;
    };
    constexpr std::array<Optional, 5> optional = {{{gigdim::Keyboard, true},
                                                   {gigdim::ModWheel, true},
                                                   {gigdim::Breath, true},
                                                   {gigdim::RoundRobin, false},
                                                   {gigdim::ChannelAftertouch, false}}};
    // The preset's bits decide here, not the splits: an optional kind found in a split but missing
    // from hasGigaDims gets no row at all.
    for (const Optional& o : optional)
        if (preset.hasGigaDims & UseDimFlag(o.Kind))
            rows.push_back({o.Kind, o.Enabled, (preset.useGigaDims & UseDimFlag(o.Kind)) != 0});
    for (int kind : kUnsupported)
        if (found.contains(kind)) rows.push_back({kind, false, false});
    // Kinds this program does not know are named by number, never played.
    for (int kind : found)
        if (!Listed(kind)) rows.push_back({kind, false, false});
    return rows;
}

bool HasOptionalRows(const std::vector<UseDimRow>& rows) {
    // Disabled rows of unsupported or unknown kinds count too; only a list made up entirely of
    // always-played kinds, or an empty one, gives false.
    return std::any_of(rows.begin(), rows.end(), [](const UseDimRow& r) {
        return std::find(kAlwaysPlayed.begin(), kAlwaysPlayed.end(), r.Kind) == kAlwaysPlayed.end();
    });
}

bool ApplyUseDimRows(const std::vector<UseDimRow>& rows, RPresetData& preset) {
    bool changed = false;
    for (const UseDimRow& row : rows) {
        const uint8_t flag = UseDimFlag(row.Kind);
        // Rows that already agree with the preset are passed over, so the result is true only if a
        // bit really flips.
        if (!flag || row.Checked == ((preset.useGigaDims & flag) != 0)) continue;
        // Unchecking the modulation wheel (2) in a value of 3 leaves 1, the keyboard bit.
        preset.useGigaDims = row.Checked ? preset.useGigaDims | flag : preset.useGigaDims & ~flag;
        changed = true;
    }
    return changed;
}

} // namespace tv
