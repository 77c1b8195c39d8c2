#include "ObjectLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include "Machine.h"
#include "Memory.h"

namespace {

// The whole text as an unsigned 32-bit hexadecimal number; 0 when it is
// empty, holds anything but hexadecimal digits or does not fit 32 bits.
uint32_t parseHex(const QByteArray& text) {
    if (text.isEmpty()) return 0;
    uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        value = value * 16 + static_cast<uint64_t>(digit);
        if (value > 0xFFFFFFFFull) return 0;
    }
    return static_cast<uint32_t>(value);
}

bool isDevice(uint32_t address) {
    return Memory::classify(address) == Memory::AddressClass::Device;
}

} // namespace

uint32_t Machine::loadObject(const QString& path) {
    programDir = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    if (!programDir.endsWith(QDir::separator())) programDir += QDir::separator();

    ObjectLoader loader;
    loader.load(*this, path);

    const auto main = symbols.find(QStringLiteral("main"));
    const uint32_t entry = main != symbols.end() ? main->second : textStart;
    if (loader.entrySeen) {
        setEntryPoint(entry);
        return entry;
    }
    codeLoaded = 0;
    return 0xFFFFFFFF;
}

bool ObjectLoader::load(Machine& machine, const QString& path) {
    machine.clearBreakpoints();
    highWater = dataStart;
    textEnd = 0;
    entrySeen = 0;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::printf("Couldn't Open File: %s\n", QFile::encodeName(path).constData());
        std::fflush(stdout);
        return false;
    }

    machine.delayedBranches = 0;
    current = Machine::textStart;
    entry = Machine::textStart;

    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);

        const char kind = line.isEmpty() ? '\0' : line.at(0);
        if (kind == 'G') {
            const int blank = line.indexOf(' ');
            const uint32_t address = parseHex(line.mid(1, blank < 0 ? -1 : blank - 1));
            const QString name = QString::fromLatin1(line.mid(10));
            // A record too short to hold a name defines nothing.
            if (!name.isEmpty()) {
                machine.symbols[name] = address;
                if (name == QLatin1String("main")) entry = address;
            }
        } else if (kind == 'Y') {
            machine.delayedBranches = 1;
        } else if (kind == '*') {
            current = parseHex(line.mid(1));
            // An origin in the upper half marks a program with its own kernel code.
            machine.orKernelHandlesExceptions(current);
        } else {
            placeData(machine, line);
        }

        // The heap starts above the user data only: a kernel origin must not
        // put the break beyond the heap limit.
        if (current > highWater && current < Memory::heapLimit) highWater = current;
        if (current <= textLimit && current > textEnd) textEnd = current;
    }

    Memory& memory = *machine.memory;
    memory.setBreak((highWater + 15) & ~15u);
    const uint32_t exitAddress = textEnd + 4;
    if ((exitAddress & 3) == 0) {
        memory.writeWord(exitAddress, exitWord);
    } else {
        for (int i = 0; i < 4; ++i)
            memory.writeByte(exitAddress + i, static_cast<uint8_t>(exitWord >> (8 * i)));
    }
    machine.gpr[Machine::RegSp] = Machine::initialSp;
    machine.setAttention(0);
    machine.gpr[Machine::RegRa] = exitAddress;
    return true;
}

void ObjectLoader::placeData(Machine& machine, const QByteArray& line) {
    const int size = static_cast<int>(line.size() / 2);
    uint32_t value = parseHex(line);
    if (!entrySeen && size > 0 && current == entry) entrySeen = 1;

    Memory& memory = *machine.memory;
    // Records aimed at the device window are not memory: they are skipped
    // rather than sent to the registers' read and write actions.
    if (size == 4 && (current & 3) == 0 && !isDevice(current)) {
        memory.writeWord(current, value);
        current += 4;
        return;
    }
    for (int i = 0; i < size; ++i) {
        if (!isDevice(current)) memory.writeByte(current, static_cast<uint8_t>(value));
        value >>= 8;
        current += 1;
    }
}
