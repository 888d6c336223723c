// The updater's detached Ed25519 signature, made by openssl with a key of the test.
#include "options/support/signature_check.h"
#include "tests/options_support/test_server.h"
#include "tests/support/temp_files.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tv {
namespace {

TEST(UpdateCheckSignature, GoodBadMissingAndNoKey) {
    const test::TestCertificates certs = test::MakeTestCertificates(test::TempPath("keys"));
    const std::string file = test::TempPath("updater.bin");
    std::ofstream(file) << std::string(100000, 'u');
    test::SignFile(certs, file);
    EXPECT_EQ(VerifyFileSignature(file, file + ".sig", certs.PublicKey), SignatureCheck::Good);

    // One byte changed in the file.
    const std::string changed = test::TempPath("changed.bin");
    std::ofstream(changed) << std::string(99999, 'u') << 'v';
    EXPECT_EQ(VerifyFileSignature(changed, file + ".sig", certs.PublicKey), SignatureCheck::Bad);
    // A signature of another length, and an unreadable file.
    std::ofstream(test::TempPath("short.sig")) << "abc";
    EXPECT_EQ(VerifyFileSignature(file, test::TempPath("short.sig"), certs.PublicKey),
              SignatureCheck::Bad);
    EXPECT_EQ(VerifyFileSignature(test::TempPath("none.bin"), file + ".sig", certs.PublicKey),
              SignatureCheck::Bad);

    EXPECT_EQ(VerifyFileSignature(file, test::TempPath("none.sig"), certs.PublicKey),
              SignatureCheck::Missing);
    EXPECT_EQ(VerifyFileSignature(file, file + ".sig", ""), SignatureCheck::NoKey);
    EXPECT_EQ(VerifyFileSignature(file, file + ".sig", "-----BEGIN PUBLIC KEY-----\nAAAA\n"),
              SignatureCheck::NoKey);
    // A key of another kind (the server's EC key) is no updater key.
    std::ifstream ec(certs.Folder + "/ca.pem");
    EXPECT_EQ(VerifyFileSignature(file, file + ".sig",
                                  std::string(std::istreambuf_iterator<char>(ec), {})),
              SignatureCheck::NoKey);
}

} // namespace
} // namespace tv
