// The key-region editor on a FluidR3_GM piano with scripted answers: the root key a right click
// proposes is written only by Save or Close, zones without key range, Prev/Next, the splits grid
// following the shown zone, "Detect" through its hook, and the distribution over a typed range.
#include "banks/generators.h"
#include "banks/zone_edits.h"
#include "banks/zone_queries.h"
#include "editors/soundfont/key_range_suggest.h"
#include "editors/soundfont/key_region_distribution.h"
#include "editors/soundfont/ui/splits_form.h"
#include "tests/sf_edit_ui/key_region_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>

#include <algorithm>
#include <cstdlib>

namespace tv {
namespace {

using SfEditKeyRegionWindow = test::KeyRegionWindow;

// Works the form's own widgets inside a callback that Arrange runs while the form is open, and
// compares the result with the zones and samples of the instrument. Each test opens the piano
// first and queues an answer before the click that raises a message. Drawn ranges and proposed
// root keys wait in the form until they are saved, while the distribution reaches the zones
// without a click on Save. Checks placed after Arrange look at what is left once the form is done.
TEST_F(SfEditKeyRegionWindow, RightClickProposesTheRootKeyUntilSaveOrClose) {
    OpenPiano();
    for (const bool viaSave : {true, false}) {
        SCOPED_TRACE(viaSave ? "Save" : "Close");
        Arrange([&](TKeyRegionForm& f) {
            RSampleData* sample = Zone(f).Sample;
            ASSERT_TRUE(sample);
            const int before = sample->OriginalKey;
            // The new key has to differ from the stored root, or the check that nothing is written
            // yet would prove nothing: a root of 71 gets 72, any other gets 71.
            const int key = before == 71 ? 72 : 71;
            EXPECT_FALSE(f.btnSave->isEnabled());
            QTest::mouseClick(f.pbKeyboard, Qt::RightButton, {}, KeyPoint(f, key));
            Pump();
            EXPECT_EQ(f.edOrigRoot->value(), key);
            EXPECT_EQ(f.View().RootKey, key);
            EXPECT_EQ(sample->OriginalKey, before); // only proposed
            if (viaSave) {
                Click(f.btnSave);
            } else {
                // Closing with a pending root key asks a question, so the answer must be ready
                // before the click.
                ui.Answer({mrYes});
                Click(f.btnClose);
                EXPECT_EQ(ui.Texts().back(), "Save changes?");
            }
            EXPECT_EQ(sample->OriginalKey, key);
            // A linked sample must take the same root key, or the two halves of a stereo pair
            // would play at different pitches.
            if (sample->SampleLink) {
                EXPECT_EQ(sample->SampleLink->OriginalKey, key);
            }
        });
    }
    const TSoundFontData& slot = editor->Slots()[0];
    EXPECT_TRUE(slot.Sf2File->FChanged);
    EXPECT_GE(slot.Unrecorded.Count(), 1); // the undo state covers the splits only
    // One state for each opening of the editor, and the loop opened it twice.
    EXPECT_EQ(slot.Sf2File->UndoStates.size(), 2u);
}

// The drag is played in single steps because the form changes at each one: the press on 40 sets
// the low key, the moves to 45 and 47 set the high key, and the release ends the red line but
// keeps the range.
TEST_F(SfEditKeyRegionWindow, LeftDragDrawsTheRangeThatSaveWrites) {
    OpenPiano();
    Arrange([&](TKeyRegionForm& f) {
        QTest::mousePress(f.pbKeyboard, Qt::LeftButton, {}, KeyPoint(f, 40));
        EXPECT_EQ(f.edKeyLo->value(), 40);
        Hover(f, 45, Qt::LeftButton);
        EXPECT_EQ(f.edKeyHi->value(), 45);
        EXPECT_TRUE(f.View().DrawTo); // the red line follows the mouse
        EXPECT_TRUE(f.btnSave->isEnabled());
        Hover(f, 47, Qt::LeftButton);
        QTest::mouseRelease(f.pbKeyboard, Qt::LeftButton, {}, KeyPoint(f, 47));
        Pump();
        EXPECT_FALSE(f.View().DrawTo);
        EXPECT_EQ(f.View().KeySplitLo, 40);
        EXPECT_EQ(f.View().KeySplitHi, 47);
        // The whole extent may be wider than the drawn range, so only its enclosing bounds are
        // checked.
        EXPECT_LE(f.View().WholeLo, 40);
        EXPECT_GE(f.View().WholeHi, 47);
        const int zone = f.ShownZone();
        Click(f.btnSave);
        // The amount packs the high key in the upper byte and the low key in the lower one: 40..47
        // is 47 * 256 + 40 = 12072.
        EXPECT_EQ(uint16_t(inst->SplitIGENs[size_t(zone)].Gens[gen::keyRange].Amount),
                  (47 << 8) | 40);
        EXPECT_FALSE(f.btnSave->isEnabled());
    });
}

TEST_F(SfEditKeyRegionWindow, ZonesWithoutRangeShowTheirRootAndTheGridFollows) {
    OpenPiano();
    // The ranges go before the form opens, so it loads zones without one and has to show the
    // sample's root key in both fields. Split 0 is left as it is.
    for (int z = 1; z < inst->numSplits(); ++z)
        DelIGENValue(inst, z, gen::keyRange);
    // Starts at 0 and is checked again after Arrange: a failed ASSERT leaves only the callback,
    // and the value would then still be 0.
    int lastStatus = 0;
    Arrange([&](TKeyRegionForm& f) {
        ASSERT_GE(f.ComboBox1->count(), 2);
        EXPECT_EQ(f.ComboBox1->currentIndex(), 0);
        EXPECT_FALSE(f.btnPrev->isEnabled());
        EXPECT_TRUE(f.btnDetect->isEnabled()); // the wave analysis is bound
        // -1 is below every key, so the first zone passes the order check; later zones may share a
        // root key, hence the comparison with "greater or equal".
        int previousRoot = -1;
        for (;;) {
            const RInstGenList& zone = Zone(f);
            EXPECT_EQ(f.edKeyLo->value(), zone.Sample->OriginalKey);
            EXPECT_EQ(f.edKeyHi->value(), zone.Sample->OriginalKey);
            EXPECT_EQ(editor->SplitsForm->Xsplit, f.ShownZone());
            EXPECT_GE(ZoneRootKey(zone), previousRoot); // listed by root key
            previousRoot = ZoneRootKey(zone);
            // The walk ends where Next is disabled, and the check after the loop makes sure that
            // this is the last entry of the list.
            if (!f.btnNext->isEnabled()) break;
            Click(f.btnNext);
        }
        EXPECT_EQ(f.ComboBox1->currentIndex(), f.ComboBox1->count() - 1);
        EXPECT_TRUE(f.btnPrev->isEnabled());
        Hover(f, 61);
        // Both octave countings are accepted: 61 = 5 * 12 + 1 is C# in octave 5 when counted from
        // 0, and in octave 3 when counted from -2.
        lastStatus =
            f.stVirtualKey->text() == "Key# 61 = C#3" || f.stVirtualKey->text() == "Key# 61 = C#5";
        EXPECT_TRUE(lastStatus) << f.stVirtualKey->text().toStdString();
    });
    EXPECT_TRUE(lastStatus);
    EXPECT_TRUE(ui.Texts().empty()); // nothing was changed, nothing asked
}

TEST_F(SfEditKeyRegionWindow, DetectSetsTheFoundRootAndClampedCorrection) {
    OpenPiano();
    RSampleData* analysed = nullptr;
    // Replaces the wave analysis: it notes the sample it was given and returns a correction of
    // 300, so that the stored 127 shows the clamping.
    editor->DetectRootKey = [&](RSampleData& s) -> std::optional<DetectedPitch> {
        analysed = &s;
        return DetectedPitch{57, 300};
    };
    Arrange([&](TKeyRegionForm& f) {
        Click(f.btnNext);
        Click(f.btnDetect);
        RSampleData* sample = Zone(f).Sample;
        // Next was clicked first, so this tells the shown zone's sample from that of the first
        // entry.
        EXPECT_EQ(analysed, sample);
        EXPECT_EQ(f.edOrigRoot->value(), 57);
        // The correction is already in the sample before Save, whereas the root key is looked up
        // there only after Save.
        EXPECT_EQ(sample->Correction, 127);
        EXPECT_TRUE(f.btnSave->isEnabled());
        Click(f.btnSave);
        EXPECT_EQ(sample->OriginalKey, 57);
    });
}

TEST_F(SfEditKeyRegionWindow, DistributesOverTheTypedRangeAndRefusesTooMany) {
    OpenPiano();
    std::vector<int> order;
    Arrange([&](TKeyRegionForm& f) {
        const int count = f.ComboBox1->count();
        ASSERT_GE(count, 2);
        // Too many zones for two keys: the message, nothing written.
        Type(f.edKeyLo, "60");
        Type(f.edKeyHi, "61");
        // A full copy of the splits, so that a refused distribution can be shown to have left each
        // generator alone.
        const auto before = inst->SplitIGENs;
        ui.Answer({mrOk});
        Click(f.btnDistribute);
        // Keys 60 and 61 have room for two zones. With exactly two the distribution goes ahead and
        // the queued answer serves its count message; from three on it is refused.
        if (count > 2) {
            EXPECT_EQ(ui.Texts().back(), "The number of samples is too large for the range.");
            for (int z = 0; z < inst->numSplits(); ++z)
                EXPECT_EQ(inst->SplitIGENs[size_t(z)].Gens, before[size_t(z)].Gens);
        }
        Type(f.edKeyLo, "21");
        Type(f.edKeyHi, "108");
        ui.Answer({mrOk});
        Click(f.btnDistribute);
        // rfind with position 0 tries only the start of the text, so this is a "begins with" test
        // that leaves the rest of the message open.
        EXPECT_EQ(ui.Texts().back().rfind(std::to_string(count) + " samples to distribute.", 0),
                  0u);
        // The item data is the split index; list position i belongs to span i, which the checks
        // after Arrange rely on.
        for (int i = 0; i < count; ++i)
            order.push_back(f.ComboBox1->itemData(i).toInt());
    });
    const auto spans = DistributeRanges(21, 108, int(order.size()), false);
    ASSERT_TRUE(spans);
    for (size_t i = 0; i < order.size(); ++i) {
        const RInstGenList& zone = inst->SplitIGENs[size_t(order[i])];
        int16_t keys = 0;
        ASSERT_TRUE(GetIGENValue(zone, gen::keyRange, keys));
        // High key in the upper byte: a span of 21..24 is stored as 24 * 256 + 21 = 6165.
        EXPECT_EQ(uint16_t(keys), ((*spans)[i].Hi << 8) | (*spans)[i].Lo) << i;
        const int partner = PartnerSplit(*inst, zone.Sample);
        // Both halves of a stereo pair need the same range, or some keys would sound on one side
        // only.
        if (partner > 0) {
            EXPECT_EQ(inst->SplitIGENs[size_t(partner)].Gens[gen::keyRange],
                      zone.Gens[gen::keyRange]);
        }
    }
}

TEST_F(SfEditKeyRegionWindow, DistributionBasedOnRootKeysPutsEveryRootInItsRange) {
    OpenPiano();
    std::vector<int> zones;
    Arrange([&](TKeyRegionForm& f) {
        Click(f.cbBasedOnRoot);
        // Stops here if the click missed the box, since the plain distribution would ask its
        // question with no answer queued.
        ASSERT_TRUE(f.cbBasedOnRoot->isChecked());
        Click(f.btnDistribute);
        EXPECT_TRUE(ui.Texts().empty()); // no count question
        for (int i = 0; i < f.ComboBox1->count(); ++i)
            zones.push_back(f.ComboBox1->itemData(i).toInt());
    });
    ASSERT_GE(zones.size(), 2u);
    for (int z : zones) {
        const RInstGenList& zone = inst->SplitIGENs[size_t(z)];
        ASSERT_TRUE(zone.Gens[gen::keyRange].Set) << z;
        const uint16_t keys = uint16_t(zone.Gens[gen::keyRange].Amount);
        // The low byte may not lie above the root key nor the high byte below it: 15408 = 60 * 256
        // + 48 means 48..60, which holds a root of 55.
        EXPECT_LE(keys & 0xFF, ZoneRootKey(zone)) << z;
        EXPECT_GE(keys >> 8, ZoneRootKey(zone)) << z;
    }
}

// Each entry is passed to Arrange as the action that opens the form, and the callback then checks
// that the same window came up with the zones listed.
TEST_F(SfEditKeyRegionWindow, EveryEntryOpensTheEditorOnTheFocusedInstrument) {
    OpenPiano();
    auto menuItem = [this](QMenu* menu, const char* name) {
        // The menu is not popped up here, so the signal is sent by hand to let the item states be
        // set as they would be on opening.
        emit menu->aboutToShow();
        QAction* item = menu->findChild<QAction*>(name);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->isEnabled()) << name;
        item->trigger();
    };
    const std::pair<const char*, std::function<void()>> entries[] = {
        {"tree pop-up",
         [&] {
             editor->TreePopupStates();
             QAction* item = editor->ActionNamed("ArrangeSplits1");
             ASSERT_TRUE(item->isEnabled());
             item->trigger();
         }},
        {"splits grid", [&] { menuItem(editor->SplitsForm->pmMore, "miArrangeSplits"); }},
        {"new splits", [&] { editor->ArrangeInstrumentSplits(); }}};
    size_t states = 0;
    for (const auto& [name, run] : entries) {
        SCOPED_TRACE(name);
        Arrange(
            [&](TKeyRegionForm& f) {
                EXPECT_EQ(f.windowTitle(), "Edit split region");
                EXPECT_GE(f.ComboBox1->count(), 2);
                // The undo state is already there while the form is open, one more for each entry,
                // even though these runs change nothing in it.
                EXPECT_EQ(editor->Slots()[0].Sf2File->UndoStates.size(), ++states);
            },
            run);
    }
    EXPECT_TRUE(editor->Slots()[0].Sf2File->FChanged);
    EXPECT_NE(editor->windowTitle().indexOf('*'), -1);
}

TEST_F(SfEditKeyRegionWindow, Screenshot) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    OpenPiano();
    Arrange([&](TKeyRegionForm& f) {
        Type(f.edKeyLo, "21");
        Type(f.edKeyHi, "108");
        ui.Answer({mrOk});
        Click(f.btnDistribute);
        Click(f.btnPrev);
        Click(f.btnPrev);
        Type(f.edKeyLo, "60"); // a typed range shows as a suggestion
        Type(f.edKeyHi, "66");
        Hover(f, 61);
        f.grab().save(QString("%1/key_region.png").arg(folder));
        // The typed range 60..66 is not saved, so the question on closing needs an answer, and
        // "no" drops the range.
        ui.Answer({mrNo});
    });
}

} // namespace
} // namespace tv
