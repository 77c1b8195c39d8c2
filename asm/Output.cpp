/*
 * Writes object-file records as text lines. An origin is '*' and eight hex digits, data is two to
 * eight hex digits, a global is 'G', an address, a blank and a name, and the delay-slot switch is
 * "Y". Every record goes through put, which does nothing without a stream. On a write failure, put
 * logs a note, clears the error, writes a newline and counts the error.
 */
#include "Output.h"

#include "Assembler.h"
#include "Listing.h"

#include <cstdio>

namespace {

const char hexDigits[] = "0123456789abcdef";

// Writes exactly `digits` lowercase digits, filling from the right; higher digits are dropped.
void toHex(char* out, uint32_t value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = hexDigits[value & 0xF];
        value >>= 4;
    }
}

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%x", value);
    return text;
}

} // namespace

void OutputC::put(const char* record, std::size_t size, const std::string& failureNote) {
    if (!objectStream) return;
    objectStream->write(record, static_cast<std::streamsize>(size));
    if (!objectStream->bad()) return;
    if (listing && listing->logStream) *listing->logStream << failureNote << '\n';
    objectStream->clear();
    *objectStream << '\n';
    ++streamErrors;
}

void OutputC::origin(int32_t address) {
    char record[10];
    record[0] = '*';
    toHex(record + 1, static_cast<uint32_t>(address), 8);
    record[9] = '\n';
    put(record, sizeof record, "Error printing *" + hex(static_cast<uint32_t>(address)));
}

void OutputC::data(int32_t value, int bytes) {
    if (bytes < 1) bytes = 1;
    if (bytes > 4) bytes = 4;
    uint32_t masked = static_cast<uint32_t>(value);
    // Four bytes skip the mask, since shifting by 32 is undefined; -1 written as two bytes becomes
    // "ffff".
    if (bytes <= 3) masked &= (1u << (8 * bytes)) - 1;
    char record[9];
    toHex(record, masked, 2 * bytes);
    record[2 * bytes] = '\n';
    put(record, static_cast<std::size_t>(2 * bytes + 1), "Error printing " + hex(masked));
}

void OutputC::global(int32_t address, const std::string& name) {
    // Position 9 stays a blank, separating the address from the name.
    std::string record(10, ' ');
    record[0] = 'G';
    toHex(&record[1], static_cast<uint32_t>(address), 8);
    record += name;
    record += '\n';
    put(record.data(), record.size(),
        "Error printing G" + hex(static_cast<uint32_t>(address)) + " " + name);
}

void OutputC::delaySlots() {
    put("Y\n", 2, "Error printing Y");
}
