/*
 * Converts an RTF note to HTML or plain text in two stages. Parser walks the input once, keeping a
 * stack of group states, and produces a list of runs: pieces of text with one style, or paragraph
 * ends. HtmlOf then writes those runs as markup, while RtfToPlainText only joins their text. Both
 * entry points first check the size and opening of the input. Broken or cut-off input raises no
 * error; what was read up to that point is shown.
 */
#include "options/support/rtf_to_html.h"

#include "platform/text_codec.h"

#include <cctype>
#include <cstdint>
#include <vector>

namespace tv {
namespace {

// Where a group's text goes: into the runs, nowhere, or into the buffer from which a link address
// is read.
enum class Dest { Text, Skip, FieldInstruction };

// The properties a group inherits. Opening a group copies the whole state and closing it drops the
// copy, which restores the outer style by itself.
struct GroupState {
    bool Bold = false, Italic = false, Underline = false;
    // Sizes are in half points, so 24 means 12 pt.
    int HalfPoints = 24;
    int UnicodeSkip = 1;
    Dest Destination = Dest::Text;
    std::string FieldLink; // the field's target, once its instruction has been read
    std::string Link;      // text here is the shown part of a link
};

struct Run {
    std::string Text;
    GroupState Style;
    bool Break = false; // a paragraph end
};

void AppendUtf8(std::string& out, uint32_t c) {
    if (c >= 0xD800 && c <= 0xDFFF) c = 0xFFFD; // lone surrogate halves
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6)), out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // For example 0x20AC gives the bytes E2 82 AC.
        out += char(0xE0 | (c >> 12)), out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18)), out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F)), out += char(0x80 | (c & 0x3F));
    }
}

// Groups opened by these words hold tables, pictures or data about the document, whose content
// would otherwise appear as text.
bool IsSkippedDestination(std::string_view word) {
    static constexpr std::string_view kSkipped[] = {
        "fonttbl", "colortbl",  "stylesheet", "info",         "pict",     "header",
        "footer",  "headerl",   "headerr",    "footerl",      "footerr",  "listtable",
        "object",  "themedata", "datastore",  "latentstyles", "xmlnstbl", "listoverridetable",
        "rsidtbl", "generator", "filetbl",    "revtbl",       "private",  "colorschememapping"};
    for (std::string_view s : kSkipped)
        if (word == s) return true;
    return false;
}

// HYPERLINK "url" (switches after the address are ignored).
std::string LinkOf(const std::string& instruction) {
    const size_t at = instruction.find("HYPERLINK");
    if (at == std::string::npos) return {};
    // The search starts at the keyword, so quotes before it don't count. A missing quote gives an
    // empty address, and so no link.
    const size_t open = instruction.find('"', at);
    if (open == std::string::npos) return {};
    const size_t close = instruction.find('"', open + 1);
    if (close == std::string::npos) return {};
    return instruction.substr(open + 1, close - open - 1);
}

class Parser {
public:
    // Only a view is kept, so the text has to outlive the parser.
    explicit Parser(std::string_view rtf) : in_(rtf) {}

    // Moves the runs out at the end, so a parser serves for one call.
    std::vector<Run> Parse() {
        // A base state below the document's own group keeps the stack from being empty, so State()
        // is valid throughout.
        stack_.push_back({});
        while (pos_ < in_.size() && !stopped_) {
            const char c = in_[pos_++];
            if (c == '{') {
                // Stops reading instead of skipping the group; the runs collected so far are still
                // returned.
                if (stack_.size() > kMaxRtfDepth) break; // nested beyond the bound
                stack_.push_back(stack_.back());
                starting_ = true;
                continue;
            }
            if (c == '}') {
                CloseGroup();
                continue;
            }
            if (c == '\\') {
                ControlWord();
                continue;
            }
            starting_ = false;
            // Line breaks in the source are only layout; paragraphs come from control words.
            if (c == '\r' || c == '\n') continue;
            // The fast path is taken only when no fallback characters are pending, because those
            // have to be counted one at a time in EmitText.
            if (skipCount_ == 0 && static_cast<unsigned char>(c) < 0x80) {
                // c has already been read, so the stretch starts one position back.
                PlainText(pos_ - 1);
                continue;
            }
            Char(static_cast<unsigned char>(c));
        }
        return std::move(runs_);
    }

private:
    GroupState& State() { return stack_.back(); }

    void CloseGroup() {
        starting_ = false;
        // Two entries are the base state and the document's group, so this brace ends the document
        // and anything after it is ignored.
        if (stack_.size() <= 2) {
            stopped_ = true; // the document's own group has ended
            return;
        }
        // Copied before the pop, which destroys the entry on the stack.
        const GroupState closed = stack_.back();
        stack_.pop_back();
        if (closed.Destination == Dest::FieldInstruction) {
            // The address goes to the enclosing field group. The result group opens after this one
            // and inherits it from there.
            State().FieldLink = LinkOf(instruction_);
            instruction_.clear();
        }
    }

    void Emit(uint32_t c) {
        std::string utf8;
        AppendUtf8(utf8, c);
        EmitText(utf8);
    }

    // A character of the text (or of a field instruction) as UTF-8.
    void EmitText(std::string_view c) {
        if (skipCount_ > 0) {
            --skipCount_;
            return;
        }
        Append(c);
    }

    // Text in the current group's destination and style.
    void Append(std::string_view text) {
        const GroupState& s = State();
        if (s.Destination == Dest::Skip) return;
        if (s.Destination == Dest::FieldInstruction) {
            instruction_ += text;
            return;
        }
        // Text of the same style extends the last run, so groups and control words that change
        // nothing visible don't split it.
        if (runs_.empty() || runs_.back().Break || !SameStyle(runs_.back().Style, s))
            runs_.push_back({{}, s, false});
        runs_.back().Text += text;
    }

    // A stretch of plain ASCII text from start, taken in one step.
    void PlainText(size_t start) {
        while (pos_ < in_.size()) {
            const unsigned char c = static_cast<unsigned char>(in_[pos_]);
            // Stops before anything Parse must handle itself and leaves that character unread.
            if (c == '{' || c == '}' || c == '\\' || c == '\r' || c == '\n' || c >= 0x80) break;
            ++pos_;
        }
        Append(in_.substr(start, pos_ - start));
    }

    // Compares only what changes the output. The destination is left out because only visible text
    // reaches the comparison.
    static bool SameStyle(const GroupState& a, const GroupState& b) {
        return a.Bold == b.Bold && a.Italic == b.Italic && a.Underline == b.Underline &&
               a.HalfPoints == b.HalfPoints && a.Link == b.Link;
    }

    void Char(unsigned char c) {
        const char byte = static_cast<char>(c);
        // Bytes are read as Windows-1252, whatever code page the document names.
        EmitText(Cp1252ToUtf8(std::string_view(&byte, 1)));
    }

    void Paragraph() {
        // Paragraph ends inside skipped groups or field instructions must not show up in the note.
        if (State().Destination != Dest::Text) return;
        runs_.push_back({{}, State(), true});
    }

    void ControlWord() {
        if (pos_ >= in_.size()) return;
        const char c = in_[pos_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++pos_;
            ControlSymbol(c);
            return;
        }
        const size_t start = pos_;
        while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])))
            ++pos_;
        const std::string_view word = in_.substr(start, pos_ - start);
        bool hasNumber = false;
        long number = 0;
        bool negative = pos_ < in_.size() && in_[pos_] == '-';
        if (negative) ++pos_;
        int digits = 0;
        while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_]))) {
            // Only the first ten digits count, which keeps the sum within a 64-bit long; the rest
            // are still consumed so they don't appear as text.
            if (digits++ < 10) number = number * 10 + (in_[pos_] - '0');
            ++pos_;
            hasNumber = true;
        }
        if (negative) number = -number;
        // One space after a control word belongs to the word and is not text; a second one would
        // be shown.
        if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
        // Saved before the flag is cleared, because Word must know whether this word opened its
        // group.
        const bool first = starting_;
        starting_ = false;
        Word(word, hasNumber, number, first);
    }

    void ControlSymbol(char c) {
        const bool first = starting_;
        starting_ = false;
        switch (c) {
        case '*':
            // The mark counts only at the start of a group. starting_ is set again so that the
            // word after it is still taken as the first.
            if (first) ignorable_ = true, starting_ = true;
            return;
        case '\'': {
            unsigned value = 0;
            int n = 0;
            for (;
                 n < 2 && pos_ < in_.size() && std::isxdigit(static_cast<unsigned char>(in_[pos_]));
                 ++n, ++pos_)
                value = value * 16 + unsigned(std::isdigit(static_cast<unsigned char>(in_[pos_]))
                                                  ? in_[pos_] - '0'
                                                  : (std::tolower(in_[pos_]) - 'a' + 10));
            // "\'e9" gives 14 * 16 + 9 = 233. With fewer than two hex digits nothing is shown.
            // Going through Char makes the whole escape count as one fallback character.
            if (n == 2) Char(static_cast<unsigned char>(value));
            return;
        }
        case '~':
            Emit(0xA0);
            return;
        case '_':
            Emit('-');
            return;
        case '-':
            return; // an optional hyphen
        case '\r':
        case '\n':
            // A backslash before a line break means the same as "\par".
            Paragraph();
            return;
        default:
            Emit(static_cast<unsigned char>(c));
            return; // "\\", "\{", "\}"
        }
    }

    void Word(std::string_view word, bool hasNumber, long number, bool first) {
        GroupState& s = State();
        const bool ignorable = ignorable_;
        // Cleared here so that the mark applies to this one word only.
        ignorable_ = false;
        // Tested before the skipped destinations, because this word is usually written as
        // "{\*\fldinst" and would otherwise be dropped as ignorable.
        if (word == "fldinst") {
            s.Destination = Dest::FieldInstruction;
            instruction_.clear();
        } else if (word == "fldrslt") {
            // FieldLink was inherited from the field's group, where closing the instruction group
            // stored it; it stays empty when no address was found.
            s.Link = s.FieldLink;
        } else if (IsSkippedDestination(word) || (ignorable && first)) {
            s.Destination = Dest::Skip;
        } else if (word == "par" || word == "sect" || word == "page") {
            Paragraph();
        } else if (word == "line") {
            Emit('\n');
        } else if (word == "tab") {
            Emit('\t');
        } else if (word == "b") {
            // "\b" and "\b1" switch on, "\b0" switches off; the next two styles work the same way.
            s.Bold = !hasNumber || number != 0;
        } else if (word == "i") {
            s.Italic = !hasNumber || number != 0;
        } else if (word == "ul") {
            s.Underline = !hasNumber || number != 0;
        } else if (word == "ulnone") {
            s.Underline = false;
        } else if (word == "plain") {
            // Resets the character style but keeps the link, so the rest of a field's result stays
            // clickable.
            s.Bold = s.Italic = s.Underline = false;
            s.HalfPoints = 24;
        } else if (word == "fs" && hasNumber && number > 0 && number <= 3276) {
            s.HalfPoints = int(number);
        } else if (word == "uc" && hasNumber && number >= 0 && number <= 10) {
            s.UnicodeSkip = int(number);
        } else if (word == "u" && hasNumber) {
            // RTF writes the number as signed 16 bits, so values from 32768 up arrive negative:
            // -3913 + 65536 = 61623.
            Emit(static_cast<uint32_t>(number < 0 ? number + 65536 : number) & 0xFFFF);
            // Set after Emit, which would otherwise count the character itself as its own
            // fallback.
            skipCount_ = s.UnicodeSkip;
        } else if (word == "emdash") {
            Emit(0x2014);
        } else if (word == "endash") {
            Emit(0x2013);
        } else if (word == "bullet") {
            Emit(0x2022);
        } else if (word == "lquote" || word == "rquote") {
            Emit(word == "lquote" ? 0x2018 : 0x2019);
        } else if (word == "ldblquote" || word == "rdblquote") {
            Emit(word == "ldblquote" ? 0x201C : 0x201D);
        }
        // Any other control word changes nothing the note shows.
        else if (skipCount_ > 0) {
            // Such a word counts as one fallback character when some are still pending.
            --skipCount_;
        }
    }

    std::string_view in_;
    size_t pos_ = 0;
    std::vector<GroupState> stack_;
    std::vector<Run> runs_;
    std::string instruction_;
    int skipCount_ = 0;
    bool starting_ = false; // the last thing read opened a group
    bool ignorable_ = false;
    bool stopped_ = false;
};

bool IsRtf(std::string_view rtf) {
    return rtf.size() <= kMaxRtfBytes && rtf.substr(0, 5) == "{\\rtf";
}

void AppendEscaped(std::string& out, std::string_view text) {
    // Note text and link addresses both pass through here, so neither can end a tag or attribute
    // early. A line feed, which comes from "\line", becomes a break within the paragraph.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\n':
            out += "<br>";
            break;
        default:
            out += c;
        }
    }
}

std::string HtmlOf(const std::vector<Run>& runs) {
    std::string out = "<html><body><p style=\"white-space:pre-wrap; margin:0\">";
    // Tells whether text has been written since the last paragraph start; without the filler a
    // browser would collapse an empty paragraph.
    bool emptyParagraph = true;
    for (const Run& run : runs) {
        if (run.Break) {
            // An empty paragraph keeps its line, as in the note.
            if (emptyParagraph) out += "&nbsp;";
            out += "</p>\n<p style=\"white-space:pre-wrap; margin:0\">";
            emptyParagraph = true;
            continue;
        }
        emptyParagraph = false;
        const GroupState& s = run.Style;
        // Text whose address has another scheme is still shown, but without a link.
        const bool link = !s.Link.empty() && IsOpenableLink(s.Link);
        if (link) out += "<a href=\"", AppendEscaped(out, s.Link), out += "\">";
        // Whole points plus an optional half: 25 half points give "12.5pt".
        out += "<span style=\"font-size:" + std::to_string(s.HalfPoints / 2) +
               (s.HalfPoints % 2 ? ".5" : "") + "pt\">";
        if (s.Bold) out += "<b>";
        if (s.Italic) out += "<i>";
        if (s.Underline) out += "<u>";
        AppendEscaped(out, run.Text);
        // Tags close in the reverse order of opening, so they nest properly.
        if (s.Underline) out += "</u>";
        if (s.Italic) out += "</i>";
        if (s.Bold) out += "</b>";
        out += "</span>";
        if (link) out += "</a>";
    }
    out += "</p></body></html>";
    return out;
}

} // namespace

std::optional<std::string> RtfToHtml(std::string_view rtf) {
    if (!IsRtf(rtf)) return std::nullopt;
    return HtmlOf(Parser(rtf).Parse());
}

std::optional<std::string> RtfToPlainText(std::string_view rtf) {
    if (!IsRtf(rtf)) return std::nullopt;
    std::string text;
    // Parse returns the runs by value, so they outlive the temporary parser during the loop.
    for (const Run& run : Parser(rtf).Parse())
        text += run.Break ? "\n" : run.Text;
    return text;
}

bool IsOpenableLink(std::string_view url) {
    auto starts = [url](std::string_view scheme) {
        // Keeps the loop from reading past the end of a short address.
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("https://") || starts("http://") || starts("mailto:");
}

} // namespace tv
