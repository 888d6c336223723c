// The piano roll's zoom and scrolling: the horizontal zoom bar with its presets and buttons,
// the key height with its arrows and "Fit", the wheel, a tick centred in the view, the marker
// list's splitter, and what the overview's navigation asks of the roll.
#include "core/common.h"
#include "core/round_even.h"
#include "core/song.h"
#include "editors/midi/follow_scroll.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/roll_zoom.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_overview.h"
#include "editors/midi/ui/piano_roll_ruler.h"
#include "editors/midi/ui/piano_roll_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

// The key height's edit: its arrows step by the zoom rule, not by the spin box's own.
class KeyHeightEdit : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // Does nothing until the form sets it, so a step taken before that is harmless.
    std::function<void(bool up)> Step = [](bool) {};
    // Only the direction counts: a page step of ten moves the height by one zoom step. The base
    // class is not called, so the shown number changes only when the form writes the new height
    // back.
    void stepBy(int steps) override {
        if (steps != 0) Step(steps > 0);
    }
};

QPushButton* SmallButton(const QString& caption, const char* name, const QString& hint,
                         QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // The width follows the caption plus a margin, but never falls below 24 scaled pixels, so that
    // "+" and "-" remain easy to hit.
    button->setFixedWidth(
        std::max(Scaled(24), button->fontMetrics().horizontalAdvance(caption) + Scaled(12)));
    return button;
}

// The song's end, else the last note's end; 0 without a song.
int32_t SongEnd(const TMidiIO& io) {
    return io.FullStopWhen != 0 ? io.FullStopWhen : io.lastNoteEnd;
}

} // namespace

QWidget* TPianoRollForm::BuildZoomControls(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName("paZoom");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Scaled(2));
    row->addWidget(new QLabel("Zoom:", box));
    btnZoomOut = SmallButton("-", "btnZoomOut", "Zoom out", box);
    row->addWidget(btnZoomOut);
    tbZoom = new QSlider(Qt::Horizontal, box);
    tbZoom->setObjectName("tbZoom");
    tbZoom->setRange(1, kMaxHorizontalZoom);
    tbZoom->setPageStep(8);
    tbZoom->setFixedWidth(Scaled(90));
    tbZoom->setToolTip("Horizontal zoom: pixels per quarter note");
    row->addWidget(tbZoom);
    btnZoomIn = SmallButton("+", "btnZoomIn", "Zoom in", box);
    row->addWidget(btnZoomIn);
    cbZoom = new QComboBox(box);
    cbZoom->setObjectName("cbZoom");
    cbZoom->setEditable(true);
    // A typed zoom value must not join the list of presets.
    cbZoom->setInsertPolicy(QComboBox::NoInsert);
    for (const char* preset : {"1", "2", "4", "8", "16", "32", "64", "80", "96", "128"})
        cbZoom->addItem(preset);
    cbZoom->setFixedWidth(Scaled(56));
    row->addWidget(cbZoom);
    row->addSpacing(Scaled(8));
    row->addWidget(new QLabel("Height:", box));
    btnVertZoomOut = SmallButton("-", "btnVertZoomOut", "Lower key rows", box);
    row->addWidget(btnVertZoomOut);
    auto* edit = new KeyHeightEdit(box);
    edit->Step = [this](bool up) { KeyHeightStep(up); };
    edVertZoom = edit;
    edVertZoom->setObjectName("edVertZoom");
    edVertZoom->setRange(kMinKeyHeight, kMaxKeyHeight);
    edVertZoom->setToolTip("Height of a key row");
    row->addWidget(edVertZoom);
    btnVertZoomIn = SmallButton("+", "btnVertZoomIn", "Higher key rows", box);
    row->addWidget(btnVertZoomIn);
    btnFit = SmallButton("Fit", "btnFit", "All keys in the view's height", box);
    row->addWidget(btnFit);
    return box;
}

// Takes the slider's value as the zoom and keeps the view at the same relative place in the song.
// The order matters: the old range and position are read before the look changes, because
// SetHorzScrollRange works with the new zoom and KeepRelativePosition needs both ranges. The
// overview is told its region last, when the scrolling is done.
void TPianoRollForm::tbZoomChange() {
    const int bar = tbZoom->value();
    {
        // Writing the text would otherwise signal a change of the combo while the slider is the
        // one being followed.
        const QSignalBlocker quiet(cbZoom);
        cbZoom->setCurrentText(QString::number(bar));
    }
    const int oldRange = pPianoRoll->HorzRange(), oldPosition = HorzPosition();
    look_.ZoomBar = bar;
    // The slider counts unscaled pixels and the roll paints scaled ones. At least 1 is kept, so a
    // quarter note has a width to multiply and divide by.
    look_.QuartWidth = std::max(1, Scaled(bar));
    SetHorzScrollRange();
    const TMidiIO* io = Song().MidiIO.get();
    // While zoomLoading_ is set, or without a song that has an end, the old position means nothing
    // and is not carried over.
    if (!zoomLoading_ && io && io->PPQN > 0 && SongEnd(*io) > 0)
        ScrollToX(KeepRelativePosition(oldPosition, oldRange, pPianoRoll->HorzRange()));
    pPianoRoll->viewport()->update();
    pbAllNotes->SetRegion(HorzPosition(), ClientWidth());
    pbMarkers->update();
}

void TPianoRollForm::btnZoomInClick() {
    // No value from ZoomInStep means there is no further step, and the slider stays where it is.
    if (const std::optional<int> bar = ZoomInStep(tbZoom->value())) tbZoom->setValue(*bar);
}

void TPianoRollForm::btnZoomOutClick() {
    if (const std::optional<int> bar = ZoomOutStep(tbZoom->value())) tbZoom->setValue(*bar);
}

// ApplyKeyHeight must come before edVertZoomChange, which takes the height from the edit: without
// it the edit would still hold the old number and undo the step.
void TPianoRollForm::KeyHeightStep(bool up) {
    look_.KeyHeight = tv::StepKeyHeight(look_.KeyHeight, up);
    ApplyKeyHeight();
    edVertZoomChange(true);
}

void TPianoRollForm::ApplyKeyHeight() {
    // The content height is one key height per row, 960 pixels for 120 rows of 8. The stPlayPos
    // widget gets the same height, so it spans all rows at any zoom.
    const int rows = look_.KeyHeight * kRollRows;
    pPianoRoll->SetRanges(pPianoRoll->HorzRange(), rows);
    stPlayPos->resize(stPlayPos->width(), rows);
    // The height is already applied, so the edit takes the number without signalling it as a new
    // change.
    const QSignalBlocker quiet(edVertZoom);
    edVertZoom->setValue(look_.KeyHeight);
}

void TPianoRollForm::edVertZoomChange(bool user) {
    look_.KeyHeight = std::clamp(edVertZoom->value(), kMinKeyHeight, kMaxKeyHeight);
    const int rows = look_.KeyHeight * kRollRows;
    pPianoRoll->SetRanges(pPianoRoll->HorzRange(), rows);
    stPlayPos->resize(stPlayPos->width(), rows);
    if (user) pPianoRoll->viewport()->update();
}

void TPianoRollForm::GoToEventPos(int32_t when) {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || io->PPQN <= 0) return;
    const int x = TickX(when, io->PPQN, look_.QuartWidth);
    // A tick at least half a view from the start lands in the middle: x 1000 in a view 800 wide
    // scrolls to 600.
    const int half = ClientWidth() / 2;
    ScrollToX(x < half ? x : x - half);
    pbAllNotes->SetRegion(HorzPosition(), ClientWidth());
    pbMarkers->update();
}

// Returns whether the roll took the step; false means WheelScroll gave no new position and the bar
// was left alone.
bool TPianoRollForm::WheelStep(bool down) {
    const std::optional<int> position =
        WheelScroll(VertPosition(), pPianoRoll->VertRange(), look_.KeyHeight, down);
    if (!position) return false;
    pPianoRoll->verticalScrollBar()->setValue(*position);
    return true;
}

void TPianoRollForm::OverviewScroll(int position) {
    ScrollToX(position);
    pbMarkers->update();
}

// The overview passes scaled pixels per quarter, while the slider holds unscaled ones: 48 at a
// screen scale of 1.5 becomes 32. The slider also clamps the result to its own range. A scale of
// zero or less counts as 1, which avoids dividing by it.
void TPianoRollForm::OverviewZoom(int quartWidth) {
    const float scale = Common().ScreenScale > 0 ? Common().ScreenScale : 1.0f;
    tbZoom->setValue(RoundEven(quartWidth / double(scale)));
}

void TPianoRollForm::MarkerSplitterMoved() {
    const float scale = Common().ScreenScale > 0 ? Common().ScreenScale : 1.0f;
    // The width is stored unscaled, so that it fits another screen scale later: 300 pixels at 1.5
    // are saved as 200.
    WriteSetting("Marker width", int(std::lround(paMarkers->width() / scale)));
    // Moving the splitter shifts the roll's left edge, so the lane gets the new x in the form's
    // coordinates.
    hooks.AlignLane(pPianoRoll->mapTo(this, QPoint()).x());
}

} // namespace tv
