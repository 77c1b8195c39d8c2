#include "My_string_ops.h"
#include "AsmTestSupport.h"
#include "Assembler.h"
#include "Listing.h"
#include "Symbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using asmtest::InProcess;

namespace {

struct NumberCase {
    const char* text;
    int32_t value;
    const char* rest; // what the cursor is left on
};

TEST(ParseNumber, ReadsEveryBaseAndStopsAfterTheNumber) {
    // The prefixes 0x, x, 0b, b and 0o choose the base, but a bare leading zero stays decimal, so
    // 017 is 17. Reading stops at the first digit the base rejects, so 0b102 gives 2 and leaves
    // "2". Text with no digits yields 0 and leaves the cursor in place. Values beyond int32 wrap,
    // so 4294967295 gives -1.
    const NumberCase cases[] = {
        {"0x1F", 31, ""},       {"x1F", 31, ""},          {"0X1f", 31, ""}, {"0b101", 5, ""},
        {"b101", 5, ""},        {"0o17", 15, ""},         {"017", 17, ""},  {"-12", -12, ""},
        {"0b102", 2, "2"},      {"12abc", 12, "abc"},     {"0o19", 1, "9"}, {"rs", 0, "rs"},
        {"4294967295", -1, ""}, {"0xFFFFFFFF,", -1, ","},
    };
    for (const NumberCase& c : cases) {
        const char* cursor = c.text;
        EXPECT_EQ(parseNumber(cursor), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
}

TEST(ParseEscape, NamedDigitsAndLiteralCharacters) {
    // The prefixes x, X and o take hex or octal digits and plain digits are decimal. The letters
    // a, b, f, n, r, t and v map to control codes, and any other character stands for itself.
    const std::pair<const char*, int32_t> cases[] = {
        {"x41", 65},  {"X41", 65}, {"o101", 65}, {"65", 65}, {"0", 0}, {"a", 7},
        {"b", 8},     {"f", 12},   {"n", 10},    {"r", 13},  {"t", 9}, {"v", 11},
        {"\\", '\\'}, {"\"", '"'}, {"'", '\''},  {"q", 'q'},
    };
    for (const auto& [text, value] : cases) {
        std::size_t position = 0;
        EXPECT_EQ(parseEscape(text, position), value) << text;
    }
    // The position is an index: starting at 1 skips the backslash, and after x41 it points at 'r',
    // index 4.
    std::size_t position = 1;
    EXPECT_EQ(parseEscape("\\x41rest", position), 65);
    EXPECT_EQ(position, 4u);
}

TEST(NextOperand, ReturnsEachOperandWithItsTerminator) {
    const char* text = "$t0,8($sp)";
    std::size_t position = 0;
    std::string operand;
    EXPECT_EQ(nextOperand(text, position, operand), ',');
    EXPECT_EQ(operand, "$t0");
    EXPECT_EQ(nextOperand(text, position, operand), '(');
    EXPECT_EQ(operand, "8");
    EXPECT_EQ(nextOperand(text, position, operand), ')');
    EXPECT_EQ(operand, "$sp");
    // After the last operand the terminator is the end of the text, with an empty operand and the
    // position at the length, 10.
    EXPECT_EQ(nextOperand(text, position, operand), '\0');
    EXPECT_EQ(operand, "");
    EXPECT_EQ(position, 10u);
    EXPECT_EQ(nextOperand(text, position, operand), '\0'); // never runs past the end
    EXPECT_EQ(position, 10u);
}

TEST(SplitList, CutsAtSeparatorsAndKeepsQuotedStringsWhole) {
    InProcess state;
    commentIntroducer = "//";
    using Items = std::vector<std::string>;
    // The characters ',', '(' and ')' all separate items, so the closing parenthesis leaves an
    // empty last item.
    EXPECT_EQ(splitList("a,b(c)"), (Items{"a", "b", "c", ""}));
    EXPECT_EQ(splitList("1,\"a,b (c)\",2"), (Items{"1", "\"a,b (c)\"", "2"}));
    // Both # and the current commentIntroducer end the list, and so does a tab.
    EXPECT_EQ(splitList("x,y#z"), (Items{"x", "y"}));
    EXPECT_EQ(splitList("x,y//z,w"), (Items{"x", "y"}));
    EXPECT_EQ(splitList("p\tq"), (Items{"p"}));
    EXPECT_EQ(splitList("\"say \\\"hi\\\"\",0"), (Items{"\"say \\\"hi\\\"\"", "0"}));
    EXPECT_EQ(splitList(""), Items{});
}

// splitFields writes into the buffer it is given and returns pointers into it. The line is
// therefore taken by value, and the fields are copied to strings before the line goes away.
std::vector<std::string> fieldsOf(std::string line) {
    std::vector<char*> fields;
    splitFields(line.data(), fields);
    return std::vector<std::string>(fields.begin(), fields.end());
}

TEST(SplitFields, BlankSeparatedFieldsCommentsAndStrings) {
    InProcess state;
    using Fields = std::vector<std::string>;
    commentIntroducer = "#";
    EXPECT_EQ(fieldsOf("loop: add $t0,$t1 # note"), (Fields{"loop:", "add", "$t0,$t1"}));
    // A line that starts with a blank gets an empty first field in the label slot; # ends the
    // fields even when it touches text.
    EXPECT_EQ(fieldsOf("\tadd\t$t0,$t1#note"), (Fields{"", "add", "$t0,$t1"}));
    // The semicolon is an ordinary field here, not a comment.
    EXPECT_EQ(fieldsOf("  comment ;"), (Fields{"", "comment", ";"}));
    EXPECT_EQ(fieldsOf("comment ;"), (Fields{"comment", ";"}));
    // A quoted string is one field and hides any # inside it; an unterminated quote runs to the
    // end of the line.
    EXPECT_EQ(fieldsOf(" .ascii \"a b # c\" x"), (Fields{"", ".ascii", "\"a b # c\"", "x"}));
    EXPECT_EQ(fieldsOf(" .ascii \"open # to the end"),
              (Fields{"", ".ascii", "\"open # to the end"}));
    // An empty line still yields one empty field.
    EXPECT_EQ(fieldsOf(""), (Fields{""}));
    // A quote after other text starts a field of its own; the field before
    // it runs on into the string.
    EXPECT_EQ(fieldsOf(" .byte 1,\"a b\""), (Fields{"", ".byte", "1,\"a b\"", "\"a b\""}));
    commentIntroducer = "//";
    // With // as the introducer, a lone slash is ordinary text; vertical tab, form feed and
    // carriage return separate fields just as blanks do.
    EXPECT_EQ(fieldsOf("x y/z // w"), (Fields{"x", "y/z"}));
    EXPECT_EQ(fieldsOf("a\vb\fc\rd"), (Fields{"a", "b", "c", "d"}));
}

TEST(ReplaceExtension, ReplacesAtMostThreeCharacterExtensions) {
    // Only an extension of one to three characters after the last dot is replaced; a longer one,
    // or a name whose only dot comes first, gets .obj appended.
    const std::pair<const char*, const char*> cases[] = {
        {"prog.asm", "prog.obj"}, {"prog", "prog.obj"},       {"x.text", "x.text.obj"},
        {"prog.s", "prog.obj"},   {".hidden", ".hidden.obj"}, {"a.b.c", "a.b.obj"},
        {"name.", "name.obj"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(replaceExtension(name, "obj"), expected) << name;
}

TEST(OperationKey, OneLetterPerOperandAtMostThree) {
    struct Case {
        const char* mnemonic;
        const char* operands;
        const char* key;
    };
    // Each operand adds r for a $ register or i for anything else, and an offset(base) pair adds
    // ir even with no offset. At most three letters are added. Directives, = names and missing
    // operands leave the mnemonic alone.
    const Case table[] = {
        {"add", "$t0,$t1,$t2", "addrrr"},
        {"lw", "$t0,8($sp)", "lwrir"},
        {"lw", "$t0,($sp)", "lwrir"},
        {"beq", "$t0,$t1,loop", "beqrri"},
        {"j", "loop", "ji"},
        {"syscall", nullptr, "syscall"},
        {"add", "$1,$2,$3,$4", "addrrr"},
        {".word", "1,2,3", ".word"},
        {"=x", "5", "=x"},
        {"li", "$t0,-5", "liri"},
        {"sw", "$t0,4($sp)", "swrir"},
        {"jr", "$ra", "jrr"},
    };
    for (const Case& c : table)
        EXPECT_EQ(operationKey(c.mnemonic, c.operands), c.key) << c.mnemonic;
}

class EvaluateTest : public ::testing::Test {
protected:
    InProcess state;

    void SetUp() override {
        // Only announced is inserted with 0 as its third argument; the others get 1. The name a=b
        // shows that = is part of a name, not an operator.
        symbols.insert(new SymbolNode("x", 10, 1), true);
        symbols.insert(new SymbolNode("a=b", 42, 1), true);
        symbols.insert(new SymbolNode("announced", 5, 0), true);
        symbols.insert(new SymbolNode("least", INT32_MIN, 1), true);
        symbols.insert(new SymbolNode("minus1", -1, 1), true);
        listing->lineNumber = 7;
    }
};

TEST_F(EvaluateTest, LeftToRightWithoutPrecedence) {
    // Operators apply strictly left to right, so 1+2*3 is (1+2)*3 = 9. Shift counts wrap at 32, so
    // 1<<33 is 2. Arithmetic wraps in 32 bits: 65536*65536 gives 0 and 2147483647+1 gives
    // INT32_MIN.
    const std::pair<const char*, int32_t> cases[] = {
        {"", 0},
        {"1+2*3", 9},
        {"10-2-3", 5},
        {"2*3+1", 7},
        {"1<<4", 16},
        {"-1>>1", -1},
        {"6&3", 2},
        {"5^1", 4},
        {"3<5", 1},
        {"5<3", 0},
        {"3>5", 0},
        {"6|1", 7},
        {"5*-3", -3},
        {"-5+3", -2},
        {"7/2", 3},
        {"-7/2", -3},
        {"1&&0", 0},
        {"2&&3", 1},
        {"0||0", 0},
        {"0||7", 1},
        {"~0", -1},
        {"!0", 1},
        {"!5", 0},
        {"+4", 4},
        {"0x1b", 27},
        {"-0x10", -16},
        {"017", 17},
        {"0b11", 3},
        {"'A", 65},
        {"'\\n", 10},
        {"'\\x41", 65},
        {"'", 32},
        {"'\\xff", -1},
        {"x+1", 11},
        {"x*x", 100},
        {"a=b", 42},
        {"++x", 10},
        {"--x", 10},
        {"x++", 0},
        {"x--", 0},
        {"1+", 1},
        {"1<<33", 2},
        {"least/minus1", INT32_MIN},
        {"65536*65536", 0},
        {"2147483647+1", INT32_MIN},
    };
    // Both passes give the same values, and none of these cases logs anything.
    for (pass = 0; pass <= 1; ++pass)
        for (const auto& [text, value] : cases)
            EXPECT_EQ(evaluate(text), value) << text;
    EXPECT_EQ(state.log.str(), "");
}

TEST_F(EvaluateTest, UndefinedNamesAreReportedInTheSecondPassOnly) {
    pass = 0;
    // In the first pass an unknown name counts as 0 without a message, since it may be defined
    // later; the second pass logs each use and adds to errors.
    EXPECT_EQ(evaluate("later"), 0);
    EXPECT_EQ(evaluate("x+later"), 10);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(state.log.str(), "");

    pass = 1;
    EXPECT_EQ(evaluate("x+later"), 10);
    EXPECT_EQ(evaluate("later"), 0);
    EXPECT_EQ(state.log.str(), "line 7 undefined symbol later\nline 7 undefined symbol later\n");
    EXPECT_EQ(errors, 2);
}

TEST_F(EvaluateTest, AnnouncedButUndefinedSymbolKeepsItsValue) {
    pass = 1;
    // The value is returned, but the second pass still logs a field 3 error for the symbol
    // inserted with 0.
    EXPECT_EQ(evaluate("announced"), 5);
    EXPECT_EQ(state.log.str(),
              "line 7 undefined opcode or wrong number or type of operands at character 0 in "
              "field 3\n");
}

TEST_F(EvaluateTest, ClosingQuoteIsAnIllegalUnaryOperator) {
    pass = 0;
    // After 'a, the closing quote is read as a unary operator with nothing to act on; this error
    // is logged even in the first pass.
    EXPECT_EQ(evaluate("'a'"), 0);
    EXPECT_EQ(state.log.str(), "line 7 illegal unary operator '\n");
    pass = 1;
    state.log.str("");
    // Here xy! is one unknown name, and its trailing ! first draws the unary operator error.
    EXPECT_EQ(evaluate("xy!"), 0);
    EXPECT_EQ(state.log.str(), "line 7 illegal unary operator !\nline 7 undefined symbol xy!\n");
}

TEST_F(EvaluateTest, DivisionByZeroIsAnErrorOfTheSecondPass) {
    pass = 0;
    // The first pass treats the unknown divisor as 0 yet reports no division by zero; the second
    // pass logs the error and returns 0.
    EXPECT_EQ(evaluate("8/later"), 0);
    EXPECT_EQ(errors, 0);
    pass = 1;
    EXPECT_EQ(evaluate("8/0"), 0);
    EXPECT_EQ(evaluate("x/(0)"), 0); // parentheses are not operators: the name "(0)"
    // The name (0) is first logged as undefined, and its value 0 then causes the division error.
    EXPECT_EQ(state.log.str(),
              "line 7 division by zero\nline 7 undefined symbol (0)\nline 7 division by zero\n");
}

TEST_F(EvaluateTest, OverlongExpressionsAreCutAndNeverExhaustTheStack) {
    std::string sum;
    for (int i = 0; i < 5000; ++i)
        sum += "1+";
    // Input past 200 characters is dropped before evaluation.
    EXPECT_EQ(evaluate(sum), 100); // cut to 200 characters: "1+" a hundred times
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += "x-";
    EXPECT_EQ(evaluate(nested), -980); // 10 - 10 - ... over 100 names, then minus 0
    // Two hundred minus signs remain after the cut, so the 5 never counts and the result is 0.
    EXPECT_EQ(evaluate(std::string(100000, '-') + "5"), 0);
    EXPECT_EQ(evaluate(std::string(100000, '~')), 0); // ends in a unary operator
    EXPECT_EQ(errors, 1);
}

} // namespace
