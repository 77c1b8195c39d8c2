/*
 * Carries out the assembler directives named in the architecture file. pseudoKind maps a kind word
 * to a Kind, and process dispatches on it. Each handler reads its operands, moves the location
 * counter and, in pass 1, writes listing columns and object records. Pass 0 only sizes data and
 * fixes label values, which is why alignment labels and structure sizes are set there.
 * resetDirectives clears the shared state (section counters and origins, current section,
 * alignment switch, structure mode and delay-slot mode), and startPassSections partly resets it
 * before a pass.
 */
#include "Pseudo.h"

#include "Assembler.h"
#include "Listing.h"
#include "Locallabel.h"
#include "My_string_ops.h"
#include "Output.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// One counter and one starting address per section, indexed by the digit that opens a section
// entry's arguments.
std::array<int32_t, 10> sectionCounters{};
std::array<int32_t, 10> sectionOrigins{};
int currentSection = 0;
// False after an align directive with a count of 0 or less, until the next section directive or
// pass; while false, alignTo adds no padding.
bool automaticAlignment = true;
bool inStructure = false;
SymbolNode* structureSymbol = nullptr;
bool delaySlotMode = false;

namespace {
// Where the next variable of a "global" directive goes. One pointer serves
// every directive of that kind, so that variables declared through different
// names (.comm and .extern, say) never share an address.
int32_t globalAllocation = 0;
} // namespace

// Data entries choose their unit by the first letter of their arguments (b, h, w or d); the names
// .float and .double select floating-point conversion for w and d.
pseudo::Kind pseudoKind(const std::string& kindWord, const std::string& arguments,
                        const std::string& name) {
    using Kind = pseudo::Kind;
    if (kindWord == "align") return Kind::Align;
    if (kindWord == "section") return Kind::Section;
    if (kindWord == "space") return Kind::Space;
    if (kindWord == "external") return Kind::External;
    if (kindWord == "repeat") return Kind::Repeat;
    if (kindWord == "struct") return Kind::Struct;
    if (kindWord == "equate") return Kind::Equate;
    if (kindWord == "global") return Kind::Global;
    if (kindWord == "delay") return Kind::Delay;
    if (kindWord == "data") {
        switch (arguments.empty() ? '\0' : arguments[0]) {
        case 'b':
            return Kind::Bytes;
        case 'h':
            return Kind::Halfwords;
        case 'w':
            return name == ".float" ? Kind::Single : Kind::Words;
        case 'd':
            return name == ".double" ? Kind::Double : Kind::Doublewords;
        default:
            return Kind::NoData;
        }
    }
    return Kind::Unknown;
}

void resetDirectives() {
    sectionCounters.fill(0);
    sectionOrigins.fill(0);
    currentSection = 0;
    automaticAlignment = true;
    inStructure = false;
    structureSymbol = nullptr;
    delaySlotMode = false;
    globalAllocation = 0;
}

void startPassSections() {
    currentSection = 0;
    // Every pass restarts each section at its origin, so both passes assign the same addresses.
    sectionCounters = sectionOrigins;
    automaticAlignment = true;
    inStructure = false;
    structureSymbol = nullptr;
    // Both passes must agree on the sizes of macros chosen by this mode.
    delaySlotMode = false;
    if (locationCounter) locationCounter->symbolValue = sectionCounters[0];
}

namespace {

// The global data area is addressed from the global pointer.
constexpr int32_t globalAreaStart = 0x10000000;
constexpr int32_t globalPointer = 0x10008000;

int32_t& here() {
    return locationCounter->symbolValue;
}

// Adds in unsigned arithmetic so that running past 0x7FFFFFFF wraps instead of overflowing.
void advance(int64_t bytes) {
    here() = static_cast<int32_t>(static_cast<uint32_t>(here()) + static_cast<uint32_t>(bytes));
}

// Structure members only define offsets, so nothing is emitted for them.
bool emitting() {
    return pass == 1 && !inStructure;
}

// Splits data operands into their items and the repeat count after a colon
// (outside quoted strings).
std::vector<std::string> dataItems(const char* operands, int32_t& repeat) {
    // "1,2,3:4" gives the items 1, 2 and 3 with a repeat of 4. A colon inside a quoted string is
    // ignored, and a negative count becomes 0, which emits and advances nothing.
    repeat = 1;
    std::string text = operands;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"' && (i == 0 || text[i - 1] != '\\')) quoted = !quoted;
        if (text[i] == ':' && !quoted) {
            const char* cursor = text.c_str() + i + 1;
            repeat = parseNumber(cursor);
            if (repeat < 0) repeat = 0;
            text.resize(i);
            break;
        }
    }
    return splitList(text.c_str());
}

// Writes 4-byte groups of `bytes`, lowest address in the lowest-order
// position, and a shorter record for the remainder.
void emitBytes(const std::vector<uint8_t>& bytes) {
    // Bytes 1,2,3,4,5 give data(0x04030201, 4) and then data(0x05, 1).
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::size_t count = std::min<std::size_t>(4, bytes.size() - i);
        uint32_t value = 0;
        for (std::size_t j = 0; j < count; ++j)
            value |= static_cast<uint32_t>(bytes[i + j]) << (8 * j);
        output->data(static_cast<int32_t>(value), static_cast<int>(count));
    }
}

// The listing shows at most the first four bytes, packed the same way.
void firstGroupToListing(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        listing->noCode();
        return;
    }
    const std::size_t count = std::min<std::size_t>(4, bytes.size());
    uint32_t value = 0;
    for (std::size_t j = 0; j < count; ++j)
        value |= static_cast<uint32_t>(bytes[j]) << (8 * j);
    listing->code(static_cast<int32_t>(value), static_cast<int>(count));
}

void bytesDirective(const pseudo& entry, const char* operands) {
    // Only an entry whose first argument names a format knows how to place bytes.
    const std::vector<std::string> settings = splitList(entry.arguments.c_str());
    if (settings.empty() || !formats.find(settings[0])) return;
    char delimiter = '\0';
    bool zeroTerminated = false;
    // With three settings, the delimiter is the second character of the third setting. With four
    // or more, '"' is the delimiter, and each string ends with a zero byte when the fourth setting
    // starts with '0'.
    if (settings.size() == 3) {
        delimiter = settings[2].size() > 1 ? settings[2][1] : '\0';
    } else if (settings.size() >= 4) {
        delimiter = '"';
        zeroTerminated = settings[3][0] == '0';
    }

    listing->location(here());
    int32_t repeat = 1;
    const std::vector<std::string> items = dataItems(operands, repeat);
    std::vector<uint8_t> bytes;
    for (const std::string& item : items) {
        // Items that do not open with the delimiter are expressions stored as their low byte; 300
        // becomes 44.
        if (delimiter == '\0' || item.empty() || item[0] != delimiter) {
            bytes.push_back(static_cast<uint8_t>(evaluate(item)));
            continue;
        }
        std::size_t position = 1;
        bool closed = false;
        while (position < item.size()) {
            const char c = item[position];
            if (c == '"') {
                closed = true;
                break;
            }
            if (c == '\\') {
                ++position;
                bytes.push_back(static_cast<uint8_t>(parseEscape(item.c_str(), position)));
            } else {
                bytes.push_back(static_cast<uint8_t>(c));
                ++position;
            }
        }
        // With a zero terminator, "ab" gives the three bytes 'a', 'b' and 0.
        if (closed && zeroTerminated) bytes.push_back(0);
        if (!closed) listing->syntaxError(2, static_cast<int>(std::strlen(operands)), '"');
    }
    if (pass == 1) {
        if (inStructure) {
            listing->noCode();
        } else {
            firstGroupToListing(bytes);
            for (int32_t r = 0; r < repeat; ++r)
                emitBytes(bytes);
        }
    }
    // Advances in both passes, and inside structures too, where it moves the member offset.
    advance(static_cast<int64_t>(bytes.size()) * repeat);
    currentLabel = nullptr;
}

void halfwordsDirective(const char* operands) {
    // Exponent 1, so halfwords start at even addresses.
    alignTo(1);
    listing->location(here());
    int32_t repeat = 1;
    const std::vector<std::string> items = dataItems(operands, repeat);
    std::vector<uint32_t> halves;
    for (const std::string& item : items)
        halves.push_back(static_cast<uint32_t>(evaluate(item)) & 0xFFFF);
    if (pass == 1) {
        if (inStructure || halves.empty()) {
            listing->noCode();
        } else {
            // Halfwords pair up into words, the first in the low half: 1,2,3 gives
            // data(0x00020001, 4) and data(0x0003, 2).
            const bool pair = halves.size() > 1;
            listing->code(static_cast<int32_t>(pair ? halves[0] | halves[1] << 16 : halves[0]),
                          pair ? 4 : 2);
            for (int32_t r = 0; r < repeat && !inStructure; ++r) {
                for (std::size_t i = 0; i < halves.size(); i += 2) {
                    if (i + 1 < halves.size())
                        output->data(static_cast<int32_t>(halves[i] | halves[i + 1] << 16), 4);
                    else
                        output->data(static_cast<int32_t>(halves[i]), 2);
                }
            }
        }
    }
    advance(2 * static_cast<int64_t>(halves.size()) * repeat);
    currentLabel = nullptr;
}

// Words, single-precision numbers and doublewords: every item gives a fixed
// number of 4-byte words, computed by `convert`.
template <typename Convert>
void wordsDirective(const char* operands, int alignment, int wordsPerItem, int listedWord,
                    bool labelFollows, Convert convert) {
    alignTo(alignment);
    listing->location(here());
    // Puts this line's label on the aligned address in either pass, but only when that address is
    // a multiple of 4.
    if (labelFollows && currentLabel && here() % 4 == 0) currentLabel->symbolValue = here();
    int32_t repeat = 1;
    const std::vector<std::string> items = dataItems(operands, repeat);
    std::vector<uint32_t> words;
    for (const std::string& item : items) {
        uint32_t converted[2] = {0, 0};
        convert(item, converted);
        for (int w = 0; w < wordsPerItem; ++w)
            words.push_back(converted[w]);
    }
    if (pass == 1) {
        if (inStructure || words.empty()) {
            listing->noCode();
        } else {
            // `listedWord` picks which word the listing shows; a double lists its high word.
            listing->code(static_cast<int32_t>(words[static_cast<std::size_t>(listedWord)]), 4);
            for (int32_t r = 0; r < repeat; ++r)
                for (uint32_t word : words)
                    output->data(static_cast<int32_t>(word), 4);
        }
    }
    advance(4 * static_cast<int64_t>(words.size()) * repeat);
    currentLabel = nullptr;
}

void wordItem(const std::string& item, uint32_t* out) {
    out[0] = static_cast<uint32_t>(evaluate(item));
}

void singleItem(const std::string& item, uint32_t* out) {
    // atof gives 0.0 for text that is not a number; the float's bit pattern is stored as the word.
    const float value = static_cast<float>(std::atof(item.c_str()));
    std::memcpy(out, &value, sizeof value);
}

void doublewordItem(const std::string& item, uint32_t* out) {
    const int32_t value = evaluate(item);
    out[0] = static_cast<uint32_t>(value);
    // Sign-extends to 64 bits, low word first: -2 gives 0xFFFFFFFE and then 0xFFFFFFFF.
    out[1] = value < 0 ? 0xFFFFFFFFu : 0u;
}

void doubleItem(const std::string& item, uint32_t* out) {
    const double value = std::atof(item.c_str());
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    // Low 32 bits first, then the high 32 bits.
    out[0] = static_cast<uint32_t>(bits);
    out[1] = static_cast<uint32_t>(bits >> 32);
}

void endStructure() {
    // In pass 0 the structure's label takes the offset reached, which is the structure's size when
    // it began at 0.
    if (inStructure && structureSymbol && pass == 0) structureSymbol->symbolValue = here();
    structureSymbol = nullptr;
}

void sectionDirective(const pseudo& entry, const char* operands) {
    automaticAlignment = true;
    // Inside a structure the location counter holds a member offset, and the section's own counter
    // was saved when the structure began.
    if (inStructure) {
        endStructure();
        inStructure = false;
    } else {
        sectionCounters[static_cast<std::size_t>(currentSection)] = here();
    }
    const char digit = entry.arguments.empty() ? '0' : entry.arguments[0];
    // The section number is the first character of the entry's arguments; anything other than a
    // digit means section 0.
    currentSection = digit >= '0' && digit <= '9' ? digit - '0' : 0;
    int32_t& counter = sectionCounters[static_cast<std::size_t>(currentSection)];
    const std::vector<std::string> given = splitList(operands);
    // An explicit address sets the counter. Without one, a section still at 0 whose entry has at
    // least two settings takes the number in its third setting as its origin. That origin is
    // recorded so the next pass starts there too.
    if (given.size() == 1) {
        counter = evaluate(given[0]);
    } else {
        const std::vector<std::string> settings = splitList(entry.arguments.c_str());
        if (settings.size() > 1 && counter == 0) {
            const char* cursor = settings.size() > 2 ? settings[2].c_str() : "";
            counter = parseNumber(cursor);
            sectionOrigins[static_cast<std::size_t>(currentSection)] = counter;
        }
    }
    here() = counter;
    if (pass == 1) {
        output->origin(here());
        listing->directiveFiller();
    }
    currentLabel = nullptr;
}

void alignDirective(const char* operands) {
    const char* cursor = operands;
    const int32_t n = parseNumber(cursor);
    // A count of 0 or less also switches automatic alignment off for later data directives;
    // alignTo still updates labels and origins.
    automaticAlignment = n > 0;
    alignTo(n);
    listing->directiveFiller();
}

void spaceDirective(const char* operands) {
    listing->location(here());
    listing->noCode();
    const int32_t n = evaluate(operands);
    if (n > 0)
        advance(n);
    else if (n < 0)
        listing->lineError(".space requires a positive quantity.");
    // A new origin record lets the loader skip the reserved gap.
    if (emitting()) output->origin(here());
    currentLabel = nullptr;
}

void structDirective(const char* operands) {
    // The structure starts at the given offset, or at 0 with no operand; a structure already open
    // is closed first so its label gets its size.
    const int32_t start = *operands ? evaluate(operands) : 0;
    endStructure();
    if (pass == 1) {
        if (currentLabel) {
            listing->location(currentLabel->value());
            listing->noCode();
        } else {
            listing->directiveFiller();
        }
    }
    // The section's counter is saved only when coming from a section; when one structure follows
    // another, it was saved already.
    if (!inStructure) sectionCounters[static_cast<std::size_t>(currentSection)] = here();
    inStructure = true;
    here() = start;
    structureSymbol = currentLabel;
    currentLabel = nullptr;
}

void equateDirective(const char* operands) {
    const int32_t value = evaluate(operands);
    // A label on an earlier line is not taken: both passes must agree.
    if (currentLabel && currentLabel == lineLabel)
        currentLabel->symbolValue = value;
    else
        listing->lineError("an equate needs a label on its line.");
    listing->text("         ");
    listing->code(value, 4);
    currentLabel = nullptr;
}

void externalDirective(const char* operands) {
    const std::string name = operands;
    // The name is recorded on each call. In pass 1 its current value (0 if unknown) goes out in a
    // G record.
    if (!name.empty()) externals.findOrAdd(name);
    if (pass == 1) {
        const SymbolNode* symbol = name.empty() ? nullptr : symbols.find(name);
        const int32_t value = symbol ? symbol->value() : 0;
        listing->location(value);
        listing->noCode();
        if (!name.empty()) output->global(value, name);
    }
    currentLabel = nullptr;
}

void globalDirective(const char* operands) {
    const std::vector<std::string> items = splitList(operands);
    if (items.empty() || items[0].empty()) {
        listing->directiveFiller();
        currentLabel = nullptr;
        return;
    }
    SymbolNode* symbol = symbols.findOrAdd(items[0]);
    // Allocation starts at the global area and is raised here because resetDirectives sets it to
    // 0.
    if (globalAllocation < globalAreaStart) globalAllocation = globalAreaStart;
    if (pass == 1) {
        // The variable's own address: the allocation pointer has moved on
        // past every variable by now.
        listing->location(static_cast<int32_t>(static_cast<uint32_t>(symbol->value()) +
                                               static_cast<uint32_t>(globalPointer)));
        listing->code(symbol->value(), 4);
    } else {
        // Only pass 0 allocates: the symbol gets an offset from the global pointer, and the
        // pointer moves on by the size. A first 8-byte variable gets 0x10000000 - 0x10008000 =
        // -0x8000, and the next one gets -0x7FF8.
        symbol->symbolValue = static_cast<int32_t>(static_cast<uint32_t>(globalAllocation) -
                                                   static_cast<uint32_t>(globalPointer));
        symbol->defined = 1;
        const int32_t size = items.size() > 1 ? evaluate(items[1]) : 0;
        globalAllocation = static_cast<int32_t>(static_cast<uint32_t>(globalAllocation) +
                                                static_cast<uint32_t>(size));
    }
    currentLabel = nullptr;
}

void delayDirective() {
    // Set in both passes so that both pick the same macro variants and sizes.
    delaySlotMode = true;
    if (pass == 1) {
        listing->directiveFiller();
        output->delaySlots();
    }
}

} // namespace

void alignTo(int n) {
    if (automaticAlignment && n > 0) {
        // `n` is a power-of-two exponent: n=2 moves 0x1005 to 0x1008, and counts of 31 or more use
        // 0x80000000.
        const uint32_t step = n >= 31 ? 0x80000000u : 1u << n;
        const auto location = static_cast<uint32_t>(here());
        if (location % step != 0) here() = static_cast<int32_t>((location / step + 1) * step);
    }
    if (pass == 1) {
        // Structure members only name offsets: nothing of them reaches the object file.
        if (!inStructure) output->origin(here());
    } else {
        // In pass 0, the line's label and current local label move to the padded address, so they
        // name the aligned data.
        if (currentLabel) currentLabel->symbolValue = here();
        moveCurrentLocalLabel(here());
    }
}

bool pseudo::process(const char* operands) {
    switch (kind) {
    case Kind::Section:
        sectionDirective(*this, operands);
        break;
    case Kind::Align:
        alignDirective(operands);
        break;
    case Kind::Bytes:
        bytesDirective(*this, operands);
        break;
    case Kind::Halfwords:
        halfwordsDirective(operands);
        break;
    case Kind::Words:
        wordsDirective(operands, 2, 1, 0, true, wordItem);
        break;
    case Kind::Single:
        wordsDirective(operands, 2, 1, 0, false, singleItem);
        break;
    case Kind::Doublewords:
        wordsDirective(operands, 3, 2, 0, false, doublewordItem);
        break;
    case Kind::Double:
        wordsDirective(operands, 3, 2, 1, false, doubleItem);
        break;
    case Kind::Space:
        spaceDirective(operands);
        break;
    case Kind::Struct:
        structDirective(operands);
        break;
    case Kind::Equate:
        equateDirective(operands);
        break;
    case Kind::External:
        externalDirective(operands);
        break;
    case Kind::Global:
        globalDirective(operands);
        break;
    case Kind::Delay:
        delayDirective();
        break;
    case Kind::Repeat:
    case Kind::NoData:
    case Kind::Unknown:
        break; // these do nothing, not even a listing column
    }
    return false;
}
