// The pages of TSetupForm1 and their controls, with the captions the program shows.
#include "options/ui/radio_group.h"
#include "options/ui/setup_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {
namespace {

// Builds the dialog's widgets and lays them out, without loading values or connecting handlers.
// BuildControls makes the outer frame and calls one builder per page; each builder stores its
// controls in the form's public members and returns a page without a parent, which the tab widget
// then adopts. After that the form can find every control among its children, as the loading and
// connecting code requires. Small helpers create named check boxes, sliders and top-aligned
// columns. The order of tabs and radio entries carries meaning, because other code works with
// their indexes.
QCheckBox* Check(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    return box;
}

// Both ends of the range are included. A page step of 1 makes a click beside the handle move one
// position, where Qt's default would jump by 10.
QSlider* TrackBar(QWidget* parent, const char* name, int low, int high) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(low, high);
    bar->setPageStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(1);
    return bar;
}

// A page whose controls stand in one column from the top.
QVBoxLayout* Column(QWidget* page) {
    // Giving the page to the constructor installs the layout on it, so callers only add rows.
    auto* column = new QVBoxLayout(page);
    // Keeps spare height below the last row; otherwise the rows would spread over the whole page.
    column->setAlignment(Qt::AlignTop);
    return column;
}

} // namespace

// Must run before anything that touches a control, since the member pointers are null until then.
// ShowOptions and ConnectHandlers both depend on it.
void TSetupForm1::BuildControls() {
    setObjectName("SetupForm1");
    setWindowTitle("Setup and Options");
    auto* column = new QVBoxLayout(this);
    Panel1Txt = new QLabel(this);
    Panel1Txt->setObjectName("Panel1Txt");
    // font() gives back a constant reference, so the bold flag is set on a copy that is then
    // assigned to the label.
    QFont bold = Panel1Txt->font();
    bold.setBold(true);
    Panel1Txt->setFont(bold);
    column->addWidget(Panel1Txt);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    IOPorts = BuildPortsPage();
    // The two plug-in pages are bare widgets at this point; the constructor calls BuildPluginPages
    // right after this method.
    VSTEffs = new QWidget;
    VSTEffs->setObjectName("VSTEffs");
    VSTInstr = new QWidget;
    VSTInstr->setObjectName("VSTInstr");
    TabOptions2 = BuildOptionsPage();
    tabFilesFolders = new FilesFoldersPage(options_, load_.SettingsFiles);
    // PageControl1Change translates the tab index through a table in this same order. Moving or
    // inserting a tab here means changing that table too, or the header would name the wrong page.
    PageControl1->addTab(IOPorts, "IO Ports");
    PageControl1->addTab(VSTEffs, "VST Effects");
    PageControl1->addTab(VSTInstr, "VST Instruments");
    PageControl1->addTab(TabOptions2, "Options");
    PageControl1->addTab(tabFilesFolders, "Files and Folders");
    // The stretch factor of 1 gives extra height to the tabs, not to the header or the button row.
    column->addWidget(PageControl1, 1);

    auto* bottom = new QHBoxLayout;
    // The files page creates these two buttons, but they are placed in the dialog's bottom row, so
    // they stay visible whichever tab is open.
    bottom->addWidget(tabFilesFolders->btnResetAll);
    bottom->addWidget(tabFilesFolders->btnRestoreAll);
    // Pushes Cancel and Save to the right edge, away from the reset and restore buttons.
    bottom->addStretch();
    btnCancel = new QPushButton("Cancel", this);
    btnCancel->setObjectName("btnCancel");
    btnOK = new QPushButton("&Save", this);
    btnOK->setObjectName("btnOK");
    // Makes Enter press Save when no other button has the focus.
    btnOK->setDefault(true);
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnOK);
    column->addLayout(bottom);
}

// A second tab widget inside the Options tab. Changing its pages does not reach
// PageControl1Change, which listens to the outer tabs only, so this order can differ from any
// table there.
QWidget* TSetupForm1::BuildOptionsPage() {
    auto* page = new QWidget;
    page->setObjectName("TabOptions2");
    auto* column = new QVBoxLayout(page);
    pcOptions = new QTabWidget(page);
    pcOptions->setObjectName("pcOptions");
    pcOptions->addTab(BuildGeneralPage(), "General");
    pcOptions->addTab(BuildMidiFilePage(), "Midi file");
    pcOptions->addTab(BuildSoundFontPage(), "SoundFont");
    pcOptions->addTab(BuildPlaybackPage(), "Playback");
    pcOptions->addTab(BuildArrangementPage(), "Arrangement");
    pcOptions->addTab(BuildPianorollPage(), "Pianoroll");
    column->addWidget(pcOptions);
    return page;
}

QWidget* TSetupForm1::BuildGeneralPage() {
    auto* page = new QWidget;
    auto* column = Column(page);
    cbChannelNumbers = Check(page, "cbChannelNumbers",
                             "Display channel numbers 1..16, AND program numbers 1..128, instead "
                             "of 0..15 and 0..127");
    cbMinimizeToTray = Check(page, "cbMinimizeToTray",
                             "Always minimize main window to an icon in the Taskbar Notification "
                             "Area");
    cbOpenLast = Check(page, "cbOpenLast", "Always open last midi or arrangement when starting up");
    cbShowMenuIcons =
        Check(page, "cbShowMenuIcons", "Show menu icons (switch of for some screen readers)");
    cbShowHints = Check(page, "cbShowHints", "Show popup hints");
    cbStartAtStart = Check(page, "cbStartAtStart",
                           "Start playback immediately when Tonvale2 was started with a file name "
                           "as a parameter (MIDI or Arrangement)");
    // The hidden box still has to exist: ShowOptions and ReadControls use it, and so carry the
    // StartWithParameter setting through a load and a save unchanged. It takes no room in the
    // column.
    cbStartAtStart->hide();
    // The position of an entry is the value kept in ProgramCaption: 0 for the file name only, 1
    // for path and name. New entries belong at the end, or stored settings would change meaning.
    rgShowPath = new RadioGroup("rgShowPath", "Show file path/name in program caption",
                                {"Show only file name", "Show path and file name"}, page);
    for (QWidget* w : {cbChannelNumbers, cbMinimizeToTray, cbOpenLast, cbShowMenuIcons, cbShowHints,
                       cbStartAtStart})
        column->addWidget(w);
    // Radio groups keep their own width rather than spanning the page.
    column->addWidget(rgShowPath, 0, Qt::AlignLeft);
    return page;
}

// The spin box stays usable whatever the state of cbCheckEmptyBars; the indent alone shows that
// they belong together.
QWidget* TSetupForm1::BuildMidiFilePage() {
    auto* page = new QWidget;
    auto* column = Column(page);
    cbCheckEmptyBars = Check(page, "cbCheckEmptyBars", "Check for empty bars (no events at all)");
    spedNumEmptyBars = new QSpinBox(page);
    spedNumEmptyBars->setObjectName("spedNumEmptyBars");
    // Zero is a valid limit. A loaded number above kMaxEmptyBars is shown as kMaxEmptyBars, and
    // ReadControls then takes that value into the model.
    spedNumEmptyBars->setRange(0, kMaxEmptyBars);
    auto* emptyBars = new QHBoxLayout;
    // The left margin of 24 pixels matches the indent used for dependent boxes on the playback
    // page.
    emptyBars->setContentsMargins(24, 0, 0, 0);
    auto* emptyLabel = new QLabel("Largest number of empty bars allowed:", page);
    // Ties the label to the spin box, which lets assistive tools announce it with the field.
    emptyLabel->setBuddy(spedNumEmptyBars);
    emptyBars->addWidget(emptyLabel);
    emptyBars->addWidget(spedNumEmptyBars);
    emptyBars->addStretch();
    cbMidiHistory = Check(page, "cbMidiHistory", "Save Backup History for midi files");
    cbSplitTracks = Check(page, "cbSplitTracks",
                          "Always split MIDI tracks with data for mulltiple channels into "
                          "multiple tracks");
    // Stored by position as TrackDoubleClick: 0 changes mute, 1 changes solo.
    rgTrackDblClick =
        new RadioGroup("rgTrackDblClick", "Double-click on track",
                       {"Will change the mute status", "Will change the solo status"}, page);
    cbUseShortCords = Check(page, "cbUseShortCords",
                            "Use short cords when displaying Chord names in Karaoke Lyrics window");
    column->addWidget(cbCheckEmptyBars);
    column->addLayout(emptyBars);
    column->addWidget(cbMidiHistory);
    column->addWidget(cbSplitTracks);
    column->addWidget(rgTrackDblClick, 0, Qt::AlignLeft);
    column->addWidget(cbUseShortCords);
    return page;
}

QWidget* TSetupForm1::BuildSoundFontPage() {
    auto* page = new QWidget;
    auto* column = Column(page);
    cbAssignToAll = Check(page, "cbAssignToAll", "Assign chosen SoundFont to all selected tracks");
    cbConfirmBanks = Check(page, "cbConfirmBanks", "Ask for confirmation before using banks");
    cbLeaveExtracted =
        Check(page, "cbLeaveExtracted", "Retain sfArk-extracted Sf2 files for later use");
    cbROMWarning = Check(page, "cbROMWarning", "Warn about ROM samples in SoundFonts");
    // The order in the braces is the order on the page. It follows the order of creation, which Qt
    // also uses for moving with the Tab key.
    for (QWidget* w : {cbAssignToAll, cbConfirmBanks, cbLeaveExtracted, cbROMWarning})
        column->addWidget(w);
    return page;
}

// Sliders and their labels are only created here; the label texts stay empty until
// RefreshBufferLabels fills them from the slider positions.
QWidget* TSetupForm1::BuildPlaybackPage() {
    auto* page = new QWidget;
    auto* column = Column(page);
    auto* bars = new QFormLayout;
    tbPlaybackBuffer = TrackBar(page, "tbPlaybackBuffer", kMinPlaybackBuffer, kMaxPlaybackBuffer);
    laPlaybackBuffer = new QLabel(page);
    laPlaybackBuffer->setObjectName("laPlaybackBuffer");
    // The label stands below its slider here, while the shorter latency text fits beside its own.
    auto* buffer = new QVBoxLayout;
    buffer->addWidget(tbPlaybackBuffer);
    buffer->addWidget(laPlaybackBuffer);
    bars->addRow("Playback buffer size:", buffer);
    tbLatency = TrackBar(page, "tbLatency", 0, kMaxLatency);
    // Replaces the tick at every position set by TrackBar with one at every fifth. Only the marks
    // change; the slider still moves in steps of 1.
    tbLatency->setTickInterval(5);
    laLatency = new QLabel(page);
    laLatency->setObjectName("laLatency");
    // Reserves room for a three-digit value, so the slider beside it does not change length while
    // the number gains or loses digits.
    laLatency->setMinimumWidth(laLatency->fontMetrics().horizontalAdvance("300 ms"));
    auto* latency = new QHBoxLayout;
    latency->addWidget(tbLatency, 1);
    latency->addWidget(laLatency);
    bars->addRow("Latency delay", latency);
    column->addLayout(bars);

    cbPlayControls = Check(page, "cbPlayControls", "Show floating Play Controls mini window");
    cbKeepPlayControlsVisible =
        Check(page, "cbKeepPlayControlsVisible", "Keep it visible also when Tonvale is minimized");
    cbUseHOMEKey = Check(page, "cbUseHOMEKey",
                         "Use HOME key and not SPACEBAR to start/stop playback (for screen readers "
                         "like JAWS)");
    cbUseMultiCores =
        Check(page, "cbUseMultiCores", "Use multiple CPU cores for playback (when available)");
    cbUseMultiCoresVSTI = Check(page, "cbUseMultiCoresVSTI", "... also for VST instruments");
    // The entry's position is the ReleaseEnvDecay value: 0 is the long slope, 1 the shorter one
    // and 2 the shortest.
    rgDecay =
        new RadioGroup("rgDecay", "Note release decay slope",
                       {"Original Tonvale2 - long, gives you an impression of a slight reverb",
                        "SoundBlaster standard - shorter, dry, normal",
                        "Voice killer - short length. Use this to decrese the voice count"},
                       page);
    // The dependent boxes stand indented under the box they depend on.
    auto indented = [column](QWidget* w) {
        // A box cannot be indented in the column directly, so it gets a row of its own whose left
        // margin does it. Whether the box is enabled is decided elsewhere, by SetLoadedEnabling
        // and the click handlers.
        auto* row = new QHBoxLayout;
        row->setContentsMargins(24, 0, 0, 0);
        row->addWidget(w);
        column->addLayout(row);
    };
    column->addWidget(cbPlayControls);
    indented(cbKeepPlayControlsVisible);
    column->addWidget(cbUseHOMEKey);
    column->addWidget(cbUseMultiCores);
    indented(cbUseMultiCoresVSTI);
    column->addWidget(rgDecay, 0, Qt::AlignLeft);
    return page;
}

// The three boxes are independent of each other, so none is indented and none needs a click
// handler beyond the general ControlChanged.
QWidget* TSetupForm1::BuildArrangementPage() {
    auto* page = new QWidget;
    auto* column = Column(page);
    cbAssignVSTItoAll = Check(page, "cbAssignVSTItoAll",
                              "Automatically assign the VST instrument to all tracks with the same "
                              "Midi Channel");
    cbSaveMidiInArrfile = Check(page, "cbSaveMidiInArrfile", "Save MIDI data in Arrangement file");
    cbSaveWhenExit = Check(page, "cbSaveWhenExit",
                           "Always ask to save changed Arrangement files when exiting or opening "
                           "another file");
    for (QWidget* w : {cbAssignVSTItoAll, cbSaveMidiInArrfile, cbSaveWhenExit})
        column->addWidget(w);
    return page;
}

QWidget* TSetupForm1::BuildPianorollPage() {
    auto* page = new QWidget;
    auto* column = Column(page);
    cbCreateTrackMarkers =
        Check(page, "cbCreateTrackMarkers", "Always create Midi file Track Markers in Piano Roll");
    cbShowBlackKeys =
        Check(page, "cbShowBlackKeys", "Show black (sharp) keys in darker color in Piano Roll");
    cbSortMarkers = Check(page, "cbSortMarkers", "Sort markers automatically");
    // "Tick" has to stay at index 2, because SetLoadedEnabling and rgScrollToClick compare with
    // that number to enable rgScrollMode.
    rgScrollTo = new RadioGroup(
        "rgScrollTo", "When playing, scroll Piano Roll to:", {"Nothing", "Beat", "Tick"}, page);
    // Kept as ScrollSmoothMode by position, from 0 for "Smooth, middle" to 3 for "Smooth, left".
    // The group keeps its selection while it is disabled, so switching away from "Tick" and back
    // does not lose the mode.
    rgScrollMode =
        new RadioGroup("rgScrollMode", "Scroll mode for \"Tick\"",
                       {"Smooth, middle", "Page-wise", "Bar-wise", "Smooth, left"}, page);
    for (QWidget* w : {cbCreateTrackMarkers, cbShowBlackKeys, cbSortMarkers})
        column->addWidget(w);
    auto* scroll = new QHBoxLayout;
    // The groups have three and four entries and so differ in height; aligning both to the top
    // keeps their titles level.
    scroll->addWidget(rgScrollTo, 0, Qt::AlignTop);
    scroll->addWidget(rgScrollMode, 0, Qt::AlignTop);
    scroll->addStretch();
    column->addLayout(scroll);
    return page;
}

} // namespace tv
