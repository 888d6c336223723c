/*
 * Lets the user reorder the MIDI tracks while the main window stays usable. A TrackOrderSession
 * does the ordering and remembers what Cancel needs; it is made by ShowOrder() and ended by
 * accept(), reject() or SongReplaced(), so session_ is null between showings. The buttons act on
 * the session and then have the track grid rebuilt through Hooks. The owner should set Hooks
 * before the first ShowOrder(), as the defaults do nothing and report track 0.
 */
#include "editors/midi/ui/track_order_dialog.h"

#include "platform/ini_file.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tv {
namespace {

constexpr const char* kOptions = "Options";
constexpr const char* kAutoOrderKey = "Tracks auto order";

QPushButton* Button(const char* caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

TOrgTracksForm::TOrgTracksForm(MidiEditModel& model, std::string iniFileName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), model_(model),
      iniFileName_(std::move(iniFileName)) {
    setObjectName("TOrgTracksForm");
    setWindowTitle("Organize tracks");
    // The buttons ask for the focused track at each click, so the user must be able to reach the
    // grid meanwhile.
    setModal(false);
    auto* hint = new QLabel("You can select a track to move in the tracks list while this dialog "
                            "is displayed",
                            this);
    hint->setWordWrap(true);
    btnUp = Button("Move up", "btnUp", this);
    btnDown = Button("Move down", "btnDown", this);
    btnChannels = Button("Increasing Midi Channels", "btnChannels", this);
    btnRestore = Button("Restore original order", "btnRestore", this);
    auto* later = new QLabel("Press OK to save the order later in the Midi file or the "
                             "Arrangement file.",
                             this);
    later->setWordWrap(true);
    cbAutoOrder = new QCheckBox("Automatically order all Midi files with no Arrangement", this);
    cbAutoOrder->setObjectName("cbAutoOrder");
    btnOK = Button("OK", "btnOK", this);
    btnOK->setDefault(true);
    btnCancel = Button("Cancel", "btnCancel", this);

    auto* moves = new QHBoxLayout;
    moves->addWidget(btnUp);
    moves->addWidget(btnDown);
    auto* orders = new QHBoxLayout;
    orders->addWidget(btnChannels);
    orders->addWidget(btnRestore);
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(btnOK);
    closing->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addLayout(moves);
    layout->addLayout(orders);
    layout->addWidget(later);
    layout->addWidget(cbAutoOrder);
    layout->addLayout(closing);

    // Without a settings file there is nowhere to keep the option, so its box is disabled and
    // stays unchecked.
    const bool known = !iniFileName_.empty();
    cbAutoOrder->setEnabled(known);
    if (known) cbAutoOrder->setChecked(AutoOrder());
    // clicked comes from the user only, so the setChecked() above does not write the file. The
    // option is written at once and Cancel does not take it back.
    connect(cbAutoOrder, &QCheckBox::clicked, this, [this](bool checked) {
        MemIniFile ini(iniFileName_);
        ini.WriteBool(kOptions, kAutoOrderKey, checked);
        (void)ini.UpdateFile();
    });
    connect(btnUp, &QPushButton::clicked, this,
            [this] { Moved(session_ ? session_->MoveUp(Hooks.FocusedTrack()) : 0); });
    connect(btnDown, &QPushButton::clicked, this,
            [this] { Moved(session_ ? session_->MoveDown(Hooks.FocusedTrack()) : 0); });
    // Restoring rebuilds the grid but does not report a changed arrangement.
    connect(btnRestore, &QPushButton::clicked, this, [this] {
        if (session_ && session_->Restore()) Hooks.RebuildGrid(Hooks.FocusedTrack());
        EnableButtons();
    });
    // Unlike single moves, which are reported when OK is pressed, an ordering by channel is
    // reported at once. If the session changes nothing, neither the grid nor the arrangement is
    // touched.
    connect(btnChannels, &QPushButton::clicked, this, [this] {
        if (!session_ || !session_->OrderByChannel()) return;
        Hooks.RebuildGrid(Hooks.FocusedTrack());
        Hooks.ArrHasChanged();
        EnableButtons();
    });
    connect(btnOK, &QPushButton::clicked, this, &TOrgTracksForm::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TOrgTracksForm::reject);
}

TOrgTracksForm::~TOrgTracksForm() = default;

// Reads the file at every call, so it gives the stored value and not the state of the box; a
// missing entry counts as false.
bool TOrgTracksForm::AutoOrder() const {
    return !iniFileName_.empty() &&
           MemIniFile(iniFileName_).ReadBool(kOptions, kAutoOrderKey, false);
}

void TOrgTracksForm::ShowOrder() {
    // A session already running is kept. A new one would take the moved order as the one that
    // Cancel returns to.
    if (!session_) session_ = std::make_unique<TrackOrderSession>(model_, Hooks.FocusedTrack());
    EnableButtons();
    show();
    raise();
    activateWindow();
}

// Calls the base class's reject() because the dialog's own would have the session put back an
// order belonging to the previous song.
void TOrgTracksForm::SongReplaced() {
    session_.reset();
    QDialog::reject();
}

void TOrgTracksForm::EnableButtons() {
    const bool order = session_ && session_->CanOrder();
    for (QPushButton* button : {btnUp, btnDown, btnChannels, btnRestore})
        button->setEnabled(order);
    // Comes after the loop, which enabled all four alike: Restore also needs something to restore.
    // With no session, order is false and session_ is not dereferenced.
    btnRestore->setEnabled(order && session_->CanRestore());
}

// Takes the result of a move: the track to select in the rebuilt grid, or 0 if nothing moved, in
// which case the grid stays as it is.
void TOrgTracksForm::Moved(int track) {
    if (track > 0) Hooks.RebuildGrid(track);
    EnableButtons();
}

void TOrgTracksForm::accept() {
    // The session is asked before it is dropped, since it alone knows whether the moves amount to
    // a change.
    if (session_ && session_->OkChanges()) Hooks.ArrHasChanged();
    session_.reset();
    QDialog::accept();
}

void TOrgTracksForm::reject() {
    // Cancel() puts the order back and returns the track to select in the grid.
    if (session_) Hooks.RebuildGrid(session_->Cancel());
    session_.reset();
    QDialog::reject();
}

} // namespace tv
