/*
 * Drives the console window inside a full application window through Qt events, and checks what
 * reaches a reading thread, the simulated device registers and the screen. Each test gets a fresh
 * install and window from init. Cleanup tears both down and fails the test if any dialog appeared
 * that the fixture did not expect. Console reads run on a Reader thread, so a test first waits for
 * the widget to enter line or character mode, types, and then waits for the reader to finish.
 * Device state is read with hw().peek, which takes a register offset and a byte count.
 */
#include "Console.h"
#include "ConsoleWidget.h"
#include "GUI.h"
#include "GuiConsoleForm.h"
#include "GuiTestMain.h"
#include "HW.h"
#include "Machine.h"
#include "MipsTimer.h"
#include "SimThread.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QTextBlock>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

// Upper bound in milliseconds for every QTRY wait and waitUntilPaused call in this file.
constexpr int waitMs = 10000;

// A read service of the console, run on a thread of its own as the
// simulation thread would.
class Reader {
public:
    // The buffer holds size plus 8 bytes of 'X', so a test can see exactly how far readLine wrote:
    // any byte past what was written is still 'X'. The tests expect the thread to stay inside the
    // console call until the window answers or cancels the input.
    Reader(Console& console, int size, bool oneChar = false) : buffer(size + 8, 'X') {
        // The thread starts in the constructor body rather than the initializer list, so buffer,
        // done and reply are all constructed before it can touch them.
        worker = std::thread([this, &console, size, oneChar] {
            if (oneChar)
                reply = console.readChar();
            else
                console.readLine(buffer.data(), size);
            // Atomic because the GUI thread polls it in QTRY loops while this thread writes it.
            done = true;
        });
    }
    // The destructor joins, so a read still pending would hang here. Every test that starts a
    // Reader therefore ends the read with Enter, a character key or cancelInput.
    ~Reader() {
        if (worker.joinable()) worker.join();
    }
    std::vector<char> buffer;
    std::atomic<bool> done{false};
    // Written only in character mode, before done is set.
    char reply = 0;

private:
    std::thread worker;
};

} // namespace

class ConsoleWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rulerShowsTheGridBeforeTheFirstRedraw();
    void keyMapGivesVirtualKeyCodes_data();
    void keyMapGivesVirtualKeyCodes();
    void lineInputEditsAndEndsWithEnter();
    void fullLineIgnoresFurtherKeysUntilEnter();
    void arrowKeyDuringLineInputIsADeviceEvent();
    void characterInputAnswersTheRead();
    void keysOutsideInputBecomeDeviceEvents();
    void wheelAndMouseEventsAreRecorded();
    void controlWheelZoomsAndRefits();
    void cancelInputWakesTheReader();
    void timersFollowTheirPeriodWrites();
    void closingHidesAndOutputShowsAgain();
    void programReadsANumberTypedInTheWindow();

private:
    // These helpers look everything up through gui on each call, so they always follow the window
    // that init built for the current test.
    GUI& window() { return gui->window(); }
    Console& console() { return window().simulation().thread().getConsole(); }
    HW& hw() { return window().simulation().machine().memory->device(); }
    ConsoleWidget* widget() { return window().consoleForm()->consoleWidget(); }

    // Must outlive gui, because the window is built from it; cleanup resets gui first.
    std::unique_ptr<FixtureInstall> install;
    std::unique_ptr<WindowUnderTest> gui;
};

void ConsoleWindowTest::init() {
    install = std::make_unique<FixtureInstall>();
    QVERIFY(install->isValid());
    gui = std::make_unique<WindowUnderTest>(*install);
    QVERIFY(window().consoleForm());
}

void ConsoleWindowTest::cleanup() {
    // Read before the window is destroyed. The comparison comes after teardown because a failing
    // QCOMPARE returns at once and would otherwise skip the resets.
    const int unexpected = gui ? gui->dialogs.unexpected : 0;
    gui.reset();
    install.reset();
    QCOMPARE(unexpected, 0);
}

void ConsoleWindowTest::rulerShowsTheGridBeforeTheFirstRedraw() {
    QCOMPARE(widget()->objectName(), QString("UserConsole"));
    QCOMPARE(window().consoleForm()->windowTitle(), QString("MIPS Console"));
    const QString ruler = widget()->toPlainText();
    QCOMPARE(ruler, ConsoleWidget::rulerText());
    const QStringList lines = ruler.split('\n');
    QCOMPARE(lines.size(), 26); // the last line ends with a line feed too
    // The first line labels the corner cells by column,row and marks each tens column with its
    // digit.
    QCOMPARE(lines[0], QString("0,0\t  1         2         3         4         5         6"
                               "         7     79,0"));
    QCOMPARE(lines[1], QString("0123456789").repeated(8));
    QCOMPARE(lines[2], QString("2"));
    QCOMPARE(lines[23], QString("23"));
    QCOMPARE(lines[24].size(), 80);
    QVERIFY(lines[24].startsWith("0,24 ") && lines[24].endsWith(" 79,24"));
    // Nothing has asked for input or written output yet, so the console form is still hidden.
    QVERIFY(!window().consoleForm()->isVisible());
}

// Each row pairs a Qt key with the code virtualKeyCode must return. The last three rows have no
// mapping and expect 0xFFFF.
void ConsoleWindowTest::keyMapGivesVirtualKeyCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");
    const struct {
        const char* name;
        int key;
        int code;
    } rows[] = {
        {"A", Qt::Key_A, 0x41},
        {"Z", Qt::Key_Z, 0x5A},
        {"0", Qt::Key_0, 0x30},
        {"space", Qt::Key_Space, 0x20},
        {"!", Qt::Key_Exclam, 0x31},
        {")", Qt::Key_ParenRight, 0x30},
        {"@", Qt::Key_At, 0x32},
        {"^", Qt::Key_AsciiCircum, 0x36},
        {"quote", Qt::Key_QuoteDbl, 0xDE},
        {"=", Qt::Key_Equal, 0xBB},
        {"?", Qt::Key_Question, 0xBF},
        {"|", Qt::Key_Bar, 0xDC},
        {"~", Qt::Key_AsciiTilde, 0xC0},
        {"Escape", Qt::Key_Escape, 0x1B},
        {"Backtab", Qt::Key_Backtab, 0x09},
        {"Enter", Qt::Key_Enter, 0x0D},
        {"Delete", Qt::Key_Delete, 0x2E},
        {"SysReq", Qt::Key_SysReq, 0x2C},
        {"Home", Qt::Key_Home, 0x24},
        {"End", Qt::Key_End, 0x23},
        {"Left", Qt::Key_Left, 0x25},
        {"Down", Qt::Key_Down, 0x28},
        {"PageDown", Qt::Key_PageDown, 0x22},
        {"Meta", Qt::Key_Meta, 0x5B},
        {"Alt", Qt::Key_Alt, 0x12},
        {"ScrollLock", Qt::Key_ScrollLock, 0x91},
        {"F1", Qt::Key_F1, 0x70},
        {"F24", Qt::Key_F24, 0x87},
        {"Stop", Qt::Key_Stop, 0xA9},
        {"Refresh", Qt::Key_Refresh, 0xA8},
        {"VolumeUp", Qt::Key_VolumeUp, 0xAF},
        {"MediaNext", Qt::Key_MediaNext, 0xB0},
        {"Play/Pause", Qt::Key_MediaTogglePlayPause, 0xB3},
        {"0x010000B8", 0x010000B8, 0x5D},
        {"Launch3", 0x010000DD, 0xA5},
        {"unmapped F25", Qt::Key_F25, 0xFFFF},
        {"unmapped letter", 0xE9, 0xFFFF},
        {"unmapped Menu", Qt::Key_Menu, 0xFFFF},
    };
    // row.name becomes the data tag that QTest prints when a row fails.
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.key << row.code;
}

void ConsoleWindowTest::keyMapGivesVirtualKeyCodes() {
    QFETCH(int, key);
    QFETCH(int, code);
    // virtualKeyCode is static, so this check needs no window or console.
    QCOMPARE(ConsoleWidget::virtualKeyCode(key), code);
}

void ConsoleWindowTest::lineInputEditsAndEndsWithEnter() {
    Reader reader(console(), 16);
    // The read request comes from the reader thread, so the widget changes mode asynchronously;
    // typing before this would go to the device instead.
    QTRY_VERIFY_WITH_TIMEOUT(widget()->inLineMode(), waitMs);
    QVERIFY(window().consoleForm()->isVisible()); // the request redraws and shows
    QVERIFY(!widget()->isReadOnly());

    QTest::keyClicks(widget(), "ab");
    // Backspace removes the 'b', so the line becomes "ac".
    QTest::keyClick(widget(), Qt::Key_Backspace);
    QTest::keyClicks(widget(), "c");
    // Nothing is delivered to the reader until Enter is pressed.
    QVERIFY(!reader.done);
    QTest::keyClick(widget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(reader.done, waitMs);

    // Two typed characters, one terminator, and then the untouched 'X' fill: readLine writes
    // nothing beyond the terminator.
    QCOMPARE(QByteArray(reader.buffer.data(), 4), QByteArray("ac\0X", 4));
    QVERIFY(!widget()->inLineMode());
    // Enter moves the console cursor to the start of the next row.
    QCOMPARE(console().getCursorRow(), 1);
    QCOMPARE(console().getCursorColumn(), 0);
    // The screen redraw arrives after the read completes, so it is polled; the rest of row 0 is
    // blank.
    QTRY_VERIFY_WITH_TIMEOUT(widget()->toPlainText().startsWith("ac "), waitMs);
    // Neither the typed keys nor the release of the Enter reached the device.
    QCOMPARE(hw().peek(HW::keyStatus, 1), 0u);
}

void ConsoleWindowTest::fullLineIgnoresFurtherKeysUntilEnter() {
    // Room for 4 bytes: three characters and the terminator.
    Reader reader(console(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(widget()->inLineMode(), waitMs);
    // Only "abc" fits. The test expects "def" to be dropped rather than to end the read early.
    QTest::keyClicks(widget(), "abcdef");
    QVERIFY(!reader.done);
    QTest::keyClick(widget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(reader.done, waitMs);
    QCOMPARE(QByteArray(reader.buffer.data(), 4), QByteArray("abc\0", 4));
}

// Left is not text, so even during line input it is recorded as a key-down event on the device
// (code 0x25, as in the key map) and leaves the line alone.
void ConsoleWindowTest::arrowKeyDuringLineInputIsADeviceEvent() {
    Reader reader(console(), 8);
    QTRY_VERIFY_WITH_TIMEOUT(widget()->inLineMode(), waitMs);
    QTest::keyClicks(widget(), "x");
    QTest::keyPress(widget(), Qt::Key_Left);
    QCOMPARE(hw().peek(HW::keyStatus, 1), 2u);
    QCOMPARE(hw().peek(HW::keyDownEvent, 2), 0x25u);
    QTest::keyClick(widget(), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(reader.done, waitMs);
    // The line is still just "x", so the arrow neither inserted anything nor broke the edit.
    QCOMPARE(QByteArray(reader.buffer.data(), 2), QByteArray("x\0", 2));
}

void ConsoleWindowTest::characterInputAnswersTheRead() {
    // The size is unused for a single-character read.
    Reader reader(console(), 0, true);
    QTRY_VERIFY_WITH_TIMEOUT(widget()->inCharMode(), waitMs);
    QTest::keyClick(widget(), 'Q');
    QTRY_VERIFY_WITH_TIMEOUT(reader.done, waitMs);
    QCOMPARE(reader.reply, 'Q');
    QVERIFY(!widget()->inCharMode());
    // The answering key was consumed by the read, so the device recorded no key event.
    QCOMPARE(hw().peek(HW::keyStatus, 1), 0u);
}

void ConsoleWindowTest::keysOutsideInputBecomeDeviceEvents() {
    QTest::keyPress(widget(), Qt::Key_A, Qt::NoModifier);
    // A press with text sets two status bits: the key-down bit (2, seen alone in the arrow test)
    // and a character bit, giving 3.
    QCOMPARE(hw().peek(HW::keyStatus, 1), 3u);
    QCOMPARE(hw().peek(HW::charEvent, 2), 0x61u);
    // The character event holds lower-case 'a' (0x61), while the key-down event holds the key code
    // 0x41, matching the "A" row of the key map.
    QCOMPARE(hw().peek(HW::keyDownEvent, 2), 0x41u);
    // The byte after the modifier byte of the key-down event carries the index of the console that
    // received the key.
    QCOMPARE(hw().peek(HW::keyDownEvent + 3, 1), uint32_t(console().getIndex()));
    QTest::keyRelease(widget(), Qt::Key_A, Qt::NoModifier);
    // The release adds bit 4, so all three key bits are now set: 7.
    QCOMPARE(hw().peek(HW::keyStatus, 1), 7u);
    QCOMPARE(hw().peek(HW::keyUpEvent, 2), 0x41u);

    // Shift and Control: modifier code 5; a character above 0x7F is
    // sign-extended.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_E, Qt::ShiftModifier | Qt::ControlModifier,
                    QString(QChar(0xE9)));
    // The event is built by hand so it can carry a Key_E press whose text is the character 0xE9.
    QApplication::sendEvent(widget(), &press);
    QCOMPARE(hw().peek(HW::charEvent, 2), 0xFFE9u);
    QCOMPARE(hw().peek(HW::charEvent + 2, 1), 5u);
    QCOMPARE(hw().peek(HW::keyDownEvent + 2, 1), 5u);
    QCOMPARE(widget()->toPlainText(), ConsoleWidget::rulerText()); // keys never edit
}

void ConsoleWindowTest::wheelAndMouseEventsAreRecorded() {
    // Shown so the viewport has real geometry for the wheel and mouse positions.
    window().consoleForm()->show();
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ShiftModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget()->viewport(), &wheel);
    // Only the wheel bit is set; no key or button event is recorded.
    QCOMPARE(hw().peek(HW::mouseStatus, 1), 8u);
    QCOMPARE(hw().peek(HW::wheelEvent + 4, 1), 1u);  // Shift
    // angleDelta is in eighths of a degree, so 120 gives 15 degrees.
    QCOMPARE(hw().peek(HW::wheelEvent + 6, 2), 15u); // degrees
    QCOMPARE(hw().peek(HW::wheelEvent + 2, 2), 0u);  // first row

    QWheelEvent down(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -121), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget()->viewport(), &down);
    // -121 / 8 is -15.125, which becomes -16 and is stored in the two-byte field as 0xFFF0.
    QCOMPARE(hw().peek(HW::wheelEvent + 6, 2), 0xFFF0u); // -16: rounded down

    // A press on the third line, left button.
    const QRect line =
        widget()->cursorRect(QTextCursor(widget()->document()->findBlockByNumber(2)));
    QTest::mousePress(widget()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(line.left() + 1, line.center().y()));
    // The status is masked because the wheel bit from the events above is still set.
    QCOMPARE(hw().peek(HW::mouseStatus, 1) & 2u, 2u);
    QCOMPARE(hw().peek(HW::mouseDownEvent + 2, 2), 2u);
    QCOMPARE(hw().peek(HW::mouseDownEvent + 4, 1), 8u);
    // Presses are recorded as device events; they do not select text.
    QVERIFY(!widget()->textCursor().hasSelection());
}

void ConsoleWindowTest::controlWheelZoomsAndRefits() {
    const QSize before = window().consoleForm()->size();
    const int pointSize = widget()->font().pointSize();
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget()->viewport(), &wheel);
    // One notch up with Control enlarges the font by exactly one point.
    QCOMPARE(widget()->font().pointSize(), pointSize + 1);
    QVERIFY(window().consoleForm()->height() > before.height());
    // After zooming, the form is refitted to the widget's new size.
    QCOMPARE(window().consoleForm()->size(), widget()->size());
    // A zoom is not recorded as a mouse event.
    QCOMPARE(hw().peek(HW::mouseStatus, 1), 0u);
}

void ConsoleWindowTest::cancelInputWakesTheReader() {
    Reader reader(console(), 8);
    QTRY_VERIFY_WITH_TIMEOUT(widget()->inLineMode(), waitMs);
    QTest::keyClicks(widget(), "par");
    // Ends the read with no Enter, which wakes the reader thread.
    widget()->cancelInput();
    QTRY_VERIFY_WITH_TIMEOUT(reader.done, waitMs);
    QVERIFY(!widget()->inLineMode());
    // Later keys go to the device, not into the finished read's buffer.
    QTest::keyClicks(widget(), "z");
    // The typed text is in the buffer but the fourth byte is still 'X': no terminator was written.
    QCOMPARE(QByteArray(reader.buffer.data(), 4), QByteArray("parX"));
    QCOMPARE(hw().peek(HW::charEvent, 2), uint32_t('z'));
}

void ConsoleWindowTest::timersFollowTheirPeriodWrites() {
    GuiConsoleForm* form = window().consoleForm();
    // Starts timer 3 with a 50 ms period.
    form->timerWrite(3, 50);
    QVERIFY(form->timer(3)->isActive());
    QCOMPARE(form->timer(3)->interval(), 50);
    QVERIFY(!form->timer(1)->isActive());
    // Bit k of the timer status byte is set when timer k fires.
    QTRY_VERIFY_WITH_TIMEOUT(hw().peek(HW::timerStatus, 1) & (1u << 3), waitMs);
    form->timerWrite(3, 0);
    QVERIFY(!form->timer(3)->isActive());
    // 8 is outside the timer numbers, so the write is ignored and timer(8) returns null.
    form->timerWrite(8, 10); // no such timer
    QVERIFY(!form->timer(8));

    // A program's write arrives through the simulation thread's signal.
    emit window().simulation().thread().timerWritten(7, 20);
    QTRY_VERIFY_WITH_TIMEOUT(form->timer(7)->isActive(), waitMs);
    // Stops timer 7 so it does not keep firing during teardown.
    form->timerWrite(7, 0);
}

void ConsoleWindowTest::closingHidesAndOutputShowsAgain() {
    // The Console menu action, looked up by its object name.
    QAction* consoleAction = window().action("actionC_onsole");
    consoleAction->trigger();
    GuiConsoleForm* form = window().consoleForm();
    QVERIFY(form->isVisible());
    QVERIFY(form->close() == false || !form->isVisible());
    QVERIFY(!form->isVisible());
    // Closing the form unchecks the menu action.
    QVERIFY(!consoleAction->isChecked());
    QVERIFY(window().findChild<GuiConsoleForm*>()); // hidden, not destroyed

    // Output alone brings the hidden form back; it arrives from the console, so visibility is
    // polled.
    console().putText("hello", 5);
    QTRY_VERIFY_WITH_TIMEOUT(form->isVisible(), waitMs);
    QVERIFY(widget()->toPlainText().startsWith("hello "));
    // Outside an input request the widget accepts no edits.
    QVERIFY(widget()->isReadOnly());
}

void ConsoleWindowTest::programReadsANumberTypedInTheWindow() {
    // Assembling the source needs the assembler installed into the fixture first.
    QVERIFY(install->installAssembler());
    const QString path = install->work("read.asm");
    // Service 5 reads an integer from the console into $v0, and jr $ra then returns to the exit
    // path.
    QVERIFY(writeFile(path, "\t.text\n"
                            "\t.globl main\n"
                            "main:\taddi $v0,$zero,5\n" // read an integer
                            "\tsyscall\n"
                            "\tjr $ra\n"));
    window().openSource(path);
    window().action("action_Run")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(widget()->inLineMode(), waitMs);
    QTest::keyClicks(widget(), "-42");
    QTest::keyClick(widget(), Qt::Key_Return);
    // This message shows the program ran to its exit after the read was answered.
    QTRY_VERIFY_WITH_TIMEOUT(gui->messages().contains("Success: Exit statement reached"), waitMs);
    QVERIFY(window().simulation().thread().waitUntilPaused(waitMs));
    // gpr[2] is $v0, where the read integer lands; -42 is compared as its unsigned 32-bit form.
    QCOMPARE(window().simulation().machine().gpr[2], uint32_t(-42));
    // The typed text stays on the console screen.
    QVERIFY(widget()->toPlainText().startsWith("-42 "));
}

VELMAR_TEST_MAIN_WITH(ConsoleWindowTest, QApplication)
#include "ConsoleWindowTest.moc"
