/*
 * Tests RunOptions::parse, which reads a command-line list into the options and returns false with
 * a message when the list is wrong. The parsed helper expects success and returns the filled
 * options; the second test expects every bad list to be refused with a non-empty error. Options
 * may come before or after the file, and both "--opt value" and "--opt=value" work.
 */
#include <gtest/gtest.h>

#include "RunOptions.h"

namespace {

// The error text is streamed only when parse fails, so a failing call shows why.
RunOptions parsed(const QStringList& arguments) {
    RunOptions options;
    QString error;
    EXPECT_TRUE(options.parse(arguments, error)) << error.toStdString();
    return options;
}

TEST(RunOptions, ReadsEveryOptionInBothSpellings) {
    RunOptions options = parsed({"--max-steps", "500", "--stats", "--json", "out.json", "p.asm"});
    EXPECT_EQ(options.file, "p.asm");
    EXPECT_EQ(options.maxSteps, 500u);
    EXPECT_TRUE(options.stats);
    EXPECT_EQ(options.jsonPath, "out.json");

    // 4294967295 is the largest 32-bit unsigned value and is accepted; 4294967296, 0 and -5 are
    // refused below.
    options = parsed({"p.obj", "--max-steps=4294967295", "--json=r.json"});
    EXPECT_EQ(options.maxSteps, 4294967295u);
    EXPECT_EQ(options.jsonPath, "r.json");
    EXPECT_FALSE(options.stats);

    // After "--" a name that starts with a dash is the file.
    EXPECT_EQ(parsed({"--", "-odd.asm"}).file, "-odd.asm");
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"-h"}).help);
}

TEST(RunOptions, MistakesAreRefusedWithAMessage) {
    // The cases are: no file, only an option, two files, a step count that is zero, negative, too
    // large or followed by junk, a value missing at the end, an empty --json= and an unknown
    // option.
    const QStringList cases[] = {
        {},
        {"--stats"},
        {"a.asm", "b.asm"},
        {"--max-steps", "0", "a.asm"},
        {"--max-steps", "-5", "a.asm"},
        {"--max-steps", "4294967296", "a.asm"},
        {"--max-steps", "12x", "a.asm"},
        {"a.asm", "--max-steps"},
        {"--json=", "a.asm"},
        {"a.asm", "--json"},
        {"--verbose", "a.asm"},
    };
    for (const QStringList& arguments : cases) {
        RunOptions options;
        QString error;
        EXPECT_FALSE(options.parse(arguments, error)) << arguments.join(' ').toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
}

} // namespace
