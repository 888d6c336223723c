// Override rows on a real plug-in instrument (Debian's Kars) in the running program: a row
// saved with its program file and read back into a new instance, the track bound on "Close"
// and put back on the default SoundFont by "Clear row", and a row of a library that is no
// registered plug-in falling back to the default SoundFont.
#include "app/hosts/app_override_host.h"
#include "app_fixture.h"
#include "banks/override_table.h"
#include "banks/sf2_pool.h"
#include "banks/ui/sf2_override_form.h"
#include "core/song.h"
#include "options/ui/setup_form.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/riff_builder.h"
#include "tests/support/temp_files.h"
#include "vst/registry/plugin_registry.h"
#include "vst/ui/vst_editor_window.h"
#include "vst/vst_host.h"
#include "vst/vst_plugin.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

namespace tv::test {
namespace {

// Runs the override table against a live program and a real shared library. The fixture opens the
// three-track song, registers the library with the setup form's registry and checks that the table
// talks to this program's host. The tests then change the General MIDI row of program 0 through
// ChooseVsti, ReadOverrides or the override form, and follow the effect into the plug-in instance,
// its editor window and the song's track. The table, the song and the plug-in list are reached
// through global accessors, so each step sees what the previous one left there.
constexpr const char* kKars = "/usr/lib/vst/Kars-vst.so";

// Matches by the exact path string, so the caller must pass the same spelling the instance was
// loaded with. The pointer is tested first, so an empty slot adds 0 instead of being read.
int OpenObjectsOf(const std::string& library) {
    int n = 0;
    for (size_t i = 0; i < VSTPlugins().Count(); ++i)
        n += VSTPlugins().At(i) && VSTPlugins().At(i)->FVSTFileName == library;
    return n;
}

class OverrideFormVstRows : public ThreeTrackSongTest {
protected:
    void SetUp() override {
        ThreeTrackSongTest::SetUp();
        // A skip or failed assertion only returns from the function it stands in, so a skip in the
        // base set-up has to be asked for here before the program is started.
        if (IsSkipped()) return;
        if (!FileExists(kKars)) GTEST_SKIP() << "dpf-plugins-vst is not installed";
        StartProgram({song});
        ASSERT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        setup = main->Windows.Get<TSetupForm1>();
        ASSERT_NE(setup, nullptr);
        // The library must be among the registered instruments before a row can use it; the last
        // test shows what a row gets without this.
        setup->VstRegistry().PopulateNew(kKars, false, nullptr, kScanInstruments, true);
        ASSERT_GE(IndexOfPath(setup->VstRegistry().VstInsts, kKars), 0);
        ASSERT_EQ(Overrides().Host, main->OverrideHostOfApp.get());
    }
    // Program 0's General MIDI row and its index in the program's list.
    TBanksPresets& Grand(size_t* index = nullptr) {
        // The three zeros are the row's key, the "0-0-0" of the ini file. When no row matches, the
        // failure is recorded, index stays as the caller set it and the first row stands in,
        // because a reference must be returned.
        auto& rows = Overrides().AllBanksPresets[0];
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->Group == 0 && rows[i]->BankH == 0 && rows[i]->BankL == 0) {
                if (index) *index = i;
                return *rows[i];
            }
        ADD_FAILURE() << "no General MIDI row of program 0";
        return *rows[0];
    }
    int PianoTrack() {
        // Tracks count from 1, which leaves 0 free to mean that no track uses channel 0.
        for (int t = 1; t <= Song().NumTracks; ++t)
            if (Song().TrackInfo[size_t(t)].MidiChnl == 0) return t;
        return 0;
    }
    TSetupForm1* setup = nullptr;
};

TEST_F(OverrideFormVstRows, RowIsSavedWithItsProgramFileAndReadBackIntoANewInstance) {
    TOverrideTable& table = Overrides();
    TBanksPresets& row = Grand();
    ASSERT_TRUE(table.ChooseVsti(row, 0, kKars, ""));
    TVSTPlugin* first = OverridePlugin(*main, row);
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->FnumParams, 0);
    TVSTEWindow* editor = TVSTEWindow::Of(*first);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->ByOverride);
    // The lookup answers the instance, with the library as the file.
    std::string file;
    uint8_t bank = 0, program = 0;
    int8_t volume = 0;
    // A plug-in is answered as its negated number: a row with VSTi 1 gives -1.
    EXPECT_EQ(table.GetSfOverride(file, bank, program, volume, true), -row.VSTi);
    EXPECT_EQ(file, kKars);

    // A parameter moved away from its default is what the program file must bring back.
    const int param = first->FnumParams - 1;
    // Picks the end of the range farther from the current value: 0.7 gives 0 and 0.2 gives 1, so
    // the saved value differs from the present one by at least a half.
    const float saved = first->GetParameter(param) > 0.5f ? 0.0f : 1.0f;
    first->SetParameter(param, saved);
    editor->cbChnl0->setChecked(true);
    // Set before writing, because the program file's name starts with this file's stem, "Mine".
    table.OvrFile = TempPath("Mine.sf2ovr");
    ASSERT_TRUE(table.WriteOverrides());
    EXPECT_EQ(MemIniFile(table.OvrFile).ReadString("VSTI Bank 0 Override", "0-0-0"),
              std::string(kKars) + "|Default|255|0|0|1|0");
    // The name joins the stem, the row's key, the library's stem and the plug-in's id as a signed
    // decimal, so an id with its top bit set appears with a minus sign.
    const std::string programFile = table.DataFolder + "Mine-0-0-0-Kars-vst-" +
                                    std::to_string(int32_t(LittleEndianId(first->FuID))) + ".ovr";
    ASSERT_TRUE(FileExists(programFile)) << programFile;

    // Moves the live value to the opposite end after saving, so a match further down can only come
    // from the program file.
    first->SetParameter(param, 1.0f - saved);
    table.ReadOverrides("");
    EXPECT_EQ(OpenObjectsOf(kKars), 1); // the first instance was closed
    // The old instance is gone after the read, so first and editor must not be used any more; row
    // and plug-in are both looked up afresh.
    TBanksPresets& reread = Grand();
    EXPECT_EQ(reread.Sf2Bank, 255);
    EXPECT_TRUE(reread.ForceChannel0);
    EXPECT_FALSE(reread.LockProgram);
    TVSTPlugin* second = OverridePlugin(*main, reread);
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->GetParameter(param), saved);
    ASSERT_NE(TVSTEWindow::Of(*second), nullptr);
    EXPECT_TRUE(TVSTEWindow::Of(*second)->cbChnl0->isChecked());
}

TEST_F(OverrideFormVstRows, CloseBindsTheTrackAndClearRowPutsItBackOnTheDefault) {
    TOverrideTable& table = Overrides();
    size_t index = 0;
    TBanksPresets& row = Grand(&index);
    ASSERT_TRUE(table.ChooseVsti(row, 0, kKars, ""));
    TVSTPlugin* kars = OverridePlugin(*main, row);
    ASSERT_NE(kars, nullptr);
    const int piano = PianoTrack();
    ASSERT_GT(piano, 0);
    auto* form = main->Windows.Get<TSf2OverrideForm>();
    ASSERT_NE(form, nullptr);
    form->show();
    Pump();
    QTest::mouseClick(form->btnClose, Qt::LeftButton);
    Pump();
    EXPECT_EQ(Song().TrackInfo[size_t(piano)].VSTInstrument, kars);

    form->show();
    Pump();
    // Takes the position Grand found in program 0's list, so the form and the test work on the
    // same row.
    form->SelectRow(0, index);
    ASSERT_TRUE(form->btnClearRow->isVisible() && form->btnClearRow->isEnabled());
    EXPECT_TRUE(form->btnEditVsti->isEnabled());
    QTest::mouseClick(form->btnClearRow, Qt::LeftButton);
    Pump();
    const TrackInfoRec& ti = Song().TrackInfo[size_t(piano)];
    EXPECT_EQ(ti.VSTInstrument, nullptr);
    // Without this check two null pointers would compare equal on the next line and pass.
    ASSERT_NE(ti.Progs[ti.currProg].Sf2, nullptr);
    EXPECT_EQ(ti.Progs[ti.currProg].Sf2, Sf2Pool().DefSf2());
    // The cleared instance is closed as well, so from here kars may be compared but not
    // dereferenced.
    EXPECT_EQ(OpenObjectsOf(kKars), 0);
    EXPECT_EQ(row.VSTi, 0);
    EXPECT_NE(row.Sf2Bank, 255);
    form->hide();
}

TEST_F(OverrideFormVstRows, LibraryThatIsNoRegisteredPluginFallsBackToTheDefault) {
    const std::string fake = TempPath("NotAPlugin.so");
    // The file exists and begins with the ELF signature but holds nothing else, so it cannot be
    // loaded as a library.
    WriteFile(fake, {0x7f, 'E', 'L', 'F'});
    const std::string ovr = TempPath("Fake.sf2ovr");
    {
        MemIniFile ini(ovr);
        ini.WriteString("VSTI Bank 0 Override", "0-0-0", fake + "|Synth|255|3|0|0|0");
        ASSERT_TRUE(ini.UpdateFile());
    }
    // Queued ahead of the read, since the question comes up while ReadOverrides runs.
    ui.Answer({mrNo}); // not loaded while it is not installed
    Overrides().OvrFile = ovr;
    Overrides().ReadOverrides("");
    const TBanksPresets& row = Grand();
    EXPECT_EQ(row.VSTi, 0);
    // Nothing of the saved row survives: the name "Synth", bank 255 and preset 3 are all replaced
    // by the default's values.
    EXPECT_EQ(row.PresetName, "Default");
    EXPECT_EQ(row.SoundFont, main->Ws.Program.DefSf2FileName);
    EXPECT_EQ(row.Sf2Bank, 0);
    EXPECT_EQ(row.Sf2Preset, 0);
}

} // namespace
} // namespace tv::test
