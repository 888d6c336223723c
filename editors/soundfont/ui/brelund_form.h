// TBrelundForm: the SoundFont editor's window. Four bank tabs side by side (slot 0 holds the
// bank the main window hands over), a fifth slot for the folder tree, one tree per tab with the
// samples, instruments and presets, the "File Info", "Preset", "Instrument" and "Sample" pages,
// the slot list, and the editor's own settings store. The main window creates it on first use
// and shows it modally for each bank it hands over.
#pragma once
#include "banks/undo_record.h"
#include "editors/soundfont/add_samples.h"
#include "editors/soundfont/copy_paste_items.h"
#include "editors/soundfont/dalmik_store.h"
#include "editors/soundfont/detected_pitch.h"
#include "editors/soundfont/editor_slots.h"
#include "editors/soundfont/nav_history.h"
#include "editors/soundfont/preset_copy.h"
#include "editors/soundfont/sf2_history_list.h"
#include "editors/soundfont/ui/brelund_file_dialogs.h"
#include "editors/soundfont/ui/brelund_keyboard_side.h"
#include "editors/soundfont/ui/editor_host.h"
#include "editors/soundfont/ui/editor_pages.h"

#include <QDialog>
#include <QPersistentModelIndex>

#include <array>
#include <optional>

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QComboBox;
class QPushButton;
class QScrollBar;
class QScrollArea;
class QStackedWidget;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTimer;
class QTreeView;

namespace tv {

class BankTreeModel;
class KeyRangePicture;
class KeyboardHost;
class TKeyboardForm;
class TIgenEditForm;
class TSplitsForm;
class TLayersForm;
class TFormSelectInstr;
class TDalmikSetupForm;
class TEditNameForm;
class TEditSNameForm;
class TAssignAudioForm;
class TNewSplitsForm;
class TWaveEdit;
class TNewPresetForm;
class TCustomMsgBox1;
class TfOpenWavDlg;
class TCopyPresetsForm;
class TfImportSoundFonts;
class TStopForm;
class TfPresetVolume;
class TfCheckLRResults;
class TAddToCacheForm;
struct TreeNode;

// Posted once after the first show: re-selects the stored tab.
inline constexpr int WM_EDITOR_RESTORE = 1;
// Posted by a double click (follow the focused zone or layer) and by a key move in a tree.
inline constexpr int WM_GOTO_LINKED_NODE = 2;
inline constexpr int WM_TREE_NAVIGATED = 3;

class TBrelundForm : public QDialog {
    Q_OBJECT
public:
    explicit TBrelundForm(SfEditorHost host, QWidget* parent = nullptr);
    ~TBrelundForm() override;

    // The main window's entry: shows the bank in slot 0 and goes to bank:program. True.
    bool UseSoundFont(TSf2Riff* sf, int bank, int program);
    // Opens a file (or a new bank) into the selected slot; false with the slot unchanged.
    bool OpenSoundFont(const std::string& fn, bool createNew);
    // The bank is shown on a bank tab (the pool keeps it).
    bool InUse(const TSf2Riff* sf) const { return slots_.InUse(sf); }
    // Closes every slot; false when the user cancels a close question.
    bool FreeSoundFonts();
    // The slot of a tree, or with null the slot selected in the slot list.
    TSoundFontData* GetCurrSf2(const QObject* sender = nullptr);
    int SelectedSlot() const { return selected_; }
    void SelectTab(int index);
    void NextTab();
    void EnableItems(bool enabled);
    void ShowFileInfo(int slot);
    void ShowStatistics(int slot);
    // Stops the live engine after silencing it; true when the Input button is down with a MIDI
    // input port chosen.
    bool PlayStop();
    void SilenceNotes();
    // The slot's bank handed back by its kind after the close question; false on Cancel.
    bool CloseSlot(int slot);
    const TSoundFontSlots& Slots() const { return slots_; }
    const Sf2HistoryList& History() const { return history_; }
    const DalmikStoreChoice& StoreChoice() const { return store_; }
    bool MiddleCIsC3() const;
    void SetMiddleC(bool c3);

    // Where the on-screen keyboards of the preset and instrument pages go.
    QWidget* LayersKeyboardPanel() const { return paKeyboardLayers; }
    QWidget* SplitsKeyboardPanel() const { return paKeyboardSplits; }
    // Creates the preset page's LayersKeyboard and the instrument page's SplitsKeyboard in
    // their panels, playing through host.
    void DockKeyboards(KeyboardHost& host);
    TKeyboardForm* LayersKeyboard = nullptr;
    // The generator editor on the "Instrument" page; it answers the tree's calls to its page.
    TIgenEditForm* IgenEditForm = nullptr;
    TKeyboardForm* SplitsKeyboard = nullptr;
    // The splits grid beside the generator editor.
    TSplitsForm* SplitsForm = nullptr;
    // The layers grid on the "Preset" page.
    TLayersForm* LayersForm = nullptr;
    // "Change Instrument for Layer": TFormSelectInstr for the focused layer.
    void ChangeLayerInst1Click();
    // The wave editor on the "Sample" page.
    TWaveEdit* WaveEdit = nullptr;
    // Sends a controller to channel 0 of the live engine when one runs.
    void ApplyLiveController(int controller, int value);
    // The slot's tree (0..3 bank tabs, 4 the folder tree) and its model.
    QTreeView* Tree(int slot) const { return trees_[size_t(slot)]; }
    BankTreeModel* TreeModel(int slot) const { return models_[size_t(slot)]; }
    // The page shown for the branch ("File Info", "Preset", "Instrument", "Sample").
    bool PageVisible(const QString& caption) const;
    QAction* ActionNamed(const QString& objectName) const;

    // Dialogs opened from the window (created on first use).
    TDalmikSetupForm* SetupForm();
    void btnSetupClick();
    void AboutDalmikClick();
    void AddFolderClick();
    void BuildFolderTree();
    void ClearHistoryClick();
    void OpenHistoryEntry(int index);
    void btnUpdateInfoClick();
    void FocusOnKeyboardClick();
    void FocusOnTreeviewClick();

    // Branch builders; null slot: the selected one.
    void BuildSampleNode(TSoundFontData* sfd = nullptr);
    void BuildInstNode(TSoundFontData* sfd = nullptr);
    void BuildPresetNode(TSoundFontData* sfd = nullptr);

    QToolBar* ToolBar1 = nullptr;
    QToolButton* btnOpenFile = nullptr;
    QMenu* pmSf2Files = nullptr;
    QMenu* pmTreeViewN = nullptr;
    QTabWidget* pgSf2Data = nullptr;
    QTableWidget* leSFInfo = nullptr;
    QTableWidget* StatisticsList = nullptr;
    QPushButton* btnUpdateInfo = nullptr;
    QStatusBar* StatusBar = nullptr;
    QListWidget* lbSoundFonts = nullptr;
    QStackedWidget* PageControl1 = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QToolBar* navToolBar = nullptr;
    QWidget* paKeyboardLayers = nullptr;
    QWidget* paKeyboardSplits = nullptr;
    QWidget* paLayers = nullptr;
    QWidget* paSplits = nullptr;
    QWidget* paIgenEdit = nullptr;
    QWidget* paPresetVol = nullptr;
    QScrollArea* WEScrollBox = nullptr;
    QScrollBar* sbSelPreset = nullptr;
    QScrollBar* sbPresetVol = nullptr;
    QLabel* laPresetVol = nullptr;
    QLabel* laPreset = nullptr;
    QLabel* laNumPresets = nullptr;
    QComboBox* cbUsedBy = nullptr;
    QPushButton* btnGotoPreset = nullptr;

    // Undo states and the changed mark. A null slot is the selected one.
    bool AddUndo(TSoundFontData* slot, TUndoActions kind);
    void DeleteUndo();
    void SetUndoHint();
    void Sf2HasChanged(TSoundFontData* slot = nullptr);
    void Undo1Click();

    // Tree events; a null sender is a click made by code.
    void twSoundFontClick(QTreeView* sender);
    void twSoundFontDblClick();
    void SelectNode(QTreeView* tree, const TreeNode* node);
    void ShowPresetsForInstrument();
    void ShowNavButton();
    // Focusing an object of a slot's bank; a null slot is the selected one.
    void GotoSample(TSoundFontData* sfd, RSampleData* sd, bool back, bool setEditor);
    void GotoInstrument(TSoundFontData* sfd, RInstData* inst, bool back);
    void GotoInstruSplit(TSoundFontData* sfd, int splitNr);
    void GotoPreset(TSoundFontData* sfd, int bank, int prst);
    void GotoPresetLayer(TSoundFontData* sfd, int layerNr);
    void AddNavHistory();
    void Goback1Click();
    void NextPresetClick();
    void PreviousPresetClick();
    // Zone reordering: a drag may start on a zone above the global one and drop on another zone
    // of the same instrument.
    bool ZoneDragAllowed(const TreeNode* node);
    bool ZoneDropAccepted(const TreeNode* target) const;
    bool ZoneDropped(const TreeNode* target);

    void Cut1Click();
    void btnEditNodeNameClick();
    void CheckPresetData(RPresetData*& preset);
    void CheckInstData(RInstData*& inst);
    RInstData* GetSelInstData();
    void TreePopupStates();

    // Every write of the editor to a bank: on the live engine's thread between two blocks while
    // an engine runs, else at once.
    void WriteBank(const std::function<void()>& write);
    // Replaces wave data: live notes are silenced and the engine drops its channel presets, so
    // no voice reads the old buffers afterwards; false (nothing done) while a song render runs.
    bool ReplaceWaves(const std::function<void()>& swap);

    // The folder browser (brelund_browser.cpp): clicks on its folders, files and presets, opening
    // the browsed file in a tab, "Remove folder" and "Copy preset".
    void twSf2FileClick();
    void twSf2FileDblClick();
    void Removefolder1Click();
    void CopyBrowserPreset();
    // False without a browser bank; when its file has gone, the slot is freed and the user told.
    bool CheckIfSoundFontExists();
    // The "Preset Cache" page (brelund_preset_cache.cpp); the cache loads once, on restore.
    void LoadPresetCache();
    // The navigation bar (brelund_nav_bar.cpp).
    void btnNavSamplesClick();
    void btnNavInstrsClick();
    void btnNavPresetsClick();
    void twPresetCacheClick();
    void Addgroup1Click();
    void Removegroup1Click();
    void btnRemCachedPresetClick();
    // Pins the browsed preset into the groups chosen in TAddToCacheForm
    // (brelund_pin_preset.cpp).
    void btnCachePresetClick();
    TAddToCacheForm* AddToCacheForm();
    // True while a live note sounds: nothing is pinned then.
    std::function<bool()> NoteSounding;
    QTreeView* CacheTree() const;
    BankTreeModel* CacheModel() const;
    // The browser pane's tool bar, its entry and page change, the tabs pane's entry, the
    // "Open in editor" button and the preset scroll bar (brelund_browser_panes.cpp).
    QToolBar* tbBrowser = nullptr;
    void PageControl1Enter();
    void PageControl2Enter();
    void PageControl2Change();
    void btnOpenInEditorClick();
    void sbSelPresetScroll();

    bool BrowserActive() const { return browserActive_; }
    void SetBrowserActive(bool active) { browserActive_ = active; }
    // The pages answering the tree (none docked: nothing happens).
    SfEditorPages* Pages = &noPages_;
    // Runs a modal dialog of the window; tests fill the dialog and answer.
    std::function<int(QDialog&)> ExecDialog;
    KeyRangePicture* pbPresetKeyRanges = nullptr;
    KeyRangePicture* pbSplitsKeyRanges = nullptr;

    // The File commands and snapshots (brelund_files.cpp, brelund_snapshots.cpp).
    BrelundFileDialogs FileDialogs = ProgramFileDialogs(false);
    void btnNewFileClick();
    void Open1Click();
    // fromFileMenu: afterwards the first tab still holding a bank is selected.
    void Close1Click(bool fromFileMenu);
    void Save1Click();
    void SaveAs1Click();
    void btnRecordClick(bool down);
    void btnReverbClick();
    void Helpfile1Click();
    void btnSaveSnapClick();
    void mnuManageSnapshotsClick();
    // Lists the snapshots of fileName (empty: the selected tab's bank) into SnapshotFiles; with
    // an anchor shows them and answers the one chosen (empty: none).
    enum class SnapshotAnchor { None, OpenFile, Snapshot };
    std::string ManageSnapshots(const std::string& fileName, SnapshotAnchor anchor);
    std::vector<std::string> SnapshotFiles;
    bool NewerSnapshotsOnly = false;
    QMenu* pmSnapshot = nullptr;

    // The new-item commands (brelund_new_items.cpp).
    void NewSample1Click();
    // The WAV files to add, chosen in TfOpenWavDlg starting at folder; tests answer instead.
    std::function<std::optional<AddSamplesChoice>(const std::string& folder)> ChooseWavFiles;
    // The editor's own message box (created on first use).
    TCustomMsgBox1* CustomMsgBox1();
    // fromUser: the command (the focused instrument, the dialog shown); else New Instrument's
    // follow-up on the current instrument with the choices already made.
    void NewInstrumentSplit1Click(bool fromUser);
    void NewInstrument1Click();
    void CopyPasteWaveSamples1Click();
    // Arranges the current instrument's splits over the keyboard (brelund_arrange_splits.cpp).
    std::function<void()> ArrangeInstrumentSplits;
    void ChangeSplitsKeyRegionsClick();
    // The wave editor's frequency analysis of the sample it holds; empty: "Detect" is disabled.
    std::function<std::optional<DetectedPitch>(RSampleData& sample)> DetectRootKey;
    TNewSplitsForm* NewSplitsForm = nullptr;
    void NewPreset1Click();
    void NewPresetLayer1Click();
    // Adds the instruments checked in TNewPresetForm as layers (copied first when they come from
    // another bank); with a node the Presets branch is rebuilt.
    // False when a layer could not be copied or added.
    bool AddLayersFromDialog(TSoundFontData* slot, RPresetData* preset, const TreeNode* node);
    TNewPresetForm* NewPresetForm();

    // Copy and Paste (brelund_copy_paste.cpp). AddCopyItem appends one item to the copy list
    // (the folder browser's "Copy preset" feeds it) and enables Paste.
    void Copy1Click();
    void Paste1Click();
    void AddCopyItem(CopyItem item);
    const CopyList& CopyItems() const { return copyList_; }
    // "Audio Samples", the generator editor's "Reassign" list.
    TAssignAudioForm* AssignAudioForm = nullptr;

    // Whole presets copied from other tabs or imported from files, and presets written as
    // files or as a text list (brelund_copy_presets.cpp, brelund_import_banks.cpp,
    // brelund_export_presets.cpp).
    void CopyPastePresets1Click();
    void mnuImportSoundFontsClick();
    void SavePresetsAsTextClick();
    void SavePresetsFilesClick();
    TCopyPresetsForm* CopyPresetsForm = nullptr;
    TfImportSoundFonts* ImportSoundFontsForm = nullptr;
    TStopForm* StopForm = nullptr; // while presets are written to files
    // Pauses (true) and restores (false) the wave editor's timer around an export.
    std::function<void(bool paused)> PauseWaveTimer;
    // The bulk tools (brelund_bulk_commands.cpp, brelund_change_all.cpp, brelund_lr_links.cpp,
    // brelund_add_folder.cpp) and the preset volume panel (brelund_preset_volume.cpp).
    void Alphasort1Click();
    void Alphasortpresets1Click();
    void PurgeUnusedItems1Click();
    void mnuAutoNameAudioClick();
    void mnuAutoNameInstrumentsClick();
    void mnuAutoNamePresetsClick();
    void ChangeParamAll1Click();
    void CheckFixLRlinks1Click();
    void mnuAddSamplesClick();
    TfCheckLRResults* CheckLRResults();
    bool PurgeConfirmed = false; // the purge question was answered Yes once
    TfPresetVolume* PresetVolumePanel = nullptr;

    // Set by the "Add folder..." dialog ("Add folder to Favorites:").
    static constexpr const char* kAddFolderPrompt = "Add folder to Favorites:";

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void customEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Plain letters never fire an accelerator (see brelund_dialog_chars.cpp).
    bool event(QEvent* event) override;

private:
    void BuildLayout();
    void BuildMenus();
    void BuildToolBar();
    void BuildPages();
    void DockGeneratorEditor();
    void DockSplitsGrid();
    void DockLayersGrid();
    void DockWaveEditor();
    // The loop and link tools in the wave editor's links (wave_edit_tools_binding.cpp).
    void BindWaveEditTools();
    QAction* Add(QWidget* menu, const char* name, const QString& caption, bool built = false);
    void SetState(const char* name, bool enabled);
    void ReadSettings();
    void WriteSettings();
    void RestoreWindowPlacement();
    void EditorRestore();
    void RefreshSlotList();
    void RefreshCaption();
    void RefreshPictures();
    void RefreshNavigation();
    void RegisterInHistory(const std::string& file, std::optional<HistorySelection>& restored);
    void RestoreSelection(int slot, const std::optional<HistorySelection>& restored);
    void GotoPreset(int slot, int bank, int program);
    void FocusNode(int slot, const TreeNode* node);
    const TreeNode* FocusedTreeNode(int slot) const;
    void SaveHistory(int slot);
    void FillHistoryMenu();
    void ReleaseSlot(int slot);
    void ClearBranches(int slot);
    void RememberSelection(int slot);
    std::unique_ptr<engine::TRenderLive>& Live();
    void WireTreeCommands();
    void ConnectTree(QTreeView* tree);
    void GotoLinkedNode();
    void TreeNavigated(QTreeView* tree);
    void ShowChangedMark(TSoundFontData& slot);
    void EnableCommand(const char* name, std::function<void()> handler);
    void SetPage(const QString& caption);
    QLabel* StatusPanel(int panel) const;
    void SetSelPreset(const TreeNode* presetNode);
    void ShowPresetVolume(const RPresetData* preset);
    void MatchInstrumentToPreset(TSoundFontData& slot);
    void ZoneNodesRebuild();
    void StepPreset(bool next);
    int SlotOf(const TSoundFontData* sfd) const;
    void ClickTreeByCode();
    void RenameSample(TSoundFontData& slot, TreeNode* node);
    void RenameInstrument(TSoundFontData& slot, TreeNode* node);
    bool RenamePreset(TSoundFontData& slot, TreeNode* node);
    void RefreshAfterDelete(TSoundFontData& slot, bool samples, bool instruments, int split,
                            bool presets, int layer);
    TSf2Pool& Pool() const;
    void ConnectFileCommands();
    void InstallSaveHooks();
    // After the close question: the slot's bank goes, its tree and selection with it.
    void DropSlot(int slot);
    void AfterClose(bool fromFileMenu);
    bool ReplaceWithSaved(int slot, const std::string& oldName, const std::string& written);
    void FillSnapshotMenu();
    void WireNewItemCommands();
    void WireArrangeSplits();
    void WirePresetCopyCommands();
    // The presets of the Presets branch the export saves: the selected one, or all.
    std::vector<RPresetData*> PresetsToExport(TSf2Riff& bank, bool all);
    void WireBulkCommands();
    void DockPresetVolume();
    void WireCopyPaste();
    void WireBrowser();
    void WirePresetCache();
    QToolBar* BuildBrowserToolBar(QWidget* parent);
    void WirePanes();
    // The sibling at the scroll bar's position made focused in the tree; false when none.
    bool FocusSiblingAt(QTreeView* tree, BankTreeModel* model, const TreeNode* node);
    // A new group node in the cache tree and the settings; null when the name is used.
    TreeNode* AddCacheGroupNode(const std::string& name);
    void ShowPageTab(const QString& caption, bool visible);
    void FreeBrowserBank();
    // Opens the file node's file into the browser slot unless it holds it already.
    bool OpenBrowserFile(TreeNode* fileNode);
    void OpenBrowserFileInTab(int tab);
    // The preset scroll bar over the node's siblings, at the node.
    void SetScrollToSibling(const TreeNode* node);
    void SetPasteEnabled(bool enabled);
    // The PC-keyboard guard: the shown page's keyboard holds the command's letter as a note.
    bool PcKeyHeld(char letter) const;
    std::optional<AddSamplesChoice> ShowOpenWavDialog(const std::string& folder);
    QPoint BelowButton(QAction* action) const;

    SfEditorHost host_;
    DalmikStoreChoice store_;
    TSoundFontSlots slots_;
    Sf2HistoryList history_;
    std::array<QTreeView*, 5> trees_{};
    std::array<BankTreeModel*, 5> models_{};
    int selected_ = 0;
    bool shownOnce_ = false;
    bool restorePosted_ = false;
    bool newSamples_ = false, newInsts_ = false;
    bool browserActive_ = false;
    bool inTreeClick_ = false; // a click is being handled; another one is ignored
    bool realClick_ = true;    // false while code clicks, so the tree keeps its focus off
    bool cutYesToAll_ = false; // the note after deleting presets is not shown again
    const TreeNode* dragNode_ = nullptr;
    RInstData* droppedInst_ = nullptr; // zone texts rebuilt 100 ms after a drop
    QTimer* zoneTimer_ = nullptr;
    std::array<NavHistory<QPersistentModelIndex>, kBankTabs> navHistory_;
    SfEditorPages noPages_;
    std::unique_ptr<SfEditorPages> generatorPages_;
    TEditNameForm* nameForm_ = nullptr;
    TEditSNameForm* snameForm_ = nullptr;
    std::string lastFilePath_, manyFilesPath_;
    std::vector<QAction*> pending_; // commands whose handlers come later: kept disabled
    TDalmikSetupForm* setup_ = nullptr;
    TfOpenWavDlg* openWav_ = nullptr;
    TCustomMsgBox1* msgBox_ = nullptr;
    TNewPresetForm* newPreset_ = nullptr;
    TFormSelectInstr* selectInstr_ = nullptr;
    PresetCopyAnswers presetCopyAnswers_;
    std::string presetFilesFolder_; // the folder last chosen for preset files
    TfCheckLRResults* checkLR_ = nullptr;
    TAddToCacheForm* addToCache_ = nullptr;
    CopyList copyList_; // filled by Copy, emptied by Paste
    std::unique_ptr<engine::TRenderLive> ownLive_;
    BrelundKeyboardSide keyboardSide_{*this};
};

} // namespace tv
