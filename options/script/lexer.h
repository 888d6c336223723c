// Splits script source into tokens with their 1-based lines. Identifiers and keywords ignore
// case; comments are { }, (* *) and //. String constants come out in the script's code page
// (Windows-1252): the text of a UTF-8 source is converted, any other source is taken as
// Windows-1252 already; #n is the one byte n.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv::script {

enum class Tok : uint8_t {
    End,
    Identifier,
    Integer,
    Real,
    String,
    // symbols
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Assign,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Semicolon,
    Colon,
    Dot,
    DotDot,
    // keywords
    And,
    Array,
    Begin,
    Case,
    Const,
    Div,
    Do,
    Downto,
    Else,
    End_,
    Except,
    Finalization,
    Finally,
    For,
    Function,
    If,
    Implementation,
    In,
    Initialization,
    Interface,
    Mod,
    Nil,
    Not,
    Of,
    Or,
    Packed,
    Procedure,
    Raise,
    Record,
    Repeat,
    Set,
    Shl,
    Shr,
    Then,
    To,
    Try,
    Type,
    Unit,
    Until,
    Uses,
    Var,
    While,
    With,
    Xor,
};

struct Token {
    Tok kind = Tok::End;
    int line = 1;
    std::string text; // identifier as written, or the decoded string
    double real = 0;  // Real, and integers beyond 64 bits
    int64_t integer = 0;
};

struct LexResult {
    std::vector<Token> tokens; // ends with Tok::End
    std::string error;         // empty when the whole text was read
    int errorLine = 0;
};

LexResult tokenize(std::string_view source);
// Printable name of a token kind for error messages ("'end'", "identifier").
std::string tokenName(Tok kind);

} // namespace tv::script
