// The roll's batch commands in the program: the quantize dialog behind "Snap / Quantize
// notes", the popup's "Delete ALL or selected notes", and the Synth Rack's tempo after
// "Change BPM accordingly".
#include "app_fixture.h"

#include "app/main_pages.h"
#include "app/synth_rack/synth_form.h"
#include "core/song.h"
#include "editors/midi/ui/batch_edit_page.h"
#include "editors/midi/ui/piano_roll_form.h"
#include "editors/midi/ui/quantize_dialog.h"
#include "editors/midi/ui/time_transform_panel.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

namespace tv::test {
namespace {

class PianoRollTransformApp : public ThreeTrackSongTest {};

TEST_F(PianoRollTransformApp, DialogsAndTheRacksTempoAreBound) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumMidiTracks > 0; }));
    TPianoRollForm* roll = main->Windows.Get<TPianoRollForm>();
    ASSERT_NE(roll, nullptr);
    main->PageControl1->setCurrentIndex(kPianoRollPage);
    roll->PRPageControl->setCurrentIndex(4);
    Pump();

    QPushButton* quantize = roll->BatchPage->btnDoQuantize;
    ASSERT_TRUE(quantize->isVisible() && quantize->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        auto* dialog = qobject_cast<TfQuantize*>(QApplication::activeModalWidget());
        shown = dialog != nullptr;
        if (dialog) dialog->btnClose->click();
    });
    quantize->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(roll->findChild<QAction*>("DeleteAllOrSelected1")->isEnabled());

    // Twice the resolution, the tempo corrected: the rack shows half the BPM.
    TSynthForm* rack = main->Windows.Get<TSynthForm>();
    ASSERT_NE(rack, nullptr);
    roll->PRPageControl->setCurrentIndex(6);
    Pump();
    QSpinBox* ppqn = roll->paTimeTransform->spedPPQN;
    ppqn->setValue(2 * Song().MidiIO->PPQN);
    roll->paTimeTransform->btnChangeBPM_PPQN->click();
    EXPECT_EQ(rack->lblBPM->text(), QString::number(60000000.0 / Song().CurrentTempo, 'f', 1));
    EXPECT_EQ(Song().MidiIO->PPQNorig, Song().MidiIO->PPQN);
}

} // namespace
} // namespace tv::test
