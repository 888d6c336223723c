// The Synth Rack's effects panel in the program with the test plug-ins: adding through the
// chooser (a second instance of a library in use), dropping an effect another chain holds,
// "Assign Bus", the refusals while a render writes one file per channel, and the default
// chains of the settings file.
#include "app_fixture.h"

#include "app/synth_rack/not_allowed_form.h"
#include "app/synth_rack/vst_effects_panel.h"
#include "core/song.h"
#include "engine/render/play_notes.h"
#include "options/ui/plugin_grid.h"
#include "options/ui/plugin_page.h"
#include "options/ui/setup_form.h"
#include "platform/ini_file.h"
#include "platform/ui_host.h"
#include "tests/vst/plugins/tvt_report.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/effect_chooser.h"
#include "vst/ui/vst_editor_window.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace tv::test {
namespace {

std::string Plugin(const std::string& variant) {
    return std::string(TVT_DIR) + "/tvt_" + variant + ".so";
}

// A render that writes a file, for the refusals.
class FileRender : public SongRender {
public:
    // Nothing runs behind this render, so there is nothing to stop.
    void Stop() override {}
    // This alone refuses nothing: the refusals also need Output.SeparateChannels, which the test
    // sets itself.
    bool WritingFile() const override { return true; }
};

// Open comes first in a test, since the other helpers use the setup and panel pointers it fills.
class EffectsPanel : public ThreeTrackSongTest {
protected:
    void Open() {
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        setup = main->Windows.Get<TSetupForm1>();
        panel = EffectsPanelOf(*main);
        ASSERT_NE(setup, nullptr);
        ASSERT_NE(panel, nullptr);
    }
    TPluginRegistry& Registry() { return setup->VstRegistry(); }
    int Register(const std::string& variant) {
        Registry().PopulateNew(Plugin(variant), false, nullptr, kScanEffects, true);
        // The index holds only until another library is registered, because the list has its own
        // order: in the last test gain is registered before fxparams yet stands behind it.
        return IndexOfPath(Registry().VstEffects, Plugin(variant));
    }
    // "Add Fx" with the chooser's button of entry ix clicked.
    void AddFromChooser(int ix) {
        // Queued ahead of the call below, which waits in the chooser until a button is clicked.
        // The lambda runs inside that wait, when Chooser() has a window to return.
        QTimer::singleShot(0, panel, [this, ix] {
            ASSERT_NE(panel->Chooser(), nullptr);
            panel->Chooser()->ButtonOf(ix)->click();
        });
        panel->btnAddEffectClick();
    }
    // The "Not allowed" text a command shows, empty when it shows none.
    QString Refusal(const std::function<void()>& command) {
        auto seen = std::make_shared<QString>();
        // When the command opens the form, this fires inside the form's own event loop, reads the
        // text and closes it. When no form opens, it fires in the Pump below, finds no modal
        // window and leaves the text empty. Without that Pump the pending timer could catch the
        // form of a later command.
        QTimer::singleShot(0, panel, [seen] {
            if (auto* form = qobject_cast<TNotAllowedForm*>(QApplication::activeModalWidget())) {
                *seen = form->Label1->text();
                EXPECT_TRUE(form->Timer1->isActive());
                form->btnOK->click();
            }
        });
        command();
        Pump();
        return *seen;
    }
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (int i = 0; i < panel->cklVSTEffects->count(); ++i)
            lines.push_back(panel->cklVSTEffects->item(i)->text().toStdString());
        return lines;
    }

    TSetupForm1* setup = nullptr;
    TVstEffectsPanel* panel = nullptr;
};

TEST_F(EffectsPanel, SameEffectTwiceOpensASecondInstanceWithItsEditor) {
    Open();
    const int gain = Register("gain");
    ASSERT_GE(gain, 0);
    AddFromChooser(gain);
    // The first object is already in use by the chain, so the same library has to be opened again.
    AddFromChooser(gain);
    const auto& chain = panel->Chains().At(0);
    ASSERT_EQ(chain.size(), 2u);
    EXPECT_EQ(chain[0]->Instance, 1);
    EXPECT_EQ(chain[1]->Instance, 2);
    for (TVSTPlugin* fx : chain) {
        EXPECT_TRUE(fx->inUse);
        EXPECT_TRUE(fx->chk);
        ASSERT_NE(TVSTEWindow::Of(*fx), nullptr);
        EXPECT_TRUE(TVSTEWindow::Of(*fx)->isVisible());
    }
    ASSERT_EQ(Lines().size(), 2u);
    // Compares only the start of the line; what follows the bracket is left open.
    EXPECT_EQ(Lines()[1].rfind("tvt_gain [2] (", 0), 0u) << Lines()[1];
    // The stored form follows for the arrangement and the render.
    ASSERT_EQ(ws->Settings.MainBusChain.size(), 2u);
    // The settings must carry the instance number as well as the file name, since both entries
    // name the same library.
    EXPECT_EQ(ws->Settings.MainBusChain[1].Instance, 2);
    EXPECT_EQ(ws->Settings.MainBusChain[1].FileName, Plugin("gain"));
}

// An effect added before any render starts at the output's rate and the render's block size.
TEST_F(EffectsPanel, AnEffectOpensAtTheOutputsRateAndBlockSize) {
    Open();
    const int gain = Register("gain");
    ASSERT_GE(gain, 0);
    AddFromChooser(gain);
    const auto& chain = panel->Chains().At(0);
    ASSERT_EQ(chain.size(), 1u);
    // Zeroed first, so a plug-in that does not answer leaves values that fail the checks below.
    tvt::Report report{};
    // The test plug-in answers this private call by writing the rate and block size it was given
    // into the report.
    chain[0]->VendorSpecific(tvt::kTvtIndex, tvt::kTvtReport, &report, 0);
    EXPECT_EQ(report.sampleRate, float(ws->Options.SamplesPerSec));
    EXPECT_EQ(report.blockSize, engine::kBufferSize);
}

TEST_F(EffectsPanel, DroppingAnEffectOfAnotherChainKeepsItAndItsEditor) {
    Open();
    AddFromChooser(Register("gain"));
    TVSTPlugin* fx = panel->Chains().At(0).at(0);
    // Puts the same object into chain 3 as well, not a second instance, so two chains now hold it.
    panel->AddVSTEffect(3, "shared", fx, true, true, 0, -1, -1, false, false, 50);
    // The drop works on the shown chain and its current row, so both are set before it.
    panel->SelectVSTBus(0);
    panel->cklVSTEffects->setCurrentRow(0);
    panel->btnDropEffectClick();
    EXPECT_TRUE(panel->Chains().At(0).empty());
    // Chain 3 must still hold this very pointer, which is why neither the use mark nor the editor
    // may go yet.
    EXPECT_EQ(panel->Chains().At(3), TEffectChainSet::Chain{fx});
    EXPECT_TRUE(fx->inUse);
    ASSERT_NE(TVSTEWindow::Of(*fx), nullptr);
    EXPECT_TRUE(TVSTEWindow::Of(*fx)->isVisible());
    // Out of its last chain it leaves use and its editor is hidden; the object stays open.
    panel->SelectVSTBus(3);
    panel->btnDropALLEffectsClick();
    EXPECT_FALSE(fx->inUse);
    EXPECT_FALSE(TVSTEWindow::Of(*fx)->isVisible());
    // Only the chain let go of it; the plug-in itself remains loaded and can be handed out again.
    EXPECT_TRUE(isVstOk(fx));
}

TEST_F(EffectsPanel, AssignBusStoresMainXAsMain) {
    Open();
    int track = 0;
    // Tracks count from 1, so 0 can mean that none was found. The loop stops at the first track
    // that has a channel, because the bus is stored by channel.
    for (int t = 1; t <= Song().NumTracks && !track; ++t)
        if (Song().TrackInfo[size_t(t)].MidiChnl >= 0) track = t;
    ASSERT_GT(track, 0);
    TrackInfoRec& ti = Song().TrackInfo[size_t(track)];
    ti.Selected = true;
    const size_t chnl = size_t(ti.MidiChnl);
    // The order matters: -1 follows 4, so a stored 0 shows that a new value was written and not
    // that the entry was still untouched.
    for (const auto& [bus, stored] : std::vector<std::pair<int, int>>{{4, 4}, {-1, 0}, {16, 16}}) {
        panel->SelectVSTBus(bus);
        panel->btnVSTBusClick();
        EXPECT_EQ(ws->Doc.MidiChnlToVSTBus[chnl], stored) << bus;
    }
    // The button belongs to the chain of bus -1 and is enabled for that one alone; the loop ends
    // with bus 16 shown.
    EXPECT_TRUE(panel->btnPreProc->isEnabled() == (panel->VstBusChain == -1));
}

TEST_F(EffectsPanel, ChangesAreRefusedWhileARenderWritesOneFilePerChannel) {
    Open();
    AddFromChooser(Register("gain"));
    AddFromChooser(Register("fxparams"));
    TVSTPlugin* first = panel->Chains().At(0).at(0);
    // The second row, so that moving up is possible and only the render can be the reason for a
    // refusal.
    panel->cklVSTEffects->setCurrentRow(1);
    ws->Render = std::make_unique<FileRender>();
    // Both conditions are needed: a render that writes a file, and one file per channel.
    ws->Output.SeparateChannels = true;
    struct Case {
        const char* text;
        std::function<void()> command;
    } cases[] = {
        {"Cannot drop effect now!", [&] { panel->btnDropEffectClick(); }},
        {"Cannot drop effects now!", [&] { panel->btnDropALLEffectsClick(); }},
        {"Cannot re-arrange effect now!", [&] { panel->btnVSTEffUpClick(); }},
        {"Cannot re-arrange effects now!", [&] { panel->btnVSTEffDnClick(); }},
        {"Cannot change bus assignment now!", [&] { panel->btnVSTBusClick(); }},
        {"Cannot change effect state now!",
         [&] { panel->cklVSTEffects->item(0)->setCheckState(Qt::Unchecked); }},
        {"Cannot add effects now!",
         [&] { panel->AddVSTEffect(5, "x", first, true, true, 0, -1, -1, false, false, 50); }},
    };
    // The commands run one after another on the same chain, so one that got through would also
    // disturb the cases after it.
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(c.command).toStdString(), c.text);
    EXPECT_EQ(panel->Chains().At(0).size(), 2u);
    EXPECT_EQ(panel->Chains().At(0)[0], first);
    EXPECT_TRUE(first->chk);
    // The list had already changed its box when the change was refused, so the panel has to set
    // the check mark back.
    EXPECT_EQ(panel->cklVSTEffects->item(0)->checkState(), Qt::Checked);
    EXPECT_TRUE(panel->Chains().At(5).empty());
    // A render writing one master file allows them.
    ws->Output.SeparateChannels = false;
    EXPECT_EQ(Refusal([&] { panel->btnVSTEffUpClick(); }), "");
    // The render still writes a file, but the move now succeeds: the effect of row 1 has taken the
    // place of the first.
    EXPECT_NE(panel->Chains().At(0)[0], first);
    ws->Render.reset();
}

TEST_F(EffectsPanel, DefaultChainsSaveReadAndErase) {
    Open();
    // At file open an empty settings file says nothing.
    const std::vector<std::string> atOpen = ui.Texts();
    // Compares with ReadVSTDefaults(true) at the end of this test, which does show this message
    // when nothing is saved.
    EXPECT_EQ(std::count(atOpen.begin(), atOpen.end(),
                         "No default VST effects saved! Use \"Set Default\" to save."),
              0);
    AddFromChooser(Register("gain"));
    TVSTPlugin* fx = panel->Chains().At(0).at(0);
    // Changed before saving, so that the false seen after reading back has to come through the
    // settings file.
    fx->replace = false;
    panel->SelectVSTBus(-1);
    panel->UseModeClick(1);
    EXPECT_EQ(panel->btnPreProc->text(), "Spkrs");
    panel->SelectVSTBus(0);
    // With bus 0 shown this choice has no auxiliary bus to save, so it ends in the message and the
    // test goes on to save with choice 0.
    panel->SaveFxDefaultClick(4);
    EXPECT_EQ(ui.Texts().back(), "No auxiliary bus selected!");
    panel->SaveFxDefaultClick(0);
    // The section depends on the program's own word size, so 64-bit plug-in paths are kept apart
    // from the others.
    const std::string section =
        kOwnDLLType == T64BIT ? "Default VST Effects 64" : "Default VST Effects";
    // Opened after the save, so it reads what was really written to disk.
    MemIniFile ini(SettingsFile());
    const std::string value = ini.ReadString(section, "tvt_gain", "");
    // The key is the effect's name and the value begins with its full path; only this beginning is
    // compared.
    EXPECT_EQ(value.rfind(Plugin("gain") + "?1^0;", 0), 0u) << value;
    EXPECT_EQ(ini.ReadString(kOwnDLLType == T64BIT ? "Default VST MX Effects 64"
                                                   : "Default VST MX Effects",
                             "Use mode", ""),
              "1");

    // Both steps come before the read: the effect must be out of use and out of its chain, or a
    // second instance would be needed instead of the free object.
    panel->ClearVSTUsage();
    panel->ClearAllBuses();
    // Moves the mode away from the saved 1, so that "Spkrs" further down can come only from the
    // defaults.
    panel->UseModeClick(0);
    panel->ReadVSTDefaults(true);
    ASSERT_EQ(panel->Chains().At(0).size(), 1u);
    EXPECT_EQ(panel->Chains().At(0)[0], fx) << "the free object is handed out again";
    EXPECT_FALSE(fx->replace);
    EXPECT_TRUE(fx->chk);
    EXPECT_EQ(panel->btnPreProc->text(), "Spkrs");

    panel->EraseAllDefVSTFx();
    // A new MemIniFile reads the file again; the ini above still holds the contents from before
    // the erase.
    EXPECT_FALSE(MemIniFile(SettingsFile()).SectionExists(section));
    panel->ReadVSTDefaults(true);
    EXPECT_EQ(ui.Texts().back(), "No default VST effects saved! Use \"Set Default\" to save.");
}

TEST_F(EffectsPanel, BypassAllDisablesTheLinesAndReachesTheSettings) {
    Open();
    AddFromChooser(Register("gain"));
    panel->cbBypassAllEffects->click();
    // Bypassing disables the line but does not remove the effect from the chain, so the second
    // click can bring everything back.
    EXPECT_FALSE(panel->cklVSTEffects->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_TRUE(ws->Settings.BypassAll);
    // The effect's own editor follows too: its switch cannot be used while everything is bypassed.
    EXPECT_FALSE(TVSTEWindow::Of(*panel->Chains().At(0)[0])->cbActive->isEnabled());
    panel->cbBypassAllEffects->click();
    EXPECT_TRUE(panel->cklVSTEffects->item(0)->flags() & Qt::ItemIsEnabled);
    EXPECT_FALSE(ws->Settings.BypassAll);
}

// The options' "Add to chain": every marked effect, in list order, joins the chain the rack
// shows, checked, visible and mixed at 50; the grid's double click does the same.
TEST_F(EffectsPanel, PluginPagesAddToChainFillsTheShownChain) {
    Open();
    ASSERT_GE(Register("gain"), 0);
    ASSERT_GE(Register("fxparams"), 0);
    // Chosen before the button is pressed, because the options page adds to whichever chain the
    // rack shows.
    panel->SelectVSTBus(2);
    for (const auto& record : Registry().VstEffects)
        record->Selected = true;
    setup->btnAddToChainClick();
    const auto& chain = panel->Chains().At(2);
    ASSERT_EQ(chain.size(), 2u);
    // Gain was registered first but comes second, so the chain follows the registry's list and not
    // the order of registration.
    EXPECT_EQ(chain[0]->FVSTFileName, Plugin("fxparams"));
    EXPECT_EQ(chain[1]->FVSTFileName, Plugin("gain"));
    for (TVSTPlugin* fx : chain) {
        EXPECT_EQ(fx->MixVal, 50);
        EXPECT_TRUE(fx->chk);
        EXPECT_EQ(fx->Bus, 2);
        ASSERT_NE(TVSTEWindow::Of(*fx), nullptr);
        EXPECT_TRUE(TVSTEWindow::Of(*fx)->isVisible());
    }
    EXPECT_EQ(Lines().size(), 2u);
    // The Main chain stays empty, so the effects went to the shown bus alone.
    EXPECT_TRUE(panel->Chains().At(0).empty());

    // A double click on a row adds that effect once more, as a new instance.
    setup->SelectEffectsRow(1);
    // Sends the grid's signal directly in place of a mouse event; row 1 is gain, as the order
    // above shows.
    emit setup->VstEffectsPage->grid->doubleClicked(
        setup->VstEffectsPage->grid->model()->index(1, 0));
    // chain is a reference to the panel's own list, so it shows the added effect without being
    // fetched again.
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[2]->FVSTFileName, Plugin("gain"));
    EXPECT_EQ(chain[2]->Instance, 2);
}

} // namespace
} // namespace tv::test
