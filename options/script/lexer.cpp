/*
 * Splits script source into tokens, each with the line it starts on. Lexer::run() alternates
 * skipBlanks(), which passes white space and comments, with next(), which picks a scanner by the
 * first character; each scanner starts at pos_, fills token_ and leaves pos_ just past the token.
 * The first error stops the run: fail() records the message and line, and false travels back up to
 * run(). String constants end up as bytes of the Windows-1252 code page whether or not the source
 * is UTF-8. tokenName() gives the wording of a token kind.
 */
#include "options/script/lexer.h"

#include <array>
#include <charconv>
#include <utility>

#include "options/script/value.h"
#include "platform/text_codec.h"

namespace tv::script {

namespace {

// Read in both directions: identifier() finds the kind of a word, tokenName() the word of a kind.
// Words missing here, such as "class", come out as plain identifiers. The array size must equal
// the number of rows, as a larger one would leave null words for those loops to read.
constexpr std::array<std::pair<const char*, Tok>, 44> kKeywords{{
    {"and", Tok::And},
    {"array", Tok::Array},
    {"begin", Tok::Begin},
    {"case", Tok::Case},
    {"const", Tok::Const},
    {"div", Tok::Div},
    {"do", Tok::Do},
    {"downto", Tok::Downto},
    {"else", Tok::Else},
    {"end", Tok::End_},
    {"except", Tok::Except},
    {"finalization", Tok::Finalization},
    {"finally", Tok::Finally},
    {"for", Tok::For},
    {"function", Tok::Function},
    {"if", Tok::If},
    {"implementation", Tok::Implementation},
    {"in", Tok::In},
    {"initialization", Tok::Initialization},
    {"interface", Tok::Interface},
    {"mod", Tok::Mod},
    {"nil", Tok::Nil},
    {"not", Tok::Not},
    {"of", Tok::Of},
    {"or", Tok::Or},
    {"packed", Tok::Packed},
    {"procedure", Tok::Procedure},
    {"raise", Tok::Raise},
    {"record", Tok::Record},
    {"repeat", Tok::Repeat},
    {"set", Tok::Set},
    {"shl", Tok::Shl},
    {"shr", Tok::Shr},
    {"then", Tok::Then},
    {"to", Tok::To},
    {"try", Tok::Try},
    {"type", Tok::Type},
    {"unit", Tok::Unit},
    {"until", Tok::Until},
    {"uses", Tok::Uses},
    {"var", Tok::Var},
    {"while", Tok::While},
    {"with", Tok::With},
    {"xor", Tok::Xor},
}};

// ASCII letters only, independent of the locale; an accented letter outside a string or comment
// ends in symbol() as an illegal character.
bool isIdentStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a code up to 0x10FFFF, which string() checks. 0x20AC takes the three-byte branch and
// becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

// The code-page byte of a character code: itself up to 255, else its Windows-1252 byte ("?"
// when the code page has none).
char codePageByte(uint32_t code) {
    // Codes up to 255 are bytes already and are not mapped: #128 stays byte 0x80. The euro sign as
    // #8364 goes through UTF-8 and reaches the same byte 0x80.
    if (code <= 0xFF) return static_cast<char>(code);
    std::string utf8;
    appendUtf8(utf8, code);
    std::string bytes = Utf8ToCp1252(utf8);
    return bytes.size() == 1 ? bytes[0] : '?';
}

// Used for a single run over one source. It holds only a view of the text, so the source must stay
// alive until run() returns.
class Lexer {
public:
    // The encoding is decided once for the whole source: a single invalid sequence anywhere makes
    // all string constants count as code-page bytes, copied unchanged.
    explicit Lexer(std::string_view s) : src_(s), utf8_(IsValidUtf8(s)) {}

    LexResult run() {
        LexResult result;
        while (true) {
            if (!skipBlanks()) break;
            if (pos_ >= src_.size()) {
                // A successful result ends with an End token carrying the last line.
                result.tokens.push_back(Token{Tok::End, line_, {}, 0, 0});
                return result;
            }
            if (!next()) break;
            result.tokens.push_back(std::move(token_));
        }
        result.error = error_;
        result.errorLine = errorLine_;
        // A failed run hands out no tokens, not even those read before the error.
        result.tokens.clear();
        return result;
    }

private:
    // Returns false so that a scanner can report and leave in one statement.
    bool fail(std::string message, int line) {
        error_ = std::move(message);
        errorLine_ = line;
        return false;
    }
    // Past the end this gives '\0', which matches none of the characters tested for, so lookahead
    // needs no bounds checks of its own.
    char peek(size_t ahead = 0) const {
        return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0';
    }

    // Skips white space and comments; false on an unterminated comment.
    bool skipBlanks() {
        while (pos_ < src_.size()) {
            char c = src_[pos_];
            // Only the line feed counts, so a CR LF pair is one line.
            if (c == '\n') {
                ++line_;
                ++pos_;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (c == '/' && peek(1) == '/') {
                // Stops at the line feed rather than past it, leaving it to the branch above to
                // count.
                while (pos_ < src_.size() && src_[pos_] != '\n')
                    ++pos_;
            } else if (c == '{') {
                // Anything in braces is skipped, including directives such as {$R *.dfm}.
                if (!skipUntil("}", 1)) return false;
            } else if (c == '(' && peek(1) == '*') {
                if (!skipUntil("*)", 2)) return false;
            } else {
                break;
            }
        }
        return true;
    }

    // Comments do not nest: the first closing mark ends the comment.
    bool skipUntil(std::string_view close, size_t openLength) {
        // Kept because line_ moves on with the search; the error should point at the opening mark,
        // not at the end of the source.
        int startLine = line_;
        // The whole opening mark is passed first, so the star in "(*)" cannot serve as part of the
        // closing mark too.
        pos_ += openLength;
        while (pos_ < src_.size()) {
            if (src_.compare(pos_, close.size(), close) == 0) {
                pos_ += close.size();
                return true;
            }
            if (src_[pos_] == '\n') ++line_;
            ++pos_;
        }
        return fail("Unterminated comment", startLine);
    }

    bool next() {
        // Clears what run() moved out. The caller has made sure that a character is left at pos_.
        token_ = Token{};
        token_.line = line_;
        char c = src_[pos_];
        if (isIdentStart(c)) return identifier();
        // A '$' without a hex digit after it is no number and falls through to symbol(), which
        // rejects it.
        if (isDigit(c) || (c == '$' && isHex(peek(1)))) return number();
        if (c == '\'' || c == '#') return string();
        return symbol();
    }

    bool identifier() {
        size_t start = pos_;
        while (pos_ < src_.size() && (isIdentStart(src_[pos_]) || isDigit(src_[pos_])))
            ++pos_;
        // The spelling is kept for keywords as well: "BEGIN" becomes Tok::Begin with the text
        // "BEGIN".
        token_.text = std::string(src_.substr(start, pos_ - start));
        token_.kind = Tok::Identifier;
        for (const auto& [word, kind] : kKeywords)
            if (sameText(token_.text, word)) token_.kind = kind;
        return true;
    }

    bool number() {
        size_t start = pos_;
        if (src_[pos_] == '$') {
            ++pos_;
            while (pos_ < src_.size() && isHex(src_[pos_]))
                ++pos_;
            uint64_t v = 0;
            // start + 1 leaves out the '$'. More than 64 significant bits is an error here, while
            // a decimal constant that large becomes a Real.
            auto [end, ec] = std::from_chars(src_.data() + start + 1, src_.data() + pos_, v, 16);
            if (ec != std::errc()) return fail("Integer constant too large", line_);
            token_.kind = Tok::Integer;
            // The smallest signed type that holds the value: $FFFFFFFF is an Int64 4294967295;
            // beyond 63 bits, the Int64 of those bits.
            token_.integer = static_cast<int64_t>(v);
            return true;
        }
        while (pos_ < src_.size() && isDigit(src_[pos_]))
            ++pos_;
        bool real = false;
        // The digit after the point is required so that a range stays intact: "1..5" gives 1, '..'
        // and 5, not a real number "1.".
        if (peek() == '.' && isDigit(peek(1))) {
            real = true;
            ++pos_;
            while (pos_ < src_.size() && isDigit(src_[pos_]))
                ++pos_;
        }
        // Without digits the letter is not an exponent: "2e" gives the integer 2 and the
        // identifier e.
        if ((peek() == 'e' || peek() == 'E') &&
            (isDigit(peek(1)) || ((peek(1) == '+' || peek(1) == '-') && isDigit(peek(2))))) {
            real = true;
            // Passes the letter and the sign or first digit; the loop takes the rest.
            pos_ += 2;
            while (pos_ < src_.size() && isDigit(src_[pos_]))
                ++pos_;
        }
        const char* first = src_.data() + start;
        const char* last = src_.data() + pos_;
        std::string text(first, last);
        if (!real) {
            uint64_t v = 0;
            auto [end, ec] = std::from_chars(first, last, v);
            // 9223372036854775807 is the largest decimal Integer; 9223372036854775808 fails this
            // test and is read again below as a Real.
            if (ec == std::errc() && v <= uint64_t(INT64_MAX)) {
                token_.kind = Tok::Integer;
                token_.integer = static_cast<int64_t>(v);
                return true;
            }
        }
        // Reals, and integers beyond 64 bits (kept as Double so their value is not lost).
        auto [end, ec] = std::from_chars(first, last, token_.real);
        // A value outside the range of a double ends here, such as 1e999.
        if (ec != std::errc()) return fail("Invalid number " + text, line_);
        token_.kind = Tok::Real;
        return true;
    }

    // 'text' with '' for a quote, joined with #nn / #$nn codes: one string token.
    bool string() {
        token_.kind = Tok::String;
        // Quoted parts and codes join only when they touch: 'a'#13#10'b' is one token of four
        // bytes, and a blank between them would end it.
        while (pos_ < src_.size()) {
            if (src_[pos_] == '\'') {
                ++pos_;
                while (true) {
                    // A string cannot run over a line end, so line_ needs no counting here.
                    if (pos_ >= src_.size() || src_[pos_] == '\n' || src_[pos_] == '\r')
                        return fail("Unterminated string", line_);
                    if (src_[pos_] == '\'') {
                        // A doubled quote stands for one and the string goes on: 'it''s' reads as
                        // it's, and '''' is a single quote.
                        if (peek(1) == '\'') {
                            token_.text += '\'';
                            pos_ += 2;
                            continue;
                        }
                        ++pos_;
                        break;
                    }
                    // The text is converted in whole stretches because a UTF-8 character may take
                    // several bytes. The stretch ends only at ASCII characters, which never occur
                    // inside such a sequence.
                    size_t run = pos_;
                    while (pos_ < src_.size() && src_[pos_] != '\'' && src_[pos_] != '\n' &&
                           src_[pos_] != '\r')
                        ++pos_;
                    std::string_view text = src_.substr(run, pos_ - run);
                    token_.text += utf8_ ? Utf8ToCp1252(text) : std::string(text);
                }
            } else if (src_[pos_] == '#') {
                ++pos_;
                int base = 10;
                if (peek() == '$') {
                    base = 16;
                    ++pos_;
                }
                size_t start = pos_;
                while (pos_ < src_.size() && (base == 16 ? isHex(src_[pos_]) : isDigit(src_[pos_])))
                    ++pos_;
                uint32_t code = 0;
                auto [end, ec] =
                    std::from_chars(src_.data() + start, src_.data() + pos_, code, base);
                // start == pos_ is a '#' with no digits after it. The upper limit is the last
                // Unicode code point, so #$110000 fails.
                if (start == pos_ || ec != std::errc() || code > 0x10FFFF)
                    return fail("Invalid character code", line_);
                token_.text += codePageByte(code);
            } else {
                break;
            }
        }
        return true;
    }

    // Longer symbols are tried before their first character alone, so ":=" is not split into ':'
    // and '='.
    bool symbol() {
        char c = src_[pos_];
        char d = peek(1);
        auto two = [&](Tok kind) {
            token_.kind = kind;
            pos_ += 2;
            return true;
        };
        auto one = [&](Tok kind) {
            token_.kind = kind;
            pos_ += 1;
            return true;
        };
        switch (c) {
        case '+':
            return one(Tok::Plus);
        case '-':
            return one(Tok::Minus);
        case '*':
            return one(Tok::Star);
        case '/':
            return one(Tok::Slash);
        case '=':
            return one(Tok::Equal);
        case '<':
            if (d == '>') return two(Tok::NotEqual);
            if (d == '=') return two(Tok::LessEqual);
            return one(Tok::Less);
        case '>':
            if (d == '=') return two(Tok::GreaterEqual);
            return one(Tok::Greater);
        case ':':
            if (d == '=') return two(Tok::Assign);
            return one(Tok::Colon);
        case '.':
            if (d == '.') return two(Tok::DotDot);
            return one(Tok::Dot);
        case '(':
            return one(Tok::LParen);
        case ')':
            return one(Tok::RParen);
        case '[':
            return one(Tok::LBracket);
        case ']':
            return one(Tok::RBracket);
        case ',':
            return one(Tok::Comma);
        case ';':
            return one(Tok::Semicolon);
        default:
            break;
        }
        // Made unsigned because a plain char may be negative from 0x80 up and would then give
        // wrong indexes into hex. A '?' is reported as '?' ($3F), while byte 0xE9 shows only its
        // code: '' ($E9).
        unsigned code = static_cast<unsigned char>(c);
        static const char* hex = "0123456789ABCDEF";
        return fail(std::string("Illegal character in input file: '") +
                        (code >= 0x20 && code < 0x7F ? std::string(1, c) : std::string()) + "' ($" +
                        hex[code >> 4] + hex[code & 15] + ")",
                    line_);
    }

    std::string_view src_;
    bool utf8_; // the source's string constants are converted to the code page
    size_t pos_ = 0;
    int line_ = 1;
    // Built by one scanner at a time, then moved into the result by run().
    Token token_;
    std::string error_;
    int errorLine_ = 0;
};

} // namespace

LexResult tokenize(std::string_view source) {
    return Lexer(source).run();
}

// Symbols and literals are named by the switch, keywords by searching kKeywords, so a new keyword
// needs no case here. A kind found in neither gives "?".
std::string tokenName(Tok kind) {
    switch (kind) {
    case Tok::End:
        return "end of file";
    case Tok::Identifier:
        return "identifier";
    case Tok::Integer:
        return "integer constant";
    case Tok::Real:
        return "real constant";
    case Tok::String:
        return "string constant";
    case Tok::Plus:
        return "'+'";
    case Tok::Minus:
        return "'-'";
    case Tok::Star:
        return "'*'";
    case Tok::Slash:
        return "'/'";
    case Tok::Equal:
        return "'='";
    case Tok::NotEqual:
        return "'<>'";
    case Tok::Less:
        return "'<'";
    case Tok::LessEqual:
        return "'<='";
    case Tok::Greater:
        return "'>'";
    case Tok::GreaterEqual:
        return "'>='";
    case Tok::Assign:
        return "':='";
    case Tok::LParen:
        return "'('";
    case Tok::RParen:
        return "')'";
    case Tok::LBracket:
        return "'['";
    case Tok::RBracket:
        return "']'";
    case Tok::Comma:
        return "','";
    case Tok::Semicolon:
        return "';'";
    case Tok::Colon:
        return "':'";
    case Tok::Dot:
        return "'.'";
    case Tok::DotDot:
        return "'..'";
    default:
        break;
    }
    for (const auto& [word, k] : kKeywords)
        if (k == kind) return std::string("'") + word + "'";
    return "?";
}

} // namespace tv::script
