// The order of the song's MIDI tracks: whole track records change places in the track table,
// nothing inside a track changes. Orders by channel, the arrangement's stored order and the
// "Organize tracks" dialog's moves all end in one reorder that keeps layer and audio tracks
// pointing at their parents.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class MidiEditModel;

// A new order of the MIDI tracks: element j - 1 names the track that goes to position j; a
// permutation of 1..NumMidiTracks.
using TrackOrder = std::vector<int>;

// Tracks without channel first, then channels 0..15, then any other channel, each group in its
// old order. Nothing when the tracks are in that order already or there is one track.
std::optional<TrackOrder> ChannelOrder();

// Puts the MIDI tracks in the order and gives layer and audio tracks their parent's new
// number. Refused (false) while a render or live input reads the tracks.
bool ApplyTrackOrder(MidiEditModel& model, const TrackOrder& order);

// The arrangement's "Tracks order" text for a song of tracks MIDI tracks: the first
// min(length, tracks) entries must be the numbers 1..that count in some order (positions not
// listed keep their track); entries after them belong to layer and audio tracks and are not
// read. Nothing when the text is malformed or would duplicate a track.
std::optional<TrackOrder> ParseStoredOrder(std::string_view text, int tracks);
bool IsIdentity(const TrackOrder& order);

// Applies the stored track order of the song's arrangement file at an open (its key is
// deleted there when it is the file order); for a song without arrangement (no file name),
// autoOrder orders the tracks by channel. True when the tracks are (checkOnly: would be) out of
// file order.
struct SortTracksResult {
    bool Differs = false;
    bool Reordered = false; // the table changed: the grid is rebuilt
};
SortTracksResult SortTracks(MidiEditModel& model, const std::string& arrFileName, bool checkOnly,
                            bool autoOrder);

// The "Organize tracks" dialog's state from its showing to OK or Cancel.
class TrackOrderSession {
public:
    TrackOrderSession(MidiEditModel& model, int focused);

    // At least two MIDI tracks: the move and order buttons work.
    bool CanOrder() const;
    // Some track is out of its file place.
    bool CanRestore() const;
    // The focused MIDI track swaps with its neighbour; its new number, or 0 when nothing moved.
    int MoveUp(int focused);
    int MoveDown(int focused);
    bool Restore();
    // "Increasing Midi Channels"; true when the tracks moved.
    bool OrderByChannel();
    // OK marks the arrangement changed.
    bool OkChanges() const { return moved_ && !restored_; }
    // Puts back the order of the showing; the track focused then, when it still exists (0
    // otherwise).
    int Cancel();

private:
    int MoveTo(int focused, int p);
    bool Reorder(const TrackOrder& order);

    MidiEditModel& model_;
    int origRow_ = 0;
    // Element p - 1: the position at the showing of the track now at p.
    std::vector<int> shownAt_;
    bool moved_ = false;
    bool restored_ = false;
};

} // namespace tv
