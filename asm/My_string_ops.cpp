/*
 * Scans assembler source text: it splits lines into blank-separated fields and operand text into
 * lists, reads numbers and escapes, builds operation-table keys and evaluates expressions. The
 * evaluator works recursively on text. It splits at the rightmost binary operator, so every
 * operator binds left to right with equal strength. Failing that, it strips a prefix operator, and
 * finally it reads a number or looks up a symbol or local-label reference. Undefined names are
 * reported through the listing only in pass 1, because forward references are still unknown in
 * pass 0.
 */
#include "My_string_ops.h"

#include "Assembler.h"
#include "Listing.h"
#include "Locallabel.h"
#include "Symbols.h"

#include <cctype>
#include <cstring>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool endsOperand(char c) {
    return c == ',' || c == '(' || c == ')' || c == '\t' || c == '\0';
}

// An empty introducer disables comment detection; a one-character introducer matches alone, while
// a two-character one needs both characters.
bool commentStartsAt(const char* p) {
    if (commentIntroducer.empty() || *p != commentIntroducer[0]) return false;
    return commentIntroducer.size() < 2 || p[1] == commentIntroducer[1];
}

// A double quote opens a string unless a backslash stands before it.
bool opensQuote(const char* line, const char* p) {
    // Only the single character before the quote is examined.
    return *p == '"' && (p == line || p[-1] != '\\');
}

// Moves past a double-quoted string that starts at `p`; returns the position
// after the closing quote, or of the terminating NUL.
const char* skipQuoted(const char* p) {
    ++p;
    while (*p && !(*p == '"' && p[-1] != '\\'))
        ++p;
    // An unterminated string yields the NUL, so callers stop at the end of the line.
    return *p ? p + 1 : p;
}

SymbolNode* lookupName(const std::string& name) {
    // Names such as 1b or 42f go to the local-label table instead of the symbol table.
    if (isLocalReference(name)) return findLocalReference(name);
    return symbols.find(name);
}

int32_t evaluateText(const std::string& s);

// `left` ends with the character before the operator, so for a doubled operator such as && or <<
// the first half is still attached, and withoutLast drops it. "a&&b" splits at index 2 into "a&"
// and "b", then evaluates "a". `split` left false means the operator did not apply, and the caller
// goes on to unary parsing.
int32_t binary(char op, char before, const std::string& left, const std::string& right,
               bool& split) {
    split = true;
    const auto withoutLast = [&]() { return left.substr(0, left.size() - 1); };
    switch (op) {
    // Products, sums and differences run in unsigned arithmetic, so overflow wraps modulo 2^32
    // instead of being undefined.
    case '*':
        return static_cast<int32_t>(static_cast<uint32_t>(evaluateText(left)) *
                                    static_cast<uint32_t>(evaluateText(right)));
    case '/': {
        const int32_t dividend = evaluateText(left);
        const int32_t divisor = evaluateText(right);
        if (divisor == 0) {
            // Forward references are 0 in the first pass, so only the second
            // pass can tell a real division by zero.
            if (pass == 1) listing->lineError("division by zero");
            return 0;
        }
        // Negating in unsigned avoids the overflow of INT32_MIN / -1; other quotients truncate
        // toward zero.
        if (divisor == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(dividend));
        return dividend / divisor;
    }
    case '&':
        // The logical forms skip the right side when the left side decides, so names there are not
        // reported as undefined; they give 0 or 1.
        if (before == '&') return evaluateText(withoutLast()) == 0 ? 0 : evaluateText(right) != 0;
        return evaluateText(left) & evaluateText(right);
    case '|':
        if (before == '|') return evaluateText(withoutLast()) != 0 ? 1 : evaluateText(right) != 0;
        return evaluateText(left) | evaluateText(right);
    case '^':
        return evaluateText(left) ^ evaluateText(right);
    case '<':
        // Shift counts use only the low five bits; << shifts the unsigned value, >> the signed
        // one.
        if (before == '<')
            return static_cast<int32_t>(static_cast<uint32_t>(evaluateText(withoutLast()))
                                        << (evaluateText(right) & 31));
        return evaluateText(left) < evaluateText(right);
    case '>':
        if (before == '>') return evaluateText(withoutLast()) >> (evaluateText(right) & 31);
        return evaluateText(left) > evaluateText(right);
    case '+':
        // x++ or x-- is a postfix form and is handled further down.
        if (before == '+') break;
        return static_cast<int32_t>(static_cast<uint32_t>(evaluateText(left)) +
                                    static_cast<uint32_t>(evaluateText(right)));
    case '-':
        if (before == '-') break;
        return static_cast<int32_t>(static_cast<uint32_t>(evaluateText(left)) -
                                    static_cast<uint32_t>(evaluateText(right)));
    default:
        break;
    }
    split = false;
    return 0;
}

int32_t notFound(const std::string& s) {
    // Reported only in pass 1, when every symbol should be known; the value is 0 either way.
    if (pass == 1 && !s.empty()) listing->undefinedSymbol(s);
    return 0;
}

int32_t evaluateText(const std::string& s) {
    if (s.empty()) return 0;
    const std::size_t length = s.size();

    // Every level strips at least one character, so the recursion depth is
    // bounded by the expression length limit.
    std::size_t p = length;
    // The rightmost binary operator is split first: "2-3*4" splits at '*' into "2-3" and "4",
    // giving -4. An operator at index 0 is left to the unary step, so "-5" is not split.
    while (p-- > 0)
        if (binaryOperators.contains(s[p])) break;
    if (p != static_cast<std::size_t>(-1) && p > 0) {
        bool split = false;
        const int32_t result = binary(s[p], s[p - 1], s.substr(0, p), s.substr(p + 1), split);
        if (split) return result;
    }

    std::size_t q = length;
    while (q-- > 0)
        if (unaryOperators.contains(s[q])) break;
    const bool hasUnary = q != static_cast<std::size_t>(-1);

    // A prefix operator within the first two characters applies to the text after the first
    // character. A quote introduces a character constant: 'A gives 65 and '\n gives 10, both as
    // signed bytes, so values above 127 turn negative.
    if (hasUnary && q <= 1) {
        const std::string rest = s.substr(1);
        switch (s[q]) {
        case '!':
            return evaluateText(rest) == 0;
        case '~':
            return ~evaluateText(rest);
        case '-':
            return static_cast<int32_t>(0u - static_cast<uint32_t>(evaluateText(rest)));
        case '+':
            return evaluateText(rest);
        case '\'': {
            if (length < 2) return 32; // a blank cannot be written inside a field
            if (s[1] == '\\') {
                std::size_t position = 2;
                return static_cast<int8_t>(parseEscape(s.c_str(), position));
            }
            return static_cast<int8_t>(s[1]);
        }
        default:
            listing->illegalUnary(s[q]);
            return notFound(s);
        }
    }
    // An operator in last place is accepted only as ++ or --.
    if (hasUnary && q == length - 1) {
        // Postfix increment and decrement: accepted, worth nothing.
        if (length >= 2 && (s[q] == '+' || s[q] == '-') && s[q - 1] == s[q]) return 0;
        listing->illegalUnary(s[q]);
        return notFound(s);
    }

    // A leading digit, or a minus followed by a digit, marks a number; a trailing b or f may turn
    // it into a local-label reference instead.
    bool number = isDigit(s[0]) || (s[0] == '-' && length > 1 && isDigit(s[1]));
    const char last = s[length - 1];
    if (number && (last == 'b' || last == 'f')) {
        // 1b and 2f are local-label references; 0x1b is a number.
        const bool hexPrefix = length > 1 && (static_cast<unsigned char>(s[1]) & 0x58) == 0x58;
        const bool negativeOdd =
            s[0] == '-' && length > 2 && (static_cast<unsigned char>(s[2]) & 1) != 0;
        number = hexPrefix || negativeOdd;
    }
    if (number) {
        const char* cursor = s.c_str();
        return parseNumber(cursor);
    }
    // An unknown name is 0 with a pass-1 report. A known but still undefined name is also reported
    // in pass 1, but its current value is used.
    SymbolNode* symbol = lookupName(s);
    if (!symbol) return notFound(s);
    if (pass == 1 && !symbol->defined) listing->undefinedOperation(0, 3);
    return symbol->value();
}

} // namespace

char nextOperand(const char* text, std::size_t& position, std::string& operand) {
    operand.clear();
    const std::size_t length = std::strlen(text);
    // Clamping keeps repeated calls at the end of the text; each further call returns NUL with an
    // empty operand.
    if (position > length) position = length;
    while (!endsOperand(text[position]))
        operand += text[position++];
    const char terminator = text[position];
    if (terminator != '\0') ++position;
    return terminator;
}

std::vector<std::string> splitList(const char* text) {
    std::vector<std::string> items;
    // Each ',', '(' or ')' starts a new item. "8($sp)" gives "8", "$sp" and a trailing empty item,
    // and "a,,b" keeps its empty middle item.
    if (*text == '\0') return items;
    items.emplace_back();
    for (const char* p = text; *p;) {
        if (*p == '\t' || *p == '#' || commentStartsAt(p)) break;
        if (opensQuote(text, p)) {
            const char* end = skipQuoted(p);
            items.back().append(p, end);
            p = end;
            continue;
        }
        if (*p == ',' || *p == '(' || *p == ')') {
            items.emplace_back();
        } else {
            items.back() += *p;
        }
        ++p;
    }
    return items;
}

int32_t parseNumber(const char*& cursor) {
    uint32_t base = 10;
    uint32_t value = 0;
    bool negative = false;
    // Prefix letters and '-' are accepted only while the value is still 0, so "0x1F" and "x1F"
    // both give 31 and "-12" gives -12. The first other character stops the scan, and overflow
    // wraps modulo 2^32.
    for (;; ++cursor) {
        unsigned char c = static_cast<unsigned char>(*cursor);
        if (c >= '0' && c <= '9' && static_cast<uint32_t>(c - '0') < base) {
            value = value * base + (c - '0');
            continue;
        }
        // Uppercases letters so that one test covers a to f; 'A' minus 55 is 10.
        if (c >= 'a') c = static_cast<unsigned char>(c - 32);
        if (c >= 'A' && c <= 'F' && base > 10) {
            value = value * base + (c - 55);
            continue;
        }
        if (value != 0) break;
        if (c == 'X')
            base = 16;
        else if (c == 'O')
            base = 8;
        else if (c == 'B')
            base = 2;
        else if (c == '-')
            negative = true;
        else
            break;
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

int32_t parseEscape(const char* text, std::size_t& position) {
    const char c = text[position];
    if (c == '\0') return 0;
    if (isDigit(c) || c == 'x' || c == 'X' || c == 'o') {
        const char* cursor = text + position;
        const int32_t value = parseNumber(cursor);
        position = static_cast<std::size_t>(cursor - text);
        return value;
    }
    ++position;
    switch (c) {
    case 'a':
        return 7;
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    case 'v':
        return 11;
    default:
        return static_cast<unsigned char>(c);
    }
}

int32_t evaluate(const std::string& expression) {
    if (expression.size() > maxExpressionLength)
        return evaluateText(expression.substr(0, maxExpressionLength));
    return evaluateText(expression);
}

// Blanks that end a field are overwritten with NUL, and each field is a pointer into `line`, so
// the vector is valid only while that buffer lives unchanged. Text right after a closing quote
// stays in the quoted field.
int splitFields(char* line, std::vector<char*>& fields) {
    fields.clear();
    fields.push_back(line);
    bool inField = true;
    char* p = line;
    while (*p) {
        if (commentStartsAt(p)) {
            *p = '\0';
            break;
        }
        if (opensQuote(line, p)) {
            // The quote starts a field of its own even straight after other text.
            if (!inField || p != fields.back()) fields.push_back(p);
            inField = true;
            p = const_cast<char*>(skipQuoted(p));
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(*p))) {
            if (inField) *p = '\0';
            inField = false;
        } else if (!inField) {
            fields.push_back(p);
            inField = true;
        }
        ++p;
    }
    return static_cast<int>(fields.size());
}

std::string replaceExtension(const std::string& name, const std::string& ext) {
    const std::size_t dot = name.rfind('.');
    // Replaces only a short extension after a dot that is not at index 0. "prog.s" with ext lst
    // gives "prog.lst", while ".profile" and "dir.d/file" get ".lst" appended.
    if (dot != std::string::npos && dot > 0 && dot + 4 >= name.size())
        return name.substr(0, dot + 1) + ext;
    return name + "." + ext;
}

std::string joinPath(const std::string& directory, const std::string& name) {
    // Plain concatenation, so the directory must already end with its separator.
    return directory + name;
}

std::string operationKey(const char* mnemonic, const char* operands) {
    std::string key = mnemonic;
    if (mnemonic[0] == '.' || mnemonic[0] == '=' || !operands) return key;
    const char* p = operands;
    // Operands end at a separator, a blank or the end of the text. A bare '(' counts as an
    // immediate, so "$t0,8($sp)" adds rir and "($sp)" adds ir.
    for (int letters = 0; letters < 3;) {
        const char* start = p;
        while (*p && *p != ' ' && !endsOperand(*p))
            ++p;
        const char terminator = *p;
        if (p > start) {
            key += *start == '$' ? 'r' : 'i';
            ++letters;
        } else if (terminator == '(') {
            key += 'i';
            ++letters;
        }
        if (terminator == '\0' || terminator == ' ') break;
        ++p;
    }
    return key;
}

// r stays r; i, l and n give i; any other first letter adds nothing.
char keyLetter(char firstCharacter) {
    switch (firstCharacter) {
    case 'r':
        return 'r';
    case 'i':
    case 'l':
    case 'n':
        return 'i';
    default:
        return '\0';
    }
}

bool isLocalLabelName(const std::string& label) {
    return (label.size() == 1 || label.size() == 2) && isDigit(label[0]) &&
           (label.size() == 1 || isDigit(label[1]));
}

bool isLocalReference(const std::string& name) {
    // Two or three characters: a one- or two-digit label plus a b or f suffix, as in 7b or 42f;
    // 123f is not one.
    if (name.size() < 2 || name.size() > 3) return false;
    const char suffix = name.back();
    return (suffix == 'b' || suffix == 'f') && isLocalLabelName(name.substr(0, name.size() - 1));
}
