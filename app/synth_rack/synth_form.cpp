// TSynthForm: creation, docking, caption and colours, the transport commands and the
// position, tempo and level handlers.
#include "app/synth_rack/synth_form.h"

#include "app/hosts/app_section_host.h"
#include "app/hosts/workspace.h"
#include "app/main_window.h"
#include "app/synth_rack/synth_pages.h"
#include "core/markers.h"
#include "core/song.h"
#include "engine/render_globals.h"
#include "engine/render_settings.h"
#include "engine/run_state.h"
#include "platform/file_util.h"
#include "platform/format.h"
#include "platform/taskbar.h"
#include "platform/ui_host.h"
#include "player/ui/floating_position.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tv {
namespace {

constexpr int kImagePause = 6;     // the pause button while playing
constexpr int kImageContinue = 10; // the pause button while paused
// These two numbers only go into the reverb button's imageIndex property; its icon comes from the
// style.
constexpr int kImageReverbOn = 18;
constexpr int kImageReverbOff = 20;
// The least width the rack takes when it floats; a larger size hint wins.
constexpr int kDesignWidth = 560;

// The layout flag the render reads; every handler of the rack ignores its reports meanwhile.
struct LayoutChange {
    // The flag is no counter: if two of these were nested, the end of the inner one would clear it
    // while the outer change is still running.
    LayoutChange() { engine::LiveValues().ChangingLayout = true; }
    ~LayoutChange() { engine::LiveValues().ChangingLayout = false; }
};

bool Changing() {
    return engine::LiveValues().ChangingLayout;
}

// SP_CustomBase serves as "no icon". With Qt::TabFocus a click does not take the keyboard focus
// away from the widget that has it.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint,
                    QStyle::StandardPixmap icon = QStyle::SP_CustomBase) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    if (icon != QStyle::SP_CustomBase) b->setIcon(parent->style()->standardIcon(icon));
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

} // namespace

// The order matters: FormCreate writes to controls that BuildControls makes, and the transport is
// connected last so that its reports find a finished form. Without a page, or with a page that has
// no layout, the form is not added to a layout.
TSynthForm::TSynthForm(Workspace& ws, TMainForm& main, QWidget* page)
    : QWidget(page), ws_(ws), main_(main), page_(page) {
    setObjectName("SynthForm");
    BuildControls();
    FormCreate();
    ConnectTransport();
    if (page_ && page_->layout()) page_->layout()->addWidget(this);
}

TSynthForm::~TSynthForm() {
    levels_.clear();
}

void TSynthForm::BuildControls() {
    auto* column = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    lblInfo = new QLabel(this);
    lblInfo->setObjectName("lblInfo");
    lblInfo->setMinimumWidth(260);
    lblSongLength = new QLabel(this);
    lblSongLength->setObjectName("lblSongLength");
    head->addWidget(lblInfo, 1);
    head->addWidget(new QLabel("Length:", this));
    head->addWidget(lblSongLength);
    column->addLayout(head);

    pbRange = new QWidget(this);
    pbRange->setObjectName("pbRange");
    pbRange->setMinimumHeight(22);
    pbRange->setAutoFillBackground(true);
    pbRange->setBackgroundRole(QPalette::Base);
    // A child of pbRange outside any layout, because ShowPlayPosition and the drag place it by
    // hand.
    btnPlayPos = new QPushButton(pbRange);
    btnPlayPos->setObjectName("btnPlayPos");
    btnPlayPos->setFixedSize(12, 20);
    btnPlayPos->setToolTip("Drag to move the play position");
    // The drag is handled in eventFilter, which sees the button's mouse events before the button
    // does.
    btnPlayPos->installEventFilter(this);
    column->addWidget(pbRange);

    auto* transport = new QHBoxLayout;
    btnBackward = Button(this, "btnBackward", "", "Back to start", QStyle::SP_MediaSkipBackward);
    btnBackwardBars = Button(this, "btnBackwardBars", "", "Back one bar (Ctrl: 10 bars)",
                             QStyle::SP_MediaSeekBackward);
    btnPlay = Button(this, "btnPlay", "", "Play / stop", QStyle::SP_MediaPlay);
    btnPause = Button(this, "btnPause", "", "Press to pause", QStyle::SP_MediaPause);
    btnForwardBars = Button(this, "btnForwardBars", "", "Forward one bar (Ctrl: 10 bars)",
                            QStyle::SP_MediaSeekForward);
    btnForward = Button(this, "btnForward", "", "To the next marker", QStyle::SP_MediaSkipForward);
    btnAddMarkerNow = Button(this, "btnAddMarkerNow", "Marker", "Add a marker here");
    btnPlayNextSong = Button(this, "btnPlayNextSong", "Next song", "Play the next song");
    for (QPushButton* b : {btnBackward, btnBackwardBars, btnPlay, btnPause, btnForwardBars,
                           btnForward, btnAddMarkerNow, btnPlayNextSong})
        transport->addWidget(b);
    transport->addStretch();
    lblBPM = new QLabel("120.0", this);
    lblBPM->setObjectName("lblBPM");
    lblBPM->setAutoFillBackground(true);
    lblBPM->setMinimumWidth(44);
    lblBPM->setAlignment(Qt::AlignCenter);
    edNewBPM = new QLineEdit(this);
    edNewBPM->setObjectName("edNewBPM");
    // Display only: ShowTempo fills it, and the factor itself is changed elsewhere.
    edNewBPM->setReadOnly(true);
    edNewBPM->setMaximumWidth(60);
    transport->addWidget(new QLabel("BPM", this));
    transport->addWidget(lblBPM);
    transport->addWidget(new QLabel("New", this));
    transport->addWidget(edNewBPM);
    column->addLayout(transport);

    auto* tools = new QHBoxLayout;
    btnPlayTestmode = Button(this, "btnPlayTestmode", "Get MAX level",
                             "Render without output to find the maximum level");
    btnMetronome = Button(this, "btnMetronome", "Metronome", "Metronome settings");
    btnEqualizer = Button(this, "btnEqualizer", "Equalizer", "Equalizer of the main output");
    btnReveerb = Button(this, "btnReveerb", "Reverb", "Reverb of the main output");
    for (QPushButton* b : {btnPlayTestmode, btnMetronome, btnEqualizer, btnReveerb})
        tools->addWidget(b);
    tools->addStretch();
    column->addLayout(tools);
    column->addStretch();

    // Asks for the keyboard's state at the moment of the click, since the clicked signal does not
    // carry the modifiers.
    auto ctrlHeld = [] {
        return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier);
    };
    connect(btnPlay, &QPushButton::clicked, this, [this] { btnPlayClick(); });
    connect(btnPlayTestmode, &QPushButton::clicked, this, [this] { btnPlayTestmodeClick(); });
    connect(btnPause, &QPushButton::clicked, this, [this] { btnPauseClick(); });
    connect(btnBackward, &QPushButton::clicked, this, [this] { btnBackwardClick(); });
    connect(btnForward, &QPushButton::clicked, this, [this] { btnForwardClick(); });
    connect(btnForwardBars, &QPushButton::clicked, this,
            [this, ctrlHeld] { btnForwardBarsClick(ctrlHeld()); });
    connect(btnBackwardBars, &QPushButton::clicked, this,
            [this, ctrlHeld] { btnBackwardBarsClick(ctrlHeld()); });
    connect(btnAddMarkerNow, &QPushButton::clicked, this, [this] { btnAddMarkerNowClick(); });
    connect(btnPlayNextSong, &QPushButton::clicked, this, [this] { btnPlayNextSongClick(); });
    connect(btnMetronome, &QPushButton::clicked, this, [this] { btnMetronomeClick(); });
    connect(btnEqualizer, &QPushButton::clicked, this, [this] { btnEqualizerClick(); });
    connect(btnReveerb, &QPushButton::clicked, this, [this] { btnReveerbClick(); });
}

void TSynthForm::FormCreate() {
    engine::LiveValues().ChangingLayout = false;
    inMsgShowPlayPosition = inMsgShowVolLevel = false;
    // -1 until DockBack stores the place where the floating form last stood.
    lastX = lastY = -1;
    engine::LiveValues().TempoFactor = 1.0f;
    edNewBPM->setText("120.0");
    ReadReverbSettings();
    // Starts in the stopped state: the transport buttons are off and the pause button shows "Press
    // to pause".
    TransportPlaying(false);
    btnPause->setProperty("imageIndex", kImagePause);
    // Comes after the imageIndex property is set, because SetBtnImages reads it to choose the
    // pause button's look.
    SetBtnImages(*btnImages_);
}

// The main reverb as the program settings hold it: its model for the render, its state on the
// reverb button.
void TSynthForm::ReadReverbSettings() {
    // Without a section host or stored settings the button shows "off" and the render keeps the
    // reverb model it has.
    const std::optional<MainReverbSettings> reverb =
        main_.SectionHostOfApp ? main_.SectionHostOfApp->Effects.MainReverb() : std::nullopt;
    const bool enabled = reverb && reverb->Enabled;
    if (reverb) engine::LiveValues().ReverbModel = reverb->Model;
    btnReveerb->setProperty("imageIndex", enabled ? kImageReverbOn : kImageReverbOff);
    btnReveerb->setIcon(
        style()->standardIcon(enabled ? QStyle::SP_DialogYesButton : QStyle::SP_DialogNoButton));
}

void TSynthForm::ConnectTransport() {
    SongTransport& t = ws_.Transport;
    connect(&t, &SongTransport::positionChanged, this, [this] { MsgPlayPosition(false); });
    connect(&t, &SongTransport::tempoChanged, this, [this](int micros) { MsgTempoChange(micros); });
    // The new levels go to the end of the queue and one entry is shown from its front, so a report
    // may show an older block than the one it brought.
    connect(&t, &SongTransport::levelsPlayed, this, [this](engine::BlockLevels levels) {
        MsgChannelLevels(levels);
        MsgShowLevels();
    });
    // Each finished speaker block: the queued levels, and the position unless the follow
    // thread reports it at each beat heard.
    connect(&t, &SongTransport::speakerBlockPlayed, this, [this] {
        MsgShowLevels();
        if (!ws_.Follow.IsRunning()) MsgPlayPosition(false);
    });
    connect(&t, &SongTransport::playStarted, this, [this] { TransportPlaying(true); });
    connect(&t, &SongTransport::playStopped, this, [this] { TransportPlaying(false); });
    // The end of the whole request also empties the level queue, so that blocks left over from
    // this run do not appear on the meters in the next.
    connect(&t, &SongTransport::playRequestEnded, this, [this] {
        TransportPlaying(false);
        levels_.clear();
    });
}

// Moving, marking and pausing need a running song, so these buttons follow the playing state. A
// start clears the CPU figures for the new run; a stop puts the pause button back to its unpaused
// look.
void TSynthForm::TransportPlaying(bool playing) {
    for (QPushButton* b : {btnForward, btnBackward, btnForwardBars, btnBackwardBars,
                           btnAddMarkerNow, btnPause, btnPlayNextSong})
        b->setEnabled(playing);
    ShowSongLength();
    if (!playing)
        SetPauseLook(false);
    else
        cpu_ = {};
}

void TSynthForm::ShowSongLength() {
    // Rounded to whole seconds before the split, so the seconds part cannot become 60: 119.7 gives
    // 120 and shows as 2:00.
    const int secs = int(std::nearbyint(Song().SongLengthSec));
    lblSongLength->setText(QString::fromStdString(Format("%d:%.2d", secs / 60, secs % 60)));
}

void TSynthForm::UpdateCaption() {
    const SongDocument& doc = ws_.Doc;
    // An arrangement's own file name goes before that of the MIDI file.
    const std::string& file = doc.HasArrangement ? doc.ArrFileName : doc.MidiFileName;
    setWindowTitle(QString::fromStdString("Playback details - " + ExtractFileName(file)));
    ShowSongLength();
}

void TSynthForm::Showontop(int x, int y) {
    if (inMsgShowPlayPosition || inMsgShowVolLevel) {
        // A handler further up this thread's stack would never end while we waited for it.
        QTimer::singleShot(100, this, [this, x, y] { Showontop(x, y); });
        return;
    }
    if (Floating()) return;
    // Reports that arrive during the move are ignored; the flag drops when this object leaves
    // scope.
    LayoutChange changing;
    // Read before the form is lifted out, because a change of parent hides a widget.
    const bool wasVisible = isVisible();
    LiftOutOfPage(PageTab(), this, main_);
    resize(std::max(kDesignWidth, sizeHint().width()), sizeHint().height());
    UpdateCaption();
    PlaceFloating(*this, x, y, lastX, lastY, main_);
    if (wasVisible || main_.isVisible()) show();
}

// The way back from Showontop: remembers the floating place, makes the form a child of its page
// again and brings the page's tab back. Does nothing when the form is already docked.
void TSynthForm::DockBack() {
    if (!Floating()) return;
    LayoutChange changing;
    // Must be read before setParent; afterwards x() and y() are relative to the page and no longer
    // give the place on the screen.
    lastX = x();
    lastY = y();
    hide();
    // Qt::Widget drops the window flags, so the form becomes a plain child again and not a window
    // of its own.
    setParent(page_, Qt::Widget);
    if (page_ && page_->layout()) page_->layout()->addWidget(this);
    SetPageTabVisible(PageTab(), true);
    show();
}

// The main window's page the rack docks into ("Synth Rack").
QWidget* TSynthForm::PageTab() const {
    return PageHolding(page_);
}

void TSynthForm::showEvent(QShowEvent* event) {
    // Tested at each show rather than once at creation, so a hook set after the form was built
    // still enables the button.
    btnMetronome->setEnabled(bool(hooks.ShowMetronomeOption));
    QWidget::showEvent(event);
}

void TSynthForm::closeEvent(QCloseEvent* event) {
    if (!Floating()) {
        QWidget::closeEvent(event);
        return;
    }
    // Closing the floating window docks it. The event is ignored so that Qt does not carry on with
    // the close of a form that has just returned to its page.
    event->ignore();
    DockBack();
}

// Picks three colours: the form, the position bar and the tempo field. A number outside 0 to 4
// keeps the defaults taken from the palette.
void TSynthForm::SetColorScheme(int scheme) {
    struct Colours {
        QColor Top, Sub, Bpm;
    };
    const QColor moneyGreen(0xC0, 0xDC, 0xC0), skyBlue(0xA6, 0xCA, 0xF0);
    // Button and Base are not changed on the form by any scheme, so changing from one scheme to
    // another starts from the same two colours.
    const QColor face = palette().color(QPalette::Button);
    const QColor window = palette().color(QPalette::Base);
    Colours c{face, face, window};
    switch (scheme) {
    case 0:
        c = {moneyGreen, face, skyBlue};
        break;
    case 1:
        c = {face, QColor(0xC0, 0xC0, 0xC0), window};
        break;
    case 2:
        c = {skyBlue, QColor(0xE4, 0xEC, 0xF1), window};
        break;
    case 3:
        c = {QColor(0xC0, 0xC0, 0xC0), QColor(0xC0, 0xC0, 0xC0), window};
        break;
    case 4:
        c = {moneyGreen, moneyGreen, skyBlue};
        break;
    default:
        break;
    }
    QPalette p = palette();
    p.setColor(QPalette::Window, c.Top);
    // Scheme 1 keeps the text colour the palette has at this moment; the others use black.
    p.setColor(QPalette::WindowText,
               scheme == 1 ? palette().color(QPalette::WindowText) : QColor(Qt::black));
    setPalette(p);
    setAutoFillBackground(true);
    QPalette range = pbRange->palette();
    // The bar paints itself with the Base role that BuildControls gave it, so Base is the colour
    // to set and not Window.
    range.setColor(QPalette::Base, c.Sub);
    pbRange->setPalette(range);
    QPalette bpm = lblBPM->palette();
    bpm.setColor(QPalette::Window, c.Bpm);
    lblBPM->setPalette(bpm);
}

void TSynthForm::SetHeadGradient(const QColor& start, const QColor& end) {
    QLinearGradient g(0, 0, 1, 0);
    // In ObjectMode the coordinates run from 0 to 1 across the painted object, so the gradient
    // spans the label at whatever width it has.
    g.setCoordinateMode(QGradient::ObjectMode);
    g.setColorAt(0, start);
    g.setColorAt(1, end);
    QPalette p = lblInfo->palette();
    p.setBrush(QPalette::Window, QBrush(g));
    // The text stays readable on the dark gradients of the dark styles.
    p.setColor(QPalette::WindowText, start.lightness() < 128 ? Qt::white : Qt::black);
    lblInfo->setPalette(p);
    lblInfo->setAutoFillBackground(true);
}

void TSynthForm::ClearSchemeColours() {
    // An empty palette sets no colours of its own, so these widgets inherit theirs again. The head
    // gradient on lblInfo is not touched.
    for (QWidget* w : {static_cast<QWidget*>(this), pbRange, static_cast<QWidget*>(lblBPM)})
        w->setPalette(QPalette());
    setAutoFillBackground(false);
}

void TSynthForm::SetBtnImages(const TransportImageList& images) {
    // Only the address is kept and SetPauseLook reads the list again later, so the list must live
    // as long as the form uses it.
    btnImages_ = &images;
    // The order of this array is the order of the images: entry i takes image 2 * i, so Play has 4
    // and Pause has 6. Moving an entry changes its icon.
    QPushButton* const buttons[] = {btnBackward,     btnBackwardBars, btnPlay,
                                    btnPause,        btnForwardBars,  btnForward,
                                    btnAddMarkerNow, btnPlayNextSong};
    for (size_t i = 0; i < std::size(buttons); ++i)
        buttons[i]->setIcon(TransportIcon(images, int(2 * i)));
    // The loop has just given the pause button its normal image, so a paused state must be put
    // back on it.
    SetPauseLook(btnPause->property("imageIndex").toInt() == kImageContinue);
}

// ---- Transport -------------------------------------------------------------------------

void TSynthForm::btnPlayClick() {
    main_.btnPlayClick(main_.btnPlayToLine);
}

void TSynthForm::btnPlayTestmodeClick() {
    // The same handler as for Play; the button passed along tells the two requests apart.
    main_.btnPlayClick(btnPlayTestmode);
}

void TSynthForm::SetTestButton(bool enabled, const std::string& caption) {
    btnPlayTestmode->setEnabled(enabled);
    // An empty caption changes only the enabled state and keeps the text.
    if (!caption.empty()) btnPlayTestmode->setText(QString::fromStdString(caption));
}

// The first argument is not used; both buttons follow the lock alone.
void TSynthForm::LockPlayButtons(uint8_t, bool locked) {
    btnPlay->setEnabled(!locked);
    btnPlayNextSong->setEnabled(!locked);
}

void TSynthForm::SetPauseLook(bool paused) {
    const int image = paused ? kImageContinue : kImagePause;
    const QString hint = paused ? "Press to continue" : "Press to pause";
    btnPause->setProperty("imageIndex", image);
    btnPause->setToolTip(hint);
    // While paused the button borrows image 4, the one of Play. These are places in the image
    // list, unlike the 10 and 6 held in imageIndex, which SetBtnImages and the hook read.
    btnPause->setIcon(TransportIcon(*btnImages_, paused ? 4 : 6));
    hooks.PauseButtonChanged(image, hint);
}

// Toggles between pause and continue. Ignored without a render, outside playback and once a stop
// has been asked for, in the workspace or in the engine.
void TSynthForm::btnPauseClick() {
    if (!ws_.Render || !ws_.Play.Playing || ws_.Play.StopRequested || engine::StopRequested())
        return;
    const bool wasPaused = engine::RunState().PlayPaused;
    // The jump buttons go off on pausing and on again on continuing: wasPaused is false when a
    // pause begins.
    for (QPushButton* b : {btnBackward, btnBackwardBars, btnForward, btnForwardBars})
        b->setEnabled(wasPaused);
    // Lets the buttons repaint before the call to the render.
    QCoreApplication::processEvents();
    // The render closes or opens its gate and pauses or restarts the speakers.
    ws_.Render->Pause(!wasPaused);
    engine::RunState().PlayPaused = !wasPaused;
    SetPauseLook(!wasPaused);
    QCoreApplication::processEvents();
}

void TSynthForm::Stop() {
    if (!ws_.Play.Playing) return;
    // A paused run is continued first, which opens the render's gate again, so that PlayStop meets
    // a run that can move on to its end.
    if (engine::RunState().PlayPaused) btnPauseClick();
    main_.PlayStop();
}

// The position may be moved only while a render exists and does not write to a file. The jump
// handlers ask this first, so they can use ws_.Render without a test of their own.
bool TSynthForm::RenderSteerable() const {
    return ws_.Render && !ws_.Render->WritingFile();
}

void TSynthForm::Status(int panel, const std::string& text) {
    Ui().SetStatusText(panel, text);
    // Only panel 0 is timed: ShowPlayPosition puts "Playing..." back there once a message has
    // stood for two seconds.
    if (panel == 0) {
        statusShown_ = std::chrono::steady_clock::now();
        statusPending_ = true;
    }
}

void TSynthForm::btnBackwardClick() {
    // Goes to the start of the play range, which need not be the start of the song.
    if (RenderSteerable()) ws_.Render->GoToWhen(Song().PlayRangeStart);
}

void TSynthForm::btnForwardClick() {
    if (!RenderSteerable()) return;
    const int32_t now = ws_.Render->NextEventTick();
    if (now < 0) return;
    int32_t next = -1;
    // Finds the nearest marker after now without needing a sorted list, and skips empty entries.
    // With now at 960 and markers at 1920, 480 and 1440, next becomes 1920, stays there for 480
    // and ends at 1440. A marker exactly at now does not count, so repeated clicks move on.
    for (const auto& marker : Song().Markers)
        if (marker && marker->When > now && (next < 0 || marker->When < next)) next = marker->When;
    if (next >= 0) ws_.Render->GoToWhen(next);
}

// Bars count from 1, which is also the answer when no MIDI data is loaded.
int TSynthForm::CurrentBar(int32_t tick) const {
    int32_t bar = 1, beat = 1, ticks = 0;
    if (Song().MidiIO) Song().MidiIO->GetBarBeatTick(tick, bar, beat, ticks);
    return bar;
}

// Needs a render, which both callers have tested through RenderSteerable. Without MIDI data the
// status text appears but nothing moves.
void TSynthForm::JumpToBar(int bar, const char* status) {
    Status(0, status + std::to_string(bar));
    if (Song().MidiIO)
        ws_.Render->GoToWhen(Song().MidiIO->GetWhenFromBarBeat(uint16_t(bar), uint16_t(1)));
}

void TSynthForm::btnForwardBarsClick(bool ctrl) {
    if (!RenderSteerable()) return;
    const int32_t now = ws_.Render->NextEventTick();
    if (now == SongRender::kPastLastEvent) return;
    // A negative tick other than kPastLastEvent is treated as bar 1, so a click leads to bar 2, or
    // to bar 11 with Ctrl.
    const int bar = now < 0 ? 1 : CurrentBar(now);
    JumpToBar(bar + (ctrl ? 10 : 1), "Forward to bar ");
}

void TSynthForm::btnBackwardBarsClick(bool ctrl) {
    if (!RenderSteerable()) return;
    const int32_t now = ws_.Render->NextEventTick();
    if (now < 0) return;
    const int bar = CurrentBar(now);
    if (bar <= 1) return;
    // Never goes below bar 1: with Ctrl, bar 25 leads to 15, while 11 and 10 both lead to 1.
    const int target = !ctrl ? bar - 1 : bar <= 10 ? 1 : bar - 10;
    JumpToBar(target, "Backward to bar ");
}

void TSynthForm::btnAddMarkerNowClick() {
    // A BarSize of 0 is refused along with a missing render or missing MIDI data.
    if (!ws_.Render || !Song().MidiIO || Song().MidiIO->BarSize == 0) return;
    // Takes the position that the display shows, not NextEventTick, from which the jumps start.
    const int32_t tick = ws_.Render->PositionTick();
    const std::string text = Format("Marker at %d", tick);
    AddMarker(text, tick, mrtUser, 0);
    Status(0, Format("Added marker \"%s\"", text.c_str()));
    if (ws_.Doc.HasArrangement) main_.ArrHasChanged(true);
}

void TSynthForm::btnPlayNextSongClick() {
    hooks.PlayNextSong();
}

void TSynthForm::btnMetronomeClick() {
    if (hooks.ShowMetronomeOption) hooks.ShowMetronomeOption();
}

void TSynthForm::btnEqualizerClick() {
    main_.btnEqualizerClick();
}

void TSynthForm::btnReveerbClick() {
    hooks.ShowReverbDialog();
}

// ---- What the render reports -------------------------------------------------------------

void TSynthForm::MsgPlayPosition(bool live) {
    // Leaves before the flag is set, so reports during a layout change do not make Showontop wait.
    if (Changing()) return;
    inMsgShowPlayPosition = true;
    // A live report brings only the levels and the CPU load; the song position and the figures in
    // cpu_ are left alone.
    if (live) {
        MsgShowLevels();
        const int load = cpuLoad_.Sample();
        if (load >= 0) hooks.ShowCpuLoad(load);
    } else {
        ShowPlayPosition();
    }
    inMsgShowPlayPosition = false;
}

void TSynthForm::ShowPlayPosition() {
    const SongGlobals& song = Song();
    // A length of 0 would be a divisor below. The other tests drop late reports that arrive after
    // the run has ended or while it is stopping.
    if (song.SongLengthSec == 0 || Changing() || !ws_.Play.Playing || ws_.Play.StopRequested ||
        engine::StopRequested() || !ws_.Render)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (statusPending_ && now - statusShown_ > std::chrono::milliseconds(2000)) {
        Ui().SetStatusText(0, "Playing...");
        statusPending_ = false;
    }
    const double t = ws_.Render->PositionSeconds();
    const int secs = int(std::nearbyint(t));
    // At 50 s of a 200 s song this is 25, which puts the button at 100 on a bar 400 pixels wide.
    // The limit of 100 covers a position past the computed length.
    const double percent = std::min(100.0, t * 100.0 / song.SongLengthSec);
    TheTaskbar().SetProgressValue(int(std::nearbyint(percent)));
    // Without MIDI data the display stays at bar 1.1.
    int32_t bar = 1, beat = 1, tick = 0;
    if (song.MidiIO) song.MidiIO->GetBarBeatTick(ws_.Render->PositionTick(), bar, beat, tick);
    const std::string text =
        Format(" Bar %d.%d, Time = %d:%.2d (%.1f%%)", bar, beat, secs / 60, secs % 60, percent);
    hooks.PracticePosition(bar, beat, tick);
    const bool testMode = ws_.Render->TestMode();
    // A test run leaves the second status panel alone, though the label on the form still shows
    // its progress.
    if (!testMode)
        Ui().SetStatusText(1, text + " [Length = " + lblSongLength->text().toStdString() + "]");
    // From here on only the form's own widgets and the CPU figures are served; the taskbar and the
    // status bar above stay up to date while the window is minimized.
    if (main_.isMinimized()) return;
    // During a drag the button belongs to the mouse; moving it here would pull it from under the
    // pointer.
    if (dragOffset_ < 0)
        btnPlayPos->move(int(std::nearbyint(pbRange->width() * percent / 100.0)), 0);
    lblInfo->setText(QString::fromStdString(text));
    SampleCpu(bar, testMode);
}

void TSynthForm::SampleCpu(int bar, bool testMode) {
    const int load = cpuLoad_.Sample();
    // A negative load means there is no figure this time, so neither the sum nor the count
    // changes.
    if (load < 0) return;
    if (!testMode) hooks.ShowCpuLoad(load);
    cpu_.Sum += load;
    ++cpu_.Samples;
    // The strict comparison keeps the first bar in which the highest load was reached.
    if (load > cpu_.Max) {
        cpu_.Max = load;
        cpu_.MaxBar = bar;
    }
}

void TSynthForm::MsgTempoChange(int microsPerQuarter) {
    // The value is a divisor below, so 0 is dropped and the tempo shown last stays.
    if (Changing() || microsPerQuarter == 0) return;
    // 400000 microseconds per quarter note give 150 BPM; with a speed factor of 1.2 the new tempo
    // shows as 180.0.
    const double bpm = 60000000.0 / microsPerQuarter;
    ShowTempo(bpm, bpm * double(engine::LiveValues().TempoFactor.load()));
}

void TSynthForm::ShowTempo(double bpm, double newTempo) {
    lblBPM->setText(QString::fromStdString(Format("%.1f", bpm)));
    edNewBPM->setText(QString::fromStdString(Format("%.1f", newTempo)));
}

void TSynthForm::MsgChannelLevels(const engine::BlockLevels& levels) {
    // Levels that arrive without a render are dropped, so they do not wait in the queue for a
    // later run.
    if (!ws_.Render) return;
    levels_.push_back(levels);
}

void TSynthForm::MsgShowLevels() {
    if (Changing() || !ws_.Play.Playing) return;
    inMsgShowVolLevel = true;
    // At most one block is taken per call, oldest first, so the meters go through the blocks in
    // the order they came. The flag around the hook makes Showontop wait until it has returned.
    if (!levels_.empty()) {
        hooks.ShowVolLevels(levels_.front());
        levels_.pop_front();
    }
    inMsgShowVolLevel = false;
}

// ---- The position button ------------------------------------------------------------------

bool TSynthForm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // This test must come before the cast below, which is valid only for the mouse events named
    // here.
    if (watched != btnPlayPos || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
                                  type != QEvent::MouseButtonRelease))
        return false;
    const int mouseX = int(static_cast<QMouseEvent*>(event)->position().x());
    if (type == QEvent::MouseButtonPress) {
        // Holds where on the button the mouse took hold. Zero or more means a drag is running, -1
        // means none.
        dragOffset_ = mouseX;
    } else if (type == QEvent::MouseMove && dragOffset_ >= 0) {
        // mouseX is relative to the button: with the button at 100, taken at 5 and the mouse now
        // at 25, it moves to 120.
        const int x = btnPlayPos->x() + mouseX - dragOffset_;
        // A place outside the bar is ignored, not clamped. On a bar of 400 pixels the 12 pixel
        // button can reach 1 to 387.
        if (x > 0 && x <= pbRange->width() - btnPlayPos->width() - 1) btnPlayPos->move(x, 0);
    } else if (type == QEvent::MouseButtonRelease && dragOffset_ >= 0) {
        PositionButtonReleased();
    }
    // The event is passed on, so the button still shows itself pressed and released as usual.
    return false;
}

// Turns the place where the button was dropped into a time, takes the beat at or after it and
// sends the render there.
void TSynthForm::PositionButtonReleased() {
    // Ends the drag, so that ShowPlayPosition may move the button again.
    dragOffset_ = -1;
    btnPlayPos->setEnabled(false);
    SongGlobals& song = Song();
    const float speed = engine::LiveValues().TempoFactor;
    // The times must fit the current speed, as the table may have been cleared by a change of the
    // factor. A failed or empty table, or a bar without width, moves nothing.
    if (ws_.BeatTable.GetTimeArray(song, speed) >= 0 && !ws_.BeatTable.Entries().empty() &&
        pbRange->width() > 0) {
        // The reverse of the sum in ShowPlayPosition: x = 100 on a bar of 400 pixels in a 200 s
        // song gives 50 s.
        const float t = float(btnPlayPos->x()) * song.SongLengthSec / float(pbRange->width());
        const int i = BeatAtOrAfterTime(ws_.BeatTable.Entries(), t);
        // A negative index means no beat was found for that time, and the play position stays.
        if (i >= 0) {
            const TimeEventRec& beat = ws_.BeatTable.Entries()[size_t(i)];
            Status(0, Format("Position %.3d:%.2d, %.1f sec", beat.Bar, beat.Beat,
                             double(beat.AbsTime)));
            if (ws_.Render) ws_.Render->GoToWhen(beat.Start);
        }
    }
    btnPlayPos->setEnabled(true);
}

bool TSynthForm::InfiniteLoop() {
    // A loop count of 0 means without end, but only while looping is switched on.
    return engine::LiveValues().LoopChecked && engine::LiveValues().LoopCount == 0;
}

} // namespace tv
