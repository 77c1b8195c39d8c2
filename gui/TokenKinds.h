#pragma once

#include <QString>
#include <array>

// The kinds of token the highlighter splits a source line into. The numbers
// are stored in the preferences file by name, and the register kinds are
// computed as TIntRegister + register class, so the order is fixed.
enum TType : int {
    TSymbol = 0,
    TPseudocode = 1,
    TOpcodeOrMacro = 2,
    TUnrecognized = 3,
    TComment = 4,
    TIntegerLiteral = 5,
    TFloatLiteral = 6,
    TStringLiteral = 7,
    TUnfinishedStringLiteral = 8,
    TCharLiteral = 9,
    TBinaryIntLiteral = 10,
    TOctalIntLiteral = 11,
    THexIntLiteral = 12,
    TMathOp = 13,
    TBitwiseOp = 14,
    TBooleanOp = 15,
    TParentheses = 16,
    TComma = 17,
    TColon = 18,
    TEqual = 19,
    TIntRegister = 20,
    TFltRegister = 21,
    TDblRegister = 22,
    TCP0Register = 23,
    TControlRegister = 24,
    TSyscall = 25,
    TLabelDeclaration = 26,
    TLabelUsage = 27,
    TLocalLabelDeclaration = 28,
    TLocalLabelUsage = 29,
    TWhitespace = 30,
    TDefault = 31,
};

inline constexpr int tokenKindCount = 32;

struct Rgb {
    int red;
    int green;
    int blue;

    constexpr bool operator==(const Rgb& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
    constexpr bool operator!=(const Rgb& other) const { return !(*this == other); }
};

// How one kind of token is drawn. The bold flag is kept and saved, but the
// highlighter draws every kind at normal weight.
struct DisplayFormat {
    Rgb color;
    bool bold;
    bool italic;

    constexpr bool operator==(const DisplayFormat& other) const {
        return color == other.color && bold == other.bold && italic == other.italic;
    }
    constexpr bool operator!=(const DisplayFormat& other) const { return !(*this == other); }
};

struct TokenKindInfo {
    TType kind;
    const char* name; // shown in tooltips and the display settings
    DisplayFormat defaultFormat;
};

using DisplayFormatTable = std::array<DisplayFormat, tokenKindCount>;

// clang-format off
inline constexpr std::array<TokenKindInfo, tokenKindCount> tokenKinds = {{
    {TSymbol,                  "Symbol",                    {{ 63,   0,   0}, false, false}},
    {TPseudocode,              "Pseudocode",                {{  0, 191,   0}, false, false}},
    {TOpcodeOrMacro,           "Opcode or Macro",           {{255,  63, 127}, false, false}},
    {TUnrecognized,            "Unrecognized",              {{  0,   0,   0}, false, false}},
    {TComment,                 "Comment",                   {{  0,   0, 191}, false, false}},
    {TIntegerLiteral,          "Integer Literal",           {{191, 127,   0}, false, false}},
    {TFloatLiteral,            "Float Literal",             {{127,  63,   0}, false, false}},
    {TStringLiteral,           "String Literal",            {{ 63, 127,   0}, false, false}},
    {TUnfinishedStringLiteral, "Unfinished String Literal", {{255,   0,   0}, false, false}},
    {TCharLiteral,             "Char Literal",              {{191, 127,   0}, false, false}},
    {TBinaryIntLiteral,        "Binary Int Literal",        {{191, 127,   0}, false, false}},
    {TOctalIntLiteral,         "Octal Int Literal",         {{191, 127,   0}, false, false}},
    {THexIntLiteral,           "Hex Int Literal",           {{191, 127,   0}, false, false}},
    {TMathOp,                  "Math Op",                   {{  0,   0,   0}, true,  false}},
    {TBitwiseOp,               "Bitwise Op",                {{  0,   0,   0}, true,  false}},
    {TBooleanOp,               "Boolean Op",                {{  0,   0,   0}, true,  false}},
    {TParentheses,             "Parentheses",               {{  0,   0,   0}, true,  false}},
    {TComma,                   "Comma",                     {{  0,   0,   0}, true,  false}},
    {TColon,                   "Colon",                     {{  0,   0,   0}, true,  false}},
    {TEqual,                   "Equal",                     {{  0,   0,   0}, true,  false}},
    {TIntRegister,             "Int Register",              {{  0,  63,  63}, false, false}},
    {TFltRegister,             "Flt Register",              {{  0, 127,  63}, false, false}},
    {TDblRegister,             "Dbl Register",              {{  0,  63, 127}, false, false}},
    {TCP0Register,             "CP0 Register",              {{  0, 127, 127}, false, false}},
    {TControlRegister,         "Control Register",          {{  0,  63, 191}, false, false}},
    {TSyscall,                 "Syscall",                   {{  0, 127, 191}, false, false}},
    {TLabelDeclaration,        "Label Declaration",         {{191,   0, 191}, true,  true }},
    {TLabelUsage,              "Label Usage",               {{127,   0, 191}, true,  true }},
    {TLocalLabelDeclaration,   "Local Label Declaration",   {{191,  63, 191}, true,  true }},
    {TLocalLabelUsage,         "Local Label Usage",         {{127,  63, 191}, true,  true }},
    {TWhitespace,              "Whitespace",                {{  0,   0,   0}, false, false}},
    {TDefault,                 "Default",                   {{  0,   0,   0}, false, false}},
}};
// clang-format on

// The name of a kind; "Default" for numbers outside 0..31.
const char* tokenKindName(int kind);

// The key of a kind in the "display_formats" object: its name with every
// blank replaced by "_".
QString displayFormatKey(int kind);

// The built-in format of every kind, in kind order.
DisplayFormatTable defaultDisplayFormats();
