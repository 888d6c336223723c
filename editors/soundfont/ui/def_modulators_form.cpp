/*
 * Lists the default modulators and hands a copy of the chosen one to the instrument modulator
 * page. Selecting a row runs RowClick, which loads AModRec and asks the page whether its split
 * already has that modulator. AddCopyClick then passes AModRec on, so it relies on a row having
 * been selected before. The page is held by reference and must outlive the dialog.
 */
#include "editors/soundfont/ui/def_modulators_form.h"

#include "editors/soundfont/default_modulators.h"
#include "editors/soundfont/ui/igen_edit_modulators.h"
#include "platform/ui_host.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {

TfDefModulators::TfDefModulators(TIgenModulatorPage& page, QWidget* parent)
    : QDialog(parent), page_(page) {
    setObjectName("fDefModulators");
    setWindowTitle("Default modulators");
    auto* outer = new QVBoxLayout(this);
    lbDefModulators = new QListWidget(this);
    lbDefModulators->setObjectName("lbDefModulators");
    // Rows are added in table order, as RowClick uses the row number as the index into
    // DefModulatorTable.
    for (const DefaultModulatorRow& row : DefModulatorTable)
        lbDefModulators->addItem(row.Text);
    // The size hints are measured from the items, so the list has to be filled first.
    lbDefModulators->setMinimumWidth(lbDefModulators->sizeHintForColumn(0) + 30);
    lbDefModulators->setMinimumHeight(lbDefModulators->sizeHintForRow(0) * 12);
    outer->addWidget(lbDefModulators, 1);
    auto* note = new QLabel(
        "NOTE: Default modulators are NEVER stored in a SoundFont by default. The synthesizer "
        "engine is responsible for creating and implementing them during playback. Thus, you "
        "cannot DELETE a default modulator, you can only NULLIFY it by creating an instance of "
        "it with the Amount set to zero.",
        this);
    note->setObjectName("laNote");
    note->setWordWrap(true);
    outer->addWidget(note);
    auto* buttons = new QHBoxLayout;
    btnAddCopy = new QPushButton("Add Copy", this);
    btnAddCopy->setObjectName("btnAddCopy");
    btnAddNullCopy = new QPushButton("Add NULL Copy", this);
    btnAddNullCopy->setObjectName("btnAddNullCopy");
    auto* close = new QPushButton("Close", this);
    close->setObjectName("btnClose");
    buttons->addWidget(btnAddCopy);
    buttons->addWidget(btnAddNullCopy);
    buttons->addStretch();
    buttons->addWidget(close);
    outer->addLayout(buttons);
    connect(lbDefModulators, &QListWidget::currentRowChanged, this, &TfDefModulators::RowClick);
    connect(btnAddCopy, &QPushButton::clicked, this, [this] { AddCopyClick(false); });
    connect(btnAddNullCopy, &QPushButton::clicked, this, [this] { AddCopyClick(true); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // This comes after the connections so that the change from no row to row 0 runs RowClick,
    // which fills AModRec and sets the buttons.
    lbDefModulators->setCurrentRow(0);
}

void TfDefModulators::RowClick() {
    const int row = lbDefModulators->currentRow();
    if (row < 0 || row >= int(DefModulatorTable.size())) return;
    AModRec = DefModulatorTable[size_t(row)].Mod;
    // A negative index means that the split lacks the modulator; only then may a copy be added.
    const bool absent = page_.FindInSplit(AModRec) < 0;
    btnAddCopy->setEnabled(absent);
    btnAddNullCopy->setEnabled(absent);
}

void TfDefModulators::AddCopyClick(bool nullCopy) {
    // The warning only informs: the copy is made after either answer. Ignore is remembered in the
    // page and not here, so a new dialog on the same page stays quiet too.
    if (lbDefModulators->currentRow() == kBadlyDesignedDefault && !page_.DefaultWarningIgnored) {
        const int answer = MessageDlg(
            "This modulator is badly designed in Tonvale specification Version 2.01!\nThe use of "
            "velocity as a secondary switch is not recommended and not used in Tonvale.\n\nThe "
            "recommendeation is that you NULLIFY the default and create your own without any "
            "secondary controller!\n\nIn Tonvale specification Version 2.04 this has been "
            "removed. (Press [Ignore] to hide this message for the rest of the session.)",
            DlgType::Information, mbOK | mbIgnore);
        page_.DefaultWarningIgnored = answer == mrIgnore;
    }
    // Only the amount passed on becomes 0; AModRec keeps its own.
    page_.FillFromModulator(AModRec, nullCopy ? 0 : AModRec.Amount);
    // Both buttons go off to prevent a second copy. Selecting another row checks the split again.
    btnAddCopy->setEnabled(false);
    btnAddNullCopy->setEnabled(false);
    page_.btnAddMod->setEnabled(true);
}

} // namespace tv
