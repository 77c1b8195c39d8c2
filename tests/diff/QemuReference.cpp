/*
 * Runs a batch of sequences on qemu-mipsel as the reference. programText writes one assembly
 * program that, for each sequence, loads its initial state from a data block, runs the body and
 * stores every register back into that block, then writes all blocks to standard output and exits.
 * run writes that program to disk, assembles and links it with the tools findTools located,
 * extracts the raw .text and runs the program under qemu with its output going to a file. It then
 * parses each block's final state and the assembled words of each body. findTools must succeed
 * before run, which uses the tool paths it sets; each step of run stops at its first failure and
 * leaves that failure as text in the result.
 */
#include "QemuReference.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <sstream>

namespace {

// Formats as 0x and eight lowercase hex digits, e.g. 255 gives 0x000000ff.
std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", value);
    return text;
}

// Emits .word lines, eight per line, in the order gpr 0..31, hi, lo, fcsr, fpr 0..31, so hi sits
// at byte 128, lo at 132, fcsr at 136 and fpr f at 140 + 4f, the offsets the loading code in
// programText reads.
void writeStateWords(std::ostringstream& out, const MachineState& state) {
    uint32_t words[QemuReference::stateWords];
    std::memcpy(words, state.gpr, sizeof state.gpr);
    words[32] = state.hi;
    words[33] = state.lo;
    words[34] = state.fcsr;
    std::memcpy(words + 35, state.fpr, sizeof state.fpr);
    for (uint32_t i = 0; i < QemuReference::stateWords; ++i)
        out << (i % 8 == 0 ? "\t.word " : ", ") << hex(words[i]) << (i % 8 == 7 ? "\n" : "");
    // When the word count is not a multiple of eight, the last .word line has no newline yet, and
    // this closes it.
    out << "\n";
}

// Reads one block qemu wrote back: the stored registers at resultOffset, in the same word order as
// writeStateWords, and the scratch bytes at scratchOffset.
MachineState parseState(const unsigned char* block) {
    MachineState state;
    uint32_t words[QemuReference::stateWords];
    std::memcpy(words, block + QemuReference::resultOffset, sizeof words);
    std::memcpy(state.gpr, words, sizeof state.gpr);
    state.hi = words[32];
    state.lo = words[33];
    state.fcsr = words[34];
    std::memcpy(state.fpr, words + 35, sizeof state.fpr);
    std::memcpy(state.scratch, block + QemuReference::scratchOffset, sizeof state.scratch);
    return state;
}

} // namespace

// Each tool is looked up on the PATH. The result is true only if problem is still empty, so the
// caller passes it empty; missing binutils are reported ahead of a missing qemu.
bool QemuReference::findTools(std::string& problem) {
    assembler = QStandardPaths::findExecutable("mipsel-linux-gnu-as");
    linker = QStandardPaths::findExecutable("mipsel-linux-gnu-ld");
    objcopy = QStandardPaths::findExecutable("mipsel-linux-gnu-objcopy");
    qemu = QStandardPaths::findExecutable("qemu-mipsel");
    if (assembler.isEmpty() || linker.isEmpty() || objcopy.isEmpty())
        problem =
            "mipsel-linux-gnu-as, -ld or -objcopy not found (package binutils-mipsel-linux-gnu)";
    else if (qemu.isEmpty())
        problem = "qemu-mipsel not found (package qemu-user)";
    return problem.empty();
}

std::string QemuReference::programText(const std::vector<Sequence>& batch,
                                       std::vector<size_t>& bodyStarts) {
    std::ostringstream text;
    size_t words = 0;
    const auto put = [&](const std::string& line) {
        text << "\t" << line << "\n";
        ++words;
    };
    // noreorder, noat and nomacro keep the assembler from filling delay slots, using $1 or
    // expanding macros, so each put line becomes exactly one instruction word; the word counter
    // and bodyStarts rely on this.
    text << "\t.set noreorder\n\t.set noat\n\t.set nomacro\n\t.text\n\t.globl __start\n__start:\n";
    bodyStarts.clear();
    for (size_t slot = 0; slot < batch.size(); ++slot) {
        const Sequence& sequence = batch[slot];
        const std::string block = "block" + std::to_string(slot);
        const uint32_t base = sequence.baseRegister;
        const std::string baseName = "$" + std::to_string(base);
        text << "# seed " << sequence.seed << " index " << sequence.index << "\n";
        // $1 points at the block while the state loads; $2 carries hi, lo and FCSR before its own
        // value is loaded, and FCSR is set before the FPRs.
        put("lui $1, %hi(" + block + ")");
        put("addiu $1, $1, %lo(" + block + ")");
        put("lw $2, 128($1)");
        put("mthi $2");
        put("lw $2, 132($1)");
        put("mtlo $2");
        put("lw $2, 136($1)");
        put("ctc1 $2, $31");
        for (int f = 0; f < 32; ++f)
            put("lwc1 $f" + std::to_string(f) + ", " + std::to_string(140 + 4 * f) + "($1)");
        for (int r = 2; r < 32; ++r)
            put("lw $" + std::to_string(r) + ", " + std::to_string(4 * r) + "($1)");
        // $1 is loaded last because every earlier load goes through it.
        put("lw $1, 4($1)");
        // bodyStarts[slot] is the word index, from the start of .text, of the body's first
        // instruction; run uses it to find the assembled words.
        bodyStarts.push_back(words);
        for (const Instruction& instruction : sequence.body)
            put(instruction.text());
        // The scratch area lies right before the result area of the block.
        const auto result = [&](uint32_t offset) {
            return std::to_string(MachineState::scratchBytes + offset) + "(" + baseName + ")";
        };
        // The result stores go through the sequence's base register at scratchBytes plus the state
        // offset; $0 and the base register itself are stored as well.
        for (int r = 0; r < 32; ++r)
            put("sw $" + std::to_string(r) + ", " + result(4 * r));
        // hi, lo and FCSR must pass through a GPR; every GPR is already stored, so any register
        // other than the base can be overwritten.
        const std::string temp = base == 1 ? "$2" : "$1";
        put("mfhi " + temp);
        put("sw " + temp + ", " + result(128));
        put("mflo " + temp);
        put("sw " + temp + ", " + result(132));
        put("cfc1 " + temp + ", $31");
        put("sw " + temp + ", " + result(136));
        for (int f = 0; f < 32; ++f)
            put("swc1 $f" + std::to_string(f) + ", " + result(140 + 4 * f));
    }
    // The write below covers batch.size() blocks lying back to back from block0, so each block's
    // data must be exactly blockBytes long.
    const uint32_t size = static_cast<uint32_t>(batch.size()) * blockBytes;
    // write(1, data, size), then exit(0)
    put("addiu $2, $0, 4004");
    put("addiu $4, $0, 1");
    put("lui $5, %hi(block0)");
    put("addiu $5, $5, %lo(block0)");
    // The byte count is built from its halves, e.g. 0x12345 gives lui 1 and ori 9029 (0x2345).
    put("lui $6, " + std::to_string(size >> 16));
    put("ori $6, $6, " + std::to_string(size & 0xFFFF));
    put("syscall");
    put("addiu $2, $0, 4001");
    put("addiu $4, $0, 0");
    put("syscall");

    std::ostringstream data;
    data << "\t.data\n";
    for (size_t slot = 0; slot < batch.size(); ++slot) {
        const MachineState& initial = batch[slot].initial;
        data << "block" << slot << ":\n";
        writeStateWords(data, initial);
        data << "\t.byte ";
        for (int i = 0; i < MachineState::scratchBytes; ++i)
            data << (i ? ", " : "") << static_cast<unsigned>(initial.scratch[i]);
        // Each block holds the initial state words, then the scratch bytes, then room for the
        // stored result state, which is the layout parseState reads back.
        data << "\n\t.space " << stateWords * 4 << "\n";
    }
    return text.str() + data.str();
}

// Waits up to 30 s for the program to start and 120 s for it to finish, killing it on timeout;
// when outputFile is given, standard output goes to that file. A crash or a nonzero exit gives a
// problem with the command line, the exit code and at most 4000 bytes of standard error.
bool QemuReference::runTool(const QString& program, const QStringList& arguments,
                            const QString& outputFile, std::string& problem) {
    QProcess process;
    if (!outputFile.isEmpty()) process.setStandardOutputFile(outputFile);
    process.start(program, arguments);
    if (!process.waitForStarted(30000) || !process.waitForFinished(120000)) {
        problem = program.toStdString() + " did not run: " + process.errorString().toStdString();
        process.kill();
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        problem = program.toStdString() + " " + arguments.join(' ').toStdString() +
                  " failed (exit " + std::to_string(process.exitCode()) + "):\n" +
                  process.readAllStandardError().left(4000).toStdString();
        return false;
    }
    return true;
}

QemuReference::Result QemuReference::run(const std::vector<Sequence>& batch,
                                         const QString& workDirectory,
                                         const QString& keepDirectory) {
    Result result;
    std::vector<size_t> bodyStarts;
    const std::string source = programText(batch, bodyStarts);
    const QDir work(workDirectory);
    const QString sourcePath = work.filePath("batch.s");
    const QString objectPath = work.filePath("batch.o");
    const QString programPath = work.filePath("batch");
    const QString textPath = work.filePath("batch.text");
    const QString outputPath = work.filePath("batch.out");
    {
        QFile file(sourcePath);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(source.data(), static_cast<qint64>(source.size())) !=
                static_cast<qint64>(source.size())) {
            result.problem = "cannot write " + sourcePath.toStdString();
            return result;
        }
    }
    // QFile::copy does not overwrite an existing file, so an earlier kept copy is removed first.
    if (!keepDirectory.isEmpty()) {
        QDir().mkpath(keepDirectory);
        QFile::remove(QDir(keepDirectory).filePath("batch.s"));
        QFile::copy(sourcePath, QDir(keepDirectory).filePath("batch.s"));
    }
    if (!runTool(assembler, {"-mips1", "-EL", "-o", objectPath, sourcePath}, {}, result.problem))
        return result;
    // -Tdata fixes .data at dataAddress; the base register values of the sequences must point into
    // these blocks, since the result stores go through them.
    if (!runTool(linker,
                 {"-EL", "-Tdata=" + QString::number(dataAddress, 16).prepend("0x"), "-o",
                  programPath, objectPath},
                 {}, result.problem))
        return result;
    // The raw .text lets the assembler's words be compared with the generated ones.
    if (!runTool(objcopy, {"-O", "binary", "-j", ".text", programPath, textPath}, {},
                 result.problem))
        return result;
    if (!runTool(qemu, {programPath}, outputPath, result.problem)) return result;
    if (!keepDirectory.isEmpty()) {
        QFile::remove(QDir(keepDirectory).filePath("batch"));
        QFile::copy(programPath, QDir(keepDirectory).filePath("batch"));
    }

    QFile textFile(textPath);
    QFile outputFile(outputPath);
    if (!textFile.open(QIODevice::ReadOnly) || !outputFile.open(QIODevice::ReadOnly)) {
        result.problem = "cannot read the assembled text or the qemu output";
        return result;
    }
    const QByteArray text = textFile.readAll();
    const QByteArray output = outputFile.readAll();
    // A short output means the program did not reach the write or wrote less; nothing is parsed
    // then.
    if (output.size() != static_cast<int>(batch.size() * blockBytes)) {
        result.problem = "qemu wrote " + std::to_string(output.size()) + " bytes, expected " +
                         std::to_string(batch.size() * blockBytes);
        return result;
    }
    for (size_t slot = 0; slot < batch.size(); ++slot) {
        result.finals.push_back(parseState(
            reinterpret_cast<const unsigned char*>(output.constData()) + slot * blockBytes));
        std::vector<uint32_t> body;
        for (size_t i = 0; i < batch[slot].body.size(); ++i) {
            // .text begins with __start, so word index bodyStarts + i gives the byte offset; a
            // word past the end of the text reads as 0 and so shows up as a difference.
            const size_t offset = (bodyStarts[slot] + i) * 4;
            uint32_t word = 0;
            if (offset + 4 <= static_cast<size_t>(text.size()))
                std::memcpy(&word, text.constData() + offset, 4);
            body.push_back(word);
        }
        result.assembledBodies.push_back(std::move(body));
    }
    result.ok = true;
    return result;
}
