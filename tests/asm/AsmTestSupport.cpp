/*
 * Test fixtures for the assembler: two architecture texts, a temporary folder, a sandbox that runs
 * a copy of the built program inside that folder through the shell, and InProcess, which resets
 * the global assembler state and sends the listing log to a string stream. Sandbox runs write
 * standard error to stderr.txt inside the folder and read it back once the program has ended.
 */
#include "AsmTestSupport.h"

#include "Architecture.h"
#include "Assembler.h"
#include "Listing.h"

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace asmtest {

// An opcode line gives the format, the operand count and the operand list, then one value per
// format field, so add puts 0x20 in R's last field. The comment and label lines set the comment
// introducer to # and the label terminator to :.
const char* const smallArchitecture = R"(// fixture architecture
  comment #
  label :
PC define 4194304
$0 define 0
$zero define 0
$t0 define 8
$t1 define 9
$t2 define 10
$sp define 29
$ra define 31
R format 6,5,5,5,5,6
I format 6,5,5,16
J format 6,26
H format 8,8
section0 pseudo section,0,text,0x00400000
add opcode R,3,rd,rs,rt 0 rs rt rd 0 0x20
addi opcode I,3,rt,rs,imm 8 rs rt imm
lw opcode I,3,rt,ioffset(rbase) 0x23 rbase rt ioffset
sw opcode I,3,rt,ioffset(rbase) 0x2b rbase rt ioffset
beq opcode I,3,rs,rt,label 4 rs rt label-PC
j opcode J,1,ltarget 2 ltarget-$zero
jr opcode R,1,rs 0 rs 0 0 0 8
mov opcode H,1,imm 0x7F imm
)";

// Lines after the delayslot line define the delay-slot variants of b and tail; li and la have
// empty bodies, which the reader turns into builtins.
std::string richArchitecture() {
    return std::string(smallArchitecture) + R"(ori opcode I,3,rt,rs,imm 13 rs rt imm
lui opcode I,2,rt,imm 15 0 rt imm
addu opcode R,3,rd,rs,rt 0 rs rt rd 0 0x21
nop opcode R,0 0 0 0 0 0 0
byte format 8
.text pseudo section,0,text,0x00400000
.data pseudo section,1,data,0x10010000
.kdata pseudo section,2,kdata,0x90000000
.align pseudo align
.byte pseudo data,byte
.half pseudo data,h
.word pseudo data,w
.float pseudo data,w
.double pseudo data,d
.dword pseudo data,d
.ascii pseudo data,byte,s,s,n
.asciiz pseudo data,byte,s,s,0
.tick pseudo data,byte,s,q'
.space pseudo space
.struct pseudo struct
.equ pseudo equate
.globl pseudo external
.extern pseudo global
.delay pseudo delay
.repeat pseudo repeat
.nothing pseudo data,z
li macro dest,val
 endmacro
la macro dest,addr
 endmacro
move macro rd,rs
	addu rd,rs,$0 # copy
 endmacro
twice macro rd,rs
	add rd,rs,rs
 endmacro
b macro label
	beq $0,$0,label
 endmacro
tagged macro lx
lx_end:	j lx
 endmacro
again macro lp
	again lp
 endmacro
 delayslot +
b macro label
	beq $0,$0,label
	nop
 endmacro
tail macro label
	j label
	nop
 endmacro
)";
}

TempDir::TempDir() {
    // mkdtemp fills in the XXXXXX in place, so the string's own buffer is passed to it.
    std::string pattern = (fs::temp_directory_path() / "velmar-asm-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    root = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing when removal fails.
    fs::remove_all(root, ignored);
}

void TempDir::write(const std::string& name, const std::string& content) const {
    std::ofstream out(root / name, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string TempDir::read(const std::string& name) const {
    // A missing file reads as an empty string.
    std::ifstream in(root / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool TempDir::exists(const std::string& name) const {
    return fs::exists(root / name);
}

AssemblerSandbox::AssemblerSandbox(const char* architecture) {
    // The copy sits beside Mips1.adf, where the program looks for its architecture; copy_file
    // throws if the target already exists, which a fresh folder rules out.
    fs::copy_file(ASSEMBLER_PATH, dir.path() / "Assembler");
    if (architecture) dir.write("Mips1.adf", architecture);
}

namespace {

// Single-quotes text for the shell, turning each ' into '\'' , so it's becomes 'it'\''s'.
std::string quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

} // namespace

RunResult AssemblerSandbox::run(const std::vector<std::string>& arguments) const {
    std::string command = "cd " + quote(dir.path().string()) + " && ./Assembler";
    for (const std::string& argument : arguments)
        command += " " + quote(argument);
    // Input from /dev/null lets a press-enter wait end at once, and standard output is discarded.
    command += " </dev/null 2>stderr.txt >/dev/null";
    RunResult result;
    const int status = std::system(command.c_str());
    // A run ended by a signal reports -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.errorOutput = dir.read("stderr.txt");
    return result;
}

RunResult AssemblerSandbox::assemble(const std::string& source, const std::string& name) const {
    dir.write(name, source);
    return run({"-W", name});
}

// A final newline adds no empty last line.
std::vector<std::string> AssemblerSandbox::lines(const std::string& name) const {
    std::vector<std::string> result;
    std::istringstream in(read(name));
    std::string line;
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}

InProcess::InProcess() {
    resetAssembler();
    listing->logStream = &log;
}

InProcess::~InProcess() {
    resetAssembler();
}

void InProcess::loadArchitecture(const std::string& architecture) {
    dir.write("Mips1.adf", architecture);
    readArchitecture(dir.path().string() + "/", "Mips1.adf");
}

} // namespace asmtest
