// The host file services of SYSCALL: open, read, write, seek and close on
// the machine's table of 256 host files.

#include <QFile>

#include <algorithm>
#include <cstdio>

#include "Machine.h"
#include "Memory.h"

namespace {

// Open flags of the C runtime's low-level open.
enum OpenFlag : uint32_t {
    WriteOnly = 0x0001,
    ReadWrite = 0x0002,
    Append = 0x0008,
    Create = 0x0100,
    Truncate = 0x0200,
    Exclusive = 0x0400,
    Binary = 0x8000,
};

// A file name longer than this cannot name a host file; reading stops there.
constexpr size_t maxNameLength = 4096;

constexpr uint32_t failed = 0xFFFFFFFF;

bool isDevice(uint32_t address) {
    return Memory::classify(address) == Memory::AddressClass::Device;
}

} // namespace

QByteArray Machine::fileOpenMode(uint32_t flags, const QByteArray& path) {
    if (flags & Exclusive) {
        if (!(flags & Create)) return {};
        if (std::FILE* existing = std::fopen(path.constData(), "r")) {
            std::fclose(existing);
            return {};
        }
    }
    QByteArray mode = (flags & Append)                            ? "a"
                      : (flags & (Create | Truncate | Exclusive)) ? "w"
                                                                  : "r";
    // A plain write-only open keeps the file: "r+" needs it to exist.
    if ((flags & ReadWrite) || (flags & 0xFFF) == WriteOnly) mode += '+';
    if (flags & Binary) mode += 'b';
    // Closes the gap between the existence test above and the creation.
    if (flags & Exclusive) mode += 'x';
    return mode;
}

// The zero-terminated string at the address, read page by page. Returns
// false (after the report) when it runs into memory that does not exist.
bool Machine::readServiceString(uint32_t address, std::string& text) {
    text.clear();
    for (;;) {
        const uint8_t* bytes = memory->hostPointer(address);
        if (bytes == nullptr) {
            if (isDevice(address)) reportError(UninitializedMemory, true);
            return false;
        }
        const uint32_t room = Memory::pageSize - (address & Memory::pageOffsetMask);
        for (uint32_t i = 0; i < room; ++i) {
            if (bytes[i] == 0) return true;
            if (text.size() >= maxNameLength) return true;
            text.push_back(static_cast<char>(bytes[i]));
        }
        address += room;
        if (address == 0) return true;
    }
}

bool Machine::openFileAt(uint32_t handle, std::FILE*& file) {
    file = handle < static_cast<uint32_t>(fileSlots) ? openFiles[handle] : nullptr;
    return file != nullptr;
}

// Moves count bytes between the file and simulated memory, one host call per
// simulated page. Returns the bytes the host reported.
uint32_t Machine::transferFile(std::FILE* file, uint32_t address, uint32_t count, bool toMemory) {
    // The C library needs a positioning call between reads and writes.
    std::fseek(file, 0, SEEK_CUR);
    uint32_t total = 0;
    while (count > 0) {
        // Reading into a buffer creates its pages like the program's stores do;
        // writing out of memory that was never written reports it.
        uint8_t* bytes = toMemory ? memory->writablePointer(address) : memory->hostPointer(address);
        if (bytes == nullptr) {
            if (isDevice(address)) reportError(UninitializedMemory, true);
            break;
        }
        const uint32_t room = Memory::pageSize - (address & Memory::pageOffsetMask);
        const uint32_t part = std::min(room, count);
        const size_t done =
            toMemory ? std::fread(bytes, 1, part, file) : std::fwrite(bytes, 1, part, file);
        total += static_cast<uint32_t>(done);
        if (done < part) break;
        address += part;
        count -= part;
    }
    // Written data reaches the host file at once: a reset drops the handles.
    if (!toMemory) std::fflush(file);
    return total;
}

void Machine::serviceOpenFile() {
    if (openFileCount > 255) return;
    std::string name;
    // A name cut short by missing memory is not opened (it could create a
    // file under the wrong name); the read has reported the error.
    if (!readServiceString(gpr[RegA0], name)) {
        gpr[RegV0] = failed;
        return;
    }
    QByteArray path = QByteArray::fromStdString(name);
    if (!path.contains('/')) path.prepend(QFile::encodeName(programDir));

    const uint32_t flags = gpr[RegA1];
    const QByteArray mode = fileOpenMode(flags, path);
    if (mode.isEmpty()) {
        gpr[RegV0] = failed;
        return;
    }
    std::FILE* file = std::fopen(path.constData(), mode.constData());
    if (file == nullptr) {
        reportError(FileFailedToOpen, false);
        gpr[RegV0] = failed;
        return;
    }
    const auto slot = std::find(std::begin(openFiles), std::end(openFiles), nullptr);
    if (slot == std::end(openFiles)) {
        std::fclose(file);
        gpr[RegV0] = failed;
        return;
    }
    const auto handle = static_cast<uint32_t>(slot - std::begin(openFiles));
    openFiles[handle] = file;
    openFileInfo[handle] = flags;
    openFileCount += 1;
    gpr[RegV0] = handle;
}

void Machine::serviceReadFile() {
    std::FILE* file;
    if (!openFileAt(gpr[RegA0], file)) {
        gpr[RegV0] = failed;
        return;
    }
    const auto count = static_cast<int32_t>(gpr[RegA2]);
    if (count < 1 || (openFileInfo[gpr[RegA0]] & WriteOnly)) return;
    gpr[RegV0] = transferFile(file, gpr[RegA1], static_cast<uint32_t>(count), true);
}

void Machine::serviceWriteFile() {
    std::FILE* file;
    if (!openFileAt(gpr[RegA0], file)) {
        gpr[RegV0] = failed;
        return;
    }
    const auto count = static_cast<int32_t>(gpr[RegA2]);
    if (count < 1 || !(openFileInfo[gpr[RegA0]] & (WriteOnly | ReadWrite))) return;
    gpr[RegV0] = transferFile(file, gpr[RegA1], static_cast<uint32_t>(count), false);
}

void Machine::serviceCloseFile() {
    std::FILE* file;
    if (!openFileAt(gpr[RegA0], file)) {
        gpr[RegV0] = failed;
        return;
    }
    const int result = std::fclose(file);
    openFiles[gpr[RegA0]] = nullptr;
    openFileCount -= 1;
    gpr[RegV0] = result == 0 ? 0 : failed;
}

void Machine::serviceSeekFile() {
    std::FILE* file;
    const uint32_t origin = gpr[RegA2];
    if (!openFileAt(gpr[RegA0], file) || origin > 2) {
        gpr[RegV0] = failed;
        return;
    }
    static constexpr int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (std::fseek(file, static_cast<int32_t>(gpr[RegA1]), whence[origin]) != 0) {
        gpr[RegV0] = failed;
        return;
    }
    const long position = std::ftell(file);
    gpr[RegV0] = position < 0 ? failed : static_cast<uint32_t>(position);
}
