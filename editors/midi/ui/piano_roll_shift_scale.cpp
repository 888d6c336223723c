// The roll's "Edit track" page and its key and scale panel, built into their places and tied to
// the roll: the limit moves the edit cursor, a shift redraws, the scale's tones paint the rows.
#include "editors/midi/ui/edit_track_page.h"
#include "editors/midi/ui/key_scale_panel.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/piano_roll_view.h"

#include <QLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tv {

void TPianoRollForm::BuildShiftAndScale(const MemIniFile& settings) {
    QWidget* page = PRPageControl->widget(5);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    EditTrackPage = new TEditTrackPage(page);
    column->addWidget(EditTrackPage);
    EditTrackPage->hooks.EditTrack = [this] { return look_.EditTrack; };
    EditTrackPage->hooks.MoveCursor = [this](int32_t tick) { SetCursorPos(tick); };
    EditTrackPage->hooks.EventsShifted = [this] {
        SetHorzScrollRange();
        RepaintAll();
        hooks.RepaintLane();
    };

    QWidget* body = paKeyScale->findChild<QWidget*>("paKeyScaleBody");
    KeyScale = new TKeyScalePanel(settings, body);
    body->layout()->addWidget(KeyScale);
    connect(KeyScale, &TKeyScalePanel::scaleChanged, this,
            [this](bool show, uint16_t pitchClasses, bool repaint) {
                look_.ShowScale = show;
                look_.ScaleNotes = pitchClasses;
                if (repaint) pPianoRoll->viewport()->update();
            });
}

} // namespace tv
