// The edited-track combo of the piano roll: "n: name" for each MIDI track, " *" when the track
// has undo steps, and at its left a square in the track's colour while it plays, else "MU"
// (muted) or "IA" (inactive).
#pragma once
#include <QComboBox>

namespace tv {

class TrackColors;

class EditTrackCombo : public QComboBox {
    Q_OBJECT
public:
    explicit EditTrackCombo(QWidget* parent = nullptr);

    void SetColors(const TrackColors* colors) { colors_ = colors; }
    // Refills the items from the song's MIDI tracks, keeping the current index where it can.
    void Refill();
    // The item's text: "%d: %s" plus " *" with undo steps.
    static QString ItemText(int track);
    // The mark at the item's left: empty for a colour square, else "MU" or "IA".
    static QString StateText(int track);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const TrackColors* colors_ = nullptr;
    friend class EditTrackDelegate;
};

} // namespace tv
