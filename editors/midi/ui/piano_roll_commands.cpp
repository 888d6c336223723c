// The piano roll's small commands: the wheel, the popup's state, the double click that picks a
// track, "Show floating key info", "Add track" and the play-following modes; and the wiring of
// zoom, scrolling and the overview's navigation.
#include "core/song.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/roll_note_hit.h"
#include "editors/midi/roll_zoom.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_overview.h"
#include "editors/midi/ui/piano_roll_ruler.h"
#include "editors/midi/ui/piano_roll_view.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>

#include <algorithm>

namespace tv {
namespace {

// The wheel over the window scrolls by key rows; the roll's double click and popup.
class RollInput : public QObject {
public:
    // The form is also the QObject parent, so Qt deletes the filter together with the form that
    // form_ refers to.
    RollInput(TPianoRollForm& form, std::function<void(QPoint)> dblClick,
              std::function<void(QPoint)> popup)
        : QObject(&form), form_(form), dblClick_(std::move(dblClick)), popup_(std::move(popup)) {}
    // One filter serves both the form and the roll's viewport, and watched tells them apart.
    // Returning true ends the event here, while false lets the receiver handle it as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Wheel: {
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // A negative angle, the wheel turned towards the user, passes true. A purely sideways
            // turn has dy 0 and moves nothing, yet it is still used up by the return below.
            if (dy != 0) form_.WheelStep(dy < 0);
            return true;
        }
        case QEvent::MouseButtonDblClick:
            // The handler expects viewport coordinates, so a double click delivered to the form
            // itself, whose position is relative to the form, is left out.
            if (watched != &form_)
                dblClick_(static_cast<QMouseEvent*>(event)->position().toPoint());
            return false;
        case QEvent::ContextMenu:
            // Only the roll's viewport opens the popup; a request on the form keeps Qt's normal
            // handling. The global position is passed because QMenu::popup takes screen
            // coordinates.
            if (watched == &form_) return false;
            popup_(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        default:
            return false;
        }
    }

private:
    TPianoRollForm& form_;
    std::function<void(QPoint)> dblClick_, popup_;
};

} // namespace

// The order of the entries matters: an entry's index is the value kept in ScrollTo (0 to 2) or
// ScrollSmoothMode (0 to 3) and written to the settings. No signals are connected here;
// ConnectNavigation does that.
QWidget* TPianoRollForm::BuildScrollModes(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName("paScrollModes");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel("When playing, scroll to:", box));
    cbScrollTo = new QComboBox(box);
    cbScrollTo->setObjectName("cbScrollTo");
    cbScrollTo->addItems({"Nothing", "Beat", "Tick"});
    row->addWidget(cbScrollTo);
    cbScrollMode = new QComboBox(box);
    cbScrollMode->setObjectName("cbScrollMode");
    cbScrollMode->addItems({"Smoothly, middle", "Page-wise", "Bar-wise", "Smoothly, left"});
    cbScrollMode->setToolTip("How the view follows the play position with \"Tick\"");
    row->addWidget(cbScrollMode);
    return box;
}

// The buttons must exist before this runs, because the menu items are connected straight to them.
void TPianoRollForm::BuildPopup() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // The tool items, "Snap to grid" and "Select all" click their buttons: one handler each.
    const char* const tools[] = {"Show info / Select note", "Erase notes", "Draw new notes",
                                 "Select notes", "Move existing notes"};
    for (int i = 0; i < 5; ++i) {
        miTools[i] = PopupMenu1->addAction(tools[i]);
        miTools[i]->setCheckable(true);
        // QAction::triggered comes from a user's choice and not from setChecked, so
        // PopupMenu1Popup can update the check marks without clicking a tool button.
        connect(miTools[i], &QAction::triggered, btnTools[i], &QPushButton::click);
    }
    miPopupSnap = PopupMenu1->addAction("Snap to grid");
    miPopupSnap->setCheckable(true);
    connect(miPopupSnap, &QAction::triggered, btnGridSnap, &QPushButton::click);
    miPopupSelAll = PopupMenu1->addAction("Select all");
    connect(miPopupSelAll, &QAction::triggered, btnSelAll, &QPushButton::click);
    PopupMenu1->addSeparator();
    miDeleteSelected = PopupMenu1->addAction("Delete selected");
    miDeleteSelected->setObjectName("DeleteSelected1");
    PopupMenu1->addSeparator();
    miPopupDarkKeys = PopupMenu1->addAction("Show black keys darker");
    miPopupDarkKeys->setCheckable(true);
    // The hook is looked up when the item is chosen, so it can be set after the menu is built.
    connect(miDeleteSelected, &QAction::triggered, this, [this] {
        if (hooks.DeleteSelectedNotes) hooks.DeleteSelectedNotes();
    });
    connect(miPopupDarkKeys, &QAction::triggered, this, [this](bool on) { SetShowDarkKeys(on); });
}

// Called once the controls exist. The first tbZoomChange runs while zoomLoading_ is still set and
// before the slider is connected; the flag is cleared only afterwards.
void TPianoRollForm::ConnectNavigation() {
    BuildPopup();
    tbZoomChange();
    zoomLoading_ = false;
    connect(tbZoom, &QSlider::valueChanged, this, [this] { tbZoomChange(); });
    // Both ways of entering a zoom in the box go through the slider, so tbZoomChange stays the
    // single place where a new zoom takes effect.
    connect(cbZoom, &QComboBox::textActivated, this,
            [this](const QString& text) { tbZoom->setValue(ZoomFromText(text.toStdString())); });
    // The slider limits the typed value to its range, and the box then shows the slider's value: a
    // number above the maximum is replaced by the maximum. The blocker keeps this rewrite from
    // sending the box's own signals.
    connect(cbZoom->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        tbZoom->setValue(ZoomFromText(cbZoom->currentText().toStdString()));
        const QSignalBlocker quiet(cbZoom);
        cbZoom->setCurrentText(QString::number(tbZoom->value()));
    });
    connect(btnZoomIn, &QPushButton::clicked, this, [this] { btnZoomInClick(); });
    connect(btnZoomOut, &QPushButton::clicked, this, [this] { btnZoomOutClick(); });
    connect(btnVertZoomIn, &QPushButton::clicked, this, [this] { KeyHeightStep(true); });
    connect(btnVertZoomOut, &QPushButton::clicked, this, [this] { KeyHeightStep(false); });
    connect(btnFit, &QPushButton::clicked, this, [this] {
        look_.KeyHeight = FitKeyHeight(pPianoRoll->viewport()->height());
        ApplyKeyHeight();
        edVertZoomChange(true);
    });
    connect(edVertZoom, &QSpinBox::valueChanged, this, [this] { edVertZoomChange(true); });

    // The overview asks for the range and width through these callbacks whenever it needs them, so
    // it keeps no copy that could go stale after a zoom or a resize.
    OverviewNavigation& nav = pbAllNotes->Navigation;
    nav.HorzRange = [this] { return pPianoRoll->HorzRange(); };
    nav.ClientWidth = [this] { return ClientWidth(); };
    nav.Scroll = [this](int position) { OverviewScroll(position); };
    nav.Zoom = [this](int quartWidth) { OverviewZoom(quartWidth); };
    nav.Released = [this](float fraction) { hooks.SeekOverview(fraction); };

    // The popup's states are refreshed just before it opens, since the buttons and the selection
    // may have changed since the last time.
    auto* input = new RollInput(
        *this, [this](QPoint at) { pPianoRollDblClick(at); },
        [this](QPoint at) {
            PopupMenu1Popup();
            PopupMenu1->popup(at);
        });
    pPianoRoll->viewport()->installEventFilter(input);
    installEventFilter(input);

    connect(miKeyInfo, &QAction::triggered, this, [this](bool on) {
        hooks.HideKeyHint();
        look_.ShowKeyInfo = on;
        WriteSetting("Show key info", on);
    });
    // QComboBox::activated reports only the user's choices, so the setCurrentIndex calls in
    // SetScrollModes do not lead back into ScrollModeClicked.
    connect(cbScrollTo, &QComboBox::activated, this, [this] { ScrollModeClicked(); });
    connect(cbScrollMode, &QComboBox::activated, this, [this] { ScrollModeClicked(); });
    SetScrollModes(ScrollTo, ScrollSmoothMode);
}

// Applies the modes without saving them, so it serves for start-up values as well as clicks.
// Values out of range are clamped: a scrollTo of 7 becomes 2, "Tick".
void TPianoRollForm::SetScrollModes(int scrollTo, int smoothMode) {
    ScrollTo = std::clamp(scrollTo, 0, 2);
    ScrollSmoothMode = std::clamp(smoothMode, 0, 3);
    const QSignalBlocker a(cbScrollTo), b(cbScrollMode);
    cbScrollTo->setCurrentIndex(ScrollTo);
    cbScrollMode->setCurrentIndex(ScrollSmoothMode);
    // The mode box has a meaning only with "Tick", index 2. HideCursor below is set for "Beat" as
    // well as "Tick".
    cbScrollMode->setEnabled(ScrollTo == 2);
    look_.HideCursor = ScrollTo != 0;
    pPianoRoll->viewport()->update();
}

// The old values are compared before SetScrollModes overwrites them. Picking the current entry
// again therefore writes no setting and calls no hook.
void TPianoRollForm::ScrollModeClicked() {
    const int scrollTo = cbScrollTo->currentIndex(), mode = cbScrollMode->currentIndex();
    const bool toChanged = scrollTo != ScrollTo, modeChanged = mode != ScrollSmoothMode;
    SetScrollModes(scrollTo, mode);
    if (toChanged) WriteSetting("Scroll mode", ScrollTo);
    if (modeChanged) WriteSetting("Scroll smooth mode", ScrollSmoothMode);
    if (toChanged || modeChanged) hooks.ScrollModesChosen(ScrollTo, ScrollSmoothMode);
}

// Copies the state of the buttons and the view into the menu. It must run before each opening, as
// nothing here keeps the two in step in between.
void TPianoRollForm::PopupMenu1Popup() {
    const SongGlobals& song = Song();
    const int track = look_.EditTrack;
    bool selected = false;
    // Tracks count from 1, so 0 or a number past the last track leaves "Delete selected" off. The
    // mask drops the MIDI channel from the status byte: 0x93, a note-on on the fourth channel,
    // becomes 0x90. Other selected events do not count.
    if (track >= 1 && track <= song.NumMidiTracks)
        for (const TrackDataRec& e : song.TrackInfo[size_t(track)].Data)
            selected = selected || (e.Selected && (e.Ctrl & 0xF0) == kNoteOn);
    miDeleteSelected->setEnabled(selected && hooks.DeleteSelectedNotes != nullptr);
    miPopupDarkKeys->setChecked(look_.ShowDarkKeys);
    for (int i = 0; i < 5; ++i) {
        miTools[i]->setEnabled(btnTools[i]->isEnabled());
        miTools[i]->setChecked(btnTools[i]->isChecked());
    }
    miPopupSnap->setEnabled(btnGridSnap->isEnabled());
    miPopupSnap->setChecked(btnGridSnap->isChecked());
    miPopupSelAll->setEnabled(btnSelAll->isEnabled());
}

// The click is relative to the visible part, so the scroll positions are added first: x 50 in a
// roll scrolled by 200 is converted from 250. Without a positive PPQN pixels cannot be turned into
// ticks, and the click is ignored.
void TPianoRollForm::pPianoRollDblClick(QPoint at) {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || io->PPQN <= 0) return;
    const int32_t tick =
        MouseXToTick(at.x() + HorzPosition(), PixelsPerTick(look_.QuartWidth, io->PPQN));
    const int key = KeyAtY(at.y() + VertPosition(), look_.KeyHeight);
    const int track = NoteTrackAt(Song(), tick, key, look_.EditTrack, !look_.OnlySelected);
    if (track >= 1 && track != look_.EditTrack) SelectTrack(track);
}

// Replaces the button's action. The old connections to clicked are dropped first, otherwise one
// click would run both the old and the new function. An empty function leaves the button disabled.
void TPianoRollForm::SetAddTrack(std::function<void()> add) {
    disconnect(btnAddTrack, &QPushButton::clicked, nullptr, nullptr);
    btnAddTrack->setEnabled(bool(add));
    if (add) connect(btnAddTrack, &QPushButton::clicked, this, std::move(add));
}

} // namespace tv
