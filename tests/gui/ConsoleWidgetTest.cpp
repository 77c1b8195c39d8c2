/*
 * Drives a ConsoleWidget inside a GuiConsoleForm that is tied to the console and memory-mapped
 * device of a fresh SimThread, and checks both sides. Reads are issued by helper threads or by
 * small programs run on the simulated machine; each read puts the widget into line or character
 * mode, and the test feeds it Qt key, mouse and wheel events. Results are read back from the read
 * buffer, the console grid, the device records peeked through HW, and the Cause register's
 * interrupt bits. Because a read request reaches the widget from another thread, every check that
 * depends on a mode change polls with a timeout instead of testing at once.
 */
#include "ConsoleTestMain.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTextBlock>
#include <QThread>
#include <QWheelEvent>

#include <atomic>
#include <memory>
#include <vector>

#include "Console.h"
#include "ConsoleWidget.h"
#include "Encode.h"
#include "GuiConsoleForm.h"
#include "HW.h"
#include "Machine.h"
#include "Memory.h"
#include "RunCommands.h"
#include "SimThread.h"

namespace {

// Upper bound, in milliseconds, for every wait and poll in these tests.
constexpr int waitMs = 10000;
// Programs are written word by word from codeAt, and the read-string test reads into dataAt; lui
// with 0x1001 puts 0x1001 << 16 = 0x10010000 into a0, which is dataAt.
constexpr uint32_t codeAt = 0x00400000;
constexpr uint32_t dataAt = 0x10010000;
constexpr uint32_t regS0 = 16;
constexpr uint32_t regA0 = 4;
constexpr uint32_t regA1 = 5;

// A thread blocked in a console read, as a read service would be.
class Reader {
public:
    // A line of at most size - 1 characters into a buffer of size bytes; the
    // guard bytes after it show that nothing is written past the line.
    Reader(Console& console, int size) : console(console), buffer(size + guard, '#') {
        // The lambda captures this, so the Reader must outlive the thread; the destructor makes
        // sure of that before the members go away.
        thread.reset(
            QThread::create([this, size] { this->console.readLine(buffer.data(), size); }));
        thread->start();
    }
    // One character.
    explicit Reader(Console& console) : console(console) {
        // The character is stored in an atomic because the reader thread writes it while the test
        // thread reads it.
        thread.reset(QThread::create([this] { character = this->console.readChar(); }));
        thread->start();
    }
    // The wait and the cancel repeat because a cancel with no read waiting releases nothing, and
    // the thread may not yet have reached its read when a test fails.
    ~Reader() {
        // A failed test must not leave the thread blocked.
        while (!thread->wait(20))
            console.cancelInput();
    }

    // Returns false if the read has not returned within waitMs.
    bool finished() { return thread->wait(waitMs); }
    // Copies count bytes as they are, zero bytes included, so a terminating zero can be compared.
    QByteArray bytes(int count) const { return QByteArray(buffer.data(), count); }

    static constexpr int guard = 4;
    Console& console;
    std::vector<char> buffer;
    // Stays 0 until a character read returns.
    std::atomic<char> character{0};

private:
    std::unique_ptr<QThread> thread;
};

} // namespace

class ConsoleWidgetTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SimThread> thread;
    // The form is created without a parent, so this pointer is its only owner.
    std::unique_ptr<GuiConsoleForm> form;
    // Points into the form and is owned by it; it is valid only between init and cleanup.
    ConsoleWidget* widget = nullptr;

    Machine& machine() { return thread->getMachine(); }
    Console& console() { return thread->getConsole(); }
    HW& hw() { return machine().memory->device(); }
    // Reads one byte of the device's records at the offset; hwHalf reads two.
    uint32_t hwByte(uint32_t offset) { return hw().peek(offset, 1); }
    uint32_t hwHalf(uint32_t offset) { return hw().peek(offset, 2); }
    bool causeLine(int line) { return (machine().cp0[Machine::Cp0Cause] >> (8 + line)) & 1; }

    // A reader thread asks for line mode asynchronously, so the test polls instead of checking at
    // once.
    bool waitForLineMode() {
        return QTest::qWaitFor([this] { return widget->isLineMode(); }, waitMs);
    }
    // The viewport position of the middle of a character cell.
    QPoint cellCentre(int column, int row) {
        // The x coordinate lies halfway between the caret positions before and after the
        // character; if column 5 starts at x 40 and column 6 at x 48, the point is at x 44.
        const QTextBlock block = widget->document()->findBlockByNumber(row);
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + column);
        const QRect before = widget->cursorRect(cursor);
        cursor.movePosition(QTextCursor::Right);
        const QRect after = widget->cursorRect(cursor);
        return QPoint((before.left() + after.left()) / 2, before.center().y());
    }
    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers modifiers) {
        // The global position is derived from the viewport's mapping, so local and global
        // positions agree.
        QMouseEvent event(type, at, widget->viewport()->mapToGlobal(at), button, buttons,
                          modifiers);
        // Mouse events go to the viewport, which is where the widget receives them.
        QApplication::sendEvent(widget->viewport(), &event);
    }
    void sendWheel(QPoint at, int delta, Qt::KeyboardModifiers modifiers,
                   Qt::MouseButtons buttons = Qt::NoButton) {
        // Only a vertical angle delta is set; the pixel delta is empty, there is no scroll phase
        // and the direction is not inverted.
        QWheelEvent event(at, widget->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          buttons, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget->viewport(), &event);
    }

private slots:
    // Each test gets a new simulator, console and form, so device records and modes never carry
    // over between tests.
    void init() {
        thread = std::make_unique<SimThread>();
        form = std::make_unique<GuiConsoleForm>(nullptr, &console(), &hw());
        // Sizes the form to the console before any test measures it.
        form->fitToConsole();
        widget = form->consoleWidget();
    }
    // The form is destroyed first because it holds pointers to the console and device that the
    // simulator thread owns.
    void cleanup() {
        form.reset();
        thread.reset();
    }

    // A program prints a prompt and reads a string; the line is typed with
    // key events and edited with Backspace.
    void lineTypedIntoAReadStringServiceIsStored() {
        // The two words are filled with 0xFF so that any byte the read writes stands out.
        machine().memory->writeWord(dataAt, 0xFFFFFFFF);
        machine().memory->writeWord(dataAt + 4, 0xFFFFFFFF);
        uint32_t at = codeAt;
        // The program puts '?' in a0 and prints it, points a0 at dataAt with a1 = 16 as the buffer
        // size, reads a string, keeps the returned count from v0 in s0, and ends.
        for (uint32_t word : {enc::addiu(regA0, 0, '?'), enc::syscall_(11), enc::lui(regA0, 0x1001),
                              enc::addiu(regA1, 0, 16), enc::syscall_(8),
                              enc::addu(regS0, Machine::RegV0, 0), enc::syscall_(10)}) {
            machine().memory->writeWord(at, word);
            at += 4;
        }
        machine().setEntryPoint(codeAt);
        // The thread comes up paused; the run command is what lets the program execute.
        thread->start();
        QVERIFY(thread->waitUntilPaused(waitMs));
        RunCommands commands(*thread);
        QVERIFY(commands.run().accepted);

        QVERIFY(waitForLineMode());
        QTest::keyClicks(widget, QStringLiteral("ab"));
        QTest::keyClick(widget, Qt::Key_Backspace);
        QTest::keyClick(widget, 'c');
        QTest::keyClick(widget, Qt::Key_Return);

        // Waits for the program to end and the thread to pause, so the registers and memory read
        // below are final.
        QVERIFY(QTest::qWaitFor([this] { return machine().getProgramEnded() != 0; }, waitMs));
        QVERIFY(thread->waitUntilPaused(waitMs));
        QVERIFY(!widget->isLineMode());
        // The count is 2, the length of "ac" after Backspace removed the b.
        QCOMPARE(machine().gpr[regS0], 2u);
        // "ac" and the zero byte; the byte after them is untouched.
        QCOMPARE(machine().memory->readWord(dataAt), 0xFF006361u);

        // "?ac" on the first row, "b" erased, the cursor at the next line.
        QCOMPARE(QByteArray(console().text(), 4), QByteArray("?ac "));
        QCOMPARE(console().getCursorRow(), 1);
        QCOMPARE(console().getCursorColumn(), 0);
        // The widget redraws asynchronously, so its document is polled rather than read at once.
        QVERIFY(QTest::qWaitFor(
            [this] { return widget->document()->firstBlock().text().startsWith("?ac "); }, waitMs));
        QVERIFY(form->isVisible());
        // Once the line is handed over the widget becomes read-only again.
        QVERIFY(widget->isReadOnly());
        // Keys that went into the line are no device events, nor is the
        // release of the Enter that ended it.
        QCOMPARE(hwByte(HW::keyStatus), 0u);
    }

    // A buffer of 4 bytes leaves room for three characters and the zero; "d" and "e" are dropped
    // and line mode continues until Enter.
    void lineOfSizeFourTakesThreeCharacters() {
        Reader reader(console(), 4);
        QVERIFY(waitForLineMode());
        QTest::keyClicks(widget, QStringLiteral("abcde"));
        QVERIFY(widget->isLineMode());
        QCOMPARE(reader.bytes(3), QByteArray("abc"));
        QCOMPARE(reader.buffer[3], '#'); // the zero byte comes only with Enter
        QTest::keyClick(widget, Qt::Key_Return);
        QVERIFY(reader.finished());
        // Four bytes of line, "abc" and the zero, then the four guard bytes still '#', so nothing
        // was written past the buffer.
        QCOMPARE(reader.bytes(4 + Reader::guard), QByteArray("abc\0####", 8));
        QCOMPARE(QByteArray(console().text(), 4), QByteArray("abc "));
    }

    // Only 'x' reaches the buffer: Backspace on an empty line, Tab, Escape and the character 0xE9
    // are all dropped, and none of them leaves a device record.
    void backspaceAtTheStartOfTheLineAndControlBytesAreIgnored() {
        Reader reader(console(), 8);
        QVERIFY(waitForLineMode());
        QTest::keyClick(widget, Qt::Key_Backspace);
        QTest::keyClick(widget, 'x');
        QTest::keyClick(widget, Qt::Key_Tab);    // text "\t"
        QTest::keyClick(widget, Qt::Key_Escape); // text "\x1b"
        QKeyEvent latin(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)));
        QApplication::sendEvent(widget, &latin);
        QTest::keyClick(widget, Qt::Key_Return);
        QVERIFY(reader.finished());
        QCOMPARE(reader.bytes(2), QByteArray("x\0", 2));
        QCOMPARE(console().getCursorRow(), 1);
        QCOMPARE(console().cellAt(0, 0), 'x');
        QCOMPARE(console().cellAt(1, 0), ' ');
        QCOMPARE(hwByte(HW::keyStatus), 0u);
    }

    // An arrow key is not line editing, so it is recorded as a key-down event, status bit 0x02,
    // with code 0x25 and the console index in the fourth byte of the record.
    void arrowKeyDuringLineInputIsAKeyPressEvent() {
        Reader reader(console(), 8);
        QVERIFY(waitForLineMode());
        QTest::keyClick(widget, 'p');
        QTest::keyClick(widget, Qt::Key_Left);
        QCOMPARE(hwByte(HW::keyStatus), 0x02u); // the release in line mode is not recorded
        QCOMPARE(hwHalf(HW::keyDownEvent), 0x25u);
        QCOMPARE(hwByte(HW::keyDownEvent + 3), uint32_t(console().getIndex()));
        QTest::keyClick(widget, 'q');
        QTest::keyClick(widget, Qt::Key_Return);
        QVERIFY(reader.finished());
        QCOMPARE(reader.bytes(3), QByteArray("pq\0", 3));
    }

    // A character read waits for a key that has text; Shift alone is only recorded as a key-down
    // event.
    void characterModeHandsOverOneKey() {
        Reader reader(console());
        QVERIFY(QTest::qWaitFor([this] { return widget->isCharMode(); }, waitMs));
        // A key without text is a device event and leaves the read waiting.
        QTest::keyPress(widget, Qt::Key_Shift);
        QVERIFY(widget->isCharMode());
        QCOMPARE(hwHalf(HW::keyDownEvent), 0x10u);
        QTest::keyRelease(widget, Qt::Key_Shift); // in an input mode: not recorded
        QCOMPARE(hwByte(HW::keyStatus), 0x02u);

        QTest::keyClick(widget, 'x');
        QVERIFY(reader.finished());
        QCOMPARE(reader.character.load(), 'x');
        QVERIFY(!widget->isCharMode());
        // The read takes 'x' without writing a character record, so the character event stays 0.
        QCOMPARE(hwByte(HW::keyStatus), 0x02u); // the release of x was swallowed
        QCOMPARE(hwHalf(HW::charEvent), 0u);
    }

    // Outside any read, a press sets status bits 0x01 and 0x02, giving 0x03, and the release adds
    // 0x04, giving 0x07. The character record holds the event's text, 0x61 for an unshifted A,
    // while the key-down record holds the key code 0x41.
    void keyOutsideInputFillsTheKeyRecords() {
        QTest::keyPress(widget, Qt::Key_A);
        QCOMPARE(hwByte(HW::keyStatus), 0x03u);
        QCOMPARE(hwHalf(HW::charEvent), 0x61u);
        QCOMPARE(hwHalf(HW::keyDownEvent), 0x41u);
        QCOMPARE(hwByte(HW::charEvent + 2), 0u);
        QCOMPARE(hwByte(HW::charEvent + 3), uint32_t(console().getIndex()));
        QTest::keyRelease(widget, Qt::Key_A);
        QCOMPARE(hwByte(HW::keyStatus), 0x07u);
        QCOMPARE(hwHalf(HW::keyUpEvent), 0x41u);

        // Shift and Ctrl give modifier code 5 in every record.
        const auto shiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;
        // Up has key code 0x26; Shift plus Ctrl is 1 + 4 = 5 in the modifier byte.
        QKeyEvent upPress(QEvent::KeyPress, Qt::Key_Up, shiftCtrl);
        QApplication::sendEvent(widget, &upPress);
        QCOMPARE(hwHalf(HW::keyDownEvent), 0x26u);
        QCOMPARE(hwByte(HW::keyDownEvent + 2), 5u);
        QCOMPARE(hwHalf(HW::charEvent), 0x61u); // a key without text leaves the character
        QKeyEvent upRelease(QEvent::KeyRelease, Qt::Key_Up, shiftCtrl);
        QApplication::sendEvent(widget, &upRelease);
        QCOMPARE(hwHalf(HW::keyUpEvent), 0x26u);
        QCOMPARE(hwByte(HW::keyUpEvent + 2), 5u);

        // A character above 0x7F is sign-extended; an unmapped key gives 0xFFFF.
        QKeyEvent latin(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xE9)));
        QApplication::sendEvent(widget, &latin);
        // 0xE9 has its top bit set, so the two bytes read 0xFFE9; the key itself is not in the
        // map, so the key code is 0xFFFF.
        QCOMPARE(hwHalf(HW::charEvent), 0xFFE9u);
        QCOMPARE(hwHalf(HW::keyDownEvent), 0xFFFFu);
        // Keyboard events never request an interrupt by themselves.
        QVERIFY(!causeLine(HW::keyLine));
    }

    // Mouse records hold the character column and row, not pixels; status bits are 0x01 for a
    // move, 0x02 for a press and 0x04 for a release. Only events whose bit is set in mouseEnable
    // request the interrupt line.
    void mouseEventsFillTheirRecordsAndRequestLineFour() {
        console().putText(QStringLiteral("x")); // the screen grid replaces the ruler
        const QPoint cell = cellCentre(5, 3);

        sendMouse(QEvent::MouseMove, cell, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCOMPARE(hwByte(HW::mouseStatus), 0x01u);
        QCOMPARE(hwHalf(HW::mouseMoveEvent), 5u);
        QCOMPARE(hwHalf(HW::mouseMoveEvent + 2), 3u);
        QCOMPARE(hwByte(HW::mouseMoveEvent + 4), 0u);
        QCOMPARE(hwByte(HW::mouseMoveEvent + 5), uint32_t(console().getIndex()));
        QVERIFY(!causeLine(HW::mouseLine)); // nothing enabled

        // Enables the press bit, so the press below is the first event that raises the line.
        hw().storeRecord(HW::mouseEnable, 0x02, 1);
        sendMouse(QEvent::MouseButtonPress, cellCentre(7, 10), Qt::LeftButton, Qt::LeftButton,
                  Qt::ControlModifier);
        QCOMPARE(hwByte(HW::mouseStatus), 0x03u);
        QCOMPARE(hwHalf(HW::mouseDownEvent), 7u);
        QCOMPARE(hwHalf(HW::mouseDownEvent + 2), 10u);
        // The modifier byte holds the keyboard code in its low bits and the buttons above them:
        // Ctrl 4 plus the left button 8 gives 12.
        QCOMPARE(hwByte(HW::mouseDownEvent + 4), 4u + 8u); // Ctrl, left button
        QVERIFY(causeLine(HW::mouseLine));

        // The byte takes the buttons still held, not the button released: left, 8, with Shift, 1.
        sendMouse(QEvent::MouseButtonRelease, cellCentre(79, 24), Qt::RightButton, Qt::LeftButton,
                  Qt::ShiftModifier);
        QCOMPARE(hwByte(HW::mouseStatus), 0x07u);
        QCOMPARE(hwHalf(HW::mouseUpEvent), 79u);
        QCOMPARE(hwHalf(HW::mouseUpEvent + 2), 24u);
        QCOMPARE(hwByte(HW::mouseUpEvent + 4), 1u + 8u); // Shift, left still held

        // A double click adds nothing.
        hw().clearBit(HW::MouseGroup, 1);
        sendMouse(QEvent::MouseButtonDblClick, cellCentre(1, 1), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
        QCOMPARE(hwByte(HW::mouseStatus), 0x05u);
        QCOMPARE(hwHalf(HW::mouseDownEvent), 7u);

        // The mouse neither moves the caret nor selects.
        QCOMPARE(widget->textCursor().position(), 0);
        QVERIFY(!widget->textCursor().hasSelection());
    }

    // The wheel record sets status bit 0x08 and holds the column, the row, the modifier byte, the
    // console index and the angle in degrees: a delta of 120 gives 120 / 8 = 15. Shift 1 plus the
    // middle button 32 gives 33.
    void wheelFillsItsRecordAndCtrlWheelZooms() {
        console().putText(QStringLiteral("x"));
        sendWheel(cellCentre(2, 1), 120, Qt::ShiftModifier, Qt::MiddleButton);
        QCOMPARE(hwByte(HW::mouseStatus), 0x08u);
        QCOMPARE(hwHalf(HW::wheelEvent), 2u);
        QCOMPARE(hwHalf(HW::wheelEvent + 2), 1u);
        QCOMPARE(hwByte(HW::wheelEvent + 4), 1u + 32u); // Shift, middle button
        QCOMPARE(hwByte(HW::wheelEvent + 5), uint32_t(console().getIndex()));
        QCOMPARE(hwHalf(HW::wheelEvent + 6), 15u);

        hw().storeRecord(HW::mouseEnable, 0x08, 1);
        sendWheel(cellCentre(2, 1), -1, Qt::NoModifier);
        QCOMPARE(hwHalf(HW::wheelEvent + 6), 0xFFFFu); // -1/8 rounds down to -1 degree
        QVERIFY(causeLine(HW::mouseLine));

        // Ctrl with another modifier is no zoom.
        const qreal unzoomed = widget->font().pointSizeF();
        // Ctrl with Shift is recorded, modifier code 5, and leaves the font size alone.
        sendWheel(cellCentre(2, 1), 120, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(hwByte(HW::wheelEvent + 4), 5u);
        QCOMPARE(widget->font().pointSizeF(), unzoomed);

        // With the wheel bit cleared, a status of 0 afterwards shows that a zoom writes no record.
        hw().clearBit(HW::MouseGroup, 3);
        const qreal pointSize = widget->font().pointSizeF();
        const QSize size = form->size();
        // 240 is two notches; the form grows with the font and stays the same size as the widget.
        sendWheel(cellCentre(2, 1), 240, Qt::ControlModifier);
        QCOMPARE(hwByte(HW::mouseStatus), 0u);
        QVERIFY(widget->font().pointSizeF() > pointSize);
        QVERIFY(form->width() > size.width());
        QVERIFY(form->height() > size.height());
        QCOMPARE(form->size(), widget->size());

        // Zooming back by the same amount restores the exact point size and form size.
        sendWheel(cellCentre(2, 1), -240, Qt::ControlModifier);
        QCOMPARE(widget->font().pointSizeF(), pointSize);
        QCOMPARE(form->size(), size);
    }

    void zoomStopsBeforeTheWindowOutgrowsItsLimit() {
        // A hundred notches would push the window past the limits checked below if zooming did not
        // stop.
        for (int turn = 0; turn < 100; ++turn)
            sendWheel(QPoint(5, 5), 120, Qt::ControlModifier);
        QVERIFY(form->width() <= 3840);
        QVERIFY(form->height() <= 2400);
        // The point size still rose above 13, so some zoom took place before the limit.
        QVERIFY(widget->font().pointSizeF() > 13);
    }

    // The form stays hidden until the console first prints; the first redraw shows it, emits
    // consoleShown once, and clears the pending-update flag.
    void firstOutputShowsTheWindowAndRedrawClearsThePendingFlag() {
        QVERIFY(!form->isVisible());
        QSignalSpy shown(form.get(), &GuiConsoleForm::consoleShown);
        QSignalSpy updates(&console(), &Console::ScreenUpdate);

        console().putText(QStringLiteral("hi"));
        QVERIFY(form->isVisible());
        QCOMPARE(shown.count(), 1);
        QVERIFY(!console().isUpdatePending());
        QVERIFY(widget->isReadOnly());
        const QString text = widget->toPlainText();
        // 25 rows of 80 characters joined by 24 newlines give 25 * 80 + 24 = 2024 characters,
        // which is 81 * 25 - 1.
        QCOMPARE(text.size(), 81 * 25 - 1);
        QVERIFY(text.startsWith(QStringLiteral("hi ")));
        QCOMPARE(text.count(QLatin1Char('\n')), 24);

        // Since the redraw cleared the flag, the next character asks again.
        const int before = updates.count();
        console().putChar(0x03); // a heart in code page 437
        QCOMPARE(updates.count(), before + 1);
        QCOMPARE(widget->toPlainText().left(3), QString(QStringLiteral("hi\u2665")));
        QCOMPARE(shown.count(), 1);

        // Without a redraw in between, printing asks only once.
        disconnect(&console(), &Console::ScreenUpdate, widget, nullptr);
        console().putText(QStringLiteral("12"));
        QCOMPARE(updates.count(), before + 2);
        QVERIFY(console().isUpdatePending());
        widget->redraw();
        QVERIFY(!console().isUpdatePending());
        QVERIFY(widget->toPlainText().startsWith(QStringLiteral("hi\u266512")));
    }

    // The program prints 'Z' and ends; the print comes from the simulation thread, and the form
    // must still show itself and redraw.
    void outputFromTheSimulationThreadShowsTheWindow() {
        uint32_t at = codeAt;
        for (uint32_t word : {enc::addiu(regA0, 0, 'Z'), enc::syscall_(11), enc::syscall_(10)}) {
            machine().memory->writeWord(at, word);
            at += 4;
        }
        machine().setEntryPoint(codeAt);
        thread->start();
        QVERIFY(thread->waitUntilPaused(waitMs));
        RunCommands commands(*thread);
        QVERIFY(commands.run().accepted);
        QVERIFY(QTest::qWaitFor([this] { return form->isVisible(); }, waitMs));
        QCOMPARE(widget->toPlainText().left(2), QStringLiteral("Z "));
        QVERIFY(!console().isUpdatePending());
    }

    // The text leaves the console cursor at row 2, column 2, and the caret of the editable widget
    // is put at the same place.
    void lineModeRedrawPutsTheCaretAtTheConsoleCursor() {
        console().putText("\n\nab", 0);
        Reader reader(console(), 8);
        QVERIFY(waitForLineMode());
        QVERIFY(!widget->isReadOnly());
        QCOMPARE(widget->textCursor().blockNumber(), 2);
        QCOMPARE(widget->textCursor().columnNumber(), 2);
        QTest::keyClick(widget, Qt::Key_Return);
        QVERIFY(reader.finished());
        QVERIFY(widget->isReadOnly());
    }

    // Cancelling makes the read return with what it already holds; the 'k' typed before the cancel
    // stays in its buffer.
    void cancelInputWakesTheReaderAndDropsStaleRequests() {
        Reader reader(console(), 8);
        QVERIFY(waitForLineMode());
        QTest::keyClick(widget, 'k');
        form->cancelInput();
        QVERIFY(reader.finished());
        QVERIFY(!widget->isLineMode());
        QCOMPARE(reader.buffer[0], 'k'); // the reader keeps what it holds

        // A request that arrives after its read was cancelled is ignored: its
        // buffer belongs to a read that has returned.
        std::vector<char> gone(8, '#');
        // Both requests come after the cancel and leave the widget outside either mode, so the 'z'
        // below never reaches the old buffer.
        widget->enterLineMode(gone.data(), 8);
        widget->enterCharMode();
        QVERIFY(!widget->isLineMode());
        QVERIFY(!widget->isCharMode());
        QTest::keyClick(widget, 'z');
        QCOMPARE(gone[0], '#');
        // With no mode active, 'z' is recorded as an ordinary character event, 0x7A.
        QCOMPARE(hwHalf(HW::charEvent), 0x7Au);

        // Cancelling with nothing waiting releases nothing: the next read blocks.
        form->cancelInput();
        // The next read still blocks and takes the next key, so the earlier cancel left nothing
        // waiting.
        Reader next(console());
        QVERIFY(QTest::qWaitFor([this] { return widget->isCharMode(); }, waitMs));
        QTest::keyClick(widget, 'n');
        QVERIFY(next.finished());
        QCOMPARE(next.character.load(), 'n');
    }

    // After a cancel in character mode, 'm' is handled like a key outside any read, and its press
    // and release both set status bits, giving 0x07.
    void cancelInCharacterMode() {
        Reader reader(console());
        QVERIFY(QTest::qWaitFor([this] { return widget->isCharMode(); }, waitMs));
        form->cancelInput();
        QVERIFY(reader.finished());
        QVERIFY(!widget->isCharMode());
        QTest::keyClick(widget, 'm');
        QCOMPARE(hwByte(HW::keyStatus), 0x07u);
    }
};

VELMAR_WIDGET_TEST_MAIN(ConsoleWidgetTest)
#include "ConsoleWidgetTest.moc"
