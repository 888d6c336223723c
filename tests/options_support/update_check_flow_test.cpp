// The update check as the user meets it, against a local HTTPS server: what is said with and
// without a sender, the release note, the download question, and the signed updater that only
// starts when its signature verifies.
#include "core/common.h"
#include "options/support/update_check.h"
#include "options/support/update_version.h"
#include "tests/options_support/test_server.h"
#include "tests/support/scripted_ui.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace tv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNoUpdate = "There is no update available for now. Please try again later!";
constexpr const char* kDownloadQuestion = "Do you want to download the new version now?";

TEST(UpdateCheckVersion, TextsDecide) {
    // IsUpdateNewer compares with the running program's number in Common(), so that must be set
    // before the cases run.
    Common().ProgramVersionNumber = GetVersionCardinal("2.1.0.500");
    struct Case {
        const char* text;
        bool newer;
    } const cases[] = {
        {"2.1.0.575\n", true},    {"2.1.0.575\n\n", true}, {"2.1.0.575", true},
        {"2.1.0.575\r\n", false}, {"2.1.0", false},        {"", false},
        {"2.1.0.500\n", false},   {"2.0.9.999\n", false},  {"\n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUpdateNewer(c.text), c.newer) << c.text;
    EXPECT_EQ(TrimVersionText("2.1.0.575\r\n"), "2.1.0.575\r");
}

class UpdateCheckFlow : public ::testing::Test {
protected:
    void SetUp() override {
        Common().ProgramVersionNumber = GetVersionCardinal("2.1.0.500");
        certs = test::MakeTestCertificates(test::TempPath("certs"));
        site = test::TempPath("site");
        // These folders end in a slash because file names are appended to them directly, as in
        // Updater().
        docs = test::TempPath("docs") + "/";
        work = test::TempPath("work") + "/";
        marker = test::TempPath("updater-ran");
        for (const std::string& f : {site, docs, work})
            fs::create_directories(f);
        std::ofstream(site + "/VersionInfo2x64.txt") << "2.1.0.575\n";
        std::ofstream(site + "/New2.rtf") << "{\\rtf1 New in this version\\par}";
        const std::string updater = site + "/Tonvale2x64Update.exe";
        // The updater is really a shell script that writes the marker file, so a test can tell
        // whether it was started.
        std::ofstream(updater) << "#!/bin/sh\necho ran > '" << marker << "'\n";
        // Signing must follow the write above, whose stream has closed by now; the signature is a
        // separate file next to the updater.
        test::SignFile(certs, updater);
        config.CaFile = certs.CaFile;
        config.PublicKey = certs.PublicKey;
        config.WebPage = "https://www.tonvale.invalid/download";
        // The callback reads noteAnswer when it is called, so a test can still choose the answer
        // after SetUp.
        host.ShowNote = [this](const std::string& file, const std::string& version) {
            notes.push_back(version + "|" + file);
            return noteAnswer;
        };
        host.OpenUrl = [this](const std::string& url) { opened.push_back(url); };
        host.Quit = [this] { ++quits; };
    }

    void Check(bool withSender) {
        // A check can change downloadFolder, so each one starts again from the work folder.
        downloadFolder = work;
        CheckForUpdate(withSender, {downloadFolder, docs}, config, host);
    }

    // Long enough for a started updater to write it; short when none should have started.
    bool MarkerAppears(int tries = 300) {
        // Polls every 10 ms, so the default allows 3 seconds and 30 tries allow 0.3 seconds. It
        // stops as soon as the marker exists.
        for (int i = 0; i < tries && !fs::exists(marker); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(marker);
    }

    std::string Updater() const { return docs + "Tonvale2x64Update.exe"; }

    test::TestCertificates certs;
    std::string site, docs, work, marker, downloadFolder;
    SupportConfig config;
    UpdateCheckHost host;
    NoteAnswer noteAnswer = NoteAnswer::Ok;
    std::vector<std::string> notes, opened;
    int quits = 0;
    test::ScriptedUi ui;
};

TEST_F(UpdateCheckFlow, NoServerOrUntrustedServerIsSilent) {
    // Port 1 stands for a server that cannot be reached. Even a check with a sender must then stay
    // quiet.
    config.ServerBase = "https://127.0.0.1:1";
    Check(true);
    Check(false);
    test::TestHttpsServer server;
    ASSERT_TRUE(server.Start(site, certs));
    config.ServerBase = server.Base();
    // The server now answers, but its certificate was signed by a different CA than the one
    // configured.
    config.CaFile = certs.OtherCaFile;
    Check(true);
    test::TestHttpsServer plain;
    ASSERT_TRUE(plain.Start(site, certs, false));
    config.ServerBase = plain.Base();
    config.CaFile = certs.CaFile;
    Check(true);
    // The texts pile up over all four checks, so one look at the end covers them.
    EXPECT_TRUE(ui.Texts().empty());
    EXPECT_TRUE(notes.empty());
    EXPECT_GT(ui.processed, 0); // the window kept processing events while it waited
}

TEST_F(UpdateCheckFlow, NotNewerSpeaksOnlyWithSender) {
    // Opening the stream truncates the file, so this replaces the newer version that SetUp wrote.
    std::ofstream(site + "/VersionInfo2x64.txt") << "2.1.0.500\r\n";
    test::TestHttpsServer server;
    ASSERT_TRUE(server.Start(site, certs));
    config.ServerBase = server.Base();
    // The check without a sender goes first, so that the empty list proves its silence before the
    // second check adds a message.
    Check(false);
    EXPECT_TRUE(ui.Texts().empty());
    Check(true);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{kNoUpdate});
}

TEST_F(UpdateCheckFlow, VisitWebPageSkipsTheQuestionAndCancelKeepsTheUpdater) {
    test::TestHttpsServer server;
    ASSERT_TRUE(server.Start(site, certs));
    config.ServerBase = server.Base();
    noteAnswer = NoteAnswer::VisitWebPage;
    // Two answers suffice: Yes to reading more and Cancel to starting the updater. VisitWebPage
    // takes the place of the download question, so no answer is queued for it.
    ui.Answer({mrYes, mrCancel});
    Check(false);
    // The note is fetched into the work folder, while the updater ends up in the docs folder.
    ASSERT_EQ(notes, std::vector<std::string>{"2.1.0.575|" + work + "New2.rtf"});
    const std::vector<std::string> texts = ui.Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "There is a new version (2.1.0.575) of Tonvale2 available. \nDo you "
                        "want to read more about it?");
    EXPECT_NE(texts[1].find("Downloaded the file \"Tonvale2x64Update.exe\" successfully to the "
                            "folder \"" +
                            docs + "\"."),
              std::string::npos);
    // The check writes the folder it used back to the caller's variable, which Check() had set to
    // work.
    EXPECT_EQ(downloadFolder, docs);
    EXPECT_TRUE(fs::exists(Updater()));
    // The updater must be executable to be started, and nobody but its owner gets access to it.
    EXPECT_EQ(fs::status(Updater()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(Updater() + ".sig"));
    // Cancel keeps the file without running it, so a short wait is enough here.
    EXPECT_FALSE(MarkerAppears(30));
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(ui.status, std::vector<std::string>{
                             "Downloaded " + std::to_string(fs::file_size(Updater())) + " bytes"});
}

TEST_F(UpdateCheckFlow, OkStartsTheSignedUpdaterAndEnds) {
    test::TestHttpsServer server;
    ASSERT_TRUE(server.Start(site, certs));
    config.ServerBase = server.Base();
    ui.Answer({mrNo, mrYes, mrOk}); // no note, download, start
    Check(true);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(ui.Texts()[1], kDownloadQuestion);
    // The updater runs as its own process, so its marker may appear some time after Check returns.
    EXPECT_TRUE(MarkerAppears());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(UpdateCheckFlow, UnverifiedUpdaterIsRemovedAndThePageOpened) {
    test::TestHttpsServer server;
    ASSERT_TRUE(server.Start(site, certs));
    config.ServerBase = server.Base();
    // Each case takes away one condition for starting the updater: matching bytes, a signature
    // file, a key to check with.
    struct Case {
        const char* what;
        std::function<void()> spoil;
    } const cases[] = {
        {"changed after signing",
         [&] { std::ofstream(site + "/Tonvale2x64Update.exe", std::ios::app) << "# more\n"; }},
        {"no signature", [&] { fs::remove(site + "/Tonvale2x64Update.exe.sig"); }},
        {"no key configured", [&] { config.PublicKey.clear(); }},
    };
    // All cases share one site and config and nothing is restored in between, so a new case starts
    // from what the earlier ones changed.
    for (const Case& c : cases) {
        c.spoil();
        // The fake UI and the opened list keep their entries between checks, so both are emptied
        // to make the counts below hold for this case alone.
        ui.shown.clear();
        opened.clear();
        // No to the note, Yes to the download, and the last answer meets the error message instead
        // of the question to start.
        ui.Answer({mrNo, mrYes, mrOk});
        Check(true);
        const std::vector<std::string> texts = ui.Texts();
        ASSERT_EQ(texts.size(), 3u) << c.what;
        EXPECT_EQ(texts[2], "Error in file download") << c.what;
        EXPECT_FALSE(fs::exists(Updater())) << c.what;
        // The web page is offered as the other way to get the update. A download that fails
        // outright, as in the next test, opens nothing.
        EXPECT_EQ(opened, std::vector<std::string>{config.WebPage}) << c.what;
        EXPECT_FALSE(MarkerAppears(30)) << c.what;
        EXPECT_EQ(quits, 0) << c.what;
    }
}

TEST_F(UpdateCheckFlow, MissingUpdaterIsADownloadError) {
    fs::remove(site + "/Tonvale2x64Update.exe");
    fs::remove(site + "/New2.rtf");
    test::TestHttpsServer server;
    ASSERT_TRUE(server.Start(site, certs));
    config.ServerBase = server.Base();
    // With the note gone as well, the question about reading more is left out, so this Yes answers
    // the download question.
    ui.Answer({mrYes});
    Check(false);
    // No note to offer: the download question comes at once.
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{kDownloadQuestion, "Error in file download"}));
    EXPECT_TRUE(opened.empty());
}

} // namespace
} // namespace tv
