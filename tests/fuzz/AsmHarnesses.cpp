/*
 * Fuzz harnesses for the assembler. One passes input to the expression evaluator after loading the
 * architecture once. One writes the input as the architecture file beside a fixed program, and one
 * writes it as the program beside the configured architecture. runHarness picks a harness by
 * target name. The file-based harnesses create their folder and fixed file on the first call only,
 * then overwrite just the fuzzed file and call the assembler entry point with a built argument
 * list. All files live under one temporary folder per process, which is removed at exit.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Architecture.h"
#include "Assembler.h"
#include "Harnesses.h"
#include "Listing.h"
#include "My_string_ops.h"

namespace fuzz {

namespace {

void writeFile(const std::string& path, const char* data, std::size_t size) {
    // Truncating makes sure bytes from a longer earlier input do not survive into this one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

// A folder holding a Mips1.adf, so that an Assembler whose program path
// points into it reads that file.
std::string assemblerFolder(const std::string& name) {
    const std::string folder = scratchFolder() + name + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

int runAssemblerIn(const std::string& folder) {
    std::string program = folder + "Assembler";
    std::string option = "-W";
    std::string source = folder + "prog.asm";
    // The array ends with a null pointer and its count is passed as 3; it points into local
    // strings, so it is valid only for this call.
    char* arguments[] = {program.data(), option.data(), source.data(), nullptr};
    return runAssembler(3, arguments);
}

// Uses every kind of line the shipped architecture file defines: registers,
// formats, opcodes with register, immediate, displacement and relative
// operands, the built-in li and la, macros in both delay-slot variants and
// the data directives.
const char fixedSource[] = "main:\tadd\t$t0,$t1,$t2\n"
                           "\taddi\t$t0,$t0,-1\n"
                           "\tlw\t$t0,8($sp)\n"
                           "\tsw\t$t0,($sp)\n"
                           "\tli\t$t0,0x12345678\n"
                           "\tla\t$a0,msg\n"
                           "\tmove\t$t1,$t2\n"
                           "1:\tbeq\t$t0,$0,1b\n"
                           "\tb\t2f\n"
                           "2:\tj\tmain\n"
                           "\tsyscall\n"
                           "\t.data\n"
                           "msg:\t.asciiz\t\"hi\\n\"\n"
                           "\t.word\t1,2,3\n"
                           "\t.align\t2\n"
                           "\t.space\t8\n"
                           "\t.text\n"
                           "\t.delay\n"
                           "\tb\tmain\n";

} // namespace

void evaluateExpression(const uint8_t* data, std::size_t size) {
    // The architecture is loaded once per process from the directory and file name of
    // FUZZ_ARCHITECTURE; the directory gets a trailing slash.
    static const bool ready = [] {
        resetAssembler();
        readArchitecture(std::filesystem::path(FUZZ_ARCHITECTURE).parent_path().string() + "/",
                         std::filesystem::path(FUZZ_ARCHITECTURE).filename().string());
        listing->logStream = nullptr;
        return true;
    }();
    (void)ready;
    if (size == 0) return;
    // The low bit of the first byte selects the pass, and the rest is the expression: bytes 0x01
    // '1' '+' '2' set pass 1 and evaluate "1+2".
    pass = data[0] & 1;
    evaluate(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
}

void readArchitectureFile(const uint8_t* data, std::size_t size) {
    // Only the first call writes the fixed program; each later call replaces just Mips1.adf, so
    // the same source meets every fuzzed architecture.
    static const std::string folder = [] {
        const std::string path = assemblerFolder("architecture");
        writeFile(path + "prog.asm", fixedSource, sizeof fixedSource - 1);
        return path;
    }();
    writeFile(folder + "Mips1.adf", reinterpret_cast<const char*>(data), size);
    runAssemblerIn(folder);
}

void assembleSource(const uint8_t* data, std::size_t size) {
    // The mirror of the previous harness: the configured architecture is copied once and only
    // prog.asm changes per input.
    static const std::string folder = [] {
        const std::string path = assemblerFolder("assembler");
        std::filesystem::copy_file(FUZZ_ARCHITECTURE, path + "Mips1.adf",
                                   std::filesystem::copy_options::overwrite_existing);
        return path;
    }();
    writeFile(folder + "prog.asm", reinterpret_cast<const char*>(data), size);
    runAssemblerIn(folder);
}

const std::string& scratchFolder() {
    // mkdtemp fills in the XXXXXX in place. removeAtExit is static so that the capture-free lambda
    // given to atexit, which takes a plain function pointer, can reach it, and the error_code
    // overload keeps remove_all from throwing at exit.
    static const std::string folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmar-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        static const std::string removeAtExit = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return pattern + "/";
    }();
    return folder;
}

// Returns false only for an unknown target name, whatever the chosen harness does with the input.
bool runHarness(const std::string& target, const uint8_t* data, std::size_t size) {
    if (target == "evaluate")
        evaluateExpression(data, size);
    else if (target == "architecture")
        readArchitectureFile(data, size);
    else if (target == "assembler")
        assembleSource(data, size);
    else if (target == "loader")
        loadObjectFile(data, size);
    else if (target == "machine")
        executeMachine(data, size);
    else
        return false;
    return true;
}

} // namespace fuzz
