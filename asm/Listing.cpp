/*
 * Formats the listing columns and reports diagnostics. Columns are written only in pass 1, and
 * only while a listing stream is set. Line numbers count up in both passes, so messages from
 * either pass carry them. Each diagnostic goes to the log, when one is open, and then to standard
 * error; the counted ones raise the global errors, which errorCount returns.
 */
#include "Listing.h"

#include "Assembler.h"

#include <cstdio>

namespace {

const char hexDigits[] = "0123456789abcdef";

// Writes `digits` lower-case hex digits of `value`, zero-filled.
void toHex(char* out, uint32_t value, int digits) {
    // Digits are filled from the right, so high digits that do not fit are dropped. For example
    // 0x1A with 4 digits gives "001a".
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = hexDigits[value & 0xF];
        value >>= 4;
    }
}

} // namespace

void Listing::write(const char* data, std::size_t size) {
    if (pass == 1 && listingStream) listingStream->write(data, static_cast<std::streamsize>(size));
}

void Listing::nextLine(bool advance, bool reset) {
    if (reset) {
        lineNumber = 0;
        return;
    }
    if (advance) ++lineNumber;
    if (pass != 1) return;
    char column[24];
    const int length = std::snprintf(column, sizeof column, "%5d ", lineNumber);
    write(column, static_cast<std::size_t>(length));
}

void Listing::location(int32_t address) {
    if (pass != 1) return;
    char column[9];
    toHex(column, static_cast<uint32_t>(address), 8);
    column[8] = ' ';
    write(column, 9);
}

void Listing::code(int32_t value, int bytes) {
    if (pass != 1) return;
    if (bytes < 1) bytes = 1;
    if (bytes > 4) bytes = 4;
    uint32_t masked = static_cast<uint32_t>(value);
    // Four bytes are not masked, because shifting 1u by 32 is undefined. For example -1 in 2 bytes
    // gives "ffff".
    if (bytes <= 3) masked &= (1u << (8 * bytes)) - 1;
    char column[9];
    toHex(column, masked, 2 * bytes);
    column[2 * bytes] = '\t';
    write(column, static_cast<std::size_t>(2 * bytes + 1));
}

void Listing::text(const char* s) {
    if (pass != 1) return;
    write(s, std::char_traits<char>::length(s));
}

// These fillers check no pass here: write does that.
void Listing::noCode() {
    write("        \t", 9);
}
void Listing::endPass() {
    write("                 \t", 18);
}
void Listing::blankLine() {
    write("                  ", 18);
}
void Listing::directiveFiller() {
    write("                 \t", 18);
}

int Listing::errorCount() const {
    return errors;
}

// Counted diagnostics raise the global errors, which is never reset between the passes.
void Listing::report(const std::string& message, bool counts, bool flush) {
    if (logStream) {
        logStream->write(message.data(), static_cast<std::streamsize>(message.size()));
        if (flush) logStream->flush();
    }
    std::fwrite(message.data(), 1, message.size(), stderr);
    if (flush) std::fflush(stderr);
    if (counts) ++errors;
}

void Listing::lineError(const std::string& text) {
    report("line " + std::to_string(lineNumber) + " " + text + "\n", true, true);
}

void Listing::undefinedOperation(int character, int field) {
    report("line " + std::to_string(lineNumber) +
               " undefined opcode or wrong number or type of operands at character " +
               std::to_string(character) + " in field " + std::to_string(field) + "\n",
           true, true);
}

void Listing::syntaxError(int field, int character, char expected) {
    std::string message = "line " + std::to_string(lineNumber) + " field " + std::to_string(field) +
                          " Syntax error at character " + std::to_string(character) +
                          " - expected: ";
    // An operand expected to end the field has no character to show.
    if (expected != '\0') message += expected;
    report(message + "\n", true, true);
}

void Listing::duplicateLabel(const std::string& label) {
    ++warnings;
    report("Warning, duplicate label:" + label + " on line " + std::to_string(lineNumber) + ".\n",
           false, false);
}

void Listing::illegalUnary(char op) {
    report("line " + std::to_string(lineNumber) + " illegal unary operator " + std::string(1, op) +
               "\n",
           true, true);
}

void Listing::undefinedSymbol(const std::string& name) {
    report("line " + std::to_string(lineNumber) + " undefined symbol " + name + "\n", true, true);
}

void Listing::sourceOpenFailed(const std::string& path) {
    report("Source file failed to open.\n" + path + "\n", true, true);
}

void Listing::adfOpenFailed(const std::string& path) {
    report("error opening adf file\n" + path + "\n", true, true);
}

void Listing::error(const std::string& message) {
    report(message, true, true);
}
