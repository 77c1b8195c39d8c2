/*
 * Turns the command-line words after the program name into the fields of RunOptions and supplies
 * the help text. parse walks the words once. The first word that is not an option becomes the
 * program file, and every option that takes a value goes through takeValue. parse stops at the
 * first mistake and leaves a message for main to print. usage lists the same exit statuses that
 * ExitStatus.h defines.
 */
#include "RunOptions.h"

#include <limits>

namespace {

// "--name VALUE" or "--name=VALUE"; advances `index` past what it used.
bool takeValue(const QStringList& arguments, int& index, const QString& name, QString& value,
               QString& error) {
    const QString& argument = arguments[index];
    // The inline form may carry an empty value, as in --json=, and each caller decides whether
    // that is allowed.
    if (argument.startsWith(name + "=")) {
        value = argument.mid(name.size() + 1);
        return true;
    }
    if (index + 1 >= arguments.size()) {
        error = name + " needs a value";
        return false;
    }
    // The next word is taken even if it starts with a dash. Moving index past it keeps the
    // caller's loop from reading the value as a file or an option.
    value = arguments[++index];
    return true;
}

} // namespace

bool RunOptions::parse(const QStringList& arguments, QString& error) {
    bool optionsEnded = false;
    for (int index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        // A lone - is not an option and is taken as the file name. After -- every word is a file
        // name, including ones that start with a dash.
        const bool isOption = !optionsEnded && argument.startsWith("-") && argument != "-";
        if (!isOption) {
            // A second file name is an error rather than a replacement for the first.
            if (!file.isEmpty()) {
                error = "only one program file may be given (also " + argument + ")";
                return false;
            }
            file = argument;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--stats") {
            stats = true;
        } else if (argument == "--max-steps" || argument.startsWith("--max-steps=")) {
            QString value;
            if (!takeValue(arguments, index, "--max-steps", value, error)) return false;
            bool ok = false;
            const qulonglong steps = value.toULongLong(&ok, 10);
            // Zero is refused because maxSteps 0 means no limit. For example, 4294967296 exceeds
            // the uint32_t maximum and is refused rather than wrapped.
            if (!ok || steps == 0 || steps > std::numeric_limits<uint32_t>::max()) {
                error =
                    "--max-steps takes a whole number from 1 to 4294967295, not \"" + value + "\"";
                return false;
            }
            // A repeated --max-steps or --json simply overwrites the earlier value.
            maxSteps = static_cast<uint32_t>(steps);
        } else if (argument == "--json" || argument.startsWith("--json=")) {
            if (!takeValue(arguments, index, "--json", jsonPath, error)) return false;
            if (jsonPath.isEmpty()) {
                error = "--json needs a file name";
                return false;
            }
        } else {
            error = "unknown option " + argument;
            return false;
        }
    }
    // With --help the missing file is forgiven, so velmar-run --help alone succeeds.
    if (file.isEmpty() && !help) {
        error = "no program file given";
        return false;
    }
    return true;
}

const char* RunOptions::usage() {
    return "Usage: velmar-run [options] FILE\n"
           "Builds FILE (.asm or .s) with the Assembler, or loads FILE (.obj), and runs it\n"
           "on the simulated MIPS machine. Printed text goes to standard output, read\n"
           "services read standard input.\n"
           "\n"
           "Options:\n"
           "  --max-steps N  stop after N instructions (1 to 4294967295)\n"
           "  --stats        print instructions executed, seconds and instructions per\n"
           "                 second on standard error\n"
           "  --json FILE    write how the run ended and the final registers to FILE\n"
           "  -h, --help     show this text\n"
           "\n"
           "End of input: a line read gives an empty line (read integer gives 0), read\n"
           "character gives -1.\n"
           "\n"
           "Exit status:\n"
           "  0      the program ended with the exit service (or returned from main)\n"
           "  N      the low 8 bits of $a0 given to the exit-with-value service\n"
           "  121    assembly failed, or the object file has no runnable code\n"
           "  122    the program stopped on an exception or a fatal machine error\n"
           "  124    the step limit was reached\n"
           "  125    usage error, missing or unreadable file, Assembler not found\n";
}
