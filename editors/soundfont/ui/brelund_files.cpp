// The editor's File commands: New, Open, Close, Save (with the written file reopened and the
// tracks pointed at it), Save As, and the tool-bar's Input, Reverb and help file.
#include "banks/save_hooks.h"
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "banks/sf2_riff.h"
#include "banks/sf2_writer.h"
#include "core/song.h"
#include "editors/soundfont/close_question.h"
#include "editors/soundfont/keyboard/keyboard_form.h"
#include "editors/soundfont/repoint_tracks.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "editors/soundfont/ui/brelund_form.h"
#include "platform/file_util.h"
#include "platform/ui_host.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace tv {
namespace {

enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

// The PC-keyboard guard: a letter held on an editor keyboard is a note, not a command.
bool KeyboardHolds(const TKeyboardForm* a, const TKeyboardForm* b, int key) {
    // Either keyboard form may not exist yet, hence the null tests.
    return (a && a->PCKey == key) || (b && b->PCKey == key);
}

// Track programs playing bank remember its file name (Save writes it back under that name).
void NameTrackPrograms(const TSf2Riff* bank, const std::string& name) {
    // Matches by object and not by name, so programs that play another bank are left alone.
    for (TrackInfoRec& track : Song().TrackInfo)
        for (TProgsRec& prog : track.Progs)
            if (prog.Sf2 == bank) prog.Sf2Orig = name;
}

} // namespace

void TBrelundForm::ConnectFileCommands() {
    // Makes one command live: its action is taken off the pending list, enabled and connected to
    // the handler.
    const auto built = [this](const char* name, auto handler) {
        QAction* action = ActionNamed(name);
        std::erase(pending_, action);
        action->setEnabled(true);
        connect(action, &QAction::triggered, this, handler);
    };
    built("btnNewFile", [this] { btnNewFileClick(); });
    built("btnNewFile2", [this] { btnNewFileClick(); });
    built("Open1", [this] { Open1Click(); });
    // The argument tells AfterClose whether to look for another open bank. Only this menu entry
    // does so; the other two close commands stay on the emptied tab.
    built("Close1", [this] { Close1Click(true); });
    built("CloseFile1", [this] { Close1Click(false); });
    built("btnCloseSf2", [this] { Close1Click(false); });
    built("Save1", [this] { Save1Click(); });
    built("btnSave", [this] { Save1Click(); });
    built("SaveAs1", [this] { SaveAs1Click(); });
    // The action's checked state arrives as down, so pressing and releasing the button take
    // different paths.
    built("btnRecord", [this](bool down) { btnRecordClick(down); });
    built("btnReverb", [this] { btnReverbClick(); });
    built("Helpfile1", [this] { Helpfile1Click(); });
    built("btnSnapshot", [this] { btnSaveSnapClick(); });
    built("ManageSnapshots1", [this] { mnuManageSnapshotsClick(); });
    for (auto [name, key] : {std::pair{"UniqueSnapshots1", "Unique Snapshots"},
                             std::pair{"SnapshotComments1", "Snapshot Comments"}}) {
        QAction* option = ActionNamed(name);
        // A checkable action changes its state before it emits triggered, so isChecked already
        // gives the new value to store.
        built(name, [this, option, key] {
            DalmikStore(store_).WriteBool("Files", key, option->isChecked());
        });
    }

    // The Save button's drop-down holds Save As, the Snapshot button's the snapshot options.
    auto* pmSaveAs = new QMenu(this);
    pmSaveAs->setObjectName("pmSaveAs");
    auto* saveAs = pmSaveAs->addAction("Save as...");
    connect(saveAs, &QAction::triggered, this, [this] { SaveAs1Click(); });
    pmSnapshot = new QMenu(this);
    pmSnapshot->setObjectName("pmSnapshot");
    pmSnapshot->addAction(ActionNamed("UniqueSnapshots1"));
    pmSnapshot->addAction(ActionNamed("SnapshotComments1"));
    pmSnapshot->addSeparator();
    pmSnapshot->addMenu("Open a Snapshot file")->setObjectName("mnuReadSnap");
    pmSnapshot->addAction(ActionNamed("ManageSnapshots1"));
    connect(pmSnapshot, &QMenu::aboutToShow, this, &TBrelundForm::FillSnapshotMenu);
    // The cast gives null when an action has no tool button, and the menu is then not attached. In
    // MenuButtonPopup mode a click on the button still runs its command, and only the arrow opens
    // the menu.
    for (auto [name, menu] : {std::pair{"btnSave", pmSaveAs}, std::pair{"btnSnapshot", pmSnapshot}})
        if (auto* button =
                qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionNamed(name)))) {
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    ActionNamed("btnSnapshot")->setToolTip("Save a Snapshot");
    ActionNamed("btnSnapshot")->setText("Sn&apshot");
    InstallSaveHooks();
    // Starts with the bank commands off; they come on when a bank is opened.
    EnableItems(false);
}

// Lets the bank writer ask for a file name and report a snapshot without knowing about this
// window. The hooks hold a pointer to the window, so they may be called only while it exists.
void TBrelundForm::InstallSaveHooks() {
    BankSaveHooks().SaveSf2Dialog = [this](std::string& fileName) {
        std::string folder = ExtractFilePath(fileName);
        // The file's own folder comes first, then the last one used, then the documents folder. A
        // new bank's name such as "NewSoundFont" has no folder and takes one of the latter two.
        if (folder.empty()) folder = lastFilePath_.empty() ? host_.DocumentsFolder : lastFilePath_;
        const auto chosen = FileDialogs.SaveFile(this, folder, fileName, false);
        if (!chosen) return false;
        // The name is passed both ways: it is replaced only by a real choice and left as it was
        // after a cancel.
        fileName = *chosen;
        return true;
    };
    BankSaveHooks().SetSnapShotFileName = [this](const std::string& file) {
        if (TSoundFontData* sfd = GetCurrSf2(nullptr)) sfd->SnapShotFile = file;
    };
}

// Gives the screen point where a dialog opens. A null action stands for the Open button, and a
// point near the window's corner serves when the action has no button on the tool bar.
QPoint TBrelundForm::BelowButton(QAction* action) const {
    QWidget* button =
        action == nullptr ? static_cast<QWidget*>(btnOpenFile) : ToolBar1->widgetForAction(action);
    if (!button) return mapToGlobal(QPoint(20, 20));
    return button->mapToGlobal(QPoint(20, button->height()));
}

void TBrelundForm::btnNewFileClick() {
    if (browserActive_) return;
    TSoundFontData* sfd = GetCurrSf2(nullptr);
    // The question about unsaved changes comes before the name is asked for, but the old bank is
    // dropped only once a name has been given, so a cancel keeps it.
    if (!sfd || (sfd->Sf2File && !CanCloseFile(*sfd))) return;
    PlayStop();
    const QPoint at = PageControl1->mapToGlobal(QPoint(10, -20));
    const std::optional<std::string> name = FileDialogs.NewName(this, at, "NewSoundFont");
    if (!name) return;
    const int slot = sfd->CurrTab;
    if (sfd->Sf2File) DropSlot(slot);
    if (!OpenSoundFont(*name, true)) return;
    Sf2HasChanged(sfd);
    // Makes Save1Click go to SaveAs1Click until the bank has been written once, since it has no
    // file yet.
    sfd->SaveAs = true;
    // A new bank gets samples and an instrument before presets can be made.
    for (const char* off :
         {"NewPreset1", "NewPresetLayers1", "SavePresetsAsFiles1", "SavePresetFiles1",
          "btnNewLayer", "btnNewSplit", "CloseFile1", "Delete1", "DeleteN1"})
        SetState(off, false);
    SetState("btnNewInst", true);
    trees_[size_t(slot)]->viewport()->update();
}

void TBrelundForm::Open1Click() {
    PlayStop();
    TSoundFontData* sfd = GetCurrSf2(nullptr);
    if (!sfd || (sfd->Sf2File && !CanCloseFile(*sfd))) return;
    const std::optional<std::string> file =
        FileDialogs.OpenFile(this, sfd->Sf2File ? sfd->Sf2File->FileName : std::string());
    if (!file) return;
    // Both may point into the bank that is about to be dropped, so they are cleared before
    // DropSlot.
    Selection().SelectedPreset = nullptr;
    Selection().SelectedInstrument = nullptr;
    // The question was answered: the bank goes without asking again.
    if (sfd->Sf2File) {
        DropSlot(sfd->CurrTab);
        AfterClose(false);
    }
    OpenSoundFont(*file, false);
}

void TBrelundForm::Close1Click(bool fromFileMenu) {
    TSoundFontData* sfd = GetCurrSf2(nullptr);
    if (!sfd || !sfd->Sf2File || !CanCloseFile(*sfd)) return;
    DropSlot(sfd->CurrTab);
    AfterClose(fromFileMenu);
}

// With fromFileMenu set, the first tab that still holds a bank is selected and the commands stay
// enabled. In every other case, or when no bank is left, they are switched off for the empty tab.
void TBrelundForm::AfterClose(bool fromFileMenu) {
    bool found = false;
    if (fromFileMenu)
        for (int i = 0; i < kBankTabs && !found; ++i)
            if (slots_[i].Sf2File) {
                SelectTab(i);
                found = true;
            }
    EnableItems(found);
    RefreshCaption();
    pgSf2Data->setCurrentIndex(0);
    ShowFileInfo(selected_);
}

void TBrelundForm::Save1Click() {
    // While S is held as a note on either keyboard, the save shortcut must not fire.
    if (browserActive_ || KeyboardHolds(LayersKeyboard, SplitsKeyboard, 'S')) return;
    TSoundFontData* sfd = GetCurrSf2(nullptr);
    if (!sfd || !sfd->Sf2File) return;
    if (sfd->SaveAs) return SaveAs1Click();
    PlayStop();
    Pages->CheckSaveState();
    TSf2Riff& bank = *sfd->Sf2File;
    const std::string oldName = bank.FileName;
    // Done before the save because ReplaceWithSaved looks for the track programs under this name.
    NameTrackPrograms(&bank, oldName);
    std::string written;
    bool asSnapshot = false;
    const QPoint at = BelowButton(ActionNamed("btnSave"));
    // The result has three ranges: above zero is an error, which leads to the offer of a snapshot;
    // below zero ends the command without a message; zero goes on to the reopening.
    const int code =
        SaveSoundFont(bank, written, false, false, true, true, asSnapshot, {at.x(), at.y()});
    if (code > 0) {
        if (MessageDlg("File could not be saved (Error code=" + std::to_string(code) +
                           "). Create a Snapshot instead?",
                       DlgType::Error, mbYes | mbNo) == mrYes)
            btnSaveSnapClick();
        return;
    }
    if (code < 0) return;
    // An empty written name means that the file kept its old one.
    ReplaceWithSaved(sfd->CurrTab, oldName, written.empty() ? oldName : written);
    Sf2HasChanged(sfd);
}

// Swaps the slot's bank for a new object read from the written file. The new bank ends up with one
// of three owners: the pool in the old one's place, the pool as a new entry because tracks name
// it, or the slot itself. The old object must outlive the repointing and the clearing of the
// trees, so it is let go only near the end. On false the old bank is still in place.
bool TBrelundForm::ReplaceWithSaved(int slot, const std::string& oldName,
                                    const std::string& written) {
    TSoundFontData& s = slots_[slot];
    TSf2Riff* old = s.Sf2File;
    // The written file goes into a new object first; the old one stays until that worked.
    std::unique_ptr<TSf2Riff> fresh = FileDialogs.ReadBank(PoolPath(written));
    if (!fresh || fresh->FileType == ftype::Unreadable) {
        // Saving can leave the old bank's file closed. As that bank stays in use after a failed
        // reopening, its file is opened again.
        if (!old->FSS.IsOpen()) old->FSS.Open(old->FileName);
        MessageDlg("File could not be opened: " + written, DlgType::Error, mbOK);
        return false;
    }
    const RPresetData* current = Selection().SelectedPreset;
    const bool wasCurrent = current && current->Sf2 == old;
    // Numbers are kept instead of the pointer, because the preset object goes away with the old
    // bank. They let the same preset be found in the new one; 0 and 0 are used when the selection
    // lay elsewhere.
    const int bankNo = wasCurrent ? current->Bank : 0, program = wasCurrent ? current->Preset : 0;
    if (slot == selected_) Selection() = {};
    // The tree nodes hold pointers to the old bank's presets, instruments and samples, so they go
    // before the bank does.
    ClearBranches(slot);
    std::span<TrackInfoRec> tracks = Song().TrackInfo;
    // The default bank does not count as listed, although the pool knows it, so it is not replaced
    // in the pool.
    const bool listed = Pool().Exists(old) && old != Pool().DefSf2();
    const bool named = TrackProgramsNaming(tracks, oldName) > 0;
    TSf2Riff* bank = fresh.get();
    // Tracks only ever play banks the pool owns.
    if (listed || named) RepointTrackPrograms(tracks, oldName, *bank);
    // Ownership moves to a local before the slot is cleared; otherwise clearing could destroy the
    // old bank while the pool step below still needs it.
    std::unique_ptr<TSf2Riff> ownOld = std::move(s.Own);
    const bool asideOld = s.PoolAside;
    slots_.Clear(slot);
    s.Sf2File = bank;
    if (listed) {
        // Here the new bank takes over the old one's entry in the pool.
        Pool().ListInPlace(old, fresh);
    } else if (named) {
        // The count is read after the tracks were repointed and written back once the pool has the
        // bank, so listing it does not lose the tracks' uses.
        const uint16_t uses = bank->UseCount;
        Pool().List(std::move(fresh))->UseCount = uses;
    } else {
        // No track and no pool entry refers to the bank, so the slot alone owns it.
        s.Own = std::move(fresh);
    }
    // PoolAside marks a bank the slot was holding through the pool, so that hold is given back
    // here. A bank the slot owned itself is destroyed by the reset that follows.
    if (asideOld) Pool().Release(old);
    ownOld.reset();
    BuildSampleNode(&s);
    BuildInstNode(&s);
    BuildPresetNode(&s);
    BankTreeModel* model = models_[size_t(slot)];
    trees_[size_t(slot)]->expand(model->IndexOf(model->Root(kPresets)));
    trees_[size_t(slot)]->expand(model->IndexOf(model->Root(kInstruments)));
    // Needs the rebuilt preset tree, and returns to the program that was selected before the save.
    GotoPreset(slot, bankNo, program);
    EnableItems(true);
    ShowFileInfo(slot);
    return true;
}

// Writes the bank under a new name, then opens the written file in the same tab, unless it was
// saved as a snapshot. Unlike Save, tracks are moved to the new bank only if the user agrees, so
// the old object may have to live on.
void TBrelundForm::SaveAs1Click() {
    TSoundFontData* sfd = GetCurrSf2(nullptr);
    if (browserActive_ || !sfd || !sfd->Sf2File) return;
    PlayStop();
    Pages->CheckSaveState();
    TSf2Riff* old = sfd->Sf2File;
    const std::string oldName = old->FileName;
    std::string written;
    bool asSnapshot = false;
    const QPoint at = BelowButton(ActionNamed("btnSave"));
    const int code =
        SaveSoundFont(*old, written, true, false, true, true, asSnapshot, {at.x(), at.y()});
    // Every result other than a completed write leaves the tab, its bank and its flags as they
    // were.
    if (code != save::Written) return;
    const int slot = sfd->CurrTab;
    if (!asSnapshot) {
        // The old object stays with whoever holds it: the pool, the tracks, or nobody.
        if (!old->FSS.IsOpen() && FileExists(old->FileName)) old->FSS.Open(old->FileName);
        // Keeps the tabs out of reach while the slot has no bank.
        PageControl1->setEnabled(false);
        // A selection inside another bank is left alone.
        if (Selection().SelectedPreset && Selection().SelectedPreset->Sf2 == old) Selection() = {};
        ClearBranches(slot);
        // Held in a local so that the old bank survives until the new file is open and the tracks
        // have been dealt with.
        std::unique_ptr<TSf2Riff> ownOld = std::move(sfd->Own);
        const bool asideOld = sfd->PoolAside;
        slots_.Clear(slot);
        PageControl1->setEnabled(true);
        // If opening yields the old object again, there is nothing new to list and no tracks to
        // move.
        if (OpenSoundFont(written, false) && sfd->Sf2File != old) {
            TSf2Riff* fresh = sfd->Sf2File;
            if (sfd->PoolAside)
                Pool().ListAside(fresh);
            else if (sfd->Own)
                Pool().List(std::move(sfd->Own));
            // The pool now lists the bank in full, so the slot no longer has a hold of its own to
            // release later.
            sfd->PoolAside = false;
            if (MessageDlg("Do you want to replace the original file with then new one in the "
                           "Arrangemnt, for all tracks?",
                           DlgType::Confirmation, mbYes | mbNo) == mrYes) {
                // Runs after the new bank was listed, so the pool already owns what the tracks are
                // made to play. They are matched by the old file name.
                RepointTrackPrograms(Song().TrackInfo, oldName, *fresh);
                host_.ArrHasChanged();
            }
        }
        if (asideOld) Pool().Release(old);
        ownOld.reset();
    }
    Sf2HasChanged(sfd);
    // The bank now has a file, or at least a snapshot, so the next Save no longer turns into Save
    // As.
    sfd->SaveAs = false;
}

// Pressed, it starts live play for a MIDI keyboard, or reuses the one already running; released,
// it stops all playing. If play cannot start, the button is put back up.
void TBrelundForm::btnRecordClick(bool down) {
    QAction* input = ActionNamed("btnRecord");
    if (!down) {
        PlayStop();
        return;
    }
    if (host_.MidiInputPort1() < 0) {
        MessageDlg("You must define the midi input port for your midi keyboard",
                   DlgType::Information, mbOK);
        // setChecked does not emit triggered, so raising the button here does not call this
        // handler again.
        input->setChecked(false);
        return;
    }
    std::unique_ptr<engine::TRenderLive>& live = Live();
    if (!live) live = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboard);
    // Waits for the player to start, at most 6 steps of 100 ms, so about 0.6 seconds. Events are
    // let through meanwhile, and a handler may clear the player, which is why it is tested for
    // null each time and once more afterwards.
    for (int step = 0; step < 6 && (!live || !live->Playing()); ++step) {
        QApplication::processEvents();
        QThread::msleep(100);
    }
    if (!live || !live->Playing()) {
        input->setChecked(false);
        return;
    }
    FocusOnKeyboardClick();
}

void TBrelundForm::btnReverbClick() {
    // Works as a toggle on the player itself: any live play is stopped, whichever command began
    // it, and otherwise keyboard play starts.
    if (Live())
        PlayStop();
    else
        Live() = engine::TRenderLive::Create(engine::PlayModes::PlayKeyboard);
}

void TBrelundForm::Helpfile1Click() {
    const std::string help = host_.ProgramFolder + "Dalmik_help.pdf";
    // The file is tested first, so the desktop is asked to open it only if it exists; both
    // failures give the same message.
    if (!FileExists(help) || !FileDialogs.OpenDocument(help))
        MessageDlg("Dalmik_help.pdf could not be located.", DlgType::Error, mbOK);
}

} // namespace tv
