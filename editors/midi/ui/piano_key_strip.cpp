/*
 * Paints a keyboard picture that is drawn once, scaled to the roll's key height and shifted by its
 * vertical position, and turns mouse positions on it into keys. Hovering records the key in
 * liveNote_ and reports its name; a left or middle press starts the preview and sets held_, after
 * which moves to other keys change the sounding note. pressed_ is what gets painted and may be -1
 * while liveNote_ still names a key. Preview.Start has to succeed before a note is played, and
 * releasing the button ends the sound.
 */
#include "editors/midi/ui/piano_key_strip.h"

#include "core/names.h"
#include "core/song.h"
#include "editors/midi/keyboard_strip_keys.h"
#include "editors/midi/midi_edit_model.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_view.h"
#include "platform/format.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tv {
namespace {

// Row top of the key's 10-pixel row in the picture.
int RowTop(int key) {
    // Pitches rise upwards: key 119 starts at 0, key 60 at 590 and key 0 at 1190.
    return 1190 - 10 * key;
}

QImage KeyboardPicture() {
    QImage image(kStripPictureWidth, kStripPictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QColor(96, 96, 96));
    // Seven white keys share an octave of 120 pixels, about 17.14 each. Rounding from the full
    // product, not adding up a rounded step, keeps the lines from drifting over the ten octaves.
    for (int w = 1; w < 70; ++w) {
        const int y = int(std::lround(kStripPictureHeight - w * 120.0 / 7));
        p.drawLine(0, y, kStripPictureWidth - 1, y);
    }
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    for (int key = 0; key < kStripKeys; ++key) {
        const PressedKeyPlace place = PressedKeyAt(key);
        if (place.Black)
            p.fillRect(0, place.Top, kStripBlackWidth, kPressedBlackHeight, Qt::black);
        else if (key % 12 == 0)
            p.drawText(
                QRect(kStripBlackWidth, RowTop(key), kStripPictureWidth - kStripBlackWidth - 2, 10),
                Qt::AlignRight | Qt::AlignVCenter, QString("C%1").arg(key / 12));
    }
    p.drawLine(kStripPictureWidth - 1, 0, kStripPictureWidth - 1, kStripPictureHeight);
    return image;
}

} // namespace

PianoKeyStrip::PianoKeyStrip(TPianoRollForm& form, QWidget* parent)
    : QWidget(parent), form_(form), picture_(KeyboardPicture()) {
    setObjectName("imKeyboard");
    // Without tracking, Qt reports moves only while a button is down, and hovering would name no
    // key.
    setMouseTracking(true);
    setFixedWidth(Scaled(kStripPictureWidth));
}

void PianoKeyStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int kh = form_.Look().KeyHeight;
    // The shift comes before the scaling so that it counts in widget pixels. With a key height of
    // 15 the picture grows by 1.5, and key 60's row moves from 590 to 885 less the scroll
    // position.
    p.translate(0, -form_.VertPosition());
    p.scale(double(width()) / kStripPictureWidth, double(kh) / 10);
    p.drawImage(0, 0, picture_);
    DrawPressedKey(p);
}

void PianoKeyStrip::DrawPressedKey(QPainter& p) const {
    if (pressed_ < 0 || pressed_ > 119) return;
    const PressedKeyPlace place = PressedKeyAt(pressed_);
    const QColor down(150, 170, 220);
    if (place.Black) {
        p.fillRect(0, place.Top, kStripBlackWidth, kPressedBlackHeight, QColor(70, 90, 150));
        return;
    }
    // A white key is its full rectangle minus the parts covered by black neighbours: a notch of
    // TopGap at the top and another from BottomGap down.
    const PressedKeyGaps gaps = PressedKeyShape(place.Shape);
    QPainterPath key;
    key.addRect(0, place.Top, kStripPictureWidth - 1, kPressedWhiteHeight);
    QPainterPath blacks;
    blacks.addRect(0, place.Top, kStripBlackWidth, gaps.TopGap);
    blacks.addRect(0, place.Top + gaps.BottomGap, kStripBlackWidth,
                   kPressedWhiteHeight - gaps.BottomGap);
    p.fillPath(key.subtracted(blacks), down);
}

int PianoKeyStrip::KeyAt(QPoint at) const {
    // x is converted to picture units, while y stays in scrolled screen pixels because the key
    // height is passed along. The max avoids dividing by a zero width.
    const int x = at.x() * kStripPictureWidth / std::max(width(), 1);
    return StripKeyAt(x, at.y() + form_.VertPosition(), form_.Look().KeyHeight);
}

bool PianoKeyStrip::MayPlay() const {
    const TMidiIO* io = Song().MidiIO.get();
    return !form_.viewHooks.RenderRunning() && Song().NumMidiTracks > 0 && io && io->PPQN > 0;
}

void PianoKeyStrip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // A repeated event at the same point is dropped.
    if (at == lastPoint_) return;
    lastPoint_ = at;
    const int key = KeyAt(at);
    if (key < 0) return;
    const QString text = QString::fromStdString(Format("Key %d = %s", key, NoteName(key).c_str()));
    form_.SetStatus(0, text.toStdString());
    // Compared before liveNote_ is updated below, so a hint appears on entering a key and not at
    // each move within it.
    if (key != liveNote_ && rect().contains(at) && form_.Look().ShowKeyInfo) {
        const QPoint hintAt = mapToGlobal(QPoint(width() + 10, at.y()));
        ShowKeyHint(text, hintAt);
    }
    if (!MayPlay()) return;
    if (!held_) {
        liveNote_ = key;
    } else if (Preview.Running() && liveNote_ != 255 && key != liveNote_) {
        // A glissando: the old key goes before the new one sounds.
        Preview.PlayNote(form_.EditTrack(), liveNote_, 0);
        liveNote_ = key;
        // Past key 119 the old note is silenced and nothing new sounds or is drawn, but liveNote_
        // still follows the pointer.
        pressed_ = key <= 119 ? key : -1;
        update();
        if (key <= 119) Preview.PlayNote(form_.EditTrack(), key, 100);
    }
}

void PianoKeyStrip::mousePressEvent(QMouseEvent* event) {
    liveNote_ = KeyAt(event->position().toPoint());
    if (!MayPlay() || liveNote_ < 0 || liveNote_ > 119) return;
    const int t = form_.EditTrack();
    if (t < 1 || t > Song().NumMidiTracks) return;
    TrackInfoRec& ti = Song().TrackInfo[size_t(t)];
    if (ti.Progs.empty()) return;
    // An index beyond the track's sounds is reset to the first one, in the song's own data.
    if (ti.currProg >= ti.Progs.size()) ti.currProg = 0;
    if (event->button() == Qt::RightButton) {
        SelectKeyNotes(liveNote_);
        return;
    }
    if (event->button() != Qt::LeftButton && event->button() != Qt::MiddleButton) return;
    // If the preview can't start, held_ stays false and later moves only hover.
    if (!Preview.Start()) return;
    Preview.PlayNote(t, liveNote_, 100);
    held_ = true;
    pressed_ = liveNote_;
    update();
}

void PianoKeyStrip::mouseReleaseEvent(QMouseEvent*) {
    // Called before the held_ check, so a release turns keys off even when no press was recorded.
    Preview.AllKeysOff();
    if (!held_) return;
    held_ = false;
    pressed_ = -1;
    update();
}

// Toggles the key's notes as a group. If at least one is unselected, the whole group gets
// selected; otherwise it is unselected. With one of three notes selected, the first click selects
// three and the next one none. Events other than this key's notes lose their selection either way.
void PianoKeyStrip::SelectKeyNotes(int key) {
    const int t = form_.EditTrack();
    MidiEditModel* model = form_.EditModel();
    if (!model || !model->ValidTrack(t)) return;
    TrackInfoRec& ti = Song().TrackInfo[size_t(t)];
    ti.SelNote.EventNr = -1;
    // The target state needs a full pass of its own: deciding while writing would judge later
    // notes by an unfinished answer.
    bool select = false;
    for (const TrackDataRec& ev : ti.Data)
        select |= ev.Ctrl == kNoteOn && ev.Note == key && !ev.Selected;
    for (TrackDataRec& ev : ti.Data)
        ev.Selected = ev.Ctrl == kNoteOn && ev.Note == key && select;
    form_.pPianoRoll->viewport()->update();
    form_.GetNumSelNotes(true);
    form_.ShowSelectedNote();
    form_.hooks.RepaintLane();
}

} // namespace tv
