// The state of one assembler run and the driver that sequences it.
#pragma once

#include <bitset>
#include <cstdint>
#include <string>

class Listing;
class OutputC;
class SymbolNode;

// One bit per 7-bit character code; characters with the high bit set are
// never members.
class OperatorSet {
public:
    void add(const char* characters) {
        for (; *characters; ++characters)
            bits.set(static_cast<unsigned char>(*characters));
    }
    bool contains(char c) const {
        const auto code = static_cast<unsigned char>(c);
        return code < 128 && bits.test(code);
    }

private:
    std::bitset<128> bits;
};

extern OperatorSet binaryOperators;
extern OperatorSet unaryOperators;

extern bool noWait;
extern int pass; // 0 during the first pass, 1 during the second

extern int errors; // never reset between the passes
extern int warnings;
extern int streamErrors; // failed writes to the object file

extern Listing* listing;
extern OutputC* output;

// Settings read from the architecture file.
extern std::string commentIntroducer; // one or two characters
extern char labelTerminator;          // NUL when the file names none
extern char delaySlotSection;         // '-' until a "delayslot" line, then '+'

// The symbol "PC": its value is the location counter.
extern SymbolNode* locationCounter;
// The label of the line being assembled, if any. In the first pass it stays
// set over following lines until a directive or instruction takes it.
extern SymbolNode* currentLabel;
// The label written on the line being assembled itself, if any.
extern SymbolNode* lineLabel;
// The line being assembled as read (control characters turned into blanks),
// for operations that write their own listing lines.
extern std::string lineAsRead;

// Clears every table and setting, as at the start of a process.
void resetAssembler();

// Assembles one line of source text; `line` is changed in place.
void assembleLine(char* line);
// Runs one pass over the source; returns the error count.
int assemblePass(const std::string& sourcePath);

// The whole program: command line, passes, output files. Returns the exit code.
int runAssembler(int argc, char** argv);
