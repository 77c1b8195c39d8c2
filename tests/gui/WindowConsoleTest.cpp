// The main window's side of the console window: creation at start-up, the
// Console action kept in step, input cancelled by halts, and a program that
// reads what is typed.
#include "Console.h"
#include "ConsoleWidget.h"
#include "GUI.h"
#include "GuiConsoleForm.h"
#include "GuiTestMain.h"
#include "Machine.h"
#include "SimThread.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>

#include <atomic>
#include <thread>

namespace {

// Timeout in milliseconds for each polled wait below: ten seconds for the window or the simulation
// thread to react.
constexpr int waitMs = 10000;

// A line read of the console on a thread of its own, as the simulation
// thread would do it.
class LineReader {
public:
    // The buffer is 8 bytes longer than the read and filled with 'X', so any byte the read did not
    // store stays 'X'; buildHaltCancelsAWaitingRead relies on this when it expects "abX".
    LineReader(Console& console, int size) : buffer(size + 8, 'X') {
        // The thread captures this, so buffer and done must outlive it; the destructor's join
        // ensures that.
        worker = std::thread([this, &console, size] {
            console.readLine(buffer.data(), size);
            // Atomic because the test thread polls it while the worker sets it.
            done = true;
        });
    }
    // Blocks until readLine returns, so leaving a test's scope with the read still waiting would
    // hang the test rather than destroy a running thread.
    ~LineReader() { worker.join(); }
    std::vector<char> buffer;
    std::atomic<bool> done{false};

private:
    std::thread worker;
};

} // namespace

class WindowConsoleTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void consoleWindowIsBuiltHiddenAndFollowsTheConsoleAction();
    void outputShowsTheWindowAndChecksTheAction();
    void startupPreferenceShowsTheConsole();
    void buildHaltCancelsAWaitingRead();
    void programReadsANumberTypedInTheWindow();

private:
    GUI& window() { return gui->window(); }
    Console& console() { return window().simulation().thread().getConsole(); }
    ConsoleWidget* widget() { return window().consoleForm()->consoleWidget(); }

    std::unique_ptr<FixtureInstall> install;
    std::unique_ptr<WindowUnderTest> gui;
};

// Each test gets a fresh temporary installation and window; a failed QVERIFY ends init and QtTest
// skips the test.
void WindowConsoleTest::init() {
    install = std::make_unique<FixtureInstall>();
    QVERIFY(install->isValid());
    gui = std::make_unique<WindowUnderTest>(*install);
    QVERIFY(window().consoleForm());
}

void WindowConsoleTest::cleanup() {
    // The count is read before gui.reset() because the dialogs object is destroyed with the
    // window, and it is compared only after teardown so that a failing QCOMPARE still leaves
    // nothing behind.
    const int unexpected = gui ? gui->dialogs.unexpected : 0;
    gui.reset();
    install.reset();
    QCOMPARE(unexpected, 0);
}

void WindowConsoleTest::consoleWindowIsBuiltHiddenAndFollowsTheConsoleAction() {
    GuiConsoleForm* form = window().consoleForm();
    QCOMPARE(form->parent(), &window());
    QCOMPARE(widget()->shownConsole(), &console());
    QVERIFY(!form->isVisible());
    QAction* consoleAction = window().action("actionC_onsole");
    QVERIFY(!consoleAction->isChecked());

    // Each trigger toggles the action, and the form's visibility follows it.
    consoleAction->trigger();
    QVERIFY(form->isVisible());
    consoleAction->trigger();
    QVERIFY(!form->isVisible());

    consoleAction->trigger();
    // Closing the window by hand must also uncheck the action, so a later trigger shows it again.
    form->close();
    QVERIFY(!form->isVisible());
    QVERIFY(!consoleAction->isChecked());
    QCOMPARE(window().findChildren<GuiConsoleForm*>().size(), 1); // hidden, not destroyed
}

void WindowConsoleTest::outputShowsTheWindowAndChecksTheAction() {
    // Output may reach the widget asynchronously, hence the polled wait before checking that the
    // window appeared.
    console().putText("hello", 5);
    QTRY_VERIFY_WITH_TIMEOUT(window().consoleForm()->isVisible(), waitMs);
    QVERIFY(window().action("actionC_onsole")->isChecked());
    QVERIFY(widget()->toPlainText().startsWith("hello "));
}

void WindowConsoleTest::startupPreferenceShowsTheConsole() {
    // The preference is stored in settings that the second GUI reads at construction;
    // WindowUnderTest removes the settings file only when it is built, so the preference survives
    // into the second window.
    window().action("action_Show_Console_OnStart")->trigger();
    GUI second;
    QVERIFY(second.action("actionC_onsole")->isChecked());
    QVERIFY(second.consoleForm()->isVisible());
}

void WindowConsoleTest::buildHaltCancelsAWaitingRead() {
    // With no assembler installed, the Build below shows a dialog that the queued Cancel answers.
    LineReader reader(console(), 8);
    // Line mode means the read is now waiting for input from the widget.
    QTRY_VERIFY_WITH_TIMEOUT(widget()->isLineMode(), waitMs);
    QTest::keyClicks(widget(), "ab");

    // Build halts the machine before anything else, even when it then finds
    // no assembler.
    gui->dialogs.buttons.enqueue(QMessageBox::Cancel);
    window().action("action_Build")->trigger();
    // done turns true only once the halt has made readLine return.
    QTRY_VERIFY_WITH_TIMEOUT(reader.done, waitMs);
    QVERIFY(!widget()->isLineMode());
    QVERIFY(window().simulation().pauseRequested());
    QVERIFY(!gui->messages().contains("No Con0!"));
    // Typing after the cancel must not reach the finished read's buffer.
    QTest::keyClicks(widget(), "z");
    // "ab" was stored, and the third byte still holds the 'X' fill, so nothing was written after
    // the typed text.
    QCOMPARE(QByteArray(reader.buffer.data(), 3), QByteArray("abX"));
}

void WindowConsoleTest::programReadsANumberTypedInTheWindow() {
    // Unlike the halt test, this program must really be assembled, so the real assembler is copied
    // in.
    QVERIFY(install->installAssembler());
    const QString path = install->work("read.asm");
    // $v0 is defined as register 2 in fixtureMips1, which is why gpr[2] is checked after the
    // syscall.
    QVERIFY(writeFile(path, "\t.text\n"
                            "\t.globl main\n"
                            "main:\taddi $v0,$zero,5\n" // read an integer
                            "\tsyscall\n"
                            "\tjr $ra\n"));
    window().openSource(path);
    window().action("action_Run")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(widget()->isLineMode(), waitMs);
    QTest::keyClicks(widget(), "-42");
    QTest::keyClick(widget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(gui->messages().contains("Success: Exit statement reached"), waitMs);
    // The machine's registers are read only once the simulation thread has paused.
    QVERIFY(window().simulation().thread().waitUntilPaused(waitMs));
    // The typed "-42" is stored as its 32-bit two's complement, 0xFFFFFFD6.
    QCOMPARE(window().simulation().machine().gpr[2], uint32_t(-42));
    QVERIFY(widget()->toPlainText().startsWith("-42 "));
}

VELMAR_TEST_MAIN_WITH(WindowConsoleTest, QApplication)
#include "WindowConsoleTest.moc"
