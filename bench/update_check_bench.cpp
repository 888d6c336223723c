// The update check's heavy steps: converting a 2 MB release note (target <= 100 ms) and
// verifying the signature of a 256 MB updater (target <= 2 s).
#include "options/support/rtf_to_html.h"
#include "options/support/signature_check.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Times two steps of the update check on generated input that is prepared once, before each timed
// loop. The release note is one formatted paragraph repeated up to the wanted size. The updater is
// a filler file signed with a fresh key, and the verification gets just the two file paths and the
// public key as PEM text.
std::string ReleaseNote(size_t bytes) {
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
    const std::string para = "{\\b Fixed:} the mixer keeps its levels after a song change, "
                             "caf\\'e9 \\u8364? {\\i and more}\\par ";
    // Stops before a paragraph that would reach the limit, so the text with its closing brace is
    // at most the requested size, unless the request is smaller than the header.
    while (rtf.size() + para.size() < bytes)
        rtf += para;
    return rtf + "}";
}

void BM_ReleaseNoteToHtml(benchmark::State& state) {
    const std::string rtf = ReleaseNote(2u << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(tv::RtfToHtml(rtf));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rtf.size()));
}
BENCHMARK(BM_ReleaseNoteToHtml)->Unit(benchmark::kMillisecond);

void BM_UpdaterSignature(benchmark::State& state) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    const std::string file = "/tmp/tonvale-bench-updater.bin";
    std::vector<unsigned char> data(256u << 20, 0x5a);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    unsigned char signature[64];
    size_t length = sizeof signature;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 does its own hashing, so the digest stays null and the message is signed in one
    // call, which needs the whole content in memory.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key);
    EVP_DigestSign(ctx, signature, &length, data.data(), data.size());
    EVP_MD_CTX_free(ctx);
    std::ofstream(file + ".sig", std::ios::binary)
        .write(reinterpret_cast<const char*>(signature), std::streamsize(length));
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* pem = nullptr;
    const long pemLength = BIO_get_mem_data(bio, &pem);
    // Copies the text by length: pem points into the BIO's own buffer, which has no terminating
    // null and goes away with BIO_free.
    const std::string publicKey(pem, size_t(pemLength));
    BIO_free(bio);
    EVP_PKEY_free(key);
    for (auto _ : state)
        if (tv::VerifyFileSignature(file, file + ".sig", publicKey) != tv::SignatureCheck::Good)
            state.SkipWithError("the signature does not verify");
    std::remove(file.c_str());
    std::remove((file + ".sig").c_str());
}
BENCHMARK(BM_UpdaterSignature)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
