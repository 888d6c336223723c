// The advanced play list's job files: reading the songs, schemes and output settings, and the
// plan of variations with their names, volumes and formats.
#include "browser/batch_job.h"
#include "tests/browser/file_tree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace tv::browser {
namespace {

using Kind = BatchPlanEntry::Kind;

// A song with a tempo track without notes before three tracks with notes (drums last).
BatchSongTracks ThreeTrackSong() {
    // The lists run parallel, one value per track: note counts, volumes, play flags. The volume 90
    // and the play flag 0 are there to be overwritten, so a plan that merely copied the song would
    // show.
    return {{0, 12, 30, 80}, {100, 90, 100, 100}, {1, 1, 0, 1}};
}

// Stands in for opening real songs: paths in the map give their own tracks, other paths the
// three-track song.
struct Opener {
    std::map<std::string, BatchSongTracks> songs;
    BatchSongOpener Fn() const {
        // The lambda holds a pointer to this Opener, which must outlive it. Opener{}.Fn() as an
        // argument is fine, since the temporary lives until the whole call has returned.
        return [this](const std::string& path) -> std::optional<BatchSongTracks> {
            if (auto it = songs.find(path); it != songs.end()) return it->second;
            return ThreeTrackSong();
        };
    }
};

// The documented example with this machine's paths.
std::string ExampleJob(const std::string& songs, const std::string& renders) {
    return "[Files]\n1=" + songs + "Intro.mid\n2=" + songs + "Live/**\nnote=" + songs +
           "Other.mid\n[Schemes]\nAdd running number=1\n1=[filename]_[Mix]\n[Mix]\n"
           "Tracks=MixTracks\nLabel=Demo\nfull=100\nsoft=50\noff=0\n[MixTracks]\n"
           "1=All,full,full,full\n2=NoDrums,full,full,off\n[Output]\nFolder=" +
           renders + "\nFormat=mp3,VBR,4\nScan for max volume=95%\n";
}

class BatchJobTest : public ::testing::Test {
protected:
    // Must stay declared before songs and renders, whose initialisers call it. Both folder strings
    // end in a slash, so file names are appended directly.
    test::FileTree tree{"batch"};
    std::string songs = tree.Folder("Songs"), renders = tree.Folder("Renders");
    BatchJobContext context;
    // The upper case c.MID must be found by the folder search and notes.txt must not. MP3 is the
    // one encoder present unless a test adds others.
    void SetUp() override {
        tree.File("Songs/Intro.mid");
        tree.File("Songs/Other.mid");
        tree.File("Songs/Live/b.mid");
        tree.File("Songs/Live/Set2/c.MID");
        tree.File("Songs/Live/notes.txt");
        context.have.Mp3 = true;
    }
    // A job over Intro.mid with the given schemes and sections, rendering into Renders.
    BatchPlan PlanIntro(const std::string& schemes, const std::string& output = "") {
        // Extra output lines go last, inside the [Output] section. Without a Format line the
        // render is WAV, which is why the names expected from this helper end in ".wav".
        const std::string text = "[Files]\n1=" + songs + "Intro.mid\n" + schemes +
                                 "[Output]\nFolder=" + renders + "\n" + output;
        return PlanBatchJob(ReadBatchJob(text, context), Opener{}.Fn());
    }
    // Takes the log lines of all entries, skipped and failed ones included, so the result can be
    // longer than plan.variations.
    std::vector<std::string> Names(const BatchPlan& plan) {
        std::vector<std::string> names;
        for (const BatchPlanEntry& e : plan.entries)
            names.push_back(BatchLogLine(e));
        return names;
    }
};

TEST_F(BatchJobTest, ExampleJobNumbersEverySongsVariationsInTheOutputFolder) {
    BatchJob job = ReadBatchJob(ExampleJob(songs, renders), context);
    ASSERT_TRUE(job.complete);
    EXPECT_TRUE(job.errors.empty());
    EXPECT_EQ(job.files, (std::vector<std::string>{songs + "Intro.mid", songs + "Live/Set2/c.MID",
                                                   songs + "Live/b.mid"}));
    EXPECT_TRUE(job.addRunNum);
    EXPECT_EQ(job.outputFolder, renders);
    EXPECT_EQ(job.output.format, afMp3);
    EXPECT_EQ(job.output.vbr, 4);
    EXPECT_EQ(job.output.normalisePercent, 95);

    BatchPlan plan = PlanBatchJob(job, Opener{}.Fn());
    // Three songs times two track sets. The running number goes on from song to song and does not
    // restart at 01.
    EXPECT_EQ(plan.variations, 6);
    EXPECT_EQ(Names(plan),
              (std::vector<std::string>{"Intro_01_Demo_All.mp3", "Intro_02_Demo_NoDrums.mp3",
                                        "c_03_Demo_All.mp3", "c_04_Demo_NoDrums.mp3",
                                        "b_05_Demo_All.mp3", "b_06_Demo_NoDrums.mp3"}));
    // Entry 1 is Intro.mid with NoDrums=full,full,off. The three values go to the tracks with
    // notes, so "off" lands on the fourth track, the drums.
    const BatchVariation& noDrums = plan.entries[1].variation;
    EXPECT_EQ(noDrums.songPath, songs + "Intro.mid");
    EXPECT_EQ(noDrums.outputPath, renders + "Intro_02_Demo_NoDrums.mp3");
    // The tempo track keeps the song's values; a silenced track keeps its volume.
    EXPECT_EQ(noDrums.play, (std::vector<int>{1, 1, 1, 0}));
    EXPECT_EQ(noDrums.newVol, (std::vector<int>{100, 100, 100, 100}));
    EXPECT_EQ(plan.entries[0].variation.play, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(BatchJobTest, ExampleJobWithoutTheMp3EncoderRendersWav) {
    context.have.Mp3 = false;
    BatchJob job = ReadBatchJob(ExampleJob(songs, renders), context);
    EXPECT_EQ(job.output.format, afWav);
    EXPECT_EQ(job.output.extension, ".wav");
    // The VBR index 4 belonged to MP3 and is dropped together with the format.
    EXPECT_EQ(job.output.vbr, 0);
    BatchPlan plan = PlanBatchJob(job, Opener{}.Fn());
    EXPECT_EQ(plan.entries[0].variation.logName, "Intro_01_Demo_All.wav");
}

TEST_F(BatchJobTest, TrackSetsTakeNamedVolumes) {
    MemIniFile ini;
    // Covers the odd values: 50abc reads as 50, 70000 is capped at 65535, -5 becomes 0, and the
    // undefined name nosuch counts as 0. Tracks beyond the given values get 100, a fourth value
    // for three tracks is dropped, and the empty entry 3 makes no set.
    ini.SetText("[Mix]\nTracks=T\nfull=100\nhalf=50abc\nloud=70000\nneg=-5\n"
                "[Plain]\nTracks=T\n[Empty]\nTracks=T\nLabel=\n"
                "[T]\n1=Few,half\n2=Undefined,full,nosuch,full\n3=\n4=Loud,loud,neg,full,full\n");
    // Without a Label key the scheme's own name is the label; a Label key left empty gives an
    // empty label.
    struct Case {
        const char* scheme;
        const char* label;
    } labels[] = {{"Mix", "Mix"}, {"Plain", "Plain"}, {"Empty", ""}};
    for (const Case& c : labels) {
        std::optional<BatchTrackSet> set = GetTrackSet(ini, c.scheme, 3);
        ASSERT_TRUE(set) << c.scheme;
        EXPECT_EQ(set->label, c.label);
    }
    std::optional<BatchTrackSet> set = GetTrackSet(ini, "Mix", 3);
    EXPECT_EQ(set->names, (std::vector<std::string>{"Few", "Undefined", "Loud"}));
    EXPECT_EQ(set->volumes,
              (std::vector<std::vector<int>>{{50, 100, 100}, {100, 0, 100}, {65535, 0, 100}}));
}

TEST_F(BatchJobTest, SchemesWithoutTheirSectionsMakeNoVariations) {
    MemIniFile ini;
    // Four ways to break the chain from scheme to track sets: no scheme section, no Tracks key, a
    // Tracks key naming an absent section, and a section without entries.
    ini.SetText("[NoTracks]\nfull=100\n[Dangling]\nTracks=Nowhere\n[EmptyList]\nTracks=L\n[L]\n");
    for (const char* scheme : {"Missing", "NoTracks", "Dangling", "EmptyList"})
        EXPECT_FALSE(GetTrackSet(ini, scheme, 3)) << scheme;
}

TEST_F(BatchJobTest, OutputFormatsAndPeakScan) {
    // Each row is one Format and one peak scan text with the settings they must give. A peak scan
    // counts with its percent sign: "98%" gives 98, plain "98" gives 0. "Mp3,vbr" without a number
    // takes VBR index 2, and a number that cannot be read costs the format as well, ending in WAV
    // with an error. FLAC ignores what follows its name, so its "x" raises none.
    struct Case {
        const char* format;
        const char* scan;
        bool wma;
        int wantFormat, wantVbr, wantBitRate, wantNormalise;
        const char* wantExt;
        const char* wantError;
    } cases[] = {
        {"WMA,160", "0%", true, afWma, 0, 160, 0, ".wma", ""},
        {"WMA,160", "98%", false, afWav, 0, 128, 98, ".wav", ""},
        {"Mp3,vbr", "98", false, afMp3, 2, 128, 0, ".mp3", ""},
        {"m4a,VBR,3", "", false, afWav, 0, 128, 0, ".wav", ""},
        {"ogg,abc", "", false, afWav, 0, 128, 0, ".wav",
         "'abc' is not a valid integer value for ogg type"},
        {"mp3,VBR,x", "", false, afWav, 0, 128, 0, ".wav",
         "'x' is not a valid integer value for mp3 type"},
        {"FLAC,VBR,x", "", false, afFlac, 0, 128, 0, ".flac", ""},
        {"aiff", "", false, afWav, 0, 128, 0, ".wav", ""},
    };
    // MP3 is already on from SetUp and M4A stays off, so the m4a row falls back to WAV without an
    // error.
    context.have.Ogg = context.have.Flac = true;
    for (const Case& c : cases) {
        // Set afresh for each row, because the context is shared by the whole loop.
        context.have.Wma = c.wma;
        BatchJob job =
            ReadBatchJob(std::string("[Output]\nFolder=") + renders + "\nFormat=" + c.format +
                             "\nScan for max volume=" + c.scan + "\n",
                         context);
        SCOPED_TRACE(c.format);
        EXPECT_EQ(job.output.format, c.wantFormat);
        EXPECT_EQ(job.output.vbr, c.wantVbr);
        EXPECT_EQ(job.output.bitRate, c.wantBitRate);
        EXPECT_EQ(job.output.normalisePercent, c.wantNormalise);
        EXPECT_EQ(job.output.extension, c.wantExt);
        EXPECT_EQ(job.errors.empty() ? "" : job.errors[0], c.wantError);
    }
}

TEST_F(BatchJobTest, EmptyFilesTakesTheOpenSongAndNonIniTextGivesNothing) {
    context.openSong = songs + "Other.mid";
    // The open song stands in when [Files] lists nothing.
    EXPECT_EQ(ReadBatchJob("[Files]\n[Schemes]\n", context).files,
              std::vector<std::string>{songs + "Other.mid"});
    // Entries that lead to no file give an empty list; the open song, still set here, does not
    // replace them.
    EXPECT_EQ(ReadBatchJob("[Files]\n1=" + songs + "gone.mid\n2=" + songs + "NoFolder/*\n", context)
                  .files,
              std::vector<std::string>{});
    // The explicit length carries the text past its zero byte, where a plain C string would end.
    // The literal is split after \x7f because the E and F that follow would be read as more hex
    // digits.
    BatchJob junk = ReadBatchJob(std::string("\x7f"
                                             "ELF\0\x01=\n[\n==]",
                                             12),
                                 context);
    EXPECT_TRUE(junk.schemes.empty());
    // A job that names no output folder counts as complete; the folder question comes up for one
    // that is named but missing.
    EXPECT_TRUE(junk.complete);
}

TEST_F(BatchJobTest, MissingOutputFolderIsAskedFor) {
    std::string asked;
    // Empty at first, which plays the user cancelling the folder dialog; the lambda refers to it,
    // so setting it later changes the next reply.
    std::optional<std::string> answer;
    context.chooseFolder = [&](const std::string& folder) {
        asked = folder;
        return answer;
    };
    const std::string job = "[Output]\nFolder=" + songs + "nowhere\n";
    EXPECT_FALSE(ReadBatchJob(job, context).complete);
    // The dialog is handed the folder from the job, though it does not exist.
    EXPECT_EQ(asked, songs + "nowhere");
    // Drops the trailing slash, as a dialog may return it; the reader has to put it back, or file
    // names would run into the folder's name.
    answer = renders.substr(0, renders.size() - 1);
    BatchJob chosen = ReadBatchJob(job, context);
    EXPECT_TRUE(chosen.complete);
    EXPECT_EQ(chosen.outputFolder, renders);
}

TEST_F(BatchJobTest, HostileNamesStayInsideTheOutputFolder) {
    // The label and the set names try to climb out of the folder with slashes, a backslash, dots
    // and a tab.
    BatchPlan plan = PlanIntro("[Schemes]\n1=[S]\n[S]\nTracks=T\nLabel=../up\n[T]\n1=../x\n2=a/b\n"
                               "3=c\\d\n4=..\n5=.\n6=tab\there\n");
    ASSERT_EQ(plan.variations, 6);
    for (const BatchPlanEntry& e : plan.entries) {
        const std::filesystem::path out(e.variation.outputPath);
        // parent_path drops the slash, hence the one added. A separator left in a name would make
        // the parent a deeper or different folder and fail here.
        EXPECT_EQ(out.parent_path().string() + "/", renders) << e.variation.outputPath;
        EXPECT_EQ(e.variation.logName.find('/'), std::string::npos);
    }
    // Slashes and the tab turn into underscores while dots stay: label "../up" becomes ".._up" and
    // set "../x" becomes ".._x". Dots are harmless inside a longer name.
    EXPECT_EQ(plan.entries[0].variation.logName, "Intro_.._up_.._x.wav");
    EXPECT_EQ(plan.entries[5].variation.logName, "Intro_.._up_tab_here.wav");
}

TEST_F(BatchJobTest, SkipConvertedLeavesExistingOutputsOutOfTheCount) {
    // This is the exact name the first variation gets, number included, so that one counts as
    // converted.
    tree.File("Renders/Intro_01_All.wav", "done");
    BatchPlan plan = PlanIntro("[Schemes]\nAdd running number=True\n1=[S]\n[S]\nTracks=T\n"
                               "Label=\n[T]\n1=All\n2=Solo,100,0,0\n",
                               "Skip converted=1\n");
    // The skipped variation still uses up number 01, so the other keeps 02 and a repeated run
    // looks for the same names.
    EXPECT_EQ(plan.variations, 1);
    EXPECT_EQ(Names(plan),
              (std::vector<std::string>{"Skipped Intro_01_All.wav", "Intro_02_Solo.wav"}));
    EXPECT_EQ(plan.entries[1].kind, Kind::Render);
}

TEST_F(BatchJobTest, RunningNumberTakesOnlyItsFirstExactKey) {
    const std::string tail = "1=[S]\n[S]\nTracks=T\n[T]\n1=All\n";
    // Of two equal keys the first counts, so 0 followed by 1 leaves numbering off. The key's
    // letter case matters and its value's does not; a value that is no boolean gives an error and
    // leaves numbering off.
    struct Case {
        const char* lines;
        bool wantNumbered;
        const char* wantError;
    } cases[] = {
        {"Add running number=maybe\n", false, "'maybe' is not a valid boolean value"},
        {"Add running number=0\nAdd running number=1\n", false, ""},
        {"add running number=1\n", false, ""},
        {"Add running number=TRUE\n", true, ""},
    };
    for (const Case& c : cases) {
        BatchJob job = ReadBatchJob(std::string("[Schemes]\n") + c.lines + tail, context);
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(job.addRunNum, c.wantNumbered);
        // The numbering line must not be taken for a scheme, not even when its key is in the wrong
        // case.
        EXPECT_EQ(job.schemes, std::vector<std::string>{"S"});
        EXPECT_EQ(job.errors.empty() ? "" : job.errors[0], c.wantError);
    }
}

TEST_F(BatchJobTest, SongsWithoutNotesOrThatFailAreLoggedAndTheNextFollows) {
    Opener opener;
    // Two tracks with no notes at all, so there is nothing to render.
    opener.songs[songs + "Intro.mid"] = {{0, 0}, {100, 100}, {1, 1}};
    const std::string text = "[Files]\n1=" + songs + "Intro.mid\n2=" + songs +
                             "Other.mid\n3=" + songs +
                             "Live/b.mid\n[Schemes]\n1=[S]\n[S]\nTracks=T\n[T]\n1=All\n";
    auto open = [&](const std::string& path) -> std::optional<BatchSongTracks> {
        // An exception from the opener must cost this one song and not end the plan.
        if (path.ends_with("Other.mid")) throw std::runtime_error("damaged");
        return opener.Fn()(path);
    };
    BatchPlan plan = PlanBatchJob(ReadBatchJob(text, context), open);
    // Just b.mid is counted, though all three songs leave an entry. Its name holds S because the
    // scheme has no Label.
    EXPECT_EQ(plan.variations, 1);
    EXPECT_EQ(Names(plan), (std::vector<std::string>{"Skipped Intro.mid: no track has notes",
                                                     "Skipped Other.mid: it could not be opened",
                                                     "b_S_All.wav"}));
    // The log line says "Skipped", so the kind is what tells a failure from a song without notes.
    EXPECT_EQ(plan.entries[1].kind, Kind::Failed);
}

} // namespace
} // namespace tv::browser
