/*
 * Tests the tokenizer that splits one assembly source line into coloured tokens, and the
 * architecture-description reader that tells it which words are opcodes, directives and registers.
 * scan calls tokenize repeatedly from position 0. It carries opcodeSeen from call to call so that
 * later words know an opcode already appeared, and records each token's text and kind. render
 * turns a token list into one string so a mismatch prints both sides readably. tokenizerCases
 * builds a single table through CaseList, which feeds both the data-driven test and the check that
 * the table produces every kind. The remaining tests cover end of line, a null reader, the
 * reader's lookups, tooltip texts and the description file the build ships.
 */
#include "Tokenizer.h"
#include "AdfFixture.h"
#include "GuiTestMain.h"

#include <QApplication>

using Tokens = QVector<QPair<QString, int>>;
// Each token's text paired with its kind as an int. Declaring the metatype lets QTest::addColumn
// and QFETCH hold whole lists.
Q_DECLARE_METATYPE(Tokens)

namespace {

// adf may be null; the rows below then come out as symbols and unrecognized tokens.
Tokens scan(const AdfReader* adf, const QString& line) {
    Tokens tokens;
    // Starts false on each line, and tokenize sets it once a word has been taken as the line's
    // opcode.
    bool opcodeSeen = false;
    for (int start = 0; start < line.size();) {
        const Token token = tokenize(adf, line, start, opcodeSeen);
        // Stopping here turns a tokenize that does not advance into a failed comparison, with
        // fewer tokens, instead of an endless loop.
        if (token.end <= start) break; // a scanner that stands still would hang the editor
        // The token's text is the slice from start to token.end. For " add", the first token ends
        // at 1 and is " ".
        tokens.append({line.mid(start, token.end - start), token.kind});
        start = token.end;
    }
    return tokens;
}

// Readable in a failure message: each token's text in brackets, then its kind.
QString render(const Tokens& tokens) {
    // A token list {"main:", TLabelDeclaration} renders as "[main:]" followed by that enum's
    // numeric value.
    QStringList parts;
    for (const auto& token : tokens)
        parts << QStringLiteral("[%1]%2").arg(token.first).arg(token.second);
    return parts.join(QLatin1Char(' '));
}

// The text of every single-space whitespace token in the table.
const QString blank = QStringLiteral(" ");

struct Case {
    const char* name;
    QString line;
    Tokens expected;
};

// Collects rows written as name << line << tokens, so that the same table
// feeds the data-driven test and the check that every kind is covered.
class CaseList {
public:
    // Starts an empty row that the following << calls fill, so a << must come after row().
    CaseList& row(const char* name) {
        cases.append({name, QString(), Tokens()});
        return *this;
    }
    CaseList& operator<<(const QString& line) {
        cases.last().line = line;
        return *this;
    }
    // Converts from UTF-8, so rows such as the non-Latin letters reach the tokenizer as the
    // intended characters.
    CaseList& operator<<(const char* line) { return *this << QString::fromUtf8(line); }
    CaseList& operator<<(const Tokens& expected) {
        cases.last().expected = expected;
        return *this;
    }
    QVector<Case> cases;
};

QVector<Case> tokenizerCases();

} // namespace

class TokenizerTest : public QObject {
    Q_OBJECT

private slots:
    void tokenizesLines_data();
    void tokenizesLines();
    void endOfLineIsDefault();
    void everyKindButLabelUsageIsProduced();
    void readerTakesNamesFormsAndClasses();
    void tooltipTexts();
    void shippedFileColoursAProgram();

private:
    // Provides the test architecture description through adf(), used by most tests.
    AdfFixture fixture;
};

namespace {

QVector<Case> tokenizerCases() {
    CaseList list;

    // Identifiers, labels and mnemonics.
    list.row("label declaration") << "main:" << Tokens{{"main:", TLabelDeclaration}};
    // A word with a colon in column 0 is a label declaration. Indented, the same text splits into
    // a symbol and a colon.
    list.row("label with dot and underscore")
        << "_loop.1: add"
        << Tokens{{"_loop.1:", TLabelDeclaration}, {blank, TWhitespace}, {"add", TOpcodeOrMacro}};
    list.row("indented label is a symbol and a colon")
        << " main:" << Tokens{{blank, TWhitespace}, {"main", TSymbol}, {":", TColon}};
    list.row("indented opcode name before a colon")
        << " add:" << Tokens{{blank, TWhitespace}, {"add", TOpcodeOrMacro}, {":", TColon}};
    // In column 0, a mnemonic without a colon is only a symbol; opcodes are recognized after
    // leading white space.
    list.row("opcode in column 0 is a symbol")
        << "add $t0" << Tokens{{"add", TSymbol}, {blank, TWhitespace}, {"$t0", TIntRegister}};
    list.row("instruction line") << "\tadd $t0, $t1, $zero # sum"
                                 << Tokens{{"\t", TWhitespace},   {"add", TOpcodeOrMacro},
                                           {blank, TWhitespace},  {"$t0", TIntRegister},
                                           {",", TComma},         {blank, TWhitespace},
                                           {"$t1", TIntRegister}, {",", TComma},
                                           {blank, TWhitespace},  {"$zero", TIntRegister},
                                           {blank, TWhitespace},  {"# sum", TComment}};
    // Only the first mnemonic on a line is an opcode. Once opcodeSeen is set, sub is a symbol.
    list.row("second mnemonic is a symbol") << " add sub"
                                            << Tokens{{blank, TWhitespace},
                                                      {"add", TOpcodeOrMacro},
                                                      {blank, TWhitespace},
                                                      {"sub", TSymbol}};
    // An unknown word leaves opcodeSeen false, so li after foo is still an opcode.
    list.row("unknown word does not take the opcode's place") << " foo li"
                                                              << Tokens{{blank, TWhitespace},
                                                                        {"foo", TSymbol},
                                                                        {blank, TWhitespace},
                                                                        {"li", TOpcodeOrMacro}};
    // 1f is a usage of local label 1. After a label declaration, b still counts as the opcode.
    list.row("label then instruction") << "x: b 1f"
                                       << Tokens{{"x:", TLabelDeclaration},
                                                 {blank, TWhitespace},
                                                 {"b", TOpcodeOrMacro},
                                                 {blank, TWhitespace},
                                                 {"1f", TLocalLabelUsage}};
    list.row("non-Latin letters") << " \u00e9t\u00e9"
                                  << Tokens{{blank, TWhitespace}, {"\u00e9t\u00e9", TSymbol}};

    // Registers.
    list.row("register of every class") << "$f0$d0$status$fcr31$print_int"
                                        << Tokens{{"$f0", TFltRegister},
                                                  {"$d0", TDblRegister},
                                                  {"$status", TCP0Register},
                                                  {"$fcr31", TControlRegister},
                                                  {"$print_int", TSyscall}};
    // Each kind of register comes from the reader's class for that name, and a name with no class
    // is unrecognized, like $odd with class -1 below.
    list.row("unknown register") << "$nope" << Tokens{{"$nope", TUnrecognized}};
    list.row("register with an unknown class") << "$odd" << Tokens{{"$odd", TUnrecognized}};
    list.row("lone dollar") << "$ " << Tokens{{"$", TUnrecognized}, {blank, TWhitespace}};
    // A register name stops at a dot, and .x is not a known directive.
    list.row("register ends at a dot")
        << "$t0.x" << Tokens{{"$t0", TIntRegister}, {".x", TUnrecognized}};

    // Directives.
    list.row("known directive before a blank")
        << ".word 1"
        << Tokens{{".word", TPseudocode}, {blank, TWhitespace}, {"1", TIntegerLiteral}};
    // A known directive counts only when a blank or the end of the line follows; before a comma it
    // is unrecognized.
    list.row("known directive at the end") << ".text" << Tokens{{".text", TPseudocode}};
    list.row("unknown directive") << ".bogus 1"
                                  << Tokens{{".bogus", TUnrecognized},
                                            {blank, TWhitespace},
                                            {"1", TIntegerLiteral}};
    list.row("directive followed by a comma")
        << ".word," << Tokens{{".word", TUnrecognized}, {",", TComma}};
    // A dot before digits does not start a float; the lone dot is unrecognized and 5 is an
    // integer.
    list.row("dot before digits") << ".5" << Tokens{{".", TUnrecognized}, {"5", TIntegerLiteral}};

    // Decimal numbers and local labels.
    list.row("integer") << "123" << Tokens{{"123", TIntegerLiteral}};
    // Digits and a colon in column 0 declare a local label. Indented, they are an integer and a
    // colon.
    list.row("local label declaration") << "10:" << Tokens{{"10:", TLocalLabelDeclaration}};
    list.row("zero as local label declaration") << "0:" << Tokens{{"0:", TLocalLabelDeclaration}};
    list.row("indented number and colon")
        << " 10:" << Tokens{{blank, TWhitespace}, {"10", TIntegerLiteral}, {":", TColon}};
    // Digits followed by b or f, with f in either case, are local label usages.
    list.row("local label usages")
        << "1b 12f 0f 0F"
        << Tokens{{"1b", TLocalLabelUsage}, {blank, TWhitespace},     {"12f", TLocalLabelUsage},
                  {blank, TWhitespace},     {"0f", TLocalLabelUsage}, {blank, TWhitespace},
                  {"0F", TLocalLabelUsage}};
    list.row("upper-case B after digits is not a label")
        << "10B" << Tokens{{"10", TIntegerLiteral}, {"B", TSymbol}};
    list.row("leading zero digits") << "007" << Tokens{{"007", TIntegerLiteral}};

    // Floating point.
    list.row("float") << "1.5" << Tokens{{"1.5", TFloatLiteral}};
    // Exponents take an optional sign.
    list.row("float with exponent") << "2.5E+10" << Tokens{{"2.5E+10", TFloatLiteral}};
    list.row("float with negative exponent") << "0.25e-3" << Tokens{{"0.25e-3", TFloatLiteral}};
    list.row("float without fraction digits")
        << "3. " << Tokens{{"3.", TFloatLiteral}, {blank, TWhitespace}};
    // With no digits after e+, the float ends at 1.5; e becomes a symbol and + a math operator.
    list.row("exponent without digits")
        << "1.5e+" << Tokens{{"1.5", TFloatLiteral}, {"e", TSymbol}, {"+", TMathOp}};

    // Binary, octal and hexadecimal.
    list.row("binary") << "0b101" << Tokens{{"0b101", TBinaryIntLiteral}};
    // 0b with no binary digit after it is the local label usage 0b. In 0B2, 2 is not binary, so 0B
    // stands alone and 2 is an integer.
    list.row("0b without binary digit is a label usage") << "0b 0B2"
                                                         << Tokens{{"0b", TLocalLabelUsage},
                                                                   {blank, TWhitespace},
                                                                   {"0B", TLocalLabelUsage},
                                                                   {"2", TIntegerLiteral}};
    list.row("octal") << "0o17 0O7"
                      << Tokens{{"0o17", TOctalIntLiteral},
                                {blank, TWhitespace},
                                {"0O7", TOctalIntLiteral}};
    // 8 is not an octal digit, so 0o is unrecognized and 8 is read as an integer.
    list.row("0o without octal digit")
        << "0o8" << Tokens{{"0o", TUnrecognized}, {"8", TIntegerLiteral}};
    list.row("hexadecimal") << "0x1F 0XaB"
                            << Tokens{{"0x1F", THexIntLiteral},
                                      {blank, TWhitespace},
                                      {"0XaB", THexIntLiteral}};
    // The hex literal ends at the first letter that is not a hex digit.
    list.row("hexadecimal ends before g")
        << "0x1fg" << Tokens{{"0x1f", THexIntLiteral}, {"g", TSymbol}};
    list.row("0x before a blank") << "0x 1"
                                  << Tokens{{"0x", TUnrecognized},
                                            {blank, TWhitespace},
                                            {"1", TIntegerLiteral}};
    list.row("zero alone") << "0," << Tokens{{"0", TIntegerLiteral}, {",", TComma}};

    // Strings and characters.
    list.row("string with escaped quote")
        << "\"a\\\"b\" x"
        << Tokens{{"\"a\\\"b\"", TStringLiteral}, {blank, TWhitespace}, {"x", TSymbol}};
    // Without a closing quote the rest of the line is an unfinished string, so # does not start a
    // comment.
    list.row("unfinished string") << "\"abc # not a comment"
                                  << Tokens{{"\"abc # not a comment", TUnfinishedStringLiteral}};
    // The final quote is escaped, so the string never closes.
    list.row("string ending in a backslash")
        << "\"abc\\\"" << Tokens{{"\"abc\\\"", TUnfinishedStringLiteral}};
    // A character literal covers the quote and one character. The closing quote is separate and,
    // at the end of the line, unrecognized.
    list.row("character with both quotes")
        << "'a'" << Tokens{{"'a", TCharLiteral}, {"'", TUnrecognized}};
    // After '\n, the second quote starts a new character literal whose character is the comma,
    // giving "',".
    list.row("character escape") << "'\\n',"
                                 << Tokens{{"'\\n", TCharLiteral}, {"',", TCharLiteral}};
    list.row("hexadecimal character escape")
        << "'\\x41 " << Tokens{{"'\\x41", TCharLiteral}, {blank, TWhitespace}};
    list.row("octal character escape") << "'\\101" << Tokens{{"'\\101", TCharLiteral}};
    list.row("quote at the end of the line") << "'" << Tokens{{"'", TUnrecognized}};
    // \q is not a known escape, so the quote and backslash are unrecognized and q is scanned as a
    // symbol.
    list.row("unknown escape") << "'\\q" << Tokens{{"'\\", TUnrecognized}, {"q", TSymbol}};
    list.row("backslash at the end of the line") << "'\\" << Tokens{{"'\\", TUnrecognized}};

    // Comments, operators, white space and the rest.
    list.row("comment") << "# all, \"of\" it" << Tokens{{"# all, \"of\" it", TComment}};
    // The doubled operators &&, ||, << and >> are each taken as one token. A single < or > is a
    // boolean operator, and & or | is bitwise.
    list.row("operators and punctuation")
        << " %*+-/&|&&||<<>><>(),:="
        << Tokens{
               {blank, TWhitespace}, {"%", TMathOp},     {"*", TMathOp},      {"+", TMathOp},
               {"-", TMathOp},       {"/", TMathOp},     {"&", TBitwiseOp},   {"|", TBitwiseOp},
               {"&&", TBooleanOp},   {"||", TBooleanOp}, {"<<", TBitwiseOp},  {">>", TBitwiseOp},
               {"<", TBooleanOp},    {">", TBooleanOp},  {"(", TParentheses}, {")", TParentheses},
               {",", TComma},        {":", TColon},      {"=", TEqual}};
    list.row("separated doubled operators")
        << "& &" << Tokens{{"&", TBitwiseOp}, {blank, TWhitespace}, {"&", TBitwiseOp}};
    // Control white space, no-break space and em space all join one whitespace token.
    list.row("every kind of white space")
        << QStringLiteral("\t\v\f\r \u00a0\u2003x")
        << Tokens{{QStringLiteral("\t\v\f\r \u00a0\u2003"), TWhitespace}, {"x", TSymbol}};
    // Each unknown character becomes its own one-character token.
    list.row("anything else") << "@~!"
                              << Tokens{{"@", TUnrecognized},
                                        {"~", TUnrecognized},
                                        {"!", TUnrecognized}};
    return list.cases;
}

} // namespace

void TokenizerTest::tokenizesLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<Tokens>("expected");
    for (const Case& row : tokenizerCases())
        QTest::newRow(row.name) << row.line << row.expected;
}

void TokenizerTest::tokenizesLines() {
    QFETCH(QString, line);
    QFETCH(Tokens, expected);
    // Comparing rendered strings prints both token lists when they differ.
    QCOMPARE(render(scan(fixture.adf(), line)), render(expected));
}

void TokenizerTest::endOfLineIsDefault() {
    bool opcodeSeen = false;
    const QString line = QStringLiteral(" add");
    // At or past the end of the line, tokenize gives TDefault, with end equal to the line length,
    // and leaves opcodeSeen untouched.
    const Token atEnd = tokenize(fixture.adf(), line, line.size(), opcodeSeen);
    QCOMPARE(int(atEnd.kind), int(TDefault));
    QCOMPARE(atEnd.end, line.size());
    QCOMPARE(int(tokenize(fixture.adf(), line, 99, opcodeSeen).kind), int(TDefault));
    QVERIFY(!opcodeSeen);

    // Without an architecture description nothing is known, and nothing fails.
    const Tokens unknown{{blank, TWhitespace},   {"add", TSymbol},     {blank, TWhitespace},
                         {"$t0", TUnrecognized}, {blank, TWhitespace}, {".word", TUnrecognized}};
    // With no description, add is a symbol and $t0 and .word are unrecognized, yet scanning still
    // covers the whole line.
    QCOMPARE(render(scan(nullptr, QStringLiteral(" add $t0 .word"))), render(unknown));
}

// The table is meant to reach every rule; this keeps it so when rows change.
// Only "Label Usage" has no rule, and the end of the line is checked above.
void TokenizerTest::everyKindButLabelUsageIsProduced() {
    // Assumes every kind below TDefault is a real kind. TDefault itself is excluded because it
    // comes only from the end of the line.
    QSet<int> missing;
    for (int kind = 0; kind < TDefault; ++kind)
        if (kind != TLabelUsage) missing.insert(kind);
    for (const Case& row : tokenizerCases())
        for (const auto& token : row.expected)
            missing.remove(token.second);
    QStringList names;
    // Names each kind the table never produces, so the failure message says which rows are
    // missing.
    for (int kind : missing)
        names << QString::fromLatin1(tokenKindName(kind));
    QVERIFY2(missing.isEmpty(), qPrintable(names.join(QStringLiteral(", "))));
}

void TokenizerTest::readerTakesNamesFormsAndClasses() {
    const AdfReader& adf = *fixture.adf();
    QVERIFY(adf.isLoaded());
    QVERIFY(adf.isPseudo(QStringLiteral(".word")));
    // The description keeps its leading space, and a directive without one gives an empty string.
    QCOMPARE(adf.pseudoDescription(QStringLiteral(".word")), QStringLiteral(" 32-bit words"));
    QCOMPARE(adf.pseudoDescription(QStringLiteral(".text")), QString());
    // Forms come back in order as pairs of operand pattern and description. syscall has one empty
    // pair.
    QCOMPARE(adf.operandForms(QStringLiteral("jalr")),
             (AdfReader::OperandForms{{"rs", " call rs; $ra = return address"},
                                      {"rd,rs", " call rs; rd = return address"}}));
    QCOMPARE(adf.operandForms(QStringLiteral("syscall")),
             (AdfReader::OperandForms{{QString(), QString()}}));
    QCOMPARE(adf.operandForms(QStringLiteral("li")),
             (AdfReader::OperandForms{{"dest,value", " rd = a 32-bit constant"}}));
    QCOMPARE(adf.operandForms(QStringLiteral("nop2")),
             (AdfReader::OperandForms{{"(no args)", " two no-ops"}}));
    QCOMPARE(adf.registerClass(QStringLiteral("$t0")), int(AdfReader::IntReg));
    QCOMPARE(adf.registerClass(QStringLiteral("$print_int")), int(AdfReader::SYSCALL));
    QCOMPARE(adf.registerClass(QStringLiteral("$odd")), -1);
    // A name without the dollar sign has no class.
    QCOMPARE(adf.registerClass(QStringLiteral("PC")), -1);
    QVERIFY(!adf.isOpcode(QStringLiteral("bogus")));
    QVERIFY(!adf.isOpcode(QStringLiteral("comment")));
    QVERIFY(!adf.isOpcode(QStringLiteral("label")));
}

void TokenizerTest::tooltipTexts() {
    const AdfReader* adf = fixture.adf();
    // Heading "Opcode/Macro: name", then one line per form: the pattern, two tabs, the description
    // and a newline.
    QCOMPARE(opcodeTooltip(adf, QStringLiteral("jalr")),
             QStringLiteral("Opcode/Macro: jalr\n"
                            "rs\t\t call rs; $ra = return address\n"
                            "rd,rs\t\t call rs; rd = return address\n"));
    QCOMPARE(opcodeTooltip(adf, QStringLiteral("nop2")),
             QStringLiteral("Opcode/Macro: nop2\n(no args)\t\t two no-ops\n"));
    QCOMPARE(pseudoTooltip(adf, QStringLiteral(".word")),
             QStringLiteral("Pseudo: .word\n 32-bit words"));
    // An unknown directive gets only the heading line.
    QCOMPARE(pseudoTooltip(adf, QStringLiteral(".bogus")), QStringLiteral("Pseudo: .bogus"));
    // Placeholders in a name or description are shown as written.
    QCOMPARE(pseudoTooltip(adf, QStringLiteral(".%1")), QStringLiteral("Pseudo: .%1"));
}

// The architecture description the program ships, as the build makes it.
void TokenizerTest::shippedFileColoursAProgram() {
    // The build supplies the file's path through VELMAR_MIPS2_ADF, and a failure prints that path.
    const AdfReader shipped(QStringLiteral(VELMAR_MIPS2_ADF));
    QVERIFY2(shipped.isLoaded(), VELMAR_MIPS2_ADF);
    const QString program = QStringLiteral("main:\tli $v0, $print_int\n"
                                           "\tadd.s $f0, $f2, $f4\n"
                                           "\tmtc0 $t0, $status\n"
                                           "\tctc1 $t1, $fcr31\n"
                                           "\t.data\n");
    QSet<int> kinds;
    // Each line is scanned separately, so opcodeSeen starts afresh on every line.
    for (const QString& line : program.split(QLatin1Char('\n')))
        for (const auto& token : scan(&shipped, line))
            kinds.insert(token.second);
    for (int kind : {TLabelDeclaration, TOpcodeOrMacro, TIntRegister, TFltRegister, TSyscall,
                     TCP0Register, TControlRegister, TPseudocode})
        QVERIFY2(kinds.contains(kind), tokenKindName(kind));
    // Every word of the program is known to the shipped description.
    QVERIFY(!kinds.contains(TUnrecognized));

    const QString add = opcodeTooltip(&shipped, QStringLiteral("add"));
    QVERIFY2(add.startsWith(QStringLiteral("Opcode/Macro: add\nrd,rs,rt\t\t")), qPrintable(add));
    QVERIFY2(add.contains(QStringLiteral("\nrt,rs,imm\t\t")), qPrintable(add));
    // Three newlines: the heading and two operand forms, each ending in one.
    QCOMPARE(add.count(QLatin1Char('\n')), 3);
}

VELMAR_TEST_MAIN_WITH(TokenizerTest, QApplication)
#include "TokenizerTest.moc"
