/*
 * Extends the file dialog so that choosing a sound bank opens it at once, lists its presets and
 * offers the selected one to a docked keyboard. A list selection, a change of the name field or a
 * click on a completion row leads to LoadSoundFile, which quiets the engine, drops the old bank,
 * fetches the new one and refills rows_. SelectPresetInList or ListBoxClick then sets Prst, Bank
 * and Preset. Prst and rows_ refer to the bank in FselSf2File, so DropBank clears the three
 * together. Hiding the dialog releases bank and keyboard but leaves Bank and Preset for the
 * caller.
 */
#include "browser/ui/open_sf2_dialog.h"

#include "banks/sf2_pool.h"
#include "browser/file_name_rules.h"
#include "browser/sound_source_presets.h"
#include "browser/ui/file_name_combo.h"
#include "core/common.h"
#include "core/file_types.h"
#include "platform/file_util.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace tv::browser {
namespace {

// Rounds of 100 ms the dialog waits for live notes to end before it drops the engine's
// presets anyway (a note held by a pedal never ends).
constexpr int kQuietRounds = 30;
constexpr int kQuietRoundMs = 100;

} // namespace

// A null host is replaced by a default-constructed one, so the methods use host_ without a null
// check.
TfOpenSf2Dlg::TfOpenSf2Dlg(bool xpMode, std::unique_ptr<SoundSourceHost> host, QWidget* parent)
    : TfOpenSaveDialog(xpMode, parent),
      host_(host ? std::move(host) : std::make_unique<SoundSourceHost>()) {
    setObjectName(xpMode ? "TfOpenSf2DlgXP" : "TfOpenSf2Dlg");
    setWindowTitle("Open SoundFont");
    FolderHistory = "FolderHistory SF2";
    DefPath = FolderPart(host_->DefSf2FileName());
    SaveDlg = false;
    FormCreate();
    DefExt = ".sf2";
    cbFileType->clear();
    for (const FileType& type : kSoundSourceFileTypes)
        cbFileType->addItem(type.Item);
    cbFileType->setCurrentIndex(0);
    // activated reports a user's choice, not setCurrentIndex, so the first filter has to be
    // applied by hand.
    SetListFilter(kSoundSourceFileTypes[0].Filter);
    connect(cbFileType, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < int(kSoundSourceFileTypes.size()))
            SetListFilter(kSoundSourceFileTypes[size_t(index)].Filter);
    });
    // After the base has put the auto-complete row into the combo.
    connect(lbFiles, &QListWidget::itemClicked, this, [this] {
        LoadSoundFile(GetCanon(CurrentFolder(), cbFileName->currentText().toStdString()));
    });
    BuildPresetColumn();
}

// host_ still exists in the destructor's body. After a hide FselSf2File is already null and this
// call frees nothing.
TfOpenSf2Dlg::~TfOpenSf2Dlg() {
    DropBank();
}

void TfOpenSf2Dlg::BuildPresetColumn() {
    auto* column = new QVBoxLayout(RightPanel());
    column->setContentsMargins(4, 0, 0, 0);
    ListBox = new QListWidget(RightPanel());
    ListBox->setObjectName("ListBox");
    ListBox->setToolTip("Select preset");
    ListBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    cbSortByName = new QCheckBox("Sort by name", RightPanel());
    cbSortByName->setObjectName("cbSortByName");
    cbShowPresets = new QCheckBox("Show presets", RightPanel());
    cbShowPresets->setObjectName("cbShowPresets");
    cbShowPresets->setChecked(true);
    cbShowPresets->setVisible(XPMode());
    column->addWidget(ListBox, 1);
    column->addWidget(cbSortByName);
    column->addWidget(cbShowPresets);
    connect(ListBox, &QListWidget::currentRowChanged, this, [this] { ListBoxClick(); });
    // clicked, not toggled: FillPresetList may uncheck the box itself and must not be entered
    // again by that.
    connect(cbSortByName, &QCheckBox::clicked, this, [this] { FillPresetList(); });

    paKeyboard = new QFrame(this);
    paKeyboard->setObjectName("paKeyboard");
    static_cast<QFrame*>(paKeyboard)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    paKeyboard->setFixedHeight(100); // a keyboard's height; the file list keeps the rest
    auto* keys = new QVBoxLayout(paKeyboard);
    keys->setContentsMargins(0, 0, 0, 0);
    lbNoKeyboard = new QLabel("Keyboard cannot be played right now!", paKeyboard);
    lbNoKeyboard->setObjectName("lbNoKeyboard");
    lbNoKeyboard->setAlignment(Qt::AlignCenter);
    keys->addWidget(lbNoKeyboard);
    LowerPanel()->addWidget(paKeyboard);
}

// With no bank open the request is just stored; FillPresetList applies it once a bank is loaded.
void TfOpenSf2Dlg::SelectPreset(uint8_t Bnk, uint8_t Program) {
    Bank = Bank0 = Bnk;
    Preset = Preset0 = Program;
    if (FselSf2File) SelectPresetInList();
}

void TfOpenSf2Dlg::FormShow() {
    if (Filename.empty()) {
        Filename = host_->DefSf2FileName();
        if (!Filename.empty()) SelectFile(Filename);
    }
    TfOpenSaveDialog::FormShow();
    if (FileExists(Filename)) LoadSoundFile(Filename);
    // During a song render the && skips docking, and the caption is shown instead. The lambda
    // reads Prst when called, so the keyboard follows later selections.
    HasKeyboard =
        !host_->SongRenderRunning() && host_->DockKeyboard(paKeyboard, [this] { return Prst; });
    ShowKeyboardCaption(!HasKeyboard);
    cbFileName->clear();
    for (const std::string& file : LastSf2Files(Common().IniFileName))
        cbFileName->addItem(QString::fromStdString(file));
    // Clearing the drop-down list emptied the text: the chosen file's name comes back.
    SetComboText(NamePart(Filename));
}

void TfOpenSf2Dlg::ShowKeyboardCaption(bool shown) {
    lbNoKeyboard->setVisible(shown);
}

void TfOpenSf2Dlg::ListSelectItem(const std::string& path) {
    TfOpenSaveDialog::ListSelectItem(path);
    if (SaveDlg || path.empty() || !SupportedSoundSourceType(path)) return;
    SetComboText(NamePart(path));
    if (XPMode()) {
        LoadSoundFile(path);
        return;
    }
    // For the bank already open LoadSoundFile would rebuild the preset list in this variant, so
    // the call is skipped.
    if (!FselSf2File || !SameFileName(PoolPath(path), FselSf2File->FileName)) LoadSoundFile(path);
}

// A half-typed name that matches no file makes LoadSoundFile return early, and the bank listed so
// far stays.
void TfOpenSf2Dlg::cbFileNameChange() {
    TfOpenSaveDialog::cbFileNameChange();
    LoadSoundFile(GetCanon(CurrentFolder(), cbFileName->currentText().toStdString()));
}

void TfOpenSf2Dlg::LoadSoundFile(const std::string& path) {
    if (!FileExists(path)) return;
    if (FselSf2File && SameFileName(PoolPath(path), FselSf2File->FileName)) {
        if (!XPMode()) FillPresetList();
        return;
    }
    // The order matters: DropBank may free the bank that live notes are still reading, so the
    // engine is quieted first.
    QuietLiveEngine();
    DropBank();
    btnOpenSave->setEnabled(true);
    FselSf2File = host_->GetBank(path);
    if (FselSf2File) {
        FillPresetList();
    } else {
        const QSignalBlocker quiet(ListBox);
        ListBox->clear();
        Prst = nullptr;
    }
}

void TfOpenSf2Dlg::FillPresetList() {
    {
        const QSignalBlocker quiet(ListBox);
        ListBox->clear();
    }
    rows_.clear();
    if (!FselSf2File || FselSf2File->AllPresets.empty()) return;
    // With one or two presets sorting is switched off and disabled; from three on the box is
    // usable and keeps its state.
    const bool few = FselSf2File->AllPresets.size() < 3;
    if (few) cbSortByName->setChecked(false);
    cbSortByName->setEnabled(!few);
    rows_ = SoundSourceRows(*FselSf2File, cbSortByName->isChecked());
    const QFontMetrics metrics(ListBox->font());
    int widest = 0;
    for (const TPresetListItem& row : rows_)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(row.Text)));
    {
        const QSignalBlocker quiet(ListBox);
        // Items are added in the order of rows_, so a list row is also the index into rows_;
        // ListBoxClick relies on this.
        for (const TPresetListItem& row : rows_) {
            auto* item = new QListWidgetItem(QString::fromStdString(row.Text), ListBox);
            // The list scrolls as far as the widest row and 20 pixels more.
            item->setSizeHint(QSize(widest + 20, metrics.height() + 2));
        }
    }
    SelectPresetInList();
}

// PickPreset weighs the requested pair, the current pair and the host's current preset. Signals
// are blocked so that ListBoxClick does not run on this selection; a negative row leaves nothing
// selected.
int TfOpenSf2Dlg::SelectPresetInList() {
    const PresetPick pick =
        PickPreset(rows_, FselSf2File, Bank0, Preset0, Bank, Preset, host_->CurrentPreset());
    Prst = pick.Prst;
    Bank = uint8_t(pick.Bank);
    Preset = uint8_t(pick.Preset);
    const QSignalBlocker quiet(ListBox);
    ListBox->setCurrentRow(pick.Row);
    if (pick.Row >= 0)
        ListBox->scrollToItem(ListBox->item(pick.Row), QAbstractItemView::PositionAtCenter);
    return pick.Row;
}

// Takes over the row the user moved to. Bank0 and Preset0 keep the caller's request. With no
// current row the first one is used, its signal blocked to prevent a nested call.
void TfOpenSf2Dlg::ListBoxClick() {
    if (!FselSf2File || rows_.empty()) return;
    if (ListBox->currentRow() < 0) {
        const QSignalBlocker quiet(ListBox);
        ListBox->setCurrentRow(0);
    }
    Prst = rows_[size_t(ListBox->currentRow())].Preset;
    Bank = Prst->Bank;
    Preset = Prst->Preset;
}

void TfOpenSf2Dlg::btnOpenSaveClick() {
    TfOpenSaveDialog::btnOpenSaveClick();
    // A file chosen in the list counts even when the combo holds other text.
    if (FileExists(Filename)) done(1);
}

// Undocking comes first so that no new notes arrive. HasKeyboard is cleared last because
// QuietLiveEngine does nothing once it is false.
void TfOpenSf2Dlg::hideEvent(QHideEvent* event) {
    TfOpenSaveDialog::hideEvent(event);
    if (HasKeyboard) host_->UndockKeyboard(paKeyboard);
    // The keyboard may have left notes of the dialog's own bank sounding.
    if (FselSf2File && !host_->PoolHolds(FselSf2File)) QuietLiveEngine();
    DropBank();
    HasKeyboard = false;
}

void TfOpenSf2Dlg::QuietLiveEngine() {
    if (!HasKeyboard || !host_->LiveRunning()) return;
    host_->AllLiveKeysOff();
    host_->Wait(kQuietRoundMs);
    // The wait above is round one, so this loop adds at most 29 more: 30 x 100 ms = 3 seconds in
    // total. A silent engine costs a single round.
    for (int round = 1; round < kQuietRounds && host_->LiveNoteSounding(); ++round)
        host_->Wait(kQuietRoundMs);
    host_->ClearLivePresets();
}

// A bank the pool holds is merely forgotten here; one the pool does not hold belongs to the dialog
// and is freed. Repeated calls do nothing more.
void TfOpenSf2Dlg::DropBank() {
    rows_.clear();
    Prst = nullptr;
    if (FselSf2File && !host_->PoolHolds(FselSf2File)) host_->FreeBank(FselSf2File);
    FselSf2File = nullptr;
}

} // namespace tv::browser
