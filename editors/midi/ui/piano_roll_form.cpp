/*
 * Builds the piano roll window and keeps its controls, its drawing and the stored settings in
 * step. The constructor creates the option rows, the overview, the ruler with the roll, and the
 * pages, then applies the settings. The overview, ruler and roll are all built on the one look_
 * record, so a handler changes look_ first and then asks for a repaint. Choosing a track runs
 * through cbEditTrackChange, whether the combo, the arrows or SelectTrack started it. Scroll
 * ranges depend on zoom, key height and song, so they are set before scroll positions are
 * restored. On destruction the layout goes to the ini file and the scroll positions to the
 * arrangement file.
 */
#include "editors/midi/ui/piano_roll_form.h"

#include "core/common.h"
#include "core/song.h"
#include "editors/midi/follow_scroll.h"
#include "editors/midi/piano_roll_coords.h"
#include "editors/midi/ui/batch_edit_page.h"
#include "editors/midi/ui/edit_note_frame.h"
#include "editors/midi/ui/edit_track_page.h"
#include "editors/midi/ui/piano_roll_markers.h"
#include "editors/midi/ui/piano_roll_overview.h"
#include "editors/midi/ui/piano_roll_ruler.h"
#include "editors/midi/ui/piano_roll_track_combo.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "editors/midi/ui/time_transform_panel.h"
#include "platform/ini_file.h"
#include "player/track_colors.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {
namespace {

constexpr const char* kSelectionHint =
    "Select events: click a note with \"Select\", hold Ctrl and click more notes, or drag a "
    "rectangle with \"Select notes\". \"Select All\" takes every event of the track.";

// "Show hints": the roll's tool tips are swallowed while it is off.
class HintFilter : public QObject {
public:
    using QObject::QObject;
    bool Show = true;
    // Returning true stops the event before the watched widget sees it. That happens only for tool
    // tips while Show is false; every other event passes on.
    bool eventFilter(QObject*, QEvent* event) override {
        return !Show && event->type() == QEvent::ToolTip;
    }
};

// The button stays unusable until other code enables it, as SetMultiTrackCopy does for the copy
// button and cbEditTrackChange for "Undo".
QPushButton* DisabledButton(const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setEnabled(false);
    return button;
}

} // namespace

// The order of the build calls matters. BuildOptions makes miNoteEnds, which BuildPages connects,
// and ApplySettings needs controls from the options as well as the roll from BuildUpper. The form
// keeps a pointer to colors in look_, so that object must outlive the form.
TPianoRollForm::TPianoRollForm(const MemIniFile& settings, TrackColors& colors, QWidget* parent)
    : QWidget(parent) {
    setObjectName("TPianoRollForm");
    setWindowTitle("Piano Roll");
    if (!parent) setWindowFlag(Qt::Window);
    // The main window may be narrower than the roll's controls: the page is cut, never the
    // window held wide.
    setMinimumSize(100, 100);
    // Step 1: the state before the settings.
    look_.Colors = &colors;
    // Starting values only: tbGridChange replaces the division while the settings are applied, and
    // ApplyZoom works out the width from the zoom slider.
    look_.QuartWidth = 32;
    look_.PPQNDivision = 1;
    // Step 2: the settings; the default track colours are the start set, then the file's.
    const PianoRollSettings s = ReadPianoRollSettings(settings);
    colors.Read(settings);
    look_.OctaveColors = s.OctaveColors;
    look_.KeyHeight = KeyHeightFromZoom(s.VerticalZoom, Common().ScreenScale);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addWidget(BuildOptions());
    pbAllNotes = new PianoRollOverview(look_, viewHooks, this);
    pbAllNotes->setFixedHeight(Scaled(44));
    column->addWidget(pbAllNotes);
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName("splitter");
    splitter->addWidget(BuildUpper(s.MarkerWidth));
    splitter->addWidget(BuildPages());
    // Extra height goes to the upper panel at index 0, while the pages below keep theirs. The next
    // line stops the user from dragging the roll down to nothing.
    splitter->setStretchFactor(0, 1);
    splitter->setCollapsible(0, false);
    column->addWidget(splitter, 1);
    // Comes before ConnectNavigation, so connections made there do not react to the values loaded
    // here.
    ApplySettings(s);
    ConnectNavigation();
    BuildEditing(s);
    BuildShiftAndScale(settings);
    BatchPage->AddPopupItems(PopupMenu1, miDeleteSelected);
    BuildKeyboardStrip();
    BuildCopyPage();
    Markers = new RollMarkers(*this);

    // Comes last because findChildren returns only widgets that exist at this moment, at any
    // depth. A widget created later gets no filter from this loop.
    auto* hints = new HintFilter(this);
    hints->Show = s.ShowHints;
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(hints);
}

TPianoRollForm::~TPianoRollForm() {
    delete Markers; // its filters watch children that outlive this destructor
    // The child widgets are still alive here, since the QWidget base destructor deletes them after
    // this body. FormDestroy needs them to read the panel height, sliders and scroll positions.
    FormDestroy();
}

// Builds the three option rows. The handlers connected at the end use pPianoRoll, which does not
// exist yet, so none of them may fire before BuildUpper has run.
QWidget* TPianoRollForm::BuildOptions() {
    auto* options = new QWidget(this);
    options->setObjectName("paOptions");
    auto* rows = new QVBoxLayout(options);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);

    auto* first = new QHBoxLayout;
    first->addWidget(new QLabel("Edit track:", options));
    cbEditTrack = new EditTrackCombo(options);
    cbEditTrack->SetColors(look_.Colors);
    cbEditTrack->setToolTip("The track whose notes are edited; the other tracks are shown");
    first->addWidget(cbEditTrack);
    udEditTrack = new QSpinBox(options);
    udEditTrack->setObjectName("udEditTrack");
    // With wrapping, the arrow past the last track leads to the first one and back. Values are
    // zero-based, so value 0 stands for track 1; UpdateEditTrackMenu widens the range once a song
    // has tracks.
    udEditTrack->setWrapping(true);
    udEditTrack->setRange(0, 0);
    udEditTrack->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Only its arrows show: the combo beside it names the track.
    if (auto* text = udEditTrack->findChild<QLineEdit*>()) text->setVisible(false);
    udEditTrack->setFixedWidth(Scaled(20));
    udEditTrack->setToolTip("Previous or next track");
    first->addWidget(udEditTrack);
    laTrackName = new QLabel(options);
    laTrackName->setObjectName("laTrackName");
    first->addWidget(laTrackName);
    btnAddTrack = DisabledButton("Add track", options);
    btnAddTrack->setObjectName("btnAddTrack");
    first->addWidget(btnAddTrack);
    first->addSpacing(Scaled(8));
    laTrackSize = new QLabel(options);
    laTrackSize->setObjectName("laTrackSize");
    first->addWidget(laTrackSize);
    first->addSpacing(Scaled(12));
    btnUndo = DisabledButton("Undo", options);
    btnUndo->setObjectName("btnUndo");
    first->addWidget(btnUndo);
    laUndoCount = new QLabel("0", options);
    laUndoCount->setObjectName("laUndoCount");
    laUndoCount->setToolTip("Undo steps of the track");
    first->addWidget(laUndoCount);
    first->addSpacing(Scaled(12));
    btnPlaySolo = new QPushButton("Play track solo", options);
    btnPlaySolo->setObjectName("btnPlaySolo");
    btnPlaySolo->setCheckable(true);
    btnPlaySolo->setEnabled(false);
    btnPlaySolo->setToolTip("Play the edited track alone");
    first->addWidget(btnPlaySolo);
    first->addSpacing(Scaled(12));
    cbShowOnlySelected = new QCheckBox("Show only selected track", options);
    cbShowOnlySelected->setObjectName("cbShowOnlySelected");
    first->addWidget(cbShowOnlySelected);
    cbShowMuted = new QCheckBox("Show muted tracks", options);
    cbShowMuted->setObjectName("cbShowMuted");
    first->addWidget(cbShowMuted);
    first->addStretch(1);
    rows->addLayout(first);

    auto* second = new QHBoxLayout;
    // The captions must stay in RollTool order, because btnTools is indexed by it. The first tool,
    // "Select", starts pressed.
    const char* const modes[] = {"Select", "Erase", "New note", "Select notes", "Move note"};
    for (int i = 0; i < 5; ++i) {
        btnTools[i] = DisabledButton(modes[i], options);
        btnTools[i]->setCheckable(true);
        btnTools[i]->setChecked(i == 0);
        second->addWidget(btnTools[i]);
    }
    btnGridSnap = DisabledButton("Grid snap", options);
    btnGridSnap->setObjectName("btnGridSnap");
    btnGridSnap->setCheckable(true);
    second->addWidget(btnGridSnap);
    btnSelAll = DisabledButton("Select All", options);
    btnSelAll->setObjectName("btnSelAll");
    second->addWidget(btnSelAll);
    second->addSpacing(Scaled(12));
    laGrid = new QLabel(options);
    laGrid->setObjectName("laGrid");
    second->addWidget(laGrid);
    tbGrid = new QSlider(Qt::Horizontal, options);
    tbGrid->setObjectName("tbGrid");
    tbGrid->setRange(1, 8);
    tbGrid->setPageStep(1);
    tbGrid->setFixedWidth(Scaled(90));
    second->addWidget(tbGrid);
    btnView = new QToolButton(options);
    btnView->setObjectName("btnView");
    btnView->setText("View");
    btnView->setPopupMode(QToolButton::InstantPopup);
    auto* view = new QMenu(btnView);
    miDarkKeys = view->addAction("Show black keys darker");
    miAllBorders = view->addAction("Show borders around notes for ALL tracks");
    miNoteEnds = view->addAction("Show note ends with a \",\"");
    miKeyInfo = view->addAction("Show floating key info");
    miSnapToGrid = view->addAction("Snap to grid");
    miSnapToGrid->setEnabled(false);
    for (QAction* a : view->actions())
        a->setCheckable(true);
    btnView->setMenu(view);
    second->addWidget(btnView);
    second->addStretch(1);
    rows->addLayout(second);

    auto* third = new QHBoxLayout;
    third->addWidget(BuildZoomControls(options));
    third->addSpacing(Scaled(16));
    third->addWidget(BuildScrollModes(options));
    third->addStretch(1);
    rows->addLayout(third);

    // The activated signal comes only from the user's choice, not from setCurrentIndex, so
    // SelectTrack can move the combo without being taken for the user.
    connect(cbEditTrack, &QComboBox::activated, this, [this] { cbEditTrackChange(true); });
    // Unlike activated, valueChanged also fires when the program sets the value, so code that
    // moves the arrows blocks this signal first.
    connect(udEditTrack, &QSpinBox::valueChanged, this, [this](int index) {
        // Skips an index the combo does not have and one it already shows. Value 2, for example,
        // selects combo index 2, which is track 3.
        if (index < cbEditTrack->count() && index != cbEditTrack->currentIndex()) {
            cbEditTrack->setCurrentIndex(index);
            // Called by hand because setCurrentIndex does not emit activated.
            cbEditTrackChange(true);
        }
    });
    connect(btnPlaySolo, &QPushButton::clicked, this, [this] {
        // PlaySolo has no default function, unlike most hooks, and calling an empty std::function
        // would throw.
        if (hooks.PlaySolo) hooks.PlaySolo();
    });
    connect(tbGrid, &QSlider::valueChanged, this, [this] { tbGridChange(); });
    connect(miDarkKeys, &QAction::triggered, this, [this](bool on) { SetShowDarkKeys(on); });
    // The triggered signal is not emitted by setChecked, so ApplySettings can tick the item
    // without writing the setting straight back to the file.
    connect(miAllBorders, &QAction::triggered, this, [this](bool on) {
        look_.AllBorders = on;
        WriteSetting("All borders", on);
        pPianoRoll->viewport()->update();
    });
    // The two connections mirror each other without looping, because setChecked emits toggled only
    // when the state really changes.
    connect(miSnapToGrid, &QAction::toggled, btnGridSnap, &QPushButton::setChecked);
    connect(btnGridSnap, &QPushButton::toggled, miSnapToGrid, &QAction::setChecked);
    // Only the user's clicks count: the program setting either box changes nothing.
    connect(cbShowOnlySelected, &QCheckBox::clicked, this, [this] { ShowOptionChanged(); });
    connect(cbShowMuted, &QCheckBox::clicked, this, [this] { ShowOptionChanged(); });
    return options;
}

QWidget* TPianoRollForm::BuildUpper(int markerWidth) {
    paUpper = new QWidget(this);
    paUpper->setObjectName("paUpper");
    auto* row = new QHBoxLayout(paUpper);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The caption above the marker list and the ruler above the roll share this height, so list
    // and roll begin on the same level.
    const int rulerHeight = Scaled(30);

    // The marker list and the roll share a splitter; the list keeps 130..220 design pixels.
    splMarkers = new QSplitter(Qt::Horizontal, paUpper);
    splMarkers->setObjectName("splMarkers");
    splMarkers->setChildrenCollapsible(false);
    auto* markers = new QWidget(splMarkers);
    paMarkers = markers;
    markers->setObjectName("paMarkers");
    markers->setMinimumWidth(Scaled(130));
    markers->setMaximumWidth(Scaled(220));
    auto* markerColumn = new QVBoxLayout(markers);
    markerColumn->setContentsMargins(0, 0, Scaled(2), 0);
    markerColumn->setSpacing(0);
    auto* label = new QLabel("BAR\nMARKER", markers);
    label->setObjectName("laBarMarker");
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedHeight(rulerHeight);
    QFont small = label->font();
    small.setPointSize(7);
    label->setFont(small);
    markerColumn->addWidget(label);
    lbMarkers = new QListWidget(markers);
    lbMarkers->setObjectName("lbMarkers");
    lbMarkers->setEnabled(false);
    markerColumn->addWidget(lbMarkers, 1);
    splMarkers->addWidget(markers);

    auto* rollBox = new QWidget(splMarkers);
    auto* rollColumn = new QVBoxLayout(rollBox);
    rollColumn->setContentsMargins(0, 0, 0, 0);
    rollColumn->setSpacing(0);
    pbMarkers = new PianoRollRuler(look_, rollBox);
    pbMarkers->setFixedHeight(rulerHeight);
    rollColumn->addWidget(pbMarkers);
    pPianoRoll = new PianoRollView(look_, viewHooks, rollBox);
    rollColumn->addWidget(pPianoRoll, 1);
    // A child of the viewport, so its x is a position in the visible part of the roll and not in
    // the whole song.
    stPlayPos = new QWidget(pPianoRoll->viewport());
    stPlayPos->setObjectName("stPlayPos");
    // Clicks on the line go through to the roll beneath it.
    stPlayPos->setAttribute(Qt::WA_TransparentForMouseEvents);
    stPlayPos->setAutoFillBackground(true);
    stPlayPos->setPalette(QPalette(QColor(0, 0, 128)));
    stPlayPos->hide();
    splMarkers->addWidget(rollBox);
    splMarkers->setStretchFactor(1, 1);
    // The stored width is in design pixels and the limits match the panel's minimum and maximum. A
    // stored 300 gives Scaled(220), a stored 50 gives Scaled(130).
    const int markerPixels = std::clamp(Scaled(markerWidth), Scaled(130), Scaled(220));
    // The form may still be narrower than the marker list here, so the roll's share is held at 1
    // or more; the stretch factor gives it the extra width later.
    splMarkers->setSizes({markerPixels, std::max(width() - markerPixels, 1)});
    row->addWidget(splMarkers);
    connect(splMarkers, &QSplitter::splitterMoved, this, [this] { MarkerSplitterMoved(); });

    // The ruler asks for the scroll position and width whenever it needs them, so it holds no copy
    // that could fall behind the roll.
    pbMarkers->HorzPosition = [this] { return HorzPosition(); };
    pbMarkers->ClientWidth = [this] { return ClientWidth(); };
    pPianoRoll->HorizontalScroll = [this](int position) { HorizontalScroll(position); };
    return paUpper;
}

void TPianoRollForm::SetMultiTrackCopy(std::function<void()> show) {
    // Removes whatever was connected to the click before, so a second call replaces the action
    // instead of running both.
    disconnect(btnCopyPasteMulti, &QPushButton::clicked, nullptr, nullptr);
    btnCopyPasteMulti->setEnabled(bool(show));
    // The function is moved away here, so the test for enabling the button has to come first.
    if (show) connect(btnCopyPasteMulti, &QPushButton::clicked, this, std::move(show));
}

QWidget* TPianoRollForm::BuildPages() {
    PRPageControl = new QTabWidget(this);
    PRPageControl->setObjectName("PRPageControl");
    const char* const pages[] = {"Controllers", "Edit note",  "Draw note",    "Copy / Paste",
                                 "Batch edit",  "Edit track", "Miscellaneous"};
    // Pages are fetched below by their position in this list: 3 is "Copy / Paste", 4 is "Batch
    // edit" and 6 is "Miscellaneous". Reordering the captions means changing those indices too.
    for (const char* caption : pages)
        PRPageControl->addTab(new QWidget(PRPageControl), caption);

    QWidget* copy = PRPageControl->widget(3);
    auto* copyColumn = new QVBoxLayout(copy);
    auto* hint = new QLabel(kSelectionHint, copy);
    hint->setObjectName("laSelectionHint");
    hint->setWordWrap(true);
    copyColumn->addWidget(hint);
    btnCopyPasteMulti = DisabledButton("Copy / Move / Paste multiple tracks using drag/drop", copy);
    btnCopyPasteMulti->setObjectName("btnCopyPasteMulti");
    copyColumn->addWidget(btnCopyPasteMulti, 0, Qt::AlignLeft);
    copyColumn->addStretch(1);

    auto* batchColumn = new QVBoxLayout(PRPageControl->widget(4));
    batchColumn->setContentsMargins(0, 0, 0, 0);
    // The page receives the form while it is still being built: the options and the roll exist,
    // but the settings are not applied yet.
    BatchPage = new BatchEditPage(*this, PRPageControl->widget(4));
    batchColumn->addWidget(BatchPage);
    batchColumn->addStretch(1);

    QWidget* misc = PRPageControl->widget(6);
    auto* miscRow = new QHBoxLayout(misc);
    cbNoteEnds = new QCheckBox("Show ends of notes with a comma sign", misc);
    cbNoteEnds->setObjectName("cbNoteEnds");
    // The time commands stand below the note-end box, beside the key panel.
    auto* miscColumn = new QVBoxLayout;
    miscColumn->addWidget(cbNoteEnds);
    paTimeTransform = new TimeTransformPanel(*this, misc);
    miscColumn->addWidget(paTimeTransform);
    miscColumn->addStretch(1);
    miscRow->addLayout(miscColumn);
    paKeyScale = new QWidget(misc);
    paKeyScale->setObjectName("paKeyScale");
    auto* keyScale = new QVBoxLayout(paKeyScale);
    keyScale->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    btnKeyScale = new QPushButton("<", paKeyScale);
    btnKeyScale->setObjectName("btnKeyScale");
    btnKeyScale->setFixedWidth(Scaled(24));
    header->addWidget(btnKeyScale);
    header->addWidget(new QLabel("Key Signature and Melodic Scale", paKeyScale));
    header->addStretch(1);
    keyScale->addLayout(header);
    auto* body = new QWidget(paKeyScale);
    body->setObjectName("paKeyScaleBody");
    // The layout installs itself on body, which then owns it, so no pointer is kept. The row
    // starts empty and btnKeyScaleClick finds body by its object name.
    new QHBoxLayout(body);
    body->layout()->setContentsMargins(0, 0, 0, 0);
    keyScale->addWidget(body);
    miscRow->addWidget(paKeyScale, 0, Qt::AlignTop);
    miscRow->addStretch(1);

    // The two note-end controls keep each other in step.
    const auto noteEnds = [this](bool on) {
        look_.ShowNoteEnds = on;
        // Without the blockers, setting the other control would emit toggled and run this handler
        // again. They release the signals when the lambda ends.
        const QSignalBlocker a(cbNoteEnds), b(miNoteEnds);
        cbNoteEnds->setChecked(on);
        miNoteEnds->setChecked(on);
        pPianoRoll->viewport()->update();
    };
    connect(cbNoteEnds, &QCheckBox::toggled, this, noteEnds);
    connect(miNoteEnds, &QAction::toggled, this, noteEnds);
    connect(btnKeyScale, &QPushButton::clicked, this, [this] { btnKeyScaleClick(); });
    return PRPageControl;
}

void TPianoRollForm::ApplySettings(const PianoRollSettings& s) {
    // This also ticks miSnapToGrid through the toggled connection, so the menu item needs no line
    // of its own.
    btnGridSnap->setChecked(s.SnapToGrid);
    look_.ShowDarkKeys = s.ShowDarkKeys;
    miDarkKeys->setChecked(s.ShowDarkKeys);
    edVertZoom->setValue(look_.KeyHeight);
    // SetRanges takes both directions at once, so the horizontal range is handed back unchanged
    // while the vertical one follows the key height.
    pPianoRoll->SetRanges(pPianoRoll->HorzRange(), VertScrollRange(look_.KeyHeight));
    gridLoading_ = true;
    tbGrid->setValue(s.GridSize);
    // setValue emits nothing when the value stays the same. With a GridSize of 1 the slider
    // already stands at its minimum of 1, so only this direct call fills in the label and
    // division. gridLoading_ holds back the repaint in both cases.
    tbGridChange();
    gridLoading_ = false;
    tbZoom->setValue(s.HorizontalZoom);
    // The setting says "show all" and the box says "only selected", hence the negation. The box
    // reacts to clicks only, so look_ has to be set separately on the next line.
    cbShowOnlySelected->setChecked(!s.ShowAllTracks);
    look_.OnlySelected = !s.ShowAllTracks;
    miKeyInfo->setChecked(s.ShowKeyInfo);
    look_.ShowKeyInfo = s.ShowKeyInfo;
    miAllBorders->setChecked(s.AllBorders);
    look_.AllBorders = s.AllBorders;
    // Kept for FormShow, because the form does not have its real height until it is shown.
    savedHeight_ = s.Height;
}

void TPianoRollForm::Init(int scrollTo, int scrollSmoothMode) {
    SetScrollModes(scrollTo, scrollSmoothMode);
    FormShow();
}

// Runs from Init and again on every show event, so everything in it must bear repeating; only the
// saved height is used once.
void TPianoRollForm::FormShow() {
    edVertZoom->setValue(look_.KeyHeight);
    pPianoRoll->SetRanges(pPianoRoll->HorzRange(), VertScrollRange(look_.KeyHeight));
    tbGridChange();
    ApplyZoom();
    // The saved upper-panel height, limited to what leaves room for the options and pages.
    if (savedHeight_ > 0 && height() > 0) {
        const int limit = height() - findChild<QWidget*>("paOptions")->height() - 133;
        // With a form 700 high and options 90 high the limit is 700 - 90 - 133 = 477. A saved 500
        // becomes 477 and a saved 300 stays. A result of zero or less leaves the splitter alone.
        const int upper = std::min(savedHeight_, limit);
        if (upper > 0) splitter->setSizes({upper, std::max(splitter->height() - upper, 1)});
        // Marks the height as used, even when there was no room for it, so a later show does not
        // undo the user's own splitter position.
        savedHeight_ = -1;
    }
}

void TPianoRollForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TPianoRollForm::closeEvent(QCloseEvent* event) {
    if (isWindow() && parentWidget()) {
        // Ignoring the event keeps the floating window from closing, so the form is still there
        // for DockBack. A docked form, or a window without a parent, takes the ordinary path
        // below.
        event->ignore();
        hooks.DockBack();
        return;
    }
    QWidget::closeEvent(event);
}

// QuartWidth has to be updated before SetHorzScrollRange, which calculates the range from it. The
// lower bound of 1 keeps a quarter note from shrinking to no width.
void TPianoRollForm::ApplyZoom() {
    look_.ZoomBar = tbZoom->value();
    look_.QuartWidth = std::max(1, Scaled(look_.ZoomBar));
    SetHorzScrollRange();
    pbMarkers->update();
}

void TPianoRollForm::tbGridChange() {
    look_.PPQNDivision = GridDivision(tbGrid->value());
    // The division counts parts of a quarter note while the label names a fraction of a whole
    // note, so a division of 4 reads 1/16.
    laGrid->setText(QString("Grid resolution = 1/%1").arg(4 * look_.PPQNDivision));
    const SongGlobals& song = Song();
    // Without an open song the hint is built with a resolution of 0.
    const int ppqn = song.MidiIO ? song.MidiIO->PPQN : 0;
    tbGrid->setToolTip(QString::fromStdString(GridHint(look_.PPQNDivision, ppqn)));
    if (!gridLoading_) pPianoRoll->viewport()->update();
}

// The slider limits the position to 1..8, and its valueChanged signal runs tbGridChange only if
// the position differs.
void TPianoRollForm::SetGridPosition(int position) {
    tbGrid->setValue(position);
}

void TPianoRollForm::SetHorzScrollRange() {
    const SongGlobals& song = Song();
    if (!song.MidiIO) return;
    const std::optional<int> range =
        HorzScrollRange(look_.QuartWidth, song.MidiIO->PPQN, song.MidiIO->FullStopWhen);
    // With no song or no computed range, the roll keeps the ranges it had.
    if (range) pPianoRoll->SetRanges(*range, VertScrollRange(look_.KeyHeight));
}

void TPianoRollForm::UpdateEditTrackMenu() {
    cbEditTrack->Refill();
    // A smaller range can push the current value down and emit valueChanged, which would be
    // handled as a track chosen by the user.
    const QSignalBlocker quiet(udEditTrack);
    // Twelve tracks give 0..11; with no tracks the range stays 0..0 instead of ending at -1.
    udEditTrack->setRange(0, std::max(Song().NumMidiTracks - 1, 0));
    // The hook is looked at only here, so binding PlaySolo later enables the button at the next
    // refill.
    btnPlaySolo->setEnabled(Song().NumMidiTracks > 0 && hooks.PlaySolo != nullptr);
}

void TPianoRollForm::SelectTrack(int track) {
    // The combo must already be filled, because its count is the upper limit. Asking for the
    // current track does nothing at all, not even a repaint.
    if (track == look_.EditTrack || track < 1 || track > cbEditTrack->count()) return;
    cbEditTrack->setCurrentIndex(track - 1);
    {
        const QSignalBlocker quiet(udEditTrack);
        udEditTrack->setValue(track - 1);
    }
    // Passing false keeps the main window's grid from being told, since the choice did not come
    // from the user.
    cbEditTrackChange(false);
}

void TPianoRollForm::cbEditTrackChange(bool user) {
    const SongGlobals& song = Song();
    const int track = cbEditTrack->currentIndex() + 1;
    // An empty combo has index -1, which gives track 0 and ends here, before TrackInfo is indexed
    // with the 1-based track.
    if (track < 1 || track > song.NumMidiTracks) return;
    // Set before the hooks run: if one of them calls SelectTrack with the same track, that call
    // sees no change and returns, so the two cannot chase each other.
    look_.EditTrack = track;
    if (user) hooks.SelectGridTrack(track);
    const TrackInfoRec& ti = song.TrackInfo[size_t(track)];
    laTrackSize->setText(QString("Notes: %1").arg(ti.NumNotes));
    laTrackName->setText(QString::fromStdString(ti.TrName));
    {
        const QSignalBlocker quiet(udEditTrack);
        udEditTrack->setValue(track - 1);
    }
    laUndoCount->setText(QString::number(ti.UndoData.size()));
    // Undo needs an edit model as well as stored steps; without a model the button stays disabled
    // even if the track has undo data.
    btnUndo->setEnabled(model_ && !ti.UndoData.empty());
    cbEditTrack->update();
    RepaintAll();
    hooks.EditTrackChanged(track);
}

void TPianoRollForm::RepaintAll() {
    // The roll paints on its viewport, so the update has to be requested there and not on the
    // scroll area itself.
    pPianoRoll->viewport()->update();
    pbAllNotes->Redraw();
    pbAllNotes->SetRegion(HorzPosition(), ClientWidth());
    pbMarkers->update();
    cbEditTrack->update();
}

void TPianoRollForm::SongOpened(int selectTrack, int horzPosition, int vertPosition) {
    // Track 0 means none. Without this reset, SelectTrack would return early whenever the new song
    // opens on the same track number as the last one.
    look_.EditTrack = 0;
    look_.CursorPos = 0;
    // Must come before the scroll bars are set below, because setValue cuts a position down to the
    // bar's current range. Likewise the combo is refilled before SelectTrack checks its count.
    SetHorzScrollRange();
    UpdateEditTrackMenu();
    // The upper bound is at least 1 because std::clamp needs its low limit not above its high one.
    // In a song without tracks, track 1 is asked for, the empty combo refuses it and EditTrack
    // stays 0.
    SelectTrack(std::clamp(selectTrack, 1, std::max(Song().NumMidiTracks, 1)));
    QScrollBar* h = pPianoRoll->horizontalScrollBar();
    QScrollBar* v = pPianoRoll->verticalScrollBar();
    h->setValue(RestoreScrollPosition(horzPosition, h->maximum(), 0));
    v->setValue(RestoreScrollPosition(vertPosition, v->maximum(), pPianoRoll->VertRange() / 3));
    tbGridChange();
    if (Song().MidiIO) EditNote->SetStandardLengths(Song().MidiIO->PPQN);
    EditTrackPage->SongOpened();
    if (Song().MidiIO) BatchPage->SetStandardLengths(Song().MidiIO->PPQN);
    paTimeTransform->ShowPPQN();
    EditNote->ShowSelectedNote(look_.EditTrack);
    Markers->SongOpened();
    RepaintAll();
}

void TPianoRollForm::SetCursorPos(int32_t when) {
    look_.CursorPos = when;
    hooks.MoveRackCursor(when);
    pPianoRoll->viewport()->update();
}

void TPianoRollForm::SetShowDarkKeys(bool dark) {
    look_.ShowDarkKeys = dark;
    // The menu item listens to triggered, which setChecked does not emit, so this does not call
    // the method again.
    miDarkKeys->setChecked(dark);
    pPianoRoll->viewport()->update();
}

void TPianoRollForm::ShowOptionChanged() {
    look_.OnlySelected = cbShowOnlySelected->isChecked();
    look_.ShowMuted = cbShowMuted->isChecked();
    // The file stores the opposite of the box: ticking "Show only selected track" writes false.
    // The muted-tracks choice is not written here.
    WriteSetting("Show all tracks", !look_.OnlySelected);
    RepaintAll();
}

void TPianoRollForm::btnKeyScaleClick() {
    QWidget* body = paKeyScale->findChild<QWidget*>("paKeyScaleBody");
    const bool open = body->isVisible();
    // The body is shown or hidden before the height is worked out, so that the size hint asked for
    // below counts it when open.
    body->setVisible(!open);
    btnKeyScale->setText(open ? ">" : "<");
    // Open, the panel is as high as its tones and buttons need, at least s50.
    paKeyScale->setFixedHeight(open ? btnKeyScale->sizeHint().height()
                                    : std::max(Scaled(50), paKeyScale->sizeHint().height()));
}

// The roll reports its scrolling here, so the overview's region and the ruler follow whether the
// user or ScrollToX moved it.
void TPianoRollForm::HorizontalScroll(int position) {
    pbAllNotes->SetRegion(position, ClientWidth());
    pbMarkers->update();
}

void TPianoRollForm::FollowPlayPosition(int32_t followTick) {
    const TMidiIO* io = Song().MidiIO.get();
    if (!io || io->PPQN <= 0) return;
    RollFollowInput in;
    // The modes are plain ints that may come from stored options, so they are limited to the known
    // values before the cast to the enums.
    in.ScrollTo = RollScrollTo(std::clamp(ScrollTo, 0, 2));
    in.Mode = RollSmoothMode(std::clamp(ScrollSmoothMode, 0, 3));
    in.FollowTick = followTick;
    in.PPQN = io->PPQN;
    in.QuartWidth = look_.QuartWidth;
    in.ScrollX = HorzPosition();
    in.Width = ClientWidth();
    in.LastWholeBarX = LastWholeBarX();
    in.NextWholeBarX = NextWholeBarX();
    // The tv:: prefix is needed because this method has the same name and would hide the free
    // function that decides the step.
    const std::optional<RollFollowStep> step = tv::FollowPlayPosition(in);
    // No step means that both the scroll position and the play line stay as they are.
    if (!step) return;
    // The roll scrolls first, since PlayLineX is a position in the view and is meant for the view
    // after scrolling.
    if (step->Scrolled) ScrollToX(step->ScrollX);
    ShowPlayLine(step->PlayLineX);
}

void TPianoRollForm::ShowPlayLine(int x) {
    if (x < 0) {
        stPlayPos->hide();
        return;
    }
    // The height is taken anew on each move, so the line fits again after the roll was resized.
    stPlayPos->setGeometry(x, 0, Scaled(2), pPianoRoll->viewport()->height());
    stPlayPos->show();
}

void TPianoRollForm::ScrollToX(int x) {
    pPianoRoll->horizontalScrollBar()->setValue(x);
}

int TPianoRollForm::ClientWidth() const {
    return pPianoRoll->viewport()->width();
}

int TPianoRollForm::HorzPosition() const {
    return pPianoRoll->HorzPosition();
}

int TPianoRollForm::VertPosition() const {
    return pPianoRoll->VertPosition();
}

int TPianoRollForm::NextWholeBarX() const {
    return pbMarkers->NextWholeBarX;
}

int TPianoRollForm::LastWholeBarX() const {
    return pbMarkers->LastWholeBarX;
}

void TPianoRollForm::MoveAllNotesRegion(int newLeft, int newWidth) {
    pbAllNotes->MoveAllNotesRegion(newLeft, newWidth);
}

void TPianoRollForm::DrawNoteBorder(int track, int evNr, QColor color) {
    pPianoRoll->DrawNoteBorder(track, evNr, color);
}

bool TPianoRollForm::SoloDown() const {
    return btnPlaySolo->isChecked();
}

int TPianoRollForm::UpperHeight() const {
    return paUpper->height();
}

// Loads the whole ini file, changes one key and writes it back, so the other settings are kept.
// Without an ini file name the choice lasts only for this run.
void TPianoRollForm::WriteSetting(const char* key, bool value) const {
    if (Common().IniFileName.empty()) return;
    MemIniFile ini(Common().IniFileName);
    ini.WriteBool("Pianoroll", key, value);
    ini.UpdateFile(); // a failed write leaves the file as it was
}

void TPianoRollForm::WriteSetting(const char* key, int value) const {
    if (Common().IniFileName.empty()) return;
    MemIniFile ini(Common().IniFileName);
    ini.WriteInteger("Pianoroll", key, value);
    ini.UpdateFile(); // a failed write leaves the file as it was
}

void TPianoRollForm::FormDestroy() {
    if (!Common().IniFileName.empty()) {
        MemIniFile ini(Common().IniFileName);
        // The values are passed by position: panel height, key height, screen scale, grid position
        // and zoom position. The scale goes along because the two heights are in screen pixels.
        WritePianoRollClose(ini, {UpperHeight(), look_.KeyHeight, Common().ScreenScale,
                                  tbGrid->value(), tbZoom->value()});
        ini.UpdateFile();
    }
    std::string arr = hooks.ArrFileName();
    if (arr.empty()) return;
    // A bare name such as "song.arr" is taken from the arrangement folder. No separator is added,
    // so ArrFolder has to end with one; a name containing a slash is used as it is.
    if (arr.find('/') == std::string::npos) arr = Common().ArrFolder + arr;
    MemIniFile file(arr);
    // If the arrangement file could not be loaded, nothing is written, so closing the roll does
    // not leave a file holding only scroll positions.
    if (!file.Loaded()) return;
    WriteScrollPositions(file, HorzPosition(), VertPosition());
    file.UpdateFile();
}

} // namespace tv
