// Test stand-in for the sfArk library: the same decode entry point, which copies the "archive"
// (an SF2 fixture) to the target and calls the host callbacks as the real library does. An
// archive starting with "FAIL" gives error -7; one starting with "LICENSE" asks for agreement.
#include <cstdio>
#include <cstring>
#include <vector>

int sfkl_msg(const char* text, int flags);
int sfkl_UpdateProgress(int percent);
int sfkl_GetLicenseAgreement(const char* text, const char* fileName);
int sfkl_DisplayNotes(const char* text, const char* fileName);

__attribute__((visibility("default"))) int sfkl_Decode(const char* archive, const char* target) {
    std::FILE* in = std::fopen(archive, "rb");
    if (in == nullptr) return -2;
    std::vector<char> bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(in);
    auto startsWith = [&bytes](const char* tag) {
        return bytes.size() >= std::strlen(tag) &&
               std::memcmp(bytes.data(), tag, std::strlen(tag)) == 0;
    };
    if (startsWith("FAIL")) return -7;
    if (startsWith("LICENSE") && !sfkl_GetLicenseAgreement("Do you agree?", archive)) return -9;
    sfkl_msg("stub: decoding", 1);
    sfkl_DisplayNotes("stub notes", archive);
    std::FILE* out = std::fopen(target, "wb");
    if (out == nullptr) return -3;
    for (int p = 0; p <= 100; p += 25)
        sfkl_UpdateProgress(p);
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && ok ? 0 : -4;
}
