/*
 * Reorders the MIDI tracks by moving whole records inside Song().TrackInfo, where positions count
 * from 1. An order comes from the channels (ChannelOrder), from the arrangement's text
 * (ParseStoredOrder) or from the dialog session, and ApplyTrackOrder carries it out. SortTracks
 * picks the source when a song is opened. TrackOrderSession also records where each track stood
 * when the dialog appeared, so that Cancel can work out the way back, while OrigTrack travels
 * inside the records and serves Restore.
 */
#include "editors/midi/track_order.h"

#include "core/song.h"
#include "editors/midi/midi_edit_model.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/log.h"

#include <algorithm>
#include <charconv>
#include <numeric>

namespace tv {
namespace {

constexpr const char* kArrSection = "Arrangement";
constexpr const char* kOrderKey = "Tracks order";

// The order that moves nothing: element 0 holds 1, element 1 holds 2. A negative count gives an
// empty order.
TrackOrder Identity(int tracks) {
    TrackOrder order(size_t(std::max(tracks, 0)));
    std::iota(order.begin(), order.end(), 1);
    return order;
}

// The clamp keeps a damaged count from indexing past position 255 of the track table or giving a
// negative size.
int MidiTracks() {
    return std::clamp(Song().NumMidiTracks, 0, 255);
}

// Where each channel goes in the channel order: none first, 0..15, any other channel last.
int ChannelRank(int chnl) {
    // Channel -1 gives 0, channel 15 gives 16, and 16 or anything below -1 gives 17.
    return chnl >= -1 && chnl <= 15 ? chnl + 1 : 17;
}

} // namespace

std::optional<TrackOrder> ChannelOrder() {
    const SongGlobals& song = Song();
    const int tracks = MidiTracks();
    // Takes a track number, not an index into the order: the elements being compared are
    // themselves positions in TrackInfo.
    auto rank = [&song](int t) { return ChannelRank(song.TrackInfo[size_t(t)].MidiChnl); };
    TrackOrder order = Identity(tracks);
    if (tracks < 2 ||
        std::is_sorted(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); }))
        return std::nullopt;
    // Stability keeps tracks of one channel in their present sequence. Channels 3, -1, 3 have
    // ranks 4, 0, 4 and give the order 2, 1, 3.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return rank(a) < rank(b); });
    return order;
}

// The order must be a permutation of 1..tracks; just its length is checked here. A number named
// twice would fetch a record that was already moved out, and a number left out would lose its
// track.
bool ApplyTrackOrder(MidiEditModel& model, const TrackOrder& order) {
    SongGlobals& song = Song();
    const int tracks = MidiTracks();
    if (!model.MayEdit() || int(order.size()) != tracks) return false;
    // Works from a copy, since writing position j in place would overwrite a record that a later
    // position may still need. Track n sits at index n - 1 here.
    std::vector<TrackInfoRec> before(song.TrackInfo.begin() + 1,
                                     song.TrackInfo.begin() + 1 + tracks);
    // The inverse of the order, from old number to new; index 0 stays unused. The order 3, 1, 2
    // gives newNumber[3] = 1, newNumber[1] = 2 and newNumber[2] = 3, so a layer whose parent was
    // track 3 now points at 1.
    std::vector<int> newNumber(size_t(tracks) + 1, 0);
    for (int j = 1; j <= tracks; ++j) {
        const int from = order[size_t(j - 1)];
        song.TrackInfo[size_t(j)] = std::move(before[size_t(from - 1)]);
        newNumber[size_t(from)] = j;
        model.EventsChangedElsewhere(j);
    }
    for (int t = tracks + 1; t <= std::clamp(song.NumTracks, 0, 255); ++t) {
        uint16_t& parent = song.TrackInfo[size_t(t)].ParentTrack;
        // A parent of 0 or one beyond the MIDI tracks did not move and keeps its number.
        if (parent >= 1 && parent <= tracks) parent = uint16_t(newNumber[parent]);
    }
    return true;
}

// With 4 tracks, "2,1" gives 2, 1, 3, 4, but "3,1" is refused because track 2 would have no place.
// With 3 tracks, "2,1,3,5,4" is read up to the 3.
std::optional<TrackOrder> ParseStoredOrder(std::string_view text, int tracks) {
    TrackOrder order = Identity(tracks);
    std::vector<bool> seen(order.size() + 1, false);
    size_t listed = 0;
    while (listed < order.size()) {
        const size_t comma = text.find(',');
        const std::string_view entry = text.substr(0, comma);
        int value = 0;
        const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), value);
        // The number must fill its entry completely: from_chars skips no blanks, so " 2" fails, as
        // does the empty entry after a trailing comma. The range test has to come before seen is
        // indexed.
        if (ec != std::errc{} || end != entry.data() + entry.size() || value < 1 ||
            value > tracks || seen[size_t(value)])
            return std::nullopt;
        seen[size_t(value)] = true;
        order[listed++] = value;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // The listed entries must fill the listed positions, or a track would be lost.
    for (size_t j = 1; j <= listed; ++j)
        if (!seen[j]) return std::nullopt;
    return order;
}

bool IsIdentity(const TrackOrder& order) {
    for (size_t j = 0; j < order.size(); ++j)
        if (order[j] != int(j + 1)) return false;
    return true;
}

SortTracksResult SortTracks(MidiEditModel& model, const std::string& arrFileName, bool checkOnly,
                            bool autoOrder) {
    SortTracksResult result;
    const int tracks = MidiTracks();
    if (tracks < 2) return result;
    if (arrFileName.empty()) {
        // Ordering by channel has no stored text to compare with, so checkOnly ends here with
        // nothing reported.
        if (!autoOrder || checkOnly) return result;
        const std::optional<TrackOrder> byChannel = ChannelOrder();
        result.Reordered = byChannel && ApplyTrackOrder(model, *byChannel);
        result.Differs = result.Reordered;
        return result;
    }
    if (!FileExists(arrFileName)) return result;
    MemIniFile arr(arrFileName);
    const std::string value = arr.ReadString(kArrSection, kOrderKey);
    ods("SortTracks %s", value.c_str());
    if (value.empty()) return result;
    const std::optional<TrackOrder> order = ParseStoredOrder(value, tracks);
    if (!order) {
        ods("SortTracks: the stored order does not name each track once; ignored");
        return result;
    }
    // An order that moves nothing needs no key. The file is written back just when it was loaded,
    // and a failed write is merely logged.
    if (IsIdentity(*order)) {
        arr.DeleteKey(kArrSection, kOrderKey);
        if (arr.Loaded() && !arr.UpdateFile())
            ods("SortTracks: cannot write %s", arrFileName.c_str());
        return result;
    }
    result.Differs = true;
    if (!checkOnly) result.Reordered = ApplyTrackOrder(model, *order);
    return result;
}

TrackOrderSession::TrackOrderSession(MidiEditModel& model, int focused)
    : model_(model), origRow_(focused) {
    const int tracks = MidiTracks();
    for (int i = 1; i <= tracks; ++i) {
        uint16_t& orig = Song().TrackInfo[size_t(i)].OrigTrack;
        // Gives a track without a usable file place its present one, so that CanRestore and
        // Restore have a number in 1..tracks to compare for each track.
        if (orig == 0 || orig > tracks) orig = uint16_t(i);
    }
    shownAt_ = Identity(tracks);
}

bool TrackOrderSession::CanOrder() const {
    return MidiTracks() >= 2;
}

bool TrackOrderSession::CanRestore() const {
    for (int i = 1; i <= MidiTracks(); ++i)
        if (Song().TrackInfo[size_t(i)].OrigTrack != i) return true;
    return false;
}

int TrackOrderSession::MoveTo(int focused, int p) {
    const int tracks = MidiTracks();
    if (!model_.Host().Flags->HasMidiFile() || focused < 1 || focused > tracks || p < 1 ||
        p > tracks)
        return 0;
    TrackOrder order = Identity(tracks);
    // A swap, not an insertion: the track at p goes to the focused one's place and the others stay
    // put. For neighbours both come to the same.
    std::swap(order[size_t(focused - 1)], order[size_t(p - 1)]);
    if (!Reorder(order)) return 0;
    moved_ = true;
    return p;
}

int TrackOrderSession::MoveUp(int focused) {
    return focused > 1 ? MoveTo(focused, focused - 1) : 0;
}

int TrackOrderSession::MoveDown(int focused) {
    return focused < MidiTracks() ? MoveTo(focused, focused + 1) : 0;
}

bool TrackOrderSession::Restore() {
    TrackOrder order = Identity(MidiTracks());
    // Sorts the present positions by the file place stored in each record, which yields the order
    // ApplyTrackOrder expects.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return Song().TrackInfo[size_t(a)].OrigTrack < Song().TrackInfo[size_t(b)].OrigTrack;
    });
    if (!Reorder(order)) return false;
    restored_ = true;
    return true;
}

bool TrackOrderSession::OrderByChannel() {
    const std::optional<TrackOrder> order = ChannelOrder();
    return order && Reorder(*order);
}

int TrackOrderSession::Cancel() {
    TrackOrder order(shownAt_.size());
    // Inverts shownAt_. If it holds 3, 1, 2, the order becomes 2, 3, 1: position 1 takes the track
    // now at 2, which stood at 1 when the dialog appeared.
    for (size_t p = 0; p < shownAt_.size(); ++p)
        order[size_t(shownAt_[p] - 1)] = int(p + 1);
    if (!IsIdentity(order)) Reorder(order);
    return origRow_ >= 1 && origRow_ <= std::clamp(Song().NumTracks, 0, 255) ? origRow_ : 0;
}

bool TrackOrderSession::Reorder(const TrackOrder& order) {
    // The table moves first, so a refusal leaves shownAt_ matching it.
    if (!ApplyTrackOrder(model_, order)) return false;
    std::vector<int> shownAt(shownAt_.size());
    for (size_t j = 0; j < order.size(); ++j)
        shownAt[j] = shownAt_[size_t(order[j] - 1)];
    shownAt_ = std::move(shownAt);
    return true;
}

} // namespace tv
