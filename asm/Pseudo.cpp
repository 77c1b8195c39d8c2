#include "Pseudo.h"

#include "Assembler.h"
#include "Listing.h"
#include "My_string_ops.h"
#include "Output.h"

std::array<int32_t, 10> sectionCounters{};
std::array<int32_t, 10> sectionOrigins{};
int currentSection = 0;
bool automaticAlignment = true;
bool inStructure = false;
SymbolNode* structureSymbol = nullptr;
bool delaySlotMode = false;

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
}

void startPassSections() {
    currentSection = 0;
    sectionCounters = sectionOrigins;
    automaticAlignment = true;
    inStructure = false;
    structureSymbol = nullptr;
    if (locationCounter) locationCounter->symbolValue = sectionCounters[0];
}

void alignTo(int n) {
    (void)n;
}

bool pseudo::process(const char*) {
    listing->directiveFiller();
    currentLabel = nullptr;
    return false;
}
