/*
 * Assembles the multi-track copy window and keeps its views in step with the loaded song. The
 * constructor builds the transport row, settings, views and marker row, then connects their
 * signals and enters the idle state through btnCancelClick. Showing the window runs NewMidiFile,
 * which works out the pixels per tick, then the range, then the bar ruler, and sizes the views
 * from these; the order matters because each builds on the one before. The painters get this state
 * as a CopyViewLook. The same widget can be docked, floating or modal, and FormClose leads back
 * from the last two.
 */
#include "editors/midi/ui/copy_window_form.h"

#include "core/common.h"
#include "core/core_hooks.h"
#include "core/round_even.h"
#include "core/song.h"
#include "editors/midi/copy_zoom.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/copy_window_lanes.h"
#include "editors/midi/ui/copy_window_views.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {
namespace {

QScrollArea* PlainScroll(QWidget* content, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setWidget(content);
    // The content keeps the size it is given, so ApplyRangeSize decides how far the area scrolls.
    area->setWidgetResizable(false);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

// Controls another issue wires: present, disabled.
template <typename W> W* Resting(W* w) {
    w->setEnabled(false);
    return w;
}

} // namespace

TAllCopyPasteForm::TAllCopyPasteForm(MidiEditModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName("AllCopyPasteForm");
    setWindowTitle("Copy / Move events in multiple tracks");
    // Rows grow with the screen scale: at a scale of 1.5 a row is 48 pixels high.
    RowHeight = RoundEven(32 * Common().ScreenScale);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    // A narrow main window clips the window rather than being widened by it.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(BuildTransport());
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(BuildSettings());
    split->addWidget(BuildViews());
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    column->addWidget(split, 1);
    column->addWidget(BuildMarkers());
    // Both calls reach into widgets from all four builders, so they have to follow them. The reset
    // comes last and leaves the action controls disabled until something is selected.
    Connect();
    btnCancelClick();
}

TAllCopyPasteForm::~TAllCopyPasteForm() {
    // The marker list belongs to the program and not to this window, so the subscription has to
    // end here or a later notice would reach a destroyed object.
    Hooks().Views.Markers.Unsubscribe(markerWatch_);
}

QSize TAllCopyPasteForm::minimumSizeHint() const {
    // A small fixed hint replaces the one the layout would work out from its wide contents, which
    // lets a parent shrink the window below their natural size.
    return {200, 150};
}

QWidget* TAllCopyPasteForm::BuildTransport() {
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const char* const transport[][2] = {
        {"btnBackToStart", "Back to start"},
        {"btnPrevBar", "Backward to previous bar (hold CTRL to skip 10 bars)"},
        {"btnPlay", "Press to play/stop"},
        {"btnPauseSong", "Press to pause"},
        {"btnNextBar", "Forward to next bar (hold CTRL to skip 10 bars)"},
        {"btnNextMarker", "Forward to next marker"},
        {"btnMarkerAtPos", "Create marker at song position"}};
    const char* const symbols[] = {"|<", "<<", ">", "||", ">>", ">|", "+M"};
    // Names and symbols are matched by index, so a new button needs an entry in both tables at the
    // same position. That order is also the order of transportButtons.
    for (size_t i = 0; i < std::size(transport); ++i) {
        auto* button = Resting(new QToolButton(bar));
        button->setObjectName(transport[i][0]);
        button->setToolTip(transport[i][1]);
        button->setText(symbols[i]);
        row->addWidget(button);
        transportButtons.push_back(button);
    }
    row->addSpacing(12);
    row->addWidget(new QLabel("Horizontal zoom", bar));
    cbZoom = new QComboBox(bar);
    cbZoom->setObjectName("cbZoom");
    // The entries follow kCopyZoomValues one by one, because NewMidiFile uses the combo box's
    // index directly as an index into that table.
    for (const int zoom : kCopyZoomValues)
        cbZoom->addItem(QString::number(zoom));
    cbZoom->setCurrentIndex(kCopyStartZoom);
    row->addWidget(cbZoom);
    cbSnap = new QCheckBox("Snap to grid", bar);
    cbSnap->setChecked(true);
    row->addWidget(cbSnap);
    cbAllShownEvents = new QCheckBox("All shown events", bar);
    cbAllShownEvents->setChecked(true);
    row->addWidget(cbAllShownEvents);
    row->addStretch();
    btnClose = new QPushButton("Close", bar);
    btnClose->setObjectName("btnClose");
    row->addWidget(btnClose);
    return bar;
}

QWidget* TAllCopyPasteForm::BuildSettings() {
    auto* panel = new QWidget;
    panel->setObjectName("pnlSettings");
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(2, 2, 2, 2);

    gbAction = new QGroupBox("Action", panel);
    auto* action = new QHBoxLayout(gbAction);
    rbCopyEvents = new QRadioButton("Copy events", gbAction);
    rbMoveEvents = new QRadioButton("Move events", gbAction);
    // Radio buttons with the same parent exclude each other. This pair sits in its own group box
    // and thus stays independent of the merge and replace pair further down.
    rbCopyEvents->setChecked(true);
    action->addWidget(rbCopyEvents);
    action->addWidget(rbMoveEvents);
    col->addWidget(gbAction);

    auto* buttons = new QGridLayout;
    btnCopyPaste = new QPushButton("Copy && Paste", panel);
    btnCopyPaste->setObjectName("btnCopyPaste");
    btnDelete = new QPushButton("Delete", panel);
    btnDelete->setObjectName("btnDelete");
    btnCancel = new QPushButton("Cancel", panel);
    btnCancel->setObjectName("btnCancel");
    btnUndo = new QPushButton("Undo last move/copy actions", panel);
    btnUndo->setObjectName("btnUndo");
    // Enabled only once the history holds something; btnCancelClick does not touch it.
    btnUndo->setEnabled(false);
    buttons->addWidget(btnCopyPaste, 0, 0, 1, 2);
    buttons->addWidget(btnDelete, 1, 0);
    buttons->addWidget(btnCancel, 1, 1);
    buttons->addWidget(btnUndo, 2, 0, 1, 2);
    col->addLayout(buttons);

    auto* old = new QGroupBox("Target area", panel);
    auto* oldCol = new QVBoxLayout(old);
    laOldEvents = new QLabel(old);
    laOldEvents->setObjectName("laOldEvents");
    laOldEvents->setWordWrap(true);
    rbMergeOld = new QRadioButton("Merge old and new", old);
    rbReplaceOld = new QRadioButton("Delete old (replace with new)", old);
    rbMergeOld->setChecked(true);
    laLaterEvents = new QLabel("The target tracks hold events after the pasted ones", old);
    laLaterEvents->setObjectName("laLaterEvents");
    laLaterEvents->setWordWrap(true);
    cbInsert = new QCheckBox("Move events up (\"insert\")", old);
    cbAllTracks = new QCheckBox("All tracks", old);
    gbAmount = new QGroupBox("Amount (Bars / Beats / Ticks)", old);
    auto* amount = new QHBoxLayout(gbAmount);
    seBars = new QSpinBox(gbAmount);
    seBeats = new QSpinBox(gbAmount);
    seTicks = new QSpinBox(gbAmount);
    seBars->setRange(0, 9999);
    // The beat and tick limits are provisional. NewMidiFile replaces them with values from the
    // song, and AnalysePasteTarget sets the beat limit again for the target position.
    seBeats->setRange(0, 5);
    seTicks->setRange(0, 96);
    for (QSpinBox* box : {seBars, seBeats, seTicks})
        amount->addWidget(box);
    for (QWidget* w : std::initializer_list<QWidget*>{
             laOldEvents, rbMergeOld, rbReplaceOld, laLaterEvents, cbInsert, cbAllTracks, gbAmount})
        oldCol->addWidget(w);
    col->addWidget(old);

    gbShift = new QGroupBox("Move notes up / down", panel);
    auto* shift = new QGridLayout(gbShift);
    shift->addWidget(new QLabel("Number of semi-tones", gbShift), 0, 0);
    seSemitones = new QSpinBox(gbShift);
    seSemitones->setObjectName("seSemitones");
    seSemitones->setRange(-127, 127);
    shift->addWidget(seSemitones, 0, 1);
    btnOctave = new QToolButton(gbShift);
    btnOctave->setText("Octave up or down");
    btnOctave->setPopupMode(QToolButton::InstantPopup);
    auto* octaves = new QMenu(btnOctave);
    // An entry sets the shift rather than adding to it: choosing "+12" twice still gives 12. atoi
    // accepts the leading plus sign, and the captured pointer stays valid because it points to a
    // string literal. The new value redraws the frame through valueChanged.
    for (const char* step : {"+24", "+12", "0", "-12", "-24"})
        octaves->addAction(step, this, [this, step] { seSemitones->setValue(atoi(step)); });
    btnOctave->setMenu(octaves);
    shift->addWidget(btnOctave, 1, 0, 1, 2);
    cbAllSelTracks = new QCheckBox("All selected tracks (except percussion)", gbShift);
    shift->addWidget(cbAllSelTracks, 2, 0, 1, 2);
    btnApply = new QPushButton("Apply to selection", gbShift);
    btnApply->setObjectName("btnApply");
    shift->addWidget(btnApply, 3, 0, 1, 2);
    col->addWidget(gbShift);

    col->addWidget(new QLabel("From tracks:", panel));
    clbTracks = new QListWidget(panel);
    clbTracks->setObjectName("clbTracks");
    clbTracks->setMaximumHeight(110);
    col->addWidget(clbTracks);
    col->addWidget(new QLabel("Show events", panel));
    clbShowEvents = new QListWidget(panel);
    clbShowEvents->setObjectName("clbShowEvents");
    col->addWidget(clbShowEvents, 1);

    auto* scroll = new QScrollArea;
    scroll->setWidget(panel);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal bar switched off, a narrower area would cut the controls off with no way
    // to reach them. The extra 20 pixels leave room beside the panel for the vertical bar.
    scroll->setMinimumWidth(panel->sizeHint().width() + 20);
    return scroll;
}

// Lays out a two by two grid: a corner label, the ruler above, the track column at the left and
// the overview in the stretching cell. Only the overview shows scroll bars; the ruler and the
// track column hide theirs and are scrolled by the handlers set up in Connect.
QWidget* TAllCopyPasteForm::BuildViews() {
    auto* views = new QWidget;
    auto* grid = new QGridLayout(views);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    pbBars = new CopyPaintBox;
    pbBars->setObjectName("pbBars");
    pbBars->setFixedHeight(RoundEven(20 * Common().ScreenScale));
    sbRuler = PlainScroll(pbBars, views);
    sbRuler->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbRuler->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbRuler->setFixedHeight(pbBars->height());

    pnlTrackColumn = new QWidget;
    auto* tracks = new QHBoxLayout(pnlTrackColumn);
    tracks->setContentsMargins(0, 0, 0, 0);
    tracks->setSpacing(1);
    clbTracks1 = new QListWidget(pnlTrackColumn);
    clbTracks1->setObjectName("clbTracks1");
    clbTracks1->setToolTip("Uncheck to mute during playback");
    clbTracks1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clbTracks1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    clbTracks1->setFixedWidth(RoundEven(110 * Common().ScreenScale));
    clbTracks1->setFrameShape(QFrame::NoFrame);
    btnGrInstruments = new QWidget(pnlTrackColumn);
    btnGrInstruments->setObjectName("btnGrInstruments");
    btnGrInstruments->setFixedWidth(RoundEven(120 * Common().ScreenScale));
    tracks->addWidget(clbTracks1);
    tracks->addWidget(btnGrInstruments);
    sbTrackColumn = PlainScroll(pnlTrackColumn, views);
    sbTrackColumn->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sbTrackColumn->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The extra pixel is the layout's spacing between the two widgets: at a scale of 1 this makes
    // 110 + 120 + 1 = 231.
    sbTrackColumn->setFixedWidth(clbTracks1->width() + btnGrInstruments->width() + 1);

    PaintBox1 = new CopyPaintBox;
    PaintBox1->setObjectName("PaintBox1");
    // Without tracking, Qt sends move events only while a mouse button is held, so moves arrive as
    // part of a drag.
    PaintBox1->setMouseTracking(false);
    sbOverview = PlainScroll(PaintBox1, views);
    sbOverview->setObjectName("sbOverview");
    // The rubber band, the frame and the play mark are children of the overview. Their positions
    // are therefore overview pixels and scroll along with it, which is what lets
    // AnalysePasteTarget turn the frame's x and y straight into a time and a track.
    shSelectNotes = new CopyRubberBand(PaintBox1);
    imSelection = new CopyFrame(PaintBox1);
    stPlayPos = new QWidget(PaintBox1);
    stPlayPos->setObjectName("stPlayPos");
    stPlayPos->setAutoFillBackground(true);
    stPlayPos->setPalette(QPalette(Qt::black));
    // Clicks on the mark pass through to the overview below, so the line never blocks a selection.
    stPlayPos->setAttribute(Qt::WA_TransparentForMouseEvents);
    stPlayPos->setGeometry(0, 0, 2, 1);
    stPlayPos->hide();
    imStartAt = new CopyPaintBox(pbBars);
    imStartAt->setObjectName("imStartAt");
    imStartAt->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Eleven pixels starting at -5 cover -5 to 5, which centres the mark on time 0.
    imStartAt->setGeometry(-5, 0, 11, pbBars->height());

    auto* corner = new QLabel("Tracks / instruments", views);
    corner->setFixedHeight(sbRuler->height());
    grid->addWidget(corner, 0, 0);
    grid->addWidget(sbRuler, 0, 1);
    grid->addWidget(sbTrackColumn, 1, 0);
    grid->addWidget(sbOverview, 1, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 1);
    return views;
}

QWidget* TAllCopyPasteForm::BuildMarkers() {
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    lbMarkers = new QListWidget(panel);
    lbMarkers->setObjectName("lbMarkers");
    lbMarkers->setMaximumHeight(RoundEven(60 * Common().ScreenScale));
    row->addWidget(lbMarkers, 1);
    auto* buttons = new QGridLayout;
    // Holds the addresses of the member pointers, so the loop can create the buttons and store
    // them in their fields. The names table has to keep the same order.
    QPushButton** const made[] = {&btnAddMarker, &btnPlayFromMarker, &btnPause,
                                  &btnAddLyrics, &btnSolo,           &btnPlayAll};
    const char* const names[][2] = {
        {"btnAddMarker", "Add Marker"}, {"btnPlayFromMarker", "Play from Marker"},
        {"btnPause", "Pause"},          {"btnAddLyrics", "Add Lyrics event"},
        {"btnSolo", "Play track solo"}, {"btnPlayAll", "Play all tracks"}};
    for (int i = 0; i < int(std::size(made)); ++i) {
        *made[i] = new QPushButton(names[i][1], panel);
        (*made[i])->setObjectName(names[i][0]);
        // Four buttons fit in a row: index 4 goes to row 1, column 0, and index 5 to column 1. The
        // lyrics box then takes columns 2 and 3 of that row.
        buttons->addWidget(*made[i], i / 4, i % 4);
    }
    btnPause->setEnabled(false);
    btnSolo->setCheckable(true);
    btnSolo->setEnabled(false);
    cbShowLyrics = Resting(new QCheckBox("Show Karaoke text (Lyrics)", panel));
    cbShowLyrics->setObjectName("cbShowLyrics");
    buttons->addWidget(cbShowLyrics, 1, 2, 1, 2);
    row->addLayout(buttons);
    return panel;
}

void TAllCopyPasteForm::Connect() {
    // Look() is called on each paint, so a new zoom, range or filter shows after a plain update()
    // without connecting anything again.
    PaintBox1->Paint = [this](QPainter& p, const QRect& clip) {
        PaintOverview(p, Look(), clip, Rows());
    };
    pbBars->Paint = [this](QPainter& p, const QRect&) {
        PaintRuler(p, Look(), pbBars->width(), pbBars->height());
    };
    connect(PaintBox1, &CopyPaintBox::pressed, this, &TAllCopyPasteForm::OverviewPressed);
    connect(PaintBox1, &CopyPaintBox::moved, this, &TAllCopyPasteForm::OverviewMoved);
    connect(PaintBox1, &CopyPaintBox::released, this, &TAllCopyPasteForm::OverviewReleased);
    connect(imSelection, &CopyFrame::grabbed, this, &TAllCopyPasteForm::FrameGrabbed);
    connect(imSelection, &CopyFrame::dragged, this, &TAllCopyPasteForm::FrameDragged);
    connect(imSelection, &CopyFrame::dropped, this, &TAllCopyPasteForm::FrameDropped);
    connect(imSelection, &CopyFrame::doubleClicked, this, &TAllCopyPasteForm::btnCopyPasteClick);
    // The ruler and the track column follow the overview's scroll positions.
    connect(sbOverview->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int x) { sbRuler->horizontalScrollBar()->setValue(x); });
    connect(sbOverview->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int y) { sbTrackColumn->verticalScrollBar()->setValue(y); });
    connect(btnCopyPaste, &QPushButton::clicked, this, &TAllCopyPasteForm::btnCopyPasteClick);
    connect(btnDelete, &QPushButton::clicked, this, &TAllCopyPasteForm::btnDeleteClick);
    connect(btnCancel, &QPushButton::clicked, this, &TAllCopyPasteForm::btnCancelClick);
    connect(btnUndo, &QPushButton::clicked, this, &TAllCopyPasteForm::btnUndoClick);
    connect(btnApply, &QPushButton::clicked, this, &TAllCopyPasteForm::btnApplyClick);
    connect(btnClose, &QPushButton::clicked, this, &TAllCopyPasteForm::FormClose);
    connect(rbMoveEvents, &QRadioButton::toggled, this,
            [this](bool move) { btnCopyPaste->setText(move ? "Move && Paste" : "Copy && Paste"); });
    connect(cbInsert, &QCheckBox::toggled, this, &TAllCopyPasteForm::InsertToggled);
    connect(seSemitones, &QSpinBox::valueChanged, this, [this] { DrawFrame(); });
    connect(cbAllSelTracks, &QCheckBox::toggled, this, [this] { DrawFrame(); });
    // itemChanged fires for changes made by code as well as by the user. Code that fills either
    // list has to block the list's signals, or these handlers would run in the middle of it.
    connect(clbTracks, &QListWidget::itemChanged, this, &TAllCopyPasteForm::FromTrackTicked);
    connect(clbShowEvents, &QListWidget::itemChanged, this, &TAllCopyPasteForm::EventKindTicked);
    ConnectLanes();
}

int TAllCopyPasteForm::Rows() const {
    return std::clamp(Song().NumTracks, 0, 255);
}

// Collects what the painters need. Bars and Show are pointers to members of this form, so the
// result is meant for immediate use and must not be kept beyond the form's life.
CopyViewLook TAllCopyPasteForm::Look() const {
    CopyViewLook look;
    look.RowHeight = RowHeight;
    look.TickWidth = TickWidth;
    look.Scale = Common().ScreenScale;
    look.Bars = &Bars;
    look.Show = &show_;
    look.NoteRangeOnly = hooks.NoteRangeOnly();
    look.FrameShown = imSelection->isVisible();
    look.BandVisible = shSelectNotes->isVisible();
    return look;
}

// Needs a loaded song and a current TickWidth. The range comes first because the ruler is built to
// its length.
void TAllCopyPasteForm::SetRange() {
    const TMidiIO& io = *Song().MidiIO;
    range_ = CopyRange(io.FullStopWhen, io.PPQN, TickWidth);
    Bars = BuildBarRuler(io, range_, TickWidth);
    ApplyRangeSize();
}

void TAllCopyPasteForm::ApplyRangeSize() {
    // The lower limit of 1 keeps the overview from shrinking to nothing for a song without length
    // or tracks.
    PaintBox1->setFixedSize(std::max(range_, 1), std::max(Rows() * RowHeight, 1));
    stPlayPos->resize(stPlayPos->width(), PaintBox1->height());
    // The overview's vertical scroll bar makes its visible part narrower than the ruler's, so the
    // ruler needs that much more content to scroll equally far. With 2000 pixels of content, 800
    // visible and a bar of 16, the overview scrolls to 1200; the ruler shows 816 and would stop at
    // 1184 without the addition.
    pbBars->setFixedWidth(std::max(RulerWidth(Bars).value_or(range_), range_) +
                          sbOverview->verticalScrollBar()->sizeHint().width());
    PaintBox1->update();
    pbBars->update();
}

// Brings the window in line with the current song; without one it does nothing. It runs whenever
// the window is shown, so a selection and the undo history do not survive hiding and showing
// again.
void TAllCopyPasteForm::NewMidiFile() {
    if (!Song().MidiIO) return;
    const TMidiIO& io = *Song().MidiIO;
    // The selection goes first, as it may refer to tracks and events that are no longer there.
    btnCancelClick();
    const int rows = Rows();
    // The fixed heights depend only on the number of tracks, so they are renewed only when that
    // number differs from the last layout.
    if (rows != layoutTracks_) {
        layoutTracks_ = rows;
        pnlTrackColumn->setFixedHeight(std::max(rows * RowHeight, 1));
        clbTracks1->setFixedHeight(std::max(rows * RowHeight, 1));
        btnGrInstruments->setFixedHeight(std::max(rows * RowHeight, 1));
    }
    QuarterWidth = CopyQuarterWidth(kCopyZoomValues[cbZoom->currentIndex()], Common().ScreenScale);
    // Pixels per tick are fractional: a quarter 48 pixels wide at 96 ticks gives 0.5. A resolution
    // of 0 yields 0 instead of a division by zero. SetRange needs the result.
    TickWidth = io.PPQN > 0 ? static_cast<double>(QuarterWidth) / io.PPQN : 0;
    PlayMarkToStart();
    Bars.clear();
    SetRange();
    WindowChanged = hooks.MidiChanged();
    // Saved actions belong to the state of the song before this load, so they must not be applied
    // to it afterwards.
    history_.Clear();
    btnUndo->setEnabled(false);
    RefillTrackColumn();
    RefreshEventKinds();
    FillMarkers();
    ClearLyricLabels();
    EnableTransport();
    // LyricsNote is 255 when there is nothing to show as lyrics; the box is then disabled and no
    // labels are built.
    cbShowLyrics->setEnabled(io.LyricsNote != 255);
    if (cbShowLyrics->isEnabled()) BuildLyricLabels();
    seTicks->setMaximum(std::max<int>(io.PPQN, 0));
    seBeats->setMaximum(io.BarSize + 1);
}

void TAllCopyPasteForm::RefreshEventKinds() {
    const EventKindCounts counts = CountEventKinds();
    // Equal counts leave the list alone, which also keeps its scroll position. kindsBuilt_ forces
    // the first fill even if the counts happen to equal the initial counts_.
    if (kindsBuilt_ && counts == counts_) return;
    kindsBuilt_ = true;
    counts_ = counts;
    // Without the blocker, setting the check states would call EventKindTicked and reselect events
    // while the list is only half built.
    const QSignalBlocker quiet(clbShowEvents);
    clbShowEvents->clear();
    for (const EventKindItem& kind : EventKindItems(counts)) {
        auto* item = new QListWidgetItem(QString::fromStdString(kind.Text), clbShowEvents);
        item->setData(Qt::UserRole, kind.Kind);
        if (kind.Kind < 0) {
            item->setFlags(Qt::ItemIsEnabled);
            item->setBackground(QColor(192, 220, 192)); // money green
            continue;
        }
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // The state is read back from show_, so the user's choice of kinds survives a rebuild of
        // the list.
        item->setCheckState(show_.KindShown(kind.Kind) ? Qt::Checked : Qt::Unchecked);
    }
}

// Winds the window up when it is left. WindowChanged is reported to the program first; then the
// history, the selection and the lyric labels are dropped. The flag itself is not reset here, as
// NewMidiFile sets it afresh at the next show.
void TAllCopyPasteForm::SaveAll() {
    if (WindowChanged) hooks.MarkMidiChanged();
    hooks.LeftTab();
    history_.Clear();
    btnCancelClick();
    btnUndo->setEnabled(false);
    ClearLyricLabels();
}

void TAllCopyPasteForm::ShowAsWindow() {
    hide();
    hooks.Undock();
    setWindowTitle("Copy / Move events in multiple tracks");
    // The window only ever grows here: 800 by 700 becomes 1000 by 700, and a larger size is kept.
    resize(size().expandedTo(QSize(1000, 600)));
    show();
    raise();
}

// Serves the Close button, the window's own close box and the modal case. Clearing modal_ is what
// ends the loop in ShowFloatingModal. A docked form is not a window, so for it nothing more
// happens; a floating one is hidden before it is docked again.
void TAllCopyPasteForm::FormClose() {
    if (modal_) {
        modal_ = false;
        setWindowModality(Qt::NonModal);
    }
    if (!isWindow()) return;
    hide();
    hooks.Dock();
}

// Shows the window floating and returns only when it has been closed. A window that already floats
// is docked first, so that the modality is applied to a hidden window and takes effect on the next
// show.
void TAllCopyPasteForm::ShowFloatingModal() {
    if (isVisible() && isWindow()) FormClose();
    hide();
    hooks.Undock();
    setWindowModality(Qt::ApplicationModal);
    resize(size().expandedTo(QSize(1000, 600)));
    // Set before the window appears, so closing it right away is already noticed by the loop
    // below.
    modal_ = true;
    show();
    raise();
    QEventLoop loop;
    // The loop sleeps until events arrive and looks at modal_ after handling them. Other program
    // code can thus run while the caller is still waiting here.
    while (modal_)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
}

void TAllCopyPasteForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    NewMidiFile();
    SetBtnImages(*btnImages_);
}

void TAllCopyPasteForm::closeEvent(QCloseEvent* event) {
    // The close is refused so that Qt does not carry it out itself; FormClose hides the window and
    // docks it instead, and the form lives on for the next use.
    event->ignore();
    FormClose();
}

} // namespace tv
