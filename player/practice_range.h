// The practice window's play range without windows: a From and a To position by bar and beat,
// the ends the keyboard commands move, the edits' refusals and carries, and the commands that
// move, widen and copy the range.
#pragma once
#include <cstdint>
#include <functional>

namespace tv {

// Which ends the keyboard commands move (the window's ChangeWhat).
enum class PracticeEnds : uint8_t { From = 1, To = 2, Both = 3 };

struct BarBeat {
    int Bar = 1;
    int Beat = 1;
    bool operator==(const BarBeat&) const = default;
};

class PracticeRange {
public:
    static constexpr int kMaxBar = 100000;
    // The beats of a bar of the song.
    using BeatsOfBar = std::function<int(int bar)>;

    explicit PracticeRange(BeatsOfBar beats);

    // The range the window starts with; barMax is the highest bar the edits take.
    void Reset(BarBeat from, BarBeat to, int barMax);
    BarBeat From() const { return from_; }
    BarBeat To() const { return to_; }
    int BarMax() const { return barMax_; }
    // The beat edits' maximum: one past the bar's last beat, which carries into the next bar.
    int BeatMax(int bar) const;

    PracticeEnds ChangeWhat = PracticeEnds::From;

    // The edits' changes. typed: the user typed into the focused edit, so with both ends
    // chosen the other end moves by the same amount. SetFromBar is false when refused.
    bool SetFromBar(int bar, bool typed);
    void SetToBar(int bar, bool typed);
    void SetFromBeat(int beat, bool typed);
    void SetToBeat(int beat, bool typed);

    // The keyboard commands.
    void SetSpace(int bars); // To bar = From bar + bars
    void NextBar();
    void PreviousBar();
    void NextBeat();
    void PreviousBeat();
    void CopyToToFrom(); // the range moves forward by its own length
    void PositionToFrom(BarBeat position);
    void PositionToTo(BarBeat position);

private:
    bool MovesFrom() const { return ChangeWhat != PracticeEnds::To; }
    bool MovesTo() const { return ChangeWhat != PracticeEnds::From; }
    int ClampBar(int bar) const;
    int BeatsIn(int bar) const;
    // Where beat 0 of a bar goes: the previous bar's last beat, or beat 1 in bar 1.
    BarBeat BeforeBar(int bar) const;

    BeatsOfBar beats_;
    BarBeat from_, to_;
    int barMax_ = kMaxBar;
};

} // namespace tv
