/*
 * Reads the architecture description file line by line into three lookup tables: directive names
 * with their descriptions, opcode or macro names with their operand forms, and register names with
 * their classes. Each line is split into words before any # description; the second word picks the
 * line kind through lookUp, and readLine files the entry under its first word. The default
 * constructor falls back to a second location when the first file cannot be opened.
 */
#include "AdfReader.h"

#include "Paths.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

namespace {

struct Keyword {
    const char* word;
    int value;
};

constexpr Keyword lineKinds[] = {
    {"pseudo", AdfReader::PseudoLine},
    {"opcode", AdfReader::OpcodeLine},
    {"macro", AdfReader::MacroLine},
    {"define", AdfReader::DefineLine},
};

constexpr Keyword registerClasses[] = {
    {"IntReg", AdfReader::IntReg},         {"FltReg", AdfReader::FltReg},
    {"DblReg", AdfReader::DblReg},         {"CP0Reg", AdfReader::CP0Reg},
    {"ControlReg", AdfReader::ControlReg}, {"SYSCALL", AdfReader::SYSCALL},
};

template <std::size_t N> int lookUp(const Keyword (&table)[N], const QString& word) {
    for (const Keyword& entry : table)
        if (word == QLatin1String(entry.word)) return entry.value;
    return -1;
}

} // namespace

AdfReader::AdfReader() {
    // The fallback is tried only when the first file cannot be opened, so filePath ends as the
    // last path tried.
    if (!readFile(resolvePath(AdfInstalled))) readFile(resolvePath(AdfFixed));
}

AdfReader::AdfReader(const QString& path) {
    readFile(path);
}

bool AdfReader::readFile(const QString& path) {
    // Set before opening, so path() names a file even when it could not be read.
    filePath = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    QTextStream in(&file);
    // Latin-1 maps every byte to one character, so no byte of the file is rejected.
    in.setCodec("ISO 8859-1");
    while (!in.atEnd())
        readLine(in.readLine());
    loaded = true;
    return true;
}

void AdfReader::readLine(const QString& line) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // The words stop at the description, so that a macro without operands
    // followed by a description still reads as "(no args)".
    const int hash = line.indexOf('#');
    const QString description = hash < 0 ? QString() : line.mid(hash + 1);
    // With no # the index is -1, and left(-1) returns the whole line.
    const QStringList words = line.left(hash).split(blanks, Qt::SkipEmptyParts);
    if (words.size() < 2) return;
    const int kind = lookUp(lineKinds, words[1]);
    if (kind < 0) return;
    const QString& name = words[0];
    switch (kind) {
    case PseudoLine:
        // A repeated directive name replaces the earlier description.
        pseudos.insert(name, description);
        break;
    case OpcodeLine: {
        // The operand form is what follows the second comma of the encoding.
        QString form;
        if (words.size() > 2) {
            const QString& encoding = words[2];
            const int first = encoding.indexOf(',');
            const int second = first < 0 ? -1 : encoding.indexOf(',', first + 1);
            // For an encoding a,b,rd,rs the form is rd,rs; with fewer than two commas the form
            // stays empty.
            if (second >= 0) form = encoding.mid(second + 1);
        }
        // Opcode and macro lines append, so one name gathers every operand form listed for it.
        opcodes[name].append({form, description});
        break;
    }
    case MacroLine:
        opcodes[name].append(
            {words.size() > 2 ? words[2] : QStringLiteral("(no args)"), description});
        break;
    case DefineLine: {
        if (words.size() < 4) return;
        bool isNumber = false;
        // Base 0 accepts decimal, 0x hexadecimal and leading-zero octal numbers; the value itself
        // is discarded and only its validity matters.
        words[2].toInt(&isNumber, 0);
        const int registerKind = lookUp(registerClasses, words[3]);
        // A define line is kept only when the third word is a number and the fourth names a known
        // register class.
        if (isNumber && registerKind >= 0) registers.insert(name, registerKind);
        break;
    }
    }
}
