// The song's reverbs and equalizers in the program: the open creates them from the main reverb
// of the settings file and the arrangement, and the equalizer window is reachable from the
// menu on the main output.
#include "app_fixture.h"

#include "core/song.h"
#include "engine/effects/equalizer.h"
#include "engine/effects/reverb_settings.h"
#include "engine/render_settings.h"
#include "engine/ui/equalizer_form.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <QAction>
#include <QCheckBox>

namespace tv::test {
namespace {

using SongEffects = ThreeTrackSongTest;

TEST_F(SongEffects, OpenTakesTheMainReverbThenTheArrangement) {
    {
        DirectIniFile ini(SettingsFile());
        ini.WriteInteger("Reveerb", "Amount", 35);
        ini.WriteInteger("Reveerb", "Room size", 5);
        ini.WriteInteger("Reveerb", "Room width", 90);
        ini.WriteInteger("Reveerb", "Damping", 20);
        ini.WriteInteger("Reveerb", "Model", 1);
    }
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    EXPECT_EQ(engine::LiveValues().ReverbModel.load(), 1);
    for (int index : {-1, 0, 63}) {
        const engine::TReverbSettings& r = engine::ReverbSettings(index);
        EXPECT_TRUE(r.Enabled);
        EXPECT_EQ(r.Amount, 35);
        EXPECT_EQ(r.Room, 5);
        EXPECT_EQ(r.Width, 90);
        EXPECT_EQ(r.Damping, 20);
    }

    MemIniFile arr(TempPath("song.t2arr"));
    arr.WriteString("Arrangement", "Midi file", song);
    arr.WriteString("Reveerb", "Chnl 1", "10,20,2,0");
    arr.WriteString("Equalizer10", "Default", "3,0,0,0,0,0,0,0,0,-2,1");
    ASSERT_TRUE(arr.UpdateFile());
    main->Doc.MidiFileName = arr.FileName();
    ASSERT_EQ(main->OpenFile(true, false), 0);
    EXPECT_FALSE(engine::ReverbSettings(1).Enabled);
    EXPECT_EQ(engine::ReverbSettings(1).Amount, 10);
    EXPECT_FALSE(engine::ReverbSettings(0).Enabled); // no key: off
    const engine::TEqualizer& master = engine::Equalizers()[0];
    EXPECT_TRUE(master.Enabled);
    EXPECT_EQ(master.Gains[0], 3);
    EXPECT_EQ(master.Gains[9], -2);
    engine::LiveValues().ReverbModel = 0;
}

TEST_F(SongEffects, EqualizerWindowOpensOnTheMainOutput) {
    StartProgram({song});
    ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
    ASSERT_NE(main->MainEqualizer1, nullptr);
    main->MainEqualizer1->trigger();
    auto* form = main->Windows.Get<engine::TEqualizerForm>();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Equalizer - main output");
    EXPECT_EQ(form->MyEqualizer, &engine::Equalizers()[0]);
    // Ticking "Enabled" switches the main output's equalizer on.
    form->cbEnabled10->click();
    EXPECT_TRUE(engine::Equalizers()[0].Enabled);
    form->close();
}

} // namespace
} // namespace tv::test
