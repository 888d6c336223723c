// Saving an arrangement the program opened keeps what it cannot rewrite: instruments and ports
// this machine lacks, reverb and equalizer sections, song options, tuning and keys no code
// knows. Each fixture is the program's own save with one kind of entry added; it is opened,
// one track's volume is changed, and every section of the saved file must hold the fixture's
// lines but for that key.
#include "app_fixture.h"

#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/song.h"
#include "platform/ini_file.h"
#include "player/track_texts.h"
#include "player/ui/track_list.h"
#include "tests/support/temp_files.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tv::test {
namespace {

constexpr const char* kArr = "Arrangement";

std::string FileText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadBytes(path);
    return {bytes.begin(), bytes.end()};
}

// Each section's lines as the file holds them, by section name. The writer erases and appends
// some sections anew, so their order in the file is not compared.
std::map<std::string, std::string> SectionTexts(const std::string& text) {
    std::map<std::string, std::string> sections;
    std::string name;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        if (!line.empty() && line.front() == '[')
            name = line;
        else if (!line.empty())
            sections[name] += line + "\n";
        start = end + 1;
    }
    return sections;
}

// Every reverb key as the section's writer puts it, with values the reader gives back as read.
void AllReverbs(MemIniFile& arr) {
    std::string damping, model;
    for (int i = -1; i <= 63; ++i) {
        const std::string key = i < 0 ? std::string("Default") : "Chnl " + std::to_string(i);
        arr.WriteString("Reveerb", key, i % 3 == 0 ? "40,70,4,1" : "55,80,2,0");
        damping += (i > -1 ? "," : "") + std::to_string(10 + (i + 1) % 7);
        model += (i > -1 ? "," : "") + std::string(i == 5 ? "3" : "-1");
    }
    arr.WriteString("Reveerb", "Damping", damping);
    arr.WriteString("Reveerb", "Model", model);
}

struct KeptCase {
    const char* name;
    std::function<void(MemIniFile&)> add;
    const char* soundCell; // the track grid's sound-file cell of track 2, when checked
};

const std::vector<KeptCase>& KeptCases() {
    static const std::vector<KeptCase> cases = {
        {"VSTi",
         [](MemIniFile& arr) {
             arr.DeleteKey(kArr, "Track 3 Sf2 Prog");
             arr.WriteString(kArr, "Track 3 VSTi", "/plugins/Strings.so>1>3>0>0>1>10>20");
         },
         "Unavailable: Strings.so"},
        {"MIDIOutPort",
         [](MemIniFile& arr) {
             arr.DeleteKey(kArr, "Track 3 Sf2 Prog");
             arr.WriteString(kArr, "Track 3 MIDIOutPort", "Hardware Synth Out");
         },
         "Unavailable: Hardware Synth Out"},
        {"channel reverbs", AllReverbs, nullptr},
        {"equalizers",
         [](MemIniFile& arr) {
             arr.WriteString("Equalizer10", "Default", "3,0,0,0,0,0,0,0,0,-2,1");
             arr.WriteString("Equalizer10", "Chnl 1", "0,5,5,0,0,0,0,0,-7,0,0");
         },
         nullptr},
        {"song options",
         [](MemIniFile& arr) {
             arr.WriteString("Options", "Output sample rate", "48000");
             arr.WriteString("Options", "New note turns off", "2");
             // A time of the list: others load as the nearest one the window offers.
             arr.WriteString("Options", "Note Cut Short Time 1", "-50");
         },
         nullptr},
        {"named tuning",
         [](MemIniFile& arr) {
             arr.WriteString("Options", "Tuning scale", "Werckmeister III");
             arr.WriteString("Options", "Tuning root key", "2");
             arr.WriteString("Options", "Add Octave Size", "1.5");
         },
         nullptr},
        {"imported scale",
         [](MemIniFile& arr) {
             arr.DeleteKey("Options", "Tuning scale");
             arr.WriteString("Options", "Tuning root key", "2");
             arr.WriteString("Options", "Anchor note", "62");
             arr.WriteString("SCALA scale", "Source file", "/scales/just.scl");
             arr.WriteString("SCALA scale", "Description", "Three steps");
             arr.WriteString("SCALA scale", "Scala Size", "3");
             arr.WriteString("SCALA scale", "Scale cents", "0;111.7;203.9;1200");
             arr.WriteString("SCALA scale", "Key map", "0,1,1,2,2,2,0,1,1,2,2");
         },
         nullptr},
        {"unknown keys",
         [](MemIniFile& arr) {
             arr.WriteString(kArr, "Track 2 Later key", "x;y>z");
             arr.WriteString(kArr, "Future song key", "  spaced value ");
             arr.WriteString("Future section", "One", "1");
             arr.WriteString(kArr, "/g/Piano.gig>2", "1,0,0,1,0");
         },
         nullptr},
    };
    return cases;
}

class KeptOnSave : public ThreeTrackSongTest {
protected:
    bool Save(SaveSender sender) {
        return SaveArr(sender, main->Doc, main->Settings, main->DocHost);
    }
    bool Open(const std::string& path) {
        main->Doc.MidiFileName = path;
        return main->OpenFile(true, false) == 0;
    }
    // The program's own arrangement of the song, without anything added, as a second save
    // leaves it (the reverb reader turns a model of 0 into -1).
    std::string BaseArrangement() {
        StartProgram({song});
        EXPECT_TRUE(WaitFor([] { return Song().NumTracks == 4; }));
        Common().ArrFolder = TempPath("");
        EXPECT_TRUE(Save(SaveSender::Other));
        EXPECT_TRUE(Open(main->Doc.ArrFileName));
        EXPECT_TRUE(Save(SaveSender::Other));
        return main->Doc.ArrFileName;
    }
};

TEST_F(KeptOnSave, EverythingButTheChangedVolumeIsWrittenBackAsRead) {
    const MemIniFile base(BaseArrangement());
    ASSERT_TRUE(base.ValueExists(kArr, "Track 3 Sf2 Prog"));
    for (const KeptCase& c : KeptCases())
        for (const bool saveAs : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (saveAs ? ", saved as a new file" : ""));
            MemIniFile fixture = base;
            fixture.SetFileName(TempPath(std::string(c.name) + ".t2arr"));
            c.add(fixture);
            // A stored order that is the file order is deleted at the open and written again,
            // at the section's end, by the save.
            fixture.DeleteKey(kArr, "Tracks order");
            ASSERT_TRUE(fixture.UpdateFile());
            ASSERT_TRUE(Open(fixture.FileName()));
            if (c.soundCell) {
                const int row = main->GetRowForTrack(3);
                EXPECT_EQ(main->TrackInfoGrid->CellText(row, colSoundFile).toStdString(),
                          c.soundCell);
            }

            Song().TrackInfo[2].NewVol = 50;
            main->ArrHasChanged(true);
            std::string target = fixture.FileName();
            if (saveAs) {
                target = TempPath(std::string(c.name) + " copy.t2arr");
                dialogs.arrangements.push_back(ArrDialogResult{target, false});
                ASSERT_TRUE(Save(SaveSender::SaveArrangementAs));
                EXPECT_EQ(main->Doc.ArrFileName, target);
                EXPECT_EQ(FileText(fixture.FileName()), fixture.GetText()); // left alone
            } else {
                ASSERT_TRUE(Save(SaveSender::Other));
            }
            const MemIniFile saved(target);
            const std::string extras = saved.ReadString(kArr, "Track 2 extras");
            EXPECT_NE(extras, fixture.ReadString(kArr, "Track 2 extras")); // the change is there
            MemIniFile expected = fixture;
            expected.WriteString(kArr, "Track 2 extras", extras);
            expected.WriteString(kArr, "Tracks order", saved.ReadString(kArr, "Tracks order"));
            EXPECT_EQ(SectionTexts(FileText(target)), SectionTexts(expected.GetText()));
        }
}

} // namespace
} // namespace tv::test
