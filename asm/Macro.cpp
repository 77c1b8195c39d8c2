/*
 * Expands macro calls into ordinary source lines and feeds each one back to the assembler, with
 * one listing line per generated line. DualMacro::process picks the variant for the current
 * delay-slot mode and hands over to Macro::process. Macro::process lists the call, then either
 * runs one of the two built-in loaders or substitutes the call's arguments into every body line.
 * Generated lines may themselves call macros, so a file-wide depth counter is raised around each
 * expansion to stop runaway recursion.
 */
#include "Macro.h"

#include "Assembler.h"
#include "Listing.h"
#include "My_string_ops.h"
#include "Pseudo.h"

#include <cstdio>

namespace {

// A macro whose body calls itself would otherwise expand without end.
constexpr int maxExpansionDepth = 32;
// Shared by nested expansions, since generated lines re-enter Macro::process through assembleLine.
int expansionDepth = 0;

// Opens a fresh listing line, then assembles a private copy of the text, because assembleLine
// takes a writable buffer.
void assembleGenerated(std::string line) {
    listing->nextLine(false, false);
    assembleLine(line.data());
}

// Gives at least two uppercase hex digits: 0x5 gives "0x05" and 0x1234 gives "0x1234".
std::string hex16(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%.2X", value);
    return text;
}

// Copies a body line up to any '#', replacing each parameter name with the argument at the same
// index. A match is tried only where the character is r, i, l or n; the first listed name that is
// a prefix there wins, and word boundaries are not checked. With parameters rd,imm and arguments
// $t0,5, "addi rd,rd,imm" becomes "addi $t0,$t0,5". A parameter with no argument is simply
// deleted.
std::string expand(const std::string& bodyLine, const std::vector<std::string>& parameters,
                   const std::vector<std::string>& arguments) {
    std::string expanded;
    for (std::size_t position = 0; position < bodyLine.size();) {
        const char c = bodyLine[position];
        if (c == '#') break;
        bool substituted = false;
        if (c == 'r' || c == 'i' || c == 'l' || c == 'n') {
            for (std::size_t p = 0; p < parameters.size(); ++p) {
                const std::string& name = parameters[p];
                if (name.empty() || bodyLine.compare(position, name.size(), name) != 0) continue;
                if (p < arguments.size()) expanded += arguments[p];
                position += name.size();
                substituted = true;
                break;
            }
        }
        if (!substituted) expanded += bodyLine[position++];
    }
    return expanded;
}

// Prints the reason on stderr and reports the line as an undefined operation; the caller then
// generates nothing.
void cannotContinue(const char* why) {
    std::fputs(why, stderr);
    std::fflush(stderr);
    listing->undefinedOperation(0, 3);
}

// A literal starting with a digit must end in a digit or carry an x or b prefix, so a local-label
// reference such as 2f is rejected. Otherwise a defined symbol is used, and text starting with a
// quote or a minus is evaluated.
void loadImmediate(const std::string& rd, const std::string& valueText) {
    int32_t value = 0;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    if (!valueText.empty() && isDigit(valueText[0])) {
        const char second = valueText.size() > 1 ? valueText[1] : '\0';
        const bool number = isDigit(valueText.back()) || second == 'x' || second == 'X' ||
                            second == 'b' || second == 'B';
        if (!number) {
            cannotContinue("Error local label in li macro. Cannot continue.\n");
            return;
        }
        value = evaluate(valueText);
    } else {
        const SymbolNode* symbol = symbols.find(valueText);
        if (symbol && symbol->defined) {
            value = symbol->value();
        } else if (!valueText.empty() && (valueText[0] == '\'' || valueText[0] == '-')) {
            value = evaluate(valueText);
        } else {
            cannotContinue("Error undefined symbol in li macro. Cannot continue.\n");
            return;
        }
    }
    // Picks the shortest sequence. 0x1234 gives one ori, which zero-extends. 0x50000 gives one
    // lui. -5 (0xFFFFFFFB) gives one addi of 0xFFFB, which sign-extends. 0x12345678 gives lui
    // 0x1234 followed by ori 0x5678.
    const uint32_t low = static_cast<uint32_t>(value) & 0xFFFF;
    const uint32_t high = static_cast<uint32_t>(value) >> 16;
    if (high == 0) {
        assembleGenerated("\tori\t" + rd + ",$0," + hex16(low));
    } else if (low == 0) {
        assembleGenerated("\tlui\t" + rd + "," + hex16(high));
    } else if (high == 0xFFFF && (low & 0x8000) != 0) {
        assembleGenerated("\taddi\t" + rd + ",$0," + hex16(low));
    } else {
        assembleGenerated("\tlui\t" + rd + "," + hex16(high));
        assembleGenerated("\tori\t" + rd + "," + rd + "," + hex16(low));
    }
}

void loadAddress(const std::string& rd, const std::string& addressText) {
    // Always two instructions, so the size is known before the address is.
    const auto value = static_cast<uint32_t>(evaluate(addressText));
    assembleGenerated("\tlui\t" + rd + "," + hex16(value >> 16));
    assembleGenerated("\tori\t" + rd + "," + rd + "," + hex16(value & 0xFFFF));
}

} // namespace

// Without delay-slot mode, or without a delay-slot variant, the plain variant runs. If that is
// missing too, the line is reported as undefined and nothing is generated.
bool DualMacro::process(const char* operands) {
    Macro* variant =
        delaySlotMode && withDelaySlots ? withDelaySlots.get() : withoutDelaySlots.get();
    if (!variant) {
        listing->undefinedOperation(0, 2);
        listing->blankLine();
        return false;
    }
    return variant->process(operands);
}

bool Macro::process(const char* operands) {
    listing->directiveFiller();
    listing->text(lineAsRead.c_str());
    listing->text("\n");
    // The call line is listed before this check, so a refused expansion still shows in the
    // listing.
    if (expansionDepth >= maxExpansionDepth) {
        listing->lineError("macro expansions nested too deeply.");
        return true;
    }
    // Arguments are split like operand lists, so 8($sp) gives the items 8, $sp and an empty one;
    // absent arguments read as empty strings.
    const std::vector<std::string> arguments = splitList(operands);
    const std::vector<std::string> parameterNames = splitList(parameters.c_str());
    const auto argument = [&](std::size_t i) { return i < arguments.size() ? arguments[i] : ""; };

    // Raised before any generated line is assembled, so nested calls count against the limit.
    ++expansionDepth;
    switch (builtin) {
    case Builtin::LoadImmediate:
        loadImmediate(argument(0), argument(1));
        break;
    case Builtin::LoadAddress:
        loadAddress(argument(0), argument(1));
        break;
    case Builtin::None:
        for (const std::string& line : body)
            assembleGenerated(expand(line, parameterNames, arguments));
        break;
    }
    --expansionDepth;
    return true;
}
