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
    return "DATA " + std::to_string(data->size()) + "\n" + *data;
}

} // namespace

std::string AnswerDdeLine(std::string_view line, DdeService& service) {
    line = line.substr(0, line.find('\0'));
    if (!IsValidUtf8(line)) return "NACK\n";
    std::string_view rest = line;
    const std::string_view verb = TakeWord(rest);
    if (verb == "REQUEST") return AnswerRequest(rest, service);
    if (verb == "EXECUTE") {
        const std::string topic(TakeWord(rest));
        return service.Execute(topic, std::string(rest)) ? "FACK\n" : "NACK\n";
    }
    if (verb == "CONNECT") return SameText(TakeWord(rest), kDdeServiceName) ? "TRUE\n" : "FALSE\n";
    return "FACK\n";
}

bool DdeConversation::Receive(std::string_view bytes, std::string& out) {
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (pending_.size() + piece.size() > kMaxDdeLineBytes) {
            pending_.clear();
            out += "NACK\n";
            return false;
        }
        pending_.append(piece);
        if (end == std::string_view::npos) break;
        out += AnswerDdeLine(pending_, service_);
        pending_.clear();
        bytes.remove_prefix(end + 1);
    }
    return true;
}

} // namespace tv
