// Directives (pseudo-operations) and the section and structure state they keep.
#pragma once

#include "Symbols.h"

#include <array>

class pseudo : public SymbolNode {
public:
    enum class Kind {
        Unknown,
        Align,
        Bytes,
        Halfwords,
        Words,
        Single,
        Doublewords,
        Double,
        NoData,
        Section,
        Space,
        External,
        Repeat,
        Struct,
        Equate,
        Global,
        Delay
    };

    pseudo(const std::string& name, Kind kind, std::string arguments)
        : SymbolNode(name, 0, 1), kind(kind), arguments(std::move(arguments)) {}

    Kind kind;
    std::string arguments; // the architecture line's text after the kind

    bool process(const char* operands) override;
};

// Maps a kind word and its argument text of the architecture file to a kind;
// Kind::Unknown for words outside the list.
pseudo::Kind pseudoKind(const std::string& kindWord, const std::string& arguments,
                        const std::string& name);

extern std::array<int32_t, 10> sectionCounters;
extern std::array<int32_t, 10> sectionOrigins;
extern int currentSection;
extern bool automaticAlignment;
extern bool inStructure;
extern SymbolNode* structureSymbol;
extern bool delaySlotMode;

// Resets the directive state at the start of a pass: counters from origins,
// section 0 current, location counter at its start.
void startPassSections();
// Clears every directive setting, origins included.
void resetDirectives();
// Rounds the location counter up to a multiple of 2^n (automatic alignment only).
void alignTo(int n);
