/*
 * Runs the dialog that picks a preset from one sound bank. FormShow settles track, bank and
 * program, then fills the list through BuildList and FindPreset; it has to run before the dialog
 * is shown, since showEvent only restores the position. ApplySelection sends the choice on: to the
 * group editor when setBank is set, to CurrTrack alone when DoAssign is off, otherwise to the
 * tracks on the channel. rows_ and ListBox hold the same entries in the same order, so one index
 * serves both. Hiding the dialog applies the selection as well, so the mode flags must hold until
 * it has closed.
 */
#include "banks/ui/presets_menu.h"

#include "banks/override_table.h"
#include "banks/preset_list_rows.h"
#include "banks/selection.h"
#include "banks/sf2_pool.h"
#include "core/common.h"
#include "core/core_options.h"
#include "core/song.h"
#include "platform/ini_file.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {
namespace {

// Windows virtual-key numbers, as KeyPressed receives them; they differ from the Qt::Key values
// used in keyReleaseEvent.
constexpr int kEsc = 27, kUp = 38, kDown = 40;

// Tracks count from 1 and index TrackInfo directly, so NumTracks itself is still a valid track and
// 0 is not.
bool ValidTrack(int track) {
    return track >= 1 && track <= Song().NumTracks;
}

// Bit n of DrumChannels marks channel n: a mask of 0x200 makes channel 9 a drum channel. The range
// check comes before the shift, so a track without a channel (negative) counts as melodic.
bool IsDrumChannel(int channel) {
    return channel >= 0 && channel < 64 && ((Options().DrumChannels >> channel) & 1);
}

// The current program entry of a track (entry 0 when the index is out of range); null
// without entries.
TProgsRec* CurrentProgram(TrackInfoRec& ti) {
    if (ti.Progs.empty()) return nullptr;
    return &ti.Progs[ti.currProg < ti.Progs.size() ? ti.currProg : 0];
}

} // namespace

TfPresetsMenu1::TfPresetsMenu1(QWidget* parent) : QDialog(parent) {
    setObjectName("fPresetsMenu1");
    setWindowTitle("Presets");
    auto* column = new QVBoxLayout(this);
    Heading = new QLabel("Select preset for track 1 - ", this);
    Heading->setObjectName("Heading");
    QFont bold = Heading->font();
    bold.setBold(true);
    Heading->setFont(bold);
    column->addWidget(Heading);
    column->addWidget(BuildControls());
    ListBox = new QListWidget(this);
    ListBox->setObjectName("ListBox");
    // Rows run downwards and wrap into further columns, which are laid out again whenever the list
    // is resized.
    ListBox->setFlow(QListView::TopToBottom);
    ListBox->setWrapping(true);
    ListBox->setResizeMode(QListView::Adjust);
    ListBox->setUniformItemSizes(true);
    column->addWidget(ListBox, 1);
    paKeyboard = new QWidget(this);
    paKeyboard->setObjectName("paKeyboard");
    auto* keys = new QVBoxLayout(paKeyboard);
    keys->setContentsMargins(0, 0, 0, 0);
    paKeyboard->hide();
    column->addWidget(paKeyboard);
    resize(760, 520);
    connect(ListBox, &QListWidget::itemClicked, this, [this] { ApplySelection(); });
    // The first click of the pair has already applied the row; hiding applies it once more through
    // hideEvent.
    connect(ListBox, &QListWidget::itemDoubleClicked, this, [this] { hide(); });
}

QWidget* TfPresetsMenu1::BuildControls() {
    auto* panel = new QWidget(this);
    panel->setObjectName("Panel1");
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    auto* fileColumn = new QVBoxLayout;
    StaticText1 = new QLabel("SoundFont (&& alternatives)", panel);
    StaticText1->setObjectName("StaticText1");
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setText("SoundFont (& alternatives)");
    cbxSoundFont = new QComboBox(panel);
    cbxSoundFont->setObjectName("cbxSoundFont");
    cbxSoundFont->setMinimumWidth(240);
    cbSortByName = new QCheckBox("Sort presets by name", panel);
    cbSortByName->setObjectName("cbSortByName");
    cbLockPresetLive = new QCheckBox("Lock when playing live from MIDI input", panel);
    cbLockPresetLive->setObjectName("cbLockPresetLive");
    fileColumn->addWidget(StaticText1);
    fileColumn->addWidget(cbxSoundFont);
    fileColumn->addWidget(cbSortByName);
    fileColumn->addWidget(cbLockPresetLive);
    row->addLayout(fileColumn);

    auto* show = new QGroupBox("Show", panel);
    show->setObjectName("rgShowWhat");
    auto* showColumn = new QVBoxLayout(show);
    rgShowWhat = new QButtonGroup(show);
    const char* const kinds[] = {"Melodic only", "Percussion only", "Both"};
    // The ids are what ShowWhatClick and FormShow work with: 0 melodic, 1 percussion, 2 both.
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(kinds[i], show);
        rgShowWhat->addButton(b, i);
        showColumn->addWidget(b);
    }
    row->addWidget(show);

    auto* buttons = new QVBoxLayout;
    btnShowGigaDims = new QPushButton("Show used GIGA dimensions ", panel);
    btnShowGigaDims->setObjectName("btnShowGigaDims");
    btnClose = new QPushButton("Close", panel);
    btnClose->setObjectName("btnClose");
    buttons->addWidget(btnShowGigaDims);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    row->addLayout(buttons);

    // This signal also fires when code changes the index, hence the filling_ guard. The clicked
    // and idClicked signals below come from the user only, so FormShow can set those buttons
    // without running their handlers.
    connect(cbxSoundFont, &QComboBox::currentIndexChanged, this,
            [this](int index) { SoundFileChosen(index); });
    connect(cbSortByName, &QCheckBox::clicked, this, [this] { SortClick(); });
    connect(cbLockPresetLive, &QCheckBox::clicked, this, [this](bool on) {
        if (ValidTrack(CurrTrack)) Song().TrackInfo[size_t(CurrTrack)].LockPresetLive = on;
    });
    connect(rgShowWhat, &QButtonGroup::idClicked, this, [this](int id) { ShowWhatClick(id); });
    connect(btnShowGigaDims, &QPushButton::clicked, this, [this] { GigaDimsClick(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { hide(); });
    return panel;
}

void TfPresetsMenu1::FormShow() {
    if (CurrTrack == 0) CurrTrack = std::max(hooks.FocusedTrack(), 1);
    ShowMelodic = ShowDrums = true;
    Prst = Selection().SelectedPreset;
    TSf2Riff* candidate = Sf2Pool().DefSf2();
    if (ValidTrack(CurrTrack)) {
        TrackInfoRec& ti = Song().TrackInfo[size_t(CurrTrack)];
        CurrChnl = ti.MidiChnl;
        cbLockPresetLive->setChecked(ti.LockPresetLive);
        ShowDrums = IsDrumChannel(ti.MidiChnl);
        // A group-file row keeps the bank and program its editor gave: every hiding applies
        // the selection to that row.
        if (!setBank) {
            Bank = ti.DefBank;
            Preset = ti.DefPreset;
        }
        // The current program entry outranks the track's defaults for bank file, bank and program.
        if (TProgsRec* p = CurrentProgram(ti)) {
            candidate = p->Sf2;
            Prst = p->PPreset;
            if (!setBank) {
                Bank = p->ArrBank;
                Preset = p->ArrPreset;
            }
        }
    }
    // A file set by ChooseModally or ChooseForGroupRow is kept, because the first has DoAssign off
    // and the second has setBank on. In plain assigning mode the track's own file replaces
    // whatever was shown last.
    if (!selSf2File || (!setBank && DoAssign)) selSf2File = candidate;
    // A drum track whose file has nothing in bank 128 falls back to the melodic list. Only one
    // kind is shown on opening; both together come from ShowWhatClick.
    if (!selSf2File || selSf2File->NumBankPresets(128) == 0) ShowDrums = false;
    ShowMelodic = !ShowDrums;
    rgShowWhat->button(ShowDrums ? 1 : 0)->setChecked(true);
    BuildList();
    if (rows_.size() <= 2) {
        cbSortByName->setChecked(false);
        cbSortByName->setEnabled(false);
    } else {
        cbSortByName->setEnabled(true);
    }
    FindPreset(Bank, Preset);
    if (setBank) {
        // The prefix is added to the text already there, so the caller has to set a fresh heading
        // before each FormShow.
        Heading->setText("Select preset for: " + Heading->text());
    } else if (ValidTrack(CurrTrack)) {
        const TrackInfoRec& ti = Song().TrackInfo[size_t(CurrTrack)];
        // Channels are kept from 0; with a MidiChannelBase above 0, channel 9 is shown as 10.
        const int shownChannel = CurrChnl + (Options().MidiChannelBase > 0 ? 1 : 0);
        Heading->setText(
            QString::fromStdString(ChooserHeading(ti.DefBank, ti.DefPreset, shownChannel)));
        setWindowTitle("Set Preset");
    }
    // Cancel compares against this row to tell whether the selection has moved since opening.
    origItemIndex = ListBox->currentRow();
    btnShowGigaDims->setEnabled(selSf2File && selSf2File->FileType == ftype::Gig);
    FillSoundFiles();
    if (!hooks.Playing()) hooks.StartAudition(paKeyboard);
}

// Leaves the list empty without a file. Clearing also drops the current row, so FindPreset has to
// follow where the selection should survive.
void TfPresetsMenu1::BuildList() {
    ListBox->clear();
    rows_.clear();
    if (!selSf2File) return;
    setWindowTitle("Select SoundFont Bank and Preset");
    rows_ = ChooserPresetRows(*selSf2File, ShowMelodic, ShowDrums, cbSortByName->isChecked());
    for (const TPresetListItem& row : rows_)
        ListBox->addItem(QString::fromStdString(row.Text));
    FitColumns();
}

void TfPresetsMenu1::FitColumns() {
    // Every column as wide as the widest row: the list shows as many as fit.
    int widest = 0;
    const QFontMetrics metrics(ListBox->font());
    for (const TPresetListItem& row : rows_)
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromStdString(row.Text)));
    // A widest text of 188 pixels gives cells 200 wide, so a view of 640 pixels shows three
    // columns.
    ListBox->setGridSize(QSize(widest + 12, metrics.height() + 4));
}

// Makes the row of aBank:aPreset current without applying it, as setCurrentRow does not raise
// itemClicked. With an empty list Prst, Bank and Preset keep their old values.
void TfPresetsMenu1::FindPreset(int aBank, int aPreset) {
    ods("TfPresetsMenu1.FindPreset>>");
    const int row = FindChooserPresetRow(rows_, aBank, aPreset);
    if (row >= 0) {
        ListBox->setCurrentRow(row);
        Prst = rows_[size_t(row)].Preset;
    } else if (!rows_.empty()) {
        // No match: the first row takes over, and Bank and Preset follow it. Looking for 0:5 in a
        // list that starts with 128:0 leaves 128:0 as the choice.
        ListBox->setCurrentRow(0);
        Prst = rows_[0].Preset;
        Bank = Prst->Bank;
        Preset = Prst->Preset;
    }
    if (ListBox->currentItem()) ListBox->scrollToItem(ListBox->currentItem());
    ListBox->setFocus();
    ods("<<");
}

// Reads the current row, or row 0 when there is none, and hands it to the hooks of the active
// mode. Clicks, key steps, Cancel and hiding all lead here, so the hooks can be called several
// times for the same preset.
void TfPresetsMenu1::ApplySelection() {
    if (rows_.empty()) return;
    if (ListBox->currentRow() < 0) ListBox->setCurrentRow(0);
    const TPresetListItem& row = rows_[size_t(ListBox->currentRow())];
    Prst = row.Preset;
    Bank = Prst->Bank;
    Preset = Prst->Preset;
    if (setBank) {
        hooks.SetGroupPreset(Bank, Preset, row.Text);
        return;
    }
    hooks.ArrHasChanged();
    if (!DoAssign) {
        hooks.NewPreset(CurrTrack);
        return;
    }
    for (int t = 1; t <= Song().NumTracks; ++t) {
        TrackInfoRec& ti = Song().TrackInfo[size_t(t)];
        const TProgsRec* p = CurrentProgram(ti);
        if (!p || ti.MidiChnl < 0 || !p->Sf2) continue;
        // Tracks on the chosen channel all get the preset. With CurrChnl 3, tracks 2 and 5 on
        // channel 3 change; a selected track 7 on channel 4 joins them only when
        // AssignPresetToAllTracks is set.
        if (ti.MidiChnl != CurrChnl && !(AssignPresetToAllTracks && ti.Selected)) continue;
        hooks.AssignPreset(t, Bank, Preset, selSf2File->FileName);
        hooks.NewPreset(t);
    }
}

// Lets the user pick a preset without assigning it to tracks; the result goes back in choice. True
// means that a preset was current at closing, even after Esc, since Cancel keeps the selection. On
// false choice is left unchanged.
bool TfPresetsMenu1::ChooseModally(PresetChoice& choice) {
    const bool doAssign = DoAssign;
    DoAssign = false;
    setBank = false;
    selSf2File = choice.Bank;
    Bank = uint8_t(choice.BankNum);
    Preset = uint8_t(choice.Preset);
    CurrChnl = choice.Channel;
    CurrTrack = choice.Track;
    FormShow();
    hooks.ExecModal(*this);
    // Restored only after the dialog has closed, because hideEvent calls ApplySelection, and
    // before the early return, so both ways out put it back.
    DoAssign = doAssign;
    if (rows_.empty() || !Prst) return false;
    choice.Bank = selSf2File;
    choice.BankNum = Bank;
    choice.Preset = Preset;
    return true;
}

// Picks bank and program for one row of the group editor. The choice comes back through
// SetGroupPreset while the dialog runs, and the file shown before is put back afterwards. DoAssign
// needs no change, as ApplySelection tests setBank first.
void TfPresetsMenu1::ChooseForGroupRow(TSf2Riff* file, int bank, int program,
                                       const std::string& heading) {
    TSf2Riff* shown = selSf2File;
    setBank = true;
    selSf2File = file;
    Bank = uint8_t(bank);
    Preset = uint8_t(program);
    Heading->setText(QString::fromStdString(heading));
    FormShow();
    hooks.ExecModal(*this);
    setBank = false;
    selSf2File = shown;
}

// Returns true when the key was used here, false when it is left to the caller.
bool TfPresetsMenu1::KeyPressed(int Key) {
    switch (Key) {
    case kEsc:
        Cancel();
        return true;
    case kUp:
        Step(-1);
        return true;
    case kDown:
        Step(1);
        return true;
    default:
        return false;
    }
}

void TfPresetsMenu1::Step(int delta) {
    // Steps beyond either end are ignored: with ten rows, Down on row 9 gives 10 and nothing is
    // applied.
    const int row = ListBox->currentRow() + delta;
    if (row < 0 || row >= ListBox->count()) return;
    ListBox->setCurrentRow(row);
    ApplySelection();
}

void TfPresetsMenu1::Cancel() {
    ApplySelection();
    const int row = ListBox->currentRow();
    // Asks for the dimensions only for a GIGA file, when the row has moved since opening and was
    // not the last one shown. Opened on row 4 and left on row 7, it asks once and records 7.
    if (row != origItemIndex && btnShowGigaDims->isEnabled() && ShownGigDimsix != row) {
        ShownGigDimsix = row;
        hooks.ShowGigaDims(false);
    }
    hide();
}

void TfPresetsMenu1::FillSoundFiles() {
    filling_ = true;
    cbxSoundFont->clear();
    std::vector<std::string> files;
    // Keeps the first mention of each path, so the order of the calls is the order of the list.
    // Shown file A, default B, alternatives B and C and recent files A and D give A, B, C, D.
    auto add = [&files](const std::string& file) {
        if (!file.empty() && std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    };
    if (selSf2File) add(selSf2File->FileName);
    if (selSf2File != Sf2Pool().DefSf2()) add(Sf2Pool().DefSf2FileName());
    for (const std::string& file : Overrides().DefAltFiles)
        add(file);
    for (const auto& [key, file] :
         MemIniFile(Common().IniFileName).ReadSectionValues("Last Sf2 files"))
        add(file);
    // Only the file name is displayed; the full path travels as item data, which SoundFileChosen
    // reads back.
    for (const std::string& file : files)
        cbxSoundFont->addItem(QFileInfo(QString::fromStdString(file)).fileName(),
                              QString::fromStdString(file));
    cbxSoundFont->setCurrentIndex(files.empty() ? -1 : 0);
    filling_ = false;
}

void TfPresetsMenu1::SoundFileChosen(int index) {
    if (filling_ || index < 0) return;
    const std::string file = cbxSoundFont->itemData(index).toString().toStdString();
    TSf2Riff* bank = Sf2Pool().GetSF(file, false, true);
    if (!bank) {
        MessageDlg("File not found", DlgType::Error, mbOK);
        return;
    }
    selSf2File = bank;
    BuildList();
    btnShowGigaDims->setEnabled(bank->FileType == ftype::Gig);
    if (setBank) return;
    // BuildList has dropped the current row, so the old bank:program is looked up in the new file
    // before ApplySelection, which would otherwise take row 0.
    FindPreset(Bank, Preset);
    ApplySelection();
}

void TfPresetsMenu1::ShowWhatClick(int index) {
    // Each id rules out one kind: 0 turns drums off, 1 turns melodic off, and 2 leaves both on.
    ShowDrums = index != 0;
    ShowMelodic = index != 1;
    BuildList();
    FindPreset(Bank, Preset);
}

void TfPresetsMenu1::SortClick() {
    if (rows_.size() <= 2) {
        cbSortByName->setChecked(false);
        return;
    }
    BuildList();
    if (!setBank) FindPreset(Bank, Preset);
}

void TfPresetsMenu1::GigaDimsClick() {
    const int row = ListBox->currentRow();
    RPresetData* preset = row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].Preset : nullptr;
    // The count includes the global layer 0, so 2 means exactly one layer besides it, and that
    // layer must have an instrument.
    if (!preset || preset->numLayers() != 2 || !preset->Layers[1].Inst) {
        ShowMessage("Nothing to show!");
        return;
    }
    RPresetData* shown = Selection().SelectedPreset;
    // ShowGigaDims receives no preset, so the listed one stands in as the selected preset during
    // the call and the former one is put back afterwards.
    Selection().SelectedPreset = preset;
    hooks.ShowGigaDims(true);
    Selection().SelectedPreset = shown;
    ShownGigDimsix = row;
}

void TfPresetsMenu1::showEvent(QShowEvent* event) {
    if (pX >= 0) move(pX, pY);
    QDialog::showEvent(event);
}

void TfPresetsMenu1::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    ApplySelection();
    // The position is saved on the first hide, while pX is still negative, and on every hide when
    // the tag property is 1.
    if (property("tag").toInt() == 1 || pX < 0) {
        pX = x();
        pY = y();
    }
    // Called on every hide, including when FormShow started no audition because playback was
    // running.
    hooks.EndAudition();
}

void TfPresetsMenu1::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return Cancel();
    QDialog::keyReleaseEvent(event);
}

} // namespace tv
