// The listing columns and every diagnostic of a run.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

class Listing {
public:
    // Either stream may be null (not open yet, or not wanted).
    std::ostream* listingStream = nullptr;
    std::ostream* logStream = nullptr;

    int lineNumber = 0;

    void nextLine(bool advance, bool reset);
    void location(int32_t address);
    void code(int32_t value, int bytes);
    void text(const char* s);
    void noCode();
    void endPass();
    // Blank filler for lines that generate nothing: 18 blanks.
    void blankLine();
    // Filler for directives that place nothing: 17 blanks and a tab.
    void directiveFiller();
    int errorCount() const;

    // Diagnostics: each goes to the log, then to standard error.
    void lineError(const std::string& text);
    void undefinedOperation(int character, int field);
    void syntaxError(int field, int character, char expected);
    void duplicateLabel(const std::string& label);
    void illegalUnary(char op);
    void undefinedSymbol(const std::string& name);
    void sourceOpenFailed(const std::string& path);
    void adfOpenFailed(const std::string& path);
    // Free-form diagnostic that counts as an error (`message` ends in a newline).
    void error(const std::string& message);

private:
    void report(const std::string& message, bool counts, bool flush);
    void write(const char* data, std::size_t size);
};
