/*
 * Builds the keys, certificates and signatures the update tests need by running the openssl tool,
 * and runs a Python file server as a child process. MakeTestCertificates comes first, since both
 * SignFile and a TLS server take their key paths from its result. Start launches the child and
 * polls for the port file it writes, and the port read from there completes the base address that
 * tests put in front of their paths.
 */
#include "tests/options_support/test_server.h"

#include "tests/support/tool_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace tv::test {
namespace {

void Openssl(const std::string& args) {
    // The order of the redirections matters: stderr is first pointed at the captured output, then
    // stdout is dropped, so error messages reach the failure text. The semicolon makes the exit
    // code appear after a failed command too.
    const std::string out = Run("openssl " + args + " 2>&1 >/dev/null; echo rc=$?");
    // ASSERT_NE needs a function returning void, and on failure it leaves just this helper; the
    // caller carries on with the test marked as failed.
    ASSERT_NE(out.find("rc=0"), std::string::npos) << args << "\n" << out;
}

std::string ReadText(const std::string& path) {
    // A file that cannot be opened reads as an empty string, which Start uses to detect a missing
    // port file.
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

void MakeCa(const std::string& stem, const std::string& name) {
    // -nodes leaves the key unencrypted so that openssl does not stop to ask for a passphrase. The
    // name goes into the shell command unquoted, so it must hold no spaces.
    Openssl("req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=" +
            name + " -keyout '" + stem + ".key' -out '" + stem + ".pem'");
}

} // namespace

TestCertificates MakeTestCertificates(const std::string& folder) {
    std::filesystem::create_directories(folder);
    TestCertificates c;
    c.Folder = folder;
    const std::string ca = folder + "/ca", other = folder + "/other-ca", srv = folder + "/server";
    MakeCa(ca, "Tonvale-Test-CA");
    MakeCa(other, "Other-Test-CA");
    Openssl("req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=127.0.0.1 -keyout '" +
            srv + ".key' -out '" + srv + ".csr'");
    // Clients match an IP address against the subjectAltName, so the common name alone would not
    // do. The extensions are given at signing because openssl does not copy them from the request
    // by default.
    std::ofstream(srv + ".ext") << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
    Openssl("x509 -req -days 2 -in '" + srv + ".csr' -CA '" + ca + ".pem' -CAkey '" + ca +
            ".key' -CAcreateserial -extfile '" + srv + ".ext' -out '" + srv + ".pem'");
    c.CaFile = ca + ".pem";
    c.OtherCaFile = other + ".pem";
    c.ServerCert = srv + ".pem";
    c.ServerKey = srv + ".key";
    c.SigningKey = folder + "/sign.key";
    Openssl("genpkey -algorithm ed25519 -out '" + c.SigningKey + "'");
    Openssl("pkey -in '" + c.SigningKey + "' -pubout -out '" + folder + "/sign.pub'");
    // PublicKey holds the PEM text itself, unlike the other members, which are paths.
    c.PublicKey = ReadText(folder + "/sign.pub");
    return c;
}

void SignFile(const TestCertificates& certs, const std::string& file) {
    // Ed25519 signs the message rather than a digest made beforehand, hence -rawin. The signature
    // covers the bytes as they are now, so a file changed later needs signing again.
    Openssl("pkeyutl -sign -rawin -inkey '" + certs.SigningKey + "' -in '" + file + "' -out '" +
            file + ".sig'");
}

bool TestHttpsServer::Start(const std::string& root, const TestCertificates& certs, bool tls,
                            const std::string& redirect) {
    // The port file sits beside root, so it is not among the served files. The name holds 1 for
    // TLS and 0 for plain, which lets one server of each kind share a root.
    const std::string portFile = root + "/../port-" + std::to_string(tls) + ".txt";
    // A port file left by an earlier server would end the wait below at once and give a dead port.
    std::filesystem::remove(portFile);
    std::vector<std::string> args = {TONVALE_SOURCE_DIR "/tests/options_support/https_server.py",
                                     "--root", root, "--port-file", portFile};
    if (tls) args.insert(args.end(), {"--cert", certs.ServerCert, "--key", certs.ServerKey});
    if (!redirect.empty()) args.insert(args.end(), {"--redirect", redirect});
    if (!child_.Start("/usr/bin/python3", args)) return false;
    // Waits up to 500 x 10 ms = 5 seconds for the child to report its port.
    for (int i = 0; i < 500 && !std::filesystem::exists(portFile); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string port = ReadText(portFile);
    if (port.empty()) return false;
    base_ = std::string(tls ? "https" : "http") + "://127.0.0.1:" + port;
    return true;
}

} // namespace tv::test
