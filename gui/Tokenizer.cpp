/*
 * Splits one source line into tokens, one call per token. tokenize picks a rule from the first
 * character, and each rule scans forward through a bounds-checked Line and returns the kind and
 * the column after the token. The caller resumes at that column, so the tokens cover the line
 * without gaps. The only state carried between calls is opcodeSeen. Names are checked against the
 * architecture description through views on the line, without copying.
 */
#include "Tokenizer.h"

#include "AdfReader.h"

namespace {

// The scanner looks names up without copying them: a QString over the line's
// own characters hashes and compares like any other.
QString borrowed(QStringView line, int from, int to) {
    // The result shares the line's storage, so it must not outlive the text being scanned.
    return QString::fromRawData(line.data() + from, to - from);
}

bool isIdentifierStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierPart(QChar c) {
    return c.isLetter() || c.isDigit() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

bool isRegisterPart(QChar c) {
    return c.isLetter() || c.isDigit() || c == QLatin1Char('_');
}

bool isDecimal(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isBinary(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('1');
}

bool isOctal(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('7');
}

bool isHex(QChar c) {
    return isDecimal(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The scanner's view of one line: bounds-checked reads, so that no rule needs
// to test for the end of the line itself.
class Line {
public:
    explicit Line(QStringView text) : text(text), length(int(text.size())) {}

    // Past the end, at() gives a null QChar, which fails every character test, so each rule stops
    // there.
    QChar at(int i) const { return i < length ? text[i] : QChar(); }
    bool has(int i) const { return i < length; }
    int size() const { return length; }
    template <typename Predicate> int skip(int i, Predicate accepts) const {
        while (i < length && accepts(text[i]))
            ++i;
        return i;
    }

private:
    QStringView text;
    int length;
};

Token identifier(const AdfReader* adf, QStringView text, const Line& line, int start,
                 bool& opcodeSeen) {
    const int end = line.skip(start + 1, isIdentifierPart);
    // A name in column 0 is never an opcode. A colon right after it is taken into the token as a
    // label declaration.
    if (start == 0) {
        if (line.at(end) == QLatin1Char(':')) return {TLabelDeclaration, end + 1};
        return {TSymbol, end};
    }
    // After the line's first opcode, every later name is a symbol, even one that spells an opcode.
    if (!opcodeSeen && adf && adf->isOpcode(borrowed(text, start, end))) {
        opcodeSeen = true;
        return {TOpcodeOrMacro, end};
    }
    return {TSymbol, end};
}

Token registerName(const AdfReader* adf, QStringView text, const Line& line, int start) {
    const int end = line.skip(start + 1, isRegisterPart);
    const int registerClass = adf ? adf->registerClass(borrowed(text, start, end)) : -1;
    if (registerClass < 0) return {TUnrecognized, end};
    // The class is an offset from TIntRegister, so class 2 gives TDblRegister.
    return {TType(TIntRegister + registerClass), end};
}

Token directive(const AdfReader* adf, QStringView text, const Line& line, int start) {
    const int end = line.skip(start + 1, [](QChar c) { return c.isLetter(); });
    // A directive must end at a blank or at the line's end. In ".word5" the letters stop before
    // the 5, so ".word" is unrecognized and the digit is scanned next.
    if (line.has(end) && !line.at(end).isSpace()) return {TUnrecognized, end};
    const bool known = adf && adf->isPseudo(borrowed(text, start, end));
    return {known ? TPseudocode : TUnrecognized, end};
}

// `point` is the column of the "."; a following exponent needs at least one
// digit, or it is left for the next token.
Token floatPart(const Line& line, int point) {
    int end = line.skip(point + 1, isDecimal);
    const QChar e = line.at(end);
    if (e == QLatin1Char('e') || e == QLatin1Char('E')) {
        int digits = end + 1;
        if (line.at(digits) == QLatin1Char('+') || line.at(digits) == QLatin1Char('-')) ++digits;
        // Example: in "1.5e+x" the e has no digit, so the token is "1.5" and "e+x" is scanned
        // next.
        if (isDecimal(line.at(digits))) end = line.skip(digits, isDecimal);
    }
    return {TFloatLiteral, end};
}

// What may follow a run of decimal digits that began at `start` and ends
// before `end`.
Token decimalEnd(const Line& line, int start, int end) {
    const QChar next = line.at(end);
    if (next == QLatin1Char('.')) return floatPart(line, end);
    // A digit run followed by b or f is a local label reference such as "1b". A colon after one in
    // column 0 declares that label.
    if (next == QLatin1Char('b') || next == QLatin1Char('f')) return {TLocalLabelUsage, end + 1};
    if (next == QLatin1Char(':') && start == 0) return {TLocalLabelDeclaration, end + 1};
    return {TIntegerLiteral, end};
}

Token zero(const Line& line, int start) {
    const QChar next = line.at(start + 1);
    if (isDecimal(next)) return decimalEnd(line, start, line.skip(start + 1, isDecimal));
    if (next == QLatin1Char('.')) return floatPart(line, start + 1);
    switch (next.toLower().unicode()) {
    case 'b': {
        // "0b" with no binary digit is the nearest local label 0 behind.
        const int end = line.skip(start + 2, isBinary);
        return {end == start + 2 ? TLocalLabelUsage : TBinaryIntLiteral, end};
    }
    case 'o': {
        const int end = line.skip(start + 2, isOctal);
        // A bare "0o" or "0x" has no label meaning, so those two characters are unrecognized.
        return {end == start + 2 ? TUnrecognized : TOctalIntLiteral, end};
    }
    case 'x': {
        const int end = line.skip(start + 2, isHex);
        return {end == start + 2 ? TUnrecognized : THexIntLiteral, end};
    }
    case 'f':
        // Case is ignored after a leading 0, so "0F" also counts here, and "0fa" gives "0f"
        // followed by "a" as its own token.
        return {TLocalLabelUsage, start + 2};
    default:
        // A lone 0 still goes through decimalEnd, so "0:" in column 0 declares local label 0.
        return decimalEnd(line, start, start + 1);
    }
}

Token stringLiteral(const Line& line, int start) {
    for (int i = start + 1; line.has(i); ++i) {
        // Skipping the escaped character keeps \" from closing the string. A backslash last on the
        // line steps past the end and leaves the string unfinished.
        if (line.at(i) == QLatin1Char('\\'))
            ++i; // the escaped character, whatever it is
        else if (line.at(i) == QLatin1Char('"'))
            return {TStringLiteral, i + 1};
    }
    // An unfinished string takes the rest of the line, including any # that would otherwise start
    // a comment.
    return {TUnfinishedStringLiteral, line.size()};
}

// The opening quote and the character it stands for; the closing quote is
// left to be scanned on its own.
Token charLiteral(const Line& line, int start) {
    const int first = start + 1;
    if (!line.has(first)) return {TUnrecognized, first};
    if (line.at(first) != QLatin1Char('\\')) return {TCharLiteral, first + 1};
    const QChar escaped = line.at(first + 1);
    if (escaped != QChar() && QStringLiteral("\"'\\abfnrtv").contains(escaped))
        return {TCharLiteral, first + 2};
    if (escaped == QLatin1Char('x') && isHex(line.at(first + 2)))
        return {TCharLiteral, line.skip(first + 2, isHex)};
    // An octal escape runs to the last octal digit, so '\101 scans 101 as part of one token.
    if (isOctal(escaped)) return {TCharLiteral, line.skip(first + 1, isOctal)};
    // An escape the assembler does not know: the quote and the backslash.
    return {TUnrecognized, first + 1};
}

// One- and two-character operators and punctuation. A two-character form is
// taken only when both characters are adjacent.
Token punctuation(const Line& line, int start) {
    const QChar c = line.at(start);
    // Past the end the next character is null, so an operator that is last on the line is always
    // single.
    const bool doubled = line.at(start + 1) == c;
    switch (c.unicode()) {
    case '%':
    case '*':
    case '+':
    case '-':
    case '/':
        return {TMathOp, start + 1};
    case '&':
    case '|':
        // Doubled & and | are boolean and single ones bitwise. For < and > it is the reverse,
        // since << and >> are shifts.
        return doubled ? Token{TBooleanOp, start + 2} : Token{TBitwiseOp, start + 1};
    case '<':
    case '>':
        return doubled ? Token{TBitwiseOp, start + 2} : Token{TBooleanOp, start + 1};
    case '(':
    case ')':
        return {TParentheses, start + 1};
    case ',':
        return {TComma, start + 1};
    case ':':
        return {TColon, start + 1};
    case '=':
        return {TEqual, start + 1};
    default:
        // Every other character gives a one-column token, so scanning always advances.
        return {TUnrecognized, start + 1};
    }
}

} // namespace

Token tokenize(const AdfReader* adf, QStringView text, int start, bool& opcodeSeen) {
    const Line line(text);
    if (start < 0) start = 0;
    if (start >= line.size()) return {TDefault, start};
    const QChar c = line.at(start);
    if (isIdentifierStart(c)) return identifier(adf, text, line, start, opcodeSeen);
    if (c == QLatin1Char('$')) return registerName(adf, text, line, start);
    if (c == QLatin1Char('.')) return directive(adf, text, line, start);
    if (c == QLatin1Char('0')) return zero(line, start);
    if (isDecimal(c)) return decimalEnd(line, start, line.skip(start, isDecimal));
    if (c == QLatin1Char('"')) return stringLiteral(line, start);
    if (c == QLatin1Char('\'')) return charLiteral(line, start);
    // A # outside a string starts a comment that runs to the end of the line.
    if (c == QLatin1Char('#')) return {TComment, line.size()};
    if (c.isSpace()) return {TWhitespace, line.skip(start, [](QChar s) { return s.isSpace(); })};
    return punctuation(line, start);
}

QString pseudoTooltip(const AdfReader* adf, const QString& name) {
    if (!adf || !adf->isPseudo(name)) return QStringLiteral("Pseudo: %1").arg(name);
    return QStringLiteral("Pseudo: %1\n%2").arg(name, adf->pseudoDescription(name));
}

QString opcodeTooltip(const AdfReader* adf, const QString& name) {
    QString text = QStringLiteral("Opcode/Macro: %1\n").arg(name);
    if (!adf) return text;
    for (const auto& form : adf->operandForms(name))
        text += QStringLiteral("%1\t\t%2\n").arg(form.first, form.second);
    return text;
}
