// Chord drawing in the piano roll: the "Draw note" page's "Single note" box and chord lists,
// the chord holder over the roll (one bar per chord note, dragged, moved by the arrow keys and
// made longer or shorter by its handle) and its floating panel; "Apply (Ins)" inserts the
// chord's notes into the edited track.
#pragma once
#include "core/song_records.h"
#include "editors/midi/chord_file.h"

#include <QObject>
#include <QPoint>

#include <climits>
#include <functional>
#include <string>

class QBoxLayout;
class QCheckBox;
class QListWidget;
class QMouseEvent;
class QWidget;

namespace tv {

class TPianoRollForm;
class TfChordExtra;

class RollChords : public QObject {
    Q_OBJECT
public:
    // Keeps a coordinate in MoveChordHolder.
    static constexpr int kKeep = INT_MAX;

    // The chord controls go into the "Draw note" page's column.
    RollChords(TPianoRollForm& form, QBoxLayout* drawPage);

    // The chord file chosen at start-up (empty until it is chosen).
    std::function<std::string()> ChordFileName = [] { return std::string(); };
    // Reads the chord file again when its age changed and refills the group list.
    void LoadChords();
    // The floating panel beside the holder; without one the holder works alone.
    void SetPanel(TfChordExtra* panel);

    // A group and a chord are chosen and "Single note" is off: a "New note" press shows a chord.
    bool ChordChosen() const;
    // A "New note" press at roll point (x, y), after its undo step: the holder for newNote.
    bool ShowChord(const TrackDataRec& newNote, int x, int y, bool shift);
    bool Shown() const;
    void HideChordItems();
    void ApplyChord();
    // The holder to visible (x, y), snapped when both are given; kKeep keeps a coordinate.
    void MoveChordHolder(int x, int y, bool shift);
    // The key of the holder's bottom row.
    int RootKey() const { return root_; }

    QCheckBox* cbSingleNote = nullptr;
    QListWidget* lbChordGroups = nullptr;
    QListWidget* lbChords = nullptr;
    QWidget* shChordHolder = nullptr;
    QWidget* shChordHolderHandle = nullptr;
    QWidget* shChords[6] = {}; // the root bar, then one per interval

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GroupClick();
    void SingleNoteClick(bool checked);
    void SetChordHolder(int rows, int x, int y, bool shift);
    void PlaceChordShapes();
    // A key of the roll while the panel shows; true when used up.
    bool ChordKey(int key, Qt::KeyboardModifiers modifiers);
    // A press on a holder piece starts its drag, moves run moved while it lasts, the release
    // ends it (and the drag from the roll).
    bool DragMouse(QEvent* event, bool& dragging,
                   const std::function<void(const QMouseEvent&)>& moved);
    bool HolderMouse(QEvent* event);
    bool HandleMouse(QEvent* event);
    void HandleMove(int x, bool shift);
    void Scrolled();
    int GridPixels() const;
    const ChordGroup* SelectedGroup() const;

    TPianoRollForm& form_;
    ChordLibrary library_;
    std::vector<int> listed_; // group index of each listed group
    int rememberedGroup_ = -1;
    TfChordExtra* panel_ = nullptr;
    uint32_t intervals_ = 0;
    int32_t noteLength_ = 0;
    int root_ = 0;
    int barTags_[6] = {};
    bool gone_ = false;
    bool dragFromRoll_ = false; // the holder follows the roll's mouse until the release
    bool holderDrag_ = false, handleDrag_ = false;
    QPoint chordPos_;
    QPoint scroll_; // the scroll positions the holder was last placed at
};

} // namespace tv
