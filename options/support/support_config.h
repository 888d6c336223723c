// Where the program reaches its maker: the update server, the web page, the contact address,
// the key the updater is signed with, and (for tests only) a CA file to trust instead of the
// system's. Filled from build-time values; one for the program.
#pragma once
#include <string>

namespace tv {

struct SupportConfig {
    std::string ServerBase;  // "https://host[:port]" without a trailing "/"
    std::string WebPage;     // opened by "Visit Web page"
    std::string MailAddress; // "Send email"
    std::string PublicKey;   // PEM Ed25519 public key; empty: no updater is ever started
    std::string CaFile;      // empty: the system's trusted certificates
};

SupportConfig& Support();

} // namespace tv
