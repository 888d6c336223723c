// The error report: its text golden for fixed facts, the file names, the filters, the zip, the
// mail settings' bad forms, and the mail itself against a local sink with STARTTLS and login.
#include "options/support/error_report.h"
#include "options/support/report_mail.h"
#include "tests/options_support/test_server.h"
#include "tests/support/temp_files.h"
#include "tests/support/test_child.h"
#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace tv {
namespace {

namespace fs = std::filesystem;

// Turns calendar numbers into the offsets of std::tm: 2021 becomes tm_year 121 and March becomes
// tm_mon 2. The other fields, such as the weekday, stay zero and do not fit the date.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900, t.tm_mon = month - 1, t.tm_mday = day;
    t.tm_hour = hour, t.tm_min = minute, t.tm_sec = second;
    return t;
}

TEST(ErrorReport, TextForFixedFactsIsGolden) {
    ReportFacts f;
    f.ApplicationFile = "/opt/tonvale/Tonvale2x64";
    f.Version = "2.1.0.500";
    f.ExceptionTime = At(2021, 3, 2, 9, 5, 3);
    f.StartedAt = At(2021, 3, 2, 8, 0, 0);
    // The machine's name, PC1, does not show in the report's text; it serves for the file name.
    // The empty string after the CPU name still leaves its comma in the line CPU Info 2.
    f.Machine = {"anna", "PC1", "Debian GNU/Linux 12 (bookworm)", 6, 1, 42, "Test CPU @ 3.0GHz", "",
                 4,      8};
    f.CpuCount = 8;
    f.ExceptionClass = "std::out_of_range";
    // The message has no full stop here, and the report adds one.
    f.Message = "vector::at";
    f.ExceptionAddress = 0x1234;
    f.WriteError = 3;
    // The first frame has a symbol and the second has none, which drops the part in brackets.
    // Addresses are padded to 16 hex digits.
    f.Stack = {{0x55550001000, "/opt/tonvale/Tonvale2x64", 0x1000, "tv::Play()", 0x10},
               {0x7f0000002000, "/lib/libc.so.6", 0x2000, "", 0}};
    const std::string sep(78, '-');
    const std::vector<std::string> expected = {
        sep,
        "Application file: /opt/tonvale/Tonvale2x64",
        "Version = 2.1.0.500",
        "Exception date : 2021-03-02 09:05:03",
        "Started at : 2021-03-02 08:00:00",
        "User = anna",
        "Windows version = Debian GNU/Linux 12 (bookworm), 6.1",
        "Memory loaded = 42",
        "CPU Info 1: Test CPU @ 3.0GHz, CPU cores=8",
        "CPU Info 2: , 8, 4, 8",
        sep,
        "Exception class: std::out_of_range",
        "Exception message: vector::at.",
        "Exception address: 0x1234",
        "WriteError = 3",
        sep,
        "Exception stack",
        "[0000055550001000] /opt/tonvale/Tonvale2x64 + 0x1000 (tv::Play() + 0x10)",
        "[00007f0000002000] /lib/libc.so.6 + 0x2000",
        sep,
    };
    EXPECT_EQ(BuildReportLines(f), expected);

    // A thread's exception names the thread; a message with its full stop keeps one; no
    // write error, no line.
    f.ThreadDescription = "song render";
    f.Message = "Out of memory.";
    f.WriteError = 0;
    const std::vector<std::string> lines = BuildReportLines(f);
    EXPECT_EQ(lines[12], "Exception message: Out of memory.");
    // The thread's line stands at the index where the exception address stood in the first report,
    // and with no write error the separator follows at once.
    EXPECT_EQ(lines[13], "Thread: song render");
    EXPECT_EQ(lines[14], sep);
}

TEST(ErrorReport, FileNamesAndFilters) {
    // Windows does not allow colons in file names, so the time is joined with semicolons. Padding
    // to two digits lets the names of one machine sort by time.
    EXPECT_EQ(ReportFileName("PC1", At(2021, 3, 2, 9, 5, 3)), "PC1_2021-03-02_09;05;03.txt");
    EXPECT_EQ(ReportFileName("studio", At(1999, 12, 31, 23, 59, 59)),
              "studio_1999-12-31_23;59;59.txt");
    // A report needs a stack. The DLL's name rules out a message wherever it stands, but the text
    // about Visible does so only at the start, which is why the last row is shown.
    struct Case {
        const char* message;
        bool stack, shown;
    } const cases[] = {
        {"vector::at", true, true},
        {"vector::at", false, false},
        {"Error loading usp10.dll now", true, false},
        {"Cannot change Visible in OnShow or OnHide", true, false},
        {"We Cannot change Visible in OnShow", true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsReportable(c.message, c.stack), c.shown) << c.message;
    // These facts come from the machine that runs the test, so only their ranges can be checked.
    const MachineFacts m = ReadMachineFacts();
    EXPECT_FALSE(m.UserName.empty());
    EXPECT_GT(m.LogicalCores, 0);
    EXPECT_GE(m.MemoryLoad, 0);
    EXPECT_LE(m.MemoryLoad, 100);
}

TEST(ErrorReport, ZipHoldsTheReport) {
    if (!test::HaveTool("unzip")) GTEST_SKIP() << "unzip is not installed";
    const std::string text = test::TempPath("PC1_2021-03-02_09;05;03.txt");
    // The text is 5017 bytes long, nearly all one letter. Deflate shrinks that to far below the
    // 1000 bytes checked at the end, while an archive that merely stored it would be larger than
    // the text.
    const std::string report = std::string(5000, 'r') + "\nException stack\n";
    std::ofstream(text) << report;
    const std::string zip = test::TempPath("PC1_2021-03-02_09;05;03.zip");
    ASSERT_TRUE(ZipFile(text, zip));
    // The quotes are needed because a bare semicolon in the file name would end the shell command.
    EXPECT_NE(test::Run("unzip -t '" + zip + "'").find("No errors detected"), std::string::npos);
    EXPECT_EQ(test::Run("unzip -p '" + zip + "' 'PC1_2021-03-02_09;05;03.txt'"), report);
    EXPECT_LT(fs::file_size(zip), 1000u); // deflated
    // A missing source has to fail without leaving an empty archive behind.
    EXPECT_FALSE(ZipFile(test::TempPath("none.txt"), test::TempPath("none.zip")));
    EXPECT_FALSE(fs::exists(test::TempPath("none.zip")));
}

TEST(ErrorReport, MailSettingsBadForms) {
    const std::string good = "ToName=Maker\nToAddress=bugs@tonvale.invalid\nFromName=User\n"
                             "FromAddress=user@tonvale.invalid\nHost=mail.tonvale.invalid\n"
                             "Port=587\nUN=user\nPW=secret\n";
    const auto s = ParseSmtpSettings(good);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Port, 587);
    EXPECT_EQ(s->Password, "secret");
    EXPECT_EQ(s->ToName, "Maker");
    EXPECT_EQ(ParseSmtpSettings(good + "Port=25\n")->Port, 587); // the first value counts
    // In order: no text, a text of 17000 characters without any key, a port with a letter, a port
    // above 65535, no port and no host. The failure message shows only the first 60 characters,
    // which keeps the long case readable.
    for (const std::string& bad : {std::string(), std::string(17000, 'x'),
                                   std::string("Host=h\nToAddress=a\nFromAddress=b\nPort=5x\n"),
                                   std::string("Host=h\nToAddress=a\nFromAddress=b\nPort=70000\n"),
                                   std::string("Host=h\nToAddress=a\nFromAddress=b\n"),
                                   std::string("ToAddress=a\nFromAddress=b\nPort=25\n")})
        EXPECT_FALSE(ParseSmtpSettings(bad)) << bad.substr(0, 60);
}

// Sends real mail to a Python SMTP server that runs as a child process and drops what it receives
// into the inbox folder. SetUp prepares the certificates, settings and mail; a test that wants a
// server then calls StartSink, which puts the real port into the settings.
class ErrorReportMail : public ::testing::Test {
protected:
    void SetUp() override {
        certs = test::MakeTestCertificates(test::TempPath("certs"));
        inbox = test::TempPath("inbox");
        fs::create_directories(inbox);
        // The optional is dereferenced without a check, so this text has to parse. Port 1 is a
        // placeholder until StartSink replaces it, and the login has to match the one given to the
        // sink.
        settings = *ParseSmtpSettings(
            "ToName=Maker\nToAddress=bugs@tonvale.invalid\nFromName=User\nFromAddress=user@"
            "tonvale.invalid\nHost=127.0.0.1\nPort=1\nUN=reporter\nPW=pa55-w0rd-secret\n");
        mail = {"TV2 2.1.0.500", "/opt/tonvale/Tonvale2x64\nanna", ""};
    }
    // With tls the sink gets a certificate and a login; without it the sink gets neither. Returns
    // false when the child does not start or no port arrives.
    bool StartSink(bool tls) {
        const std::string portFile = test::TempPath("smtp-port");
        std::vector<std::string> args = {TONVALE_SOURCE_DIR "/tests/options_support/smtp_sink.py",
                                         "--folder", inbox, "--port-file", portFile};
        if (tls)
            args.insert(args.end(), {"--cert", certs.ServerCert, "--key", certs.ServerKey, "--user",
                                     "reporter", "--password", "pa55-w0rd-secret"});
        if (!sink.Start("/usr/bin/python3", args)) return false;
        // The child picks its port and reports it through the file, so the test waits for that
        // file, at most 1000 x 10 ms = 10 seconds.
        for (int i = 0; i < 1000 && !fs::exists(portFile); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(portFile);
        in >> settings.Port;
        // If reading fails, the port stays 1 or becomes 0, and both count as a failed start.
        return settings.Port > 1;
    }
    // Returns the content of each file in the inbox, one per message. A directory is listed in no
    // fixed order, so an index is meaningful only when there is a single message.
    std::vector<std::string> Messages() const {
        std::vector<std::string> all;
        for (const auto& e : fs::directory_iterator(inbox)) {
            std::ifstream in(e.path());
            all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return all;
    }

    test::TestCertificates certs;
    std::string inbox;
    SmtpSettings settings;
    ReportMail mail;
    test::TestChild sink;
};

TEST_F(ErrorReportMail, SentWithStartTlsAndLoginWithoutThePassword) {
    // A successful import prints nothing. Error output is joined to the normal output, so any text
    // at all means that the module cannot be used.
    if (!test::HaveTool("/usr/bin/python3") ||
        test::Run("/usr/bin/python3 -c 'import aiosmtpd' 2>&1").size() > 0)
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    ASSERT_TRUE(StartSink(true));
    const std::string name = ReportFileName("PC1", At(2021, 3, 2, 9, 5, 3));
    EXPECT_TRUE(SendErrorReport("Exception stack\n", name, At(2021, 3, 2, 9, 5, 3), settings, mail,
                                certs.CaFile));
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    const std::string& m = messages[0];
    EXPECT_NE(m.find("X-Envelope-To: bugs@tonvale.invalid"), std::string::npos);
    EXPECT_NE(m.find("X-Envelope-From: user@tonvale.invalid"), std::string::npos);
    EXPECT_NE(m.find("Subject: TV2 2.1.0.500"), std::string::npos);
    // The report was passed with a .txt name but travels as a zip.
    EXPECT_NE(m.find("PC1_2021-03-02_09;05;03.zip"), std::string::npos);
    const size_t body = m.find("/opt/tonvale/Tonvale2x64");
    ASSERT_NE(body, std::string::npos);
    // The path is 24 characters long, so the search starts right after it. It skips the line ends,
    // whatever their form in the mail, and the next four characters have to be the user's name.
    EXPECT_EQ(m.substr(m.find_first_not_of("\r\n", body + 24), 4), "anna"); // the user next
    EXPECT_EQ(m.find("pa55-w0rd-secret"), std::string::npos);

    // A header value with a line break is refused before anything is sent.
    mail.Subject = "TV2\r\nBcc: someone@else.invalid";
    EXPECT_FALSE(SendErrorReport("x", name, At(2021, 3, 2, 9, 5, 3), settings, mail, certs.CaFile));
    // An untrusted certificate sends nothing.
    mail.Subject = "TV2 2.1.0.500";
    EXPECT_FALSE(
        SendErrorReport("x", name, At(2021, 3, 2, 9, 5, 3), settings, mail, certs.OtherCaFile));
    // Still the one message from the first send, so neither refused call delivered anything.
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(ErrorReportMail, PlainSinkOrNoSinkGetsNothingAndNoFileStays) {
    if (test::Run("/usr/bin/python3 -c 'import aiosmtpd' 2>&1").size() > 0)
        GTEST_SKIP() << "python3-aiosmtpd is not installed";
    const std::string name = ReportFileName("PC1", At(2021, 3, 2, 9, 5, 3));
    // This has to come before StartSink, which replaces port 1 with a port that answers.
    EXPECT_FALSE(SendErrorReport("x", name, At(2021, 3, 2, 9, 5, 3), settings, mail,
                                 certs.CaFile)); // nobody on port 1
    ASSERT_TRUE(StartSink(false));
    // The sink has no certificate now, so the connection cannot be encrypted. The send has to fail
    // instead of falling back to plain text, which would carry the login and the report openly.
    EXPECT_FALSE(SendErrorReport("x", name, At(2021, 3, 2, 9, 5, 3), settings, mail, certs.CaFile));
    EXPECT_TRUE(Messages().empty());
    // The report's private folders are gone with their files.
    for (const auto& e : fs::directory_iterator(test::TempPath("")))
        EXPECT_FALSE(e.path().filename().string().starts_with("tonvale-report-")) << e.path();
}

} // namespace
} // namespace tv
