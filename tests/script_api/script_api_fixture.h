// Test helpers of the script API: a fake program that records what scripts ask of it, and a
// fixture with a fresh song, the API registered on an engine, and a way to run a Main body.
#pragma once
#include "core/song_document.h"
#include "options/script/api_registration.h"
#include "tests/core/song_fixture.h"
#include "tests/script/script_fixture.h"

#include <map>
#include <vector>

namespace tv::test {

// Stands in for the program behind the script API and lets tests run script bodies against it. The
// fake host answers queries from plain public members that a test fills beforehand, and appends
// what a script asks for to vectors that the test reads afterwards. The test class builds a
// context from the run state, the song and the fake, then registers the API on an engine with that
// context. A script's call therefore goes from the engine through the context to the host. Run
// compiles and executes one Main body and hands back the error text.
class FakeScriptHost : public ScriptApiHost {
public:
    int selected = 0;
    bool mayEdit = true;
    std::vector<int> edited, mainChanged;
    std::string documents = "/home/u/Documents", midiPath;
    std::vector<std::string> answers; // input-box answers in turn; past the end: Cancel
    std::vector<std::string> captions, shownTexts;
    std::optional<std::string> folder;
    std::vector<std::string> browseStarts, warnings;
    char separator = '.';
    std::vector<ScriptRenderRequest> renders;
    // renderRounds is set by the test and says how many WaitRound calls a render lasts; waitRounds
    // is the count still to go. With renderRounds = 2, RenderRunning stays true until WaitRound
    // has been called twice; with 0 a render is over as soon as it starts.
    int renderRounds = 0, waitRounds = 0;
    std::vector<int> waits;
    std::map<int, bool> encoders;
    std::map<ScriptAudioSetting, bool> settings;
    std::map<ScriptAudioTag, std::string> tags;
    std::string defaultSf2;
    std::map<std::string, std::string> knownFiles;
    std::vector<std::string> assignments;
    int assignmentsDone = 0;

    int SelectedTrack() override { return selected; }
    bool MayEditEvents() override { return mayEdit; }
    void EventsEdited(int track) override { edited.push_back(track); }
    void MainTrackChanged(int track) override { mainChanged.push_back(track); }
    std::optional<std::string> AskText(const std::string& caption, const std::string&,
                                       const std::string& text) override {
        captions.push_back(caption);
        shownTexts.push_back(text);
        if (answers.empty()) return std::nullopt;
        // Copied before the erase, because front() refers to the element that is about to go.
        std::string a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    std::optional<std::string> BrowseForFolder(const std::string& start) override {
        browseStarts.push_back(start);
        return folder;
    }
    void Warning(const std::string& text) override { warnings.push_back(text); }
    std::string DocumentsFolder() override { return documents; }
    std::string MidiPath() override { return midiPath; }
    char DecimalSeparator() override { return separator; }
    bool StartFileRender(const ScriptRenderRequest& r) override {
        renders.push_back(r);
        waitRounds = renderRounds;
        return true;
    }
    bool RenderRunning() override { return waitRounds > 0; }
    void WaitRound(int ms) override {
        waits.push_back(ms);
        --waitRounds;
    }
    // operator[] adds a missing format as false, so an encoder a test did not list counts as
    // absent. The settings and tags below work the same way, with false and empty text.
    bool HaveEncoder(int format) override { return encoders[format]; }
    bool AudioSetting(ScriptAudioSetting w) override { return settings[w]; }
    void SetAudioSetting(ScriptAudioSetting w, bool on) override { settings[w] = on; }
    std::string AudioTag(ScriptAudioTag w) override { return tags[w]; }
    void SetAudioTag(ScriptAudioTag w, const std::string& t) override { tags[w] = t; }
    std::string DefaultSoundFont() override { return defaultSf2; }
    std::optional<std::string> SearchSoundFile(const std::string& name) override {
        // Uses find and not operator[], so an unknown name gives nullopt and leaves the map as it
        // was.
        if (auto it = knownFiles.find(name); it != knownFiles.end()) return it->second;
        return std::nullopt;
    }
    void AssignBankToChannel(int channel, const std::string& file) override {
        assignments.push_back("channel " + std::to_string(channel) + " " + file);
    }
    void AssignBankToProgram(int track, int program, const std::string& file, int preset,
                             int bank) override {
        // The preset comes before the bank here: preset 5 of bank 128 on track 1, program 7 is
        // recorded as "track 1 program 7 a.sf2 5:128".
        assignments.push_back("track " + std::to_string(track) + " program " +
                              std::to_string(program) + " " + file + " " + std::to_string(preset) +
                              ":" + std::to_string(bank));
    }
    void AssignmentDone() override { ++assignmentsDone; }
};

class ScriptApiTest : public SongTest {
protected:
    void SetUp() override {
        SongTest::SetUp();
        context.Hooks.Log = [this](const std::string& line) { editorLog.push_back(line); };
        run.Procedure = "Main";
        registerLog(engine, log);
        RegisterScriptApi(engine, context);
    }

    // Runs a Main procedure with the body and locals; the error's message, or "" when none.
    std::string Run(const std::string& body, const std::string& locals = "") {
        // Only log starts afresh; editorLog and the host's records keep growing over several runs
        // in one test.
        log.clear();
        if (auto e = engine.compile(mainUnit(body, locals))) return e->message;
        if (auto e = engine.run("Main")) return e->message;
        return "";
    }
    // Track 1 with the events and the track counts.
    void Track1(std::initializer_list<TrackDataRec> events) {
        Tracks({0});
        T(1).Data.assign(events);
    }

    FakeScriptHost host;
    script::ScriptRunState run;
    SongDocument doc;
    // Takes run, doc and host, so it must stay declared after them. The engine comes later still
    // and is thus destroyed before the context it was registered with.
    ScriptApiContext context{run, doc, host};
    script::Engine engine;
    std::vector<std::string> log, editorLog;
};

} // namespace tv::test
