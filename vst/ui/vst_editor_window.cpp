/*
 * Hosts one plug-in's editor in a tool window, or a row of controls per parameter when it has none
 * of its own, with program, preset and mixing controls above. CreateEditor binds a plug-in, sizes
 * the window and makes its program store; the first showEvent then opens the editor inside
 * EditorPanel. While the window shows, a timer runs ChangeWatch to notice changes made in the
 * plug-in itself. Messages from the plug-in's side come in through Post and Send and are handled
 * on the window's thread. A plug-in must be detached here before it is freed, since the window,
 * its store and the window table refer to it.
 */
#include "vst/ui/vst_editor_window.h"

#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"
#include "vst/host_callback.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/editor_geometry.h"
#include "vst/ui/vst_programs_form.h"
#include "vst/vst_plugin.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace tv {
namespace {

// Milliseconds between two runs of ChangeWatch.
constexpr int kWatchMs = 5000;
constexpr int kRowMargin = 5; // below the generic editor's rows

// The open windows by plug-in, for the arrangement writer and the registry's re-open.
std::unordered_map<const TVSTPlugin*, TVSTEWindow*>& Windows() {
    // The keys are plain pointers that own nothing, so an entry must be erased when its window
    // lets go of the plug-in.
    static std::unordered_map<const TVSTPlugin*, TVSTEWindow*> windows;
    return windows;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

std::string Unescape(QString caption) {
    // Turns a button caption back into the plain name: "R&&B" gives "R&B".
    return caption.replace("&&", "&").toStdString();
}

template <typename Each> void ForEachTrackOf(const TVSTPlugin* plugin, Each each) {
    // Track 0 is passed over. Several tracks may share one plug-in, so the callback can run more
    // than once, and it gets the record itself to change.
    for (std::size_t t = 1; t < Song().TrackInfo.size(); ++t)
        if (Song().TrackInfo[t].VSTInstrument == plugin) each(Song().TrackInfo[t]);
}

} // namespace

bool& TVSTEWindow::Chnl0Hint() {
    // One flag for all editor windows, returned by reference so that Chnl0Clicked can switch the
    // hint off for the rest of the run.
    static bool hint = true;
    return hint;
}

TVSTEWindow* TVSTEWindow::Of(const TVSTPlugin& plugin) {
    // Gives null when the plug-in has no window.
    auto it = Windows().find(&plugin);
    return it == Windows().end() ? nullptr : it->second;
}

TVSTEWindow::TVSTEWindow(EditorWindowHooks hooks, QWidget* owner)
    : QWidget(owner, Qt::Tool), hooks_(std::move(hooks)) {
    setObjectName("TVSTEWindow");
    setWindowTitle("VST Effect");
    BuildControls();
    watch_ = new QTimer(this);
    watch_->setInterval(kWatchMs);
    connect(watch_, &QTimer::timeout, this, &TVSTEWindow::ChangeWatch);
    // Registered last, when the controls and the timer that messages may touch exist. The handle
    // is what CreateEditor stores in the plug-in's EditWindow.
    handle_ = RegisterSink(*this);
}

TVSTEWindow::~TVSTEWindow() {
    // The sink goes first, so that no new message finds a window that is being taken down.
    UnregisterSink(handle_);
    if (AEffect) {
        Windows().erase(AEffect);
        AEffect->EditClose();
        // Cleared only while it still names this window; another window may have put its own
        // handle there since.
        if (AEffect->EditWindow == handle_) AEffect->EditWindow = 0;
    }
}

// Most boxes are connected through clicked, which setChecked does not emit, so CreateEditor and
// showEvent can set them without changing the plug-in or marking the arrangement.
void TVSTEWindow::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QWidget(this);
    auto* bar = new QHBoxLayout(ToolBar1);
    bar->setContentsMargins(2, 2, 2, 2);

    gbProgram = new QGroupBox("Program", ToolBar1);
    auto* prog = new QGridLayout(gbProgram);
    prog->setContentsMargins(4, 2, 4, 2);
    btnSelectProg = new QPushButton("Select program", gbProgram);
    btnSelectProg->setToolTip("Select program");
    btnName = new QPushButton("Name", gbProgram);
    btnName->setToolTip("Change name of user defined program");
    btnReset = new QPushButton("Reset", gbProgram);
    btnReset->setToolTip("Reset the VST");
    btnKeyboard = new QPushButton("Virtual keyboard", gbProgram);
    btnOpenFx = new QPushButton("Open FX file", gbProgram);
    btnOpenFx->setToolTip("Find and open VST effects program file");
    btnSaveFx = new QPushButton("Save FX file", gbProgram);
    btnProgData = new QToolButton(gbProgram);
    btnProgData->setText("Program data ...");
    btnProgData->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(btnProgData);
    miDelete = menu->addAction("Delete data from Arrangement");
    miRead = menu->addAction("Read data from Arrangement");
    miSaveArr = menu->addAction("Save data in Arrangement now");
    miSaveIni = menu->addAction("Save as default now (Tonvale.ini)");
    menu->addSeparator();
    miLoadOnce = menu->addAction("Load data only once");
    miLoadOnce->setCheckable(true);
    btnProgData->setMenu(menu);
    lblProgFile = new QLabel(gbProgram);
    prog->addWidget(btnSelectProg, 0, 0, 1, 2);
    prog->addWidget(btnName, 0, 2);
    prog->addWidget(btnReset, 1, 0);
    prog->addWidget(btnOpenFx, 1, 1);
    prog->addWidget(btnSaveFx, 1, 2);
    prog->addWidget(btnProgData, 2, 0);
    prog->addWidget(btnKeyboard, 2, 1, 1, 2);
    prog->addWidget(lblProgFile, 3, 0, 1, 3);

    gbProcess = new QGroupBox("Process mode", ToolBar1);
    auto* proc = new QGridLayout(gbProcess);
    proc->setContentsMargins(4, 2, 4, 2);
    cbActive = new QCheckBox("Active", gbProcess);
    rbReplace = new QRadioButton("Replace", gbProcess);
    rbMix = new QRadioButton("Mix", gbProcess);
    lblMix = new QLabel("50%", gbProcess);
    btnMixUp = new QToolButton(gbProcess);
    btnMixUp->setArrowType(Qt::UpArrow);
    btnMixDown = new QToolButton(gbProcess);
    btnMixDown->setArrowType(Qt::DownArrow);
    cbLock = new QCheckBox("Lock program (no MIDI)", gbProcess);
    cbChnl0 = new QCheckBox("Force to MIDI channel 0", gbProcess);
    cbChnl0->setToolTip("Check to force all MIDI events to channel 0.");
    proc->addWidget(cbActive, 0, 0);
    proc->addWidget(rbReplace, 0, 1);
    proc->addWidget(rbMix, 0, 2);
    proc->addWidget(lblMix, 0, 3);
    auto* updown = new QVBoxLayout;
    updown->setSpacing(0);
    updown->addWidget(btnMixUp);
    updown->addWidget(btnMixDown);
    proc->addLayout(updown, 0, 4);
    proc->addWidget(cbLock, 1, 0, 1, 5);
    proc->addWidget(cbChnl0, 2, 0, 1, 5);

    bar->addWidget(gbProgram);
    bar->addWidget(gbProcess);
    bar->addStretch();
    layout->addWidget(ToolBar1);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    EditorPanel = new QWidget;
    // The panel needs a native window of its own, because OpenPluginEditor passes its id as the
    // parent.
    EditorPanel->setAttribute(Qt::WA_NativeWindow); // the plug-in's editor is its X11 child
    ScrollBox1->setWidget(EditorPanel);
    layout->addWidget(ScrollBox1, 1);

    connect(btnSelectProg, &QPushButton::clicked, this, [this] { SelectProgramClick(true); });
    connect(btnName, &QPushButton::clicked, this, &TVSTEWindow::NameClick);
    connect(btnReset, &QPushButton::clicked, this, &TVSTEWindow::ResetClick);
    connect(btnKeyboard, &QPushButton::clicked, this, [this] {
        if (!hooks_.LiveRunning()) hooks_.ShowVirtualKeyboard();
    });
    connect(btnOpenFx, &QPushButton::clicked, this, &TVSTEWindow::OpenFxClick);
    connect(btnSaveFx, &QPushButton::clicked, this, &TVSTEWindow::SaveFxClick);
    connect(miDelete, &QAction::triggered, this, &TVSTEWindow::DeleteDataClick);
    connect(miRead, &QAction::triggered, this, [this] {
        // Reads for the program the plug-in is on now, which may differ from the store's number
        // until ChangeWatch has caught up.
        if (AEffect) ReadSavedProgsFile(AEffect->GetProgram());
    });
    connect(miSaveArr, &QAction::triggered, this, [this] {
        std::string file = hooks_.ArrangementFile();
        if (!store_ || file.empty()) return;
        MemIniFile arr(file);
        // An arrangement that could not be read must not be written back, as that would replace it
        // with little more than this program's data.
        if (!arr.Loaded()) return;
        // SaveNow changes the copy in memory; UpdateFile below puts it on disk.
        SaveNow(&arr, store_->ProgramNum);
        if (!arr.UpdateFile()) ShowMessage("Unable to write to Arrangement file!");
    });
    connect(miSaveIni, &QAction::triggered, this, [this] {
        // With null for the arrangement, the settings file is the one place handed to the store.
        if (store_) SaveNow(nullptr, store_->ProgramNum);
    });
    connect(miLoadOnce, &QAction::triggered, this, &TVSTEWindow::LoadOnlyOnceClicked);
    connect(cbActive, &QCheckBox::clicked, this, [this](bool on) {
        if (!AEffect) return;
        // For an instrument the box switches the plug-in itself on or off and marks nothing. For
        // an effect it sets the chk flag, tells the chain and marks the arrangement as changed.
        if (AEffect->isSynth) {
            AEffect->MainsChanged(on);
            return;
        }
        AEffect->chk = on;
        hooks_.EffectsChanged();
        MarkChanged(true);
    });
    connect(rbReplace, &QRadioButton::clicked, this, &TVSTEWindow::ProcessModeClicked);
    connect(rbMix, &QRadioButton::clicked, this, &TVSTEWindow::ProcessModeClicked);
    connect(btnMixUp, &QToolButton::clicked, this, [this] { MoveMix(1); });
    connect(btnMixDown, &QToolButton::clicked, this, [this] { MoveMix(-1); });
    // toggled also fires for setChecked, so code that sets this box runs LockChanged unless it
    // blocks the signal first.
    connect(cbLock, &QCheckBox::toggled, this, &TVSTEWindow::LockChanged);
    connect(cbChnl0, &QCheckBox::clicked, this, &TVSTEWindow::Chnl0Clicked);
}

int TVSTEWindow::ToolBarHeight() const {
    // The hint follows the bar's present direction at once, even before the window has been laid
    // out.
    return ToolBar1->sizeHint().height();
}

std::string TVSTEWindow::Caption() const {
    return GetEffectName(AEffect, true);
}

StoreFiles TVSTEWindow::Files() const {
    return StoreFiles{hooks_.ArrangementFile(), hooks_.SettingsFile()};
}

void TVSTEWindow::SetClientSize(int width, int height) {
    resize(width, height);
}

void TVSTEWindow::SetScrollRange(int range) {
    scrollRange_ = std::max(range, 0);
    // The panel's fixed height is what the scroll area scrolls over; a negative range becomes 0.
    EditorPanel->setFixedHeight(scrollRange_);
}

void TVSTEWindow::CreateEditor(TVSTPlugin& plugin) {
    // Asking again for the bound plug-in just brings its window up, with size, store and rows
    // unchanged.
    if (AEffect == &plugin) {
        show();
        return;
    }
    // Tested before the old plug-in is let go, so a refused one leaves the window as it was.
    if (GetEffectName(&plugin, false).empty()) return;
    if (AEffect) {
        // The same detaching as in the destructor: table entry, editor, then the handle if it is
        // still ours.
        Windows().erase(AEffect);
        AEffect->EditClose();
        if (AEffect->EditWindow == handle_) AEffect->EditWindow = 0;
    }
    AEffect = &plugin;
    plugin.EditWindow = handle_;
    Windows()[&plugin] = this;
    setWindowTitle(Q(Caption()));

    // An instrument bound earlier may have left these disabled.
    for (QWidget* w : {static_cast<QWidget*>(rbReplace), static_cast<QWidget*>(rbMix),
                       static_cast<QWidget*>(lblMix), static_cast<QWidget*>(btnMixUp),
                       static_cast<QWidget*>(btnMixDown)})
        w->setEnabled(true);
    if (plugin.isSynth) {
        // Instruments are shown as Replace, with no choice of mixing; lock and channel apply to
        // them alone.
        rbReplace->setChecked(true);
        for (QWidget* w : {static_cast<QWidget*>(rbReplace), static_cast<QWidget*>(rbMix),
                           static_cast<QWidget*>(lblMix), static_cast<QWidget*>(btnMixUp),
                           static_cast<QWidget*>(btnMixDown)})
            w->setEnabled(false);
        cbLock->setEnabled(true);
        cbChnl0->setEnabled(true);
        cbActive->setChecked(true);
    } else {
        cbLock->setEnabled(false);
        cbChnl0->setEnabled(false);
        cbActive->setEnabled(true);
        cbActive->setChecked(true);
        // Outside the chain an effect starts with Replace if it can do that. Inside the chain its
        // stored choice counts, but a plug-in without CanReplacing is shown as Mix whatever was
        // stored.
        bool replace = plugin.CanReplacing;
        if (hooks_.InEffectChain(plugin)) {
            cbActive->setChecked(plugin.chk);
            if (plugin.CanReplacing) replace = plugin.replace;
            // Limits what is shown; the plug-in's own MixVal changes with the next MoveMix.
            mixValue_ = std::clamp<int>(plugin.MixVal, 0, 100);
            lblMix->setText(QString("%1%").arg(mixValue_));
        }
        rbReplace->setChecked(replace);
        rbMix->setChecked(!replace);
        btnMixUp->setEnabled(!replace);
        btnMixDown->setEnabled(!replace);
    }

    // The old rows act on AEffect, which is now another plug-in with its own parameter count.
    ClearGenericRows();
    // A narrow editor gets the two groups of the tool bar one above the other.
    const bool generic = !plugin.HasEditor && plugin.FnumParams > 0;
    // Generic rows have no rectangle to ask for. A plug-in with neither editor nor parameters
    // still goes by its rectangle.
    const vst2::ERect rect = generic ? vst2::ERect{} : plugin.GetEditRect();
    const int editorWidth = generic ? kGenericWidth : rect.right - rect.left;
    auto* bar = static_cast<QBoxLayout*>(ToolBar1->layout());
    // Set back first, so that the hint measured next is that of the side-by-side bar and not of a
    // stack left by the last plug-in.
    bar->setDirection(QBoxLayout::LeftToRight);
    if (editorWidth > kMinEditorSide && editorWidth < ToolBar1->sizeHint().width())
        bar->setDirection(QBoxLayout::TopToBottom);
    // Read after the direction is settled, since the stacked bar is taller.
    const int toolBar = ToolBarHeight();
    EditorSize size;
    if (!generic) {
        // The present size is passed as the fallback for a side of 50 pixels or less.
        size = SizeFromRect(rect, toolBar, width(), height());
        EditorPanel->setFixedWidth(std::max(size.ClientWidth, 1));
    } else {
        BuildGenericRows();
        size = GenericEditorSize(plugin.FnumParams, toolBar, kRowMargin);
        // Leaves room for the vertical scroll bar; the horizontal one is switched off, so covered
        // parts could not be reached.
        EditorPanel->setFixedWidth(kGenericWidth -
                                   ScrollBox1->verticalScrollBar()->sizeHint().width());
    }
    SetClientSize(size.ClientWidth, size.ClientHeight);
    SetScrollRange(size.ScrollRange);
    setMinimumHeight(toolBar + 20);
    setMinimumWidth(width());
    // ReopenEditor returns to this size.
    DefClientWidth = width();
    DefClientHeight = height();

    // The store is tied to one plug-in and gets this window as its view, so each newly bound
    // plug-in needs a new one.
    store_ = std::make_unique<TProgramStore>(plugin, GetEffectName(&plugin, false),
                                             static_cast<StoreView&>(*this));
    if (plugin.FnumPrograms > 1) {
        btnSelectProg->setEnabled(true);
        btnName->setEnabled(true);
        RefreshProgramCaption();
    } else {
        // Besides stopping the user, the disabled button tells ChangeWatch to leave the program
        // number alone.
        btnSelectProg->setEnabled(false);
        btnName->setEnabled(false);
        btnSelectProg->setText("Default");
    }
    savedPos_ = pos();
    store_->ReadLoadOnlyOnce(hooks_.SettingsFile());
    // These three menu items work on the arrangement's file and are of no use before there is one.
    bool hasArr = !hooks_.ArrangementFile().empty();
    miDelete->setEnabled(hasArr);
    miRead->setEnabled(hasArr);
    miSaveArr->setEnabled(hasArr);
}

void TVSTEWindow::ClearGenericRows() {
    // Rows are removed as a whole, because each scroll bar's handler holds a plain pointer to its
    // value label.
    for (auto* list : {&Labels, &Values})
        for (QLabel* w : *list)
            delete w;
    for (QScrollBar* w : ScrollBars)
        delete w;
    ScrollBars.clear();
    Labels.clear();
    Values.clear();
}

void TVSTEWindow::BuildGenericRows() {
    for (std::int32_t i = 0; i < AEffect->FnumParams; ++i) {
        // Row 3 starts at 3 * 19 = 57; the same pitch gives the scroll range in GenericEditorSize.
        const int top = i * kParamRowPitch;
        auto* label = new QLabel(EditorPanel);
        label->setGeometry(4, top, 150, kParamRowPitch - 2);
        auto* bar = new QScrollBar(Qt::Horizontal, EditorPanel);
        bar->setGeometry(158, top + 1, 110, kParamRowPitch - 4);
        // The bar's 0 to 1000 stands for the parameter's 0 to 1, so position 250 sets 0.25.
        bar->setRange(0, 1000);
        bar->setProperty("param", i);
        auto* value = new QLabel(EditorPanel);
        value->setGeometry(272, top, 80, kParamRowPitch - 2);
        connect(bar, &QScrollBar::valueChanged, this, [this, i, value](int position) {
            // While FillGenericRows moves the bars, the plug-in must not be written to.
            if (updating_ || !AEffect) return;
            AEffect->SetParameter(i, static_cast<float>(position) / 1000.0f);
            value->setText(Q(AEffect->GetParamDisplay(i)));
        });
        ScrollBars.push_back(bar);
        Labels.push_back(label);
        Values.push_back(value);
        label->show();
        bar->show();
        value->show();
    }
    FillGenericRows();
}

void TVSTEWindow::FillGenericRows() {
    if (!AEffect || ScrollBars.empty()) return;
    // Positions are rounded to thousandths: a value of 0.4567 puts the bar at 457, and without
    // this flag the handler would send 0.457 back and alter the sound's data just by showing it.
    updating_ = true;
    for (std::size_t i = 0; i < ScrollBars.size(); ++i) {
        auto index = static_cast<std::int32_t>(i);
        std::string name = AEffect->GetParamName(index);
        // The first parameter without a name ends the filling; the rows from there on keep what
        // they had.
        if (name.empty()) break;
        ScrollBars[i]->setToolTip(Q(name));
        Values[i]->setText(Q(AEffect->GetParamDisplay(index)));
        ScrollBars[i]->setValue(static_cast<int>(
            std::nearbyint(static_cast<double>(AEffect->GetParameter(index)) * 1000)));
        std::string unit = AEffect->GetParamLabel(index);
        // A parameter "Gain" with the unit "dB" is labelled "Gain [dB]".
        Labels[i]->setText(Q(unit.empty() ? name : name + " [" + unit + "]"));
    }
    updating_ = false;
}

void TVSTEWindow::SelectProg(int& progNum) {
    if (!AEffect || !store_) return;
    if (AEffect->FnumPrograms > 0) {
        // progNum works both ways: a negative number asks for the plug-in's current program and is
        // replaced by it, any other number selects that program.
        if (progNum < 0)
            progNum = AEffect->GetProgram();
        else
            AEffect->SetProgram(progNum);
    }
    // Reached with a negative number when the plug-in has no programs, for instance; the caller
    // then gets 0.
    if (progNum < 0) progNum = 0;
    if (!store_->Valid(progNum)) return;
    // Kept equal to the plug-in's program, or ChangeWatch would take the selection for a change
    // made in the editor.
    store_->ProgramNum = progNum;
    RefreshProgramCaption();
    miLoadOnce->setChecked(store_->Prog(progNum).DoLoadOnlyOnce);
    miDelete->setEnabled(!hooks_.ArrangementFile().empty() && store_->Prog(progNum).UserProg);
}

std::string TVSTEWindow::GetProgName() const {
    return Unescape(btnSelectProg->text());
}

void TVSTEWindow::RefreshProgramCaption() {
    if (!AEffect) return;
    std::string name = AEffect->GetProgramName();
    // An empty name leaves the button's caption as it was, while the chain's line is updated all
    // the same.
    if (!name.empty()) btnSelectProg->setText(Q(ProgramCaption(name)));
    if (hooks_.InEffectChain(*AEffect))
        hooks_.ChainLineChanged(*AEffect, Caption() + " (" + name + ")");
}

void TVSTEWindow::ShowProgramName(const std::string& name) {
    btnSelectProg->setText(Q(ProgramCaption(name)));
}

void TVSTEWindow::ShowProgramFile(const std::string& text) {
    lblProgFile->setText(Q(text));
}

void TVSTEWindow::EnableDelete(bool on) {
    miDelete->setEnabled(on);
}

void TVSTEWindow::ShowFileLabel(int progNum) {
    if (!store_ || !store_->Valid(progNum)) return;
    const std::string& file = store_->Prog(progNum).DefFXPFile;
    // A file that exists is shown without its folder; any other stored text is shown in full.
    ShowProgramFile(FileExists(file) ? ExtractFileName(file) : file);
}

void TVSTEWindow::OpenPluginEditor() {
    if (!AEffect) return;
    // winId gives the native id of the panel, into which the plug-in puts its editor. An editor
    // already open must be closed first, as the callers that move or reopen it do.
    AEffect->EditOpen(reinterpret_cast<void*>(EditorPanel->winId()));
    AEffect->EditIdle();
}

void TVSTEWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Put off until the window is first shown with a plug-in bound; later showings find the editor
    // already there.
    if (firstShow_ && AEffect && store_) {
        OpenPluginEditor();
        firstShow_ = false;
        store_->ProgramNum = AEffect->GetProgram();
        bool found = false;
        ForEachTrackOf(AEffect, [&](TrackInfoRec& track) {
            // The boxes take the flags of the first track that uses the plug-in. ForEachTrackOf
            // cannot stop early, so later tracks are skipped here.
            if (found) return;
            found = true;
            cbChnl0->setChecked(track.VSTIMustBeChnlZero);
            cbLock->setChecked(track.VSTILockedProg);
        });
        ShowFileLabel(store_->ProgramNum);
    }
    // Runs while the window shows; hideEvent stops it.
    if (!firstShow_) watch_->start();
    if (reopenOnShow_ && !firstShow_) {
        // Cleared before the delayed call, so one request gives one reopening, a quarter of a
        // second after the window appears.
        reopenOnShow_ = false;
        QTimer::singleShot(250, this, [this] { ReopenEditor(); });
    }
    // Changes the wording alone: the same channel is called 1 where the user counts channels from
    // one.
    cbChnl0->setText(QString("Force to MIDI channel ") + (hooks_.ChannelsFromOne() ? "1" : "0"));
    donotclose = false;
}

void TVSTEWindow::hideEvent(QHideEvent* event) {
    watch_->stop();
    QWidget::hideEvent(event);
}

void TVSTEWindow::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // Escape hides the window and leaves the editor bound. After the program chooser was
    // cancelled, one release is swallowed, since that key press was meant for the chooser.
    if (donotclose)
        donotclose = false;
    else if (isVisible())
        hide();
}

// With a tool bar of 80, a request for 400 x 300 gives a client area of 400 x 380 and a scroll
// range of 300.
void TVSTEWindow::ApplySizeRequest(int width, int height) {
    EditorSize size = SizeRequest(width, height, ToolBarHeight(), this->width(), this->height());
    if (width > kMinEditorSide) EditorPanel->setFixedWidth(width);
    SetClientSize(size.ClientWidth, size.ClientHeight);
    SetScrollRange(size.ScrollRange);
}

void TVSTEWindow::Post(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // Returns at once and may be called from any thread. Qt drops the queued call if the window is
    // destroyed before it runs.
    QMetaObject::invokeMethod(
        this, [this, msg, wParam, lParam] { Send(msg, wParam, lParam); }, Qt::QueuedConnection);
}

std::intptr_t TVSTEWindow::Send(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // Another thread waits here until the window's thread has handled the message, which is why
    // the lambda may use its locals by reference. The window's thread must not be waiting for that
    // caller meanwhile, or neither goes on.
    if (QThread::currentThread() != thread()) {
        std::intptr_t result = 0;
        QMetaObject::invokeMethod(
            this, [&] { result = Send(msg, wParam, lParam); }, Qt::BlockingQueuedConnection);
        return result;
    }
    if (msg == kMsgSizeWindow) {
        ApplySizeRequest(static_cast<int>(wParam), static_cast<int>(lParam));
        return 1;
    }
    if (msg == WM_CLOSE) {
        // The host frees the plug-in next: its editor closes now, the window goes later.
        hide();
        if (AEffect) {
            Windows().erase(AEffect);
            AEffect->EditClose();
            if (AEffect->EditWindow == handle_) AEffect->EditWindow = 0;
            // The destructor runs later, when the plug-in may be gone; null keeps it from touching
            // it.
            AEffect = nullptr;
        }
        store_.reset();
        // Deferred, because the message may have come from a call that is still running inside
        // this window.
        deleteLater();
        return 0;
    }
    return 0;
}

void TVSTEWindow::ReopenEditor() {
    if (!AEffect) return;
    AEffect->EditClose();
    OpenPluginEditor();
    // Undoes any size the plug-in asked for since CreateEditor.
    SetClientSize(DefClientWidth, DefClientHeight);
}

void TVSTEWindow::FitIn_tabPresetData(QWidget* tab) {
    if (!tab || docked_) return;
    // Position and visibility are noted before hide, for ShowAsWindow to restore.
    wasVisible_ = isVisible();
    savedPos_ = pos();
    hide();
    // A change of parent can replace native windows, so the editor is closed before it and opened
    // again afterwards.
    if (AEffect) AEffect->EditClose();
    // The minimum was meant for a free window and would keep the tab from shrinking it.
    setMinimumHeight(0);
    setParent(tab, Qt::Widget);
    if (!tab->layout()) new QVBoxLayout(tab);
    tab->layout()->addWidget(this);
    // Docked, the bar stacks its groups and drops the process mode box to save width.
    static_cast<QHBoxLayout*>(ToolBar1->layout())->setDirection(QBoxLayout::TopToBottom);
    gbProcess->hide();
    docked_ = true;
    OpenPluginEditor();
    if (wasVisible_) show();
}

void TVSTEWindow::ShowAsWindow() {
    if (!docked_) return;
    hide();
    if (AEffect) AEffect->EditClose();
    setMinimumHeight(0);
    // The tab's top-level window becomes the owner, so the tool window stays with it.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    setParent(owner, Qt::Tool);
    static_cast<QHBoxLayout*>(ToolBar1->layout())->setDirection(QBoxLayout::LeftToRight);
    gbProcess->show();
    docked_ = false;
    OpenPluginEditor();
    // Generic rows have no rectangle to measure by, so their window keeps its size.
    if (AEffect && (AEffect->HasEditor || AEffect->FnumParams == 0)) {
        EditorSize size = SizeFromRect(AEffect->GetEditRect(), ToolBarHeight(), width(), height());
        SetClientSize(size.ClientWidth, size.ClientHeight);
        SetScrollRange(size.ScrollRange);
    }
    // Minimums come after the resize, since they are taken from the size reached.
    setMinimumWidth(width());
    setMinimumHeight(ToolBarHeight() + 20);
    move(savedPos_);
    // Uses the state from before docking, not whether the tab was showing.
    if (wasVisible_) show();
}

void TVSTEWindow::MarkChanged(bool evenWithOverrideDialog) {
    // ByOverride silences the mark in every case; the argument only decides whether an open
    // override dialog does so too.
    if (ByOverride) return;
    if (!evenWithOverrideDialog && hooks_.OverrideDialogVisible()) return;
    hooks_.ArrHasChanged();
}

void TVSTEWindow::SelectProgramClick(bool byUser) {
    if (!AEffect || !store_) return;
    TfVSTProgs chooser(this);
    chooser.ShowPrograms(*AEffect);
    chooser.move(btnSelectProg->mapToGlobal(QPoint(0, btnSelectProg->height())));
    // Both are remembered from the last chooser and are not used until one has been shown.
    if (chooserWidth_ > 0 && chooserHeight_ > 0) chooser.resize(chooserWidth_, chooserHeight_);
    const int result = chooser.exec();
    chooserWidth_ = chooser.width();
    chooserHeight_ = chooser.height();
    // Choosing the program that is already current does not set it again or mark anything, but the
    // menu item and file label below are still brought up to date.
    if (result == mrOk && chooser.ProgIx != AEffect->GetProgram()) {
        AEffect->SetProgram(chooser.ProgIx);
        AEffect->EditIdle();
        RefreshProgramCaption();
        // Set along with the plug-in's program, so ChangeWatch sees no difference.
        store_->ProgramNum = chooser.ProgIx;
        if (byUser) {
            MarkChanged(false);
            FillGenericRows();
        }
        AEffect->EditIdle();
    }
    if (result == mrOk && store_->Valid(chooser.ProgIx)) {
        miDelete->setEnabled(!hooks_.ArrangementFile().empty() &&
                             store_->Prog(chooser.ProgIx).UserProg);
        ShowFileLabel(chooser.ProgIx);
        hooks_.RepaintTrackGrid();
    }
    // The key that closed the chooser is released over this window next.
    if (result == mrCancel || result == kKeepEditorOpen) donotclose = true;
}

void TVSTEWindow::NameClick() {
    if (!AEffect || !store_) return;
    std::string name = GetProgName();
    if (!Ui().InputQuery("New name for program", "Name", name)) return;
    AEffect->SetProgramName(name);
    btnSelectProg->setText(Q(ProgramCaption(name)));
    // Reads the name back, so the button shows what the plug-in made of it, and the effect chain's
    // line is renewed as well.
    RefreshProgramCaption();
    if (store_->Valid(store_->ProgramNum)) store_->Prog(store_->ProgramNum).Changed = true;
    MarkChanged(true);
}

void TVSTEWindow::ResetClick() {
    if (!AEffect) return;
    // Off, a pause, then on again, with idle calls so the editor can follow. The pauses hold up
    // the window's thread for at least 200 ms in all.
    AEffect->MainsChanged(false);
    QThread::msleep(100);
    AEffect->EditIdle();
    QCoreApplication::processEvents();
    AEffect->MainsChanged(true);
    QThread::msleep(100);
    AEffect->EditIdle();
}

void TVSTEWindow::ProcessModeClicked() {
    if (!AEffect) return;
    const bool replace = rbReplace->isChecked();
    // The percentage means something in Mix mode alone.
    btnMixUp->setEnabled(!replace);
    btnMixDown->setEnabled(!replace);
    AEffect->replace = replace;
    MarkChanged(false);
}

void TVSTEWindow::MoveMix(int step) {
    if (!AEffect) return;
    // One point per click, held within 0 and 100: a step up from 100 stays at 100.
    mixValue_ = std::clamp(mixValue_ + step, 0, 100);
    lblMix->setText(QString("%1%").arg(mixValue_));
    AEffect->MixVal = static_cast<std::int16_t>(mixValue_);
    MarkChanged(false);
}

void TVSTEWindow::LockChanged(bool on) {
    if (!AEffect) return;
    bool locked = false;
    // One locked track is enough to ask; locking, or unlocking what is not locked, goes through
    // without a question.
    ForEachTrackOf(AEffect, [&](TrackInfoRec& track) { locked |= track.VSTILockedProg; });
    if (!on && locked &&
        MessageDlg("This VST Instrument may not respond correctly to Midi Program "
                   "Changes.\nAre you sure you want to unlock?",
                   DlgType::Confirmation, mbYes | mbNo) != mrYes) {
        // Without the blocker, ticking the box again would run LockChanged a second time.
        QSignalBlocker block(cbLock);
        cbLock->setChecked(true);
        return;
    }
    ForEachTrackOf(AEffect, [&](TrackInfoRec& track) { track.VSTILockedProg = on; });
    MarkChanged(false);
}

void TVSTEWindow::Chnl0Clicked(bool on) {
    if (!AEffect) return;
    // The hint appears when the box is being cleared and does not stop the change, whichever
    // button is pressed.
    if (!on && Chnl0Hint()) {
        MessageRequest box;
        box.caption = "Check to force all MIDI events to channel 0.";
        box.text = "NOTE: Some VST Instruments require this in order to play.";
        box.buttons = mbOK | mbYesToAll; // "All": no more hints in this run
        if (Ui().ShowMessage(box) == mrYesToAll) Chnl0Hint() = false;
    }
    ForEachTrackOf(AEffect, [&](TrackInfoRec& track) { track.VSTIMustBeChnlZero = on; });
    if (!hooks_.OverrideDialogVisible()) hooks_.ArrHasChanged();
}

void TVSTEWindow::LoadOnlyOnceClicked(bool on) {
    if (!AEffect || !store_) return;
    int p = AEffect->GetProgram();
    if (!store_->Valid(p)) return;
    store_->Prog(p).DoLoadOnlyOnce = on;
    // Written to the settings at once, without waiting for a save.
    store_->WriteLoadOnlyOnce(hooks_.SettingsFile());
}

bool TVSTEWindow::HasUnsavedProgs() const {
    return store_ && store_->HasUnsavedProgs(!hooks_.ArrangementFile().empty());
}

void TVSTEWindow::SaveNow(MemIniFile* arr, int progNum) {
    if (!store_ || progNum < 0) return;
    // The watch pauses, so that no check for changes runs in the middle of a save. It is restarted
    // only if it ran before, since a hidden window has none.
    const bool watching = watch_->isActive();
    watch_->stop();
    store_->SaveNow(arr, progNum, GetProgName(), hooks_.SettingsFile());
    if (watching) watch_->start();
}

void TVSTEWindow::SaveProgsNow(MemIniFile* arr) {
    if (!AEffect || !store_) return;
    // The plug-in may have moved to another program by itself; selecting the store's one makes the
    // plug-in and the number passed to SaveNow agree.
    AEffect->SetProgram(store_->ProgramNum);
    AEffect->EditIdle();
    SaveNow(arr, store_->ProgramNum);
}

void TVSTEWindow::ReadSavedProgsFile(int progNum) {
    if (!store_) return;
    store_->ReadSavedProgsFile(progNum, Files());
    // The read may have changed parameters that the generic rows show.
    FillGenericRows();
}

void TVSTEWindow::ChangeWatch() {
    // Nothing is checked while the song plays, as the plug-in may be changing through playback
    // then.
    if (!AEffect || !store_ || hooks_.SongPlaying()) return;
    if (AEffect->HasEditor) {
        AEffect->EditIdle();
        if (btnSelectProg->isEnabled() && AEffect->GetProgram() != store_->ProgramNum) {
            // The new number is taken over first, so the comparison below looks at the program now
            // in use.
            store_->ProgramNum = AEffect->GetProgram();
            RefreshProgramCaption();
        }
    }
    if (!store_->Valid(store_->ProgramNum)) return;
    if (store_->CheckForChange(store_->ProgramNum)) {
        setWindowTitle(Q(Caption() + " - Program has changed"));
        // Told again at each tick while the program differs, and the title goes back to the plain
        // caption once it no longer does.
        if (!ByOverride) hooks_.ArrHasChanged();
    } else {
        setWindowTitle(Q(Caption()));
    }
}

void TVSTEWindow::DeleteDataClick() {
    if (!store_) return;
    store_->DeleteProgData(store_->ProgramNum, Files());
    ShowMessage("The original parameters will be restored after you restart Tonvale2! NOTE: "
                "Externally saved \"*.fxp\" files were NOT deleted.");
    // Stays off until something enables it again, such as selecting a program whose UserProg flag
    // is set.
    miDelete->setEnabled(false);
}

void TVSTEWindow::DefaultFxpPrompt(const std::string& file) {
    std::string arr = hooks_.ArrangementFile();
    // Without an arrangement there is nothing to be the default for, so no question is asked. Both
    // callers have already checked AEffect, which is used below without a test.
    if (arr.empty() || !store_) return;
    if (MessageDlg("Do you want to make this FXP file the default for this Arrangement?",
                   DlgType::Confirmation, mbYes | mbNo) != mrYes)
        return;
    if (!store_->WriteDefaultFxp(arr, store_->ProgramNum, file, AEffect->GetProgramName())) {
        MessageDlg("Unable to write to Arrangement file!", DlgType::Error, mbOK);
        return;
    }
    ShowProgramFile(ExtractFileName(file));
}

void TVSTEWindow::OpenFxClick() {
    if (!AEffect || !store_) return;
    const int before = AEffect->GetProgram();
    std::string start = hooks_.PluginFolder();
    // Starts at the program's present file if that still exists, otherwise in the plug-in folder.
    if (store_->Valid(before) && FileExists(store_->Prog(before).DefFXPFile))
        start = store_->Prog(before).DefFXPFile;
    std::string file =
        hooks_.OpenFxDialog
            ? hooks_.OpenFxDialog(start)
            : QFileDialog::getOpenFileName(this, "Open FX Program", Q(start),
                                           "VST Effects Banks and Progs (*.fxb *.fxp);;All "
                                           "files (*)")
                  .toStdString();
    // A cancelled dialog or a failed load ends here, before any label or record changes.
    if (file.empty() || !AEffect->LoadPreset(file)) return;
    AEffect->EditIdle();
    // A loaded bank can bring its own current program, so the one from before is selected again.
    AEffect->SetProgram(before);
    store_->ProgramNum = before;
    DefaultFxpPrompt(file);
    // Recorded whatever the answer to the prompt was; the prompt decides about the arrangement
    // file alone.
    if (store_->Valid(before)) store_->Prog(before).DefFXPFile = file;
    ShowProgramFile(ExtractFileName(file));
    FillGenericRows();
}

void TVSTEWindow::SaveFxClick() {
    if (!AEffect || !store_) return;
    const int p = store_->ProgramNum;
    std::string name;
    // An existing file of this program is offered again; otherwise a name is made from the plug-in
    // and the program, with "Default" for a plug-in of one program and "NEW" for an unnamed one.
    if (store_->Valid(p) && FileExists(store_->Prog(p).DefFXPFile)) {
        name = store_->Prog(p).DefFXPFile;
    } else {
        std::string program = AEffect->FnumPrograms <= 1 ? "Default" : AEffect->GetProgramName();
        if (program.empty()) program = "NEW";
        name = FxFileNameFor(GetEffectName(AEffect, false), program);
    }
    std::string folder = hooks_.ProgramDataFolder();
    std::string file;
    if (hooks_.SaveFxDialog) {
        file = hooks_.SaveFxDialog(folder, name);
    } else {
        // A name with a slash is already a path and is used as it stands; a bare name is put into
        // the program data folder if there is one.
        QString start = name.find('/') == std::string::npos && !folder.empty()
                            ? Q(folder + "/" + name)
                            : Q(name);
        file = QFileDialog::getSaveFileName(this, "Save FX Program", start,
                                            "VST Effects Program (*.fxp);;All files (*)")
                   .toStdString();
        // "lead" becomes "lead.fxp" and "lead.v2" stays. The test looks at the file name alone, so
        // a dot in a folder's name does not count.
        if (!file.empty() && ExtractFileName(file).find('.') == std::string::npos) file += ".fxp";
    }
    if (file.empty() || !AEffect->SavePreset(file)) return;
    // Remembered only after SavePreset succeeded, so a failed save leaves the earlier file in
    // place.
    if (store_->Valid(p)) store_->Prog(p).DefFXPFile = file;
    DefaultFxpPrompt(file);
    ShowProgramFile(ExtractFileName(file));
}

} // namespace tv
