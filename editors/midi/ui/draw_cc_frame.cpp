/*
 * Builds the lane's widgets and keeps its menus, combos, event count and geometry in step with the
 * chosen track and controller. SelectedCC and TrackNr are the shared state: ChooseController and
 * ChooseTrack set them, refill the combos, then call Repaint, which recounts the events and
 * schedules the drawing. The combos carry their meaning as item data, which Draw and GetChosenNote
 * read back, so no copy of those choices is kept. Events are read straight from the song's track
 * data on each call, and the roll supplies scroll position and zoom through Axis.
 */
#include "editors/midi/ui/draw_cc_frame.h"

#include "core/names.h"
#include "core/song.h"
#include "editors/midi/ui/grid_popup_menu.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolTip>

#include <algorithm>
#include <set>

namespace tv {
namespace {

constexpr int kHintMs = 5000;
constexpr int kLaneKinds = 6;
constexpr int kCurrentControllerBox = 6; // the roll's "Current Controller only:"

void BalloonHint(QWidget* at, const QString& text) {
    QToolTip::showText(at->mapToGlobal(QPoint(0, at->height())), text, at, {}, kHintMs);
}

} // namespace

TDrawCCFrame::TDrawCCFrame(TPianoRollForm& roll, QWidget* parent) : QWidget(parent), roll_(roll) {
    setObjectName("TDrawCCFrame");
    setMinimumSize(100, 100);
    btnControllers = new QPushButton(this);
    btnControllers->setObjectName("btnControllers");
    stCurrCC = new QLabel(this);
    stCurrCC->setObjectName("stCurrCC");
    cbDrawtype = new QComboBox(this);
    cbDrawtype->setObjectName("cbDrawtype");
    laNotes = new QLabel("Note", this);
    cbNotes = new QComboBox(this);
    cbNotes->setObjectName("cbNotes");
    cbNotes->setMinimumContentsLength(8);
    udEventNr = new QSpinBox(this);
    udEventNr->setObjectName("udEventNr");
    udEventNr->setToolTip("Locate event number");
    btnSetHeight = new QPushButton("Height", this);
    btnSetHeight->setObjectName("btnSetHeight");
    pmHeight = new QMenu(this);
    pmHeight->setObjectName("pmHeight");
    pmHeight->addAction("Set window height:")->setEnabled(false);
    for (int h : {256, 128, 64}) {
        QAction* item = pmHeight->addAction(QString("%1 pixels").arg(h));
        item->setData(h);
        connect(item, &QAction::triggered, this, [this, h] { SetWindowHeight(h); });
    }
    btnSetHeight->setMenu(pmHeight);

    pbYLabels = new QWidget(this);
    pbYLabels->setObjectName("pbYLabels");
    pbYLabels->setFixedWidth(40);
    pbController = new QWidget(this);
    pbController->setObjectName("pbController");
    // Without tracking, moves arrive only while a button is held, which is all a drag needs.
    pbController->setMouseTracking(false);
    // Qt does not clear the background of an opaque widget, so the lane's painting has to cover
    // the whole area itself.
    pbController->setAttribute(Qt::WA_OpaquePaintEvent);
    pbController->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Both are plain widgets without overrides of their own; eventFilter does their painting and
    // takes the lane's mouse events.
    pbYLabels->installEventFilter(this);
    pbController->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(btnControllers);
    top->addWidget(stCurrCC);
    top->addSpacing(8);
    top->addWidget(new QLabel("Draw type:", this));
    top->addWidget(cbDrawtype);
    top->addWidget(laNotes);
    top->addWidget(cbNotes);
    top->addWidget(new QLabel("Event #", this));
    top->addWidget(udEventNr);
    top->addStretch(1);
    top->addWidget(btnSetHeight);
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(pbYLabels);
    body->addWidget(pbController, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(2);
    column->addLayout(top);
    column->addLayout(body, 1);

    pmMidiProgs = new GridPopupMenu(this, "pmMidiProgs");
    // This creates pmControllers, which ChooseController ticks, so it has to run before the call
    // that ends the constructor.
    BuildControllerMenu();
    connect(btnControllers, &QPushButton::clicked, this, [this] {
        pmControllers->popup(btnControllers->mapToGlobal(QPoint(0, btnControllers->height())));
    });
    connect(cbDrawtype, &QComboBox::currentIndexChanged, this, [this] {
        pbController->setCursor(Draw() == LaneDraw::Erase ? Qt::PointingHandCursor
                                : Draw() == LaneDraw::Copy || Draw() == LaneDraw::Selection
                                    ? Qt::SizeHorCursor
                                    : Qt::CrossCursor);
        Repaint();
    });
    connect(cbNotes, &QComboBox::currentIndexChanged, this, [this] { Repaint(); });
    connect(udEventNr, &QSpinBox::valueChanged, this, [this] { udEventNrClick(); });
    // Puts captions, combos and count in a consistent state from the start. TrackNr is still 0
    // here, so the count is 0, and the hooks still hold their defaults because the owner can bind
    // them only after construction.
    ChooseController(SelectedCC);
}

void TDrawCCFrame::BuildControllerMenu() {
    pmControllers = new GridPopupMenu(this, "pmControllers");
    std::vector<GridPopupMenu::Entry> entries;
    for (int kind = 0; kind < kLaneKinds; ++kind)
        entries.push_back({QString::fromStdString(LaneCaption(kind)), kind, 0});
    // Group 0 holds the lane kinds, so controller n goes to group 1 + n / kProgramPopupRows: the
    // first kProgramPopupRows controllers share group 1, the next ones group 2.
    for (int n = 0; n < 128; ++n)
        entries.push_back({QString::fromStdString(LaneCaption(kLaneController + n)),
                           kLaneController + n, 1 + n / kProgramPopupRows});
    pmControllers->SetItems(entries, true);
    connect(pmControllers, &GridPopupMenu::chosen, this,
            [this](int tag) { ChooseController(tag); });
}

// The tempo lane works on track 1 whatever track is shown. Counting, locating and the gestures go
// through here rather than through TrackNr.
int TDrawCCFrame::Track() const {
    return SelectedCC == kLaneTempo ? 1 : TrackNr;
}

LaneDraw TDrawCCFrame::Draw() const {
    return LaneDraw(cbDrawtype->currentData().toInt());
}

LaneAxis TDrawCCFrame::Axis() const {
    LaneAxis axis;
    axis.HorzPosition = roll_.HorzPosition();
    axis.QuartWidth = roll_.Look().QuartWidth;
    // Without a MidiIO the resolution is 0, which marks the axis as unusable; a press on the lane
    // is refused in that case.
    axis.Ppqn = Song().MidiIO ? Song().MidiIO->PPQN : 0;
    return axis;
}

void TDrawCCFrame::FillDrawTypes() {
    // Clearing and refilling would otherwise fire currentIndexChanged and repaint on half-filled
    // lists; ChooseController repaints once at the end.
    const QSignalBlocker block(cbDrawtype);
    const int was = cbDrawtype->currentData().isValid() ? cbDrawtype->currentData().toInt() : 0;
    cbDrawtype->clear();
    if (SelectedCC == kLaneProgram) {
        cbDrawtype->addItem("New", int(LaneDraw::Line));
        cbDrawtype->addItem("Erase", int(LaneDraw::Erase));
    } else {
        const char* const captions[] = {"Line", "Curve", "Erase", "Copy", "Selection"};
        // The index doubles as the LaneDraw value, so the captions must stay in the order of that
        // enum.
        for (int i = 0; i < 5; ++i)
            cbDrawtype->addItem(captions[i], i);
    }
    // The old choice is found by value, not position, because Erase is the second item for
    // programs but the third elsewhere. A type the new list lacks gives -1 and falls back to item
    // 0: Curve becomes New on the program lane.
    const int at = cbDrawtype->findData(was);
    cbDrawtype->setCurrentIndex(std::max(at, 0));
}

void TDrawCCFrame::FillNotes() {
    const QSignalBlocker block(cbNotes);
    if (IsSwitchLane(SelectedCC)) {
        laNotes->setText("Status");
        cbNotes->clear();
        cbNotes->addItem("OFF", 0);
        cbNotes->addItem("ON", 127);
        return;
    }
    laNotes->setText("Note");
    // An "All" item at the top shows that the combo still holds notes. Coming from a switch lane
    // it holds OFF and ON, and the 127 stored with ON must not be taken for note 127, so the
    // choice falls back to All.
    const int chosen = cbNotes->currentData().isValid() && cbNotes->itemText(0) == "All"
                           ? cbNotes->currentData().toInt()
                           : -1;
    cbNotes->clear();
    cbNotes->addItem("All", -1);
    const int t = TrackNr;
    if (t >= 1 && t <= Song().NumMidiTracks) {
        // The set drops duplicates and sorts: note-ons 64, 60, 64 list as 60, 64.
        std::set<int> used;
        for (const TrackDataRec& ev : Song().TrackInfo[size_t(t)].Data)
            if (ev.Ctrl == kNoteOn) used.insert(ev.Note);
        for (int note : used)
            cbNotes->addItem(
                QString("%1 (%2)").arg(note).arg(QString::fromStdString(LongNoteName(note))), note);
    }
    SelectNote(chosen);
}

void TDrawCCFrame::SelectNote(int note) {
    const int at = cbNotes->findData(note);
    // A note the track does not use is not found, so the first item is chosen, which is "All" on
    // the note lanes.
    cbNotes->setCurrentIndex(std::max(at, 0));
}

int TDrawCCFrame::GetChosenNote() const {
    // On other lanes the combo may still show a note or an ON/OFF status, so its data is ignored
    // there and events are not filtered by note.
    if (SelectedCC != kLaneVelocity && SelectedCC != kLaneAftertouch) return -1;
    return cbNotes->currentData().isValid() ? cbNotes->currentData().toInt() : -1;
}

void TDrawCCFrame::ChooseTrack(int track) {
    TrackNr = track;
    // A switch lane's OFF/ON list does not depend on the track, so the chosen status survives a
    // track change.
    if (!IsSwitchLane(SelectedCC)) FillNotes();
    Repaint();
}

void TDrawCCFrame::ChooseController(int tag) {
    if (tag == kLaneTempo && TrackNr >= 1 && TrackNr != 1) {
        const std::string question =
            "Tempo values are stored in track 1. Do you want to switch from the current track (" +
            std::to_string(TrackNr) + ") to track 1?";
        if (MessageDlg(question, DlgType::Confirmation, mbYes | mbNo) != mrYes) {
            // The user declined: SelectedCC is unchanged, so the menu tick goes back to the lane
            // still shown.
            pmControllers->Check(SelectedCC);
            return;
        }
        roll_.SelectTrack(1);
        TrackNr = 1;
    }
    SelectedCC = tag;
    pmControllers->Check(tag);
    // Menu captions may hold '&', which a button would take as a shortcut mark.
    const QString caption = QString::fromStdString(LaneCaption(tag)).remove('&');
    btnControllers->setText(caption);
    const bool velocity = tag == kLaneVelocity;
    // Only aftertouch, pressure-like kinds and numbered controllers count as a current controller;
    // velocity, program and tempo switch the roll's copy box off. Velocity also reports code 0,
    // while program and tempo still pass their tag.
    const bool current = tag != kLaneProgram && tag != kLaneTempo && !velocity;
    roll_.CurrentCtrlCode = velocity ? 0 : tag;
    if (QCheckBox* box = roll_.cbCopyKinds[kCurrentControllerBox]) box->setEnabled(current);
    hooks.CurrentControllerShown(velocity ? QString("None") : caption, velocity ? 0 : tag, current);
    FillDrawTypes();
    FillNotes();
    if (velocity || tag == kLaneAftertouch)
        BalloonHint(cbNotes, QString(velocity ? "MIDI: Note Velocity" : "MIDI: Note Aftertouch") +
                                 "\nChoose note here");
    else if (IsSwitchLane(tag))
        BalloonHint(cbNotes, "Choose ON/OFF status");
    if (tag == kLaneTempo) hooks.RefreshTempoRow();
    Repaint();
}

void TDrawCCFrame::Repaint() {
    const int t = Track();
    int count = 0;
    if (t >= 1 && t <= Song().NumMidiTracks)
        count = CountLaneEvents(Song().TrackInfo[size_t(t)].Data, SelectedCC, GetChosenNote());
    stCurrCC->setText(QString::fromStdString(LaneCountText(count)));
    {
        // A narrower range clamps the value, and that signal would scroll the roll. With event 12
        // shown and a lane of only 5 events, the box drops to 5 and the roll stays put.
        const QSignalBlocker block(udEventNr);
        udEventNr->setRange(count > 0 ? 1 : 0, count);
        udEventNr->setEnabled(count > 0);
    }
    pbController->update();
    pbYLabels->update();
}

void TDrawCCFrame::Align(int rollLeft) {
    // The roll's drawing starts inside its frame.
    const QWidget* view = roll_.pPianoRoll->viewport();
    const int left = rollLeft + view->mapTo(roll_.pPianoRoll, QPoint()).x();
    const int offset = pbYLabels->mapTo(&roll_, QPoint()).x();
    // The label strip's width decides where the lane starts. With the roll's drawing at 90 and the
    // strip at 10 it becomes 80 wide; the floor of 30 keeps the labels visible even if the lane
    // then starts further right.
    pbYLabels->setFixedWidth(std::max(30, left - offset));
}

void TDrawCCFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The positions are mapped from the laid-out widgets, so the first useful alignment is when
    // the lane is shown.
    Align(roll_.pPianoRoll->mapTo(&roll_, QPoint()).x());
}

void TDrawCCFrame::SetWindowHeight(int height) {
    QTabWidget* pages = roll_.PRPageControl;
    QSplitter* split = roll_.splitter;
    if (!pages || !split || split->count() < 2) return;
    // What the page needs beyond the lane itself: tabs, the row of controls and margins. With a
    // page of 200 and a lane of 140 this is 60, so a height of 128 asks for 188 in the second
    // pane. The first pane gets the rest, and the cap at total keeps it from going negative.
    const int extra = pages->height() - pbController->height();
    QList<int> sizes = split->sizes();
    const int total = sizes[0] + sizes[1];
    sizes[1] = std::min(total, height + extra);
    sizes[0] = total - sizes[1];
    split->setSizes(sizes);
}

void TDrawCCFrame::udEventNrClick() {
    const int t = Track();
    if (t < 1 || t > Song().NumMidiTracks) return;
    const int k = udEventNr->value();
    const auto when =
        LaneEventTick(Song().TrackInfo[size_t(t)].Data, SelectedCC, GetChosenNote(), k);
    // No such event in the lane: the roll stays where it is and the status text is unchanged.
    if (!when) return;
    roll_.GoToEventPos(*when);
    StatusText("Located event # " + std::to_string(k));
}

} // namespace tv
