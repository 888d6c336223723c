// Copy and Paste in the editor window on copies of TimGM6mb: Copy with several branches
// selected, Paste of a single preset into a new bank on another tab, a split pasted where no
// instrument is focused, and the peers' view of a pasted preset (sf2dump listing, fluidsynth).
#include "banks/sf2_riff.h"
#include "banks/sf2_writer.h"
#include "editors/soundfont/ui/bank_tree_model.h"
#include "tests/sf_edit_ui/editor_fixture.h"
#include "tests/sf_edit_ui/peer_render.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QTest>
#include <QTreeView>

#include <cstdlib>
#include <cstring>
#include <regex>

namespace tv {
namespace {

// Checks Copy and Paste through the keyboard on the bank trees of two tabs. A test clicks nodes,
// presses the shortcuts on the focused tree, then looks at the copy list, the target bank, its
// undo states and the focused node. The copy list belongs to the editor, not to a tab, which is
// how items travel from tab 0 to tab 1. The last part cuts sf2dump listings into entries and
// rebuilds a preset's listing without file positions, so that a pasted preset can be compared with
// its source as text and then by sound. The enum values are the branch numbers passed to Root.
enum Branch { kSamples = 0, kInstruments = 1, kPresets = 2 };

class CopyPasteWindow : public test::EditorWindow {
protected:
    TBrelundForm& Open() {
        TBrelundForm& ed = Editor();
        EXPECT_TRUE(ed.OpenSoundFont(CopyOfTim("Copy.sf2"), false));
        ed.show();
        // Key presses reach shortcuts only in the active window, so Press depends on this.
        ed.activateWindow();
        Pump();
        return ed;
    }
    // A new, empty bank on tab 1, its Presets branch clicked.
    void NewBankOnTab1() {
        editor->SelectTab(1);
        // The second argument is true for a new bank and false for an existing file, as in Open.
        // The path is the name under which the bank can later be written.
        ASSERT_TRUE(editor->OpenSoundFont(folder + "Pasted.sf2", true));
        Pump();
        // Leaves the focus on the Presets branch, which is where the next Paste looks for its
        // target.
        Click(1, Model(1)->Root(kPresets));
    }
    BankTreeModel* Model(int tab) { return editor->TreeModel(tab); }
    QTreeView* Tree(int tab) { return editor->Tree(tab); }
    const TreeNode* Child(int tab, int branch, int index) {
        return Model(tab)->Root(branch)->Children[size_t(index)].get();
    }
    // The node of the current row, which can differ from the selected rows when several are
    // selected.
    const TreeNode* Focused(int tab) { return Model(tab)->NodeAt(Tree(tab)->currentIndex()); }
    void Click(int tab, const TreeNode* node, Qt::KeyboardModifiers keys = {}) {
        const QModelIndex at = Model(tab)->IndexOf(node);
        // A row under a collapsed parent has no rectangle to click, so the parent is opened first.
        if (at.parent().isValid()) Tree(tab)->expand(at.parent());
        Tree(tab)->scrollTo(at);
        const QRect r = Tree(tab)->visualRect(at);
        // A click outside the viewport would hit nothing and the test would go on with the old
        // selection, so the position is checked first.
        ASSERT_TRUE(Tree(tab)->viewport()->rect().contains(r.center()));
        QTest::mouseClick(Tree(tab)->viewport(), Qt::LeftButton, keys, r.center());
        Pump();
    }
    // The command's shortcut pressed on the focused tree.
    void Press(int tab, Qt::Key key) {
        Tree(tab)->setFocus();
        QTest::keyClick(Tree(tab), key, Qt::ShiftModifier | Qt::ControlModifier);
        Pump();
    }
    bool Enabled(const char* action) { return editor->ActionNamed(action)->isEnabled(); }
};

using SfEditPasteWindow = CopyPasteWindow;

TEST_F(SfEditPasteWindow, CopyListsSelectedPresetsBeforeSamples) {
    TBrelundForm& ed = Open();
    EXPECT_FALSE(Enabled("btnPaste"));
    // Held as pointers so that the copied items can later be matched to exactly these samples.
    const TreeNode* samples[] = {Child(0, kSamples, 3), Child(0, kSamples, 5)};
    Click(0, samples[0]);
    // Clicked as sample, preset, sample with Control held. The copy list must put the preset first
    // and keep the two samples in their order after it.
    Click(0, Child(0, kPresets, 1), Qt::ControlModifier);
    Click(0, samples[1], Qt::ControlModifier);
    ASSERT_EQ(Tree(0)->selectionModel()->selectedRows().size(), 3);
    Press(0, Qt::Key_C);
    ASSERT_EQ(ed.CopyItems().size(), 3u);
    EXPECT_EQ(ed.CopyItems()[0].Kind, nPreset);
    EXPECT_EQ(ed.CopyItems()[1].Kind, nSample);
    TSf2Riff& bank = *ed.Slots()[0].Sf2File;
    // Entry 0 is the preset, so entries 1 and 2 stand for samples 0 and 1 of the array.
    for (int i : {1, 2})
        EXPECT_EQ(ResolveCopyItem(bank, ed.CopyItems()[size_t(i)])->Sample,
                  samples[i - 1]->Data.SD);
    EXPECT_TRUE(Enabled("btnPaste"));
    EXPECT_TRUE(Enabled("Paste1"));
    // A second Copy adds to the list.
    Click(0, Child(0, kInstruments, 0));
    Press(0, Qt::Key_C);
    ASSERT_EQ(ed.CopyItems().size(), 4u);
    EXPECT_EQ(ed.CopyItems()[3].Kind, nInstrument);
}

TEST_F(SfEditPasteWindow, ASinglePresetPastedIntoANewBankIsFocused) {
    TBrelundForm& ed = Open();
    const TreeNode* piano = Child(0, kPresets, 0);
    const std::string name = piano->Data.Prst->PresetName;
    Click(0, piano);
    Press(0, Qt::Key_C);
    NewBankOnTab1();
    Press(1, Qt::Key_V);
    TSf2Riff& target = *ed.Slots()[1].Sf2File;
    ASSERT_EQ(target.AllPresets.size(), 1u);
    EXPECT_EQ(target.AllPresets[0]->PresetName, name);
    // The new bank started empty, so its instruments and samples can only have come along with the
    // preset.
    EXPECT_FALSE(target.AllInsts.empty());
    EXPECT_FALSE(target.AllSamples.empty());
    // The preset, its instruments and its samples arrive under a single undo state.
    ASSERT_EQ(target.UndoStates.size(), 1u);
    EXPECT_EQ(target.UndoStates[0].UndoAction, TUndoActions::UndoPastePreset);
    ASSERT_NE(Focused(1), nullptr);
    EXPECT_EQ(Focused(1)->Data.iType, nPreset);
    EXPECT_EQ(Focused(1)->Data.Prst, target.AllPresets[0].get());
    EXPECT_TRUE(ed.windowTitle().endsWith("*"));
    EXPECT_TRUE(ed.CopyItems().empty());
    // Paste stays on until a paste finds the list empty.
    EXPECT_TRUE(Enabled("btnPaste"));
    // The list was used up by the first paste, so this one adds nothing, shows no box and only
    // turns the command off.
    Press(1, Qt::Key_V);
    EXPECT_FALSE(Enabled("btnPaste"));
    EXPECT_EQ(target.AllPresets.size(), 1u);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(SfEditPasteWindow, ASplitWithAPresetFocusedIsDroppedWithoutState) {
    TBrelundForm& ed = Open();
    const TreeNode* inst = Child(0, kInstruments, 0);
    Click(0, inst->Children[1].get());
    Press(0, Qt::Key_C);
    ASSERT_EQ(ed.CopyItems().size(), 1u);
    EXPECT_EQ(ed.CopyItems()[0].Kind, nSplit);
    // Moves the focus to a preset, where a split has no instrument to go into.
    Click(0, Child(0, kPresets, 2));
    TSf2Riff& bank = *ed.Slots()[0].Sf2File;
    const size_t splits = inst->Data.Inst->SplitIGENs.size();
    Press(0, Qt::Key_V);
    // The item is dropped from the list all the same; the bank gets no undo state, no new split
    // and no star.
    EXPECT_TRUE(ed.CopyItems().empty());
    EXPECT_FALSE(Enabled("btnPaste"));
    EXPECT_TRUE(bank.UndoStates.empty());
    EXPECT_EQ(inst->Data.Inst->SplitIGENs.size(), splits);
    EXPECT_FALSE(ed.windowTitle().endsWith("*"));
}

TEST_F(SfEditPasteWindow, ALayerPastedAtALayerGoesToItsPresetWithANewInstrument) {
    TBrelundForm& ed = Open();
    TSf2Riff& bank = *ed.Slots()[0].Sf2File;
    const TreeNode* from = Child(0, kPresets, 0);
    Click(0, from->Children[1].get());
    Press(0, Qt::Key_C);
    ASSERT_EQ(ed.CopyItems().size(), 1u);
    EXPECT_EQ(ed.CopyItems()[0].Kind, nLayer);
    RPresetData* target = Child(0, kPresets, 1)->Data.Prst;
    const int layers = target->numLayers();
    const size_t insts = bank.AllInsts.size();
    // The focus is on a layer inside the target preset; the pasted layer goes to the end of that
    // preset, not beside the focused layer.
    Click(0, Child(0, kPresets, 1)->Children[0].get());
    Press(0, Qt::Key_V);
    ASSERT_EQ(target->numLayers(), layers + 1);
    // Even within one bank the layer gets an instrument of its own, added last, instead of sharing
    // the one it was copied from.
    EXPECT_EQ(bank.AllInsts.size(), insts + 1);
    EXPECT_EQ(target->Layers.back().Inst, bank.AllInsts.back().get());
    ASSERT_EQ(bank.UndoStates.size(), 1u);
    EXPECT_EQ(bank.UndoStates[0].UndoAction, TUndoActions::UndoEditPreset);
    ASSERT_NE(Focused(0), nullptr);
    // The focus ends on the preset node and not on the new layer.
    EXPECT_EQ(Focused(0)->Data.iType, nPreset);
    EXPECT_EQ(Focused(0)->Data.Prst, target);
}

// The entries of one section of an sf2dump listing ("Samples", "Instruments", "Presets"): each
// entry's text from its name line to the next entry, by its name line.
std::vector<std::string> DumpEntries(const std::string& dump, const std::string& section) {
    // An entry's name line is a tab and its name.
    auto startsEntry = [&](size_t lineStart) {
        // Detail lines begin with two tabs or a tab and a space, so the second character tells
        // them from a name line. The length check keeps both reads inside the text.
        return lineStart + 1 < dump.size() && dump[lineStart] == '\t' &&
               dump[lineStart + 1] != '\t' && dump[lineStart + 1] != ' ';
    };
    // Any other line belongs to the entry above (sf2dump breaks some lines early), up to the
    // next section's title.
    auto continues = [&](size_t lineStart) {
        // At the end of the text this returns false, which ends the scan for the last entry.
        if (lineStart >= dump.size() || startsEntry(lineStart)) return false;
        for (const char* title : {"Samples (", "Instruments (", "Presets ("})
            if (dump.compare(lineStart, std::strlen(title), title) == 0) return false;
        return true;
    };
    std::vector<std::string> entries;
    // The leading newline makes the title match only at the start of a line, not inside an entry.
    // A missing section gives an empty list.
    size_t at = dump.find("\n" + section + " (");
    if (at == std::string::npos) return entries;
    at = dump.find('\n', at + 1);
    // At each turn, at is the newline just before an entry's name line.
    while (at != std::string::npos && startsEntry(at + 1)) {
        size_t next = dump.find('\n', at + 1);
        // Moves next on past lines that still belong to this entry, blank ones included.
        while (next != std::string::npos && continues(next + 1))
            next = dump.find('\n', next + 1);
        // Skips the newline and the tab, and stops before the newline at next: with at = 10 and
        // next = 50 the entry is the 38 characters from 12 to 49.
        std::string& entry = entries.emplace_back(
            dump.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2));
        entry.erase(entry.find_last_not_of('\n') + 1);
        at = next;
    }
    return entries;
}

const std::string* EntryNamed(const std::vector<std::string>& entries, const std::string& name) {
    for (const std::string& e : entries)
        if (e.starts_with(name + " (")) return &e;
    return nullptr;
}

// The listing of preset bank:program with the instruments it plays and their samples' headers;
// bag numbers and sample positions (which differ between the files) left out.
std::string PresetListing(const std::string& dump, int bank, int program) {
    const std::vector<std::string> presets = DumpEntries(dump, "Presets");
    const std::vector<std::string> insts = DumpEntries(dump, "Instruments");
    const std::vector<std::string> samples = DumpEntries(dump, "Samples");
    // The second group of uses is the name of the instrument or sample, read up to a comma or line
    // end; it is the key for EntryNamed.
    const std::regex bag(R"((Preset|Instrument) bag: \d+)"),
        uses(R"(\n\s*(Instrument|Sample): ([^,\n]+))");
    const std::regex header(R"(Start: (\d+), End: (\d+), Start Loop: (\d+), End Loop: (\d+))");
    // The commas close both numbers, so bank 1 does not match bank 12.
    const std::string key =
        "(Preset: " + std::to_string(program) + ", Bank: " + std::to_string(bank) + ",";
    std::string out;
    for (const std::string& p : presets) {
        if (p.find(key) == std::string::npos) continue;
        out = std::regex_replace(p, bag, "");
        // Walks the entry p and not out, because out grows inside the loop and iterators into it
        // would become invalid.
        for (auto it = std::sregex_iterator(p.begin(), p.end(), uses); it != std::sregex_iterator();
             ++it) {
            const std::string* inst = EntryNamed(insts, (*it)[2].str());
            if (!inst) continue;
            out += "\n" + std::regex_replace(*inst, bag, "");
            for (auto s = std::sregex_iterator(inst->begin(), inst->end(), uses);
                 s != std::sregex_iterator(); ++s) {
                const std::string* sample = EntryNamed(samples, (*s)[2].str());
                if (!sample) continue;
                std::smatch m;
                std::string text = *sample;
                if (std::regex_search(text, m, header)) {
                    const long start = std::stol(m[1]);
                    // Positions become distances from the start: 1000, 5000, 2000, 4900 gives 4000
                    // 1000 3900, the same as for a sample stored 500 further on. The matches point
                    // into text, so the new string is complete before it replaces the old one.
                    text = m.prefix().str() + std::to_string(std::stol(m[2]) - start) + " " +
                           std::to_string(std::stol(m[3]) - start) + " " +
                           std::to_string(std::stol(m[4]) - start) + m.suffix().str();
                }
                out += "\n" + text;
            }
        }
        // Only the first preset with this bank and program is listed; if there is none, the result
        // is empty.
        break;
    }
    return out;
}

TEST_F(SfEditPasteWindow, APastedPresetPlaysAndListsLikeTheOriginal) {
    // The comparison relies on outside programs, so the test is skipped where one of them is
    // absent.
    for (const char* tool : {"sf2dump", "fluidsynth", "sox"})
        if (!test::HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    TBrelundForm& ed = Open();
    Click(0, Child(0, kPresets, 0));
    Press(0, Qt::Key_C);
    NewBankOnTab1();
    Press(1, Qt::Key_V);
    TSf2Riff& target = *ed.Slots()[1].Sf2File;
    ASSERT_EQ(target.AllPresets.size(), 1u);
    std::string written = folder + "Pasted.sf2";
    target.newFile = false; // written to its own name without the Save As dialog
    bool snapshot = false;
    // The outside tools read files, so the pasted bank must be on disk before they run.
    ASSERT_EQ(SaveSoundFont(target, written, false, true, false, false, snapshot), 0);

    const std::string original = test::Run("sf2dump '" + tim + "' 2>/dev/null");
    const std::string pasted = test::Run("sf2dump '" + written + "' 2>/dev/null");
    const RPresetData& made = *target.AllPresets[0];
    // Both files are searched with the pasted preset's numbers, so the paste must have kept the
    // bank and program of the original.
    const std::string want = PresetListing(original, made.Bank, made.Preset);
    // Two empty listings would compare equal, so the expected one must first be shown to contain
    // an instrument and a sample.
    ASSERT_NE(want.find("Instrument: "), std::string::npos) << want;
    ASSERT_NE(want.find("Sample Type"), std::string::npos) << want;
    EXPECT_EQ(PresetListing(pasted, made.Bank, made.Preset), want);

    test::SmfTrack track;
    track.Program(0, 0, 0).NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack(480);
    // Each render leaves a file called note.wav, so the two need separate folders.
    const std::string a = folder + "a/", b = folder + "b/";
    std::filesystem::create_directories(a);
    std::filesystem::create_directories(b);
    test::PeerRenderStat(tim, track, a);
    test::PeerRenderStat(written, track, b);
    // Mixing one recording at volume 1 with the other at -1 subtracts them, so equal sound leaves
    // near silence. The stat effect prints to standard error, hence the redirection.
    const std::string diff =
        test::Run("sox -m -v 1 '" + a + "note.wav' -v -1 '" + b + "note.wav' -n stat 2>&1");
    const double rms = test::StatRms(test::Run("sox '" + a + "note.wav' -n stat 2>&1"));
    // Two silent recordings would also differ by nothing, so the original must be audible first.
    // The difference then has to stay below half of this lowest accepted level.
    EXPECT_GT(rms, 0.001);
    EXPECT_LT(test::StatRms(diff), 0.0005) << diff;
}

TEST_F(SfEditPasteWindow, Screenshot) {
    const char* shots = std::getenv("TONVALE_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "set TONVALE_SCREENSHOT_DIR to write the pictures";
    TBrelundForm& ed = Open();
    // A fixed size keeps the picture's layout independent of the default window size.
    ed.resize(1000, 680);
    Click(0, Child(0, kPresets, 0));
    Press(0, Qt::Key_C);
    NewBankOnTab1();
    Press(1, Qt::Key_V);
    ed.grab().save(QString("%1/pasted_preset.png").arg(shots));
}

} // namespace
} // namespace tv
