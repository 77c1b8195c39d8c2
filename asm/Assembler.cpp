/*
 * Drives one run of the assembler. It resets the shared globals, reads the command line, loads the
 * architecture file from the program's folder, then runs two passes over the source and writes the
 * log, listing, object and signature files. Pass 0 defines labels. Pass 1 runs only when pass 0
 * left no errors and the object file opened, and it is the only pass whose listing columns are
 * written. Each line gets its control characters blanked and is split into fields; its label is
 * handled, and an operation key built from the mnemonic and operands picks an entry whose process
 * does the rest.
 */
#include "Assembler.h"

#include "Architecture.h"
#include "Listing.h"
#include "Locallabel.h"
#include "My_string_ops.h"
#include "Output.h"
#include "Pseudo.h"
#include "Symbols.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace {

const char banner[] = "Rori Zudidazuv Azo 3.0";
// Longest source line; the rest of a longer line is skipped.
constexpr std::size_t maxSourceLine = 159;
// Arguments beyond the program name and four more are not looked at.
constexpr int maxArguments = 5;
// Arguments copied into the log are cut to this many characters.
constexpr std::size_t maxEchoedArgument = 160;

Listing defaultListing;
OutputC defaultOutput(nullptr);

// This blocks until a line is read from standard input. Each caller skips it when -w was given.
void waitForKey() {
    std::fputs("press enter to exit\n", stderr);
    std::fflush(stderr);
    std::getchar();
}

// A file counts as existing only when it can be opened for reading.
bool fileExists(const std::string& path) {
    std::ifstream probe(path, std::ios::binary);
    return static_cast<bool>(probe);
}

// The folder of the running program, ending in '/'.
std::string programDirectory(const char* argv0) {
    // A program name with a '/' gives its own folder. Otherwise the folder comes from the
    // /proc/self/exe link, and a failed lookup gives an empty folder.
    const std::string invoked = argv0 ? argv0 : "";
    const std::size_t slash = invoked.rfind('/');
    if (slash != std::string::npos) return invoked.substr(0, slash + 1);
    char path[4096];
    // readlink writes no terminating NUL, so only the returned length is used.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    const std::string executable(path, static_cast<std::size_t>(length));
    const std::size_t lastSlash = executable.rfind('/');
    return lastSlash == std::string::npos ? "" : executable.substr(0, lastSlash + 1);
}

// The characters before the first '.', then "b", then at most four more from
// that '.' on; with its extension replaced by "sig".
std::string temporarySignatureName(const std::string& fileName) {
    // For example "prog.asm" becomes "progb.asm" before its extension is replaced with "sig".
    const std::size_t dot = fileName.find('.');
    std::string name;
    if (dot == std::string::npos)
        name = fileName + "b";
    else
        name = fileName.substr(0, dot) + "b" + fileName.substr(dot, 4);
    return replaceExtension(name, "sig");
}

// Pass 0 enters the label with the location counter's value. Pass 1 only looks the label up, so
// currentLabel points at the first-pass entry.
void defineLabel(const std::string& name) {
    const int32_t here = locationCounter->symbolValue;
    if (pass != 0) {
        currentLabel = symbols.find(name);
        return;
    }
    auto* node = new SymbolNode(name, here, 1);
    SymbolNode* entry = symbols.insert(node, true);
    if (entry == node) {
        currentLabel = node;
        return;
    }
    // A duplicate is only a warning: it does not add to the error count.
    delete node;
    // The first definition stands for the label, as it will in the second pass.
    currentLabel = entry;
    listing->duplicateLabel(name);
}

void handleLabel(const char* field, const std::vector<char*>& fields) {
    std::string label = field;
    // With ':' as the terminator, "loop:" becomes "loop". A field that was only the terminator
    // leaves an empty label, which is ignored.
    if (labelTerminator != '\0' && label.back() == labelTerminator) label.pop_back();
    if (label.empty()) return;
    if (inStructure) {
        const bool namesStructure = fields.size() >= 2 && std::strcmp(fields[1], ".struct") == 0;
        // Inside a structure, the label on the .struct line names the structure itself, and other
        // labels become "structure.label".
        if (namesStructure || !structureSymbol)
            defineLabel(label);
        else
            defineLabel(structureSymbol->name + "." + label);
    } else if (isLocalLabelName(label)) {
        if (pass == 0) defineLocalLabel(label);
        // A local label never becomes currentLabel, so no directive on a later line takes it as
        // its own.
        currentLabel = nullptr;
    } else {
        defineLabel(label);
    }
}

} // namespace

OperatorSet binaryOperators;
OperatorSet unaryOperators;
bool noWait = false;
int pass = 0;
int errors = 0;
int warnings = 0;
int streamErrors = 0;
Listing* listing = &defaultListing;
OutputC* output = &defaultOutput;
std::string commentIntroducer = "//";
char labelTerminator = '\0';
char delaySlotSection = '-';
SymbolNode* locationCounter = nullptr;
SymbolNode* currentLabel = nullptr;
SymbolNode* lineLabel = nullptr;
std::string lineAsRead;

// The operator sets are rebuilt from scratch, and every table is cleared. readArchitecture must
// therefore run after this call, or its definitions are lost.
void resetAssembler() {
    binaryOperators = OperatorSet();
    unaryOperators = OperatorSet();
    binaryOperators.add("*/|&^<>=+-");
    unaryOperators.add("'~!-+");
    noWait = false;
    pass = 0;
    errors = warnings = streamErrors = 0;
    defaultListing = Listing();
    listing = &defaultListing;
    output = &defaultOutput;
    commentIntroducer = "//";
    labelTerminator = '\0';
    delaySlotSection = '-';
    locationCounter = nullptr;
    currentLabel = nullptr;
    lineLabel = nullptr;
    currentLocalLabel = nullptr;
    symbols.clear();
    operations.clear();
    formats.clear();
    externals.clear();
    localLabels.clear();
    resetDirectives();
}

void assembleLine(char* line) {
    // Control characters other than tab become blanks, so the splitting and the listing both see
    // them as blanks.
    for (char* p = line; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if ((c < 0x20 && c != '\t') || c == 0x7F) *p = ' ';
    }
    const std::string asRead = line;

    std::vector<char*> fields;
    const int fieldCount = splitFields(line, fields);
    lineLabel = nullptr;
    if (fields[0][0] != '\0') {
        handleLabel(fields[0], fields);
        // This stays null for a local label, because handleLabel clears currentLabel for those.
        lineLabel = currentLabel;
    }

    bool echoed = false;
    if (fieldCount >= 2) {
        std::string operands = fieldCount >= 3 ? fields[2] : "";
        // Operands typed with blanks after the commas ("add $t0, $t1, $t2",
        // ".word 1, 2, 3"): an operand field that ends in a comma goes on in
        // the next field. Taken as it stands, the line would lose the rest.
        for (int next = 3; next < fieldCount && !operands.empty() && operands.back() == ','; ++next)
            operands += fields[next];
        // The operands take part in the key, so the same mnemonic finds different entries for
        // different operand shapes, as the opcode keys were built.
        const std::string key =
            operationKey(fields[1], fieldCount >= 3 ? operands.c_str() : nullptr);
        SymbolNode* entry = operations.find(key);
        // lineAsRead is set before process runs, for operations that write the listing line
        // themselves.
        lineAsRead = asRead;
        if (entry) {
            // process reports whether it already echoed the source text. When it did not, the text
            // is appended below.
            echoed = entry->process(operands.c_str());
        } else {
            // An unknown key is a counted error, reported against field 2.
            listing->undefinedOperation(0, 2);
            listing->blankLine();
        }
        // After any operation, no later line can move the local label.
        currentLocalLabel = nullptr;
    } else {
        listing->blankLine();
    }
    if (!echoed) {
        listing->text(asRead.c_str());
        listing->text("\n");
    }
    // In pass 0 a label on a line by itself carries over to the next operation. In pass 1 the
    // label is dropped at the end of every line.
    if (pass == 1) currentLabel = nullptr;
}

int assemblePass(const std::string& sourcePath) {
    // The nextLine call resets the line number to 0 for this pass.
    locationCounter = symbols.find("PC");
    listing->nextLine(false, true);
    if (!locationCounter) {
        listing->error("The architecture file does not define the location counter PC; "
                       "nothing can be assembled.\n");
        // The returned count is the global error total, so pass 1 also counts the errors of pass
        // 0.
        return listing->errorCount();
    }
    startPassSections();

    std::error_code ignored;
    std::ifstream source;
    // A folder opens as a stream on this system but has no lines to read.
    if (!std::filesystem::is_directory(sourcePath, ignored))
        source.open(sourcePath, std::ios::binary);
    if (!source.is_open()) {
        // Only pass 0 reports the failed open, so the message appears once.
        if (pass == 0) listing->sourceOpenFailed(sourcePath);
    } else {
        std::string line;
        while (std::getline(source, line)) {
            listing->nextLine(true, false);
            // Lines are cut to maxSourceLine characters before they are assembled.
            if (line.size() > maxSourceLine) line.resize(maxSourceLine);
            assembleLine(line.data());
        }
    }
    listing->endPass();
    return listing->errorCount();
}

int runAssembler(int argc, char** argv) {
    resetAssembler();
    // Only the program name and the next four arguments are looked at.
    const int argumentCount = argc < maxArguments ? argc : maxArguments;

    std::fprintf(stderr, "%s\n", banner);
    for (int i = 0; i < argumentCount; ++i)
        std::fprintf(stderr, "%s\n", argv[i]);
    std::fprintf(stderr, "\n");

    const char* sourceArgument = nullptr;
    for (int i = 1; i < argumentCount; ++i) {
        // An argument starting with '-' is an option. -w or -W sets noWait, and other options are
        // ignored. The first argument without a dash is the source.
        if (argv[i][0] == '-') {
            if (argv[i][1] == 'w' || argv[i][1] == 'W') noWait = true;
        } else if (!sourceArgument) {
            sourceArgument = argv[i];
        }
    }
    if (!sourceArgument) {
        std::fputs("This assembler requires a source parameter.\n", stderr);
        std::fflush(stderr);
        std::getchar();
        return 1;
    }

    const std::string argument = sourceArgument;
    // The path is split at its last '/' or '\'. For example "src\prog" gives the folder "src/" and
    // the file "prog".
    const std::size_t separator = argument.find_last_of("/\\");
    std::string directory = separator == std::string::npos ? "" : argument.substr(0, separator + 1);
    // A folder written the Windows way is still a folder here.
    for (char& c : directory)
        if (c == '\\') c = '/';
    const std::string fileName =
        separator == std::string::npos ? argument : argument.substr(separator + 1);

    readArchitecture(programDirectory(argv[0]), "Mips1.adf");

    std::string sourcePath = joinPath(directory, replaceExtension(fileName, "asm"));
    // The name with its extension replaced by "asm" is tried first. When that file is absent but
    // the name as typed exists, for example "prog.s", the name as typed is used.
    if (!fileExists(sourcePath) && fileExists(joinPath(directory, fileName)))
        sourcePath = joinPath(directory, fileName);
    const std::string objectPath = joinPath(directory, replaceExtension(fileName, "obj"));
    const std::string listingPath = joinPath(directory, replaceExtension(fileName, "lst"));
    const std::string logPath = joinPath(directory, replaceExtension(fileName, "log"));

    std::ofstream log(logPath, std::ios::binary | std::ios::trunc);
    if (log) {
        // The listing keeps a pointer to this local stream, which is cleared again before the
        // stream closes.
        listing->logStream = &log;
        log << banner << '\n';
        for (int i = 0; i < argumentCount; ++i)
            log << std::string(argv[i]).substr(0, maxEchoedArgument) << '\n';
        log.flush();
    }

    pass = 0;
    std::ofstream listingFile(listingPath, std::ios::binary | std::ios::trunc);
    if (listingFile) listing->listingStream = &listingFile;
    // Pass 0 always runs. Listing columns go to the listing stream only in pass 1.
    if (assemblePass(sourcePath) != 0 && !noWait) waitForKey();

    pass = 1;
    std::ofstream objectFile(objectPath, std::ios::binary | std::ios::trunc);
    // OutputC is given a null stream when the object file did not open.
    OutputC objectOutput(objectFile ? &objectFile : nullptr);
    output = &objectOutput;
    if (objectFile) {
        if (listing->errorCount() == 0) {
            if (assemblePass(sourcePath) != 0 && !noWait) waitForKey();
            // A write that failed only when the buffer went out is a stream error too.
            objectFile.flush();
            // The flush makes a write that fails only when the buffer empties show up in bad().
            if (objectFile.bad()) ++streamErrors;
        }
    } else {
        std::fputs(".obj file failed to open.\n", stderr);
        if (!noWait) waitForKey();
        if (log) log << ".obj file failed to open.\n";
        // Without an object file there is no program: the build has failed.
        ++errors;
    }

    if (streamErrors != 0) {
        if (log) log << streamErrors << " Stream error(s) present.\n";
        if (!noWait) {
            std::fputs("Stream error(s) present.\n", stderr);
            waitForKey();
        }
    }

    // The signature is written to a temporary name first and then renamed over the .sig file. It
    // holds "fail" and a newline after any error or stream error, and otherwise a newline only.
    const std::string temporaryPath = joinPath(directory, temporarySignatureName(fileName));
    const std::string signaturePath = joinPath(directory, replaceExtension(fileName, "sig"));
    {
        std::ofstream signature(temporaryPath, std::ios::binary | std::ios::trunc);
        if (errors > 0 || streamErrors != 0) signature << "fail";
        signature << '\n';
        if (!signature.flush()) std::fprintf(stderr, "cannot write %s\n", temporaryPath.c_str());
    }
    std::remove(signaturePath.c_str());
    if (std::rename(temporaryPath.c_str(), signaturePath.c_str()) != 0)
        std::fprintf(stderr, "cannot create %s\n", signaturePath.c_str());

    listingFile.close();
    objectFile.close();
    // The default output is put back because objectOutput is about to go out of scope.
    output = &defaultOutput;
    listing->listingStream = nullptr;
    listing->logStream = nullptr;
    log.close();
    return 0;
}
