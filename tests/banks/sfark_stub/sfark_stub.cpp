// Test stand-in for the sfArk library: the same decode entry point, the same rules for where
// files go (into the archive's folder: the target name and, when the header says so, a notes
// file named after the stored name), and the host callbacks as the real library calls them.
// The "archive" is an sfArk header followed by the SoundFont itself; a payload starting with
// "FAIL" gives error -7, "LICENSE" asks for agreement, "CRASH" dies half-way through writing,
// "KILL" is killed there.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int sfkl_msg(const char* text, int flags);
int sfkl_UpdateProgress(int percent);
int sfkl_GetLicenseAgreement(const char* text, const char* fileName);
int sfkl_DisplayNotes(const char* text, const char* fileName);

namespace {

std::string FolderOf(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? std::string(path, slash + 1) : std::string();
}

bool WriteFile(const std::string& path, const char* data, size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool ok = std::fwrite(data, 1, size, out) == size;
    return std::fclose(out) == 0 && ok;
}

} // namespace

__attribute__((visibility("default"))) int sfkl_Decode(const char* archive, const char* target) {
    std::FILE* in = std::fopen(archive, "rb");
    if (in == nullptr) return -2;
    std::vector<char> bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(in);
    if (bytes.size() < 43 || std::memcmp(bytes.data() + 26, "sfArk", 5) != 0) return -5;
    const std::string stored(bytes.data() + 42, strnlen(bytes.data() + 42, bytes.size() - 42));
    const size_t payload = 42 + stored.size() + 1;
    auto startsWith = [&](const char* tag) {
        return bytes.size() >= payload + std::strlen(tag) &&
               std::memcmp(bytes.data() + payload, tag, std::strlen(tag)) == 0;
    };
    const std::string folder = FolderOf(archive);
    if (startsWith("FAIL")) return -7;
    if (startsWith("LICENSE") && !sfkl_GetLicenseAgreement("Do you agree?", archive)) return -9;
    if ((static_cast<unsigned char>(bytes[0]) & 1) != 0) {
        const std::string notes = folder + stored.substr(0, stored.rfind('.')) + ".txt";
        WriteFile(notes, "notes", 5);
        sfkl_DisplayNotes("stub notes", notes.c_str());
    }
    sfkl_msg("stub: decoding", 1);
    const std::string output = folder + target;
    if (startsWith("CRASH") || startsWith("KILL")) {
        WriteFile(output, bytes.data() + payload, (bytes.size() - payload) / 2);
        std::raise(startsWith("KILL") ? SIGKILL : SIGSEGV);
    }
    for (int p = 0; p <= 100; p += 25)
        sfkl_UpdateProgress(p);
    return WriteFile(output, bytes.data() + payload, bytes.size() - payload) ? 0 : -4;
}
