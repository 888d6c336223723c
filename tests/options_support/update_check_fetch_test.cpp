// The HTTPS fetch of the update check against a local server: trusted only through the test
// CA, plain HTTP and redirects to it refused, size caps, and downloads that leave nothing
// half-written.
#include "options/support/https_fetch.h"
#include "tests/options_support/test_server.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tv {
namespace {

namespace fs = std::filesystem;

class UpdateCheckFetch : public ::testing::Test {
protected:
    void SetUp() override {
        certs = test::MakeTestCertificates(test::TempPath("certs"));
        root = test::TempPath("site");
        fs::create_directories(root);
        std::ofstream(root + "/VersionInfo2x64.txt") << "2.1.0.575\n";
        // 3000 bytes lie between the two limits the tests use: too many for kVersionTextLimits,
        // accepted under kReleaseNoteLimits.
        std::ofstream(root + "/big.bin") << std::string(3000, 'x');
        std::ofstream(root + "/empty.txt");
    }

    test::TestCertificates certs;
    std::string root;
};

TEST_F(UpdateCheckFetch, TextOnlyOverTrustedHttps) {
    test::TestHttpsServer tls, plain;
    // The redirect leads to plain HTTP on port 1, so following it could not produce the version
    // text either.
    ASSERT_TRUE(tls.Start(root, certs, true, "http://127.0.0.1:1"));
    ASSERT_TRUE(plain.Start(root, certs, false));

    // This fetch has to succeed first: it shows that the server, the CA and the limits work
    // together, so the refusals below come from what each case changes.
    FetchResult good =
        FetchText(tls.Base() + "/VersionInfo2x64.txt", kVersionTextLimits, certs.CaFile);
    EXPECT_TRUE(good.Ok) << good.Error;
    EXPECT_EQ(good.Body, "2.1.0.575\n");

    struct Case {
        const char* what;
        std::string url;
        std::string ca;
    } const refused[] = {
        {"plain HTTP on loopback", plain.Base() + "/VersionInfo2x64.txt", certs.CaFile},
        {"certificate of another CA", tls.Base() + "/VersionInfo2x64.txt", certs.OtherCaFile},
        {"system CAs only", tls.Base() + "/VersionInfo2x64.txt", ""},
        {"redirect to plain HTTP", tls.Base() + "/moved/VersionInfo2x64.txt", certs.CaFile},
        {"missing file", tls.Base() + "/nothing.txt", certs.CaFile},
        {"empty body", tls.Base() + "/empty.txt", certs.CaFile},
        {"over the size cap", tls.Base() + "/big.bin", certs.CaFile},
    };
    // Besides failing, a refused fetch must hand back no partial body, for example the first bytes
    // of big.bin before the cap was hit.
    for (const Case& c : refused) {
        const FetchResult r = FetchText(c.url, kVersionTextLimits, c.ca);
        EXPECT_FALSE(r.Ok) << c.what;
        EXPECT_TRUE(r.Body.empty()) << c.what;
    }
}

TEST_F(UpdateCheckFetch, FileDownloadIsAllOrNothing) {
    test::TestHttpsServer tls;
    ASSERT_TRUE(tls.Start(root, certs));
    const std::string folder = test::TempPath("down");
    fs::create_directories(folder);
    // The folder is new and holds nothing else, which the entry count at the end relies on.
    const std::string target = folder + "/file.bin";

    uint64_t size = 0;
    std::string error;
    ASSERT_TRUE(
        FetchToFile(tls.Base() + "/big.bin", target, kReleaseNoteLimits, certs.CaFile, size, error))
        << error;
    // The reported size and the size on disk are checked apart, as the caller shows the first to
    // the user.
    EXPECT_EQ(size, 3000u);
    EXPECT_EQ(fs::file_size(target), 3000u);

    // A failed or oversized download keeps the file that was there and leaves no part file.
    EXPECT_FALSE(FetchToFile(tls.Base() + "/big.bin", target, kVersionTextLimits, certs.CaFile,
                             size, error));
    // The limit is wide enough here, so this attempt fails because the file is missing, while the
    // one before fails on size alone.
    EXPECT_FALSE(FetchToFile(tls.Base() + "/none.bin", target, kReleaseNoteLimits, certs.CaFile,
                             size, error));
    EXPECT_EQ(fs::file_size(target), 3000u);
    // One entry means just the target is left; a leftover part file would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

} // namespace
} // namespace tv
