/*
 * Lets the user decide which SoundFont preset or VST program sounds for each MIDI program and its
 * bank variations. The tree's items carry just a program number and a row index, and SelectedRow
 * turns these back into the table's row. An action changes that row, mostly through the table,
 * then redraws it with RefreshRowItems and, where its source may have changed, refills the preset
 * list with RowSelected. Sf2Bank 255 marks a row played by a VST instrument, and many branches
 * turn on it. Edits live in the table until CloseClick writes them to the override file.
 */
#include "banks/ui/sf2_override_form.h"

#include "banks/file_presets.h"
#include "banks/override_texts.h"
#include "core/common.h"
#include "core/names.h"
#include "platform/file_util.h"
#include "platform/log.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tv {
namespace {

// Together these two roles address table_.AllBanksPresets[program][row]. An index can outlast a
// change of the table, so readers check it against the current row count.
constexpr int kProgramRole = Qt::UserRole;
constexpr int kRowRole = Qt::UserRole + 1;
constexpr const char* kCaption = "User Banks and Default SoundFont Override";

QColor KindColour(OVR_TYPE kind) {
    switch (kind) {
    case UNDEF:
        return Qt::gray;
    case UserPreset:
        return QColor(0, 128, 0);
    case UserBank:
        return Qt::red;
    case SearchFolder:
        return Qt::black;
    }
    // Reached only by a value outside the enumerators.
    return Qt::black;
}

// Serves as a quick test of whether the tree still fits the table: showEvent compares it with the
// count at the last build.
size_t CountRows(const TOverrideTable& table) {
    size_t n = 0;
    for (const auto& rows : table.AllBanksPresets)
        n += rows.size();
    return n;
}

// Makes one item for each column and puts the program and row index on all of them, so an index of
// any column leads to the table row. The size hint on the first column is enough to set the height
// of the whole line.
QList<QStandardItem*> RowItems(uint8_t program, size_t index) {
    QList<QStandardItem*> items;
    const int height = int(std::lround(18 * Common().ScreenScale));
    for (int c = 0; c < ocCount; ++c) {
        auto* item = new QStandardItem;
        item->setEditable(false);
        item->setData(program, kProgramRole);
        item->setData(qulonglong(index), kRowRole);
        if (c == 0) item->setSizeHint(QSize(-1, height));
        items << item;
    }
    return items;
}

} // namespace

TSf2OverrideForm::TSf2OverrideForm(TOverrideTable& table, QWidget* parent)
    : QDialog(parent), table_(table) {
    setObjectName("Sf2OverrideForm");
    setWindowTitle(kCaption);
    auto* layout = new QVBoxLayout(this);
    PageControl = new QTabWidget;
    PageControl->addTab(MakeProgramsPage(), "MIDI Programs");
    PageControl->addTab(MakeBanksPage(), "User Banks");
    PageControl->addTab(MakeFoldersPage(), "Search Folders");
    layout->addWidget(PageControl, 1);

    auto* bottom = new QHBoxLayout;
    cbAllDisabled = new QCheckBox("Disable ALL");
    cbDisabled = new QCheckBox("Disable assignments added by Tonvale (shown in black)");
    btnFiles = new QToolButton;
    btnFiles->setText("Files");
    btnFiles->setPopupMode(QToolButton::InstantPopup);
    pmFiles = new QMenu(btnFiles);
    btnFiles->setMenu(pmFiles);
    btnClose = new QPushButton("Close");
    bottom->addWidget(cbAllDisabled);
    bottom->addWidget(cbDisabled);
    bottom->addStretch(1);
    bottom->addWidget(btnFiles);
    bottom->addWidget(btnClose);
    layout->addLayout(bottom);
    resize(int(900 * Common().ScreenScale), int(600 * Common().ScreenScale));

    // Also fires when showEvent loads the boxes from the table, which just writes the same value
    // back.
    connect(cbAllDisabled, &QCheckBox::toggled, this,
            [this](bool on) { table_.AllOverridesDisabled = on; });
    connect(cbDisabled, &QCheckBox::toggled, this,
            [this](bool on) { table_.OverridesDisabled = on; });
    // Filled at each opening, so the entries are made afresh.
    connect(pmFiles, &QMenu::aboutToShow, this, &TSf2OverrideForm::FillFilesMenu);
    connect(btnClose, &QPushButton::clicked, this, &TSf2OverrideForm::CloseClick);
}

QWidget* TSf2OverrideForm::MakeProgramsPage() {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    VT = new QTreeView;
    VT->setObjectName("VT");
    // The form is the parent because setModel does not take ownership of the model.
    Programs = new QStandardItemModel(this);
    Programs->setHorizontalHeaderLabels(
        {"MIDI Prog", "Group", "Bnk Hi", "Bnk Lo", "Preset name", "SoundFont (VSTi) / Preset"});
    VT->setModel(Programs);
    VT->setSelectionBehavior(QAbstractItemView::SelectRows);
    VT->setAlternatingRowColors(false);
    layout->addWidget(VT, 3);

    auto* side = new QVBoxLayout;
    lblProg = new QLabel;
    lbPreset = new QListWidget;
    lbPreset->setObjectName("lbPreset");
    btnChooseSf2 = new QPushButton("Choose 'SoundFont' file");
    btnChooseVsti = new QPushButton("Choose VST instrument");
    btnEditVsti = new QPushButton("Edit VSTi presets");
    btnClearRow = new QPushButton("Clear row");
    side->addWidget(lblProg);
    side->addWidget(lbPreset, 1);
    for (QPushButton* b : {btnChooseSf2, btnChooseVsti, btnEditVsti, btnClearRow})
        side->addWidget(b);

    auto* groups = new QGroupBox("Groups");
    auto* groupLayout = new QVBoxLayout(groups);
    // The order is fixed by the rows' Group value, which ApplyRowFilter uses as the index into
    // cbGroup: Group 2 is ruled by the third box.
    static const char* const names[] = {"GM",
                                        "GS",
                                        "SC = Roland SC-88",
                                        "MT = Roland MT-32",
                                        "XG = Yamaha XG",
                                        "PE =  Percussions",
                                        "NG = No Group"};
    for (int g = 0; g < 7; ++g) {
        cbGroup[g] = new QCheckBox(names[g]);
        // Ticked before the signal is connected, since ApplyRowFilter reads cbPercOnly, which is
        // created only after this loop.
        cbGroup[g]->setChecked(true);
        // Boxes 0, 5 and 6 stay ticked and locked, so rows of these groups can be hidden only by
        // the percussion switch.
        cbGroup[g]->setEnabled(g >= 1 && g <= 4);
        groupLayout->addWidget(cbGroup[g]);
        connect(cbGroup[g], &QCheckBox::toggled, this, &TSf2OverrideForm::ApplyRowFilter);
    }
    cbPercOnly = new QCheckBox("Show only Percussion MIDI Progs");
    groupLayout->addWidget(cbPercOnly);
    side->addWidget(groups);
    auto* expand = new QHBoxLayout;
    btnExpand = new QPushButton("Expand all");
    btnCollapse = new QPushButton("Collapse all");
    expand->addWidget(btnExpand);
    expand->addWidget(btnCollapse);
    side->addLayout(expand);
    layout->addLayout(side, 1);

    connect(cbPercOnly, &QCheckBox::toggled, this, &TSf2OverrideForm::ApplyRowFilter);
    // The selection model belongs to the model set above; setModel installs a new one, so this
    // connection has to come after it.
    connect(VT->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TSf2OverrideForm::RowSelected);
    connect(VT, &QTreeView::doubleClicked, this, &TSf2OverrideForm::RowDoubleClicked);
    connect(lbPreset, &QListWidget::itemClicked, this, &TSf2OverrideForm::PresetChosen);
    connect(btnChooseSf2, &QPushButton::clicked, this, &TSf2OverrideForm::ChooseSf2Click);
    connect(btnChooseVsti, &QPushButton::clicked, this, &TSf2OverrideForm::ChooseVstiClick);
    connect(btnEditVsti, &QPushButton::clicked, this, &TSf2OverrideForm::EditVstiClick);
    connect(btnClearRow, &QPushButton::clicked, this, &TSf2OverrideForm::ClearRowClick);
    // The choice is kept in the table, and BuildProgramTree reads it to open a rebuilt tree the
    // same way.
    connect(btnExpand, &QPushButton::clicked, this, [this] {
        table_.FullExpand = true;
        VT->expandAll();
    });
    connect(btnCollapse, &QPushButton::clicked, this, [this] {
        table_.FullExpand = false;
        VT->collapseAll();
    });
    return page;
}

// Rebuilds the tree only on first use or when the number of rows differs. Otherwise the items
// stay, and with them the selection and the opened branches, while texts and colours are refreshed
// because the table may have changed since.
void TSf2OverrideForm::showEvent(QShowEvent* event) {
    if (!ProgramTreeBuilt || rowsShown_ != CountRows(table_)) BuildProgramTree();
    for (int r = 0; r < Programs->rowCount(); ++r) {
        const QModelIndex root = Programs->index(r, 0);
        RefreshRowItems(root);
        for (int c = 0; c < Programs->rowCount(root); ++c)
            RefreshRowItems(Programs->index(c, 0, root));
    }
    BuildBankTree();
    UpdateFavFoldersList();
    RefreshCaption();
    cbAllDisabled->setChecked(table_.AllOverridesDisabled);
    cbDisabled->setChecked(table_.OverridesDisabled);
    btnChooseVsti->setEnabled(hooks.VstisRegistered());
    hooks.Showing();
    RowSelected();
    QDialog::showEvent(event);
}

void TSf2OverrideForm::RefreshCaption() {
    // Only the last extension is dropped: "a.b.ini" shows as "a.b".
    std::string name = ExtractFileName(table_.OvrFile);
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    setWindowTitle(QString::fromStdString(std::string(kCaption) + " (" + name + ")"));
}

// A program's row 0 becomes the root line and its further rows the children, so table row i is
// child i - 1. Programs without rows get no line, which means a root's position is not its program
// number: if program 0 is empty, program 1 stands at position 0.
void TSf2OverrideForm::BuildProgramTree() {
    Programs->removeRows(0, Programs->rowCount());
    for (int p = 0; p < 128; ++p) {
        const TProgramRows& rows = table_.AllBanksPresets[size_t(p)];
        if (rows.empty()) continue;
        QList<QStandardItem*> root = RowItems(uint8_t(p), 0);
        for (size_t i = 1; i < rows.size(); ++i)
            root[0]->appendRow(RowItems(uint8_t(p), i));
        Programs->appendRow(root);
    }
    // The texts are filled in a second pass because RefreshRowItems finds its items through model
    // indexes, which exist only once the lines are in the model.
    for (int r = 0; r < Programs->rowCount(); ++r) {
        const QModelIndex root = Programs->index(r, 0);
        RefreshRowItems(root);
        for (int c = 0; c < Programs->rowCount(root); ++c)
            RefreshRowItems(Programs->index(c, 0, root));
    }
    // Has to follow the refresh, as the widths are taken from the texts.
    for (int c = 0; c < ocSource; ++c)
        VT->resizeColumnToContents(c);
    if (table_.FullExpand) VT->expandAll();
    // New lines start out visible, so the filter must be applied again after each build.
    ApplyRowFilter();
    rowsShown_ = CountRows(table_);
    ProgramTreeBuilt = true;
}

// The texts and colour of a row's items from the table.
void TSf2OverrideForm::RefreshRowItems(const QModelIndex& index) {
    const uint8_t program = uint8_t(index.data(kProgramRole).toInt());
    const size_t i = size_t(index.data(kRowRole).toULongLong());
    const TProgramRows& rows = table_.AllBanksPresets[program];
    if (i >= rows.size()) return;
    const TBanksPresets& row = *rows[i];
    const QModelIndex parent = index.parent();
    for (int c = 0; c < ocCount; ++c) {
        // The parent index is needed to reach a child line; for a root it is invalid, which also
        // tells OverrideCellText that this is the program's first row.
        QStandardItem* item = Programs->itemFromIndex(Programs->index(index.row(), c, parent));
        item->setText(QString::fromStdString(
            OverrideCellText(row, program, !parent.isValid(), OverrideColumn(c))));
        item->setForeground(KindColour(row.tDefined));
    }
}

// Hidden: rows of unticked groups, and with percussion only every row not in group 5; a
// program stays while any of its rows shows.
void TSf2OverrideForm::ApplyRowFilter() {
    const bool percOnly = cbPercOnly->isChecked();
    auto shown = [&](const QModelIndex& index) {
        const TProgramRows& rows = table_.AllBanksPresets[size_t(index.data(kProgramRole).toInt())];
        const size_t i = size_t(index.data(kRowRole).toULongLong());
        if (i >= rows.size()) return false;
        const uint8_t group = rows[i]->Group;
        // A group above 6 has no box and always shows; testing this first keeps the index within
        // the seven boxes. With the percussion switch on, the boxes are not consulted.
        return percOnly ? group == 5 : group > 6 || cbGroup[group]->isChecked();
    };
    for (int r = 0; r < Programs->rowCount(); ++r) {
        const QModelIndex root = Programs->index(r, 0);
        bool any = shown(root);
        for (int c = 0; c < Programs->rowCount(root); ++c) {
            const bool child = shown(Programs->index(c, 0, root));
            VT->setRowHidden(c, root, !child);
            any = any || child;
        }
        // Hiding a root would hide its children too. With GS unticked and XG ticked, a GS root
        // stays visible if it has an XG child.
        VT->setRowHidden(r, QModelIndex(), !any);
    }
}

// Gives the table row behind the current line, or null without a selection or when the stored
// numbers no longer fit the table. The row stays owned by the table, so the pointer must not be
// kept across a change of its rows. The program is written only on success.
TBanksPresets* TSf2OverrideForm::SelectedRow(uint8_t* program) const {
    const QModelIndex index = VT->currentIndex();
    if (!index.isValid()) return nullptr;
    const int p = index.data(kProgramRole).toInt();
    const size_t i = size_t(index.data(kRowRole).toULongLong());
    if (p < 0 || p > 127 || i >= table_.AllBanksPresets[size_t(p)].size()) return nullptr;
    if (program) *program = uint8_t(p);
    return table_.AllBanksPresets[size_t(p)][i].get();
}

void TSf2OverrideForm::SelectRow(uint8_t program, size_t index) {
    for (int r = 0; r < Programs->rowCount(); ++r) {
        const QModelIndex root = Programs->index(r, 0);
        if (root.data(kProgramRole).toInt() != program) continue;
        // Row 0 is the root itself; row 3, for example, is child 2.
        const QModelIndex target = index == 0 ? root : Programs->index(int(index) - 1, 0, root);
        if (index > 0) VT->expand(root);
        // Moving to another line triggers RowSelected through currentRowChanged, so callers need
        // not refill the preset list.
        VT->setCurrentIndex(target);
        return;
    }
}

// Brings the buttons, the label and the preset list in line with the current row. The list takes
// one of two forms that PresetChosen relies on: VST programs in their own order, where the list
// position is the program number, or file presets whose text starts with bank:preset.
void TSf2OverrideForm::RowSelected() {
    lbPreset->clear();
    uint8_t program = 0;
    TBanksPresets* row = SelectedRow(&program);
    btnClearRow->setEnabled(row && row->tDefined != UNDEF);
    btnEditVsti->setEnabled(row && row->Sf2Bank == 255);
    btnChooseSf2->setEnabled(row != nullptr);
    if (!row) {
        lblProg->clear();
        return;
    }
    lblProg->setText(
        QString::asprintf("MIDI Prog %d = %s", program, GMProgramNames()[program].c_str()));
    if (row->Sf2Bank == 255) {
        const std::vector<std::string> names = hooks.VstProgramNames(*row);
        for (size_t n = 0; n < names.size(); ++n)
            lbPreset->addItem(
                QString::fromStdString(VstProgramText(int(n), int(names.size()), names[n])));
        // A stored program beyond the list falls back to the first: program 40 of 16 names selects
        // row 0.
        lbPreset->setCurrentRow(row->Sf2Preset < names.size() ? row->Sf2Preset : 0);
        return;
    }
    std::vector<TFilePreset> presets;
    // With no file or an unreadable one the list stays empty, but the row can still be given
    // another file.
    if (row->SoundFont.empty() || !ReadFilePresets(row->SoundFont, presets)) return;
    std::sort(presets.begin(), presets.end(), [](const TFilePreset& a, const TFilePreset& b) {
        return a.Bank != b.Bank ? a.Bank < b.Bank : a.Preset < b.Preset;
    });
    for (const TFilePreset& p : presets) {
        char text[64];
        // The numbers come first because PresetChosen reads them back from this text; the sorted
        // list position says nothing about the preset. Text beyond 63 characters is cut.
        std::snprintf(text, sizeof text, "%.3d:%.3d = %s", p.Bank, p.Preset, p.Name.c_str());
        lbPreset->addItem(text);
        // Marking the row's preset from code assigns nothing, as PresetChosen listens to clicks
        // only.
        if (p.Bank == row->Sf2Bank && p.Preset == row->Sf2Preset)
            lbPreset->setCurrentRow(lbPreset->count() - 1);
    }
}

void TSf2OverrideForm::PresetChosen() {
    TBanksPresets* row = SelectedRow();
    QListWidgetItem* item = lbPreset->currentItem();
    if (!row || !item) return;
    const std::string text = item->text().toStdString();
    if (row->Sf2Bank == 255) {
        table_.ChoosePreset(*row, 255, uint8_t(lbPreset->currentRow()), text);
    } else {
        int bank = 0, preset = 0;
        // "000:005 = Piano" gives bank 0, preset 5 and the name ": Piano". %d reads decimal
        // despite leading zeros, so "010" is 10. A text without two numbers changes nothing.
        if (std::sscanf(text.c_str(), "%d:%d", &bank, &preset) != 2) return;
        // The row takes the preset's name, not the program number before " = ".
        const size_t name = text.find(" = ");
        table_.ChoosePreset(*row, uint8_t(bank), uint8_t(preset),
                            ": " + (name == std::string::npos ? text : text.substr(name + 3)));
    }
    RefreshRowItems(VT->currentIndex());
    // An undefined row had this button off. RowSelected is not run here, so the list keeps its
    // scroll position and selection.
    btnClearRow->setEnabled(true);
}

void TSf2OverrideForm::ChooseSf2Click() {
    TBanksPresets* row = SelectedRow();
    if (!row) return;
    Sf2DialogRequest request;
    request.Caption = "Select SoundFont";
    // A VST row names a plug-in library in SoundFont and its bank 255 is only a marker, so the
    // dialog starts from the default file and bank 0 instead.
    request.FileName =
        row->Sf2Bank == 255 || row->SoundFont.empty() ? table_.DefSf2FileName() : row->SoundFont;
    request.Bank = row->Sf2Bank == 255 ? 0 : row->Sf2Bank;
    request.Preset = row->Sf2Preset;
    const Sf2DialogResult result = hooks.SoundFontDialog(request);
    if (!result.Ok || result.FileName.empty()) return;
    if (row->VSTi) {
        // The row's plug-in gives way to the file; nothing else holds it.
        hooks.PluginClosing(*row);
        if (table_.Host) table_.Host->CloseVsti(*row);
        row->VSTi = 0;
    }
    table_.ChooseFile(*row, result.FileName, uint8_t(result.Bank), uint8_t(result.Preset));
    RefreshRowItems(VT->currentIndex());
    // The file may be another one, so its presets have to be listed anew.
    RowSelected();
}

// Opens the editor for a VST row and the file dialog for the rest; without a selection
// ChooseSf2Click simply returns.
void TSf2OverrideForm::RowDoubleClicked() {
    const TBanksPresets* row = SelectedRow();
    if (row && row->Sf2Bank == 255)
        EditVstiClick();
    else
        ChooseSf2Click();
}

// Stores the program picked in the plug-in's editor. A number past the known names counts as
// unnamed, and "Default" is set after ChoosePreset so that it is the name that remains.
void TSf2OverrideForm::ApplyVstProgram(TBanksPresets& row, int program) {
    const std::vector<std::string> names = hooks.VstProgramNames(row);
    const std::string name = size_t(program) < names.size() ? names[size_t(program)] : "";
    table_.ChoosePreset(row, 255, uint8_t(program),
                        VstProgramText(program, int(names.size()), name));
    if (name.empty()) row.PresetName = "Default";
}

void TSf2OverrideForm::ChooseVstiClick() {
    uint8_t program = 0;
    TBanksPresets* row = SelectedRow(&program);
    if (!row || !hooks.VstisRegistered()) return;
    // The choice opens at the button's lower left corner; an empty result leaves the row alone.
    const std::string library =
        hooks.ChooseVsti(btnChooseVsti->mapToGlobal(QPoint(0, btnChooseVsti->height())));
    if (library.empty()) return;
    // On failure the line is still redrawn from the table, but no editor opens.
    if (!table_.ChooseVsti(*row, program, library, "")) {
        RefreshRowItems(VT->currentIndex());
        return;
    }
    Info("Add VSTi: " + library);
    // The editor starts at the row's current program and returns the one to store.
    ApplyVstProgram(*row, hooks.EditVsti(*row, row->Sf2Preset));
    RefreshRowItems(VT->currentIndex());
    RowSelected();
}

void TSf2OverrideForm::EditVstiClick() {
    uint8_t program = 0;
    TBanksPresets* row = SelectedRow(&program);
    if (!row || row->Sf2Bank != 255) return;
    // A row can name a library without holding an instance; an already registered one is then
    // taken over. If there is none, there is nothing to edit.
    if (!row->VSTi) row->VSTi = hooks.RegisteredInstance(row->SoundFont);
    if (!row->VSTi) return;
    ApplyVstProgram(*row, hooks.EditVsti(*row, row->Sf2Preset));
    // Comes after ApplyVstProgram, so the row already holds the program just picked.
    table_.SaveVstProgramFile(*row, program);
    RefreshRowItems(VT->currentIndex());
    RowSelected();
}

void TSf2OverrideForm::ClearRowClick() {
    uint8_t program = 0;
    TBanksPresets* row = SelectedRow(&program);
    if (!row) return;
    // Called before ClearRow, while the row still describes its plug-in.
    if (row->VSTi) hooks.PluginClosing(*row);
    table_.ClearRow(*row, program);
    RefreshRowItems(VT->currentIndex());
    RowSelected();
}

void TSf2OverrideForm::CloseClick() {
    // Runs at every close through the button, whether or not an assignment changed.
    table_.WriteProgramIniKeys();
    if (table_.OverridesChanged) {
        // Changes to the table's own ini file are written without asking; for another file the
        // user decides. After a No the window still closes and hooks.Closed still runs, with the
        // edits left in the table but not written here.
        if (table_.OvrFile == table_.IniFileName ||
            MessageDlg("Save now into file " + table_.OvrFile, DlgType::Confirmation,
                       mbYes | mbNo) == mrYes)
            table_.WriteOverrides();
        hooks.Closed();
    }
    accept();
}

} // namespace tv
