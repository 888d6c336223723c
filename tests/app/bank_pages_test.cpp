// The "Preset data" and "Instruments" pages with a song on TimGM6mb: the focused track's
// preset in the Layers grid, a layer click filling the Splits grid, a pick in the preset list
// assigning the track, the pages hidden for a plug-in track.
#include "app_fixture.h"

#include "app/synth_rack/synth_pages.h"
#include "banks/selection.h"
#include "banks/sf2_riff.h"
#include "banks/ui/layers_form.h"
#include "banks/ui/splits_form.h"
#include "core/song.h"
#include "player/ui/track_list.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

namespace tv::test {
namespace {

class BankPages : public ThreeTrackSongTest {
protected:
    void SetUp() override {
        ThreeTrackSongTest::SetUp();
        if (IsSkipped()) return;
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        layers = main->Windows.Get<TLayersForm2>();
        splits = main->Windows.Get<TSplitsForm2>();
        ASSERT_TRUE(layers && splits);
        pages = SynthPageControlOf(*main);
    }
    // A mouse click in a view's cell, as the user makes it.
    void ClickCell(QAbstractItemView& view, const QModelIndex& at) {
        const QPoint p = view.visualRect(at).center();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, p);
        Pump();
    }
    void FocusTrack(int track) {
        main->SetTracksInfoGridRow(track);
        Pump();
    }
    TLayersForm2* layers = nullptr;
    TSplitsForm2* splits = nullptr;
    QTabWidget* pages = nullptr;
};

TEST_F(BankPages, PresetDataShowsTheFocusedTracksLayersAndPresetList) {
    FocusTrack(2); // the piano
    pages->setCurrentIndex(kPresetDataPage);
    Pump();
    ASSERT_TRUE(layers->isVisible());
    EXPECT_TRUE(layers->sgLayers->isVisible());
    EXPECT_FALSE(layers->Label1->isVisible());
    const RPresetData* piano = Song().TrackInfo[2].Progs[0].PPreset;
    ASSERT_NE(piano, nullptr);
    EXPECT_EQ(Selection().SelectedPreset, piano);
    GeneratorGridModel& model = layers->sgLayers->Model();
    EXPECT_EQ(model.rowCount(), 39);
    EXPECT_EQ(model.columnCount(), piano->numLayers() + 1);
    EXPECT_EQ(model.index(0, 1).data().toString(), "Global");
    EXPECT_EQ(model.index(1, 0).data().toString(), "Key Range");
    // The list holds the bank's presets with the track's selected.
    ASSERT_GT(layers->lbPresets->count(), 100);
    EXPECT_TRUE(layers->lbPresets->currentItem()->text().startsWith("000:000"));

    // A click on layer 1 shows its instrument's splits on "Instruments".
    ASSERT_GE(piano->numLayers(), 2);
    ClickCell(*layers->sgLayers, model.index(3, 2));
    EXPECT_EQ(Selection().SelectedInstrument, piano->Layers[1].Inst);
    EXPECT_EQ(model.SelectedColumn(), 2);
    EXPECT_EQ(model.index(3, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    pages->setCurrentIndex(kInstrumentsPage);
    Pump();
    EXPECT_TRUE(splits->sgSplits->isVisible());
    EXPECT_EQ(splits->sgSplits->Model().rowCount(), 41);
    EXPECT_EQ(splits->sgSplits->Model().columnCount(), piano->Layers[1].Inst->numSplits() + 1);
}

TEST_F(BankPages, PickingAPresetAssignsTheTrackAndMarksTheArrangement) {
    FocusTrack(2);
    pages->setCurrentIndex(kPresetDataPage);
    Pump();
    main->ArrHasChanged(false);
    QListWidget& list = *layers->lbPresets;
    int organ = -1;
    for (int i = 0; i < list.count() && organ < 0; ++i)
        if (list.item(i)->text().startsWith("000:019")) organ = i;
    ASSERT_GE(organ, 0);
    list.scrollToItem(list.item(organ));
    ClickCell(list, list.model()->index(organ, 0));
    const TProgsRec& prog = Song().TrackInfo[2].Progs[0];
    EXPECT_EQ(prog.ArrPreset, 19);
    ASSERT_NE(prog.PPreset, nullptr);
    EXPECT_EQ(prog.PPreset->Preset, 19);
    EXPECT_TRUE(main->Doc.ArrChanged);
    // The grid follows the new preset, the list keeps the pick.
    EXPECT_EQ(Selection().SelectedPreset, prog.PPreset);
    EXPECT_EQ(layers->currPreset, prog.PPreset);
    EXPECT_EQ(list.currentRow(), organ);
}

TEST_F(BankPages, FocusChangeLeavesInstrumentsForPresetData) {
    FocusTrack(2);
    pages->setCurrentIndex(kInstrumentsPage);
    Pump();
    FocusTrack(3); // the bass: another preset
    EXPECT_EQ(pages->currentIndex(), kPresetDataPage);
    EXPECT_EQ(Selection().SelectedPreset, Song().TrackInfo[3].Progs[0].PPreset);
    EXPECT_EQ(layers->currPreset, Selection().SelectedPreset);
}

} // namespace
} // namespace tv::test
