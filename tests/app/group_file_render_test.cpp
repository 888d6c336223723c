// A group of TimGM6mb members saved by the group editor, then the program's default sound
// bank: a song on program 40 renders from it, heard and not clipped (sox stat).
#include "app_fixture.h"

#include "app/hosts/app_engine_host.h"
#include "banks/sf2_pool.h"
#include "banks/ui/group_file_form.h"
#include "core/song.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"
#include "tests/support/tool_run.h"

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <regex>

namespace tv::test {
namespace {

// The value -1 stands for a level that sox did not report. It lies below every lower limit in the
// test, so a missing line fails there.
struct SoxLevels {
    double rms = -1, peak = -1;
};

SoxLevels Levels(const std::string& wav) {
    // sox writes its statistics to the error stream, so 2>&1 is needed to capture them; -n means
    // no output file.
    const std::string text = Run("sox '" + wav + "' -n stat 2>&1");
    SoxLevels s;
    std::smatch m;
    if (std::regex_search(text, m, std::regex(R"(RMS\s+amplitude:\s+([0-9.]+))")))
        s.rms = std::stod(m[1]);
    // The pattern allows a minus sign, since the highest sample of a signal can be negative.
    if (std::regex_search(text, m, std::regex(R"(Maximum amplitude:\s+([-0-9.]+))")))
        s.peak = std::stod(m[1]);
    return s;
}

// Eight violin notes on channel 0.
std::string ViolinSong(const std::string& path) {
    // A quarter has 480 ticks and lasts 500000 microseconds, so the eight beats up to tick 3840
    // take four seconds.
    std::string csv = "0, 0, Header, 1, 2, 480\n1, 0, Start_track\n1, 0, Tempo, 500000\n"
                      "1, 0, End_track\n2, 0, Start_track\n2, 0, Program_c, 0, 40\n";
    // Keys 60 to 67 in turn, each held for 400 of its 480 ticks. Beat 2, for example, starts key
    // 62 at tick 960 and ends it at 1360.
    for (int beat = 0; beat < 8; ++beat) {
        csv += "2, " + std::to_string(beat * 480) + ", Note_on_c, 0, " + std::to_string(60 + beat) +
               ", 100\n";
        csv += "2, " + std::to_string(beat * 480 + 400) + ", Note_off_c, 0, " +
               std::to_string(60 + beat) + ", 0\n";
    }
    csv += "2, 3840, End_track\n0, 0, End_of_file\n";
    return CsvMidi(csv, path);
}

class GroupFileRender : public AppTest {
protected:
    // Renders the violin song with the default sound bank given.
    SoxLevels RenderWith(const std::string& bank, const std::string& name) {
        QuietStart();
        // The setting must be in the file before StartProgram; the check after the load confirms
        // that the bank was taken up.
        DirectIniFile(SettingsFile()).WriteString("Files", "Default SoundFont", bank);
        StartProgram({ViolinSong(TempPath(name + ".mid"))});
        EXPECT_TRUE(WaitFor([] { return Song().NumTracks >= 2; }));
        EXPECT_EQ(Sf2Pool().DefSf2FileName(), bank);
        // Installed before RenderToFile, so the levels are measured on the engine's own sound.
        ws->RenderFactory = EngineRenderFactory();
        const std::string out = TempPath(name + ".wav");
        RenderToFile(out);
        return Levels(out);
    }
};

TEST_F(GroupFileRender, TimGm6mbMembersPlayProgram40) {
    if (TimGm6mbPath().empty() || !HaveTool("sox")) GTEST_SKIP() << "TimGM6mb or sox missing";
    const std::string group = TempPath("tim_members.tvgrp");
    {
        TGroupFileForm form;
        // The two hooks stand in for the dialogs: one always picks TimGM6mb, the other always
        // gives the group's path.
        form.hooks.SoundFontDialog = [](const Sf2DialogRequest&) {
            Sf2DialogResult answer;
            answer.Ok = true;
            answer.FileName = TimGm6mbPath();
            return answer;
        };
        form.hooks.SaveFile = [&group](const std::string&, const std::string&, const std::string&) {
            return group;
        };
        form.show();
        // The selection is cleared first, so each click on the button applies to one row only.
        // Rows 40 and 41 become the two members.
        for (int row : {40, 41}) {
            form.lvFiles->clearSelection();
            form.lvFiles->setCurrentItem(form.lvFiles->topLevelItem(row));
            QTest::mouseClick(form.btnSoundFile, Qt::LeftButton);
        }
        // Row 40 got preset 40, so the row number served as the program number.
        ASSERT_EQ(form.Rows(0)[40].Prst, 40);
        QTest::mouseClick(form.btnSaveAs, Qt::LeftButton);
        ASSERT_FALSE(form.Unsaved());
    }
    // Reads the group back from disk. The members are numbered from 0 in row order, and each entry
    // begins with its program in three digits.
    MemIniFile saved(group);
    EXPECT_EQ(saved.ReadString("Bank 0", "0").substr(0, 4), "040|");
    EXPECT_EQ(saved.ReadString("Bank 0", "1").substr(0, 4), "041|");

    const SoxLevels fromGroup = RenderWith(group, "group");
    // The lower limits also catch levels that could not be read; the upper limit alone would let
    // -1 pass.
    EXPECT_GT(fromGroup.rms, 0.005); // not silent
    EXPECT_GT(fromGroup.peak, 0.05);
    EXPECT_LT(fromGroup.peak, 0.99); // not clipped
}

} // namespace
} // namespace tv::test
