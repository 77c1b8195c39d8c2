/*
 * Reads an architecture description one line at a time and fills the assembler's global tables. A
 * "define" line adds to symbols, "format" to formats, and "opcode" and "pseudo" lines and macros
 * to operations. Each line is split into fields: the second field picks the handler, the first
 * names the entry and the third carries its arguments. An opcode line looks up its format and any
 * symbol it subtracts while the line is read, so those must be defined on earlier lines. A
 * "delayslot" line switches every later macro to the delay-slot half of its DualMacro.
 */
#include "Architecture.h"

#include "Assembler.h"
#include "Format.h"
#include "Listing.h"
#include "Macro.h"
#include "My_string_ops.h"
#include "Opcode.h"
#include "Pseudo.h"
#include "Symbols.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

// Each byte goes through unsigned char so tolower never gets a negative argument for bytes above
// 127.
std::string lowerCase(const char* text) {
    std::string result = text;
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// Decimal with an optional sign; the rest of the text is ignored.
int32_t decimal(const char* text) {
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    // The value builds up unsigned, so too many digits wrap around instead of overflowing a signed
    // int. For example "-12" gives 0u - 12, which casts back to -12, and "+7x" gives 7.
    uint32_t value = 0;
    while (*text >= '0' && *text <= '9')
        value = value * 10 + static_cast<uint32_t>(*text++ - '0');
    return static_cast<int32_t>(negative ? 0u - value : value);
}

bool readLine(std::istream& in, std::string& line) {
    if (!std::getline(in, line)) return false;
    // Only the first maxArchitectureLine characters of a line are kept, and the rest is dropped.
    if (line.size() > maxArchitectureLine) line.resize(maxArchitectureLine);
    return true;
}

// When insert hands back a node other than the new one, that key was already taken: the new entry
// is deleted and the first definition stands.
template <typename Entry> void enterFirst(SymbolTable& table, Entry* entry) {
    if (table.insert(entry, true) != entry) delete entry;
}

void defineSymbol(const char* name, const char* value) {
    // A name defined twice keeps its first value, and the second line is ignored without a
    // message.
    if (!symbols.find(name)) symbols.insert(new SymbolNode(name, decimal(value), 1), true);
}

void defineFormat(const char* name, const char* widthList) {
    std::vector<int> widths;
    for (const std::string& item : splitList(widthList)) {
        const int width = decimal(item.c_str());
        // A width of 0 is allowed and stands for a whole-word field in the format constructor.
        if (width < 0 || width > 32) {
            std::fprintf(stderr, "format %s has a field width outside 0 to 32\n", name);
            return;
        }
        widths.push_back(width);
    }
    auto* entry = new format(name, widths);
    // The widths must add up to 32 or less: for example 6,5,5,5,5,6 is exactly 32 and is accepted.
    if (entry->totalWidth > 32) {
        std::fprintf(stderr, "format %s is wider than 32 bits\n", name);
        delete entry;
        return;
    }
    enterFirst(formats, entry);
}

// The third field holds "format,count,name,...", and fields 3 on hold one text per format field.
// The key is the opcode name plus one keyLetter letter per operand, so one mnemonic can have
// several entries that differ in operand kinds. A field text that starts with an operand name
// binds that operand to the field. Every other field text is parsed as a constant and placed at
// the field's shift.
void defineOpcode(const std::vector<char*>& fields) {
    std::string key = fields[0];
    const char* list = fields[2];
    std::size_t position = 0;
    std::string item;

    nextOperand(list, position, item);
    const auto* instructionFormat = static_cast<const format*>(formats.find(item));
    if (!instructionFormat) std::fprintf(stderr, "undefined format%s\n", item.c_str());
    nextOperand(list, position, item);
    const int operandCount = decimal(item.c_str());

    std::vector<std::string> names;
    std::vector<opcode::Operand> operands;
    // The count is only believed as far as the list goes: a count of two
    // billion must not read two billion empty names.
    const std::size_t listLength = std::strlen(list);
    for (int i = 0; i < operandCount; ++i) {
        if (position >= listLength) {
            std::fprintf(stderr, "opcode %s names fewer than %d operands\n", fields[0],
                         operandCount);
            break;
        }
        opcode::Operand operand;
        operand.separator = nextOperand(list, position, item);
        names.push_back(item);
        // An empty operand name passes '\0', and a zero letter adds nothing to the key.
        const char letter = keyLetter(item.empty() ? '\0' : item[0]);
        if (letter) key += letter;
        operands.push_back(operand);
    }

    const std::size_t fieldCount = instructionFormat ? instructionFormat->fields.size() : 0;
    std::vector<const char*> fieldTexts;
    for (std::size_t j = 0; j < fieldCount; ++j)
        fieldTexts.push_back(3 + j < fields.size() ? fields[3 + j] : "");

    std::vector<bool> bound(fieldCount, false);
    for (std::size_t i = 0; i < operands.size(); ++i) {
        const std::string& name = names[i];
        for (std::size_t j = 0; j < fieldCount; ++j) {
            // This is a prefix match, so the name "rs" binds a field written "rs" or "rs-PC". The
            // first matching field takes the operand.
            if (std::strncmp(fieldTexts[j], name.c_str(), name.size()) != 0) continue;
            operands[i].field = static_cast<int>(j);
            bound[j] = true;
            const char* rest = fieldTexts[j] + name.size();
            // A "-symbol" suffix makes the operand relative to that symbol, which must already be
            // defined.
            if (*rest == '-') {
                operands[i].relativeTo = symbols.find(rest + 1);
                if (!operands[i].relativeTo) std::fprintf(stderr, "undefined symbol: %s", rest + 1);
            }
            break;
        }
    }

    uint32_t constantBits = 0;
    for (std::size_t j = 0; j < fieldCount; ++j) {
        if (bound[j]) continue;
        const char* cursor = fieldTexts[j];
        const auto constant = static_cast<uint32_t>(parseNumber(cursor));
        const format::Field& field = instructionFormat->fields[j];
        // The constant is masked to the field width before shifting: for a 5-bit field at shift
        // 21, the constant 31 becomes 31 << 21, and 33 becomes 1 << 21.
        constantBits |= (constant & field.mask) << field.shift;
    }
    enterFirst(operations, new opcode(key, static_cast<int32_t>(constantBits), instructionFormat,
                                      std::move(operands)));
}

// The first item of the argument is the kind word, matched in lower case, and the rest stays as
// the pseudo op's arguments. An unknown kind is reported and still entered.
void definePseudo(const char* name, const char* argument) {
    std::size_t position = 0;
    std::string kindWord;
    nextOperand(argument, position, kindWord);
    const std::string arguments = argument + position;
    const pseudo::Kind kind = pseudoKind(lowerCase(kindWord.c_str()), arguments, name);
    if (kind == pseudo::Kind::Unknown) std::fprintf(stderr, "undefined pseudo op %s\n", name);
    if (kind == pseudo::Kind::Section) {
        const std::vector<std::string> items = splitList(arguments.c_str());
        // Only the first character of the first item chooses the section, and it must be a digit.
        // For example "1,data,0x1000" sets sectionOrigins[1] from the third item.
        if (items.size() > 1 && !items[0].empty() && items[0][0] >= '0' && items[0][0] <= '9') {
            const char* cursor = items.size() > 2 ? items[2].c_str() : "";
            sectionOrigins[static_cast<std::size_t>(items[0][0] - '0')] = parseNumber(cursor);
        }
    }
    enterFirst(operations, new pseudo(name, kind, arguments));
}

// This reads the macro body from the same stream, so those lines never reach readArchitecture's
// loop. Reading stops at an "endmacro" second field or after maxMacroLines lines, and the body
// keeps at most maxMacroLines - 1 of them. The key gets one keyLetter letter per parameter, as
// opcode keys do.
void defineMacro(const char* name, const char* parameterList, std::istream& in) {
    std::string key = name;
    for (const std::string& parameter : splitList(parameterList)) {
        const char letter = keyLetter(parameter.empty() ? '\0' : parameter[0]);
        if (letter) key += letter;
    }

    std::vector<std::string> body;
    std::string line;
    std::vector<char*> fields;
    for (int read = 0; read < maxMacroLines && readLine(in, line);) {
        ++read;
        std::string copy = line;
        // splitFields writes into its buffer, so a copy is split and the body keeps the line as
        // read.
        if (splitFields(copy.data(), fields) >= 2 && std::strcmp(fields[1], "endmacro") == 0) break;
        if (body.size() < maxMacroLines - 1) body.push_back(line);
    }

    std::unique_ptr<Macro> macro;
    // The keys "li" and "la" become the builtin macros keyed "liri" and "lari", and the lines read
    // for their bodies are dropped.
    if (key == "li") {
        key = "liri";
        macro = std::make_unique<Macro>(key, "rd,value", std::vector<std::string>{},
                                        Macro::Builtin::LoadImmediate);
    } else if (key == "la") {
        key = "lari";
        macro = std::make_unique<Macro>(key, "rd,laddress", std::vector<std::string>{},
                                        Macro::Builtin::LoadAddress);
    } else {
        macro = std::make_unique<Macro>(key, parameterList, std::move(body));
    }

    DualMacro* dual = nullptr;
    if (SymbolNode* existing = operations.find(key)) {
        dual = dynamic_cast<DualMacro*>(existing);
        // The new macro is then freed when it goes out of scope, and nothing is entered.
        if (!dual) return; // an instruction or directive of that key came first
    } else {
        dual = new DualMacro(key);
        operations.insert(dual, true);
    }
    (delaySlotSection == '+' ? dual->withDelaySlots : dual->withoutDelaySlots) = std::move(macro);
}

} // namespace

// A failed open is reported as a counted error. Lines with fewer than three fields, and lines with
// keywords not listed here, are skipped.
void readArchitecture(const std::string& directory, const std::string& fileName) {
    const std::string path = joinPath(directory, fileName);
    std::ifstream in(path, std::ios::binary);
    // A folder opens as a stream here but reads nothing: it is no file either.
    std::error_code ignored;
    if (!in || std::filesystem::is_directory(path, ignored)) {
        listing->adfOpenFailed(path);
        return;
    }
    std::string line;
    std::vector<char*> fields;
    while (readLine(in, line)) {
        if (splitFields(line.data(), fields) < 3) continue;
        const std::string keyword = lowerCase(fields[1]);
        const char* name = fields[0];
        const char* argument = fields[2];
        if (keyword == "comment") {
            // At most the first two characters of the argument become the comment introducer.
            commentIntroducer.assign(argument, std::min<std::size_t>(2, std::strlen(argument)));
        } else if (keyword == "label") {
            labelTerminator = argument[0];
        } else if (keyword == "define") {
            defineSymbol(name, argument);
        } else if (keyword == "format") {
            defineFormat(name, argument);
        } else if (keyword == "opcode") {
            defineOpcode(fields);
        } else if (keyword == "pseudo") {
            definePseudo(name, argument);
        } else if (keyword == "macro") {
            defineMacro(name, argument, in);
        } else if (keyword == "delayslot") {
            delaySlotSection = '+';
        }
    }
}
