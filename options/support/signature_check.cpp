/*
 * Verifies a file's detached Ed25519 signature with OpenSSL. VerifyFileSignature parses the key
 * first, then reads the signature, then maps the signed file, and returns at the first of these
 * that fails, so an unusable key is reported before a missing signature. Key, context and mapping
 * sit in owning objects, so an early return releases them.
 */
#include "options/support/signature_check.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace tv {
namespace {

// A read-only mapping of a whole file; Ed25519 signs the message in one pass.
class MappedFile {
public:
    explicit MappedFile(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            size_ = static_cast<size_t>(st.st_size);
            // mmap refuses a length of 0, so an empty file counts as Ok, with a null Data() and a
            // Size() of 0.
            if (size_ == 0) {
                ok_ = true;
            } else {
                // The mapping outlives the descriptor, so fd can be closed right after it. If mmap
                // fails, ok_ stays false.
                void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
                if (p != MAP_FAILED) data_ = p, ok_ = true;
            }
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(data_, size_);
    }
    // A copy would unmap the same address a second time.
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    bool Ok() const { return ok_; }
    const unsigned char* Data() const { return static_cast<const unsigned char*>(data_); }
    size_t Size() const { return size_; }

private:
    void* data_ = nullptr;
    size_t size_ = 0;
    bool ok_ = false;
};

std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> ReadKey(const std::string& pem) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(nullptr, EVP_PKEY_free);
    if (pem.empty()) return key;
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), int(pem.size())),
                                                  BIO_free);
    if (!bio) return key;
    key.reset(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A PEM key of another type, RSA for instance, parses too; dropping it here makes the caller
    // answer NoKey.
    if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) key.reset();
    return key;
}

} // namespace

SignatureCheck VerifyFileSignature(const std::string& file, const std::string& signatureFile,
                                   const std::string& publicKeyPem) {
    auto key = ReadKey(publicKeyPem);
    if (!key) return SignatureCheck::NoKey;
    std::ifstream in(signatureFile, std::ios::binary);
    const std::string signature{std::istreambuf_iterator<char>(in), {}};
    if (signature.empty()) return SignatureCheck::Missing;
    MappedFile data(file);
    if (!data.Ok()) return SignatureCheck::Bad;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Ed25519 hashes internally, so the digest argument stays null. EVP_DigestVerify can return a
    // negative value on errors, hence the comparison with 1 instead of a truth test.
    const bool good =
        ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                         signature.size(), data.Data(), data.Size()) == 1;
    return good ? SignatureCheck::Good : SignatureCheck::Bad;
}

} // namespace tv
