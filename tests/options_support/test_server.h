// The update server of the support tests: an openssl-made CA and server certificate for
// 127.0.0.1, an Ed25519 signing key, and python3's file server over TLS (or plain) on a free
// port, started by the test and ended by its process id when the fixture leaves.
#pragma once
#include "tests/support/test_child.h"

#include <string>

namespace tv::test {

struct TestCertificates {
    std::string Folder;
    std::string CaFile;      // the CA that signed the server's certificate
    std::string OtherCaFile; // a CA that did not
    std::string ServerCert, ServerKey;
    std::string SigningKey; // Ed25519 private key (PEM)
    std::string PublicKey;  // its public key, PEM text
};

// Made with openssl in folder; fails the test on error.
TestCertificates MakeTestCertificates(const std::string& folder);

// Signs file into file + ".sig" with the key.
void SignFile(const TestCertificates& certs, const std::string& file);

class TestHttpsServer {
public:
    // Serves root; tls false gives a plain HTTP server. redirect is where "/moved/" points.
    bool Start(const std::string& root, const TestCertificates& certs, bool tls = true,
               const std::string& redirect = {});
    // "https://127.0.0.1:<port>" (or "http://...").
    const std::string& Base() const { return base_; }

private:
    TestChild child_;
    std::string base_;
};

} // namespace tv::test
