// The editor window's life: creation with its settings, first show, the posted restore, the
// settings written at destruction, and the live sound it stops.
#include "editors/soundfont/ui/brelund_form.h"

#include "banks/save_hooks.h"
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "banks/wav_import.h"
#include "editors/soundfont/changed_mark.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/ui/about_dalmik_form.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/dalmik_setup_form.h"
#include "editors/soundfont/ui/key_range_picture.h"
#include "editors/soundfont/window_placement.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/format.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QTreeView>

namespace tv {

// Runs the editor window from construction to destruction around one settings store, which is
// chosen first and reopened by each method that reads or writes it. The constructor builds the
// widgets, applies the stored values and then wires the commands; the first show places the window
// and posts an event that later picks the tab. The selected index ties a tab to its slot and its
// tree. Playing, silencing and stopping share one engine pointer reached through Live(), which may
// belong to the host or to the window. The destructor stops that engine and writes the settings
// while the child widgets still exist.
TBrelundForm::TBrelundForm(SfEditorHost host, QWidget* parent)
    : QDialog(parent), host_(std::move(host)) {
    setObjectName("BrelundForm");
    if (host_.ProgramFolder.empty()) host_.ProgramFolder = ExecutableFolder();
    if (host_.UserFolder.empty()) host_.UserFolder = UserDataFolder();
    Info("Dalmik program folder: " + host_.ProgramFolder);
    store_ = ChooseDalmikStore(host_.ProgramFolder, host_.UserFolder);
    BuildLayout();
    DockGeneratorEditor();
    // Has to follow the layout steps: it checks actions found by name and hands middle C to the
    // key range pictures, all without null tests.
    ReadSettings();
    ConnectFileCommands();
    WireNewItemCommands();
    WireArrangeSplits();
    WirePresetCopyCommands();
    WireBulkCommands();
    WireCopyPaste();
    // The order matters: the many-files folder falls back to the documents folder first, so that
    // the last file path can then fall back to a filled value.
    if (manyFilesPath_.empty()) manyFilesPath_ = host_.DocumentsFolder;
    if (lastFilePath_.empty()) lastFilePath_ = manyFilesPath_;
    pgSf2Data->setCurrentIndex(0);
    lbSoundFonts->setCurrentRow(0);
    RefreshSlotList();
    RefreshCaption();
    EnableItems(false);
    resize(1000, 680);
}

TBrelundForm::~TBrelundForm() {
    // The widgets going below move the focus: the panes' entry must not run then.
    QObject::disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The child widgets are deleted by the base class destructor, after this body, so PlayStop and
    // WriteSettings can still use the pages, trees and actions here.
    if (Live()) {
        PlayStop();
        QThread::msleep(500);
    }
    // Banks the pool opened for the editor stay with the pool, which frees them at its end;
    // the editor's own go with the slots.
    WriteSettings();
    // The hooks are not members and outlive the window, so they go back to their default values
    // here, and the replace question gets a handler that needs no window.
    BankSaveHooks().SaveSf2Dialog = TBankSaveHooks().SaveSf2Dialog;
    BankSaveHooks().SetSnapShotFileName = TBankSaveHooks().SetSnapShotFileName;
    ReplaceSampleBox() = [](const std::string&, bool) { return TReplaceSampleAnswer{}; };
}

TSf2Pool& TBrelundForm::Pool() const {
    return host_.Pool ? *host_.Pool : Sf2Pool();
}

// Returns the owning pointer by reference, so that a caller can reset the engine or store a new
// one in place, whether the host or the window holds it.
std::unique_ptr<engine::TRenderLive>& TBrelundForm::Live() {
    return host_.Live ? host_.Live() : ownLive_;
}

// Null when no descendant action has this object name. Callers here use the result unchecked, so
// the names they pass must match those given in the layout.
QAction* TBrelundForm::ActionNamed(const QString& objectName) const {
    return findChild<QAction*>(objectName);
}

// Compares the tab text itself, so a changed caption must be changed at the callers too; an
// unknown caption counts as not visible.
bool TBrelundForm::PageVisible(const QString& caption) const {
    for (int i = 0; i < pgSf2Data->count(); ++i)
        if (pgSf2Data->tabText(i) == caption) return pgSf2Data->isTabVisible(i);
    return false;
}

bool TBrelundForm::MiddleCIsC3() const {
    return ActionNamed("MiddleC3")->isChecked();
}

// Checks one action and does not uncheck the other. MiddleCIsC3 reads MiddleC3 alone, so the two
// must exclude each other for a false to be read back. The keyboards are null until DockKeyboards
// has run and are skipped until then.
void TBrelundForm::SetMiddleC(bool c3) {
    ActionNamed(c3 ? "MiddleC3" : "MiddleC5")->setChecked(true);
    pbPresetKeyRanges->SetMiddleC(c3);
    pbSplitsKeyRanges->SetMiddleC(c3);
    for (TKeyboardForm* keyboard : {LayersKeyboard, SplitsKeyboard})
        if (keyboard) keyboard->SetMiddleC(c3);
}

void TBrelundForm::DockKeyboards(KeyboardHost& host) {
    // A second call changes nothing: the keyboards stay with the first host.
    if (LayersKeyboard) return;
    LayersKeyboard = new TKeyboardForm(host, &keyboardSide_, paKeyboardLayers, true);
    SplitsKeyboard = new TKeyboardForm(host, &keyboardSide_, paKeyboardSplits, false);
    // The stored setting was applied in the constructor, before these keyboards existed, so it is
    // passed on to them now.
    SetMiddleC(MiddleCIsC3());
}

void TBrelundForm::ReadSettings() {
    const DalmikStore store(store_);
    lastFilePath_ = store.ReadString("Files", "Last Dalmik source path");
    // Without a stored source path, the folder of the last SoundFont serves; WriteSettings stores
    // that name when a preset or layer is focused.
    if (lastFilePath_.empty())
        lastFilePath_ = ExtractFilePath(store.ReadString("Files", "Last Dalmik SoundFont"));
    manyFilesPath_ = store.ReadString("Files", "Last many files path");
    // A folder that no longer exists is dropped, which lets the constructor put the documents
    // folder in its place.
    if (!manyFilesPath_.empty() && !DirectoryExists(manyFilesPath_)) manyFilesPath_.clear();
    ActionNamed("UniqueSnapshots1")->setChecked(store.ReadBool("Files", "Unique Snapshots", true));
    ActionNamed("SnapshotComments1")
        ->setChecked(store.ReadBool("Files", "Snapshot Comments", false));
    ActionNamed("AlphaSort1")->setChecked(store.ReadBool("Files", "Alphasort 1", true));
    SetMiddleC(store.ReadBool("Options", "Middle C", true));
    history_.Read(store);
}

void TBrelundForm::RestoreWindowPlacement() {
    const DalmikStore store(store_);
    // The numbers match WriteSettings: 0 normal, 1 minimized, 2 maximized. The stored coordinates
    // are applied for 0 only.
    const int state = store.ReadInteger("Options", "Window state", 0);
    const std::string coords = store.ReadString("Options", "Window coords");
    ods("WindowState = %d - %s", state, coords.c_str());
    if (state == 1) setWindowState(Qt::WindowMinimized);
    if (state == 2) setWindowState(Qt::WindowMaximized);
    if (state != 0 || coords.empty()) return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect g = geometry();
    const QSize s = screen->geometry().size();
    const WindowRect r =
        RestoreWindowCoords(coords, {g.x(), g.y(), g.width(), g.height()}, s.width(), s.height());
    setGeometry(r.Left, r.Top, r.Width, r.Height);
}

void TBrelundForm::WriteSettings() {
    DalmikStore store(store_);
    store.WriteInteger("Options", "Load tab", selected_);
    const int state = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    store.WriteInteger("Options", "Window state", state);
    // Coordinates are stored only for a normal window that has been shown. A minimized or
    // maximized one would overwrite the normal rectangle, and one never shown has just its initial
    // geometry.
    if (state == 0 && shownOnce_) {
        const QRect g = geometry();
        store.WriteString("Options", "Window coords",
                          WindowCoordsText({g.x(), g.y(), g.width(), g.height()}));
    }
    // The last selection of the shown tab, then every tab's history entry.
    const TreeNode* focused = FocusedTreeNode(selected_);
    // With no focused node the three stored selections stay as they were, and the history is not
    // written either.
    if (!focused) return;
    // All three keys go first, so that at most one kind of selection remains stored afterwards.
    store.DeleteKey("Files", "Last preset");
    store.DeleteKey("Files", "Last Instrument");
    store.DeleteKey("Files", "Last Sample");
    const TTreeData& d = focused->Data;
    if (d.iType == nSample && d.SD) {
        TSf2Riff* bank = slots_[selected_].Sf2File;
        // The sample is found by identity, not by name, and its index is refreshed to its present
        // position before that number is stored.
        for (size_t i = 0; bank && i < bank->AllSamples.size(); ++i)
            if (bank->AllSamples[i].get() == d.SD) {
                d.SD->Indx = uint16_t(i);
                store.WriteString("Files", "Last Sample", std::to_string(i));
            }
    } else if ((d.iType == nInstrument || d.iType == nSplit) && d.Inst) {
        // Instrument "Piano" with index 7 gives "1;Piano;007;000"; its split 2 gives
        // "0;Piano;007;002".
        store.WriteString("Files", "Last Instrument",
                          Format("%d;%s;%.3d;%.3d", d.iType == nInstrument ? 1 : 0,
                                 d.Inst->IName.c_str(), int(d.Inst->IIndx),
                                 d.iType == nSplit ? d.SLIndex : 0));
    } else if ((d.iType == nPreset || d.iType == nLayer) && d.Prst) {
        if (d.Prst->Sf2) store.WriteString("Files", "Last Dalmik SoundFont", d.Prst->Sf2->FileName);
        // Bank and program are joined by a colon here: bank 0, program 5 ends the text with
        // "000:005".
        store.WriteString("Files", "Last preset",
                          Format("%d;%s;%.3d:%.3d", int(d.iType), d.Prst->PresetName.c_str(),
                                 int(d.Prst->Bank), int(d.Prst->Preset)));
    }
    RememberSelection(selected_);
    // Covers the bank tabs that hold a bank; the folder slot is left out. The entries have to be
    // saved before the history goes to the store.
    for (int i = 0; i < kBankTabs; ++i)
        if (slots_[i].Sf2File) SaveHistory(i);
    history_.Write(store);
}

void TBrelundForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later shows stop here, so the folder tree, the placement and the restore are handled once
    // per window.
    if (shownOnce_) return;
    shownOnce_ = true;
    BuildFolderTree();
    trees_[size_t(selected_)]->setFocus();
    browserActive_ = false;
    RefreshCaption();
    RestoreWindowPlacement();
    if (!restorePosted_) {
        restorePosted_ = true;
        // Posted rather than called, so the restore runs from the event loop after this show event
        // has returned. Qt owns and deletes the posted event.
        QApplication::postEvent(this, new QEvent(QEvent::Type(QEvent::User + WM_EDITOR_RESTORE)));
    }
}

void TBrelundForm::customEvent(QEvent* event) {
    // The WM numbers are offsets from QEvent::User, which is 1000, so the restore arrives as type
    // 1001. A new message needs an offset of its own.
    if (event->type() == QEvent::Type(QEvent::User + WM_EDITOR_RESTORE)) return EditorRestore();
    if (event->type() == QEvent::Type(QEvent::User + WM_GOTO_LINKED_NODE)) return GotoLinkedNode();
    if (event->type() == QEvent::Type(QEvent::User + WM_TREE_NAVIGATED))
        return TreeNavigated(trees_[size_t(selected_ < kBankTabs ? selected_ : 0)]);
    QDialog::customEvent(event);
}

void TBrelundForm::EditorRestore() {
    BusyCursor busy;
    std::array<bool, 4> held{};
    // Which tabs hold a bank is looked up now, since banks may have been opened between
    // construction and this event.
    for (int i = 0; i < kBankTabs; ++i)
        held[size_t(i)] = slots_[i].Sf2File != nullptr;
    const int tab = TabToRestore(DalmikStore(store_).ReadInteger("Options", "Load tab", 0), held);
    if (tab != selected_) SelectTab(tab);
    LoadPresetCache();
}

void TBrelundForm::closeEvent(QCloseEvent* event) {
    // Closing only stops the sound; the settings are written by the destructor.
    PlayStop();
    QDialog::closeEvent(event);
}

void TBrelundForm::RefreshCaption() {
    const TSoundFontData& slot = slots_[selected_];
    const TSf2Riff* bank = slot.Sf2File;
    setWindowTitle(
        QString::fromStdString(EditorCaption(host_.ProgramVersion, bank ? &bank->FileName : nullptr,
                                             bank && bank->FChanged, slot.SnapShotFile)));
}

TDalmikSetupForm* TBrelundForm::SetupForm() {
    if (!setup_) {
        // The window is the parent and deletes the dialog, so the raw pointer can be kept and
        // reused.
        setup_ = new TDalmikSetupForm(store_, MiddleCIsC3(), this);
        setup_->OnShow = [this] { PlayStop(); };
        setup_->MiddleCChosen = [this](bool c3) {
            // Stored at once, because WriteSettings does not write this value.
            DalmikStore(store_).WriteBool("Options", "Middle C", c3);
            SetMiddleC(c3);
        };
    }
    return setup_;
}

void TBrelundForm::btnSetupClick() {
    TDalmikSetupForm* setup = SetupForm();
    if (setup->isVisible()) return;
    // The dialog is reused, and middle C may have changed since it was created, so the choice is
    // set again before each run.
    setup->SetLayout(MiddleCIsC3() ? 0 : 1);
    setup->exec();
}

void TBrelundForm::AboutDalmikClick() {
    TAboutDalmikForm about(host_.ProgramVersion, this);
    about.exec();
}

bool TBrelundForm::PlayStop() {
    std::unique_ptr<engine::TRenderLive>& live = Live();
    if (!live) return false;
    // Read before the engine is stopped and returned at the end; without an engine the answer is
    // false whatever the button shows.
    const bool input = ActionNamed("btnRecord")->isChecked() && host_.MidiInputPort1() >= 0;
    QWidget* keyboard = pgSf2Data->currentWidget() == paKeyboardLayers->parentWidget()
                            ? paKeyboardLayers
                            : paKeyboardSplits;
    // The loop below processes events, so the keyboard is disabled to keep the user from playing
    // new notes on it during the wait.
    keyboard->setEnabled(false);
    live->AllLiveKeysOff(-1);
    live->Stop();
    // Lets sounding notes die away, at most 51 steps of 100 ms, about 5.1 seconds, so a hanging
    // note cannot block the stop for good.
    for (int step = 0; step < 51 && live->IsNotePlaying(-1) && !live->Ended(); ++step) {
        QApplication::processEvents();
        QThread::msleep(100);
    }
    // The engine must have finished before it is destroyed. The reset empties the shared pointer,
    // so Live() is null afterwards.
    live->Wait();
    keyboard->setEnabled(true);
    live.reset();
    return input;
}

// Same bounded wait as in PlayStop, but the engine is neither stopped nor destroyed and can take
// new notes afterwards.
void TBrelundForm::SilenceNotes() {
    std::unique_ptr<engine::TRenderLive>& live = Live();
    if (!live) return;
    QWidget* keyboard = pgSf2Data->currentWidget() == paKeyboardLayers->parentWidget()
                            ? paKeyboardLayers
                            : paKeyboardSplits;
    keyboard->setEnabled(false);
    live->AllLiveKeysOff(-1);
    for (int step = 0; step < 51 && live->IsNotePlaying(-1) && !live->Ended(); ++step) {
        QApplication::processEvents();
        QThread::msleep(100);
    }
    keyboard->setEnabled(true);
}

void TBrelundForm::FocusOnKeyboardClick() {
    QWidget* page = pgSf2Data->currentWidget();
    QWidget* panel = page == paKeyboardLayers->parentWidget()   ? paKeyboardLayers
                     : page == paKeyboardSplits->parentWidget() ? paKeyboardSplits
                                                                : nullptr;
    // Pages without a keyboard panel give null and leave the focus alone.
    if (!panel || !panel->isVisible()) return;
    if (QWidget* keyboard = panel->findChild<QWidget*>())
        keyboard->setFocus();
    else
        panel->setFocus();
    const TBankSelection& current = Selection();
    // An engine is created only when a preset or instrument is selected and none exists; PlayStop
    // later destroys it through the same pointer.
    if ((current.SelectedPreset || current.SelectedInstrument) && !Live())
        Live() = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboard);
}

void TBrelundForm::FocusOnTreeviewClick() {
    trees_[size_t(selected_)]->setFocus();
}

} // namespace tv
