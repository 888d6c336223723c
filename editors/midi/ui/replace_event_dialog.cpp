/*
 * Collects new note, velocity and length values and applies them to the rows of the event list it
 * belongs to. Open() shapes the fields to the kind of event the list searched for, then copies the
 * search values into them. Both replace buttons read the fields through Values() at the moment of
 * the click, pass them with the list's model and rows to ReplaceRow or ReplaceAll, and redraw the
 * list if something changed. The list's search stays disabled from Open() until the dialog
 * finishes, so the kind the fields were shaped for remains the one in use.
 */
#include "editors/midi/ui/replace_event_dialog.h"

#include "editors/midi/ui/controller_menu.h"
#include "editors/midi/ui/event_list_form.h"
#include "platform/ui_host.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace tv {

// The list form is both the Qt parent and the source of the data, and is held by reference. The
// dialog is built once and reshaped by each Open().
TfReplaceEvent::TfReplaceEvent(TEventsForm& list) : QDialog(&list), list_(list) {
    setObjectName("TfReplaceEvent");
    setWindowTitle("Replace");
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    laNoteR = new QLabel("Note", this);
    laVelR = new QLabel("Vel", this);
    grid->addWidget(laNoteR, 0, 0);
    grid->addWidget(laVelR, 0, 1);
    grid->addWidget(new QLabel("Length", this), 0, 2);
    spedNoteR = new QSpinBox(this);
    spedNoteR->setRange(0, 127);
    spedVelR = new QSpinBox(this);
    spedVelR->setRange(0, 127);
    spedLenR = new QSpinBox(this);
    spedLenR->setRange(0, 0x7FFFFFFF);
    btnPresetR = new QPushButton("Preset", this);
    btnControllersR = new QPushButton("Controller", this);
    laCtrlType = new QLabel(this);
    auto* noteCell = new QVBoxLayout;
    for (QWidget* w :
         std::initializer_list<QWidget*>{spedNoteR, btnPresetR, btnControllersR, laCtrlType})
        noteCell->addWidget(w);
    grid->addLayout(noteCell, 1, 0);
    grid->addWidget(spedVelR, 1, 1, Qt::AlignTop);
    grid->addWidget(spedLenR, 1, 2, Qt::AlignTop);
    cbAnyNote = new QCheckBox("No change", this);
    cbAnyVel = new QCheckBox("No change", this);
    cbAnyLength = new QCheckBox("No change", this);
    grid->addWidget(cbAnyNote, 2, 0);
    grid->addWidget(cbAnyVel, 2, 1);
    grid->addWidget(cbAnyLength, 2, 2);
    column->addLayout(grid);
    cbPrompt = new QCheckBox("Prompt on replace", this);
    column->addWidget(cbPrompt);
    auto* buttons = new QHBoxLayout;
    btnSelected = new QPushButton("Replace selected", this);
    btnReplace = new QPushButton("Replace all", this);
    buttons->addWidget(btnSelected);
    buttons->addWidget(btnReplace);
    column->addLayout(buttons);
    // With every "No change" box checked, a replacement keeps all values until the user enters
    // one. Open() does not check them again, so they carry over from one showing to the next.
    for (QCheckBox* box : {cbAnyNote, cbAnyVel, cbAnyLength, cbPrompt})
        box->setChecked(true);
    Connect();
}

void TfReplaceEvent::Connect() {
    // Typing a value means changing it.
    const std::pair<QSpinBox*, QCheckBox*> pairs[] = {
        {spedNoteR, cbAnyNote}, {spedVelR, cbAnyVel}, {spedLenR, cbAnyLength}};
    // The focus tells the user's entry from setValue() in code. When Open() fills in 60 the box
    // stays checked; when the user then types 61 it is cleared.
    for (const auto& [spin, box] : pairs)
        connect(spin, &QSpinBox::valueChanged, this, [spin, box] {
            if (spin->hasFocus()) box->setChecked(false);
        });
    // finished comes after every way of closing, Escape and the close box included, so the search
    // that Open() disabled is enabled again.
    connect(this, &QDialog::finished, this, [this] { list_.SetSearchEnabled(true); });
    connect(btnSelected, &QPushButton::clicked, this, [this] { ReplaceSelectedClick(); });
    connect(btnReplace, &QPushButton::clicked, this, [this] { ReplaceAllClick(); });
    connect(btnPresetR, &QPushButton::clicked, this, [this] {
        // The note field is hidden while this button shows and cannot have the focus, so the box
        // has to be cleared here.
        cbAnyNote->setChecked(false);
        if (const auto program = list_.ChoosePreset(btnPresetR)) spedNoteR->setValue(*program);
    });
    connect(btnControllersR, &QPushButton::clicked, this, [this] {
        // The list's controller menu has other users too. The tag 2 marks a request from this
        // dialog, and the handler of chosen below ignores the other tags.
        list_.pmControllers->Tag = 2;
        list_.pmControllers->popup(
            btnControllersR->mapToGlobal(btnControllersR->rect().bottomLeft()));
    });
    connect(list_.pmControllers, &ControllerMenu::chosen, this,
            [this](int tag, int controller, const QString& caption) {
                if (tag != 2) return;
                spedNoteR->setValue(controller);
                laCtrlType->setText(caption);
            });
}

// First undoes what an earlier kind hid, disabled or renamed, then applies the changes of the
// present kind. A new kind that alters another widget needs its reset in the first part as well,
// or the change would linger at the next showing.
void TfReplaceEvent::Open() {
    list_.SetSearchEnabled(false);
    track = list_.SelectorTrack();
    btnControllersR->hide();
    btnPresetR->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{spedLenR, spedNoteR, spedVelR, cbAnyNote,
                                                      cbAnyVel, cbAnyLength})
        w->setEnabled(true);
    spedNoteR->show();
    spedNoteR->setRange(0, 127);
    laCtrlType->hide();
    laNoteR->setText("Note");
    laVelR->setText("Vel");
    // Both buttons work from the current row, so the first row is chosen if there is none; an
    // empty list stays without one.
    if (!list_.lvTrackEvents->currentIndex().isValid() && list_.Rows().Count() > 0)
        list_.SelectAndShowRow(0);
    btnSelected->setEnabled(true);
    btnReplace->setEnabled(true);
    const auto off = [](std::initializer_list<QWidget*> widgets) {
        for (QWidget* w : widgets)
            w->setEnabled(false);
    };
    // The note field serves as the event's main value, so its label and range change with the
    // kind, and fields without a meaning for the kind are disabled. Kinds not named here keep all
    // three fields.
    switch (list_.ChosenSearchKind()) {
    case SearchKind::Meta:
        off({spedLenR, cbAnyLength, spedVelR, cbAnyVel});
        laNoteR->setText("Type");
        break;
    case SearchKind::Controllers:
        off({cbAnyNote, spedLenR, cbAnyLength});
        // The caption comes from the search panel's button, so the dialog opens with the
        // controller that was searched for.
        laCtrlType->setText(list_.btnControllersSR->text());
        laCtrlType->show();
        btnControllersR->show();
        spedNoteR->hide();
        laNoteR->setText("Type");
        laVelR->setText("Value");
        break;
    case SearchKind::Program:
        spedNoteR->hide();
        btnPresetR->show();
        btnPresetR->setText(list_.btnPresetSR->text());
        laNoteR->setText("Preset");
        off({spedLenR, cbAnyLength, spedVelR, cbAnyVel});
        break;
    case SearchKind::ChannelPress:
        off({spedVelR, cbAnyVel});
        break;
    case SearchKind::PitchWheel:
        laNoteR->setText("Value");
        spedNoteR->setRange(-8191, 8191);
        off({spedLenR, cbAnyLength, spedVelR, cbAnyVel});
        break;
    default:
        break;
    }
    // Filled after the switch because a spin box clamps to its range: a pitch wheel value of -500
    // would become 0 while the range was still 0 to 127.
    spedNoteR->setValue(list_.spedNoteSR->value());
    spedVelR->setValue(list_.spedVelSR->value());
    spedLenR->setValue(list_.spedLenSR->value());
    show();
    raise();
}

// Pairs each value with its keep flag. Hidden and disabled fields are read as well, so the
// structure is filled for every kind.
ReplaceValues TfReplaceEvent::Values() const {
    ReplaceValues v;
    v.Note = spedNoteR->value();
    v.KeepNote = cbAnyNote->isChecked();
    v.Vel = spedVelR->value();
    v.KeepVel = cbAnyVel->isChecked();
    v.Length = spedLenR->value();
    v.KeepLength = cbAnyLength->isChecked();
    return v;
}

// Asks for a redraw of the visible rows only; the selection and the scroll position stay.
void TfReplaceEvent::Repaint() {
    list_.lvTrackEvents->viewport()->update();
}

void TfReplaceEvent::ReplaceSelectedClick() {
    const int row = list_.lvTrackEvents->currentIndex().row();
    if (ReplaceRow(list_.Model(), list_.MutableRows(), row, list_.ChosenSearchKind(), Values()))
        Repaint();
}

void TfReplaceEvent::ReplaceAllClick() {
    // Without a current row the index is -1, which becomes 0 and so takes in the whole list; with
    // row 5 current, rows 0 to 4 are left alone.
    const int from = std::max(list_.lvTrackEvents->currentIndex().row(), 0);
    // Shows the row in question before asking, so the user sees which event the answer is for.
    const auto ask = [this](int row) {
        list_.SelectAndShowRow(row);
        list_.lvTrackEvents->setFocus();
        switch (
            MessageDlg("Replace?", DlgType::Confirmation, mbYes | mbNo | mbCancel | mbYesToAll)) {
        case mrYes:
            return ReplaceAnswer::Yes;
        case mrNo:
            return ReplaceAnswer::No;
        case mrYesToAll:
            return ReplaceAnswer::YesToAll;
        // Closing the message box without a choice also counts as Cancel.
        default:
            return ReplaceAnswer::Cancel;
        }
    };
    if (ReplaceAll(list_.Model(), list_.MutableRows(), from, list_.ChosenSearchKind(), Values(),
                   cbPrompt->isChecked(), ask) > 0)
        Repaint();
}

} // namespace tv
