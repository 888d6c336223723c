// sfArk archives decoded in a child process of our own ("tonvale_sfark_decode"), so that a
// library fault on a damaged archive ends only the child. The child talks to us over a socket
// (its descriptor 3) in lines: "P <percent>" progress, "L <size>" and that many bytes of a
// licence text (answered "1" agreed or "0"), "R <result>" the library's answer.
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace tv {

inline constexpr const char* kSfArkDecodeProgram = "tonvale_sfark_decode";
// The child's descriptor for the socket.
inline constexpr int kSfArkChildChannel = 3;
// The longest licence text passed on (the rest is cut).
inline constexpr std::size_t kSfArkMaxLicence = 64 * 1024;

struct SfArkChildJob {
    std::string program; // the decoding program
    std::string archive;
    std::string folder; // the private folder the library writes into
    std::string shim;   // the names of the callback shim and the library to load
    std::string library;
    int idleDeadlineMs = 60000; // the longest time without progress (or any message)
};

// Runs the child: 1 decoded, 0 no library (or no decoding program), negative the library's
// error; nothing when the child crashed, hung, was killed or broke the protocol.
std::optional<int> DecodeInChildProcess(const SfArkChildJob& job,
                                        const std::function<void(int)>& progress,
                                        const std::function<bool(const std::string&)>& licence);

} // namespace tv
