// Track keys and song settings read back as the stored version says, and the MIDI writer's
// arrangement hooks.
#include "core/arrangement_keys.h"
#include "core/arrangement_writer.h"
#include "core/common.h"
#include "core/song_settings_io.h"
#include "core/track_keys.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/core/song_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace tv {
namespace {

using namespace test;

// Supplies the sound sources that the track keys ask for: an instrument for track 1 and Giga keys
// for track 3.
class TrackHost : public SongSoundHost, public SongPluginHost {
public:
    // Lets a TrackHost be passed where a DocumentHost is expected. The result only points to this
    // object, which therefore has to outlive it.
    operator DocumentHost() {
        DocumentHost h;
        h.Sounds = this;
        h.Plugins = this;
        return h;
    }
    std::optional<VstiInfo> VstInstrument(int track) override {
        if (track != 1) return std::nullopt;
        return VstiInfo{"/p/synth.so", 1, 3, false, true, false, 0, 0};
    }
    std::string MidiOutPortName(int port) override { return "Out " + std::to_string(port); }
    std::vector<std::pair<std::string, std::string>> GigaKeys(int track) override {
        if (track != 3) return {};
        return {{"/g/Piano.gig>2", "1,0,0,1,0"}};
    }
};

class ArrangementReadBackTest : public SongTest {};

TEST_F(ArrangementReadBackTest, TrackKeysWriteAndReadBack) {
    Tracks({0, 1, 2, 3});
    // Track 1 has a program as well as an instrument from the host. The instrument wins, and no
    // "Sf2 Prog" key may remain.
    T(1).Progs.resize(1);
    T(2).MidiOutPort = 4;
    T(3).Progs.resize(2);
    T(3).Progs[0].Sf2Orig = "/g/Piano.gig";
    T(3).Progs[1].Sf2Orig = "/g/Piano.gig";
    T(3).Progs[1].ArrPreset = 7;
    T(3).Progs[1].Silent = true;
    T(3).PerfectPitch = 1;
    T(3).LockPresetLive = true;
    T(3).IgnoreBanks = true;
    T(3).TrName = "Strings";
    T(3).NewVol = 80;
    T(3).NewPan = -10;
    T(3).Transpose = 5;
    T(3).VelDyn = 20;
    T(3).Groove = 3;
    T(3).MidiChnl = 9;
    T(3).LPFIlterAmount = 70;
    T(3).PanSpreadType = 1;
    T(3).PanSpreadAmountLeft = 30;
    T(3).PanSpreadNoPan = true;
    T(4).OrigTrack = 9; // keys named by the track's number in the MIDI file
    T(4).ParentTrack = 2;
    MemIniFile arr;
    // Stale sound sources of other kinds go.
    arr.WriteString("Arrangement", "Track 1 Sf2 Prog", "/old.sf2>0:0");
    arr.WriteString("Arrangement", "Track 2 VSTi", "/old.so>1>0>0>0");
    TrackHost host;
    for (int t = 1; t <= 4; ++t)
        WriteTrackKeys(arr, t, host);
    EXPECT_EQ(arr.ReadString("Arrangement", "Track 1 VSTi"), "/p/synth.so>1>3>0>1");
    EXPECT_FALSE(arr.ValueExists("Arrangement", "Track 1 Sf2 Prog"));
    EXPECT_EQ(arr.ReadString("Arrangement", "Track 2 MIDIOutPort"), "Out 4");
    EXPECT_FALSE(arr.ValueExists("Arrangement", "Track 2 VSTi"));
    // Both programs use the same bank, so its path appears once, followed by 0:0 and 0:7.
    EXPECT_EQ(arr.ReadString("Arrangement", "Track 3 Sf2 Prog"), "/g/Piano.gig>0:0; 0:7");
    // The host's Giga pairs are written as keys of their own in the same section, without a track
    // number.
    EXPECT_EQ(arr.ReadString("Arrangement", "/g/Piano.gig>2"), "1,0,0,1,0");
    EXPECT_EQ(arr.ReadString("Arrangement", "Track 3 Silent Progs"), "0,1");
    EXPECT_EQ(arr.ReadString("Arrangement", "Track 9 parent"), "2");
    EXPECT_EQ(arr.ReadString("Pitch Shifting Method", "Track3"), "1");

    const TrackInfoRec written = T(3);
    // The track is reset so that each value found below must have come from the keys and not from
    // the code that set it above.
    DefaultTrack(3);
    // The stored channel 9 must replace this 2. The programs are created by hand, because the
    // silent flags are checked on programs that already exist.
    T(3).MidiChnl = T(3).DefMidiChnl = 2;
    T(3).Progs.resize(2);
    ReadTrackKeys(arr, 2601, 3);
    EXPECT_EQ(T(3).TrName, "Strings");
    EXPECT_EQ(T(3).PerfectPitch, 1);
    EXPECT_TRUE(T(3).LockPresetLive);
    EXPECT_TRUE(T(3).IgnoreBanks);
    EXPECT_EQ(T(3).NewVol, written.NewVol);
    EXPECT_EQ(T(3).NewPan, written.NewPan);
    EXPECT_EQ(T(3).Transpose, written.Transpose);
    EXPECT_EQ(T(3).VelDyn, written.VelDyn);
    EXPECT_EQ(T(3).Groove, written.Groove);
    EXPECT_EQ(T(3).MidiChnl, 9);
    EXPECT_EQ(T(3).LPFIlterAmount, written.LPFIlterAmount);
    EXPECT_EQ(T(3).PanSpreadType, 1);
    EXPECT_EQ(T(3).PanSpreadAmountLeft, 30);
    EXPECT_TRUE(T(3).PanSpreadNoPan);
    EXPECT_FALSE(T(3).Progs[0].Silent);
    EXPECT_TRUE(T(3).Progs[1].Silent);
    // Track 4 has OrigTrack 9, so version 2601 finds the parent under "Track 9 parent".
    EXPECT_EQ(ReadParentTrack(arr, 2601, 4), 2);
    // Files of version 1326 or less number the keys by table position.
    EXPECT_EQ(ReadParentTrack(arr, 1326, 4), 0);
    arr.WriteInteger("Pitch Shifting Method", "Track4", 5);
    ReadTrackKeys(arr, 1326, 4);
    // The old version reads "Track4", by position, and the stored 5 comes back as 1.
    EXPECT_EQ(T(4).PerfectPitch, 1);
}

TEST_F(ArrangementReadBackTest, SongSettingsOfOlderVersions) {
    MemIniFile arr;
    // One text serves two versions, so each expectation below shows which keys a version uses.
    // Volumes come in two forms: 80 is a percentage and gives 0.8, and "0,5" is a fraction with a
    // decimal comma.
    arr.SetText("[Arrangement]\nLeft Volume=80\nRight Volume 2=0,5\nMixer state=4\n"
                "[Pianoroll]\nMelodic scale=Dorian\nKey signature=3\n"
                "[Pianoroll Markers]\nStart at=Intro [3]\nStop at=End\nVerse=960\nBad=-5\n"
                "Odd=12x\n"
                "[Play region]\nMarker Start at=2\nStart at=3,2\nStop at=3,2\n");
    SongSettings s;
    ReadSongSettings(arr, 1039, s);
    EXPECT_DOUBLE_EQ(s.MasterVolL, 0.8);
    EXPECT_DOUBLE_EQ(s.MasterVolR, 0.5);
    EXPECT_EQ(s.MixerState, 5); // an item was added after index 3
    EXPECT_EQ(s.MelodicScale, "");
    EXPECT_EQ(s.ScaleKey, -1);
    // The bracketed number after the marker name is cut off. "End" is not kept as a marker name.
    EXPECT_EQ(s.StartMarkerName, "Intro");
    EXPECT_EQ(s.StopMarkerName, "");
    // Only "Verse" is a user marker: -5 is negative and "12x" is not a number.
    EXPECT_EQ(s.UserMarkers, (std::vector<UserMarker>{{"Verse", 960}}));
    EXPECT_EQ(s.MarkerStartAt, 0);
    // "3,2" means bar 3, beat 2. The stop has the same position as the start, and no stop is set.
    EXPECT_EQ(s.StartBar, 3);
    EXPECT_EQ(s.StartBeat, 2);
    EXPECT_FALSE(s.HasStop);
    EXPECT_EQ(s.BPMFactor, 1.0f);

    SongSettings n;
    ReadSongSettings(arr, 2061, n);
    EXPECT_EQ(n.MixerState, 4);
    EXPECT_EQ(n.MelodicScale, "Dorian");
    EXPECT_EQ(n.ScaleKey, 3);
    // The newer version takes the start marker by number from "Play region" and no longer by name
    // from "Pianoroll Markers".
    EXPECT_EQ(n.MarkerStartAt, 2);
    EXPECT_EQ(n.StartMarkerName, "");
    EXPECT_EQ(n.UserMarkers.size(), 1u); // "Start at" is no tick
}

TEST_F(ArrangementReadBackTest, WriterHooks) {
    Tracks({0});
    Common().ArrFolder = std::string(std::getenv("TMPDIR")) + "/";
    SongDocument doc;
    SongSettings settings;
    DocumentHost host;
    doc.MidiFileName = Common().ArrFolder + "Song.mid";
    InstallArrangementHooks(doc, settings, host);
    Hooks().Document.SaveArrangementForNewOrder(); // no arrangement yet: only marked changed
    EXPECT_TRUE(doc.ArrChanged);
    EXPECT_FALSE(FileExists(Common().ArrFolder + "Song.t2arr"));
    // From here on the same hook has a file to write to. Saving creates it and clears the changed
    // mark that the first call set.
    doc.HasArrangement = true;
    doc.ArrFileName = Common().ArrFolder + "Song.t2arr";
    Hooks().Document.SaveArrangementForNewOrder();
    EXPECT_TRUE(FileExists(doc.ArrFileName));
    EXPECT_FALSE(doc.ArrChanged);

    const std::string backup = Common().ArrFolder + "backup/";
    ASSERT_EQ(std::system(("mkdir -p '" + backup + "'").c_str()), 0);
    // The stamp is added to the arrangement's base name, which gives "Song {stamp}.t2arr" in the
    // backup folder.
    Hooks().Document.SaveArrangementBackup(backup, " {stamp}", backup + "Song {stamp}.mid");
    MemIniFile copy(backup + "Song {stamp}.t2arr");
    EXPECT_EQ(copy.ReadString("Arrangement", "Midi file"), backup + "Song {stamp}.mid");
    // The backup names the copied MIDI file, while the arrangement in use must go on naming its
    // own; otherwise the next load would open the backup's MIDI file.
    EXPECT_EQ(MemIniFile(doc.ArrFileName).ReadString("Arrangement", "Midi file"), doc.MidiFileName);
}

} // namespace
} // namespace tv
