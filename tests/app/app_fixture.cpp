/*
 * Runs the main window in a test without a user, a sound device or a real render. Each test gets a
 * fresh workspace whose render factory makes FakeRender threads, while ScriptedDialogs stands in
 * for the program's dialogs, recording requests and handing out queued answers. Settings and
 * answers are put in place first, then StartProgram() builds the window on the workspace, and the
 * pump and wait helpers let events and the render thread make progress. Teardown runs the other
 * way: render, window, workspace, SoundFont pool.
 */
#include "app_fixture.h"

#include "app/window_registry.h"
#include "banks/sf2_pool.h"
#include "browser/ui/save_audio_dialog.h"
#include "core/common.h"
#include "core/song.h"
#include "engine/engine_host.h"
#include "options/support/support_config.h"
#include "platform/file_util.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "tests/support/temp_files.h"
#include "tests/support/test_application.h"
#include "tests/support/tool_run.h"

#include <QApplication>
#include <QPushButton>

#include <fstream>

namespace tv::test {

// Points to the latest render whose thread has not finished, without owning it. Atomic because the
// test thread sets and reads it while the render thread clears it.
std::atomic<FakeRender*> FakeRender::current{nullptr};
std::atomic<int> FakeRender::created{0};

namespace {

// The next scripted answer; a dialog beyond the script is cancelled.
template <typename Answer> std::optional<Answer> Next(std::deque<std::optional<Answer>>& answers) {
    // An exhausted script and a queued nullopt both mean cancel. With {nullopt, A} the first
    // showing is cancelled, the second answers A and the third is cancelled again.
    if (answers.empty()) return std::nullopt;
    std::optional<Answer> answer = answers.front();
    answers.pop_front();
    return answer;
}

} // namespace

std::optional<OpenSongChoice> ScriptedDialogs::OpenSong(const std::string& caption,
                                                        const std::string& start) {
    openRequests.push_back(caption + "|" + start);
    return Next(opens);
}

void ScriptedSaveAudio::SelectFile(const std::string& p) {
    path = p;
    folder = ExtractFilePath(p);
}

// Needs out, which CreateSaveAudio() sets. The request is recorded before the answer is taken, so
// cancelled showings are listed too. After a cancel choice is empty, and the getters that read
// through it may be called only after a true result.
bool ScriptedSaveAudio::ShowModal() {
    requests->push_back({path, out->OutputFormat});
    choice = Next(*answers);
    if (!choice) return false;
    folder = ExtractFilePath(choice->FileName);
    out->SeparateChannels = choice->SeparateChannels;
    out->LongFileNames = choice->LongFileNames;
    return true;
}

ScriptedDialogs::ScriptedDialogs() {
    // The dialog works on this object's own queues through pointers, so tests can add answers at
    // any time before a showing.
    saveAudio.answers = &saves;
    saveAudio.requests = &saveRequests;
    SetAppDialogs(this);
}

// Null until CreateSaveAudio() has run once; after that the same dialog, with its last path and
// folder, is given back.
SaveAudioDialog* ScriptedDialogs::ExistingSaveAudio(bool) {
    return saveAudioMade ? &saveAudio : nullptr;
}

// Keeps the pointer from the setup, since ShowModal() reads the format from it and writes two of
// the boxes back.
SaveAudioDialog& ScriptedDialogs::CreateSaveAudio(bool, const browser::SaveAudioSetup& setup) {
    saveAudioMade = true;
    saveAudio.out = setup.Out;
    return saveAudio;
}

bool ScriptedDialogs::ChooseOutputFolder(const browser::OutputFolderSetup&) {
    ++outputFolderRuns;
    if (outputFolders.empty()) return false;
    const bool ok = outputFolders.front();
    outputFolders.pop_front();
    return ok;
}

std::optional<ArrDialogResult> ScriptedDialogs::SaveArrangement(const ArrDialogRequest& request) {
    arrangementRequests.push_back(request);
    return Next(arrangements);
}

std::optional<std::string> ScriptedDialogs::ChooseArrangement(const std::string& caption,
                                                              const std::string& start,
                                                              bool deleteMode) {
    chooseRequests.push_back(caption + "|" + start + "|" + (deleteMode ? "delete" : "open"));
    return Next(chosenArrangements);
}

std::optional<uint32_t> ScriptedDialogs::ChooseColor(uint32_t start) {
    colorStarts.push_back(start);
    return Next(colors);
}

std::optional<Sf2DialogResult> ScriptedDialogs::SoundSource(const Sf2DialogRequest& request) {
    // With realSoundSource set nothing is recorded and no answer given; otherwise the request's
    // file, bank and preset come back unchanged.
    if (realSoundSource) return std::nullopt;
    soundSourceRequests.push_back(request);
    return Sf2DialogResult{false, request.FileName, request.Bank, request.Preset, {}};
}

FakeRender::FakeRender(Workspace& ws, RenderRequest r) : request(std::move(r)) {
    ++created;
    current = this;
    // Started in the body, when all members are already initialized. Fail() stores its text before
    // it raises stop_, so the text is in place when the loop sees the flag.
    thread_ = std::thread([this, &ws] {
        while (!stop_)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (!error_.empty()) engine::Host().ShowError(error_);
        // Cleared before the signal: a render started in answer to playEnded sets current itself,
        // and clearing it later would wipe that out.
        current = nullptr;
        emit ws.Transport.playEnded(error_.empty() ? engine::PlayEndReason::Stopped
                                                   : engine::PlayEndReason::Failed);
    });
}

// Only waits and does not raise stop_, so Stop(), End() or Fail() must come first or the join
// never returns.
FakeRender::~FakeRender() {
    if (thread_.joinable()) thread_.join();
}

std::string CsvMidi(const std::string& csv, const std::string& path) {
    const std::string csvPath = path + ".csv";
    // The unnamed stream closes here, so the text is complete on disk before csvmidi reads it.
    std::ofstream(csvPath) << csv;
    Run("csvmidi '" + csvPath + "' '" + path + "' 2>&1");
    return path;
}

// Four MIDI tracks in all, since the first holds only the tempo. At 480 ticks a quarter and 500000
// microseconds a quarter, the 960-tick notes last two quarters, one second.
std::string MakeThreeTrackSong(const std::string& path, bool noBassProgram) {
    std::string csv = "0, 0, Header, 1, 4, 480\n"
                      "1, 0, Start_track\n1, 0, Tempo, 500000\n1, 0, End_track\n"
                      "2, 0, Start_track\n2, 0, Title_t, \"Piano\"\n2, 0, Program_c, 0, 0\n"
                      "2, 0, Note_on_c, 0, 60, 100\n2, 960, Note_off_c, 0, 60, 0\n"
                      "2, 960, End_track\n"
                      "3, 0, Start_track\n3, 0, Title_t, \"Bass\"\n";
    if (!noBassProgram) csv += "3, 0, Program_c, 1, 33\n";
    csv += "3, 0, Note_on_c, 1, 36, 100\n3, 960, Note_off_c, 1, 36, 0\n3, 960, End_track\n"
           "4, 0, Start_track\n4, 0, Title_t, \"Drums\"\n"
           "4, 0, Note_on_c, 9, 36, 100\n4, 240, Note_off_c, 9, 36, 0\n"
           "4, 480, Note_on_c, 9, 38, 100\n4, 720, Note_off_c, 9, 38, 0\n4, 960, End_track\n"
           "0, 0, End_of_file\n";
    return CsvMidi(csv, path);
}

void MakeTracks(const std::vector<int>& channels) {
    // Tracks count from 1 and the vector from 0: {0, 9} puts track 1 on channel 0 and track 2 on
    // channel 9.
    for (int t = 1; t <= int(channels.size()); ++t) {
        DefaultTrack(t);
        TrackInfoRec& ti = Song().TrackInfo[size_t(t)];
        ti.OrigTrack = uint16_t(t);
        ti.MidiChnl = ti.DefMidiChnl = int8_t(channels[size_t(t - 1)]);
        ti.NumNotes = 10;
        ti.TrName = "Track " + std::to_string(t);
        ti.Progs.assign(1, TProgsRec{});
    }
}

std::string SettingsFile() {
    return UserDataFolder() + "Tonvale.ini";
}

void AppTest::SetUpTestSuite() {
    EnsureTestApplication("app_tests");
}

void AppTest::SetUp() {
    // The daily update check reaches a refused local port, never the maker's server.
    Support().ServerBase = "https://127.0.0.1:9";
    NewWorkspace();
    FakeRender::created = 0;
}

void AppTest::NewWorkspace() {
    // The old workspace goes before the new one is built, so two never exist at once. A window
    // built on the old one must be closed before this call.
    ws.reset();
    ws = std::make_unique<Workspace>();
    // A program folder of the test's own: the program may write its settings file there.
    ws->Program.ProgramFolder = TempPath("program/");
    // Reads audioDevice when the probe is called, so a test may still change it after SetUp().
    ws->AudioOutputProbe = [this] { return audioDevice; };
    ForceDirectories(ws->Program.ProgramFolder);
    ws->RenderFactory = [](Workspace& w, const RenderRequest& r) {
        return std::make_unique<FakeRender>(w, r);
    };
}

void AppTest::TearDown() {
    Close();
    ws.reset();
    Sf2Pool().Clear();
}

TMainForm& AppTest::StartProgram(std::vector<std::string> arguments) {
    ws->Program.Arguments = std::move(arguments);
    main = std::make_unique<TMainForm>(*ws);
    main->FormCreate();
    // FormCreate() may already have decided to end the program; then no further windows are made
    // and the main window stays hidden.
    if (!ws->Program.Terminating) {
        main->Windows.CreateAll(*ws, *main);
        main->show();
    }
    Pump();
    Pump();
    return *main;
}

// The pause between the two passes gives other threads time to post events. WaitFor() counts on
// its 10 ms: 5 seconds are 500 rounds.
void AppTest::Pump() {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    QApplication::processEvents();
}

void AppTest::Close() {
    if (!main) return;
    // The render is told to end first because its destructor joins the thread. Calling Close()
    // again does nothing, so a test may close the window before TearDown() does.
    if (FakeRender* r = FakeRender::current) r->End();
    main->close();
    main.reset();
}

void AppTest::UseTimGm6mbAsDefault() {
    ForceDirectories(UserDataFolder());
    DirectIniFile(SettingsFile()).WriteString("Files", "Default SoundFont", TimGm6mbPath());
}

void ThreeTrackSongTest::SetUp() {
    AppTest::SetUp();
    // The skip leaves only this SetUp(), with song still empty; a derived SetUp() has to check
    // IsSkipped() before going on.
    if (TimGm6mbPath().empty()) GTEST_SKIP() << "timgm6mb-soundfont is not installed";
    QuietStart();
    song = MakeThreeTrackSong(TempPath("song.mid"));
}

void AppTest::QuietStart() {
    UseTimGm6mbAsDefault();
    DirectIniFile(SettingsFile()).WriteBool("Options", "Start with parameter", false);
}

bool AppTest::WaitForEnd() {
    for (int i = 0; i < 12000 && main->RenderRunning(); ++i)
        main->ProcessMessagesAndSleep();
    // Asked again after the loop, so a render that ends in the last round still counts as ended.
    return !main->RenderRunning();
}

void AppTest::RenderToFile(const std::string& out) {
    // Queued before the click that opens the dialog. Answers left in the queue would be taken
    // first; fields not named keep their defaults, such as BitRateIndex 2.
    dialogs.saves.push_back(SaveAudioChoice{.FileName = out});
    main->btnPlayToFile->click();
    ASSERT_TRUE(WaitForEnd());
    ASSERT_TRUE(FileExists(out));
}

} // namespace tv::test

// Font configuration keeps a cache the library never frees; not ours to report.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer calls this function by name and drops leaks whose stack matches the pattern.
    return "leak:libfontconfig\n";
}
