// The DDE server's commands: item splitting, the executes as tables of texts, the request
// replies, and what each execute asks of the main window.
#include "app/startup/dde_commands.h"
#include "core/song.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tv {
namespace {

using namespace std::string_literals;
using Items = std::vector<std::string>;

TEST(DdeCommands, ItemsSplitAtColonsAndBlanksQuotedItemsWhole) {
    struct Case {
        std::string text;
        Items items;
    };
    // A colon with blanks around it is one separator, but two colons in a row, or one at the end,
    // produce an empty item. Quotes keep blanks inside an item, a doubled quote stands for one,
    // and an unclosed quote runs to the end of the text.
    const Case cases[] = {
        {"3:100", {"3", "100"}},
        {" 3: 100", {"3", "100"}},
        {"0:GM.sf2:0:5", {"0", "GM.sf2", "0", "5"}},
        {"0:/my banks/GM.sf2:0:5", {"0", "/my", "banks/GM.sf2", "0", "5"}},
        {"0:\"/my banks/GM.sf2\":0:5", {"0", "/my banks/GM.sf2", "0", "5"}},
        {"0:\"say \"\"hi\"\"\":1", {"0", "say \"hi\"", "1"}},
        {"0:\"open", {"0", "open"}},
        {"3::4", {"3", "", "4"}},
        {"3:", {"3", ""}},
        {"", {}},
        {"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitDdeItems(c.text), c.items) << c.text;
}

TEST(DdeCommands, ExecutesReadAsTheirCommands) {
    // The loaded song supplies missing output names: plain "ToFile" becomes "/songs/a.wav", and
    // "*.mp3" keeps the song's folder and base name, giving "/songs/a.mp3".
    const std::string midi = "/songs/a.mid";
    struct Case {
        std::string topic, text;
        DdeCommand command;
    };
    // Topics ignore case, and "ToFileX" shows that the target is matched by its beginning. Volume
    // accepts 0 to 254 and pan -64 to 64; a value outside, a non-number or an extra item yields
    // std::monostate. SetPreset is more lenient: an unreadable channel becomes 1 and an unreadable
    // bank or preset 0, but channel 16 is refused. A path with a blank has to be quoted, or it
    // splits into five items instead of four.
    const Case cases[] = {
        {"LoadMidiFile", "/songs/b c.mid", DdeLoadMidiFile{"/songs/b c.mid"}},
        {"Play", "", DdePlay{0, ""}},
        {"Play", "ToSpeakers", DdePlay{0, ""}},
        {"play", "ToFile", DdePlay{1, "/songs/a.wav"}},
        {"Play", "ToFileX", DdePlay{1, "/songs/a.wav"}},
        {"Play", "ToFile:*.mp3", DdePlay{1, "/songs/a.mp3"}},
        {"Play", "ToFile:/out/my song.ogg", DdePlay{1, "/out/my song.ogg"}},
        {"Play", "ToBoth:x/y.flac", DdePlay{2, "x/y.flac"}},
        {"Play", "ToBoth", DdePlay{2, "/songs/a.wav"}},
        {"Play", "Loud", std::monostate{}},
        {"SetVolume", "3:254", DdeSetVolume{3, 254}},
        {"SetVolume", "3: 0", DdeSetVolume{3, 0}},
        {"SetVolume", "3:255", std::monostate{}},
        {"SetVolume", "3:-1", std::monostate{}},
        {"SetVolume", "3:x", std::monostate{}},
        {"SetVolume", "x:5", std::monostate{}},
        {"SetVolume", "3:5:6", std::monostate{}},
        {"SetPan", "3:-64", DdeSetPan{3, -64}},
        {"SetPan", "3:64", DdeSetPan{3, 64}},
        {"SetPan", "3:65", std::monostate{}},
        {"SetPan", "3:left", std::monostate{}},
        {"SetPreset", "0:GM.sf2:0:5", DdeSetPreset{0, "GM.sf2", 0, 5}},
        {"SetPreset", "x:GM.sf2:a:b", DdeSetPreset{1, "GM.sf2", 0, 0}},
        {"SetPreset", "0:\"/my banks/GM.sf2\":0:5", DdeSetPreset{0, "/my banks/GM.sf2", 0, 5}},
        {"SetPreset", "0:/my banks/GM.sf2:0:5", std::monostate{}},
        {"SetPreset", "16:GM.sf2:0:5", std::monostate{}},
        {"SetPreset", "0:GM.sf2:0", std::monostate{}},
        {"Reboot", "now", std::monostate{}},
    };
    for (const Case& c : cases) {
        const DdeCommand got = ParseDdeExecute(c.topic, c.text, midi);
        // Has to be an ASSERT: the std::get calls below throw if the expected command is of
        // another kind. For std::monostate the index is the entire comparison.
        ASSERT_EQ(got.index(), c.command.index()) << c.topic << " " << c.text;
        if (auto* p = std::get_if<DdePlay>(&got)) {
            EXPECT_EQ(p->WParam, std::get<DdePlay>(c.command).WParam) << c.text;
            EXPECT_EQ(p->OutputFileName, std::get<DdePlay>(c.command).OutputFileName) << c.text;
        } else if (auto* v = std::get_if<DdeSetVolume>(&got)) {
            EXPECT_EQ(v->Volume, std::get<DdeSetVolume>(c.command).Volume) << c.text;
        } else if (auto* n = std::get_if<DdeSetPan>(&got)) {
            EXPECT_EQ(n->Pan, std::get<DdeSetPan>(c.command).Pan) << c.text;
        } else if (auto* s = std::get_if<DdeSetPreset>(&got)) {
            const auto& want = std::get<DdeSetPreset>(c.command);
            // Tying the members compares all four at once, without needing an operator== on the
            // command.
            EXPECT_EQ(std::tie(s->Channel, s->SoundFile, s->Bank, s->Preset),
                      std::tie(want.Channel, want.SoundFile, want.Bank, want.Preset))
                << c.text;
        } else if (auto* l = std::get_if<DdeLoadMidiFile>(&got)) {
            EXPECT_EQ(l->Path, std::get<DdeLoadMidiFile>(c.command).Path);
        }
    }
}

// Records what the commands ask of the main window.
class FakeHost : public DdeCommandHost {
public:
    bool StartupDone() override { return started; }
    bool Playing() override { return playing; }
    std::string MidiFileName() override { return midi; }
    // The path is recorded even when `keepSong` makes the load fail, as it does when the user
    // keeps the current song.
    bool LoadMidiFile(const std::string& path) override {
        calls.push_back("load " + path);
        return keepSong ? false : true;
    }
    void PlayRequest(unsigned wParam, const std::string& name) override {
        calls.push_back("play " + std::to_string(wParam) + " " + name);
    }
    void TrackVolume1Click() override { calls.push_back("volume mode"); }
    void TrackPosition1Click() override { calls.push_back("pan mode"); }
    void SetTracksInfoGridRow(int track) override {
        calls.push_back("row " + std::to_string(track));
    }
    // Track 2 plays the track without a mixer strip.
    bool HasMixerStrip(int track) override { return track != 2; }
    void ShowMixEditVol(int track) override {
        calls.push_back("show vol " + std::to_string(track));
    }
    void ShowMixEditPan(int track) override {
        calls.push_back("show pan " + std::to_string(track));
    }
    // "bad.sf2" is the one file that cannot be assigned; the attempt is recorded all the same.
    bool AssignPreset(int track, const std::string& file, int bank, int preset) override {
        calls.push_back("assign " + std::to_string(track) + " " + file + " " +
                        std::to_string(bank) + ":" + std::to_string(preset));
        return file != "bad.sf2";
    }
    bool started = true, playing = false, keepSong = false;
    std::string midi = "/songs/a.mid";
    std::vector<std::string> calls;
};

class DdeCommandsSong : public testing::Test {
protected:
    // Tracks 1 and 3 share channel 0 while track 2 is on 9, so a preset for channel 0 must reach
    // two tracks and skip the one between. Track 4 is initialised but lies beyond NumTracks.
    void SetUp() override {
        SongGlobals& song = Song();
        for (int t = 1; t <= 4; ++t)
            DefaultTrack(t);
        song.NumMidiTracks = song.NumTracks = 3;
        song.TrackInfo[1].TrName = "Piano";
        song.TrackInfo[1].DefMidiChnl = 0;
        song.TrackInfo[2].TrName = "Drums";
        song.TrackInfo[2].DefMidiChnl = 9;
        song.TrackInfo[3].TrName = "Strings";
        song.TrackInfo[3].DefMidiChnl = 0;
    }
    // The song is global; zero counts keep these tracks out of later tests.
    void TearDown() override { Song().NumMidiTracks = Song().NumTracks = 0; }
    FakeHost host;
};

TEST_F(DdeCommandsSong, RequestsReplyWithTheirTexts) {
    Song().NumMidiTracks = Song().NumTracks = 2;
    // The reply is the track count, then "channel, name" for each track, each part closed by a
    // bar, with a zero byte at the end. The `s` suffix matters: a plain literal would be cut at
    // that zero and the comparison would miss it.
    EXPECT_EQ(DdeRequest("Tracks", host), "2|0, Piano|9, Drums|\0"s);
    EXPECT_EQ(DdeRequest("Playing", host), "N\0"s);
    host.playing = true;
    EXPECT_EQ(DdeRequest("playing", host), "Y\0"s);
    EXPECT_EQ(DdeRequest("LoadMidiFile", host), "/songs/a.mid\0"s);
    // An unknown topic still gets a reply, made of two zero bytes.
    EXPECT_EQ(DdeRequest("Other", host), "\0\0"s);
    // A long track list is answered whole.
    Song().NumTracks = 255;
    EXPECT_GT(DdeRequest("Tracks", host)->size(), 1001u);
    host.started = false;
    // Before start-up is done there is no reply at all, which differs from an empty one.
    EXPECT_EQ(DdeRequest("Tracks", host), std::nullopt);
}

TEST_F(DdeCommandsSong, ExecutesAskTheMainWindow) {
    const std::string song = test::TempPath("b.mid");
    // The file has to exist: a load is passed on only for a path that is there, as the ".missing"
    // row shows.
    std::ofstream(song) << "MThd";
    struct Case {
        std::string topic, text;
        bool acknowledged;
        std::vector<std::string> calls;
    };
    // Acknowledged does not mean that anything happened: "3:255", an unknown topic or a channel
    // without tracks returns true with no calls. False is kept for a missing file, a relative
    // output path or a failed assignment. For "0:GM.sf2:0:5" the tracks on channel 0 are visited
    // in order, 1 and then 3, each row being focused before its preset is assigned.
    const Case cases[] = {
        {"LoadMidiFile", song, true, {"load " + song}},
        {"LoadMidiFile", song + ".missing", false, {}},
        {"Play", "ToFile:*.mp3", true, {"play 1 /songs/a.mp3"}},
        {"Play", "", true, {"play 0 "}},
        {"Play", "ToFile:out.wav", false, {}}, // paths from the socket are absolute
        {"Play", "ToBoth:x/y.flac", false, {}},
        {"Play", "ToBoth:/x/y.flac", true, {"play 2 /x/y.flac"}},
        {"SetVolume", "3:120", true, {"volume mode", "row 3", "show vol 3"}},
        {"SetVolume", "3:255", true, {}},
        {"SetVolume", "4:100", true, {}},                       // beyond NumTracks
        {"SetVolume", "2:100", true, {"volume mode", "row 2"}}, // no strip: nothing set
        {"SetPan", "3:-64", true, {"pan mode", "row 3", "show pan 3"}},
        {"SetPreset",
         "0:GM.sf2:0:5",
         true,
         {"row 1", "assign 1 GM.sf2 0:5", "row 3", "assign 3 GM.sf2 0:5"}},
        {"SetPreset", "5:GM.sf2:0:5", true, {}},
        {"SetPreset", "0:bad.sf2:0:5", false, {"row 1", "assign 1 bad.sf2 0:5"}}, // no more tries
        {"Unknown", "x", true, {}},
    };
    for (const Case& c : cases) {
        // One host serves all rows, so the record is emptied before each.
        host.calls.clear();
        EXPECT_EQ(DdeExecute(c.topic, c.text, host), c.acknowledged) << c.topic << " " << c.text;
        EXPECT_EQ(host.calls, c.calls) << c.topic << " " << c.text;
    }
    // Set by the "3:120" row; the out-of-range "3:255" after it left the value alone.
    EXPECT_EQ(Song().TrackInfo[3].NewVol, 120);
    EXPECT_EQ(Song().TrackInfo[3].NewPan, -64);
    EXPECT_EQ(Song().TrackInfo[2].NewVol, 100);

    host.keepSong = true; // the user cancelled the save of changed data
    EXPECT_FALSE(DdeExecute("LoadMidiFile", song, host));
    // Until start-up is done, executes are refused before they reach the window, even ones that
    // were accepted above.
    host.started = false;
    host.calls.clear();
    EXPECT_FALSE(DdeExecute("Play", "ToSpeakers", host));
    EXPECT_FALSE(DdeExecute("SetVolume", "3:10", host));
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
} // namespace tv
