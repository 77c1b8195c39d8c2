// The examples that wait for a person at the keyboard, run headless while
// the test types into the keyboard registers the way the console window
// does: the character record, then the status bit.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

#include "AssemblerBuild.h"
#include "HW.h"
#include "HeadlessRun.h"
#include "Machine.h"
#include "SimThread.h"

namespace {

class ExamplesInteractiveTest : public ::testing::Test {
protected:
    // Builds the example, runs it while typing `keys` one at a time (each
    // only after the program has taken the one before), returns its output.
    QByteArray runTyping(const char* example, const QByteArray& keys, RunOutcome& outcome) {
        const QString source = dir.path() + "/" + example;
        EXPECT_TRUE(QFile::copy(QString(EXAMPLES_DIR) + "/" + example, source));
        AssemblerBuild build;
        EXPECT_EQ(build.build(ASSEMBLER_PATH, source), AssemblerBuild::Result::Built)
            << build.messages().toStdString();

        SimThread thread;
        Machine& machine = thread.getMachine();
        EXPECT_NE(machine.loadObject(build.objectPath()), 0xFFFFFFFFu);
        HW& hw = machine.memory->device();

        std::FILE* output = std::tmpfile();
        std::FILE* input = std::tmpfile();
        int typed = 0;
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            if (typed >= keys.size() || (hw.peek(HW::keyStatus, 1) & 1)) return;
            const auto c = static_cast<signed char>(keys[typed++]);
            hw.storeRecord(HW::charEvent, static_cast<uint16_t>(static_cast<int16_t>(c)), 4);
            hw.setBit(HW::KeyGroup, 0);
        });
        typist.start(5);
        {
            HeadlessRun run(thread, input, output, stderr);
            outcome = run.run(2000000000u);
        }
        typist.stop();
        EXPECT_EQ(typed, keys.size());

        std::rewind(output);
        QByteArray text;
        int c;
        while ((c = std::fgetc(output)) != EOF)
            text.append(static_cast<char>(c));
        std::fclose(output);
        std::fclose(input);
        return text;
    }

    QTemporaryDir dir;
};

TEST_F(ExamplesInteractiveTest, KeyboardPollingEchoesInUpperCaseUntilAFullStop) {
    RunOutcome outcome;
    const QByteArray out = runTyping("keyboard_polling.asm", "Hi, mips!.", outcome);
    EXPECT_EQ(outcome.reason, RunOutcome::Reason::Exit) << outcome.message.toStdString();
    EXPECT_EQ(out, "Type, and end with a full stop:\nHI, MIPS!\ncharacters typed: 9\n");
}

TEST_F(ExamplesInteractiveTest, InterruptHandlersTakeKeysAndCountTicks) {
    RunOutcome outcome;
    const QByteArray out = runTyping("interrupts.asm", "abc.", outcome);
    EXPECT_EQ(outcome.reason, RunOutcome::Reason::Exit) << outcome.message.toStdString();
    // Keys reach the program through the timer's ticks, one per tick; only a
    // key that already waits when the program enables the keyboard comes in
    // without one.
    const QRegularExpression expected(
        "^Type, and end with a full stop:\nabc\ntimer ticks counted: (\\d+)\n$");
    const auto match = expected.match(QString::fromLatin1(out));
    ASSERT_TRUE(match.hasMatch()) << out.toStdString();
    EXPECT_GE(match.captured(1).toInt(), 3);
}

} // namespace
