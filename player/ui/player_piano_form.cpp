/*
 * Shows the notes being played on a keyboard, with transport buttons above a track list that can
 * be folded away. Keys holds the live state and the ticked tracks; LiveNotes is the copy that is
 * painted. PostKeysRefresh queues KeysRefresh, which compares the two and repaints only keys whose
 * holder changed. Ticks in the list go to Keys.Tracks, and unticking a track also releases its
 * keys. Commands leave through hooks, which the owner sets before the window is shown, since
 * showEvent enables the buttons by them.
 */
#include "player/ui/player_piano_form.h"

#include "core/common.h"
#include "core/song.h"
#include "platform/ini_file.h"
#include "player/ui/message_hint.h"
#include "player/ui/piano_keyboard.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tv {
namespace {

constexpr const char* kSection = "Player Piano";
constexpr const char* kHintKey = "Hide Note Colors Hint";
constexpr const char* kColourNames[4] = {"Track", "Red", "Blue", "Green"};
constexpr int kRowHeight = 26;
constexpr int kOptionsHeight = 111;

// Built anew on each call, so the current IniFileName is used every time.
DirectIniFile Settings() {
    return DirectIniFile(Common().IniFileName);
}

QIcon Swatch(int item) {
    QPixmap pm(12, 12);
    if (item == TSKeyboardForm::ncTrack) {
        pm.fill(Qt::transparent);
        // The painter is destroyed at the end of this block, before the pixmap is made into an
        // icon; a pixmap should not be copied while it is being painted on.
        QPainter p(&pm);
        const QColor parts[] = {Qt::red, Qt::yellow, Qt::green, Qt::blue};
        for (int i = 0; i < 4; ++i)
            p.fillRect(i * 3, 0, 3, 12, parts[i]);
    } else {
        // The empty first entry keeps the index equal to the menu position, in step with
        // kColourNames.
        const QColor colours[] = {{}, QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0)};
        pm.fill(colours[item]);
    }
    return QIcon(pm);
}

// More tracks get more, narrower columns: 10 tracks give 4 columns, 30 give 7.
int ColumnsFor(int tracks) {
    if (tracks <= 4) return 1;
    if (tracks <= 8) return 3;
    if (tracks <= 12) return 4;
    if (tracks <= 16) return 5;
    if (tracks <= 23) return 6;
    return 7;
}

} // namespace

TSKeyboardForm::TSKeyboardForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("SKeyboardForm");
    setWindowTitle("Now Playing ...");
    Keys.Tracks[1] = true; // only track 1 is shown until a list exists
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 0);
    column->setSpacing(1);
    // The keyboard keeps references to Keys and LiveNotes, so both must stay members of this form.
    pbKeyboard = new PianoKeyboard(Keys, LiveNotes, this);
    pbKeyboard->KeyColor = [this](int track) { return KeyColor(track); };
    column->addWidget(pbKeyboard);

    auto* row = new QWidget(this);
    row->setFixedHeight(kRowHeight);
    BuildTransport(row);
    column->addWidget(row);

    paOptions = new QWidget(this);
    paOptions->setFixedHeight(kOptionsHeight);
    auto* options = new QHBoxLayout(paOptions);
    options->setContentsMargins(0, 2, 0, 2);
    clbTracks = new QListWidget(paOptions);
    clbTracks->setFlow(QListView::LeftToRight);
    clbTracks->setWrapping(true);
    clbTracks->setResizeMode(QListView::Adjust);
    clbTracks->setUniformItemSizes(true);
    options->addWidget(clbTracks, 1);
    auto* side = new QVBoxLayout;
    btnCheckAll = new QPushButton("Check all", paOptions);
    btnClearAll = new QPushButton("Clear all", paOptions);
    cbSelectAll = new QCheckBox("Always play all", paOptions);
    cbKeepOnTop = new QCheckBox("Keep on desktop", paOptions);
    for (QWidget* w : {static_cast<QWidget*>(btnCheckAll), static_cast<QWidget*>(btnClearAll),
                       static_cast<QWidget*>(cbSelectAll), static_cast<QWidget*>(cbKeepOnTop)})
        side->addWidget(w);
    side->addStretch();
    options->addLayout(side);
    column->addWidget(paOptions);
    // Hidden explicitly, so that showing the window does not show the options with it.
    paOptions->hide();

    Hint = new TMessageHint(this);
    // The colour hint comes once, half a second after the window is shown; showEvent starts the
    // timer.
    Timer1.setSingleShot(true);
    Timer1.setInterval(500);

    // itemChanged also fires when code changes an item. settingUp_ keeps the list filling and the
    // bulk changes from running the full scan for every row.
    connect(clbTracks, &QListWidget::itemChanged, this, [this] {
        if (!settingUp_) clbTracksClickCheck();
    });
    connect(btnCheckAll, &QPushButton::clicked, this, [this] { btnCheckAllClick(true); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { btnCheckAllClick(false); });
    connect(cbSelectAll, &QCheckBox::clicked, this, [this] { btnSelectAllClick(true); });
    connect(cbKeepOnTop, &QCheckBox::clicked, this, [this](bool on) { btnKeepOnTopClick(on); });
    connect(&Timer1, &QTimer::timeout, this, [this] {
        if (!TMessageHint::Hidden(kHintKey)) ShowColourHint();
    });
    resize(PianoKeyboard::kDesignWidth + 4, kLessHeight);
}

void TSKeyboardForm::BuildTransport(QWidget* row) {
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    const auto button = [row, line](QStyle::StandardPixmap icon, const char* text,
                                    const char* hint) {
        auto* b = new QPushButton(row);
        if (text)
            b->setText(text);
        else
            b->setIcon(row->style()->standardIcon(icon));
        b->setToolTip(hint);
        b->setFixedSize(32, kRowHeight - 2);
        // Disabled until showEvent finds a hook for the button.
        b->setEnabled(false);
        line->addWidget(b);
        return b;
    };
    btnBackward = button(QStyle::SP_MediaSkipBackward, nullptr, "Back to start");
    btnBackwardBars = button(QStyle::SP_MediaSeekBackward, nullptr, "Back one bar");
    btnPlay = button(QStyle::SP_MediaPlay, nullptr, "Press to play/stop");
    btnPause = button(QStyle::SP_MediaPause, nullptr, "Pause");
    btnForwardBars =
        button(QStyle::SP_MediaSeekForward, nullptr, "Forward one bar (hold Ctrl for 10 bars)");
    btnForward = button(QStyle::SP_MediaSkipForward, nullptr, "Forward to next marker");
    btnAddMarkerNow = button(QStyle::SP_CustomBase, "+M", "Create marker at song position");
    btnPlayNextSong = button(QStyle::SP_ArrowRight, nullptr, "Play next song");
    // Pointers to the hook members, not copies of the hooks: the function is looked up at the
    // click, so hooks assigned after construction are used.
    const std::pair<QPushButton*, std::function<void()> PlayerPianoHooks::*> calls[] = {
        {btnBackward, &PlayerPianoHooks::Backward},
        {btnBackwardBars, &PlayerPianoHooks::BackwardBars},
        {btnPlay, &PlayerPianoHooks::Play},
        {btnPause, &PlayerPianoHooks::Pause},
        {btnForward, &PlayerPianoHooks::Forward},
        {btnAddMarkerNow, &PlayerPianoHooks::AddMarkerNow},
        {btnPlayNextSong, &PlayerPianoHooks::PlayNextSong}};
    for (const auto& [b, call] : calls)
        connect(b, &QPushButton::clicked, this, [this, call] {
            if (hooks.*call) (hooks.*call)();
        });
    // Connected apart from the others because this hook takes an argument, the state of the Ctrl
    // key at the click.
    connect(btnForwardBars, &QPushButton::clicked, this, [this] {
        if (hooks.ForwardBars)
            hooks.ForwardBars(QApplication::keyboardModifiers() & Qt::ControlModifier);
    });
    stRenderInfo = new QLabel(row);
    line->addSpacing(6);
    line->addWidget(stRenderInfo, 1);
    btnNoteClr = new QPushButton(row);
    btnNoteClr->setToolTip("Key colours");
    btnNoteClr->setFixedHeight(kRowHeight - 2);
    PopupMenu1 = new QMenu(this);
    // An action group is exclusive by default, so checking one colour unchecks the previous one.
    noteColours = new QActionGroup(this);
    for (int i = 0; i < 4; ++i) {
        QAction* a = PopupMenu1->addAction(Swatch(i), kColourNames[i]);
        a->setCheckable(true);
        noteColours->addAction(a);
        connect(a, &QAction::triggered, this, [this, i] { NoteClrClick(i); });
    }
    btnNoteClr->setMenu(PopupMenu1);
    btnNoteClr->setText(kColourNames[0]);
    btnNoteClr->setIcon(Swatch(0));
    PopupMenu1->actions()[0]->setChecked(true);
    line->addWidget(btnNoteClr);
    btnMoreOrLess = new QPushButton("More", row);
    btnMoreOrLess->setFixedHeight(kRowHeight - 2);
    line->addWidget(btnMoreOrLess);
    connect(btnMoreOrLess, &QPushButton::clicked, this, [this] { btnMoreOrLessClick(); });
}

void TSKeyboardForm::SetBtnImages(const TransportImageList& images) {
    QPushButton* const buttons[] = {btnBackward,    btnBackwardBars, btnPlay,        btnPause,
                                    btnForwardBars, btnForward,      btnAddMarkerNow};
    // Buttons take every second image: btnPlay, at index 2, uses image 4. The text is cleared so
    // that "+M" does not stand beside its icon. btnPlayNextSong is not in the list and keeps its
    // standard icon.
    for (size_t i = 0; i < std::size(buttons); ++i) {
        buttons[i]->setText({});
        buttons[i]->setIcon(TransportIcon(images, int(2 * i)));
    }
}

// Rebuilds the list from the current song and sets Keys.Tracks for each listed track. Entries of
// Keys.Tracks beyond the new song's last track are not touched here.
void TSKeyboardForm::CreateTrackList() {
    DirectIniFile ini = Settings();
    const bool selectAll = ini.ReadBool(kSection, "Select all", false);
    // The stored setting only opens the options; when it is false, they stay as they are.
    if (ini.ReadBool(kSection, "Show More", false)) SetMore(true);
    // Queued, so it runs from the event loop after the list below has been filled.
    QMetaObject::invokeMethod(
        this, [this, selectAll] { SetAlwaysPlayAll(selectAll); }, Qt::QueuedConnection);
    settingUp_ = true;
    clbTracks->clear();
    const SongGlobals& song = Song();
    // Tracks count from 1 because 0 in LiveNotes means no holder, and stop at 255 because a holder
    // is stored in a uint8_t.
    for (int t = 1; t <= song.NumMidiTracks && t <= 255; ++t) {
        const TrackInfoRec& ti = song.TrackInfo[size_t(t)];
        auto* item = new QListWidgetItem(
            QString("%1 - %2").arg(t).arg(QString::fromStdString(ti.TrName)), clbTracks);
        item->setData(Qt::UserRole, t);
        Qt::ItemFlags flags = Qt::ItemIsUserCheckable;
        // A track with a negative channel is listed but disabled, so the user cannot change its
        // tick.
        if (ti.MidiChnl >= 0) flags |= Qt::ItemIsEnabled;
        item->setFlags(flags);
        const bool ticked = selectAll || ti.Selected;
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        Keys.Tracks[size_t(t)] = ticked;
    }
    settingUp_ = false;
    // When "Select all" is on, both hooks must already be set, as they are called without a check.
    if (selectAll && !hooks.FileLoading()) hooks.RepaintGrid();
    columns_ = ColumnsFor(song.NumMidiTracks);
    LayOutColumns();
}

void TSKeyboardForm::LayOutColumns() {
    // A viewport of 700 with 4 columns gives cells 175 wide. The max avoids dividing by zero while
    // columns_ is not set, and cells never get narrower than 40.
    const int w = clbTracks->viewport()->width() / std::max(1, columns_);
    clbTracks->setGridSize(QSize(std::max(40, w), clbTracks->fontMetrics().height() + 6));
}

// Clears the live state and the painted copy together; were only one cleared, the next KeysRefresh
// would find differences and could light keys again.
void TSKeyboardForm::AllKeysUp() {
    Keys.AllUp();
    LiveNotes.fill(0);
    pbKeyboard->update();
}

// The queued call runs in the thread this form belongs to, so the caller may be on another thread
// and does not wait for the repaint.
void TSKeyboardForm::PostKeysRefresh(bool allUp) {
    QMetaObject::invokeMethod(
        this, [this, allUp] { KeysRefresh(allUp); }, Qt::QueuedConnection);
}

// Brings LiveNotes up to date with the live array. redrawn_ is left holding the keys changed by
// this pass, and is empty after an all-up.
void TSKeyboardForm::KeysRefresh(bool allUp) {
    redrawn_.clear();
    if (allUp) {
        AllKeysUp();
        return;
    }
    for (int k = 0; k < PlayerPianoKeys::kKeys; ++k) {
        // The holder is read once into a local, so the value compared is also the value stored,
        // even if the live array changes meanwhile.
        const uint8_t holder = Keys.LiveNotes1[size_t(k)].load(std::memory_order_relaxed);
        if (holder == LiveNotes[size_t(k)]) continue;
        LiveNotes[size_t(k)] = holder;
        redrawn_.push_back(k);
        pbKeyboard->update(pbKeyboard->KeyRect(k));
    }
}

// Clears the holder in both arrays and takes one note off the count, which stops at 0 instead of
// wrapping to 255.
void TSKeyboardForm::ReleaseKey(int key) {
    const size_t k = size_t(key);
    LiveNotes[k] = 0;
    Keys.LiveNotes1[k].store(0, std::memory_order_relaxed);
    const uint8_t on = Keys.LiveNotesNumOn[k].load(std::memory_order_relaxed);
    if (on > 0) Keys.LiveNotesNumOn[k].store(uint8_t(on - 1), std::memory_order_relaxed);
    pbKeyboard->update(pbKeyboard->KeyRect(key));
}

// Scans all rows, since the connection does not pass on which one changed. Ticked tracks just
// update Keys.Tracks; unticked ones also lose the keys they hold.
void TSKeyboardForm::clbTracksClickCheck() {
    for (int i = 0; i < clbTracks->count(); ++i) {
        const QListWidgetItem* item = clbTracks->item(i);
        const int track = item->data(Qt::UserRole).toInt();
        if (track < 1 || track > 255) break;
        const bool ticked = item->checkState() == Qt::Checked;
        Keys.Tracks[size_t(track)] = ticked;
        if (ticked) continue;
        // Both arrays are checked because a queued refresh may still be pending: a key can be
        // painted for this track but already free in the live array, or the other way round.
        for (int k = 0; k < PlayerPianoKeys::kKeys; ++k)
            if (LiveNotes[size_t(k)] == track ||
                Keys.LiveNotes1[size_t(k)].load(std::memory_order_relaxed) == track)
                ReleaseKey(k);
    }
}

// Sets every row, disabled ones included, and updates Keys.Tracks directly because settingUp_
// silences the itemChanged handler.
void TSKeyboardForm::btnCheckAllClick(bool check) {
    settingUp_ = true;
    for (int i = 0; i < clbTracks->count(); ++i) {
        QListWidgetItem* item = clbTracks->item(i);
        const int track = item->data(Qt::UserRole).toInt();
        if (track < 1 || track > 255) continue;
        item->setCheckState(check ? Qt::Checked : Qt::Unchecked);
        Keys.Tracks[size_t(track)] = check;
    }
    settingUp_ = false;
    // With no track left ticked, one sweep over the keyboard replaces releasing the keys track by
    // track.
    if (!check) AllKeysUp();
}

// setChecked does not emit clicked, so the effect is applied by hand; passing false keeps it from
// being written back to the settings.
void TSKeyboardForm::SetAlwaysPlayAll(bool on) {
    cbSelectAll->setChecked(on);
    btnSelectAllClick(false);
}

void TSKeyboardForm::btnSelectAllClick(bool byUser) {
    const bool on = cbSelectAll->isChecked();
    if (byUser) Settings().WriteBool(kSection, "Select all", on);
    // Switching the option off leaves the present ticks alone.
    if (!on) return;
    settingUp_ = true;
    for (int i = 0; i < clbTracks->count(); ++i) {
        QListWidgetItem* item = clbTracks->item(i);
        const int track = item->data(Qt::UserRole).toInt();
        // Disabled rows keep their state here, unlike in btnCheckAllClick, and rows already ticked
        // need no work.
        if (!(item->flags() & Qt::ItemIsEnabled) || item->checkState() == Qt::Checked ||
            track < 1 || track > 255)
            continue;
        item->setCheckState(Qt::Checked);
        Keys.Tracks[size_t(track)] = true;
    }
    settingUp_ = false;
}

bool TSKeyboardForm::ShowsMore() const {
    // isHidden tells the panel's own state, so the answer is right even while the whole form is
    // not on screen; isVisible would be false then.
    return !paOptions->isHidden();
}

void TSKeyboardForm::SetMore(bool more) {
    paOptions->setVisible(more);
    btnMoreOrLess->setText(more ? "Less" : "More");
    // The 3 is the top margin of 2 plus one spacing of 1: a keyboard 41 high gives 41 + 26 + 3 =
    // 70. The open panel adds another spacing and its height, 70 + 1 + 111 = 182.
    const int less = pbKeyboard->height() + kRowHeight + 3;
    resize(width(), more ? less + 1 + kOptionsHeight : less);
}

void TSKeyboardForm::btnMoreOrLessClick() {
    SetMore(!ShowsMore());
    Settings().WriteBool(kSection, "Show More", ShowsMore());
    // Laid out again because the list may have another viewport width once it is shown.
    LayOutColumns();
}

// The fixed colours ignore the track; otherwise the owner's TrackColor decides, so that hook must
// be set before a held key is painted.
QColor TSKeyboardForm::KeyColor(int track) const {
    switch (NoteColor) {
    case ncRed:
        return QColor(255, 0, 0);
    case ncBlue:
        return QColor(0, 0, 255);
    case ncGreen:
        return QColor(0, 128, 0);
    default:
        return hooks.TrackColor(track);
    }
}

void TSKeyboardForm::NoteClrClick(int item) {
    NoteColor = item;
    // Checks the entry for callers that do not come through the menu. setChecked does not emit
    // triggered, so this does not call itself again.
    PopupMenu1->actions()[item]->setChecked(true);
    btnNoteClr->setText(kColourNames[item]);
    btnNoteClr->setIcon(Swatch(item));
    // Changing the colour alters no holder, so KeysRefresh would repaint nothing; the whole
    // keyboard is redrawn instead.
    pbKeyboard->update();
    if (!TMessageHint::Hidden(kHintKey)) ShowColourHint();
}

void TSKeyboardForm::ShowColourHint() {
    // Under the colour button, kept on its screen.
    QRect place(btnNoteClr->mapToGlobal(QPoint(btnNoteClr->width(), btnNoteClr->height())) -
                    QPoint(320, 0),
                QSize(320, 80));
    if (const QScreen* screen = btnNoteClr->screen()) {
        const QRect area = screen->availableGeometry();
        // The left edge is corrected after the right, so it wins on a screen narrower than the
        // hint. With the area ending at column 1919, a hint ending at 2000 moves 81 to the left.
        place.moveRight(std::min(place.right(), area.right()));
        place.moveLeft(std::max(place.left(), area.left()));
        place.moveBottom(std::min(place.bottom(), area.bottom()));
    }
    Hint->setGeometry(place);
    Hint->ShowHint(btnNoteClr->text() + " colors will be used for keys played", kHintKey, 3000);
}

// Without a parent the window no longer follows the main window, and no parent deletes it while
// the box is ticked. The old parent is remembered so that unticking can restore it.
void TSKeyboardForm::btnKeepOnTopClick(bool checked) {
    const Qt::WindowFlags flags = windowFlags();
    if (checked) {
        rememberedParent_ = parentWidget();
        setParent(nullptr, flags);
    } else {
        setParent(rememberedParent_, flags);
    }
    // setParent hides a widget, so it must be shown again. That also runs showEvent and restarts
    // the hint timer.
    show();
}

void TSKeyboardForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    const std::pair<QPushButton*, bool> buttons[] = {{btnBackward, bool(hooks.Backward)},
                                                     {btnBackwardBars, bool(hooks.BackwardBars)},
                                                     {btnPlay, bool(hooks.Play)},
                                                     {btnPause, bool(hooks.Pause)},
                                                     {btnForwardBars, bool(hooks.ForwardBars)},
                                                     {btnForward, bool(hooks.Forward)},
                                                     {btnAddMarkerNow, bool(hooks.AddMarkerNow)},
                                                     {btnPlayNextSong, bool(hooks.PlayNextSong)}};
    for (const auto& [b, present] : buttons)
        b->setEnabled(present);
    // Spontaneous events come from the window system, for example when a minimised window is
    // restored; those do not bring the hint back.
    if (!event->spontaneous()) Timer1.start();
}

void TSKeyboardForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Cell widths are derived from the list's width, so they are recomputed whenever the window
    // changes size.
    LayOutColumns();
}

void TSKeyboardForm::keyPressEvent(QKeyEvent* event) {
    // A plain QWidget does not close on Escape as a QDialog does, so the key is handled here.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tv
