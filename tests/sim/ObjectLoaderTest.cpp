/*
 * Writes object text into a temporary folder and loads it into a MachineRig's machine. Loading
 * goes either through Machine::loadObject, which returns the entry or 0xFFFFFFFF, or through an
 * ObjectLoader whose textEnd, highWater and entrySeen can then be inspected. In these cases a "*"
 * line sets the origin, hex lines are data stored low byte first, "G" lines define symbols, and
 * "Y" turns on delayed branches.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "ObjectLoader.h"
#include "TestHost.h"

namespace {

class ObjectLoaderTest : public ::testing::Test {
protected:
    // Every call with the default name overwrites the same prog.obj. EXPECT is used instead of
    // ASSERT because an ASSERT cannot appear in a function that returns a value.
    QString write(const QByteArray& text, const QString& name = QStringLiteral("prog.obj")) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    uint32_t load(const QByteArray& text) { return rig.machine->loadObject(write(text)); }
    ObjectLoader loadWithLoader(const QByteArray& text) {
        ObjectLoader loader;
        EXPECT_TRUE(loader.load(*rig.machine, write(text)));
        return loader;
    }
    Machine& m() { return *rig.machine; }
    uint32_t word(uint32_t address) { return m().memory->readWord(address); }
    uint8_t byte(uint32_t address) { return m().memory->readByte(address); }

    QTemporaryDir dir;
    MachineRig rig;
};

// One word at 0x00400000 makes textEnd 0x00400004, and exitWord is placed one word further at
// 0x00400008, with $ra holding that address. Without main, the entry is the text origin.
TEST_F(ObjectLoaderTest, SmallProgramWithoutMain) {
    const QByteArray text = "*00400000\n2008000a\nGabcdef00 x\n";
    const ObjectLoader loader = loadWithLoader(text);
    EXPECT_EQ(loader.textEnd, 0x00400004u);
    EXPECT_EQ(loader.entrySeen, 1);

    EXPECT_EQ(load(text), 0x00400000u);
    EXPECT_EQ(word(0x00400000), 0x2008000Au);
    EXPECT_EQ(m().symbols.at(QStringLiteral("x")), 0xABCDEF00u);
    EXPECT_EQ(word(0x00400008), ObjectLoader::exitWord);
    EXPECT_EQ(m().gpr[Machine::RegRa], 0x00400008u);
    EXPECT_EQ(m().gpr[Machine::RegSp], 0x7FFFEFF0u);
    EXPECT_EQ(m().getCodeLoaded(), 1);
    EXPECT_EQ(m().getEntryPoint(), 0x00400000u);
    EXPECT_EQ(m().pc(), 0x00400000u);
    EXPECT_EQ(m().getAttention(), 0);
}

// The entry starts as 0x00400000 and a main symbol moves it. Only data written at the entry known
// when the data record is read counts, and a result of 0xFFFFFFFF means no code was loaded.
TEST_F(ObjectLoaderTest, EntryIsCountedOnlyForDataPlacedAtTheKnownEntry) {
    struct Case {
        const char* text;
        uint32_t result;
    } cases[] = {
        // main defined before its code: its code counts.
        {"G00400010 main\n*00400010\n2008000b\n", 0x00400010},
        // main defined after its code: only data at 0x00400000 would count.
        {"*00400010\n2008000b\nG00400010 main\n", 0xFFFFFFFF},
        {"*00400000\n00000000\n*00400010\n2008000b\nG00400010 main\n", 0x00400010},
        // No data record at all.
        {"G00400000 main\n", 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        MachineRig fresh;
        const uint32_t result = fresh.machine->loadObject(write(c.text));
        EXPECT_EQ(result, c.result) << c.text;
        EXPECT_EQ(fresh.machine->getCodeLoaded(), c.result != 0xFFFFFFFF) << c.text;
        if (c.result != 0xFFFFFFFF) {
            EXPECT_EQ(fresh.machine->pc(), c.result);
        }
    }
}

TEST_F(ObjectLoaderTest, ShortItemsAreStoredLowByteFirst) {
    // Items of one, two and three bytes go to consecutive addresses, so 0102 becomes 02 01 and
    // 223344 becomes 44 33 22.
    load("*00400000\n00000000\n*10010000\n41\n0102\n223344\n");
    const uint8_t expected[] = {0x41, 0x02, 0x01, 0x44, 0x33, 0x22};
    for (uint32_t i = 0; i < sizeof expected; ++i)
        EXPECT_EQ(byte(0x10010000 + i), expected[i]) << i;
}

// Five words from 0x10010000 leave highWater at 0x10010014, which rounds up to 0x10010020. The two
// text words put the exit word at 0x0040000C.
TEST_F(ObjectLoaderTest, HeapStartsAboveTheDataRoundedToSixteen) {
    QByteArray text = "*00400000\n00000000\n00000000\n*10010000\n";
    for (int i = 0; i < 5; ++i)
        text += "11111111\n"; // ends at 0x10010014
    const ObjectLoader loader = loadWithLoader(text);
    EXPECT_EQ(loader.textEnd, 0x00400008u);
    EXPECT_EQ(loader.highWater, 0x10010014u);
    EXPECT_EQ(m().memory->heapBreak(), 0x10010020u);
    EXPECT_EQ(word(0x0040000C), ObjectLoader::exitWord);
}

TEST_F(ObjectLoaderTest, HeapStartIsNeverBelowTheDataSegment) {
    // With no data record, the break stays at the data segment base 0x10000000.
    load("*00400000\n00000000\n");
    EXPECT_EQ(m().memory->heapBreak(), 0x10000000u);
}

// Data at 0x80000180 sets the kernel flag but does not move the heap.
TEST_F(ObjectLoaderTest, KernelOriginMarksOwnExceptionHandling) {
    load("*00400000\n00000000\n*80000180\n00000000\n");
    EXPECT_EQ(m().kernelHandlesExceptions, 1);
    EXPECT_EQ(word(0x80000180), 0u);
    // Kernel code does not move the heap above its limit.
    EXPECT_EQ(m().memory->heapBreak(), 0x10000000u);
    for (const ReportedError& e : rig.host.errors)
        EXPECT_NE(e.code, InsufficientMemory);

    // A separate rig shows that user data alone does not set the flag.
    MachineRig user;
    user.machine->loadObject(write("*00400000\n00000000\n", "user.obj"));
    EXPECT_EQ(user.machine->kernelHandlesExceptions, 0);
}

TEST_F(ObjectLoaderTest, DelaySlotModeFollowsTheFileOnly) {
    // The second load, which has no "Y", clears the mode that the first load set.
    load("Y\n*00400000\n00000000\n");
    EXPECT_EQ(m().getDelayedBranches(), 1);
    load("*00400000\n00000000\n");
    EXPECT_EQ(m().getDelayedBranches(), 0);
}

TEST_F(ObjectLoaderTest, MalformedLinesNeverStopTheLoad) {
    const QByteArray text = "*00400000\n"
                            "zzzz\n"          // not hexadecimal: two zero bytes
                            "12345\n"         // odd length: two bytes 0x45 0x23
                            "\n"              // empty: nothing
                            "G\n"             // too short to name anything
                            "Gnothex!! bad\n" // address not hexadecimal
                            "1122334455\n"    // too big for 32 bits: five zero bytes
                            "*nothex\n"       // origin 0
                            "abcd\r\n"        // carriage return is a line end
                            "*00400100\n"
                            "2008000a\n";
    // The prefilled words show which bytes get overwritten. Two zeros go to 0x00400000, 45 23 to
    // 0x00400002, and five zeros fill 0x00400004 to 0x00400008, leaving 0x00400009 at 0xFF. Origin
    // 0 then receives CD AB.
    m().memory->writeWord(0x00400000, 0xFFFFFFFF);
    m().memory->writeWord(0x00400004, 0xFFFFFFFF);
    m().memory->writeWord(0x00400008, 0xFFFFFFFF);
    EXPECT_EQ(load(text), 0x00400000u);
    EXPECT_EQ(m().memory->readHalf(0x00400000), 0u);
    EXPECT_EQ(m().memory->readHalf(0x00400002), 0x2345u);
    for (uint32_t i = 4; i < 9; ++i)
        EXPECT_EQ(byte(0x00400000 + i), 0) << i;
    EXPECT_EQ(byte(0x00400009), 0xFF);
    EXPECT_EQ(m().memory->readHalf(0), 0xABCDu);
    EXPECT_EQ(word(0x00400100), 0x2008000Au);
    // The bare "G" adds no symbol, while the unreadable address still records "bad" at zero.
    EXPECT_EQ(m().symbols.count(QString()), 0u);
    EXPECT_EQ(m().symbols.at(QStringLiteral("bad")), 0u);
}

TEST_F(ObjectLoaderTest, UnreadableFileChangesOnlyBreakpointsAndFolder) {
    load("*00400000\n2008000a\n");
    m().addBreakpoint(0x00400000);
    // Setting a breakpoint changes the stored word, so seeing the word return later shows the
    // breakpoint was cleared.
    ASSERT_NE(word(0x00400000), 0x2008000Au);
    const uint32_t sp = m().gpr[Machine::RegSp] = 0x1234;

    const QString missing = dir.filePath(QStringLiteral("sub/none.obj"));
    testing::internal::CaptureStdout();
    // A missing file prints the message to stdout and returns 0xFFFFFFFF. codeLoaded drops to 0
    // and $sp is untouched, but programDir already names the missing file's folder.
    EXPECT_EQ(m().loadObject(missing), 0xFFFFFFFFu);
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(out, "Couldn't Open File: " + missing.toStdString() + "\n");
    EXPECT_EQ(m().getCodeLoaded(), 0);
    EXPECT_EQ(word(0x00400000), 0x2008000Au); // the breakpoint went away
    EXPECT_EQ(m().gpr[Machine::RegSp], sp);
    EXPECT_EQ(m().programDir, QDir::toNativeSeparators(dir.filePath(QStringLiteral("sub"))) + "/");

    // A folder is no object file either.
    testing::internal::CaptureStdout();
    EXPECT_EQ(m().loadObject(dir.path()), 0xFFFFFFFFu);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Couldn't Open File: " + dir.path().toStdString() + "\n");
    EXPECT_EQ(m().gpr[Machine::RegSp], sp);
}

TEST_F(ObjectLoaderTest, ProgramDirIsTheFolderOfTheFile) {
    load("*00400000\n00000000\n");
    EXPECT_EQ(m().programDir, QDir::toNativeSeparators(dir.path()) + QDir::separator());
}

TEST_F(ObjectLoaderTest, SymbolsAccumulateAcrossLoads) {
    load("G00000010 first\n*00400000\n00000000\n");
    // The later definition replaces "first", and "second" is added alongside it.
    load("G00000020 second\nG00000030 first\n*00400000\n00000000\n");
    EXPECT_EQ(m().symbols.at(QStringLiteral("first")), 0x30u);
    EXPECT_EQ(m().symbols.at(QStringLiteral("second")), 0x20u);
}

} // namespace
