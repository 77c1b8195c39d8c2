/*
 * Drives the simulator window through Run, Step, Step Over, Reset and breakpoints using small
 * assembly programs, then checks registers, the PC, the listing selection and the message log.
 * init builds a fresh install with an assembler and a new window for each test. cleanup tears both
 * down and fails the test if any dialog appeared without a scripted answer. Dialog answers are
 * queued on gui->dialogs before the action that shows the dialog. The machine runs on a simulation
 * thread, so asynchronous results are awaited with QTRY_ macros, and paused() is called before
 * registers are read.
 */
#include "Console.h"
#include "GUI.h"
#include "GuiTestMain.h"
#include "Machine.h"
#include "SimThread.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace {

// main saves $ra, calls a routine that adds 5 to $t0, and returns:
// $t0 ends at 10 and $t1 at 17.
const char* const callingProgram = "\t.text\n"
                                   "\t.globl main\n"
                                   "main:\taddi $s0,$ra,0\n"  // 00400000
                                   "\taddi $t0,$zero,5\n"     // 00400004
                                   "\tjal twice\n"            // 00400008
                                   "\taddi $t1,$t0,7\n"       // 0040000c
                                   "\tjr $s0\n"               // 00400010
                                   "twice:\taddi $t0,$t0,5\n" // 00400014
                                   "\tjr $ra\n";              // 00400018

// Reads an integer from the console (service 5).
const char* const readingProgram = "\t.text\n"
                                   "\t.globl main\n"
                                   "main:\taddi $v0,$zero,5\n"
                                   "\tsyscall\n"
                                   "\tjr $ra\n";

// QTRY_ macros return as soon as their condition holds, so this only bounds a stuck simulation and
// does not slow passing tests.
constexpr int waitMs = 10000;

} // namespace

class RunControlTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void runBuildsFirstAndEndsInSuccess();
    void commandsRefuseWithoutCode();
    void stepExecutesOneInstructionAndMarksTheListing();
    void stepOverRunsTheWholeCall();
    void breakpointFromTheListingSelectionStopsTheRun();
    void breakpointAddressFromClipboardThenDialog();
    void resetWakesAWaitingReadAndReloads();
    void fatalErrorsShowABoxAndExitDoesNot();
    void resetReloadsAnObjectLoadedWithoutItsSource();

private:
    void openProgram(const char* text);
    GUI& window() { return gui->window(); }
    Machine& machine() { return window().simulation().machine(); }
    // Returns false when the simulation thread has not paused within waitMs, so QVERIFY(paused())
    // fails instead of hanging.
    bool paused() { return window().simulation().thread().waitUntilPaused(waitMs); }
    // The window marks the instruction at the PC by selecting its address in the listing. Callers
    // upper-case the text so hex digit case does not matter.
    QString selectedListingText() const {
        return gui->window().listingView()->textCursor().selectedText();
    }

    // Owns the work directory and the installed assembler. The window is built from *install, so
    // cleanup destroys gui first.
    std::unique_ptr<FixtureInstall> install;
    std::unique_ptr<WindowUnderTest> gui;
};

void RunControlTest::init() {
    install = std::make_unique<FixtureInstall>();
    QVERIFY(install->isValid());
    QVERIFY(install->installAssembler());
    gui = std::make_unique<WindowUnderTest>(*install);
}

void RunControlTest::cleanup() {
    // The count is read while the window still exists and compared only after both resets, because
    // a failing QCOMPARE returns at once and would skip the teardown.
    const int unexpected = gui ? gui->dialogs.unexpected : 0;
    gui.reset();
    install.reset();
    QCOMPARE(unexpected, 0);
}

void RunControlTest::openProgram(const char* text) {
    // Every test writes the same prog.asm. Building it leaves prog.obj beside it, which the
    // object-loading test copies.
    const QString path = install->work("prog.asm");
    QVERIFY(writeFile(path, text));
    window().openSource(path);
}

void RunControlTest::runBuildsFirstAndEndsInSuccess() {
    openProgram(callingProgram);
    // Opening a source leaves it unassembled, so the build message that follows shows that Run
    // assembled it first.
    QVERIFY(window().isSourceNotBuilt());
    window().action("action_Run")->trigger();
    QVERIFY(gui->messages().contains("Assembly Complete with rv=0"));
    QTRY_VERIFY_WITH_TIMEOUT(gui->messages().contains("Success: Exit statement reached at PC 0x"),
                             waitMs);
    QVERIFY(paused());
    // In MIPS numbering gpr[8] is $t0 and gpr[9] is $t1. main sets $t0 to 5, twice adds 5 to make
    // 10, then $t1 = 10 + 7 = 17.
    QCOMPARE(machine().gpr[8], 10u);
    QCOMPARE(machine().gpr[9], 17u);
    QVERIFY(!gui->messages().contains("Error: "));

    // A program that ended runs again from where Reset puts it.
    window().action("actionRese_t")->trigger();
    // 0x00400000 is the address of main's first instruction.
    QCOMPARE(machine().pc(), 0x00400000u);
    window().action("action_Run")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(gui->messages().count("Success: Exit statement reached"), 2, waitMs);
}

void RunControlTest::commandsRefuseWithoutCode() {
    // With nothing opened, each of the four commands should refuse once and log the same message.
    for (const char* name :
         {"action_Run", "action_Step", "actionStep_Over", "actionRun_Until_Return"})
        window().action(name)->trigger();
    QCOMPARE(gui->messages().count("No runnable code in memory"), 4);

    // A failed build leaves nothing to run: opening a source cleared the code.
    openProgram("main:\tbogus\n");
    window().action("action_Run")->trigger();
    QVERIFY(gui->listing().contains("line 1 "));
    QCOMPARE(gui->messages().count("No runnable code in memory"), 5);
}

void RunControlTest::stepExecutesOneInstructionAndMarksTheListing() {
    openProgram(callingProgram);
    window().action("action_Build")->trigger();
    QVERIFY(window().isObjectLoaded());
    QCOMPARE(machine().pc(), 0x00400000u);

    window().action("action_Step")->trigger();
    QVERIFY(paused());
    QTRY_COMPARE_WITH_TIMEOUT(selectedListingText().toUpper(), QString("00400004"), waitMs);
    QCOMPARE(machine().pc(), 0x00400004u);
    // The first instruction copied $ra (gpr[31]) into $s0 (gpr[16]), and main's final jr $s0
    // returns through it.
    QCOMPARE(machine().gpr[16], machine().gpr[31]);
    // The cursor's block is the listing line of the next instruction. Its first five columns hold
    // the right-aligned source line number, 4 for addi $t0,$zero,5.
    QCOMPARE(window().listingView()->textCursor().block().text().left(5), QString("    4"));

    window().action("action_Step")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(selectedListingText().toUpper(), QString("00400008"), waitMs);
    QCOMPARE(machine().gpr[8], 5u);
}

void RunControlTest::stepOverRunsTheWholeCall() {
    openProgram(callingProgram);
    window().action("action_Build")->trigger();
    // Two steps leave the PC on the jal at 0x00400008.
    for (const char* next : {"00400004", "00400008"}) {
        window().action("action_Step")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(selectedListingText().toUpper(), QString(next), waitMs);
    }
    // Step Over executes the jal and all of twice, then stops at 0x0040000C, just after the call,
    // with $t0 raised from 5 to 10.
    window().action("actionStep_Over")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(selectedListingText().toUpper(), QString("0040000C"), waitMs);
    QVERIFY(paused());
    QCOMPARE(machine().pc(), 0x0040000Cu);
    QCOMPARE(machine().gpr[8], 10u);
    QVERIFY(!gui->messages().contains("Success"));
}

void RunControlTest::breakpointFromTheListingSelectionStopsTheRun() {
    openProgram(callingProgram);
    window().action("action_Build")->trigger();

    // Select the address of line 7 (jr $s0) in the listing.
    QPlainTextEdit* listing = window().listingView();
    // Block 6 is the seventh listing line. Its first six characters are the five-column line
    // number and a space, so the next eight are the address.
    QTextCursor cursor(listing->document()->findBlockByNumber(6));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 6);
    cursor.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 8);
    QCOMPARE(cursor.selectedText(), QString("00400010"));
    listing->setTextCursor(cursor);
    window().action("action_Add")->trigger();

    // Show List opens a message box, and the queued Ok answers it so it is not counted as
    // unexpected.
    gui->dialogs.buttons.enqueue(QMessageBox::Ok);
    window().action("action_Show_List")->trigger();
    QCOMPARE(gui->dialogs.shown.last().title, QString());
    QCOMPARE(gui->dialogs.shown.last().text, QString("Breakpoints:\n00400010\n"));

    window().action("action_Run")->trigger();
    // The run stops before executing jr $s0, after addi at 0x0040000C has already set $t1 to 17.
    QTRY_COMPARE_WITH_TIMEOUT(machine().pc(), 0x00400010u, waitMs);
    QVERIFY(paused());
    QCOMPARE(machine().gpr[9], 17u);
    QVERIFY(!gui->messages().contains("Success"));

    // Removed again, the run goes to its end.
    window().action("action_Remove")->trigger();
    // No dialog is queued, so Remove has to find its address without asking. Run then continues
    // from the breakpoint to the exit.
    window().action("action_Run")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(gui->messages().contains("Success: Exit statement reached"), waitMs);
}

void RunControlTest::breakpointAddressFromClipboardThenDialog() {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText("00400014");
    // The clipboard supplies the address here, and taking it empties the clipboard.
    QCOMPARE(window().getBreakpointAddress(), 0x00400014u);
    QCOMPARE(clipboard->text(), QString());

    // Not word-aligned, in the listing and on the clipboard: the dialog asks.
    window().listingView()->setPlainText("    1 00400011 ");
    QTextCursor cursor(window().listingView()->document());
    cursor.setPosition(6);
    cursor.setPosition(14, QTextCursor::KeepAnchor);
    window().listingView()->setTextCursor(cursor);
    // Neither 0x00400011 nor 0x00400013 is a multiple of 4, so the dialog is asked and answers
    // 00400018. The clipboard keeps its text.
    clipboard->setText("00400013");
    gui->dialogs.texts.enqueue("00400018");
    QCOMPARE(window().getBreakpointAddress(), 0x00400018u);
    const ScriptedDialogs::Shown& asked = gui->dialogs.shown.last();
    QCOMPARE(asked.title, QString("Velmar"));
    QCOMPARE(asked.text, QString("Breakpoint Address (Hex)"));
    QCOMPARE(asked.filter, QString("00000000"));
    QCOMPARE(clipboard->text(), QString("00400013"));

    // zz is not hex, 0x00400002 is not a multiple of 4, and with no text queued the third dialog
    // is cancelled. Each call gives 0.
    gui->dialogs.texts.enqueue("zz");
    QCOMPARE(window().getBreakpointAddress(), 0u);
    gui->dialogs.texts.enqueue("00400002");
    QCOMPARE(window().getBreakpointAddress(), 0u);
    QCOMPARE(window().getBreakpointAddress(), 0u); // cancelled
    // Zeroing the count keeps the cancelled, unscripted dialog from failing cleanup.
    gui->dialogs.unexpected = 0;
}

void RunControlTest::resetWakesAWaitingReadAndReloads() {
    openProgram(readingProgram);
    // main puts 5 in $v0 before syscall, so the run blocks waiting for console input.
    window().action("action_Run")->trigger();
    Console& console = window().simulation().thread().getConsole();
    QTRY_VERIFY_WITH_TIMEOUT(console.isInputWaiting(), waitMs);

    // Reset has to wake the blocked read, or the thread never pauses and paused() fails.
    window().action("actionRese_t")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!console.isInputWaiting(), waitMs);
    QVERIFY(paused());
    QCOMPARE(machine().pc(), 0x00400000u);
    QVERIFY(window().simulation().codeLoaded());
    QVERIFY(!gui->messages().contains("Success"));
}

void RunControlTest::fatalErrorsShowABoxAndExitDoesNot() {
    // Only the UndefinedInstruction call raises a box, titled Fatal Error and answered by the
    // queued Ok. The exit is logged as Success and the non-fatal error only as Error.
    window().ErrorMess("Exit statement reached at PC 0x00400010", true, ExitStatementReached);
    QVERIFY(gui->dialogs.shown.isEmpty());
    gui->dialogs.buttons.enqueue(QMessageBox::Ok);
    window().ErrorMess("Undefined Instruction at PC 0x00400000", true, UndefinedInstruction);
    window().ErrorMess("Attempted Access to Uninitialized Memory", false, UninitializedMemory);
    QCOMPARE(gui->dialogs.titles(), QStringList{"Fatal Error"});
    QCOMPARE(gui->dialogs.shown[0].text, QString("Undefined Instruction at PC 0x00400000"));
    // Entries are prefixed Success: or Error: and joined by newlines, with none after the last.
    QCOMPARE(gui->messages(), QString("Success: Exit statement reached at PC 0x00400010\n"
                                      "Error: Undefined Instruction at PC 0x00400000\n"
                                      "Error: Attempted Access to Uninitialized Memory"));
    QVERIFY(window().simulation().pauseRequested());
}

void RunControlTest::resetReloadsAnObjectLoadedWithoutItsSource() {
    openProgram(callingProgram);
    window().action("action_Build")->trigger();
    const QString object = install->work("alone.obj");
    // The copy has no source file of the same stem beside it.
    QVERIFY(QFile::copy(install->work("prog.obj"), object));

    WindowUnderTest second(*install);
    QVERIFY(second->openObj(object));
    // When only an object is loaded, the window names the program new.asm.
    QCOMPARE(second->programName(), QString("new.asm"));
    // Held across Run and Reset, so the PC read after Reset comes from the machine the object was
    // loaded into.
    Machine& loaded = second->simulation().machine();
    second->action("action_Run")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(second.messages().contains("Success: Exit statement reached"), waitMs);
    second->action("actionRese_t")->trigger();
    QCOMPARE(loaded.pc(), 0x00400000u);
    QVERIFY(second->simulation().codeLoaded());
}

VELMAR_TEST_MAIN_WITH(RunControlTest, QApplication)
#include "RunControlTest.moc"
