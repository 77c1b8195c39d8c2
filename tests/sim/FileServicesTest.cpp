/*
 * Drives the simulator's file services through single syscall instructions and checks the results
 * against real files in a temporary folder. The fixture points the machine's program folder at
 * that folder, so names without a slash are resolved there. Each helper call writes $a0..$a2,
 * places one syscall word at codeAt and steps once, after which $v0 holds the service's answer.
 * Names and transfer buffers pass through simulated memory at nameAt and bufferAt, and the rig's
 * host collects every error the machine reports, so tests can check both file contents and
 * messages.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>

#include "Encode.h"
#include "TestHost.h"

namespace {

// Every service call is a single syscall word rewritten at this address and stepped once, so no
// test depends on an earlier program being left in place.
constexpr uint32_t codeAt = 0x00400000;
constexpr uint32_t nameAt = 0x10010000;
constexpr uint32_t bufferAt = 0x10020000;
// Value the services put in $v0 on failure; several tests preset $v0 to another value to tell a
// written failure apart from an untouched register.
constexpr uint32_t failed = 0xFFFFFFFF;

// dir is declared before rig, so the temporary folder exists before the machine is built and the
// constructor body can use both.
class FileServicesTest : public ::testing::Test {
protected:
    // The trailing slash lets a bare file name be appended directly to programDir.
    FileServicesTest() {
        m().programDir = QDir::toNativeSeparators(dir.path()) + "/";
        // Transfers into memory need existing pages.
        m().memory->writeWord(bufferAt, 0);
    }

    Machine& m() { return *rig.machine; }
    uint32_t& reg(int r) { return m().gpr[r]; }
    uint32_t v0() { return m().gpr[Machine::RegV0]; }
    QString pathOf(const char* name) { return dir.filePath(QString::fromLatin1(name)); }

    // ASSERT_TRUE inside a void helper only returns from the helper, so a failed step still lets
    // the calling test go on.
    void call(uint32_t code, uint32_t a0, uint32_t a1 = 0, uint32_t a2 = 0) {
        reg(Machine::RegA0) = a0;
        reg(Machine::RegA1) = a1;
        reg(Machine::RegA2) = a2;
        rig.place(codeAt, {enc::syscall_(code)});
        ASSERT_TRUE(rig.step());
    }
    // Copies the name byte by byte and ends it with a zero byte (the loop runs to name.size()
    // inclusive), then asks for service 13. $v0 is preset to 0x5555 so a call that writes nothing
    // is visible, as OpenDoesNothingWhenTheTableIsFull relies on.
    uint32_t open(const std::string& name, uint32_t flags) {
        for (size_t i = 0; i <= name.size(); ++i)
            m().memory->writeByte(nameAt + static_cast<uint32_t>(i),
                                  i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
        reg(Machine::RegV0) = 0x5555;
        call(13, nameAt, flags);
        return v0();
    }
    void putBytes(uint32_t address, const std::string& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i)
            m().memory->writeByte(address + static_cast<uint32_t>(i),
                                  static_cast<uint8_t>(bytes[i]));
    }
    std::string getBytes(uint32_t address, uint32_t n) {
        std::string bytes;
        for (uint32_t i = 0; i < n; ++i)
            bytes.push_back(static_cast<char>(m().memory->readByte(address + i)));
        return bytes;
    }
    void makeFile(const char* name, const QByteArray& contents) {
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // A file that cannot be opened yields the marker text, so an absent file fails the comparison
    // instead of matching empty contents.
    QByteArray fileContents(const char* name) {
        QFile file(pathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    // True if any reported error has both this code and this fatal value.
    bool reported(errorCode code, bool fatal) {
        for (const ReportedError& e : rig.host.errors)
            if (e.code == code && e.fatal == fatal) return true;
        return false;
    }

    QTemporaryDir dir;
    MachineRig rig;
};

// Each case gives the expected fopen-style mode for a name that does not exist and one that does.
// The exclusive-create flags (0x0501, 0x0502) give an empty mode for an existing file, and 0x0400
// gives an empty mode either way.
TEST_F(FileServicesTest, OpenModeFromFlags) {
    makeFile("exists", "x");
    const QByteArray missing = QFile::encodeName(pathOf("missing"));
    const QByteArray exists = QFile::encodeName(pathOf("exists"));
    struct Case {
        uint32_t flags;
        const char* mode;
        const char* modeIfExists;
    } cases[] = {
        {0x0000, "r", "r"},   {0x0001, "r+", "r+"},   {0x0002, "r+", "r+"}, {0x0101, "w", "w"},
        {0x0102, "w+", "w+"}, {0x0201, "w", "w"},     {0x0109, "a", "a"},   {0x000A, "a+", "a+"},
        {0x8000, "rb", "rb"}, {0x8001, "r+b", "r+b"}, {0x0400, "", ""},     {0x0501, "wx", ""},
        {0x0502, "w+x", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Machine::fileOpenMode(c.flags, missing), QByteArray(c.mode))
            << std::hex << c.flags;
        EXPECT_EQ(Machine::fileOpenMode(c.flags, exists), QByteArray(c.modeIfExists))
            << std::hex << c.flags;
    }
}

TEST_F(FileServicesTest, WriteOnlyOpenNeedsAnExistingFile) {
    EXPECT_EQ(open("new.txt", 0x0001), failed);
    EXPECT_TRUE(reported(FileFailedToOpen, false));
    EXPECT_FALSE(QFile::exists(pathOf("new.txt")));
    EXPECT_EQ(m().openFileCount, 0);

    // Handles are numbered from 0 in open order, and the flags used to open each one are kept in
    // openFileInfo under its handle.
    EXPECT_EQ(open("new.txt", 0x0101), 0u);
    EXPECT_TRUE(QFile::exists(pathOf("new.txt")));
    EXPECT_EQ(open("new.txt", 0x0001), 1u);
    EXPECT_EQ(m().openFileCount, 2);
    EXPECT_EQ(m().openFileInfo[1], 0x0001u);
}

TEST_F(FileServicesTest, ExclusiveCreateRefusesAnExistingFileWithoutAMessage) {
    makeFile("taken", "x");
    EXPECT_EQ(open("taken", 0x0501), failed);
    EXPECT_TRUE(rig.host.errors.empty());
    EXPECT_EQ(open("free", 0x0501), 0u);
}

// Service 14 reads from handle 0 into bufferAt, here five bytes.
TEST_F(FileServicesTest, NamesWithoutSlashAreInTheProgramFolder) {
    makeFile("here.txt", "local");
    EXPECT_EQ(open("here.txt", 0), 0u);
    call(14, 0, bufferAt, 5);
    EXPECT_EQ(getBytes(bufferAt, 5), "local");

    // A name with a slash is taken as it is.
    const std::string full = QFile::encodeName(pathOf("here.txt")).toStdString();
    // With programDir pointing nowhere, only the full path opens; the bare name now fails.
    m().programDir = "/nonexistent/";
    EXPECT_EQ(open(full, 0), 1u);
    EXPECT_EQ(open("here.txt", 0), failed);
}

// Service 15 writes and returns the count in $v0; service 16 closes, returns 0 and lowers
// openFileCount, after which the data is visible through QFile.
TEST_F(FileServicesTest, WriteCloseAndReadBack) {
    ASSERT_EQ(open("data.bin", 0x0101), 0u);
    putBytes(bufferAt, "hello, file");
    call(15, 0, bufferAt, 11);
    EXPECT_EQ(v0(), 11u);
    call(16, 0);
    EXPECT_EQ(v0(), 0u);
    EXPECT_EQ(m().openFileCount, 0);
    EXPECT_EQ(fileContents("data.bin"), QByteArray("hello, file"));

    ASSERT_EQ(open("data.bin", 0), 0u);
    // Asking for 64 bytes returns only the 11 the file holds.
    call(14, 0, bufferAt + 100, 64);
    EXPECT_EQ(v0(), 11u);
    EXPECT_EQ(getBytes(bufferAt + 100, 11), "hello, file");
}

// Writing to a read-only handle or reading from a write-only one leaves $v0, memory and the file
// as they were, unlike a bad handle, which writes the failure value.
TEST_F(FileServicesTest, ReadOnlyAndWriteOnlyRefusals) {
    makeFile("f", "abc");
    ASSERT_EQ(open("f", 0), 0u);      // read only
    ASSERT_EQ(open("f", 0x0001), 1u); // write only
    putBytes(bufferAt, "XYZ");

    reg(Machine::RegV0) = 0x77;
    call(15, 0, bufferAt, 3);
    EXPECT_EQ(v0(), 0x77u);
    reg(Machine::RegV0) = 0x77;
    call(14, 1, bufferAt, 3);
    EXPECT_EQ(v0(), 0x77u);
    EXPECT_EQ(getBytes(bufferAt, 3), "XYZ");
    EXPECT_EQ(fileContents("f"), QByteArray("abc"));

    // A count below one leaves $v0 alone too.
    for (uint32_t count : {0u, 0xFFFFFFFFu}) {
        reg(Machine::RegV0) = 0x77;
        call(14, 0, bufferAt, count);
        EXPECT_EQ(v0(), 0x77u);
    }
}

TEST_F(FileServicesTest, ReadWriteKeepsTheContents) {
    makeFile("rw", "0123456789");
    ASSERT_EQ(open("rw", 0x0002), 0u);
    call(14, 0, bufferAt, 3);
    EXPECT_EQ(getBytes(bufferAt, 3), "012");
    putBytes(bufferAt, "ab");
    // The write of two bytes starts at offset 3 after the three-byte read, so "34" is overwritten
    // by "ab".
    call(15, 0, bufferAt, 2); // continues at the read position
    EXPECT_EQ(v0(), 2u);
    call(16, 0);
    EXPECT_EQ(fileContents("rw"), QByteArray("012ab56789"));
}

// Service 19 takes an offset and an origin (0 start, 1 current, 2 end) and returns the new
// position. On a ten-byte file: 3 from start gives 3, 2 from current gives 5, -1 from end gives 9,
// 0 from end gives 10; a negative result or origin 3 fails.
TEST_F(FileServicesTest, SeekOrigins) {
    makeFile("s", "0123456789");
    ASSERT_EQ(open("s", 0), 0u);
    struct Case {
        uint32_t offset;
        uint32_t origin;
        uint32_t position;
    } cases[] = {{3, 0, 3},
                 {2, 1, 5},
                 {static_cast<uint32_t>(-1), 2, 9},
                 {0, 2, 10},
                 {static_cast<uint32_t>(-20), 0, failed},
                 {1, 3, failed}};
    for (const Case& c : cases) {
        call(19, 0, c.offset, c.origin);
        EXPECT_EQ(v0(), c.position) << c.offset << " from " << c.origin;
    }
    // After seeking to 9, a five-byte read returns only the last byte.
    call(19, 0, static_cast<uint32_t>(-1), 2);
    call(14, 0, bufferAt, 5);
    EXPECT_EQ(v0(), 1u);
    EXPECT_EQ(getBytes(bufferAt, 1), "9");
}

// 10000 bytes from 0x10030F00 cross more than one page, so both write and read must walk page by
// page.
TEST_F(FileServicesTest, TransfersAreSplitAtPageBoundaries) {
    std::string pattern;
    for (int i = 0; i < 10000; ++i)
        pattern.push_back(static_cast<char>('a' + i % 26));
    const uint32_t from = 0x10030F00; // spans three pages
    putBytes(from, pattern);
    ASSERT_EQ(open("big", 0x0101), 0u);
    call(15, 0, from, 10000);
    EXPECT_EQ(v0(), 10000u);
    call(16, 0);
    EXPECT_EQ(fileContents("big").toStdString(), pattern);

    // Reading into memory whose pages do not exist yet creates them.
    ASSERT_EQ(open("big", 0), 0u);
    const uint32_t to = 0x10050F00;
    call(14, 0, to, 10000);
    EXPECT_EQ(v0(), 10000u);
    EXPECT_EQ(getBytes(to, 10000), pattern);
    EXPECT_TRUE(rig.host.errors.empty());
}

// Every service on a handle that was never opened writes the failure value, including handles
// beyond the table size such as 256 and 0xFFFFFFFF.
TEST_F(FileServicesTest, HandlesThatAreNotOpen) {
    makeFile("f", "abc");
    for (uint32_t handle : {0u, 7u, 255u, 256u, 0xFFFFFFFFu}) {
        for (uint32_t service : {14u, 15u, 16u, 19u}) {
            reg(Machine::RegV0) = 0x77;
            call(service, handle, bufferAt, 1);
            EXPECT_EQ(v0(), failed) << "service " << service << " handle " << handle;
        }
    }
    EXPECT_EQ(m().openFileCount, 0);
    EXPECT_EQ(fileContents("f"), QByteArray("abc"));
}

// The lowest free handle is reused: after closing 0 with 1 still open, the next open gets 0 again.
TEST_F(FileServicesTest, ClosedHandlesAreReused) {
    makeFile("f", "abc");
    ASSERT_EQ(open("f", 0), 0u);
    ASSERT_EQ(open("f", 0), 1u);
    call(16, 0);
    EXPECT_EQ(open("f", 0), 0u);
    call(16, 0);
    EXPECT_EQ(v0(), 0u);
    // Handle 0 is already closed, so this close fails and openFileCount stays at 1 for handle 1.
    call(16, 0);
    EXPECT_EQ(v0(), failed); // closing twice touches nothing
    EXPECT_EQ(m().openFileCount, 1);
}

TEST_F(FileServicesTest, OpenDoesNothingWhenTheTableIsFull) {
    makeFile("f", "abc");
    // Setting the count directly makes the table look full; the open leaves $v0 at the preset
    // 0x5555.
    m().openFileCount = 256;
    EXPECT_EQ(open("f", 0), 0x5555u);
}

// The word fills the last four bytes of its page with no terminating zero, so reading the name
// runs into the next, missing page; the open fails, a fatal UninitializedMemory error is reported
// and no file is created.
TEST_F(FileServicesTest, NameInAMissingPageIsNotOpened) {
    m().memory->writeWord(0x10060FFC, 0x66666666); // "ffff" running into a missing page
    reg(Machine::RegV0) = 0x5555;
    call(13, 0x10060FFC, 0x0101);
    EXPECT_EQ(v0(), failed);
    EXPECT_TRUE(reported(UninitializedMemory, true));
    EXPECT_FALSE(QFile::exists(pathOf("ffff")));
}

} // namespace
