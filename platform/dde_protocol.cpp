/*
 * Splits a client's byte stream into lines and answers each through the service. Received bytes
 * gather in pending_, and AnswerLines works through the complete lines in order. A deferred
 * execute stops that loop by filling waiting_; Resume then writes its answer and runs the loop
 * again, so replies keep the order of the requests.
 */
#include "platform/dde_protocol.h"

#include "platform/text_codec.h"

namespace tv {
namespace {

// The first blank-separated word of text, and the text after the blank that ends it.
std::string_view TakeWord(std::string_view& text) {
    const size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    return word;
}

std::string AnswerRequest(std::string_view item, DdeService& service) {
    const std::optional<std::string> data = service.Request(std::string(item));
    if (!data) return "NODATA\n";
    // The count is in bytes, so the reply may itself hold line feeds: "a\nb" goes out after "DATA
    // 3".
    return "DATA " + std::to_string(data->size()) + "\n" + *data;
}

} // namespace

std::optional<DdeExecuteLine> ParseDdeExecuteLine(std::string_view line) {
    line = line.substr(0, line.find('\0'));
    if (!IsValidUtf8(line)) return std::nullopt;
    std::string_view rest = line;
    if (TakeWord(rest) != "EXECUTE") return std::nullopt;
    // Only the topic is split off and the text keeps its blanks: "EXECUTE main play now" gives
    // topic "main" and text "play now".
    const std::string topic(TakeWord(rest));
    return DdeExecuteLine{topic, std::string(rest)};
}

std::string AnswerDdeLine(std::string_view line, DdeService& service) {
    line = line.substr(0, line.find('\0'));
    if (!IsValidUtf8(line)) return "NACK\n";
    if (const auto execute = ParseDdeExecuteLine(line))
        return service.Execute(execute->Topic, execute->Text) ? "FACK\n" : "NACK\n";
    std::string_view rest = line;
    const std::string_view verb = TakeWord(rest);
    if (verb == "REQUEST") return AnswerRequest(rest, service);
    if (verb == "CONNECT") return SameText(TakeWord(rest), kDdeServiceName) ? "TRUE\n" : "FALSE\n";
    return "FACK\n";
}

bool DdeConversation::Receive(std::string_view bytes, std::string& out) {
    pending_.append(bytes);
    return AnswerLines(out);
}

bool DdeConversation::Resume(bool acknowledged, std::string& out) {
    if (!waiting_) return true;
    waiting_.reset();
    out += acknowledged ? "FACK\n" : "NACK\n";
    return AnswerLines(out);
}

bool DdeConversation::AnswerLines(std::string& out) {
    size_t start = 0;
    bool alive = true;
    while (!waiting_) {
        const size_t end = pending_.find('\n', start);
        // An unfinished line is measured too, so an overlong one is refused before its line feed
        // arrives.
        const size_t length = (end == std::string::npos ? pending_.size() : end) - start;
        if (length > kMaxDdeLineBytes) {
            out += "NACK\n";
            alive = false;
            start = pending_.size();
            break;
        }
        if (end == std::string::npos) break;
        // The line is a view into pending_, which is why answered bytes are erased only after the
        // loop.
        const std::string_view line(pending_.data() + start, length);
        start = end + 1;
        if (deferExecutes_) waiting_ = ParseDdeExecuteLine(line);
        if (!waiting_) out += AnswerDdeLine(line, service_);
    }
    pending_.erase(0, start);
    return alive;
}

} // namespace tv
