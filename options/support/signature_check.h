// Ed25519 check of a downloaded file against its detached signature (64 raw bytes, as
// "openssl pkeyutl -sign -rawin" writes them) with the maker's PEM public key.
#pragma once
#include <string>

namespace tv {

enum class SignatureCheck { Good, Bad, Missing, NoKey };

// Missing: the signature file is absent or empty; NoKey: no usable key; Bad: anything else
// that does not verify (also an unreadable file).
SignatureCheck VerifyFileSignature(const std::string& file, const std::string& signatureFile,
                                   const std::string& publicKeyPem);

} // namespace tv
