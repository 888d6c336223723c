// The main window's caption for each file state.
#include "core/program_caption.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// The state is taken by value, so filling in the name and version does not alter the test's copy.
// The path function keeps the last six characters and appends its second argument, so
// "/m/Song.mid" gives "~ng.mid|". Paths must have at least six characters.
std::string Caption(CaptionState st) {
    st.ProgramName = "Tonvale2";
    st.Version = "2.6.0.1";
    return SetProgramCaption(st, [](const std::string& path, const std::string& arrPart) {
        return "~" + path.substr(path.size() - 6) + "|" + arrPart;
    });
}

TEST(ProgramCaption, FileStates) {
    const std::string head = "Tonvale2 [Version 2.6.0.1] - ";
    CaptionState none;
    EXPECT_EQ(Caption(none), head + "No file loaded yet");

    CaptionState midi;
    midi.MidiFileName = "/m/Song.mid";
    EXPECT_EQ(Caption(midi), head + "Song.mid");
    midi.MidiChanged = true;
    midi.MidiReadOnly = true;
    EXPECT_EQ(Caption(midi), head + "Song.mid* {ReadOnly}");
    midi.MidiChanged = midi.MidiReadOnly = false;
    midi.ShowPath = 1;
    EXPECT_EQ(Caption(midi), head + "~ng.mid|");
    midi.ArrChanged = true;
    // A changed arrangement without a file name is called "New Arrangement", also in the argument
    // for the path function.
    EXPECT_EQ(Caption(midi), head + "New Arrangement (~ng.mid|New Arrangement)");

    CaptionState arr;
    arr.MidiFileName = "/m/Song.mid";
    arr.ArrFileName = "/a/Other.t2arr";
    arr.HasArrangement = true;
    arr.ShowPath = 1;
    EXPECT_EQ(Caption(arr), head + "/a/Other.t2arr (/m/Song.mid)");
    arr.ShowPath = 0;
    arr.ArrChanged = true;
    EXPECT_EQ(Caption(arr), head + "Other.t2arr* (/m/Song.mid)");
    // The comparison ignores case, so SONG matches Song and the MIDI name shrinks to "(=.mid)".
    arr.ArrFileName = "/a/SONG.t2arr"; // same name as the MIDI file
    arr.ArrChanged = false;
    EXPECT_EQ(Caption(arr), head + "SONG.t2arr (=.mid)");
    arr.ArrFileName = "/a/Other.t2arr";
    arr.FromArrangement = true;
    // The MIDI data is part of the arrangement here, so its change puts a star on both names.
    arr.MidiChanged = true;
    EXPECT_EQ(Caption(arr), head + "Other.t2arr* ( (MIDI in Arrangement*))");

    CaptionState live;
    live.LiveInputArrangement = true;
    live.ArrFileName = "/a/Live.t2arr";
    live.HasArrangement = true;
    live.MidiFileName = "New unsaved file.mid";
    // A plugin change alone is enough for the star.
    live.VSTHasChanged = true;
    EXPECT_EQ(Caption(live), head + "Live.t2arr* (<Live Input>)");
}

} // namespace
} // namespace tv
