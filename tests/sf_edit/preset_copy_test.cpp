// Copying presets between banks without windows: the free slot found for a taken bank:program
// (with the user's answers), the layers' instruments copied once or reused, and the run of a
// list of presets ending when the user aborts.
#include "editors/soundfont/preset_copy.h"
#include "tests/support/model_bank.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

using test::ModelBank;

// A source preset at bank:program playing one instrument of one sample.
struct Source {
    // Members are initialised in the order declared, so m has to come first: the references below
    // point at objects it holds.
    ModelBank m;
    RSampleData& sample = m.AddSample(200);
    RInstData& inst = m.AddInstrument();
    RPresetData& preset;
    // These generators end up in layer 0, which plays no instrument; the layer added below becomes
    // layer 1.
    Source(uint8_t bank, uint8_t program) : preset(m.AddPreset(bank, program, {{gen::pan, 100}})) {
        sample.wChanged = true; // held in memory only: copies carry the data along
        // The low byte is the lowest key and the high byte the highest, so 0x7f00 covers keys 0 to
        // 127.
        ModelBank::AddSplit(inst, &sample, {{gen::keyRange, 0x7f00}});
        ModelBank::AddLayer(preset, &inst, {{gen::coarseTune, 3}});
    }
};

TEST(SfEditCopyPresetsSlots, TakenSlotsFollowTheModeAndTheAnswers) {
    struct Row {
        const char* what;
        int mode;
        uint8_t bank, program; // source and the target's taken slot
        std::initializer_list<int> answers;
        bool yesToAllBefore;
        // The new bank and program are -1 in rows that make no preset, where they aren't compared.
        // The last number is how many message boxes the row must show.
        int count, newBank, newProgram, boxes;
    };
    // With 0:5 taken, the next preset is 0:6 and the next bank 1:5. Program 127 has no next one,
    // so the user is asked whether to go on by banks, and Yes leads to 1:127. An earlier Yes to
    // All takes the same way without a box. In Ask mode, OK means next preset, Yes means next bank
    // and Ignore skips the preset.
    const Row rows[] = {
        {"next preset", collide::NextPreset, 0, 5, {}, false, copied::One, 0, 6, 0},
        {"next bank", collide::NextBank, 0, 5, {}, false, copied::One, 1, 5, 0},
        {"programs out, Yes: banks",
         collide::NextPreset,
         0,
         127,
         {mrYes},
         false,
         copied::One,
         1,
         127,
         1},
        {"programs out after Yes to All",
         collide::NextPreset,
         0,
         127,
         {},
         true,
         copied::One,
         1,
         127,
         0},
        {"programs out, Abort",
         collide::NextPreset,
         0,
         127,
         {mrAbort},
         false,
         copied::Stopped,
         -1,
         -1,
         1},
        {"ask, OK: next preset", collide::Ask, 0, 5, {mrOk}, false, copied::One, 0, 6, 1},
        {"ask, Yes: next bank", collide::Ask, 0, 5, {mrYes}, false, copied::One, 1, 5, 1},
        {"ask, Ignore", collide::Ask, 0, 5, {mrIgnore}, false, copied::Skipped, -1, -1, 1},
        {"banks out", collide::NextBank, 255, 0, {mrAbort}, false, copied::Stopped, -1, -1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new ScriptedUi for each row makes the count of boxes start at zero and drops answers
        // left over from the row before.
        test::ScriptedUi ui;
        ui.Answer(row.answers);
        Source src(row.bank, row.program);
        ModelBank target;
        target.AddPreset(row.bank, row.program);
        // Starts the row as if Yes to All had or hadn't been given earlier in the run.
        PresetCopyAnswers answers{row.yesToAllBefore};
        int count = 99;
        RPresetData* made =
            CopyPresetInto(target.Bank(), src.preset, true, count, true, row.mode, answers);
        EXPECT_EQ(count, row.count);
        EXPECT_EQ(int(ui.shown.size()), row.boxes);
        if (row.count != copied::One) {
            EXPECT_EQ(made, nullptr);
            // A skipped or stopped copy must leave the target as it was, with just the preset that
            // occupied the slot.
            EXPECT_EQ(target.Bank().AllPresets.size(), 1u);
            continue;
        }
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Bank, row.newBank);
        EXPECT_EQ(made->Preset, row.newProgram);
        EXPECT_EQ(made->PresetName, src.preset.PresetName);
    }
}

TEST(SfEditCopyPresetsSlots, QuestionsNameTheSlotAndYesToAllHoldsForTheRun) {
    test::ScriptedUi ui;
    ui.Answer({mrYesToAll});
    // Both sources want 0:127, where no higher program is left. The first copy asks once, finds
    // 1:127 taken as well and lands in bank 2. The second uses the remembered answer, passes banks
    // 1 and 2 and lands in bank 3.
    Source a(0, 127), b(0, 127);
    ModelBank target;
    target.AddPreset(0, 127);
    target.AddPreset(1, 127);
    // The same answers object goes into all the calls below; it is what carries Yes to All from
    // one preset to the next.
    PresetCopyAnswers answers;
    int count = 0;
    RPresetData* first =
        CopyPresetInto(target.Bank(), a.preset, true, count, true, collide::NextPreset, answers);
    RPresetData* second =
        CopyPresetInto(target.Bank(), b.preset, true, count, true, collide::NextPreset, answers);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Bank, 2);
    EXPECT_EQ(second->Bank, 3);
    EXPECT_TRUE(answers.PresetSlotsYesToAll);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, "There are no more preset slots available! Want to use a bank? "
                                "Press Abort to abort");

    // The newer ScriptedUi receives the boxes from here on, so its list holds just the question of
    // the next call.
    test::ScriptedUi ask;
    ask.Answer({mrIgnore});
    // The remembered Yes to All is about running out of programs. It doesn't answer the question
    // about a taken slot, so Ask mode still shows a box.
    CopyPresetInto(target.Bank(), a.preset, true, count, true, collide::Ask, answers);
    ASSERT_EQ(ask.shown.size(), 1u);
    EXPECT_EQ(ask.shown[0].caption, "Preset 127 already exists.");
    EXPECT_EQ(ask.shown[0].type, DlgType::Error);
    EXPECT_EQ(ask.shown[0].buttons, unsigned(mbYes | mbOK | mbIgnore));
}

TEST(SfEditCopyPresetsLayers, CopiesCarryTheLayersAndShareOneInstrumentCopy) {
    Source src(0, 0);
    // Three more layers playing the same instrument, each with its own key range.
    for (int l = 0; l < 3; ++l)
        ModelBank::AddLayer(src.preset, &src.inst, {{gen::keyRange, (40 + l) << 8 | 127}});
    ModelBank target;
    PresetCopyAnswers answers;
    int count = 0;
    RPresetData* made =
        CopyPresetInto(target.Bank(), src.preset, true, count, false, collide::NextPreset, answers);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(count, copied::One);
    // Four layers play the one source instrument, so a copy made per layer would give four
    // instruments here.
    ASSERT_EQ(target.Bank().AllInsts.size(), 1u);
    EXPECT_EQ(target.Bank().AllSamples.size(), 1u);
    RInstData* copy = target.Bank().AllInsts[0].get();
    EXPECT_EQ(copy->IName, src.inst.IName);
    EXPECT_EQ(copy->numSplits(), src.inst.numSplits());
    // The count includes layer 0: that one, the layer from Source and the three added above make
    // five.
    ASSERT_EQ(made->numLayers(), 5);
    EXPECT_EQ(made->Layers[0].Gens[gen::pan].Amount, 100);
    EXPECT_EQ(made->Layers[1].Gens[gen::coarseTune].Amount, 3);
    for (int l = 1; l < 5; ++l)
        EXPECT_EQ(made->Layers[size_t(l)].Inst, copy) << l;
    // Layer 4 is the last one added, with l = 2, which shows that the layers keep their order.
    EXPECT_EQ(made->Layers[4].Gens[gen::keyRange].Amount, 42 << 8 | 127);
}

TEST(SfEditCopyPresetsLayers, ReuseFindsEarlierCopiesAndCreateNewDoesNot) {
    struct Row {
        const char* what;
        bool reuse;
        size_t insts, samples;
    };
    // Without reuse the second copy makes its own instrument, but both instruments still share one
    // sample, so the sample count stays 1 in both rows.
    const Row rows[] = {{"use existing", true, 1, 1}, {"create new", false, 2, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Source src(0, 0);
        ModelBank target;
        PresetCopyAnswers answers;
        RPresetData* last = nullptr;
        const PresetCopyRun run{true, row.reuse, collide::NextPreset};
        EXPECT_EQ(CopyPresetList(target.Bank(), {&src.preset, &src.preset}, run, answers, last), 2);
        ASSERT_NE(last, nullptr);
        // The target starts empty, so the first copy takes 0:0 and the second finds that slot
        // taken and moves to 0:1.
        EXPECT_EQ(last->Preset, 1);
        EXPECT_EQ(target.Bank().AllPresets.size(), 2u);
        EXPECT_EQ(target.Bank().AllInsts.size(), row.insts);
        EXPECT_EQ(target.Bank().AllSamples.size(), row.samples);
        if (row.reuse) {
            EXPECT_EQ(target.Bank().AllPresets[0]->Layers[1].Inst,
                      target.Bank().AllPresets[1]->Layers[1].Inst);
        }
    }
}

TEST(SfEditCopyPresetsRun, IgnoreSkipsOnePresetAndAbortEndsTheRun) {
    test::ScriptedUi ui;
    // One answer is scripted for two questions; the second question gets the default reply.
    ui.Answer({mrIgnore});
    Source a(0, 1), b(0, 2), c(255, 3), d(0, 4);
    ModelBank target;
    target.AddPreset(0, 1);
    target.AddPreset(255, 3);
    PresetCopyAnswers answers;
    RPresetData* last = nullptr;
    // Asked at 0:1 (Ignore), 0:2 copied, 255:3 asked (default Yes: next bank, out), 0:4 never.
    const PresetCopyRun run{true, true, collide::Ask};
    EXPECT_EQ(CopyPresetList(target.Bank(), {&a.preset, &b.preset, &c.preset, &d.preset}, run,
                             answers, last),
              1);
    ASSERT_NE(last, nullptr);
    // The stopped preset doesn't replace last, which still points at the copy made at 0:2.
    EXPECT_EQ(last->Preset, 2);
    // Two presets were there before and one was copied. The slot 0:4 is free, so a fourth would
    // appear if the run had gone on after the stop.
    EXPECT_EQ(target.Bank().AllPresets.size(), 3u);
    EXPECT_EQ(ui.Texts().back(), "There are no more bank slots available!");
}

} // namespace
} // namespace tv
