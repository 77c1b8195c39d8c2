#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <QVector>

// What the window takes from Mips2.adf for colouring and help: which words
// are directives, which are opcodes or macros with which operand forms, and
// which register names belong to which register class. Reads the file at
// once when constructed.
class AdfReader {
public:
    enum LineKind { PseudoLine = 0, OpcodeLine = 1, MacroLine = 2, DefineLine = 3 };
    enum RegisterClass {
        IntReg = 0,
        FltReg = 1,
        DblReg = 2,
        CP0Reg = 3,
        ControlReg = 4,
        SYSCALL = 5
    };
    using OperandForms = QVector<QPair<QString, QString>>; // (operand form, description)

    // Tries the installed file, then the fixed one.
    AdfReader();
    // Reads the given file only (tests).
    explicit AdfReader(const QString& path);

    bool isLoaded() const { return loaded; }
    // The file that was read, or the last one tried when none could be.
    const QString& path() const { return filePath; }

    bool isPseudo(const QString& name) const { return pseudos.contains(name); }
    QString pseudoDescription(const QString& name) const { return pseudos.value(name); }
    bool isOpcode(const QString& name) const { return opcodes.contains(name); }
    OperandForms operandForms(const QString& name) const { return opcodes.value(name); }
    // -1 for a name that is no register.
    int registerClass(const QString& name) const { return registers.value(name, -1); }

private:
    bool readFile(const QString& path);
    void readLine(const QString& line);

    bool loaded = false;
    QString filePath;
    QHash<QString, QString> pseudos;
    QHash<QString, OperandForms> opcodes;
    QHash<QString, int> registers;
};
