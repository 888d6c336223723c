// The multi-track copy window's lyrics lane: a label per sung lyric on the ruler, dragged in
// time, double-clicked to change its text, and "Add Lyrics event".
#include "core/common.h"
#include "core/midi_io.h"
#include "core/round_even.h"
#include "core/song.h"
#include "editors/midi/ui/copy_window_form.h"
#include "editors/midi/ui/copy_window_lanes.h"
#include "editors/midi/ui/copy_window_views.h"
#include "platform/text_codec.h"
#include "platform/ui_host.h"

#include <QCheckBox>

namespace tv {
namespace {

constexpr const char* kLyricsPrompt = "Note: \\,/,<,> = new line, @,% = comment";

} // namespace

// Deletes the labels at once, so it must not run while a label is still handling its own mouse
// event.
void TAllCopyPasteForm::ClearLyricLabels() {
    for (CopyLyricLabel* label : lyricLabels_)
        delete label;
    lyricLabels_.clear();
}

// Replaces all labels with new ones from the song; without a MidiIO the lane stays empty. Each
// label keeps a reference to its event, so a change that renumbers events calls for a new build.
void TAllCopyPasteForm::BuildLyricLabels() {
    ClearLyricLabels();
    const TMidiIO* io = Song().MidiIO.get();
    if (!io) return;
    for (const LyricLabel& lyric : CollectLyricLabels(model_, *io)) {
        auto* label = new CopyLyricLabel(lyric, pbBars);
        label->MayDrag = [this] { return model_.MayEdit(); };
        // Capturing the label is fine here: the connection ends when the label, its sender, is
        // deleted.
        connect(label, &CopyLyricLabel::dropped, this,
                [this, label](int moved) { LyricDropped(label, moved); });
        connect(label, &CopyLyricLabel::doubleClicked, this,
                [this, label] { LyricDoubleClicked(label); });
        lyricLabels_.push_back(label);
    }
    PlaceLyricLabels();
}

void TAllCopyPasteForm::PlaceLyricLabels() {
    const int top = RoundEven(3 * Common().ScreenScale);
    const bool shown = cbShowLyrics->isChecked();
    for (CopyLyricLabel* label : lyricLabels_) {
        label->move(LyricLabelX(label->Lyric.When, TickWidth), top);
        label->setVisible(shown);
    }
    // Newly created widgets stack above older siblings, so the start mark is brought to the front
    // again.
    imStartAt->raise();
}

void TAllCopyPasteForm::cbShowLyricsClick() {
    // Labels are built on first need; later clicks only place them and switch their visibility.
    if (lyricLabels_.empty())
        BuildLyricLabels();
    else
        PlaceLyricLabels();
}

void TAllCopyPasteForm::LyricDropped(CopyLyricLabel* label, int movedPx) {
    LyricLabel lyric = label->Lyric;
    // A label whose track changed meanwhile no longer knows its event: all labels anew.
    if (!model_.Valid(lyric.Ref)) {
        // Queued because this runs inside the label's own mouse release; rebuilding directly would
        // delete the label under its running handler.
        QMetaObject::invokeMethod(
            this, [this] { BuildLyricLabels(); }, Qt::QueuedConnection);
        return;
    }
    if (!MoveLyric(model_, lyric, DraggedLyricTick(lyric.When, movedPx, TickWidth))) {
        // The drag has already shifted the widget, so a refused move puts it back at the x of its
        // unchanged tick.
        label->move(LyricLabelX(lyric.When, TickWidth), label->y());
        return;
    }
    WindowChanged = true;
    // The move renumbered the track's events: every label of it takes its new index.
    QMetaObject::invokeMethod(
        this, [this] { BuildLyricLabels(); }, Qt::QueuedConnection);
}

void TAllCopyPasteForm::LyricDoubleClicked(CopyLyricLabel* label) {
    TMidiIO* io = Song().MidiIO.get();
    // The reference is checked before it indexes the track and event arrays below.
    if (!io || !model_.Valid(label->Lyric.Ref)) return;
    const TrackDataRec& ev =
        Song().TrackInfo[size_t(label->Lyric.Ref.Track)].Data[size_t(label->Lyric.Ref.Index)];
    std::string text = io->GetMessage(ev.Pointr);
    if (!Ui().InputQuery("Edit Karaoke Lyrics text", kLyricsPrompt, text)) return;
    if (!SetLyricText(model_, *io, label->Lyric, text)) return;
    // Only the text changed and the event keeps its place, so this label is updated alone instead
    // of rebuilding the lane.
    label->Lyric.Caption = std::string(TrimControls(text));
    label->setText(QString::fromStdString(label->Lyric.Caption));
    label->adjustSize();
    WindowChanged = true;
}

void TAllCopyPasteForm::btnAddLyricsClick() {
    TMidiIO* io = Song().MidiIO.get();
    if (!io) return;
    // Turns the play mark's pixel position back into a tick: x 480 at 0.5 pixels per tick gives
    // 960. A hidden mark or a zero TickWidth, which would divide by zero, gives the song start.
    const int32_t tick =
        stPlayPos->isVisible() && TickWidth > 0 ? RoundEven(PlayPosX / TickWidth) : 0;
    std::string text;
    if (!Ui().InputQuery("Edit Karaoke Lyrics text at " + CopyPositionText(*io, tick),
                         kLyricsPrompt, text) ||
        text.empty())
        return;
    if (!AddLyric(model_, *io, tick, text)) return;
    WindowChanged = true;
    cbShowLyrics->setEnabled(true);
    {
        // Ticking the box by code must not trigger its handlers; the build below reads the box to
        // decide visibility, so it has to be ticked first.
        const QSignalBlocker quiet(cbShowLyrics);
        cbShowLyrics->setChecked(true);
    }
    BuildLyricLabels();
}

} // namespace tv
