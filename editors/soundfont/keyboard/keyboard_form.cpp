/*
 * Shows a piano keyboard and turns mouse and computer-key input into notes for the host. Three
 * images carry the display: bm1_ has the clean labelled keys, picture_ adds the region, markers
 * and pressed keys, and bm0_ keeps the patch under the last key drawn. Input handlers set LiveNote
 * and kVelocity, PlayLiveNote picks the preset or instrument to sound, and ShowKeyDown and
 * RestoreKeyArea update the picture. bm1_ must exist before DrawRegion runs, and the menu before
 * SetOctave.
 */
#include "editors/soundfont/keyboard/keyboard_form.h"

#include "core/common.h"
#include "core/names.h"
#include "editors/soundfont/keyboard/keyboard_picture.h"
#include "editors/soundfont/keyboard_geometry.h"
#include "editors/soundfont/keyboard_info.h"
#include "editors/soundfont/keyboard_keys.h"
#include "editors/soundfont/keyboard_texts.h"
#include "platform/ini_file.h"

#include <QActionGroup>
#include <QChildEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QWheelEvent>

#include <cmath>

namespace tv {
namespace {

constexpr const char* kSection = "Keyboard";
constexpr const char* kVelocityKey = "Velocity control";
constexpr int kHeldKeysCheckMs = 100;
const QColor kPurple(128, 0, 128);
const QColor kGreen(0, 128, 0);

// Qt's codes for digits and letters equal their ASCII characters; codes from 128 up, such as those
// of the arrow keys, become 0.
char KeyChar(int key) {
    return key > 0 && key < 128 ? char(key) : 0;
}

} // namespace

// Without a panel the form is a floating tool window and program_ is set, which later lets
// hideEvent return it from a dialog to that state. With a panel it joins the panel's layout and
// shows itself at once.
TKeyboardForm::TKeyboardForm(KeyboardHost& host, KeyboardEditorSide* editor, QWidget* panel,
                             bool asPreset)
    : QWidget(panel, panel ? Qt::Widget : Qt::Tool | Qt::WindowStaysOnTopHint), AsPreset(asPreset),
      host_(host), editor_(editor), program_(panel == nullptr),
      scale_(Common().ScreenScale > 0 ? Common().ScreenScale : 1.0) {
    setObjectName("KeyboardForm");
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip("Click/draw to play notes\r\nUse right mouse for popup menu");
    setMinimumSize(int(std::lround(300 * scale_)), int(std::lround(30 * scale_)));
    resize(int(std::lround(964 * scale_)), int(std::lround(50 * scale_)));
    // Only fills bm1_ here: picture_ is still null, so SetMiddleC skips its redraw. The copy on
    // the next line gives picture_ its size.
    SetMiddleC(false);
    picture_ = bm1_;
    BuildMenu();
    // An unreadable value keeps the vertical position.
    const int mode = DirectIniFile(host_.IniFileName()).ReadInteger(kSection, kVelocityKey, 0);
    // The two modes exclude each other, so unchecking this one leaves the vertical mode that
    // BuildMenu checked. BuildMenu must have run, as it creates the action.
    wheelVelocity_->setChecked(mode == 1);
    SetOctave(sf::kLiveOctaveAtStart);
    // One shot after the latest release: each further start() begins the 100 ms again.
    heldKeys_.setSingleShot(true);
    heldKeys_.setInterval(kHeldKeysCheckMs);
    connect(&heldKeys_, &QTimer::timeout, this, &TKeyboardForm::RecheckHeldKeys);
    if (panel) {
        if (panel->layout()) panel->layout()->addWidget(this);
        show();
    }
}

void TKeyboardForm::BuildMenu() {
    keysMenu_ = new QMenu(this);
    keysMenu_->setObjectName("KeysMenu");
    QMenu* options = keysMenu_->addMenu("Options");
    auto* velocityModes = new QActionGroup(this);
    QAction* vertical = options->addAction("Use vertical position to set velocity");
    vertical->setObjectName("VerticalVelocity");
    wheelVelocity_ = options->addAction("Use mouse wheel to set velocity");
    wheelVelocity_->setObjectName("MousewheelVelocity");
    for (QAction* item : {vertical, wheelVelocity_}) {
        item->setCheckable(true);
        velocityModes->addAction(item);
    }
    vertical->setChecked(true);

    auto* octaves = new QActionGroup(this);
    for (int i = 0; i < 9; ++i) {
        const char digit = char('1' + i);
        QAction* item = keysMenu_->addAction(QString("Octave %1").arg(i + 1));
        item->setCheckable(true);
        item->setShortcut(QKeySequence(QString(QChar(digit))));
        octaves->addAction(item);
        // The dereference relies on OctaveOfDigit having a value for each digit '1' to '9'.
        const int liveOctave = *sf::OctaveOfDigit(digit);
        // triggered comes from the user's choice and not from setChecked, so SetOctave can check
        // the item without calling this again.
        connect(item, &QAction::triggered, this, [this, liveOctave] {
            SetOctave(liveOctave);
            DrawRegion(aKeylo_, aKeyHi_, aRootkey_);
        });
        octaveItems_[size_t(i)] = item;
    }

    static constexpr const char* kNotes[16] = {"C",  "C#", "D",  "D#", "E",  "F",   "F#", "G",
                                               "G#", "A",  "A#", "B",  "C'", "C'#", "D'", "D'#"};
    keysMenu_->addSeparator();
    for (size_t i = 0; i < sf::kPcKeyLetters.size(); ++i) {
        const char letter = sf::kPcKeyLetters[i];
        QAction* item = keysMenu_->addAction(QString("Note %1").arg(kNotes[i]));
        item->setShortcut(QKeySequence(QString(QChar(letter))));
        connect(item, &QAction::triggered, this, [this, letter] { FormKeyDown(letter); });
    }
}

bool TKeyboardForm::WheelVelocity() const {
    return wheelVelocity_->isChecked();
}

void TKeyboardForm::SetOctave(int liveOctave) {
    LiveOctave = liveOctave;
    // Checks the menu item that belongs to the octave; an octave outside the nine choices leaves
    // the checks as they were.
    for (int i = 0; i < 9; ++i)
        if (*sf::OctaveOfDigit(char('1' + i)) == liveOctave)
            octaveItems_[size_t(i)]->setChecked(true);
}

void TKeyboardForm::Repaint() {
    update();
}

void TKeyboardForm::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The picture is stretched to the widget and keeps its own size. Drawing therefore measures by
    // picture_, while mouse positions are measured by the widget's width and height.
    p.drawImage(rect(), picture_);
}

// Drawing ---------------------------------------------------------------------------------

void TKeyboardForm::DrawRegion(int Keylo, int KeyHi, int Rootkey) {
    // A nested call returns at once, so two painters never work on picture_ together.
    if (drawing_) return;
    drawing_ = true;
    // Remembered so that octave, label and key changes can redraw the same region.
    aKeylo_ = Keylo;
    aKeyHi_ = KeyHi;
    aRootkey_ = Rootkey;
    // Starting from the clean keys wipes the old outline and markers and every pressed key, so
    // callers must draw pressed keys again afterwards.
    picture_ = bm1_;
    QPainter p(&picture_);
    const auto s = [this](int n) { return int(std::lround(n * scale_)); };
    const int w = picture_.width(), h = picture_.height();
    if (const auto box = sf::RegionOutline(Keylo, KeyHi, Rootkey, w, h)) {
        p.setPen(QPen(box->Purple ? kPurple : QColor(Qt::red), s(2)));
        p.drawPolyline(
            QPolygon({QPoint(box->X1, 0), QPoint(box->X1, box->Height),
                      QPoint(box->X2, box->Height), QPoint(box->X2, 0), QPoint(box->X1, 0)}));
    }
    if (const auto m = sf::RootKeyMarker(Rootkey, w, h, scale_)) {
        p.setPen(QPen(m->Yellow ? QColor(Qt::yellow) : kGreen, s(2)));
        // A small diamond from 8 to 4 scaled pixels above Y0; the first point is repeated to close
        // it.
        p.drawPolyline(QPolygon({QPoint(m->X - s(2), m->Y0 - s(6)), QPoint(m->X, m->Y0 - s(4)),
                                 QPoint(m->X + s(2), m->Y0 - s(6)), QPoint(m->X, m->Y0 - s(8)),
                                 QPoint(m->X - s(2), m->Y0 - s(6))}));
    }
    const sf::OctaveLine line = sf::ComputerKeyLine(LiveOctave, w, h, scale_);
    p.setPen(QPen(kPurple, s(2)));
    p.drawLine(line.X1, line.Y, line.X2, line.Y);
    p.end();
    drawing_ = false;
    Repaint();
}

void TKeyboardForm::SetMiddleC(bool MiddleC3) {
    // Labels go onto the clean keys, so earlier labels and marks do not show through.
    bm1_ = KeyboardPicture(scale_);
    WriteOctaveLabels(bm1_, MiddleC3, scale_);
    // The new labels reach the screen only through picture_, which DrawRegion rebuilds from bm1_.
    if (!picture_.isNull()) DrawRegion(aKeylo_, aKeyHi_, aRootkey_);
}

// Draws LiveNote pressed or released. aRect and bm0_ are replaced on each call, so RestoreKeyArea
// can undo only the latest one. The released look is copied from bm1_ and thus carries no region
// marks.
void TKeyboardForm::ShowKeyDown(bool Down) {
    if (LiveNote < 0 || LiveNote > 127) return;
    const sf::PressedKey key = sf::PressedKeyPlace(LiveNote, picture_.width(), scale_);
    aRect = QRect(key.Area.X, key.Area.Y, key.Area.Width, key.Area.Height);
    // Must be taken before painting, or RestoreKeyArea would bring back the pressed look.
    bm0_ = picture_.copy(aRect);
    QPainter p(&picture_);
    if (Down)
        p.drawImage(aRect, PressedKeyLook(key.Picture, scale_));
    else
        p.drawImage(aRect.topLeft(), bm1_, aRect);
    p.end();
    Repaint();
}

void TKeyboardForm::RestoreKeyArea() {
    if (bm0_.isNull()) return;
    QPainter p(&picture_);
    // Replaces the pixels instead of blending them, so nothing of the pressed look remains. Unlike
    // a released key from bm1_, the saved patch still has the region lines.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(aRect.topLeft(), bm0_);
    p.end();
    Repaint();
}

void TKeyboardForm::SetKeyUp(int Key) {
    if (Key < 0 || Key >= 128) return;
    // ShowKeyDown works on LiveNote, so the key has to be put there first.
    LiveNote = PressedNote = Key;
    ShowKeyDown(false);
}

void TKeyboardForm::ShowPressedNoteNow() {
    if (!ShowPressedNote) return;
    // Clears an earlier frame first; the new one uses aRect, the area of the last key drawn by
    // ShowKeyDown.
    DrawRegion(aKeylo_, aKeyHi_, aRootkey_);
    QPainter p(&picture_);
    p.setPen(QPen(kGreen, std::max(1, int(std::lround(scale_)))));
    // An outline extends one pixel past its rectangle's size, so the size is reduced to keep the
    // frame inside the key.
    p.drawRect(aRect.adjusted(0, 0, -1, -1));
    p.end();
    Repaint();
}

// Playing ---------------------------------------------------------------------------------

void TKeyboardForm::PlayLiveNote(int Note, int Velocity) {
    // Velocity 0 means note-off, any other value note-on. Notes outside 0..127 are dropped, and
    // nothing is sent while a song is being rendered.
    if (Note < 0 || Note > 127 || host_.SongRenderRunning()) return;
    if (!AsPreset && (!editor_ || !editor_->CurrentInstrument())) return;
    const int track = host_.FocusedTrack();
    const int chnl = host_.TrackChannel(track);
    // A note-off always goes out: the note may have sounded with a sound that has gone since.
    if (Velocity == 0) {
        if (host_.LiveExists()) host_.PlayOneNote({}, chnl, track, 0, Note);
        return;
    }
    // Only a note-on starts live playing when it is not running; if the start fails, the note is
    // dropped.
    if (!host_.LiveExists() && !host_.StartLive()) return;
    // 0 stands for no single layer or split. It stays 0 unless the visible editor has one selected
    // and does not ask for all of them.
    Layer = 0;
    Split = 0;
    engine::TCreateWaveEx sound;
    sound.UseGlobal = true;
    const bool inEditor = editor_ && editor_->EditorVisible();
    if (AsPreset) {
        // A docked sound replaces the editor's preset and ignores its layer selection.
        if (dockedSound_) {
            sound.Preset = dockedSound_();
        } else {
            sound.Preset = editor_ ? editor_->CurrentPreset() : nullptr;
            if (inEditor) {
                Layer = editor_->SelectedLayer();
                if (Layer > 0 && editor_->PlayAllLayers()) Layer = 0;
                if (Layer >= 1) sound.UseGlobal = editor_->PlayUsingGlobalLayer();
            }
        }
        // The main window's keyboard without an editor preset plays the focused track's sound.
        if (!sound.Preset && (dockedSound_ || !host_.LivePlaysTrackSound())) return;
    } else {
        // Cannot be null here: without AsPreset, the check at the top demands an editor with a
        // current instrument.
        sound.Instrument = editor_->CurrentInstrument();
        if (inEditor) {
            Split = editor_->SelectedSplit();
            if (Split > 0 && editor_->PlayAllSplits()) Split = 0;
            if (Split >= 1) sound.UseGlobal = editor_->PlayUsingGlobalSplit();
        }
    }
    sound.Layer = Layer;
    sound.Split = Split;
    host_.PlayOneNote(sound, chnl, track, Velocity, Note);
}

// Mouse -----------------------------------------------------------------------------------

void TKeyboardForm::MouseMoveAt(QPointF pos) {
    if (host_.SongRenderRunning()) return;
    const int note = sf::NoteAt(pos.x(), pos.y(), width(), height());
    // Outside the keys nothing changes, so a note held with the mouse goes on sounding.
    if (note < 0) return;
    keyName = NoteName(note).substr(0, 2);
    // In wheel mode kVelocity stays as wheelEvent left it. Otherwise the height on the key sets
    // it, with positions above the widget taken as 0.
    if (!WheelVelocity())
        kVelocity = sf::VelocityFromY(int(std::max(pos.y(), 0.0)), height(), sf::IsBlackKey(note));
    const std::string caption = sf::KeyCaption(note, keyName, kVelocity, LiveOctave);
    setWindowTitle(QString::fromStdString(caption));
    host_.ShowStatus(caption);
    // With no button down the pointer merely selects LiveNote; with it down, moving to another key
    // plays that key.
    if (!KeyPressed) {
        LiveNote = note;
    } else if (note != LiveNote) {
        // The old key is restored and silenced before LiveNote changes. After ShowKeyDown(true),
        // bm0_ and aRect would belong to the new key and the old one could not be restored.
        RestoreKeyArea();
        if (LiveNote < 128) PlayLiveNote(LiveNote, 0);
        LiveNote = note;
        ShowKeyDown(true);
        PlayLiveNote(LiveNote, kVelocity);
    }
    ShowKeyInfo();
    // Takes the focus as the pointer passes, so that computer keys play without a click.
    if (isVisible()) setFocus();
}

void TKeyboardForm::ShowKeyInfo() {
    if (!editor_ || !editor_->EditorVisible() || LiveNote < 0 || LiveNote > 127) return;
    const bool middleC3 = editor_->MiddleC3();
    if (AsPreset) {
        RPresetData* preset = editor_->CurrentPreset();
        if (!preset) return;
        const std::vector<int> layers = sf::LayersSounding(*preset, LiveNote, kVelocity);
        editor_->ShowKeyInfo(sf::KeyInfoText(sf::KeyInfoKind::Layers, keyName, LiveNote, kVelocity,
                                             middleC3, layers),
                             true);
        return;
    }
    RInstData* inst = editor_->CurrentInstrument();
    if (!inst) return;
    const std::vector<int> splits = sf::SplitsSounding(*inst, LiveNote, kVelocity);
    editor_->ShowKeyInfo(
        sf::KeyInfoText(sf::KeyInfoKind::Splits, keyName, LiveNote, kVelocity, middleC3, splits),
        false);
    // When several splits sound, the first one in the list is selected.
    if (!splits.empty() && editor_->SelectSplitFromKeyboard()) editor_->SelectSplit(splits[0]);
}

void TKeyboardForm::mouseMoveEvent(QMouseEvent* event) {
    MouseMoveAt(event->position());
}

void TKeyboardForm::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        keysMenu_->popup(event->globalPosition().toPoint());
        return;
    }
    // A press while a note is already held is ignored, so one note at most is held by the mouse.
    if (event->button() != Qt::LeftButton || host_.SongRenderRunning() || KeyPressed) return;
    MouseMoveAt(event->position()); // the key under the press, also without a move before it
    // Set after MouseMoveAt, which would otherwise treat the press as a drag from the previous
    // LiveNote.
    KeyPressed = true;
    ShowKeyDown(true);
    PlayLiveNote(LiveNote, kVelocity);
}

void TKeyboardForm::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (KeyPressed) {
        // The note-off needs LiveNote, so it goes out before LiveNote is cleared at the end.
        if (LiveNote < 128) PlayLiveNote(LiveNote, 0);
        RestoreKeyArea();
        KeyPressed = false;
        PressedNote = LiveNote;
        // Runs after RestoreKeyArea but still uses its aRect, so the frame lands on the key just
        // released.
        ShowPressedNoteNow();
    }
    LiveNote = sf::kNoNote;
}

void TKeyboardForm::wheelEvent(QWheelEvent* event) {
    event->accept();
    if (!WheelVelocity()) return;
    const int step = event->angleDelta().y();
    // One step per wheel event, whatever its size. The lower end is 1 because velocity 0 would be
    // a note-off.
    if (step < 0 && kVelocity > 1) --kVelocity;
    if (step > 0 && kVelocity < 127) ++kVelocity;
    setWindowTitle(
        QString::fromStdString(sf::WheelCaption(windowTitle().toStdString(), kVelocity)));
    // The evaluation at the pointer's real place, so the texts describe the key under it.
    MouseMoveAt(event->position());
}

// Computer keys ---------------------------------------------------------------------------

void TKeyboardForm::FormKeyDown(int Key) {
    // Automatic repeats of a held key stop here, since PCKey is cleared only by FormKeyUp.
    if (Key == PCKey) return;
    PCKey = Key;
    const char c = KeyChar(Key);
    const std::optional<int> offset = sf::PcKeyOffset(c);
    // A digit changes the octave and ends after the redraw, a letter goes on to play, and any
    // other key leaves without drawing.
    if (const std::optional<int> octave = sf::OctaveOfDigit(c))
        SetOctave(*octave);
    else if (offset)
        LiveNote = *offset;
    else
        return;
    DrawRegion(aKeylo_, aKeyHi_, aRootkey_);
    if (!offset) return;
    // Offsets count from the octave's lowest note: LiveOctave 60 and offset 4 give note 64. The
    // top octaves can pass 127, hence the test that follows.
    LiveNote = LiveOctave + *offset;
    if (LiveNote < 0 || LiveNote > 127) return;
    PCKeys[size_t(LiveNote)] = true;
    PlayLiveNote(LiveNote, kVelocity);
    ShowKeyDown(true);
}

void TKeyboardForm::FormKeyUp(int Key) {
    // Cleared before any return, so the next press of the same key counts even when this release
    // ends no note.
    PCKey = 0;
    if (!host_.LiveExists()) return;
    const std::optional<int> offset = sf::PcKeyOffset(KeyChar(Key));
    if (!offset) return;
    const int note = LiveOctave + *offset;
    if (note < 0 || note > 127) return;
    PCKeys[size_t(note)] = false;
    // Redrawing lifts every pressed key in the picture, including those still held; the timer
    // started below lets RecheckHeldKeys draw these again.
    DrawRegion(aKeylo_, aKeyHi_, aRootkey_);
    host_.KeyOff(note);
    heldKeys_.start();
}

void TKeyboardForm::RecheckHeldKeys() {
    for (int n = 0; n < 128; ++n) {
        if (!PCKeys[size_t(n)]) continue;
        // A note the host no longer plays loses its mark and is not drawn again. LiveNote ends on
        // the highest note still held.
        PCKeys[size_t(n)] = host_.IsNotePlaying(n);
        if (!PCKeys[size_t(n)]) continue;
        LiveNote = n;
        ShowKeyDown(true);
    }
}

void TKeyboardForm::keyPressEvent(QKeyEvent* event) {
    FormKeyDown(event->key());
}

void TKeyboardForm::keyReleaseEvent(QKeyEvent* event) {
    // A held key's repeats come as release and press pairs: only the real release counts.
    if (event->isAutoRepeat()) return;
    FormKeyUp(event->key());
}

bool TKeyboardForm::eventFilter(QObject* watched, QEvent* event) {
    // The pop-up menu keeps its own keys.
    if (auto* w = qobject_cast<QWidget*>(watched); !w || w->isWindow())
        return QWidget::eventFilter(watched, event);
    // Returning true keeps the key from the child widget, so the form alone handles it.
    if (event->type() == QEvent::KeyPress) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::KeyRelease) {
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TKeyboardForm::childEvent(QChildEvent* event) {
    // Computer keys reach the form before any child widget.
    if (event->added() && event->child()->isWidgetType()) event->child()->installEventFilter(this);
    QWidget::childEvent(event);
}

// Showing and hiding ----------------------------------------------------------------------

void TKeyboardForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring a minimised window.
    // They keep the region and the pressed-note frame, which a real show resets.
    if (event->spontaneous()) return;
    DrawRegion(0, 0, 0);
    PressedNote = 0;
    ShowPressedNote = false;
    emit shown();
}

void TKeyboardForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (event->spontaneous()) return;
    emit hidden();
    // Only a form created without a panel and now sitting inside another widget goes back to
    // floating.
    if (program_ && !isWindow()) {
        // Docked: the dialog's sound goes now, the panel once the hiding is over.
        dockedSound_ = nullptr;
        // Queued because the form should not change its parent while it is still being hidden. By
        // then it may have been shown again or floated already, so both are tested anew. With this
        // as context, the call is dropped if the form is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!isVisible() && !isWindow()) Float();
            },
            Qt::QueuedConnection);
    }
    host_.StopLive();
    // Stores 1 for the wheel and 0 for the vertical position, the value the constructor reads
    // back.
    DirectIniFile(host_.IniFileName())
        .WriteInteger(kSection, kVelocityKey, WheelVelocity() ? 1 : 0);
}

void TKeyboardForm::Float() {
    if (parentWidget() && parentWidget()->layout()) parentWidget()->layout()->removeWidget(this);
    // Changing the parent leaves the widget hidden, so it floats unseen until it is shown again.
    setParent(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
}

} // namespace tv
