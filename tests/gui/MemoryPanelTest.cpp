/*
 * Tests a memory viewer in which a MemoryTable shows 16 rows of four words plus a character column
 * for an address window between a low and a high limit, and a MemoryPanel holds five such tables
 * in tabs with six navigation buttons. Each test gets a freshly reset Machine from init, writes
 * its memory directly, then builds a table or panel over it and checks the headers, the folding of
 * empty rows, moves, edits and font sizing. A table reads memory when it is built or refreshed, so
 * tests that change memory afterwards call refresh, applyHeapBreak or switch tabs before they
 * compare.
 */
#include "ConsoleTestMain.h"

#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

#include "Machine.h"
#include "Memory.h"
#include "MemoryPanel.h"
#include "MemoryTable.h"
#include "RegEdit.h"

namespace {

// Limits are row starts: codeHigh is the last 16-byte row below 0x10000000, since 0x0FFFFFF0 + 16
// = 0x10000000.
constexpr uint32_t codeLow = 0x00400000;
constexpr uint32_t codeHigh = 0x0FFFFFF0;
constexpr uint32_t dataLow = 0x10010000;

// A row title is the address of the row's first byte as eight lowercase hex digits, as the wrap
// test's formatted comparison requires.
QString rowTitle(const MemoryTable& table, int row) {
    return table.verticalHeaderItem(row)->text();
}

} // namespace

class MemoryPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Machine> machine;

private slots:
    // A new Machine before every test keeps memory and registers from leaking between tests;
    // cleanup destroys it after each one.
    void init() { machine = std::make_unique<Machine>(); }
    void cleanup() { machine.reset(); }

    // Words in a row run from the highest address to the lowest: row 1 starts at 0x00400010, so
    // column 0 holds 0x0040001c (0x44444444) and column 3 holds 0x00400010 (0x11111111). A word is
    // shown as two groups of four hex digits.
    void tableHasTitledColumnsAndRowsOfWordsHighestFirst() {
        machine->memory->writeWord(codeLow + 0x10, 0x11111111);
        machine->memory->writeWord(codeLow + 0x1c, 0x44444444);
        MemoryTable table(nullptr, machine.get(), codeLow, codeHigh, false);
        QCOMPARE(table.rowCount(), 16);
        QCOMPARE(table.columnCount(), 5);
        QCOMPARE(table.horizontalHeaderItem(0)->text(), QStringLiteral(" f e  d c"));
        QCOMPARE(table.horizontalHeaderItem(1)->text(), QStringLiteral(" b a  9 8"));
        QCOMPARE(table.horizontalHeaderItem(3)->text(), QStringLiteral(" 3 2  1 0"));
        QCOMPARE(table.horizontalHeaderItem(4)->text(), QStringLiteral("012...ASCII...ef"));
        // 90 and 151 are the widths before any resizeToFont; the font test checks that they
        // change.
        QCOMPARE(table.columnWidth(0), 90);
        QCOMPARE(table.columnWidth(4), 151);
        QCOMPARE(table.top(), codeLow);
        QCOMPARE(rowTitle(table, 0), QStringLiteral("00400000"));
        QCOMPARE(rowTitle(table, 15), QStringLiteral("004000f0"));
        for (int column = 0; column < 4; ++column)
            QCOMPARE(table.wordField(1, column)->index(), codeLow + 16 + 12 - 4u * column);
        QCOMPARE(table.wordField(1, 0)->displayText(), QStringLiteral("4444 4444"));
        QCOMPARE(table.wordField(1, 3)->displayText(), QStringLiteral("1111 1111"));
        // A row outside memory keeps its initial dots.
        QCOMPARE(table.charField(15)->text(), QStringLiteral("................"));
    }

    // Only rows holding a nonzero word stay shown: the word at codeLow is in row 0, and codeLow +
    // 0x50 is in row 0x50 / 16 = 5, so every other row is hidden.
    void rowsWithoutDataAreFolded() {
        machine->memory->writeWord(codeLow, 1);
        machine->memory->writeWord(codeLow + 0x50, 2);
        MemoryTable table(nullptr, machine.get(), codeLow, codeHigh, false);
        for (int row = 0; row < 16; ++row)
            QCOMPARE(table.isRowHidden(row), row != 0 && row != 5);

        // Row 0 stays shown even outside memory; later data unfolds its row.
        MemoryTable empty(nullptr, machine.get(), 0x20000000, 0x2FFFFFF0, false);
        QVERIFY(!empty.isRowHidden(0));
        QVERIFY(empty.isRowHidden(1));
        // 0x20000014 lies 0x14 bytes past the table's top, which is row 0x14 / 16 = 1.
        machine->memory->writeWord(0x20000014, 9);
        empty.refresh();
        QVERIFY(!empty.isRowHidden(1));
    }

    // The stack pointer 0x7FFFEFE8 is rounded down to its row 0x7FFFEFE0, so row 1 is 0x7FFFEFF0,
    // the stack's high limit, where the marker lies.
    void stackTableStartsAtTheStackPointerRow() {
        machine->gpr[Machine::RegSp] = 0x7FFFEFE8;
        MemoryPanel panel(nullptr, machine.get());
        MemoryTable* stack = panel.table(MemoryPanel::Stack);
        QVERIFY(stack->followsStack());
        QCOMPARE(stack->top(), 0x7FFFEFE0u);
        // The reset machine keeps a marker at the top of the stack.
        QCOMPARE(stack->charField(1)->text(), QStringLiteral("Bottom of Stack."));
    }

    // Tables are indexed in tab order: Code, Global, Data, Heap and Stack. Global and Heap share a
    // low limit, and Data's high limit lies inside Heap until a heap break is applied. Buttons 0
    // to 5 are, by their names, top, big up, up, down, big down and bottom.
    void panelHasFiveRegionsAndSixButtons() {
        MemoryPanel panel(nullptr, machine.get());
        const QStringList titles = {"Code", "Global", "Data", "Heap", "Stack"};
        const uint32_t lows[] = {0x00400000, 0x10000000, 0x10010000, 0x10000000, 0x70000000};
        const uint32_t highs[] = {0x0FFFFFF0, 0x1000FFF0, 0x4FFFFFF0, 0x6FFFFFF0, 0x7FFFEFF0};
        QCOMPARE(panel.tabWidget()->count(), 5);
        QCOMPARE(panel.tabWidget()->tabShape(), QTabWidget::Triangular);
        for (int region = 0; region < 5; ++region) {
            QCOMPARE(panel.tabWidget()->tabText(region), titles[region]);
            QCOMPARE(panel.table(region)->lowLimit(), lows[region]);
            QCOMPARE(panel.table(region)->highLimit(), highs[region]);
        }
        const QStringList names = {"UpTopButton", "UpBiglButton",  "UpButton",
                                   "DownButton",  "DownBigButton", "DownBotButton"};
        QCOMPARE(panel.buttonFrame()->objectName(), QStringLiteral("MemButtonFrame"));
        QCOMPARE(panel.buttonFrame()->minimumSize(), QSize(26, 160));
        for (int which = 0; which < 6; ++which) {
            QToolButton* button = panel.button(which);
            QCOMPARE(button->objectName(), names[which]);
            QCOMPARE(button->text(), QStringLiteral("..."));
            QVERIFY(!button->icon().isNull());
            QCOMPARE(button->iconSize(), QSize(16, 16));
        }
    }

    // Down and up move one 16-byte row and the big buttons move 256 bytes: dataLow + 16, then +
    // 272, then + 256, then back to dataLow. A further big up is clamped at the low limit instead
    // of wrapping. Only the current tab's table moves, so Code stays at codeLow.
    void buttonsMoveTheCurrentTable() {
        MemoryPanel panel(nullptr, machine.get());
        panel.tabWidget()->setCurrentIndex(MemoryPanel::Data);
        MemoryTable* data = panel.table(MemoryPanel::Data);
        QTest::mouseClick(panel.button(3), Qt::LeftButton); // Down
        QCOMPARE(data->top(), dataLow + 16);
        QTest::mouseClick(panel.button(4), Qt::LeftButton); // Big down
        QCOMPARE(data->top(), dataLow + 16 + 256);
        QTest::mouseClick(panel.button(2), Qt::LeftButton); // Up
        QCOMPARE(data->top(), dataLow + 256);
        QTest::mouseClick(panel.button(1), Qt::LeftButton); // Big up
        QCOMPARE(data->top(), dataLow);
        QTest::mouseClick(panel.button(1), Qt::LeftButton); // below the region stays at its start
        QCOMPARE(data->top(), dataLow);
        QTest::mouseClick(panel.button(4), Qt::LeftButton);
        QTest::mouseClick(panel.button(0), Qt::LeftButton); // Home
        QCOMPARE(data->top(), dataLow);
        QCOMPARE(panel.table(MemoryPanel::Code)->top(), codeLow);
    }

    // Steps are rounded down to whole rows (40 becomes 32). Landing exactly on the high limit is
    // allowed, but any row past it wraps to the low limit: codeHigh - 0x80 + 256 lies 0x80 past
    // codeHigh, so the result is codeLow. A delta of 0 returns a table that does not follow the
    // stack to its low limit.
    void movesWrapPastTheHighLimitAndHomeFollowsTheStack_data() {
        QTest::addColumn<uint32_t>("start");
        QTest::addColumn<int>("delta");
        QTest::addColumn<uint32_t>("expected");
        QTest::newRow("down a row") << codeLow << 16 << codeLow + 16;
        QTest::newRow("step rounded down to a row") << codeLow << 40 << codeLow + 32;
        QTest::newRow("big step onto the high limit") << codeHigh - 256 << 256 << codeHigh;
        QTest::newRow("big step past the high limit") << codeHigh - 0x80 << 256 << codeLow;
        QTest::newRow("row past the high limit") << codeHigh << 16 << codeLow;
        QTest::newRow("up below the low limit") << codeLow + 16 << -256 << codeLow;
        QTest::newRow("home") << codeLow + 0x1230 << 0 << codeLow;
    }
    // Each data row sets the top, makes one move, and checks that the top and the row 0 title both
    // show the expected address.
    void movesWrapPastTheHighLimitAndHomeFollowsTheStack() {
        QFETCH(uint32_t, start);
        QFETCH(int, delta);
        QFETCH(uint32_t, expected);
        MemoryTable table(nullptr, machine.get(), codeLow, codeHigh, false);
        table.setTop(start);
        table.move(delta);
        QCOMPARE(table.top(), expected);
        QCOMPARE(rowTitle(table, 0), QStringLiteral("%1").arg(expected, 8, 16, QLatin1Char('0')));
    }

    // A table that follows the stack goes home to the stack pointer's row, not to its low limit:
    // 0x7FFFE00C rounds down to 0x7FFFE000, even after a big step away.
    void homeOfTheStackFollowsTheStackPointer() {
        MemoryTable stack(nullptr, machine.get(), 0x70000000, 0x7FFFEFF0, true);
        machine->gpr[Machine::RegSp] = 0x7FFFE00C;
        stack.move(MemoryTable::bigStep);
        stack.move(MemoryTable::home);
        QCOMPARE(stack.top(), 0x7FFFE000u);
    }

    // 0x0040012F is rounded down to the start of its 16-byte row, 0x00400120.
    void setTopRoundsDownToARow() {
        MemoryTable table(nullptr, machine.get(), codeLow, codeHigh, false);
        table.setTop(0x0040012F);
        QCOMPARE(table.top(), 0x00400120u);
    }

    // The eight words fill 0x00400000 to 0x0040001F, which is two rows, so end puts row codeLow +
    // 16 at the top. Column 0 of that row is codeLow + 0x1C, which holds word 7, 0x1007.
    void endFindsTheLastRowHoldingData() {
        // A short program: eight words, the last followed by zeros.
        for (uint32_t n = 0; n < 8; ++n)
            machine->memory->writeWord(codeLow + 4 * n, 0x1000 + n);
        MemoryTable code(nullptr, machine.get(), codeLow, codeHigh, false);
        code.move(MemoryTable::end);
        QCOMPARE(code.top(), codeLow + 16);
        QCOMPARE(code.wordField(0, 0)->displayText(), QStringLiteral("0000 1007"));

        // Data on a higher page is found past the empty pages between.
        machine->memory->writeWord(0x00523450, 7);
        code.move(MemoryTable::end);
        QCOMPARE(code.top(), 0x00523450u);

        // An unused region ends at its low limit.
        MemoryTable global(nullptr, machine.get(), 0x10000000, 0x1000FFF0, false);
        global.move(MemoryTable::end);
        QCOMPARE(global.top(), 0x10000000u);

        // The stack's marker sits on its high limit.
        MemoryTable stack(nullptr, machine.get(), 0x70000000, 0x7FFFEFF0, true);
        stack.move(MemoryTable::home);
        stack.move(MemoryTable::end);
        QCOMPARE(stack.top(), 0x7FFFEFF0u);
    }

    // The sixteen bytes fill row 0 of the Data table at dataLow. The character column shows some
    // control bytes as dots and shows others, like the high bytes, as code page 437 symbols.
    void characterColumnShowsDotsAndCodePage437Glyphs() {
        const uint8_t bytes[16] = {'A', 1,    '\t', '\n', '\r', 0,    7, 14,
                                   15,  0x7f, 0xe1, 0xe6, 'z',  0x1b, 6, ' '};
        for (uint32_t n = 0; n < 16; ++n)
            machine->memory->writeByte(dataLow + n, bytes[n]);
        MemoryTable table(nullptr, machine.get(), dataLow, 0x4FFFFFF0, false);
        const QString expected = QStringLiteral("A") + QChar(0x263A) + QStringLiteral("......") +
                                 QChar(0x263C) + QChar(0x2302) + QChar(0x03B2) + QChar(0x03BC) +
                                 QStringLiteral("z") + QChar(0x2190) + QChar(0x2660) +
                                 QStringLiteral(" ");
        QCOMPARE(table.charField(0)->text(), expected);

        // Moving onto rows outside memory leaves the characters they showed.
        table.setTop(0x30000000);
        QCOMPARE(table.charField(0)->text(), expected);
    }

    // Field (0, 3) is the lowest address of row 0, which is dataLow. Typing eight hex digits and
    // pressing Return writes the word straight into memory. The lowest byte, 0x41, is shown first
    // in the character column, giving "ABC". The field is not left marked as changed, and no
    // register is touched.
    void editingAWordWritesMemoryAtOnce() {
        const uint32_t registersBefore = machine->gpr[Machine::RegSp];
        MemoryPanel panel(nullptr, machine.get());
        MemoryTable* data = panel.table(MemoryPanel::Data);
        RegEdit* lowest = data->wordField(0, 3);
        QCOMPARE(lowest->index(), dataLow);
        lowest->selectAll();
        QTest::keyClicks(lowest, QStringLiteral("00434241"));
        QTest::keyClick(lowest, Qt::Key_Return);
        QCOMPARE(machine->memory->readWord(dataLow), 0x00434241u);
        QCOMPARE(lowest->displayText(), QStringLiteral("0043 4241"));
        QCOMPARE(data->charField(0)->text(), QStringLiteral("ABC............."));
        QVERIFY(!lowest->shownChanged());
        QCOMPARE(machine->gpr[Machine::RegSp], registersBefore);

        // Typing into the character column changes nothing in memory.
        data->charField(0)->setText(QStringLiteral("zzzz"));
        QCOMPARE(machine->memory->readWord(dataLow), 0x00434241u);
        // refresh reads memory again, which replaces the text typed into the character column with
        // what memory actually holds.
        panel.refresh();
        QCOMPARE(data->charField(0)->text(), QStringLiteral("ABC............."));
    }

    // In the object text, a line starting with "*" sets a load address and each following hex line
    // is one word at the next address. This places three code words from 0x00400000 and one data
    // word at 0x10010000.
    void aLoadedProgramShowsItsCodeAndBoundsDataByTheHeapBreak() {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("short.obj"));
        QFile object(path);
        QVERIFY(object.open(QIODevice::WriteOnly | QIODevice::Text));
        object.write("*00400000\n24020005\n00000000\n24040007\n*10010000\n6c6c6548\n");
        object.close();

        MemoryPanel panel(nullptr, machine.get());
        machine->loadObject(path);
        // The panel was built before the load, so the heap break and the memory contents are
        // applied to it only here, before the comparisons.
        panel.applyHeapBreak();
        panel.refresh();

        MemoryTable* code = panel.table(MemoryPanel::Code);
        // Three instructions, then the exit call the loader plants a word later.
        QCOMPARE(code->wordField(0, 1)->displayText(), QStringLiteral("2404 0007"));
        QCOMPARE(code->wordField(0, 3)->displayText(), QStringLiteral("2402 0005"));
        QCOMPARE(code->wordField(1, 3)->displayText(), QStringLiteral("0000 028C"));
        for (int row = 1; row < 16; ++row)
            QCOMPARE(code->isRowHidden(row), row != 1);
        code->move(MemoryTable::end);
        QCOMPARE(code->top(), codeLow + 16);

        // With one data word at 0x10010000, the break is the next row, 0x10010010. Data then ends
        // one row below the break, and Heap starts at the break.
        QCOMPARE(machine->memory->heapBreak(), 0x10010010u);
        QCOMPARE(panel.table(MemoryPanel::Data)->highLimit(), 0x10010000u);
        QCOMPARE(panel.table(MemoryPanel::Heap)->lowLimit(), 0x10010010u);
        QCOMPARE(panel.table(MemoryPanel::Data)->charField(0)->text(),
                 QStringLiteral("Hell............"));
        // The Data view has a single row now: a step down starts it over.
        panel.table(MemoryPanel::Data)->move(16);
        QCOMPARE(panel.table(MemoryPanel::Data)->top(), dataLow);
    }

    // After setBreak(0x10012340), Data's high limit becomes break - 16 and Heap's low limit
    // becomes the break itself. Neither top is moved, even though Heap's top 0x10000100 is now
    // below its low limit. A down step from Data's new high limit wraps to dataLow.
    void heapBreakBoundsDataAndHeapButKeepsTheirTops() {
        MemoryPanel panel(nullptr, machine.get());
        panel.table(MemoryPanel::Heap)->setTop(0x10000100);
        machine->memory->setBreak(0x10012340);
        panel.applyHeapBreak();
        QCOMPARE(panel.table(MemoryPanel::Data)->highLimit(), 0x10012330u);
        QCOMPARE(panel.table(MemoryPanel::Heap)->lowLimit(), 0x10012340u);
        QCOMPARE(panel.table(MemoryPanel::Heap)->top(), 0x10000100u);
        QCOMPARE(panel.table(MemoryPanel::Data)->top(), dataLow);
        panel.table(MemoryPanel::Data)->setTop(0x10012330);
        panel.table(MemoryPanel::Data)->move(16);
        QCOMPARE(panel.table(MemoryPanel::Data)->top(), dataLow);
    }

    // The word is written after the panel is built, so the Global table still shows zeros.
    // Switching to its tab refreshes it, and the word then appears with uppercase hex digits.
    void tabChangeRefreshesTheNewTable() {
        MemoryPanel panel(nullptr, machine.get());
        machine->memory->writeWord(0x10000000, 0xabcdef01);
        QCOMPARE(panel.table(MemoryPanel::Global)->wordField(0, 3)->displayText(),
                 QStringLiteral("0000 0000"));
        panel.tabWidget()->setCurrentIndex(MemoryPanel::Global);
        QCOMPARE(panel.table(MemoryPanel::Global)->wordField(0, 3)->displayText(),
                 QStringLiteral("ABCD EF01"));
    }

    // resizeToFont sizes every word column to the advance of " 0000 0000", the character column to
    // " 0123456789ABCDEF", and rows to the font height. At a 20-pixel font the word width is no
    // longer the default 90.
    void resizeToFontFitsColumnsAndRowsToTheFont() {
        MemoryPanel panel(nullptr, machine.get());
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(20);
        MemoryTable* table = panel.table(MemoryPanel::Code);
        table->setFont(font);
        panel.resizeToFont();
        const QFontMetrics metrics(table->font());
        QCOMPARE(table->columnWidth(0), metrics.horizontalAdvance(QStringLiteral(" 0000 0000")));
        QCOMPARE(table->columnWidth(3), table->columnWidth(0));
        QCOMPARE(table->columnWidth(4),
                 metrics.horizontalAdvance(QStringLiteral(" 0123456789ABCDEF")));
        QCOMPARE(table->rowHeight(0), metrics.height());
        QVERIFY(table->columnWidth(0) != 90);
    }
};

VELMAR_WIDGET_TEST_MAIN(MemoryPanelTest)
#include "MemoryPanelTest.moc"
