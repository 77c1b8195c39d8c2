#pragma once

#include "AdfReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <memory>

// A small architecture description with one name of every kind the editor
// reads: opcodes (one with two operand forms), macros, directives and a
// register of each class, plus lines the reader must skip.
inline const char* const editorAdfText =
    "// a comment line the reader skips\n"
    "  comment #\n"
    "  label :\n"
    "PC define 4194304\n"
    "$zero define 0 IntReg\n"
    "$t0 define 8 IntReg\n"
    "$t1 define 9 IntReg\n"
    "$t2 define 10 IntReg\n"
    "$f0 define 0 FltReg\n"
    "$d0 define 0 DblReg\n"
    "$status define 12 CP0Reg\n"
    "$fcr31 define 31 ControlReg\n"
    "$print_int define 1 SYSCALL\n"
    "$odd define 3 NoSuchClass\n"
    "add opcode R,3,rd,rs,rt 0 rs rt rd 0 0x20 # rd = rs + rt\n"
    "sub opcode R,3,rd,rs,rt 0 rs rt rd 0 0x22 # rd = rs - rt\n"
    "b opcode I,1,label 4 0 0 label # branch always\n"
    "jalr opcode R,1,rs 0 rs 0 31 0 9 # call rs; $ra = return address\n"
    "jalr opcode R,2,rd,rs 0 rs 0 rd 0 9 # call rs; rd = return address\n"
    "syscall opcode R,0 0 0 0 0 0 12\n"
    "li macro dest,value # rd = a 32-bit constant\n"
    "nop2 macro # two no-ops\n"
    ".word pseudo data,w # 32-bit words\n"
    ".text pseudo section,0,text\n"
    "bogus keyword x\n";

// Writes the fixture into a temporary folder and reads it.
class AdfFixture {
public:
    AdfFixture() {
        const QString path = folder.filePath(QStringLiteral("Mips2.adf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(editorAdfText);
        file.close();
        reader = std::make_unique<AdfReader>(path);
    }
    const AdfReader* adf() const { return reader.get(); }

private:
    QTemporaryDir folder;
    std::unique_ptr<AdfReader> reader;
};
