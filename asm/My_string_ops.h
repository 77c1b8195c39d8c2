// Scanners for lines, fields, operand lists, numbers and expressions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Longest expression the evaluator reads; longer text is cut.
constexpr std::size_t maxExpressionLength = 200;

// Copies characters from `position` up to ',', '(', ')', tab or the end into
// `operand`; returns the character that ended it (NUL at the end) and leaves
// `position` after it (never beyond the end).
char nextOperand(const char* text, std::size_t& position, std::string& operand);

// Cuts a list at ',', '(' and ')'; a tab, '#', the comment introducer or the
// end ends it. A double-quoted string stays one item, quotes included. Empty
// text gives no items.
std::vector<std::string> splitList(const char* text);

// Reads a number (decimal, or hex/octal/binary after an x, o or b prefix, with
// or without a leading 0) and leaves `cursor` on the first character after it.
int32_t parseNumber(const char*& cursor);

// The character after a backslash: `position` is on it and moves past the escape.
int32_t parseEscape(const char* text, std::size_t& position);

// Value of an expression: no precedence, every binary operator binds left to
// right with the same strength.
int32_t evaluate(const std::string& expression);

// Cuts a line into blank-separated fields in place. Field 1 always starts at
// column 0 (empty when the line starts with a blank); a comment introducer
// ends the line; a double-quoted string is one field, blanks included.
int splitFields(char* line, std::vector<char*>& fields);

// `name` with its extension (at most three characters after the last '.')
// replaced by `ext`, or with '.' and `ext` appended.
std::string replaceExtension(const std::string& name, const std::string& ext);
std::string joinPath(const std::string& directory, const std::string& name);

// The operation-table key of a source line: the mnemonic, and unless it
// begins with '.' or '=', one letter per operand (r for '$', else i), at most three.
std::string operationKey(const char* mnemonic, const char* operands);

// The key letter an operand or parameter name adds at definition time (NUL: none).
char keyLetter(char firstCharacter);

// Whether `name` is a reference to a numeric local label, such as 1b or 42f.
bool isLocalReference(const std::string& name);
// Whether `label` names a numeric local label (one or two digits).
bool isLocalLabelName(const std::string& label);
