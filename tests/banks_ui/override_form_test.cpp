// The override editor on the offscreen platform: the program tree's texts, colours and
// filters, row edits through its buttons and preset list, the user-bank tree's edits that
// rebuild both trees, and "Close" writing the table.
#include "banks/gm_names.h"
#include "banks/override_table.h"
#include "banks/ui/sf2_override_form.h"
#include "core/names.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/banks/override_fixture.h"
#include "tests/banks_ui/offscreen_app.h"
#include "tests/support/scripted_ui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>

#include <cstdlib>

namespace tv {
namespace {

using test::MakeBankFile;
using test::TempPath;

// Runs the override editor on a real table and small bank files, with the file dialog replaced by
// a hook and message boxes answered from a script. The host names the default SoundFont, the table
// reads its rows with that host in place, and the form is built on the table last. Tests select an
// index in one of the two trees, prepare a choice with Answer and click, then read text and colour
// from the model or flags from the table. An edit can rebuild the trees, so rows are looked up
// again afterwards instead of being kept.
class DefHost : public OverrideHost {
public:
    std::string def;
    std::string DefSf2FileName() override { return def; }
};

class OverrideForm : public testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureOffscreenApp(); }
    void SetUp() override {
        // Holds just 0:0, 0:1 and the kit 128:0, so a row in another bank, such as 8, has no
        // default source.
        host.def = MakeBankFile(TempPath("def/Default.sf2"), {{0, 0}, {0, 1}, {128, 0}});
        // Host, paths and names have to be in place before ReadOverrides, and the form comes after
        // it so that its trees are built from a filled table.
        table.Host = &host;
        table.IniFileName = TempPath("Tonvale.ini");
        table.DataFolder = TempPath("data/");
        // Overrides live in the main ini file by default. The test of the save question points
        // this at a separate file.
        table.OvrFile = table.IniFileName;
        table.DefaultOverridesFile = TempPath("DefaultOverrides.sf2ovr");
        table.LoadNames(BuiltInInstrumentNames());
        table.ReadOverrides("");
        form = std::make_unique<TSf2OverrideForm>(table);
        form->hooks.SoundFontDialog = [this](const Sf2DialogRequest& request) {
            requests.push_back(request);
            return answer;
        };
        // Counts how often the form reports a close, which lets a test tell a close with changes
        // from one without.
        form->hooks.Closed = [this] { ++closed; };
        form->show();
        QApplication::processEvents();
    }
    // Finds the top-level row by its three-digit text, so 7 is searched as "007". An unknown
    // program gives an invalid index.
    QModelIndex Root(int program) {
        QStandardItemModel& m = *form->Programs;
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.index(r, 0).data().toString() == QString::asprintf("%.3d", program))
                return m.index(r, 0);
        return {};
    }
    // The row of a program whose bank-select MSB (column 2) is bankHi.
    QModelIndex Row(int program, int bankHi) {
        // One bank of a program sits on the root row itself and the others are its children, so
        // the root is tried first. The low bank byte is not compared; the first row with the right
        // high byte wins.
        const QModelIndex root = Root(program);
        if (root.siblingAtColumn(2).data().toInt() == bankHi) return root;
        for (int c = 0; c < form->Programs->rowCount(root); ++c)
            if (form->Programs->index(c, 2, root).data().toInt() == bankHi)
                return form->Programs->index(c, 0, root);
        return {};
    }
    QString Source(const QModelIndex& row) { return row.siblingAtColumn(5).data().toString(); }
    // A row without a brush of its own would come out black, the colour of a default QBrush, so it
    // cannot pass for red, green or gray.
    QColor Colour(const QModelIndex& row) {
        return row.siblingAtColumn(5).data(Qt::ForegroundRole).value<QBrush>().color();
    }
    void Click(QWidget* w) {
        // A click on a hidden or disabled widget would achieve nothing and show up only as a
        // puzzling failure later. The assertion leaves this helper but not the calling test, which
        // goes on with the failure recorded.
        ASSERT_TRUE(w->isVisible() && w->isEnabled());
        QTest::mouseClick(w, Qt::LeftButton);
    }

    test::ScriptedUi ui;
    DefHost host;
    TOverrideTable table;
    // Declared after the table and host, so it is destroyed before the objects it works on.
    std::unique_ptr<TSf2OverrideForm> form;
    Sf2DialogResult answer;
    void Answer(const std::string& file, int bank = 0, int preset = 0) {
        // Starts from a blank result, so bank and preset of an earlier choice do not linger when
        // only a file is given.
        answer = {};
        answer.Ok = true;
        answer.FileName = file;
        answer.Bank = bank;
        answer.Preset = preset;
    }
    std::vector<Sf2DialogRequest> requests;
    int closed = 0;
};

TEST_F(OverrideForm, ProgramTreeShowsEveryProgramWithColumnsAndColoursByKind) {
    EXPECT_EQ(form->windowTitle(), "User Banks and Default SoundFont Override (Tonvale)");
    EXPECT_EQ(form->Programs->rowCount(), 128);
    // The order matters to the helpers above: column 2 is the high bank byte that Row compares,
    // and column 5 the text and colour that Source and Colour read.
    const QStringList heads = {"MIDI Prog", "Group",       "Bnk Hi",
                               "Bnk Lo",    "Preset name", "SoundFont (VSTi) / Preset"};
    for (int c = 0; c < heads.size(); ++c)
        EXPECT_EQ(form->Programs->headerData(c, Qt::Horizontal).toString(), heads[c]);
    const QModelIndex grand = Row(0, 0);
    EXPECT_EQ(grand.siblingAtColumn(1).data().toString(), "GM");
    EXPECT_EQ(grand.siblingAtColumn(4).data().toString(), "Acoustic Grand");
    EXPECT_EQ(Source(grand), "Default.sf2 / P0:0");
    EXPECT_EQ(Colour(grand), QColor(Qt::red)); // supplied by the default SoundFont
    const QModelIndex piano1w = Row(0, 8);
    ASSERT_TRUE(piano1w.isValid());
    EXPECT_EQ(piano1w.siblingAtColumn(0).data().toString(), ""); // a child row
    EXPECT_EQ(piano1w.siblingAtColumn(1).data().toString(), "GS");
    const QModelIndex unsupplied = piano1w; // the default SoundFont has no bank 8
    EXPECT_EQ(Source(unsupplied), "Not defined");
    EXPECT_EQ(Colour(unsupplied), QColor(Qt::gray));
}

TEST_F(OverrideForm, GroupBoxesAndPercussionOnlyHideRows) {
    const QModelIndex piano1w = Row(0, 8);
    form->cbGroup[1]->setChecked(false); // GS
    // The filter hides rows in the view and leaves the model as it is, so the index taken before
    // the click is still good here.
    EXPECT_TRUE(form->VT->isRowHidden(piano1w.row(), piano1w.parent()));
    EXPECT_FALSE(form->VT->isRowHidden(Root(0).row(), {}));
    form->cbGroup[1]->setChecked(true);
    EXPECT_FALSE(form->VT->isRowHidden(piano1w.row(), piano1w.parent()));
    EXPECT_FALSE(form->cbGroup[0]->isEnabled()); // GM, PE and NG are fixed
    EXPECT_FALSE(form->cbGroup[5]->isEnabled());

    Click(form->cbPercOnly);
    const QModelIndex standard = Row(0, 128);
    ASSERT_TRUE(standard.isValid());
    // Program 0 stays because one of its children is a kit, even though the root row itself is
    // not.
    EXPECT_FALSE(form->VT->isRowHidden(Root(0).row(), {})); // has a kit
    EXPECT_FALSE(form->VT->isRowHidden(standard.row(), standard.parent()));
    EXPECT_TRUE(form->VT->isRowHidden(Root(2).row(), {})); // no kit at all
}

TEST_F(OverrideForm, RowEditsSetKindTextAndButtons) {
    form->VT->setCurrentIndex(Row(0, 8));
    EXPECT_FALSE(form->btnClearRow->isEnabled()); // UNDEF
    EXPECT_FALSE(form->btnEditVsti->isEnabled());
    EXPECT_EQ(form->lblProg->text(),
              "MIDI Prog 0 = " + QString::fromStdString(GMProgramNames()[0]));

    const std::string other = MakeBankFile(TempPath("Other.sf2"), {{0, 5}, {3, 7}});
    // The numbers belong to the file, not to the row: program 0 in bank 8 is now fed from 3:7.
    Answer(other, 3, 7);
    Click(form->btnChooseSf2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Caption, "Select SoundFont");
    EXPECT_EQ(Source(Row(0, 8)), "Other.sf2 / P3:7");
    EXPECT_EQ(Colour(Row(0, 8)), QColor(0, 128, 0));
    EXPECT_TRUE(form->btnClearRow->isEnabled());
    ASSERT_EQ(form->lbPreset->count(), 2);
    EXPECT_EQ(form->lbPreset->item(0)->text(), "000:005 = P0:5");
    // The file's presets are listed as 0:5 and 3:7, so the one in use is the second entry.
    EXPECT_EQ(form->lbPreset->currentRow(), 1);

    // Choosing an entry of the list takes its bank:preset and name.
    QListWidgetItem* first = form->lbPreset->item(0);
    // Item rectangles are relative to the viewport, which is also the widget that takes the mouse
    // events, so the click goes there and not to the list itself.
    QTest::mouseClick(form->lbPreset->viewport(), Qt::LeftButton, {},
                      form->lbPreset->visualItemRect(first).center());
    EXPECT_EQ(Source(Row(0, 8)), "Other.sf2 / P0:5");

    // A preset the file lacks: "?" and no kind of its own.
    Answer(other, 9, 9);
    Click(form->btnChooseSf2);
    EXPECT_EQ(Source(Row(0, 8)), "Other.sf2 / ?");
    EXPECT_EQ(Colour(Row(0, 8)), QColor(Qt::gray));

    // "Clear row" gives the row the default source again.
    form->VT->setCurrentIndex(Row(0, 0));
    // Row 0:0 has a default source, unlike the bank 8 row used so far. Overriding it first with
    // 0:5 makes the return to the default visible after clearing.
    Answer(other, 0, 5);
    Click(form->btnChooseSf2);
    Click(form->btnClearRow);
    EXPECT_EQ(Source(Row(0, 0)), "Default.sf2 / P0:0");
    EXPECT_EQ(Colour(Row(0, 0)), QColor(Qt::red));
}

TEST_F(OverrideForm, UserBankEditsRebuildBothTrees) {
    form->PageControl->setCurrentIndex(1);
    QStandardItemModel& banks = *form->Banks;
    EXPECT_EQ(banks.index(0, 1).data().toString(), "1 file ..."); // the default SoundFont
    // On a bank's root a file can be added but not changed.
    form->vtDefbanks->setCurrentIndex(banks.index(0, 0));
    EXPECT_TRUE(form->btnAddFile->isEnabled());
    EXPECT_FALSE(form->btnChangeFile->isEnabled());

    const QModelIndex bank5 = banks.index(5, 0);
    EXPECT_EQ(bank5.siblingAtColumn(1).data().toString(), "Empty");
    form->vtDefbanks->setCurrentIndex(bank5);
    // One preset in file bank 0 and one in file bank 1. Assigned to bank 5, they land in banks 5+0
    // and 5+1, so the child row counts one preset and not two.
    const std::string user = MakeBankFile(TempPath("User.sf2"), {{0, 2}, {1, 2}});
    Answer(user);
    Click(form->btnAddFile);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Caption, "Assign sound source file to bank");
    EXPECT_EQ(banks.index(5, 1).data().toString(), "1 file ...");
    EXPECT_EQ(banks.index(0, 1, banks.index(5, 0)).data().toString(),
              QString::fromStdString(user + " [Bank=0, #Presets=1]"));
    EXPECT_EQ(banks.index(0, 1, banks.index(6, 0)).data(Qt::ForegroundRole).value<QBrush>().color(),
              QColor(Qt::gray)); // file bank 1 feeds bank 6
    // The program tree follows at once: program 2 in bank 5 now reads 0:2 of the new file.
    EXPECT_EQ(Source(Row(2, 5)), "User.sf2 / P0:2");
    EXPECT_TRUE(table.OverridesChanged);

    // On the bank's root, "Drop file" acts on its file-bank-0 child.
    form->vtDefbanks->setCurrentIndex(banks.index(5, 0));
    Click(form->btnDropFile);
    EXPECT_EQ(banks.index(5, 1).data().toString(), "Empty");
    EXPECT_NE(Source(Row(2, 5)), "User.sf2 / P0:2");
}

TEST_F(OverrideForm, CloseAsksBeforeSavingIntoAnOverrideFileAndRereadsTheSameTable) {
    // A file other than the ini is what makes Close ask before it saves.
    table.OvrFile = TempPath("Mine.sf2ovr");
    const std::string other = MakeBankFile(TempPath("Other.sf2"), {{0, 5}});
    form->VT->setCurrentIndex(Row(7, 0));
    Answer(other, 0, 5);
    Click(form->btnChooseSf2);
    ui.Answer({mrYes});
    Click(form->btnClose);
    ASSERT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(ui.Texts()[0], "Save now into file " + table.OvrFile);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(table.OverridesChanged);
    // The ini file remembers which override file is in use, while the overrides themselves go into
    // that file.
    EXPECT_EQ(MemIniFile(table.IniFileName).ReadString("Files", "Override", ""), table.OvrFile);

    // A second table reads the saved files from scratch, so the comparison covers what reached the
    // disk and not what the first one still holds in memory.
    TOverrideTable again;
    again.Host = &host;
    again.IniFileName = table.IniFileName;
    again.OvrFile = table.OvrFile;
    again.LoadNames(BuiltInInstrumentNames());
    again.ReadOverrides("");
    for (int p = 0; p < 128; ++p)
        for (size_t i = 0; i < table.AllBanksPresets[size_t(p)].size(); ++i) {
            // Rows are paired by position, which works because both tables load the same list of
            // names. Untouched rows are compared too, so an edit of program 7 that spilled over to
            // others would be noticed.
            const TBanksPresets& a = *table.AllBanksPresets[size_t(p)][i];
            const TBanksPresets& b = *again.AllBanksPresets[size_t(p)][i];
            EXPECT_EQ(a.tDefined, b.tDefined) << p << "/" << i;
            EXPECT_EQ(a.SoundFont, b.SoundFont) << p << "/" << i;
            EXPECT_EQ(a.PresetName, b.PresetName) << p << "/" << i;
            EXPECT_EQ(a.Sf2Bank, b.Sf2Bank);
            EXPECT_EQ(a.Sf2Preset, b.Sf2Preset);
        }

    // Closing without changes asks nothing and leaves the tracks alone.
    form->show();
    // The save has cleared the change flag, so both counts stay at 1: no second question and no
    // second call of the Closed hook.
    Click(form->btnClose);
    EXPECT_EQ(ui.Texts().size(), 1u);
    EXPECT_EQ(closed, 1);
}

TEST_F(OverrideForm, DisableBoxesSetTheFlagsAtOnce) {
    Click(form->cbAllDisabled);
    // Read straight after the click, without a Close in between, since the box acts on the table
    // directly.
    EXPECT_TRUE(table.AllOverridesDisabled);
    Click(form->cbDisabled);
    EXPECT_TRUE(table.OverridesDisabled);
    // Collapsing first makes the later expand a real change, so neither check can pass on the
    // starting value alone.
    Click(form->btnCollapse);
    EXPECT_FALSE(table.FullExpand);
    Click(form->btnExpand);
    EXPECT_TRUE(table.FullExpand);
    EXPECT_TRUE(form->VT->isExpanded(Root(0)));
}

} // namespace
} // namespace tv
