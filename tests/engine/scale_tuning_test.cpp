// The tuning in force: named tunings of "Tuning scales.txt", SCALA imports with key maps, the
// per-key table and the settings and arrangement keys.
#include "core/common.h"
#include "engine/tuning/scale_tuning.h"
#include "engine/tuning/tuning_scales_file.h"
#include "platform/format.h"
#include "platform/ini_file.h"
#include "platform/number_text.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tv::engine {
namespace {

// Runs ScaleTuning against real files in temporary folders and a scripted user interface, and
// reads the outcome from the per-key table that the tuning fills. A test calls Load first, then
// selects, edits, imports or restores a tuning and checks the table, the recorded messages and the
// stored keys. SetUp points the global Common() paths at the temporary folders, so settings
// written by a save land there. Tests that need a second reader build another ScaleTuning over the
// same files.
class ScaleTuningTest : public testing::Test {
protected:
    // Cents by which each of the 128 MIDI keys departs from equal temperament. It stands before
    // the tuning, which holds on to it: members are built in this order and destroyed in reverse,
    // so the table outlives its writer.
    std::array<float, 128> table{};
    ScaleTuning tuning{table};
    // Answers and file choices are queued here before the call that asks for them; the texts shown
    // are kept in order for checking.
    test::ScriptedUi ui;
    // Both paths end in a slash because file names are appended to them directly.
    std::string data = test::TempPath("data/"), app = test::TempPath("app/");

    // The folders must exist before WriteText runs, as an output stream creates a file but no
    // folder. Only the application folder gets a tuning list; the data folder starts without one.
    void SetUp() override {
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(app);
        Common().IniFileName = test::TempPath("Tonvale.ini");
        Common().DataFolder = data;
        Common().AppFolder = app;
        // Kirnberger stands in both sections with different values, -14 against -13.69 for note 4,
        // so a test can tell which section was used. Only2 exists in "Scales2" alone and has three
        // values.
        WriteText(app + "Tuning scales.txt", "[Scales]\nWerckmeister=0,-10,-8,-6,-10,-2,-12,-4,"
                                             "-8,-12,-4,-8\nEqual Temperament=0,0,0,0,0,0,0,0,0,"
                                             "0,0,0\nKirnberger=0,-10,-7,-6,-14,-2,-10,-4,-8,"
                                             "-11,-4,-12\n[Scales2]\nKirnberger=0,-10,-6.843,-6,"
                                             "-13.69,-2,-10,-3.42,-8,-10.26,-4,-12\nOnly2=0,1,2\n");
    }
    // Binary mode keeps the line endings as given. The stream is a temporary that closes at the
    // end of the statement, so the file is complete when the next line reads it.
    static void WriteText(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Returns the size of the list if the name is absent, which the delete test uses to show an
    // entry is gone. Look the index up again after a save or delete, since the entries shift.
    int IndexOf(const std::string& name) {
        const auto& names = tuning.Names();
        return int(std::find(names.begin(), names.end(), name) - names.begin());
    }
};

TEST_F(ScaleTuningTest, ListsTheFileWithEqualTemperamentFirstAndPrefersScales2) {
    tuning.Load(data, app);
    // The names of both sections are merged: Kirnberger appears once, and the others follow Equal
    // Temperament in alphabetical order although Werckmeister comes first in the file.
    EXPECT_EQ(tuning.Names(), (std::vector<std::string>{"Equal Temperament", "Kirnberger", "Only2",
                                                        "Werckmeister"}));
    EXPECT_EQ(tuning.Selected(), 0);
    EXPECT_EQ(tuning.DefaultScale(), 0);
    // Equal Temperament can be neither edited, saved nor deleted, so all three must be false.
    EXPECT_FALSE(tuning.DeviationsEnabled() || tuning.SaveEnabled() || tuning.DeleteEnabled());
    tuning.Select(IndexOf("Kirnberger"));
    EXPECT_DOUBLE_EQ(tuning.Deviation(4), -13.69);
    // The same deviation as a frequency ratio with eight decimals; no deviation gives exactly 1.
    EXPECT_EQ(FactorText(tuning.Deviation(4)), "0.99212354");
    EXPECT_EQ(FactorText(0), "1.00000000");
    EXPECT_TRUE(tuning.DeviationsEnabled() && tuning.SaveEnabled() && tuning.DeleteEnabled());
    // A tuning with fewer values leaves the other notes equal-tempered.
    tuning.Select(IndexOf("Only2"));
    EXPECT_EQ(tuning.Deviation(2), 2);
    EXPECT_EQ(tuning.Deviation(4), 0);
}

TEST_F(ScaleTuningTest, KeyNoteMovesTheDeviationsOverAllOctaves) {
    tuning.Load(data, app);
    tuning.Select(IndexOf("Werckmeister"));
    // Notes count from the key note, so note 10 in D is (10 + 2) % 12 = 0, a C. No other note of
    // Werckmeister has -14, so the value can only come from this edit.
    tuning.SetDeviation(10, -14); // note C above the key note D
    tuning.SetRootKey(2);
    for (int k = 0; k < 128; k += 12)
        EXPECT_EQ(table[size_t(k)], -14) << k;
    // Note 0 of the tuning now falls on D, and its deviation of 0 with it.
    for (int k = 2; k < 128; k += 12)
        EXPECT_EQ(table[size_t(k)], 0) << k;
    EXPECT_EQ(table[3], -10); // note 1 above D
}

TEST_F(ScaleTuningTest, SelectingATuningAppliesItAtOnce) {
    tuning.Load(data, app);
    tuning.Select(IndexOf("Werckmeister"));
    // Key 60 is a C, so key 61 is note 1 with -10. No separate apply step comes between Select and
    // this check.
    EXPECT_EQ(table[61], -10);
    EXPECT_EQ(table[60], 0);
    tuning.Select(0);
    EXPECT_EQ(table[61], 0);
}

TEST_F(ScaleTuningTest, SaveDeleteMakeDefaultAndReset) {
    tuning.Load(data, app);
    tuning.Select(IndexOf("Werckmeister"));
    // Half a cent shows the difference between the two sections: "Scales" stores -10, "Scales2"
    // stores -9.5.
    tuning.SetDeviation(1, -9.5);
    tuning.SaveScaleTuning("Mine");
    EXPECT_EQ(tuning.Names().back(), "Werckmeister");
    EXPECT_EQ(tuning.Selected(), IndexOf("Mine"));
    // Written to the data folder only, whole numbers in "Scales" and exact ones in "Scales2".
    const MemIniFile saved(data + "Tuning scales.txt");
    EXPECT_EQ(saved.ReadString("Scales", "Mine"), "0,-10,-8,-6,-10,-2,-12,-4,-8,-12,-4,-8");
    EXPECT_EQ(saved.ReadString("Scales2", "Mine"), "0,-9.5,-8,-6,-10,-2,-12,-4,-8,-12,-4,-8");
    // The new file in the data folder also carries the tunings that came from the application
    // folder, so nothing is lost once that copy is the one read.
    EXPECT_EQ(saved.ReadString("Scales", "Kirnberger"), "0,-10,-7,-6,-14,-2,-10,-4,-8,-11,-4,-12");
    EXPECT_FALSE(MemIniFile(app + "Tuning scales.txt").ValueExists("Scales", "Mine"));
    // With no arrangement open, saving also records the choice in the settings file. The fallback
    // of -1 tells a stored root key of 0 from a missing one.
    const MemIniFile settings(Common().IniFileName);
    EXPECT_EQ(settings.ReadString("Options", "Tuning scale"), "Mine");
    EXPECT_EQ(settings.ReadInteger("Options", "Tuning root key", -1), 0);

    // A fresh object has only the files to go by, so finding -9.5 proves that the exact value was
    // read back. It writes to the same table as the first one.
    ScaleTuning reread{table};
    reread.Load(data, app); // the data folder's copy now wins
    reread.Select(IndexOf("Mine"));
    EXPECT_EQ(reread.Names()[size_t(reread.Selected())], "Mine");
    EXPECT_DOUBLE_EQ(reread.Deviation(1), -9.5);

    tuning.MakeDefault();
    EXPECT_EQ(tuning.DefaultScaleName(), "Mine");
    // Deleting the default asks first; the default falls back to Equal Temperament.
    ui.Answer({mrCancel});
    tuning.Delete();
    EXPECT_EQ(IndexOf("Mine"), 2);
    ui.Answer({mrYes});
    tuning.Delete();
    EXPECT_EQ(ui.Texts().back(),
              "Are you sure you want to deletec this Scale from the \"Scales\" file?");
    // An index equal to the size of the list means the name was not found.
    EXPECT_EQ(IndexOf("Mine"), int(tuning.Names().size()));
    EXPECT_EQ(tuning.DefaultScaleName(), "Equal Temperament");
    // Mine was at index 2; with it gone, Only2 moves up from 3 to 2 and becomes the selection.
    EXPECT_EQ(tuning.Selected(), IndexOf("Only2")); // the same index again
    // The last entry removed: the one before it is selected.
    tuning.Select(IndexOf("Werckmeister"));
    ui.Answer({mrYes});
    tuning.Delete();
    EXPECT_EQ(tuning.Selected(), IndexOf("Only2"));
    // "Equal Temperament" is read-only.
    tuning.Select(0);
    // The answer is yes, so a refusal can't be put down to the user.
    ui.Answer({mrYes});
    tuning.Delete();
    EXPECT_EQ(tuning.Names().front(), "Equal Temperament");

    // Starts from a tuning that is both selected and the default, so Reset has to clear both as
    // well as the deviations and the table.
    tuning.Select(IndexOf("Kirnberger"));
    tuning.MakeDefault();
    tuning.Reset();
    EXPECT_EQ(tuning.Selected(), 0);
    EXPECT_EQ(tuning.DefaultScale(), 0);
    EXPECT_EQ(tuning.Deviation(4), 0);
    EXPECT_FALSE(tuning.DeviationsEnabled() || tuning.SaveEnabled() || tuning.DeleteEnabled());
    EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](float c) { return c == 0; }));
}

TEST_F(ScaleTuningTest, SaveFailureIsReportedWithThePath) {
    // The folder "missing/" is never created, so the save can't open its file. Loading still finds
    // Werckmeister in the application folder.
    tuning.Load(data + "missing/", app);
    tuning.Select(IndexOf("Werckmeister"));
    tuning.SaveScaleTuning("Mine");
    // An ASSERT, because the next check reads the first text and needs it to exist.
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "Could not save Scale Tuning file: \"" + data +
                                 "missing/Tuning scales.txt\".\r\nPlease try again later.");
}

TEST_F(ScaleTuningTest, SaveWithAnArrangementMarksItChanged) {
    int changed = 0;
    // Both hooks are set before the save that consults them. With an arrangement present, the
    // choice belongs to it: the hook is called once and the settings file gets no "Tuning scale".
    tuning.Hooks.HasArrangement = [] { return true; };
    tuning.Hooks.ArrHasChanged = [&] { ++changed; };
    tuning.Load(data, app);
    tuning.Select(IndexOf("Werckmeister"));
    tuning.SaveScaleTuning("Mine");
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(MemIniFile(Common().IniFileName).ValueExists("Options", "Tuning scale"));
}

TEST_F(ScaleTuningTest, TwelveNoteScalaImportTunesTheTable) {
    WriteText(data + "pyth.scl", "! pyth\n12-tone Pythagorean\n12\n256/243\n9/8\n32/27\n81/64\n"
                                 "4/3\n1024/729\n3/2\n128/81\n27/16\n16/9\n243/128\n2/1\n");
    tuning.Load(data, app);
    // Queues the file that the open dialog will return.
    ui.Choose({data + "pyth.scl"});
    tuning.OpenScalaScale();
    EXPECT_EQ(ui.openDialogs[0], "Open SCALA scale file|*.scl|*.scl|");
    // A reference, so the checks after CloseAndApply see the edited scale and not an earlier copy.
    const TScalaRec& s = tuning.ScalaFile;
    EXPECT_TRUE(s.UseScalaFile && s.Octave);
    EXPECT_EQ(s.NumNotes, 12);
    EXPECT_EQ(tuning.ListText(), "[pyth.scl] 12-tone Pythagorean");
    // No entry of the named list is in force while a SCALA scale is.
    EXPECT_EQ(tuning.Selected(), -1);
    // Deviations are measured from equal temperament: 90.225 - 100 = -9.775 for note 1, and
    // 701.955 - 700 = 1.955 for note 7.
    EXPECT_NEAR(tuning.Deviation(1), -9.775, 0.001);
    EXPECT_NEAR(table[61], -9.775, 0.001);
    EXPECT_NEAR(table[67], 1.955, 0.001);
    // Twelve pitches fit the twelve keys one to one, so there is nothing to map.
    EXPECT_FALSE(tuning.MapEnabled() || tuning.SaveEnabled() || tuning.DeleteEnabled());
    EXPECT_TRUE(ui.Texts().empty());
    // "Close and apply" puts an edited deviation into the scale.
    tuning.Shown();
    tuning.SetDeviation(7, 0);
    tuning.CloseAndApply();
    EXPECT_TRUE(tuning.ScaleChanged);
    // The edited deviation is turned back into cents above the key note: 7 * 100 + 0 = 700, where
    // the file gave 701.955.
    EXPECT_FLOAT_EQ(s.Cents[7], 700);
    EXPECT_EQ(table[67], 0);
}

TEST_F(ScaleTuningTest, ScalaImportMessagesAndKeyMapDialog) {
    // Three notes, the first unreadable and the last at 300 cents: this sets off the bad item
    // message, the octave message and the key map dialog in one import.
    WriteText(data + "bad.scl", "Bad\n3\n1x.0\n150.0\n300.0\n");
    WriteText(data + "empty.scl", "! nothing\n");
    tuning.Load(data, app);
    tuning.Select(IndexOf("Werckmeister"));
    int keyMapShown = 0;
    // Stands in for the dialog: counts the calls and returns true as if the user had accepted.
    tuning.Hooks.EditKeyMap = [&] {
        ++keyMapShown;
        return true;
    };
    // Nothing usable: the tuning in force stays.
    EXPECT_FALSE(tuning.ImportScala(data + "empty.scl"));
    EXPECT_FALSE(tuning.ImportScala(data + "absent.scl"));
    EXPECT_EQ(tuning.Selected(), IndexOf("Werckmeister"));
    EXPECT_EQ(table[61], -10);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"There were 0 items in the file!",
                                                    "There were 0 items in the file!"}));
    EXPECT_TRUE(tuning.ImportScala(data + "bad.scl"));
    // Texts 0 and 1 came from the two failed imports, so this import adds 2 and 3: first the bad
    // item, then the missing octave.
    EXPECT_EQ(ui.Texts()[2], "There were 1 items in the file!");
    EXPECT_EQ(ui.Texts()[3], "This scale is not octave based and will hence not be repeated!");
    // The import itself opened the dialog once; the call to MapScaleToMidiOctave below makes it
    // two.
    EXPECT_EQ(keyMapShown, 1);
    EXPECT_TRUE(tuning.ScalaFile.mapChanged);
    EXPECT_TRUE(tuning.MapEnabled());
    EXPECT_EQ(table[61], 0); // no degree mapped yet
    tuning.MapScaleToMidiOctave();
    EXPECT_EQ(keyMapShown, 2);
}

TEST_F(ScaleTuningTest, KeyMapCellsAndFiles) {
    // Nineteen equal steps of 1200 / 19 = 63.158 cents. std::to_string writes six decimals, so
    // each line has the point that marks it as cents, and the last is 1200.000000.
    std::string scl = "Nineteen\n19\n";
    for (int d = 1; d <= 19; ++d)
        scl += std::to_string(d * 1200.0 / 19) + "\n";
    WriteText(data + "19.scl", scl);
    // Twelve entries for the 19-note scale: note 1 takes degree 2, and "x" leaves note 7 unmapped.
    WriteText(data + "19.kbm", "12\n0\n127\n60\n60\n261.6\n19\n0\n2\n3\n5\n6\n8\n9\nx\n12\n14\n"
                               "15\n17\n");
    // Its formal octave is 12, not 19, and it has only two entries. The note count is the error
    // reported.
    WriteText(data + "wrong.kbm", "12\n0\n127\n60\n60\n261.6\n12\n0\n1\n");
    tuning.Load(data, app);
    ASSERT_TRUE(tuning.ImportScala(data + "19.scl"));
    const std::vector<std::string> selection = tuning.KeyMapSelection();
    // "Default" plus degrees 0 to 18, so degree d stands at index d + 1.
    ASSERT_EQ(selection.size(), 20u);
    EXPECT_EQ(selection[0], "Default");
    EXPECT_EQ(selection[1], "0.000000");
    EXPECT_EQ(selection[2], Format("%.6f", tuning.ScalaFile.Cents[1]));
    EXPECT_NEAR(GetFloatVal(selection[2]), 1200.0 / 19, 1e-4);
    // A negative entry means unmapped, and the cell then shows the equal-tempered pitch: 3 * 100 =
    // 300.
    EXPECT_EQ(tuning.KeyMapCell(3, -3), "300");

    // The cells as they were when the dialog opened. Index 0 stays empty, as the loop starts at
    // note 1.
    std::array<std::string, 12> saved;
    for (int i = 1; i <= 11; ++i)
        saved[size_t(i)] = tuning.KeyMapCell(i, tuning.ScalaFile.KeyMap[size_t(i)]);
    EXPECT_FALSE(tuning.ApplyKeyMap(saved, saved)); // nothing changed: Cancel

    EXPECT_FALSE(tuning.ReadKeyMapFile(data + "wrong.kbm"));
    EXPECT_EQ(ui.Texts().back(),
              "Wrong number of notes to map  (found 12, expected 19). Will not use key map.");
    const auto cells = tuning.ReadKeyMapFile(data + "19.kbm");
    ASSERT_TRUE(cells);
    EXPECT_EQ((*cells)[7], "700"); // the "x": equal temperament
    // Index 3 of the selection is degree 2, the entry the file gives for note 1.
    EXPECT_EQ((*cells)[1], selection[3]);
    EXPECT_EQ(tuning.ScalaFile.KeyMap[1], -1); // applied only with OK
    ASSERT_TRUE(tuning.ApplyKeyMap(*cells, saved));
    EXPECT_EQ(tuning.ScalaFile.KeyMap[1], 2);
    EXPECT_EQ(tuning.ScalaFile.KeyMap[7], -7);
    // Degree 2 lies at 2 * 63.158 = 126.316 cents, which is 26.316 above the equal-tempered note
    // 1. The unmapped note 7 stays at 0.
    EXPECT_NEAR(table[61], 2 * 1200.0 / 19 - 100, 0.001);
    EXPECT_EQ(table[67], 0);
    EXPECT_NEAR(tuning.Deviation(1), 2 * 1200.0 / 19 - 100, 0.001);
}

TEST_F(ScaleTuningTest, ArrangementKeysRoundTrip) {
    WriteText(data + "pyth.scl", "Pyth\n12\n256/243\n9/8\n32/27\n81/64\n4/3\n1024/729\n3/2\n"
                                 "128/81\n27/16\n16/9\n243/128\n2/1\n");
    tuning.Load(data, app);
    tuning.Select(IndexOf("Kirnberger"));
    tuning.SetRootKey(9);
    tuning.AddOctaveSize = 1.5f;
    tuning.AnchorNote = 69;
    MemIniFile arr;
    // A leftover of an earlier SCALA scale. Saving a named tuning must remove the whole section,
    // or the arrangement would hold two tunings.
    arr.WriteString("SCALA scale", "Source file", "old");
    tuning.SaveTuning(arr);
    EXPECT_EQ(arr.ReadString("Options", "Tuning scale"), "Kirnberger");
    EXPECT_EQ(arr.ReadString("Options", "Add Octave Size"), "1.5");
    EXPECT_FALSE(arr.SectionExists("SCALA scale"));

    // A table of its own, so what appears in it can only have come through the arrangement.
    std::array<float, 128> otherTable{};
    ScaleTuning other{otherTable};
    other.Load(data, app);
    other.GetDefaults(arr, true);
    EXPECT_EQ(other.Names()[size_t(other.Selected())], "Kirnberger");
    EXPECT_EQ(other.RootKey(), 9);
    EXPECT_EQ(other.AnchorNote, 69);
    EXPECT_FLOAT_EQ(other.AddOctaveSize, 1.5f);
    // Note 4 in key 9 is (9 + 4) % 12 = 1, which is key 61, and Kirnberger has -13.69 there.
    EXPECT_FLOAT_EQ(otherTable[(9 + 4) % 12 + 60], -13.69f); // applied at once

    ASSERT_TRUE(tuning.ImportScala(data + "pyth.scl"));
    tuning.SaveTuning(arr);
    // The reverse of the check above: saving a SCALA scale removes the tuning name.
    EXPECT_FALSE(arr.ValueExists("Options", "Tuning scale"));
    EXPECT_EQ(arr.ReadString("SCALA scale", "Scala Size"), "12");
    // Eleven degrees, for notes 1 to 11; note 0 is not stored.
    EXPECT_EQ(arr.ReadString("SCALA scale", "Key map"), "1,2,3,4,5,6,7,8,9,10,11");
    // The cents start with the 0 of the key note, followed by the pitches of the file.
    EXPECT_EQ(arr.ReadString("SCALA scale", "Scale cents").substr(0, 7), "0;90.22");
    other.GetDefaults(arr, true);
    EXPECT_TRUE(other.ScalaFile.UseScalaFile && other.ScalaFile.hasKeyMap &&
                other.ScalaFile.Octave);
    EXPECT_EQ(other.ListText(), "[pyth.scl] Pyth");
    // Compared exactly, so the stored text must keep enough digits to give back the same floats.
    EXPECT_EQ(other.ScalaFile.Cents, tuning.ScalaFile.Cents);
    EXPECT_EQ(otherTable, table);
    // Rules out that the tables are equal merely because both are all zero.
    EXPECT_NE(otherTable[61], 0);
}

// An arrangement made where the list holds a tuning this machine lacks plays in equal
// temperament and keeps the tuning's name on save, until another tuning is chosen.
TEST_F(ScaleTuningTest, TuningThisMachineLacksIsKeptOnSave) {
    tuning.Load(data, app);
    MemIniFile arr;
    // A name that is in neither tuning file.
    arr.WriteString("Options", "Tuning scale", "Meantone of elsewhere");
    tuning.GetDefaults(arr, true);
    EXPECT_EQ(tuning.Selected(), 0);
    EXPECT_EQ(table, (std::array<float, 128>{}));
    MemIniFile saved;
    tuning.SaveTuning(saved);
    EXPECT_EQ(saved.ReadString("Options", "Tuning scale"), "Meantone of elsewhere");
    // Choosing a listed tuning drops the remembered name, so the second save overwrites it.
    tuning.Select(IndexOf("Kirnberger"));
    tuning.SaveTuning(saved);
    EXPECT_EQ(saved.ReadString("Options", "Tuning scale"), "Kirnberger");
}

TEST_F(ScaleTuningTest, GetDefaultsGuardsStoredValues) {
    // One object serves all the cases in turn, so each GetDefaults must also clear what the case
    // before left behind, such as the scale, the key map or root key 4.
    tuning.Load(data, app);
    struct Case {
        const char* name;
        const char* text;
        bool useScala;
        int keyMap1;
        int root;
    };
    // A scale of n notes needs n + 1 cents, so size 3 with three values is refused. Degrees run
    // from 0 to n - 1: with two notes, 1 is kept, while 2 makes note 1 unmapped, which is -1. Root
    // key 12 is out of range and becomes 0, and the tuning name matches regardless of case.
    const Case cases[] = {
        {"wrong part count", "[SCALA scale]\nScala Size=3\nScale cents=0;100;200\n", false, -1, 0},
        {"size beyond the pitches", "[SCALA scale]\nScala Size=300\nScale cents=0;1\n", false, -1,
         0},
        {"key map naming no degree",
         "[Options]\nTuning root key=12\n[SCALA scale]\nScala Size=2\nScale cents=0;150;1200\n"
         "Key map=1,5,-3,0,1,1,1,1,1,1,1\n",
         true, 1, 0},
        {"key map degree beyond",
         "[SCALA scale]\nScala Size=2\nScale cents=0;150;1200\nKey map=2,0,0,0,0,0,0,0,0,0,0\n",
         true, -1, 0},
        {"named tuning and key", "[Options]\nTuning scale=werckmeister\nTuning root key=4\n", false,
         -1, 4},
        {"unknown tuning", "[Options]\nTuning scale=Gone\nAnchor note=999\n", false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemIniFile ini;
        ini.SetText(c.text);
        tuning.GetDefaults(ini, false);
        EXPECT_EQ(tuning.ScalaFile.UseScalaFile, c.useScala);
        EXPECT_EQ(tuning.ScalaFile.KeyMap[1], c.keyMap1);
        EXPECT_EQ(tuning.RootKey(), c.root);
        if (c.useScala) {
            // One value more than the notes, for the 0 at the start.
            EXPECT_EQ(tuning.ScalaFile.Cents.size(), size_t(tuning.ScalaFile.NumNotes) + 1);
        }
    }
    // These check the state the last case leaves: anchor note 999 is limited to 127, and the
    // unknown name falls back to Equal Temperament although the case before had selected
    // Werckmeister.
    EXPECT_EQ(tuning.AnchorNote, 127);
    EXPECT_EQ(tuning.Selected(), 0);
    EXPECT_EQ(tuning.DefaultScale(), 0);
}

} // namespace
} // namespace tv::engine
