/*
 * Unit tests for the architecture-file reader: each writes a description text through
 * InProcess::loadArchitecture, then inspects the global tables it fills, namely operations,
 * symbols, formats and sectionOrigins, along with commentIntroducer and labelTerminator. Opcodes
 * and macros are looked up by their name followed by one letter per operand, as the keys addrrr
 * and lwrir show. The last two tests instead run the built program through AssemblerSandbox, to
 * see where reader messages end up.
 */
#include "AsmTestSupport.h"
#include "Assembler.h"
#include "Format.h"
#include "Macro.h"
#include "Opcode.h"
#include "Pseudo.h"
#include "Symbols.h"

#include <gtest/gtest.h>

using asmtest::AssemblerSandbox;
using asmtest::InProcess;

namespace {

// Yields null both when no entry has this key and when the entry is not an opcode, since
// dynamic_cast of a null pointer is null.
const opcode* findOpcode(const char* key) {
    return dynamic_cast<const opcode*>(operations.find(key));
}

TEST(Architecture, OpcodeKeysConstantsAndFieldBinding) {
    InProcess state;
    state.loadArchitecture(asmtest::smallArchitecture);

    const opcode* add = findOpcode("addrrr");
    ASSERT_NE(add, nullptr);
    // 0x20 alone, because every other field of the add line is 0 or an operand, and the last R
    // field sits at shift 0.
    EXPECT_EQ(add->value(), 0x20);
    ASSERT_EQ(add->operands.size(), 3u);
    // Field numbers count the format's fields from 0, so rd, written fourth among R's six values,
    // is field 3.
    EXPECT_EQ(add->operands[0].field, 3); // rd
    EXPECT_EQ(add->operands[1].field, 1); // rs
    EXPECT_EQ(add->operands[2].field, 2); // rt
    // Each operand records the character that follows it in the pattern; the last operand has
    // none.
    EXPECT_EQ(add->operands[0].separator, ',');
    EXPECT_EQ(add->operands[1].separator, ',');
    EXPECT_EQ(add->operands[2].separator, '\0');
    EXPECT_EQ(add->operands[2].relativeTo, nullptr);

    const opcode* lw = findOpcode("lwrir");
    ASSERT_NE(lw, nullptr);
    // lw's only constant is 0x23, in the 6-bit top field, hence the shift by 26.
    EXPECT_EQ(static_cast<uint32_t>(lw->value()), 0x23u << 26);
    EXPECT_EQ(lw->operands[0].separator, ',');
    // The offset is followed by '(' and the base register by ')', as in 8($sp).
    EXPECT_EQ(lw->operands[1].separator, '(');
    EXPECT_EQ(lw->operands[2].separator, ')');
    EXPECT_EQ(lw->operands[1].field, 3);
    EXPECT_EQ(lw->operands[2].field, 1);

    const opcode* beq = findOpcode("beqrri");
    ASSERT_NE(beq, nullptr);
    // The fixture's label-PC makes the branch operand relative to the PC symbol.
    EXPECT_EQ(beq->operands[2].relativeTo, symbols.find("PC"));
    EXPECT_EQ(beq->operands[2].field, 3);

    EXPECT_NE(findOpcode("ji"), nullptr);
    EXPECT_NE(findOpcode("jrr"), nullptr);
    // A bare mnemonic is not a key; a lookup needs the operand letters.
    EXPECT_EQ(findOpcode("add"), nullptr);
    EXPECT_EQ(commentIntroducer, "#");
    EXPECT_EQ(labelTerminator, ':');
    // The fixture defines PC as 4194304, which is 0x00400000.
    EXPECT_EQ(symbols.find("PC")->value(), 0x00400000);
    EXPECT_EQ(symbols.find("$t2")->value(), 10);
}

// Found by fuzzing: a huge operand count used to read that many empty names.
TEST(Architecture, OperandCountBeyondTheListStopsAtItsEnd) {
    InProcess state;
    state.loadArchitecture(std::string(asmtest::smallArchitecture) +
                           "big opcode R,2000000000,rd,rs 0 rs 0 rd 0 0x20\n");
    // Only rd and rs follow the count, so the huge count still gives two operands and the key
    // bigrr.
    const opcode* big = findOpcode("bigrr");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->operands.size(), 2u);
}

TEST(Architecture, FormatMasksShiftsAndWidth) {
    InProcess state;
    state.loadArchitecture(
        asmtest::smallArchitecture +
        std::string("W format 32\nZ format 0,8\nNeg format 8,-4\nWide format 16,17\n"));
    // Neg has a negative width and Wide needs 16+17 = 33 bits, more than 32, so neither is kept.
    EXPECT_EQ(formats.find("Neg"), nullptr);
    EXPECT_EQ(formats.find("Wide"), nullptr);
    const auto* j = static_cast<const format*>(formats.find("J"));
    ASSERT_NE(j, nullptr);
    ASSERT_EQ(j->fields.size(), 2u);
    // A width w gives mask 2^w-1, and each field is shifted by the widths to its right: J's 6-bit
    // field sits above 26 bits.
    EXPECT_EQ(j->fields[0].mask, 0x3Fu);
    EXPECT_EQ(j->fields[0].shift, 26);
    EXPECT_EQ(j->fields[1].mask, 0x3FFFFFFu);
    EXPECT_EQ(j->fields[1].shift, 0);
    EXPECT_EQ(j->totalWidth, 32);
    // 32 bits make 4 bytes; H, with 8+8 bits, makes 2.
    EXPECT_EQ(j->sizeInBytes(), 4);
    EXPECT_EQ(static_cast<const format*>(formats.find("H"))->sizeInBytes(), 2);
    EXPECT_EQ(static_cast<const format*>(formats.find("W"))->fields[0].mask, 0xFFFFFFFFu);
    // A zero width gets the same all-ones mask as a full 32-bit field.
    EXPECT_EQ(static_cast<const format*>(formats.find("Z"))->fields[0].mask, 0xFFFFFFFFu);
}

TEST(Architecture, KeywordsInAnyCaseAndFirstDefinitionWins) {
    InProcess state;
    state.loadArchitecture(R"(PC DEFINE 100
PC define 200
N Define -7
R Format 6,5,5,5,5,6
add OPCODE R,3,rd,rs,rt 0 rs rt rd 0 0x20
add opcode R,3,rd,rs,rt 0 rs rt rd 0 0x21
nop opcode R,0 0 0 0 0 0 0
k opcode R,0 0x3F 31 0x1F 0b11111 077 0xFF
x opcode R,1,n 0 0 0 0 0 nfield
one two
)");
    // Keywords match in any case, and the second define of PC leaves 100 in place.
    EXPECT_EQ(symbols.find("PC")->value(), 100);
    EXPECT_EQ(symbols.find("N")->value(), -7);
    EXPECT_EQ(findOpcode("addrrr")->value(), 0x20);
    // nop has no operands, so its key is the bare name. In k below, 0b11111 is 31, 077 masked to 5
    // bits is 77 & 31 = 13, and 0xFF masked to 6 bits is 0x3F.
    EXPECT_NE(findOpcode("nop"), nullptr);
    // Every field is masked to its width; 077 is decimal 77.
    EXPECT_EQ(static_cast<uint32_t>(findOpcode("k")->value()), (0x3Fu << 26) | (31u << 21) |
                                                                   (0x1Fu << 16) | (0x1Fu << 11) |
                                                                   ((77u & 0x1F) << 6) | 0x3Fu);
    // The operand n is bound to field 5, where nfield stands.
    EXPECT_EQ(findOpcode("xi")->operands[0].field, 5);
    // A line whose second word is not a keyword defines nothing.
    EXPECT_EQ(symbols.find("one"), nullptr);
}

TEST(Architecture, MacrosGoIntoTheSlotOfTheirDelaySlotSection) {
    InProcess state;
    state.loadArchitecture(R"(PC define 0
twice macro rd,rs
	add rd,rs,rs
	ENDMACRO not the end
 endmacro
li MACRO dest,val
 endmacro
la macro dest,addr
 endmacro
b macro label
	beq $0,$0,label
 endmacro
b macro label
	beq $1,$1,label
 endmacro
 delayslot +
b macro label
	beq $0,$0,label
	nop
 endmacro
solo macro n
 endmacro
)");
    // Macros read before the delayslot line go only into the without-delay-slot variant.
    auto* twice = dynamic_cast<DualMacro*>(operations.find("twicerr"));
    ASSERT_NE(twice, nullptr);
    ASSERT_TRUE(twice->withoutDelaySlots);
    EXPECT_FALSE(twice->withDelaySlots);
    // The ENDMACRO line with words after it stays in the body; the lone endmacro line ends it.
    EXPECT_EQ(twice->withoutDelaySlots->body,
              (std::vector<std::string>{"\tadd rd,rs,rs", "\tENDMACRO not the end"}));
    EXPECT_EQ(twice->withoutDelaySlots->parameters, "rd,rs");

    auto* li = dynamic_cast<DualMacro*>(operations.find("liri"));
    ASSERT_NE(li, nullptr);
    // An empty li body becomes the LoadImmediate builtin, with parameters rd,value and a line
    // count of 2.
    EXPECT_EQ(li->withoutDelaySlots->builtin, Macro::Builtin::LoadImmediate);
    EXPECT_EQ(li->withoutDelaySlots->parameters, "rd,value");
    EXPECT_EQ(li->withoutDelaySlots->lineCount(), 2);
    auto* la = dynamic_cast<DualMacro*>(operations.find("lari"));
    ASSERT_NE(la, nullptr);
    EXPECT_EQ(la->withoutDelaySlots->builtin, Macro::Builtin::LoadAddress);

    auto* b = dynamic_cast<DualMacro*>(operations.find("bi"));
    ASSERT_NE(b, nullptr);
    // The second b before delayslot replaced the first, so $1 is in the body; for defines and
    // opcodes the first definition wins instead.
    EXPECT_EQ(b->withoutDelaySlots->body, std::vector<std::string>{"\tbeq $1,$1,label"});
    ASSERT_TRUE(b->withDelaySlots);
    // The b after delayslot keeps its two-line body, nop included.
    EXPECT_EQ(b->withDelaySlots->body.size(), 2u);
    auto* solo = dynamic_cast<DualMacro*>(operations.find("soloi"));
    ASSERT_NE(solo, nullptr);
    // solo is defined only after delayslot, so only its delay-slot variant exists.
    EXPECT_FALSE(solo->withoutDelaySlots);
    EXPECT_TRUE(solo->withDelaySlots);
}

TEST(Architecture, MacroBodyStopsAfterAHundredLines) {
    InProcess state;
    std::string text = "PC define 0\nlong macro x\n";
    for (int i = 0; i < 150; ++i)
        text += " nop\n";
    text += "after define 5\n";
    state.loadArchitecture(text);
    auto* entry = dynamic_cast<DualMacro*>(operations.find("long"));
    ASSERT_NE(entry, nullptr);
    // 99 of the 150 lines are kept.
    EXPECT_EQ(entry->withoutDelaySlots->body.size(), 99u);
    EXPECT_EQ(symbols.find("after")->value(), 5); // reading went on after the body
}

TEST(Architecture, PseudoKindsAndSectionOrigins) {
    InProcess state;
    state.loadArchitecture(R"(PC define 0
byte format 8
.text pseudo section,0,text,0x00400000
.data pseudo section,1,data,0x10010000
.kdata pseudo section,2
.word pseudo data,w
.float pseudo data,w
.double pseudo data,d
.dword pseudo data,d
.half pseudo data,h
.asciiz pseudo data,byte,s,s,0
.odd pseudo data,q
.bogus pseudo nonsense
)");
    EXPECT_EQ(sectionOrigins[0], 0x00400000);
    EXPECT_EQ(sectionOrigins[1], 0x10010000);
    EXPECT_EQ(sectionOrigins[2], 0);
    const auto kindOf = [](const char* name) {
        return dynamic_cast<const pseudo*>(operations.find(name))->kind;
    };
    EXPECT_EQ(kindOf(".word"), pseudo::Kind::Words);
    EXPECT_EQ(kindOf(".float"), pseudo::Kind::Single);
    EXPECT_EQ(kindOf(".double"), pseudo::Kind::Double);
    EXPECT_EQ(kindOf(".dword"), pseudo::Kind::Doublewords);
    EXPECT_EQ(kindOf(".half"), pseudo::Kind::Halfwords);
    EXPECT_EQ(kindOf(".asciiz"), pseudo::Kind::Bytes);
    EXPECT_EQ(kindOf(".odd"), pseudo::Kind::NoData);
    EXPECT_EQ(kindOf(".bogus"), pseudo::Kind::Unknown);
    EXPECT_EQ(dynamic_cast<const pseudo*>(operations.find(".asciiz"))->arguments, "byte,s,s,0");
}

TEST(Architecture, OverlongLinesAreCutAndTheRestSkipped) {
    InProcess state;
    // The cut falls after "q ": the tail must not be read as a line of its own.
    state.loadArchitecture("PC define 0\n" + std::string(158, ' ') +
                           "q y define 9\nshort define 3\n");
    EXPECT_EQ(symbols.find("y"), nullptr);
    EXPECT_EQ(symbols.find("short")->value(), 3);
    // Only PC and short are defined.
    EXPECT_EQ(symbols.count, 2);
}

TEST(Architecture, MissingFileIsOneErrorOnStandardErrorOnly) {
    // A null architecture means no Mips1.adf is written beside the program.
    AssemblerSandbox sandbox(nullptr);
    const auto result = sandbox.assemble("\tadd $t0,$t1,$t2\n");
    // The exit code stays 0 even without an architecture; the failure shows in the signature.
    EXPECT_EQ(result.exitCode, 0);
    const std::string path = "./Mips1.adf"; // the folder of argv[0]
    EXPECT_NE(result.errorOutput.find("error opening adf file\n" + path + "\n"), std::string::npos);
    // The message goes to standard error only, never into the log.
    EXPECT_EQ(sandbox.read("prog.log").find("error opening adf file"), std::string::npos);
    EXPECT_EQ(sandbox.read("prog.sig"), "fail\n");
}

TEST(Architecture, ReaderMessagesReachStandardErrorButNotTheLog) {
    // An unknown format Q, an undefined symbol in a field value and an unknown pseudo kind each
    // produce one message.
    AssemblerSandbox sandbox((std::string(asmtest::smallArchitecture) +
                              "bad opcode Q,1,rs 0 rs\n"
                              "rel opcode I,1,label 4 0 0 label-NOWHERE\n"
                              ".x pseudo whatever\n")
                                 .c_str());
    const auto result = sandbox.assemble("\tadd $t0,$t1,$t2\n");
    // The format message has no blank before the format's name.
    EXPECT_NE(result.errorOutput.find("undefined formatQ\n"), std::string::npos);
    EXPECT_NE(result.errorOutput.find("undefined symbol: NOWHERE"), std::string::npos);
    EXPECT_NE(result.errorOutput.find("undefined pseudo op .x\n"), std::string::npos);
    // The log holds only its four header lines and the signature stays a blank line, so these
    // messages do not fail the build.
    EXPECT_EQ(sandbox.lines("prog.log").size(), 4u);
    EXPECT_EQ(sandbox.read("prog.sig"), "\n");
}

} // namespace
