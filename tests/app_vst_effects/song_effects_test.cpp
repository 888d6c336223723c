// The effect chains with the song: an arrangement stores the chains and opening it restores
// them; a real reverb plug-in (Debian's dpf-plugins-vst) in the Main chain changes a render
// when switched on; and, when asked for, a picture of the panel with a three-effect chain.
#include "app_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "app/synth_rack/synth_form.h"
#include "app/synth_rack/vst_effects_panel.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/song.h"
#include "options/ui/setup_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/effect_chooser.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <regex>

namespace tv::test {
namespace {

const std::string kRealReverb = "/usr/lib/vst/MaFreeverb-vst.so";

// The full path matters beyond loading: Add looks the effect up in the registry by this same path.
std::string Plugin(const std::string& variant) {
    return std::string(TVT_DIR) + "/tvt_" + variant + ".so";
}

// sox's RMS amplitude of a file, -1 when it cannot tell.
double RmsAmplitude(const std::string& wav) {
    // sox prints its statistics on the error stream, so that is joined to the output that Run
    // returns.
    const std::string text = Run("sox '" + wav + "' -n stat 2>&1");
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))")))
        return std::stod(m[1]);
    return -1;
}

// Sixteen bars of piano quarter notes.
std::string SixteenBars(const std::string& path) {
    // 480 ticks to a quarter note and 500000 microseconds each, so the 64 beats last 32 seconds.
    std::string csv = "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n"
                      "1, 0, End_track\n2, 0, Start_track\n2, 0, Program_c, 0, 0\n";
    int end = 0;
    for (int beat = 0; beat < 64; ++beat) {
        // Eight notes rise in whole tones from 60 to 74 and repeat: beat 9 starts at tick 4320
        // with note 62.
        const int at = beat * 480, note = 60 + (beat % 8) * 2;
        csv += "2, " + std::to_string(at) + ", Note_on_c, 0, " + std::to_string(note) + ", 100\n";
        csv +=
            "2, " + std::to_string(at + 400) + ", Note_off_c, 0, " + std::to_string(note) + ", 0\n";
        // The track ends a full beat after the last note starts, at tick 30720, which is 80 ticks
        // after its release at 30640.
        end = at + 480;
    }
    csv += "2, " + std::to_string(end) + ", End_track\n0, 0, End_of_file\n";
    return CsvMidi(csv, path);
}

// Start has to run first: it opens the song and fills setup and panel, which Add uses. Both
// pointers are borrowed from the main window.
class SongEffects : public ThreeTrackSongTest {
protected:
    void Start(const std::string& file) {
        StartProgram({file});
        // At least two tracks, not an exact number, because the tests open songs of different
        // sizes.
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
        setup = main->Windows.Get<TSetupForm1>();
        panel = EffectsPanelOf(*main);
        ASSERT_TRUE(setup && panel);
    }
    // Registers the library and adds it to the shown chain through the chooser.
    void Add(const std::string& path) {
        TPluginRegistry& registry = setup->VstRegistry();
        registry.PopulateNew(path, false, nullptr, kScanEffects, true);
        const int ix = IndexOfPath(registry.VstEffects, path);
        ASSERT_GE(ix, 0) << path;
        // The click is queued before the chooser opens, because btnAddEffectClick returns only
        // when a choice is made. The chooser is looked up when the timer fires, by which time it
        // is on screen.
        QTimer::singleShot(0, panel, [this, ix] { panel->Chooser()->ButtonOf(ix)->click(); });
        panel->btnAddEffectClick();
    }
    bool Reopen(const std::string& path) {
        main->Doc.MidiFileName = path;
        return main->OpenFile(true, false) == 0;
    }

    TSetupForm1* setup = nullptr;
    TVstEffectsPanel* panel = nullptr;
};

TEST_F(SongEffects, ArrangementStoresTheChainsAndOpeningRestoresThem) {
    Start(song);
    Add(Plugin("gain"));
    Add(Plugin("gain"));
    // Bus -1 shows the chain that the settings keep as PreProcChain. It must be selected before
    // the next Add, which fills whichever chain is shown.
    panel->SelectVSTBus(-1);
    panel->UseModeClick(2);
    Add(Plugin("fxparams"));
    panel->cklVSTEffects->item(0)->setCheckState(Qt::Unchecked);
    Common().ArrFolder = TempPath("");
    ASSERT_TRUE(SaveArr(SaveSender::Other, main->Doc, main->Settings, main->DocHost));
    const std::string arr = main->Doc.ArrFileName;
    // A copy, taken before reopening, since main->Settings is filled anew from the arrangement.
    const SongSettings stored = main->Settings;

    ASSERT_TRUE(Reopen(arr));
    EXPECT_EQ(main->Settings.MainBusChain, stored.MainBusChain);
    EXPECT_EQ(main->Settings.PreProcChain, stored.PreProcChain);
    ASSERT_EQ(panel->Chains().At(0).size(), 2u);
    // The instance number has to survive as well, or the two entries of one library could not be
    // told apart.
    EXPECT_EQ(panel->Chains().At(0)[1]->Instance, 2);
    ASSERT_EQ(panel->Chains().At(-1).size(), 1u);
    // Unchecked in the list but still held by the chain: chk and inUse are separate states.
    EXPECT_FALSE(panel->Chains().At(-1)[0]->chk);
    EXPECT_TRUE(panel->Chains().At(-1)[0]->inUse);
    EXPECT_EQ(panel->btnPreProc->text(), "File");
    // Objects were handed out again, none opened twice.
    EXPECT_EQ(VSTPlugins().Count(), 3u);
}

TEST_F(SongEffects, RealReverbInTheMainChainChangesTheRender) {
    if (!FileExists(kRealReverb)) GTEST_SKIP() << "dpf-plugins-vst is missing";
    if (!HaveTool("sox")) GTEST_SKIP() << "sox is missing";
    Start(SixteenBars(TempPath("bars.mid")));
    // The real engine has to be in place before RenderToFile, as the test measures actual sound.
    ws->RenderFactory = EngineRenderFactory();
    Add(kRealReverb);
    ASSERT_EQ(panel->Chains().At(0).size(), 1u);
    RenderToFile(TempPath("on.wav"));
    panel->cklVSTEffects->item(0)->setCheckState(Qt::Unchecked);
    RenderToFile(TempPath("off.wav"));
    const double on = RmsAmplitude(TempPath("on.wav")), off = RmsAmplitude(TempPath("off.wav"));
    // Rules out a silent file and the -1 of an unreadable one before off is used as divisor.
    ASSERT_GT(off, 0);
    // The difference is relative to the dry render: with off at 0.100, on must lie below 0.095 or
    // above 0.105.
    EXPECT_GT(std::abs(on - off) / off, 0.05) << on << " against " << off;
}

TEST_F(SongEffects, PictureOfAThreeEffectChain) {
    const char* folder = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!folder) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the picture";
    if (!FileExists(kRealReverb)) GTEST_SKIP() << "dpf-plugins-vst is missing";
    Start(song);
    Add(kRealReverb);
    Add(Plugin("fxparams"));
    Add(Plugin("gain"));
    panel->cklVSTEffects->item(1)->setCheckState(Qt::Unchecked);
    // Gives the windows time to lay out and paint before they are grabbed.
    QTest::qWait(200);
    EXPECT_TRUE(main->Windows.Get<TSynthForm>()->window()->grab().save(QString(folder) +
                                                                       "/vst-effects-panel.png"));
    // The rack floating on its own, at its full size.
    TSynthForm* rack = main->Windows.Get<TSynthForm>();
    rack->Showontop(0, 0);
    QTest::qWait(300);
    EXPECT_TRUE(rack->grab().save(QString(folder) + "/vst-effects-rack-floating.png"));
}

} // namespace
} // namespace tv::test
