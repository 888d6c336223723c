// A client of the DDE server "Tonvale" (platform/dde_protocol.h): one transaction line out,
// its answer in. Used by the tonvale-dde tool and the tests.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tv {

struct DdeAnswer {
    std::string Status; // "DATA", "NODATA", "FACK", "NACK", "TRUE" or "FALSE"
    std::string Data;   // the reply bytes of "DATA"
};

class DdeClient {
public:
    DdeClient() = default;
    ~DdeClient();
    DdeClient(const DdeClient&) = delete;
    DdeClient& operator=(const DdeClient&) = delete;

    // Connects to the server of this user; false when none answers.
    bool Connect(const std::string& socketPath);
    // Sends line (without its line feed) and reads the answer; nothing when the connection
    // failed or the server closed it.
    std::optional<DdeAnswer> Transact(std::string_view line, int timeoutMs = 30000);
    void Close();

private:
    bool ReadByte(char& byte, int timeoutMs);
    int fd_ = -1;
};

} // namespace tv
