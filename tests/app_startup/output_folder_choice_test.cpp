/*
 * Checks what happens to the output settings when the folder dialog hides, and which folder it
 * shows when it opens. The first test sends control values through StoreOutputFolderChoice and
 * then follows them along two paths: into the AudioOutputChoice used by the running program, and
 * through the settings file into ReadMainWindowSettings, as the next start would do. The second
 * needs no dialog either: it describes the possible sources of a folder and compares the one
 * chosen.
 */
#include "browser/output_folder_choice.h"

#include "app/startup/program_settings.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// The dialog hides on OK and Cancel alike: what it shows is taken over and stored where the
// next start reads it.
TEST(OutputFolderChoice, HidingTakesOverAndStoresTheControls) {
    struct Row {
        OutputFolderControls c;
        int bitDepth, bitRate;
        bool folderStored;
    };
    // The bit-rate index, last in the braces, selects the rate: 4 gives 256, 5 gives 320 and 0
    // gives 64, while 9 is out of range and ends at 320. The folder is stored only for destination
    // type 2, so the middle rows expect no key.
    const Row rows[] = {
        {{"/renders", 2, true, 0, 3, 1, true, 4}, 1, 256, true},    // FLAC keeps 24-bit
        {{"/renders", 0, false, 2, 1, 2, false, 5}, 0, 320, false}, // MP3 is 16-bit
        {{"/songs", 1, false, 3, 6, 0, false, 9}, 0, 320, false},   // a stray bit-rate index
        {{"/x", 2, false, 0, 4, 2, true, 0}, 2, 64, true},          // APE keeps float
    };
    for (const Row& r : rows) {
        const std::string ini = test::TempPath("Tonvale.ini");
        // A folder key left from an earlier row would spoil the check that types other than 2
        // store none.
        std::remove(ini.c_str());
        AudioOutputChoice out;
        StoreOutputFolderChoice(r.c, out, ini);
        SCOPED_TRACE(r.c.Format);
        EXPECT_EQ(out.OutputFolder, r.c.Folder);
        EXPECT_EQ(out.DestFolderType, r.c.DestFolderType);
        EXPECT_EQ(out.SkipConverted, r.c.SkipConverted);
        EXPECT_EQ(out.VBRPreset, r.c.VbrIndex);
        EXPECT_EQ(out.OutputFormat, r.c.Format);
        EXPECT_EQ(out.OutputBitDepth, r.bitDepth);
        EXPECT_EQ(out.NormalizeMaxPeak, r.c.MaxPeak);
        EXPECT_EQ(out.BitRate, r.bitRate);

        const MemIniFile stored(ini);
        EXPECT_EQ(stored.ReadInteger("Audio Output", "Audio type", -1), r.c.Format);
        // The file keeps the raw index, not the rate: the third row stores 9 although
        // `out.BitRate` is 320.
        EXPECT_EQ(stored.ReadInteger("Audio Output", "Bit rate", -1), r.c.BitRateIndex);
        EXPECT_EQ(stored.ValueExists("Audio Output", "Dest folder name"), r.folderStored);
        EXPECT_FALSE(stored.ValueExists("Files", "Dest folder type"));

        // The next start reads the destination back from the same section.
        StartupState s;
        AudioOutputChoice next;
        ReadMainWindowSettings(stored, s, next);
        EXPECT_EQ(next.DestFolderType, r.c.DestFolderType);
        EXPECT_EQ(next.SkipConverted, r.c.SkipConverted);
        EXPECT_EQ(next.VBRPreset, r.c.VbrIndex);
        // With no folder stored, the next start begins with an empty one.
        EXPECT_EQ(next.OutputFolder, r.folderStored ? r.c.Folder : "");
    }
}

TEST(OutputFolderChoice, FolderToShowByDestinationType) {
    const std::string ini = test::TempPath("Tonvale.ini");
    DirectIniFile(ini).WriteString("Audio Output", "Dest folder name", "/stored");
    struct Row {
        OutputFolderSource source;
        std::string folder;
        bool nothingToPlay;
    };
    // Type 0 takes the folder of the given file, "/fav" for "/fav/one.mid", or reports that there
    // is nothing to play if the name is empty; with the flag off it takes the browser's folder.
    // Type 1 takes the arrangement's folder. Type 2 reads the stored one and falls back to the
    // arrangement's when the settings file has none.
    const Row rows[] = {
        {{0, true, "/fav/one.mid", "/browser/", "/arr/", ini}, "/fav", false},
        {{0, true, "", "/browser/", "/arr/", ini}, "", true},
        {{0, false, "", "/browser/", "/arr/", ini}, "/browser/", false},
        {{1, false, "", "/browser/", "/arr/", ini}, "/arr/", false},
        {{2, false, "", "/browser/", "/arr/", ini}, "/stored", false},
        {{2, false, "", "/browser/", "/arr/", test::TempPath("none.ini")}, "/arr/", false},
    };
    for (const Row& r : rows) {
        const FolderToShow show = OutputFolderToShow(r.source);
        EXPECT_EQ(show.Folder, r.folder);
        EXPECT_EQ(show.NothingToPlay, r.nothingToPlay);
    }
}

} // namespace
} // namespace tv
