// Shared helpers for the assembler tests: temporary folders, the real
// Assembler binary run beside a fixture architecture file, in-process state.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace asmtest {

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return root; }
    void write(const std::string& name, const std::string& content) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;

private:
    std::filesystem::path root;
};

struct RunResult {
    int exitCode = -1;
    std::string errorOutput; // everything the program wrote to standard error
};

// A copy of the built Assembler in a temporary folder, beside a Mips1.adf
// holding `architecture` (none when `architecture` is null).
class AssemblerSandbox {
public:
    explicit AssemblerSandbox(const char* architecture);

    TempDir dir;
    // Runs the copied binary in the sandbox folder, standard input from /dev/null.
    RunResult run(const std::vector<std::string>& arguments) const;
    // Writes prog.asm, runs "-W prog.asm".
    RunResult assemble(const std::string& source, const std::string& name = "prog.asm") const;
    std::string read(const std::string& name) const { return dir.read(name); }
    std::vector<std::string> lines(const std::string& name) const;
};

// A small MIPS-like architecture: registers $0-$31 with some names, formats
// R (6,5,5,5,5,6), I (6,5,5,16), J (6,26), H (8,8: 16-bit instructions),
// add/addi/lw/sw/beq/j and a 16-bit "mov"; section 0 starts at 0x00400000.
extern const char* const smallArchitecture;

// The small architecture plus ori/lui/addi/addu/nop, the directives
// (.text .data .kdata .align .byte .half .word .float .double .dword .ascii
// .asciiz .tick .space .struct .equ .globl .extern .delay .repeat .nothing)
// and macros: li, la, move rd,rs, twice rd,rs, b label (a nop follows in
// the delay-slot variant), tail label (a delay-slot variant only).
std::string richArchitecture();

// In-process state for unit tests: resets the assembler, captures the log.
class InProcess {
public:
    InProcess();
    ~InProcess();
    std::ostringstream log;
    // Reads `architecture` as a Mips1.adf from a temporary folder.
    void loadArchitecture(const std::string& architecture);

private:
    TempDir dir;
};

} // namespace asmtest
