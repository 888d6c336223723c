// TEventsForm's controls: the table beside a scrolling tool panel with the track selector, the
// filters, "Edit event", "Change midi channel", "Search and Replace" and "Save as text".
#include "core/common.h"
#include "editors/midi/ui/controller_menu.h"
#include "editors/midi/ui/event_list_form.h"
#include "editors/midi/ui/event_list_table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

int Scaled(int pixels) {
    return int(std::nearbyint(pixels * Common().ScreenScale));
}

// Returns the same pointer with its own type, so a widget can be created, named and stored in one
// expression. Some names are looked up at run time: ConnectSearchPanel finds "rgEventsFilter" and
// "rbSearchKind" by them.
template <typename W> W* Named(W* widget, const char* name) {
    widget->setObjectName(name);
    return widget;
}

// A new spin box holds 0, and setRange pulls that into the range, so a box with a minimum of 1
// starts at 1.
QSpinBox* Spin(QWidget* parent, const char* name, int min, int max) {
    auto* spin = Named(new QSpinBox(parent), name);
    spin->setRange(min, max);
    return spin;
}

QPushButton* Button(QWidget* parent, const char* name, const char* caption) {
    return Named(new QPushButton(caption, parent), name);
}

QCheckBox* Box(QWidget* parent, const char* name, const char* caption, bool checked = true) {
    auto* box = Named(new QCheckBox(caption, parent), name);
    box->setChecked(checked);
    return box;
}

} // namespace

// Needs table_ and listWidth_ set beforehand, since the view takes the first as its model and the
// splitter takes its first size from the second. The public control pointers are null until this
// has run, so whatever connects or fills the controls must come after it.
void TEventsForm::BuildControls() {
    setObjectName("EventsForm");
    setWindowTitle("3 Midi events");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter_);

    lvTrackEvents = Named(new QTableView(splitter_), "lvTrackEvents");
    // The model goes in before the column widths are set: a header without sections ignores a
    // width given to it.
    lvTrackEvents->setModel(table_);
    // The delegate reads the same table, model and rows as the view does, so a colour and its text
    // come from one state. The view is its parent and deletes it; setItemDelegate alone would not
    // take ownership.
    lvTrackEvents->setItemDelegate(new EventRowDelegate(*table_, model_, rows_, lvTrackEvents));
    lvTrackEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTrackEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place; changes go through the edit panel and its commands.
    lvTrackEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvTrackEvents->setShowGrid(true);
    lvTrackEvents->setWordWrap(false);
    lvTrackEvents->verticalHeader()->hide();
    // Every row is one line: the view needs no per-row measuring for long tracks.
    lvTrackEvents->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lvTrackEvents->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    // One width per column, in column order, at 96 dots per inch. The nine entries, the loop's
    // limit and kColumns in event_list_table.cpp must change together. They add up to 674, which
    // lies between the view's limits of 500 and 800.
    const int widths[] = {48, 108, 56, 38, 38, 38, 52, 96, 200};
    for (int c = 0; c < 9; ++c)
        lvTrackEvents->setColumnWidth(c, Scaled(widths[c]));
    // The position column holds its widest text whatever the font.
    lvTrackEvents->setColumnWidth(
        1, std::max(Scaled(widths[1]), fontMetrics().horizontalAdvance("0000:000:000000") + 12));
    // The last column takes whatever width is left, so its 200 above is only a starting value.
    lvTrackEvents->horizontalHeader()->setStretchLastSection(true);
    lvTrackEvents->setMinimumWidth(Scaled(500));
    lvTrackEvents->setMaximumWidth(Scaled(800));

    // With a resizable widget the panel follows the width of the scroll area's viewport instead of
    // keeping its own size.
    auto* scroll = Named(new QScrollArea(splitter_), "ToolPanel");
    scroll->setWidgetResizable(true);
    QWidget* panel = BuildToolPanel();
    // The panel is built without a parent; the scroll area becomes its owner here.
    scroll->setWidget(panel);
    // The panel scrolls only up and down: it is never narrower than its controls.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Measured after the panel has all its controls, because the size hint comes from them. The
    // vertical bar is counted even while it is hidden: when it appears it takes its width from the
    // viewport, and with no horizontal bar the controls would be cut off. A hint of 400, a bar of
    // 16 and a frame of 1 give 418.
    scroll->setMinimumWidth(panel->sizeHint().width() +
                            scroll->verticalScrollBar()->sizeHint().width() +
                            2 * scroll->frameWidth());
    // Adding the two widgets in this order fixes their places: the table is index 0 on the left
    // and the tool panel index 1, which the stretch factor and the sizes below rely on.
    splitter_->addWidget(lvTrackEvents);
    splitter_->addWidget(scroll);
    // Only the tool panel has a stretch factor, so a wider window gives its extra room to the
    // panel and the table keeps its width.
    splitter_->setStretchFactor(1, 1);
    // Set before the sizes: a collapsible pane given size 0 would vanish, whereas now it gets its
    // minimum width. This matters while listWidth_ still has its initial 0.
    splitter_->setChildrenCollapsible(false);
    // listWidth_ is kept at 96 dots per inch and scaled only here. A value outside the table's
    // limits is held to them by the splitter.
    splitter_->setSizes({Scaled(listWidth_), Scaled(420)});
    pmControllers = new ControllerMenu(this);
}

// Stacks the track row, the groups and the remaining controls from top to bottom. The
// Build...Group methods return groups without a parent; adding them to this column, which is
// already installed on the panel, makes the panel their owner.
QWidget* TEventsForm::BuildToolPanel() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    auto* trackRow = new QHBoxLayout;
    trackRow->addWidget(new QLabel("Track:", panel));
    cbSelectTrack = Named(new QComboBox(panel), "cbSelectTrack");
    // The selector's width comes from 20 characters and not from the longest track name. Otherwise
    // one long name would widen the panel's size hint, and with it the scroll area's minimum
    // width.
    cbSelectTrack->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbSelectTrack->setMinimumContentsLength(20);
    trackRow->addWidget(cbSelectTrack, 1);
    udSelectTrackPrev = Named(new QToolButton(panel), "udSelectTrackPrev");
    udSelectTrackPrev->setArrowType(Qt::LeftArrow);
    udSelectTrackNext = Named(new QToolButton(panel), "udSelectTrackNext");
    udSelectTrackNext->setArrowType(Qt::RightArrow);
    trackRow->addWidget(udSelectTrackPrev);
    trackRow->addWidget(udSelectTrackNext);
    column->addLayout(trackRow);
    column->addWidget(BuildFilterGroup());
    cbScrollToEvent = Box(panel, "cbScrollToEvent", "Scroll to event while playing");
    column->addWidget(cbScrollToEvent);
    column->addWidget(BuildEditGroup());
    column->addWidget(BuildChannelGroup());
    column->addWidget(BuildSearchGroup());
    btnSaveAsText = Button(panel, "btnSaveAsText", "Save as text");
    column->addWidget(btnSaveAsText);
    // The stretch takes the spare height, so the groups stay together at the top when the window
    // is tall.
    column->addStretch();
    return panel;
}

// Every box except "Only Tempo" starts checked, so each kind of event is switched on at first.
QGroupBox* TEventsForm::BuildFilterGroup() {
    gbShowEvents = Named(new QGroupBox("Show these events"), "gbShowEvents");
    auto* grid = new QGridLayout(gbShowEvents);
    cbMetaEvents = Box(gbShowEvents, "cbMetaEvents", "Meta events");
    cbOnlyTempo = Box(gbShowEvents, "cbOnlyTempo", "Only Tempo", false);
    cbControllers = Box(gbShowEvents, "cbControllers", "Controllers");
    cbNoteOn = Box(gbShowEvents, "cbNoteOn", "Note on");
    cbNoteOff = Box(gbShowEvents, "cbNoteOff", "Note off");
    cbMidiProgram = Box(gbShowEvents, "cbMidiProgram", "Midi Program");
    cbAllOthers = Box(gbShowEvents, "cbAllOthers", "All others");
    btnAllEvents = Button(gbShowEvents, "btnAllEvents", "All events");
    btnNoEvents = Button(gbShowEvents, "btnNoEvents", "No events");
    grid->addWidget(cbMetaEvents, 0, 0);
    grid->addWidget(cbOnlyTempo, 0, 1);
    grid->addWidget(cbNoteOn, 1, 0);
    grid->addWidget(cbNoteOff, 1, 1);
    grid->addWidget(cbControllers, 2, 0);
    grid->addWidget(cbMidiProgram, 2, 1);
    grid->addWidget(cbAllOthers, 3, 0);
    grid->addWidget(btnAllEvents, 4, 0);
    grid->addWidget(btnNoEvents, 4, 1);
    return gbShowEvents;
}

// Lays the group out on three columns, with each row of captions above its row of edits. The
// ranges here are the starting ones.
QGroupBox* TEventsForm::BuildEditGroup() {
    gbEditEvent = Named(new QGroupBox("Edit event"), "gbEditEvent");
    auto* grid = new QGridLayout(gbEditEvent);
    spedBar = Spin(gbEditEvent, "spedBar", 1, 100000);
    spedBeat = Spin(gbEditEvent, "spedBeat", 1, 5);
    spedTicks = Spin(gbEditEvent, "spedTicks", -1, 96);
    grid->addWidget(new QLabel("Bars", gbEditEvent), 0, 0);
    grid->addWidget(new QLabel("Beats", gbEditEvent), 0, 1);
    grid->addWidget(new QLabel("Tick fractions", gbEditEvent), 0, 2);
    grid->addWidget(spedBar, 1, 0);
    grid->addWidget(spedBeat, 1, 1);
    grid->addWidget(spedTicks, 1, 2);
    laNote = Named(new QLabel("Note", gbEditEvent), "laNote");
    laVel = Named(new QLabel("Vel", gbEditEvent), "laVel");
    grid->addWidget(laNote, 2, 0);
    grid->addWidget(laVel, 2, 1);
    grid->addWidget(new QLabel("Length", gbEditEvent), 2, 2);
    // Notes and velocities are MIDI data bytes, hence 0 to 127.
    spedNote = Spin(gbEditEvent, "spedNote", 0, 127);
    spedVel = Spin(gbEditEvent, "spedVel", 0, 127);
    // The limit is the largest int, so the box itself sets no practical bound on a length.
    spedLength = Spin(gbEditEvent, "spedLength", 0, 0x7FFFFFFF);
    edTempo = Named(new QLineEdit(gbEditEvent), "edTempo");
    edTempo->hide();
    btnPreset = Button(gbEditEvent, "btnPreset", "");
    btnPreset->hide();
    btnControllers = Button(gbEditEvent, "btnControllers", "");
    btnControllers->hide();
    // These four controls share one grid cell, so at most one of them may be visible at a time.
    // The note edit is the one shown at the start; code that shows another must hide it first, or
    // they are drawn over each other.
    grid->addWidget(spedNote, 3, 0);
    grid->addWidget(edTempo, 3, 0);
    grid->addWidget(btnPreset, 3, 0);
    grid->addWidget(btnControllers, 3, 0);
    grid->addWidget(spedVel, 3, 1);
    grid->addWidget(spedLength, 3, 2);
    laNoteValue = Named(new QLabel(gbEditEvent), "laNoteValue");
    laPan = Named(new QLabel(gbEditEvent), "laPan");
    // Spans the first two columns and leaves the third to laPan.
    grid->addWidget(laNoteValue, 4, 0, 1, 2);
    grid->addWidget(laPan, 4, 2);
    cbSurplus = Box(gbEditEvent, "cbSurplus", "Surplus", false);
    btnEditText = Button(gbEditEvent, "btnEditText", "Edit text");
    btnEditText->setEnabled(false);
    grid->addWidget(cbSurplus, 5, 0);
    grid->addWidget(btnEditText, 5, 1);
    btnApply = Button(gbEditEvent, "btnApply", "Apply");
    btnDeleteEvent = Button(gbEditEvent, "btnDeleteEvent", "Delete");
    btnDuplicateEvent = Button(gbEditEvent, "btnDuplicateEvent", "Duplicate event");
    btnNewEvent = Button(gbEditEvent, "btnNewEvent", "Add new event");
    btnUndo = Button(gbEditEvent, "btnUndo", "Undo");
    btnRemoveSurplus = Button(gbEditEvent, "btnRemoveSurplus", "Remove surplus events");
    grid->addWidget(btnApply, 6, 0);
    grid->addWidget(btnDeleteEvent, 6, 1);
    grid->addWidget(btnUndo, 6, 2);
    grid->addWidget(btnDuplicateEvent, 7, 0);
    grid->addWidget(btnNewEvent, 7, 1);
    grid->addWidget(btnRemoveSurplus, 8, 0, 1, 3);
    return gbEditEvent;
}

// The 16 channels are held from 0 to 15, and the range allows -1 below them. The box starts at 0.
QGroupBox* TEventsForm::BuildChannelGroup() {
    gbMidiChannel = Named(new QGroupBox("Change midi channel"), "gbMidiChannel");
    auto* row = new QHBoxLayout(gbMidiChannel);
    spedMidiChannel = Spin(gbMidiChannel, "spedMidiChannel", -1, 15);
    btnMidiChan = Button(gbMidiChannel, "btnMidiChan", "Apply");
    row->addWidget(spedMidiChannel);
    row->addWidget(btnMidiChan);
    row->addStretch();
    return gbMidiChannel;
}

// Builds the group in its state before any search: no event type is chosen and "Find",
// "Replace..." and "Delete all" are disabled. Choosing a type enables "Find", and a find with at
// least one match enables the other two.
QGroupBox* TEventsForm::BuildSearchGroup() {
    gbSearch = Named(new QGroupBox("Search and Replace"), "gbSearch");
    auto* column = new QVBoxLayout(gbSearch);
    auto* kinds = Named(new QGroupBox("Event type", gbSearch), "rgEventsFilter");
    auto* kindGrid = new QGridLayout(kinds);
    // The order is a contract: ConnectSearchPanel turns a button's position into a SearchKind by a
    // cast, so these captions must stay in the order of that enum.
    const char* const names[] = {"Meta Events", "Controllers",   "Notes",       "Program",
                                 "Aftertouch",  "Channel press", "Pitch wheel", "Any type"};
    // All eight buttons share one object name, by which they are collected later, and one parent,
    // which makes them exclusive. Two go in each row: number 5, "Channel press", lands in row 2,
    // column 1.
    for (int i = 0; i < 8; ++i)
        kindGrid->addWidget(Named(new QRadioButton(names[i], kinds), "rbSearchKind"), i / 2, i % 2);
    column->addWidget(kinds);
    auto* values = new QGridLayout;
    const char* const labels[] = {"Note", "Vel", "Length"};
    const char* const spins[] = {"spedNoteSR", "spedVelSR", "spedLenSR"};
    const char* const anys[] = {"cbAnyNote", "cbAnyVel", "cbAnyLength"};
    // Addresses of the member pointers, so that one loop can create the controls and store them in
    // the form's fields. Index 0 is the note, 1 the velocity and 2 the length in all five arrays.
    QSpinBox** const spinFields[] = {&spedNoteSR, &spedVelSR, &spedLenSR};
    QCheckBox** const anyFields[] = {&cbAnyNote, &cbAnyVel, &cbAnyLength};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(labels[i], gbSearch);
        // Only the first two labels are kept, since SearchKindChosen gives them other captions;
        // "Length" stays as it is.
        if (i < 2) (i == 0 ? laNoteSR : laVelSR) = label;
        values->addWidget(label, 0, i);
        *spinFields[i] = Spin(gbSearch, spins[i], 0, i == 2 ? 0x7FFFFFFF : 127);
        values->addWidget(*spinFields[i], 1, i);
        *anyFields[i] = Box(gbSearch, anys[i], "Any value", false);
        values->addWidget(*anyFields[i], 2, i);
    }
    column->addLayout(values);
    // This button and the preset button stand in for the note edit when controllers or programs
    // are searched, so both start hidden.
    btnControllersSR = Button(gbSearch, "btnControllersSR", "");
    btnControllersSR->hide();
    btnPresetSR = Button(gbSearch, "btnPresetSR", "");
    btnPresetSR->hide();
    column->addWidget(btnControllersSR);
    column->addWidget(btnPresetSR);
    auto* buttons = new QGridLayout;
    btnFindEvents = Button(gbSearch, "btnFindEvents", "Find");
    btnFindEvents->setEnabled(false);
    btnReplace = Button(gbSearch, "btnReplace", "Replace...");
    btnReplace->setEnabled(false);
    btnDeleteAll = Button(gbSearch, "btnDeleteAll", "Delete all");
    btnDeleteAll->setEnabled(false);
    // Stays enabled from the start, unlike its neighbours: it needs no earlier find and brings the
    // full list back.
    btnShowAll = Button(gbSearch, "btnShowAll", "Show all events");
    buttons->addWidget(btnFindEvents, 0, 0);
    buttons->addWidget(btnReplace, 0, 1);
    buttons->addWidget(btnDeleteAll, 1, 0);
    buttons->addWidget(btnShowAll, 1, 1);
    column->addLayout(buttons);
    btnAddMarker = Button(gbSearch, "btnAddMarker", "Add marker at event");
    column->addWidget(btnAddMarker);
    return gbSearch;
}

} // namespace tv
