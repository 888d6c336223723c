// The controller lane's gestures: press, drag and release on the lane.
#include "core/layer_tracks.h"
#include "core/song.h"
#include "editors/midi/ui/draw_cc_frame.h"
#include "editors/midi/ui/get_number_form.h"
#include "editors/midi/ui/grid_popup_menu.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_ruler.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QTabWidget>
#include <QToolTip>

namespace tv {
namespace {

constexpr const char* kChooseNoteFirst =
    "Before inserting new Aftertouch events you MUST select the note!";

} // namespace

// Returning true ends the event here, so the plain widgets never run their own handlers. Presses
// and releases of other buttons are swallowed as well, without starting or ending a gesture.
bool TDrawCCFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pbYLabels && event->type() == QEvent::Paint) {
        pbYLabelsPaint();
        return true;
    }
    if (watched != pbController) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        pbControllerPaint();
        return true;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) pbControllerMouseDown(mouse->position().toPoint());
        return true;
    }
    case QEvent::MouseMove:
        pbControllerMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) pbControllerMouseUp(mouse->position().toPoint());
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TDrawCCFrame::pbControllerMouseDown(QPoint p) {
    MidiEditModel* model = roll_.EditModel();
    const int t = Track();
    // An early return leaves CCMouseIsDown false, so the moves and the release that follow are
    // ignored too.
    if (!model || !model->ValidTrack(t) || !model->MayEdit() || Axis().Ppqn <= 0) return;
    const LaneDraw draw = Draw();
    // A new aftertouch event needs a note to belong to, and "All" gives -1. Erasing may go on, as
    // it can work across notes.
    if (draw != LaneDraw::Erase && SelectedCC == kLaneAftertouch && GetChosenNote() < 0) {
        MessageDlg(kChooseNoteFirst, DlgType::Error, mbOK);
        QToolTip::showText(cbNotes->mapToGlobal(QPoint(0, cbNotes->height())),
                           "MIDI: Note Aftertouch\nChoose note here", cbNotes, {}, 5000);
        return;
    }
    // Switch lanes have no value to draw, so the event is placed at the press and no drag begins.
    // Item 1 of the combo is ON, as FillNotes lists it. An x left of the lane counts as 0.
    if ((draw == LaneDraw::Line || draw == LaneDraw::Curve) && IsSwitchLane(SelectedCC)) {
        hooks.DropEventIndex();
        if (InsertSwitch(*model, t, SelectedCC, cbNotes->currentIndex() == 1,
                         Axis().TickAt(std::max(p.x(), 0))))
            roll_.pbMarkers->update();
        Repaint();
        return;
    }
    CCMouseIsDown = true;
    X0 = X1 = p.x();
    Y0 = Y1 = p.y();
    // The path starts with the press point, so a Curve click without any move still has one point
    // at release.
    CC = {KeptPoint({p.x(), p.y()}, pbController->height())};
    marker_ = SelectedCC == kLaneProgram && draw == LaneDraw::Line;
    pbController->update();
}

void TDrawCCFrame::pbControllerMouseMove(QPoint p) {
    if (!CCMouseIsDown) return;
    X1 = p.x();
    // Erasing goes by time span only, so the end keeps the height of the press and the band stays
    // level.
    Y1 = Draw() == LaneDraw::Erase ? Y0 : p.y();
    if (Draw() == LaneDraw::Curve) {
        // Room is added 99 points at a time, so a long drag does not reallocate at every move.
        if (CC.capacity() == CC.size()) CC.reserve(CC.size() + 99);
        CC.push_back(KeptPoint({p.x(), p.y()}, pbController->height()));
    }
    pbController->update();
}

// Asks for the value that drawing cannot give: a program from a popup, or a bank number from a
// dialog. A bound hook takes precedence over the built-in popup or form. An empty result means the
// user cancelled.
std::optional<int> TDrawCCFrame::ChooseValue(QPoint click) {
    const QPoint at = pbController->mapToGlobal(click);
    if (SelectedCC == kLaneProgram) {
        const int t = Track();
        const bool drums = IsDrumChannel(Song().TrackInfo[size_t(t)].MidiChnl);
        const auto items = ProgramPopupItems(drums, hooks.ChannelNumbers(), hooks.PresetNames(t));
        std::optional<int> program;
        if (hooks.ChooseProgram) {
            program = hooks.ChooseProgram(at, items);
        } else {
            std::vector<GridPopupMenu::Entry> entries;
            for (size_t i = 0; i < items.size(); ++i)
                entries.push_back({QString::fromStdString(items[i].Caption), items[i].Tag,
                                   int(i) / kProgramPopupRows});
            pmMidiProgs->SetItems(entries, false);
            program = pmMidiProgs->Choose(at);
        }
        if (program) NewProgNum = uint8_t(*program & 127);
        return program;
    }
    // Tag kLaneController + 0 is controller 0, the coarse bank select; the other bank lane gets
    // the fine caption.
    const QString caption = SelectedCC == kLaneController ? "Bank Coarse" : "Bank Fine";
    return hooks.AskBankValue ? hooks.AskBankValue(at, caption)
                              : TGetNumberForm::Ask(this, caption, at);
}

void TDrawCCFrame::pbControllerMouseUp(QPoint p) {
    if (!CCMouseIsDown) return;
    // The gesture is closed before ChooseValue may open a popup or dialog, so mouse moves arriving
    // meanwhile do not extend it.
    CCMouseIsDown = false;
    marker_ = false;
    X1 = p.x();
    // For Erase, Y1 keeps the level set by the press and the moves.
    if (Draw() != LaneDraw::Erase) Y1 = p.y();
    const LaneDraw draw = Draw();
    if (draw == LaneDraw::Copy || draw == LaneDraw::Selection) {
        SpanReleased();
        return;
    }
    MidiEditModel* model = roll_.EditModel();
    const int t = Track();
    if (!model || !model->ValidTrack(t)) return;
    roll_.ClearSelNotes();
    hooks.DropEventIndex();
    LaneGesture g;
    g.Track = t;
    g.Kind = SelectedCC;
    g.ChosenNote = GetChosenNote();
    g.Draw = draw;
    g.LaneHeight = pbController->height();
    g.Axis = Axis();
    // A curve hands over the points collected during the drag; the other types need only the two
    // ends, from which LinePoints makes the points.
    g.Points = draw == LaneDraw::Curve ? CC : LinePoints({X0, Y0}, {X1, Y1}, g.LaneHeight);
    if (draw != LaneDraw::Erase && IsChosenValueLane(SelectedCC)) {
        g.ChosenValue = ChooseValue(QPoint(X0, Y0));
        // Cancelled: the events stay as they are, though the note selection has already been
        // cleared.
        if (!g.ChosenValue) {
            Repaint();
            return;
        }
    }
    ApplyLaneGesture(*model, g);
    Repaint();
    roll_.pbMarkers->update();
}

// Copy and Selection: the lane's events of the span become the track's selection.
void TDrawCCFrame::SpanReleased() {
    pbController->update();
    MidiEditModel* model = roll_.EditModel();
    const int t = Track();
    if (!model || !model->ValidTrack(t)) return;
    const bool copy = Draw() == LaneDraw::Copy;
    if (copy) {
        hooks.PrepareCopyBuffers();
        const bool ticked[] = {false, false, false, false, false, false, true};
        // Only boxes 0, 1, 5 and 6 are touched: the first three are unticked and 6, "Current
        // Controller only:", is ticked, so the copy is narrowed to this lane's kind. Boxes 2 to 4
        // keep their state.
        for (int i : {0, 1, 5, 6})
            if (QCheckBox* box = roll_.cbCopyKinds[i]) box->setChecked(ticked[i]);
        roll_.PRPageControl->setCurrentIndex(3);
    }
    TrackEvents& data = Song().TrackInfo[size_t(t)].Data;
    // X0 and X1 are passed in drag order, so X1 is the smaller one after a drag to the left.
    const LaneSelection s = SelectLaneSpan(data, SelectedCC, GetChosenNote(), X0, X1, Axis());
    // The event list opens only for Selection with at least one hit, so LastIndex is not used when
    // nothing was selected. Copy stays on the copy page instead.
    const bool listed = !copy && s.Count > 0;
    StatusText(SelectedText(s.Count, !listed));
    if (listed) hooks.ShowEventListAt(t, s.LastIndex);
    roll_.pPianoRoll->viewport()->update();
}

} // namespace tv
