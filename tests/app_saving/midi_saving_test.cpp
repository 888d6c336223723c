// Saving the MIDI file: same name without asking, new names and the arrangement that refers
// to the file, the arrangement that must be saved too, failures and the missing file.
#include "app/startup/midi_saving.h"

#include "core/common.h"
#include "platform/file_util.h"
#include "platform/ini_file.h"
#include "tests/core/song_fixture.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tv {
namespace {

using namespace test;

// Stands in for the main window: every call is recorded in a list or counter, and the two
// questions are answered from choice and promptAnswer, which a test sets beforehand. The table
// tests assign a fresh FakeWindow{} between rows, which empties the records and puts both answers
// back to their defaults.
class FakeWindow : public MidiSaveWindow {
public:
    void NewMidiFile() override { ++newFiles; }
    int ChooseAfterNewName(const std::string& newName) override {
        captions.push_back(newName);
        return choice;
    }
    void OpenSong(const std::string& file) override { opened.push_back(file); }
    void EnableSaveMidiFile(bool enabled) override { saveEnabled.push_back(enabled); }
    int ShowSavePrompt(bool arrChanged) override {
        prompts.push_back(arrChanged);
        return promptAnswer;
    }

    int choice = nncKeepOldLink;
    int promptAnswer = sprNo;
    std::vector<bool> prompts;
    int newFiles = 0;
    std::vector<std::string> captions, opened;
    std::vector<bool> saveEnabled;
};

// Holds a one-note song named Song.mid, a scripted save dialog and a recording window. The table
// tests call SetUp again for each row. That restores the names and the dialog hook, but this
// class's SetUp does not clear window, ui, asked or the flags in doc, so a loop must reset those
// it depends on.
class MidiSaving : public SongTest {
protected:
    // TMPDIR must be set, as the string is built straight from getenv's result. Song.mid gets only
    // its name here and is not written, so a test that later finds the file on disk knows that a
    // save put it there.
    void SetUp() override {
        SongTest::SetUp();
        dir = std::string(std::getenv("TMPDIR")) + "/";
        Common().ArrFolder = dir + "arr/";
        std::filesystem::create_directories(Common().ArrFolder);
        Tracks({0});
        T(1).Data = {NoteEv(0, 0, 60, 100, 96)};
        Io().AnalyzeTracks(1, true);
        doc.MidiFileName = dir + "Song.mid";
        Io().Filename = doc.MidiFileName;
        // Replaces the save dialog: it notes the name it was offered and returns the one in
        // chosen. An empty chosen gives no value, which is how a test plays a cancelled dialog.
        Hooks().Document.SaveMidiDialog = [this](const std::string& name, bool, int, bool) {
            asked.push_back(name);
            return chosen.empty() ? std::optional<SaveMidiChoice>()
                                  : std::optional<SaveMidiChoice>(SaveMidiChoice{chosen, 1});
        };
    }
    // An arrangement in use that refers to the MIDI file.
    void OpenArrangement() {
        // Sets up both sides of an open arrangement: the file on disk and, in ArrAsRead, a copy of
        // its contents as they were when read. The "Not yet read" entry is there to show whether a
        // save under a new name carries over entries that doc itself has no field for.
        doc.HasArrangement = true;
        doc.ArrFileName = Common().ArrFolder + "Song.t2arr";
        MemIniFile arr;
        arr.SetFileName(doc.ArrFileName);
        arr.WriteString("Arrangement", "Midi file", doc.MidiFileName);
        arr.WriteString("Not yet read", "Key", "kept as read");
        ASSERT_TRUE(arr.UpdateFile());
        doc.ArrAsRead = std::make_shared<const MemIniFile>(arr);
    }
    bool Save(MidiSaveCommand command) {
        return SaveMIDIfile1Click(command, doc, settings, HeadlessDocumentHost(), window);
    }
    // Reads the link from the file on disk, so it shows what was really saved and not what doc
    // holds in memory.
    static std::string MidiOf(const std::string& arrFile) {
        return MemIniFile(arrFile).ReadString("Arrangement", "Midi file");
    }

    std::string dir, chosen;
    std::vector<std::string> asked;
    SongDocument doc;
    SongSettings settings;
    FakeWindow window;
    ScriptedUi ui;
};

TEST_F(MidiSaving, NamedFileIsWrittenUnderItsNameWithoutAsking) {
    doc.MidiChanged = true;
    EXPECT_TRUE(Save(MidiSaveCommand::SaveMidiFile));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_TRUE(FileExists(dir + "Song.mid"));
    EXPECT_EQ(doc.MidiFileName, dir + "Song.mid");
    EXPECT_FALSE(doc.MidiChanged);
    EXPECT_EQ(window.saveEnabled, std::vector<bool>{false});
}

TEST_F(MidiSaving, SaveAsAlwaysAsksAndTakesTheNewName) {
    chosen = dir + "Other.mid";
    EXPECT_TRUE(Save(MidiSaveCommand::SaveMidiFileAs));
    EXPECT_EQ(asked, std::vector<std::string>{dir + "Song.mid"});
    EXPECT_EQ(doc.MidiFileName, dir + "Other.mid");
    EXPECT_TRUE(window.captions.empty()); // no arrangement: nothing to choose
    EXPECT_TRUE(FileExists(dir + "Other.mid"));
    EXPECT_FALSE(FileExists(dir + "Song.mid"));
}

// The same document state would not ask in the plain named case; here the MIDI data lives in the
// arrangement, so the button has to ask for a file name. The arrangement does not depend on that
// file, so no choice about its link is offered.
TEST_F(MidiSaving, SaveMidiButtonAsksWhenTheArrangementHoldsTheMidiData) {
    OpenArrangement();
    doc.ArrHasMidiData = true;
    chosen = dir + "Kept.mid";
    EXPECT_TRUE(Save(MidiSaveCommand::SaveMidiButton));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(doc.MidiFileName, dir + "Kept.mid"); // the arrangement holds the data itself
    EXPECT_TRUE(window.captions.empty());
}

TEST_F(MidiSaving, NewNameWithAnArrangementOffersTheThreeChoices) {
    struct Case {
        int choice;
        int answer; // to the restore question
        std::string midiName, arrName, arrMidi;
        std::vector<std::string> opened;
    };
    const std::string live = dir + "Live.mid", song = dir + "Song.mid";
    const std::string oldArr = "Song.t2arr", newArr = "Live.t2arr";
    // midiName and arrName are what doc ends up with; arrMidi is the link left in the old
    // arrangement file. In the first row doc moves to Live.mid and Song.t2arr now points there. In
    // the last row doc moves to Live.mid and Live.t2arr, while Song.t2arr still points to
    // Song.mid.
    const Case cases[] = {
        {nncLinkArrangement, mrNone, live, oldArr, live, {}},
        {nncKeepOldLink, mrNo, song, oldArr, song, {}},
        {nncKeepOldLink, mrYes, song, oldArr, song, {"arr/Song.t2arr"}},
        {nncNewArrangement, mrNone, live, newArr, song, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice * 10 + c.answer);
        // Gives doc its Song.mid name back after the previous row changed it; OpenArrangement then
        // writes Song.t2arr anew.
        SetUp();
        OpenArrangement();
        const auto oldBytes = ReadBytes(Common().ArrFolder + oldArr);
        window.choice = c.choice;
        // mrNone marks a row in which no question is expected, so no answer is queued for it.
        if (c.answer != mrNone) ui.Answer({c.answer});
        chosen = live;
        EXPECT_TRUE(Save(MidiSaveCommand::SaveMidiFileAs));
        EXPECT_EQ(window.captions, std::vector<std::string>{live});
        EXPECT_EQ(doc.MidiFileName, c.midiName);
        EXPECT_EQ(doc.ArrFileName, Common().ArrFolder + c.arrName);
        EXPECT_EQ(MidiOf(Common().ArrFolder + oldArr), c.arrMidi);
        std::vector<std::string> opened;
        // Cuts off the temporary folder so the table can hold fixed text: dir + "arr/Song.t2arr"
        // becomes "arr/Song.t2arr".
        for (const std::string& file : window.opened)
            opened.push_back(file.substr(dir.size()));
        EXPECT_EQ(opened, c.opened);
        const std::vector<std::string> restoreQuestion = {
            "Do you want to restore the original MIDI file and Arrangement now?"};
        // The restore question belongs to keeping the old link and appears there whether it is
        // then answered yes or no.
        EXPECT_EQ(ui.Texts(),
                  c.choice == nncKeepOldLink ? restoreQuestion : std::vector<std::string>{});
        if (c.choice == nncNewArrangement) {
            // Saved once, under the new name, with everything the old one held; the old
            // file is not touched.
            EXPECT_EQ(MidiOf(Common().ArrFolder + newArr), live);
            EXPECT_EQ(MemIniFile(Common().ArrFolder + newArr).ReadString("Not yet read", "Key"),
                      "kept as read");
            EXPECT_EQ(ReadBytes(Common().ArrFolder + oldArr), oldBytes);
            EXPECT_FALSE(doc.ArrChanged);
        }
        // The recorded captions, opened files and shown texts would otherwise add up and fail the
        // exact comparisons of the next row.
        window = FakeWindow{};
        ui.shown.clear();
        std::filesystem::remove_all(Common().ArrFolder);
        std::filesystem::create_directories(Common().ArrFolder);
    }
}

TEST_F(MidiSaving, AddedTrackAsksToSaveTheArrangementToo) {
    const std::string question = "The Arrangement has changed and MUST also be saved. If you save "
                                 "the MIDI file now then the Arrangement will also be saved now.";
    OpenArrangement();
    // With the file gone from disk, the link read back after the OK answer below can only come
    // from an arrangement written by that save.
    std::filesystem::remove(doc.ArrFileName);
    doc.TrackSetChanged = true;
    doc.MidiChanged = true;
    // Cancelling must stop the whole save: neither the MIDI file nor either change flag may be
    // touched, so that the same command can be repeated below with OK.
    ui.Answer({mrCancel});
    EXPECT_FALSE(Save(MidiSaveCommand::SaveMidiFile));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{question});
    EXPECT_FALSE(FileExists(dir + "Song.mid"));
    EXPECT_TRUE(doc.TrackSetChanged);
    EXPECT_TRUE(doc.MidiChanged);

    ui.shown.clear();
    ui.Answer({mrOk});
    EXPECT_TRUE(Save(MidiSaveCommand::SaveMidiFile));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{question});
    EXPECT_TRUE(FileExists(dir + "Song.mid"));
    EXPECT_EQ(MidiOf(doc.ArrFileName), dir + "Song.mid");
    EXPECT_FALSE(doc.TrackSetChanged);

    // An arrangement that keeps the MIDI data needs no question.
    ui.shown.clear();
    // The successful save above cleared this flag, so it is set again to bring back the condition
    // that raised the question.
    doc.TrackSetChanged = true;
    doc.ArrHasMidiData = true;
    chosen = dir + "Song.mid";
    EXPECT_TRUE(Save(MidiSaveCommand::SaveMidiFile));
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(MidiSaving, FailedSaveChangesNoNameOrFlag) {
    OpenArrangement();
    doc.MidiChanged = true;
    doc.TrackSetChanged = true;
    doc.SaveWithMidiData = true; // no arrangement question
    // Makes the write fail after a new name has been chosen, to show that the name is taken over
    // only once the file is written.
    SaveFileOps().WriteFile = [](const std::string&, const std::vector<uint8_t>&) { return false; };
    chosen = dir + "New.mid";
    EXPECT_FALSE(Save(MidiSaveCommand::SaveMidiFileAs));
    const std::vector<std::string> texts = ui.Texts();
    // Other messages may come before the final one, so only the last text is compared.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "The MIDI file was not saved");
    EXPECT_EQ(doc.MidiFileName, dir + "Song.mid");
    EXPECT_EQ(doc.ArrFileName, Common().ArrFolder + "Song.t2arr");
    EXPECT_TRUE(doc.MidiChanged);
    EXPECT_TRUE(doc.TrackSetChanged);
    EXPECT_FALSE(Io().NewUnsavedFile);
    EXPECT_TRUE(window.captions.empty());
    // An empty list means the save button was not updated at all, neither enabled nor disabled.
    EXPECT_TRUE(window.saveEnabled.empty());

    ui.shown.clear();
    // A cancelled dialog ends with the same message as a failed write, here as the only text.
    chosen.clear(); // the dialog cancelled
    EXPECT_FALSE(Save(MidiSaveCommand::SaveMidiFileAs));
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The MIDI file was not saved"});
}

TEST_F(MidiSaving, WithoutAMidiFileANewFileIsStarted) {
    doc.MidiFileName.clear();
    for (MidiSaveCommand command : {MidiSaveCommand::SaveMidiButton, MidiSaveCommand::SaveMidiFile,
                                    MidiSaveCommand::SaveMidiFileAs})
        EXPECT_FALSE(Save(command));
    // One new file for each of the three commands, each of which returns false because nothing was
    // saved.
    EXPECT_EQ(window.newFiles, 3);
    EXPECT_TRUE(asked.empty());
}

// A true result without a prompt tells the caller it may go on, although nothing was written.
TEST_F(MidiSaving, SavePromptOnlyForChangedMidiDataOfItsOwn) {
    struct Case {
        const char* name;
        void (*prepare)(SongDocument&);
    };
    const Case quiet[] = {
        {"unchanged", [](SongDocument& d) { d.MidiChanged = false; }},
        {"from arrangement", [](SongDocument&) { Song().MidiIO->FromArrangement = true; }},
        {"saved with MIDI data", [](SongDocument& d) { d.SaveWithMidiData = true; }},
        {"setup saves MIDI in arrangements",
         [](SongDocument&) { Options().SaveMidiInArrFile = true; }},
        {"live input", [](SongDocument& d) { d.LiveInputArrangement = true; }},
    };
    for (const Case& c : quiet) {
        SetUp();
        // Must come before prepare, because the "unchanged" row takes the flag back.
        doc.MidiChanged = true;
        c.prepare(doc);
        EXPECT_TRUE(SaveMidiFileIfChanged(doc, settings, HeadlessDocumentHost(), window)) << c.name;
        EXPECT_TRUE(window.prompts.empty()) << c.name;
        window = FakeWindow{};
    }
}

TEST_F(MidiSaving, SavePromptAnswers) {
    struct Case {
        int answer;
        bool failWrite, result, written, midiChanged;
        size_t dialogs;
    };
    // The result says whether the caller may go on, not whether a file was written: sprNo gives
    // true with no file and the change still pending, while sprCancel and a failed write give
    // false.
    const Case cases[] = {
        {sprNo, false, true, false, true, 0},     {sprCancel, false, false, false, true, 0},
        {sprSave, false, true, true, false, 0},   {sprSave, true, false, false, true, 0},
        {sprSaveAs, false, true, true, false, 1},
    };
    for (const Case& c : cases) {
        // Adding failWrite keeps the two sprSave rows apart in the trace, as their labels differ
        // by one.
        SCOPED_TRACE(c.answer * 10 + c.failWrite);
        SetUp();
        // The successful sprSave row leaves this file behind, and the failing row after it expects
        // none.
        std::filesystem::remove(dir + "Song.mid");
        doc.MidiChanged = true;
        // Varies the flag between rows, so the check on prompts sees both values passed to the
        // window.
        doc.ArrChanged = c.answer == sprSave;
        window.promptAnswer = c.answer;
        chosen = dir + "Song.mid";
        if (c.failWrite)
            SaveFileOps().WriteFile = [](const std::string&, const std::vector<uint8_t>&) {
                return false;
            };
        EXPECT_EQ(SaveMidiFileIfChanged(doc, settings, HeadlessDocumentHost(), window), c.result);
        EXPECT_EQ(window.prompts, std::vector<bool>{doc.ArrChanged});
        EXPECT_EQ(FileExists(dir + "Song.mid"), c.written);
        EXPECT_EQ(doc.MidiChanged, c.midiChanged);
        // asked keeps growing over the rows, so dialogs is a running total; the one row that opens
        // the dialog therefore stands last.
        EXPECT_EQ(asked.size(), c.dialogs);
        window = FakeWindow{};
        // Puts the working writer back, since the sprSaveAs row after the failing one has to write
        // its file.
        SaveFileOps() = DefaultSaveFileOps();
    }
}

// With this answer the data goes into the arrangement: doc's flags and the entry in the file on
// disk both say so, the change counts as handled, and no Song.mid appears.
TEST_F(MidiSaving, SavePromptCanKeepTheMidiDataInTheArrangement) {
    OpenArrangement();
    doc.MidiChanged = true;
    window.promptAnswer = sprSaveInArr;
    EXPECT_TRUE(SaveMidiFileIfChanged(doc, settings, HeadlessDocumentHost(), window));
    EXPECT_TRUE(doc.SaveWithMidiData);
    EXPECT_TRUE(doc.ArrHasMidiData);
    EXPECT_TRUE(MemIniFile(doc.ArrFileName).ReadBool("File", "Has midi data", false));
    EXPECT_FALSE(FileExists(dir + "Song.mid"));
}

} // namespace
} // namespace tv
