// The wire format of the DDE server "Tonvale": one UTF-8 line per transaction.
//   REQUEST <item>                 -> "DATA <n>\n" and n reply bytes, or "NODATA\n"
//   EXECUTE <topic> <text>         -> "FACK\n" (acknowledged) or "NACK\n" (not processed)
//   CONNECT <service> <topic>      -> "TRUE\n" for the service "Tonvale" (any topic), else
//   "FALSE\n" any other verb                 -> "FACK\n", nothing done
// A line is cut at its first zero byte; a line that is no UTF-8 is answered "NACK\n". A line
// longer than 64 KiB is answered "NACK\n" and ends the conversation.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tv {

inline constexpr const char* kDdeServiceName = "Tonvale";
inline constexpr size_t kMaxDdeLineBytes = 64 * 1024;

// What the program answers. Items and topics arrive as sent; the names compare without
// regard to case, as DDE names do.
class DdeService {
public:
    virtual ~DdeService() = default;
    // The reply bytes of a request, or nothing.
    virtual std::optional<std::string> Request(const std::string& item) = 0;
    // True acknowledges the execute, false answers it as not processed.
    virtual bool Execute(const std::string& topic, const std::string& text) = 0;
};

// The answer to one line (without its line feed).
std::string AnswerDdeLine(std::string_view line, DdeService& service);

// An execute line's topic and text; nothing for any other line (or one that is no UTF-8).
struct DdeExecuteLine {
    std::string Topic, Text;
};
std::optional<DdeExecuteLine> ParseDdeExecuteLine(std::string_view line);

// One client's side of the conversation: received bytes in, reply bytes out. Only complete
// lines are answered; a half line waits for its rest. With deferred executes an execute line
// is not answered here: the conversation holds it (and the lines after it) until Resume.
class DdeConversation {
public:
    explicit DdeConversation(DdeService& service, bool deferExecutes = false)
        : service_(service), deferExecutes_(deferExecutes) {}
    // Answers every complete line of bytes into out; false once the conversation has ended
    // (an oversize line).
    bool Receive(std::string_view bytes, std::string& out);
    // The execute that waits for its answer.
    const std::optional<DdeExecuteLine>& Waiting() const { return waiting_; }
    // Answers the waiting execute and goes on with the lines received after it.
    bool Resume(bool acknowledged, std::string& out);

private:
    bool AnswerLines(std::string& out);

    DdeService& service_;
    bool deferExecutes_;
    std::string pending_; // received and not answered: whole lines, then a half line
    std::optional<DdeExecuteLine> waiting_;
};

} // namespace tv
