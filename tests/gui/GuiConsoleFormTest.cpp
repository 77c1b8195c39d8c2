/*
 * Tests GuiConsoleForm on its own, with a bare SimThread supplying the console and device block in
 * place of a main window. init builds the thread first and then the form from that thread's
 * console and hw; cleanup destroys them in the reverse order. The tests cover construction
 * defaults, the ruler grid, fitting to the 80 by 25 grid at several font sizes, closing and
 * re-showing, and the numbered timers, driven directly, by a program's device write, and through
 * FormMaker. FormMaker plays the slot the console calls while the thread is being built.
 */
#include "ConsoleTestMain.h"

#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>

#include <memory>

#include "Console.h"
#include "ConsoleWidget.h"
#include "Encode.h"
#include "GuiConsoleForm.h"
#include "HW.h"
#include "Machine.h"
#include "Memory.h"
#include "MipsTimer.h"
#include "RunCommands.h"
#include "SimThread.h"

namespace {

constexpr int waitMs = 10000;
// Address where the test program is written and started.
constexpr uint32_t codeAt = 0x00400000;

} // namespace

// Stands in for the main window's slot that builds the console window.
class FormMaker : public QObject {
    Q_OBJECT

public slots:
    // Repeated calls are ignored, so only the first request builds a form; fitToConsole then sizes
    // it to the grid.
    void CreateGuiConsoleForm(Console* console, HW* hw) {
        if (form) return;
        form = std::make_unique<GuiConsoleForm>(nullptr, console, hw);
        form->fitToConsole();
    }

public:
    std::unique_ptr<GuiConsoleForm> form;
};

class GuiConsoleFormTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SimThread> thread;
    std::unique_ptr<GuiConsoleForm> form;

    Machine& machine() { return thread->getMachine(); }
    Console& console() { return thread->getConsole(); }
    HW& hw() { return machine().memory->device(); }
    // Bit k of the timer status byte; it is set when timer k fires.
    bool timerStatusBit(int k) { return (hw().peek(HW::timerStatus, 1) >> k) & 1; }

private slots:
    void init() {
        thread = std::make_unique<SimThread>();
        form = std::make_unique<GuiConsoleForm>(nullptr, &console(), &hw());
    }
    // The form goes first because it refers to the thread's console and device block.
    void cleanup() {
        form.reset();
        thread.reset();
    }

    void constructionBuildsAHiddenWindowWithItsWidget() {
        QCOMPARE(form->objectName(), QStringLiteral("GuiConsoleForm"));
        QCOMPARE(form->windowTitle(), QStringLiteral("MIPS Console"));
        // The size before any fitting; fitToConsole replaces it.
        QCOMPARE(form->size(), QSize(811, 511));
        QCOMPARE(form->minimumSize(), QSize(80, 60));
        QCOMPARE(form->maximumSize(), QSize(3840, 2400));
        QVERIFY(form->hasMouseTracking());
        QVERIFY(!form->isVisible());
        QCOMPARE(form->index(), console().getIndex());

        ConsoleWidget* widget = form->consoleWidget();
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->parent(), form.get());
        QCOMPARE(widget->objectName(), QStringLiteral("UserConsole"));
        QCOMPARE(widget->geometry(), QRect(0, 0, 811, 511));
        QCOMPARE(widget->shownConsole(), &console());
        QCOMPARE(widget->font().family(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(widget->font().pointSize(), 13);
        QCOMPARE(widget->focusPolicy(), Qt::StrongFocus);
        QVERIFY(widget->hasMouseTracking());
        QCOMPARE(widget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(widget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(widget->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(widget->overwriteMode());
        QVERIFY(!widget->isUndoRedoEnabled());
        // The tab distance before fitting; fitting sets it to eight space widths.
        QCOMPARE(widget->tabStopDistance(), 64.0);
        QVERIFY(!widget->isCharMode());
        QVERIFY(!widget->isLineMode());

        for (int k = 1; k <= GuiConsoleForm::timerCount; ++k) {
            QVERIFY(form->timer(k) != nullptr);
            QCOMPARE(form->timer(k)->parent(), form.get());
            QCOMPARE(form->timer(k)->timerNumber(), k);
            QVERIFY(!form->timer(k)->isActive());
        }
        // Timers are numbered from 1, so 0 and 8 both give null.
        QVERIFY(form->timer(0) == nullptr);
        QVERIFY(form->timer(8) == nullptr);
    }

    void rulerShowsTheGridBeforeTheFirstRedraw() {
        const QString ruler = ConsoleWidget::rulerText();
        QCOMPARE(form->consoleWidget()->toPlainText(), ruler);
        QVERIFY(ruler.endsWith(QLatin1Char('\n')));
        const QStringList lines = ruler.split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 26); // 25 lines, each ended by a line feed
        QCOMPARE(lines[0],
                 QStringLiteral("0,0\t  1         2         3         4         5         "
                                "6         7     79,0"));
        QCOMPARE(lines[1], QStringLiteral("0123456789").repeated(8));
        for (int line = 2; line <= 23; ++line)
            QCOMPARE(lines[line], QString::number(line));
        QCOMPARE(lines[24].size(), 80);
        QVERIFY(lines[24].startsWith(QStringLiteral("0,24 ")));
        QVERIFY(lines[24].endsWith(QStringLiteral(" 79,24")));
        // Between the two corner labels, columns 4 through 74 are blank.
        QCOMPARE(lines[24].mid(4, 71), QString(71, QLatin1Char(' ')));
        // The final line feed leaves an empty string after the split.
        QCOMPARE(lines[25], QString());
    }

    void fittingSizesFormAndWidgetToTheGrid() {
        form->fitToConsole();
        ConsoleWidget* widget = form->consoleWidget();
        const QFontMetrics metrics(widget->font());
        QCOMPARE(form->size(), widget->size());
        // Equal minimum and maximum sizes fix the window's size.
        QCOMPARE(form->minimumSize(), form->maximumSize());
        // The grid needs at least 80 average character widths by 25 line spacings, plus a 10-pixel
        // margin.
        QVERIFY(form->width() >= metrics.averageCharWidth() * 80 + 10);
        QVERIFY(form->height() >= metrics.lineSpacing() * 25 + 10);
        QCOMPARE(widget->tabStopDistance(),
                 8 * QFontMetricsF(widget->font()).horizontalAdvance(' '));
    }

    // Whatever the font size, the fitted window shows all 80 columns and 25
    // rows without scrolling.
    void fittedWindowShowsTheWholeGrid_data() {
        QTest::addColumn<int>("pointSize");
        for (int size : {8, 10, 13, 14, 16, 20, 27})
            QTest::addRow("%d pt", size) << size;
    }
    void fittedWindowShowsTheWholeGrid() {
        QFETCH(int, pointSize);
        ConsoleWidget* widget = form->consoleWidget();
        QFont font = widget->font();
        font.setPointSize(pointSize);
        widget->setFont(font);
        form->fitToConsole();
        console().putText("x", 0); // shows the window with the screen's 25 full rows
        // Lets the queued show and redraw run before the layout is measured.
        QCoreApplication::processEvents();

        QCOMPARE(widget->document()->blockCount(), 25);
        const QTextBlock last = widget->document()->lastBlock();
        // 80 characters plus the block separator that QTextBlock::length counts.
        QCOMPARE(last.length(), 81);
        QTextCursor end(last);
        end.movePosition(QTextCursor::EndOfBlock);
        // The cursor after the last character marks the bottom-right cell; its bottom-left corner
        // must fit inside the viewport.
        const QRect corner = widget->cursorRect(end);
        QVERIFY2(widget->viewport()->rect().contains(corner.bottomLeft()),
                 qPrintable(QStringLiteral("last cell ends at %1,%2 in a %3 x %4 viewport")
                                .arg(corner.left())
                                .arg(corner.bottom())
                                .arg(widget->viewport()->width())
                                .arg(widget->viewport()->height())));
        // A maximum of 0 means there is nothing to scroll in either direction.
        QCOMPARE(widget->verticalScrollBar()->maximum(), 0);
        QCOMPARE(widget->horizontalScrollBar()->maximum(), 0);
    }

    void closingHidesTheWindowAndOutputShowsItAgain() {
        QSignalSpy closed(form.get(), &GuiConsoleForm::consoleClosed);
        form->show();
        QVERIFY(form->isVisible());
        // QPointer becomes null if the form is deleted, which shows close only hid it.
        QPointer<GuiConsoleForm> alive(form.get());

        QVERIFY(form->close());
        QVERIFY(!form->isVisible());
        QVERIFY(!alive.isNull());
        QCOMPARE(closed.count(), 1);
        // consoleClosed carries the index of the console this form shows.
        QCOMPARE(closed.at(0).at(0).toInt(), console().getIndex());

        console().putText(QStringLiteral("again"));
        // Checked at once, with no waiting: putText shows the form directly here.
        QVERIFY(form->isVisible());
        QVERIFY(form->consoleWidget()->toPlainText().startsWith(QStringLiteral("again")));

        // Escape typed into the console is a key of the program; Escape that
        // reaches the form closes it like the close button.
        QTest::keyClick(form->consoleWidget(), Qt::Key_Escape);
        QVERIFY(form->isVisible());
        // Escape typed into the widget is recorded as key code 0x1B on the device.
        QCOMPARE(hw().peek(HW::keyDownEvent, 2), 0x1Bu);
        QTest::keyClick(form.get(), Qt::Key_Escape);
        QVERIFY(!form->isVisible());
        QCOMPARE(closed.count(), 2);
    }

    void timerWriteStartsRestartsAndStopsTheTimers() {
        form->timerWrite(3, 20);
        MipsTimer* three = form->timer(3);
        QVERIFY(three->isActive());
        QCOMPARE(three->interval(), 20);
        // A repeating timer, not a single shot.
        QVERIFY(!three->isSingleShot());
        QVERIFY(QTest::qWaitFor([this] { return timerStatusBit(3); }, waitMs));
        // Firing also sets the cause bit at 8 plus the timer's interrupt line.
        QVERIFY((machine().cp0[Machine::Cp0Cause] >> (8 + HW::timerLine)) & 1);

        // It repeats until stopped.
        hw().clearBit(HW::TimerGroup, 3);
        QVERIFY(QTest::qWaitFor([this] { return timerStatusBit(3); }, waitMs));

        form->timerWrite(3, 500);
        QCOMPARE(three->interval(), 500);
        QVERIFY(three->isActive());
        form->timerWrite(3, 0);
        QVERIFY(!three->isActive());

        // No other timer was touched; numbers outside 1..7 are ignored.
        form->timerWrite(0, 10);
        form->timerWrite(8, 10);
        for (int k = 1; k <= GuiConsoleForm::timerCount; ++k)
            QVERIFY(!form->timer(k)->isActive());
        // Bit 3 may still be set from timer 3's last firing; every other bit must be clear.
        QCOMPARE(hw().peek(HW::timerStatus, 1) & ~0x08u, 0u);
    }

    // The form listens to the simulation thread: a program that writes a
    // period register starts the timer.
    void periodWrittenByAProgramStartsTheTimer() {
        uint32_t at = codeAt;
        // Service 26 writes the device register: address, size, value.
        for (uint32_t word :
             {enc::lui(4, 0xA000), enc::ori(4, 4, 0x58), enc::addiu(5, 0, 4), enc::addiu(6, 0, 25),
              enc::syscall_(26), enc::beq(0, 0, -1), enc::sll(0, 0, 0)}) {
            machine().memory->writeWord(at, word);
            at += 4;
        }
        machine().setEntryPoint(codeAt);
        thread->start();
        // Starting the thread leaves it paused until a command arrives.
        QVERIFY(thread->waitUntilPaused(waitMs));
        RunCommands commands(*thread);
        QVERIFY(commands.run().accepted);

        // The period write reaches the form through the thread's signal, so it is polled.
        QVERIFY(QTest::qWaitFor([this] { return form->timer(2)->isActive(); }, waitMs));
        QCOMPARE(form->timer(2)->interval(), 25);
        QVERIFY(QTest::qWaitFor([this] { return timerStatusBit(2); }, waitMs));
        // Halting stops the program's endless loop before teardown.
        commands.haltMachine();
        QVERIFY(thread->waitUntilPaused(waitMs));
    }

    // The main window's arrangement: the console asks for its window while
    // the simulation thread is being built, and the window's timers follow
    // that thread's signal.
    void formBuiltWhileTheThreadIsConstructed() {
        // Drops the thread and form built by init, so only the ones built here exist.
        cleanup();
        FormMaker maker;
        // Passing the maker lets the console ask it for a form while the thread is still being
        // constructed.
        auto built = std::make_unique<SimThread>(nullptr, &maker);
        QVERIFY(maker.form != nullptr);
        QCOMPARE(maker.form->consoleWidget()->shownConsole(), &built->getConsole());
        QVERIFY(!maker.form->isVisible());

        // Reaches the form at once here, so it is checked without waiting.
        built->notifyTimerWritten(4, 30);
        QVERIFY(maker.form->timer(4)->isActive());
        QCOMPARE(maker.form->timer(4)->interval(), 30);

        // A window that outlives the machine keeps no timer running into
        // the gone device block, and ignores the console's absence.
        built.reset();
        QVERIFY(!maker.form->timer(4)->isActive());
        QVERIFY(maker.form->consoleWidget()->shownConsole() == nullptr);
        // A key and a cancel with no console behind them; the short wait lets any events they post
        // run before the test ends.
        QTest::keyClick(maker.form->consoleWidget(), 'a');
        maker.form->cancelInput();
        QTest::qWait(50);
    }
};

VELMAR_WIDGET_TEST_MAIN(GuiConsoleFormTest)
#include "GuiConsoleFormTest.moc"
