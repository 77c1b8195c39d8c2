/*
 * Tests a Console screen of 80 by 25 character cells and its input handshake. Text is written
 * through putChar and putText, which move a cursor, act on control characters and scroll the
 * screen. text() joins the rows with line feeds. Reads emit RequestChar or RequestLine and accept
 * an answer only while a reader waits. Consoles register themselves under indices that
 * consoleByIndex looks up.
 */
#include <gtest/gtest.h>

#include <QObject>

#include <string>

#include "Console.h"

namespace {

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() {
        // The counts depend on the signals being delivered at once, which Qt does for a connection
        // made on the emitting thread.
        QObject::connect(&console, &Console::ScreenUpdate, [this] { ++updates; });
        QObject::connect(&console, &Console::RingBell, [this] { ++bells; });
    }

    // A length of 0 prints up to the terminating zero, as the print-sink test shows with all of
    // "ab\tc\n" arriving.
    void print(const std::string& text) { console.putText(text.c_str(), 0); }
    // cellAt takes the column first, then the row.
    std::string row(int r) const {
        std::string line;
        for (int c = 0; c < 80; ++c)
            line.push_back(console.cellAt(c, r));
        return line;
    }
    std::string rowStart(int r, int n) const { return row(r).substr(0, n); }
    void expectCursor(int column, int row) const {
        EXPECT_EQ(console.getCursorColumn(), column);
        EXPECT_EQ(console.getCursorRow(), row);
    }

    Console console{80, 25};
    int updates = 0;
    int bells = 0;
};

TEST_F(ConsoleTest, StartsBlankWithLineFeedsBetweenRows) {
    const std::string text = console.text();
    // 25 rows of 80 cells plus the 24 line feeds between them: 25 * 81 - 1 = 2024 characters.
    ASSERT_EQ(text.size(), 25u * 81u - 1u);
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(row(r), std::string(80, ' '));
        if (r < 24) {
            // Row r starts at r * 81, so index r * 81 + 80 is the separator after it.
            EXPECT_EQ(text[r * 81 + 80], '\n');
        }
    }
    expectCursor(0, 0);
}

TEST_F(ConsoleTest, FullScreenScrollsOnTheNextCharacter) {
    // 2000 = 80 * 25 fills the screen exactly, and row r holds the letter 'a' + r % 26, so row 24
    // holds 'y'.
    for (int i = 0; i < 2000; ++i)
        console.putChar('a' + (i / 80) % 26);
    EXPECT_EQ(rowStart(0, 3), "aaa");
    EXPECT_EQ(rowStart(24, 3), "yyy");
    expectCursor(80, 24); // the wrap waits for the next character

    console.putChar('Z');
    EXPECT_EQ(rowStart(0, 3), "bbb");
    EXPECT_EQ(rowStart(23, 3), "yyy");
    EXPECT_EQ(row(24), "Z" + std::string(79, ' '));
    expectCursor(1, 24);
    // Scrolling moves the cells but keeps a line feed after each row.
    EXPECT_EQ(console.text()[23 * 81 + 80], '\n');
}

TEST_F(ConsoleTest, LineFeedAfterAFullRowAdvancesTwoRows) {
    for (int i = 0; i < 80; ++i)
        console.putChar('x');
    console.putChar('\n');
    // Eighty characters leave the cursor at column 80 of row 0, so the pending wrap is taken first
    // and the line feed then lands on row 2.
    expectCursor(0, 2);
}

TEST_F(ConsoleTest, BackspaceMovesLeftWithoutErasing) {
    print("A\bB");
    EXPECT_EQ(rowStart(0, 2), "B ");
    console.putChar('\b');
    console.putChar('\b'); // stays at column 0
    expectCursor(0, 0);
    EXPECT_EQ(console.cellAt(0, 0), 'B');
}

TEST_F(ConsoleTest, TabStopsEveryEightColumns) {
    struct Case {
        int from;
        int to;
    } cases[] = {{0, 8}, {5, 8}, {8, 16}, {79, 80}};
    for (const Case& c : cases) {
        console.peekAt(c.from, 3);
        console.putChar('\t');
        EXPECT_EQ(console.getCursorColumn(), c.to) << "from " << c.from;
    }
    // From column 80 the next character wraps to the next row.
    console.putChar('w');
    EXPECT_EQ(console.cellAt(0, 4), 'w');
}

TEST_F(ConsoleTest, CursorUpCarriageReturnAndSkip) {
    // Character 11 moves the cursor up a row and keeps its column; on row 0 it stays put.
    console.putChar(11);
    expectCursor(0, 0);
    print("ab\ncd");
    console.putChar(11);
    expectCursor(2, 0);
    console.putChar('\r');
    expectCursor(0, 0);
    // Byte 255 moves the cursor one cell without writing, so 'a' survives and 'Q' replaces 'b'.
    console.putChar(static_cast<char>(255));
    console.putChar('Q');
    EXPECT_EQ(rowStart(0, 2), "aQ");
}

TEST_F(ConsoleTest, FormFeedBlanksEveryCellAndKeepsTheLayout) {
    print("hello\nworld");
    console.putChar(12);
    expectCursor(0, 0);
    const std::string text = console.text();
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(row(r), std::string(80, ' '));
        if (r < 24) {
            EXPECT_EQ(text[r * 81 + 80], '\n');
        }
    }
}

TEST_F(ConsoleTest, ScrollUpMovesRowsAndKeepsTheCursor) {
    print("one\ntwo\nthree");
    console.scrollUp(1);
    EXPECT_EQ(rowStart(0, 3), "two");
    EXPECT_EQ(rowStart(1, 5), "three");
    EXPECT_EQ(row(2), std::string(80, ' '));
    // The cursor keeps its screen position (5,2) even though the text under it moved up a row.
    expectCursor(5, 2);
    console.scrollUp(100); // more than the screen: clears it
    EXPECT_EQ(row(0), std::string(80, ' '));
    console.scrollUp(-3); // nothing
    // A negative count does nothing, and the layout length is unchanged.
    EXPECT_EQ(std::string(console.text()).size(), 25u * 81u - 1u);
}

TEST_F(ConsoleTest, BellRingsAndZeroPrintsNothing) {
    console.putChar(7);
    console.putChar(0);
    EXPECT_EQ(bells, 1);
    expectCursor(0, 0);
    EXPECT_EQ(console.cellAt(0, 0), ' ');
}

TEST_F(ConsoleTest, ScreenUpdateOnlyWhenNoneIsPending) {
    print("abc");
    // Three characters gave one signal: after the first, the pending flag suppresses the others
    // until the window clears it.
    EXPECT_EQ(updates, 1);
    EXPECT_TRUE(console.isUpdatePending());
    console.setUpdatePending(false); // the window redrew
    print("d");
    EXPECT_EQ(updates, 2);
    console.refreshScreen(); // emits whatever the flag holds
    EXPECT_EQ(updates, 3);
}

TEST_F(ConsoleTest, PutTextForms) {
    // The text is decoded from UTF-8. é (U+00E9) fits a cell as byte 0xE9, while € has no cell, so
    // 'y' lands in column 2.
    console.putText(QString::fromUtf8("x\xC3\xA9\xE2\x82\xAC"
                                      "y")); // é is below 256, € is not
    EXPECT_EQ(console.cellAt(0, 0), 'x');
    EXPECT_EQ(static_cast<unsigned char>(console.cellAt(1, 0)), 0xE9);
    EXPECT_EQ(console.cellAt(2, 0), 'y');

    const char bytes[] = {'p', 0, 'q'};
    console.putText(bytes, 3); // exactly n bytes, the zero prints nothing
    EXPECT_EQ(console.cellAt(3, 0), 'p');
    EXPECT_EQ(console.cellAt(4, 0), 'q');
}

TEST_F(ConsoleTest, PeekAtMovesTheCursorAndIsSafeOutsideTheScreen) {
    print("\n\n  #");
    EXPECT_EQ(console.peekAt(2, 2), '#');
    expectCursor(2, 2);
    EXPECT_EQ(console.peekAt(-4, 0x10002), ' '); // low 16 bits: row 2; negative column: 0
    expectCursor(0, 2);

    struct Case {
        int column;
        int row;
    } outside[] = {{80, 0}, {0, 25}, {5000, 5000}, {0x7FFF, 0}};
    // An outside position answers a blank and leaves the cursor where the last valid peekAt put
    // it.
    for (const Case& c : outside) {
        EXPECT_EQ(console.peekAt(c.column, c.row), ' ');
        expectCursor(0, 2);
    }
}

TEST(ConsoleRegistry, LookupFallsBackToIndexZero) {
    Console first(80, 25);
    Console second(80, 25);
    // Indices follow creation order and assume no other console is alive, since the fixture's
    // console dies with each test.
    ASSERT_EQ(first.getIndex(), 0);
    ASSERT_EQ(second.getIndex(), 1);
    EXPECT_EQ(Console::consoleByIndex(1), &second);
    // Any index that has no console, whether unused, negative or beyond the table, falls back to
    // console 0.
    EXPECT_EQ(Console::consoleByIndex(7), &first);
    EXPECT_EQ(Console::consoleByIndex(-1), &first);
    EXPECT_EQ(Console::consoleByIndex(50), &first);
}

TEST(ConsoleRegistry, AtMostFiftyConsolesAreRegistered) {
    std::vector<std::unique_ptr<Console>> consoles;
    for (int i = 0; i < 51; ++i)
        consoles.push_back(std::make_unique<Console>(80, 25));
    EXPECT_EQ(consoles[49]->getIndex(), 49);
    // The 51st console is not registered and reports index -1. Once all are destroyed, even index
    // 0 finds nothing.
    EXPECT_EQ(consoles[50]->getIndex(), -1);
    EXPECT_EQ(Console::consoleByIndex(49), consoles[49].get());
    consoles.clear();
    EXPECT_EQ(Console::consoleByIndex(0), nullptr);
}

TEST(ConsoleInput, AnswersAreOnlyGivenToAWaitingReader) {
    Console console(80, 25);
    // With no reader waiting, both answers are refused.
    EXPECT_FALSE(console.deliverChar('k'));
    EXPECT_FALSE(console.completeInput());

    // The request is answered on the reading thread itself, so no second
    // thread is needed to see the handshake.
    QObject::connect(&console, &Console::RequestChar,
                     [&] { EXPECT_TRUE(console.deliverChar('z')); });
    EXPECT_EQ(console.readChar(), 'z');
    EXPECT_FALSE(console.isInputWaiting());

    QObject::connect(&console, &Console::RequestLine, [&](char* buffer, int size) {
        EXPECT_EQ(size, 6);
        // At most size - 1 = 5 characters are stored, plus the terminator, and the count stored is
        // returned.
        EXPECT_EQ(Console::storeLine(buffer, size, "too long a line"), 5);
        EXPECT_TRUE(console.completeInput());
    });
    char line[6] = {};
    console.readLine(line, 6);
    EXPECT_STREQ(line, "too l");
}

TEST(ConsoleInput, ClosedInputReturnsAtOnce) {
    Console console(80, 25);
    int requests = 0;
    QObject::connect(&console, &Console::RequestChar, [&] { ++requests; });
    // After closeInput, reads return without emitting a request and leave the caller's buffer as
    // it was.
    console.closeInput();
    console.readChar();
    char line[4] = {'a', 0};
    console.readLine(line, 4);
    EXPECT_EQ(requests, 0);
    EXPECT_STREQ(line, "a");
}

TEST(ConsoleInput, HaltBeforeAReadHoldsUntilResumed) {
    Console console(80, 25);
    int requests = 0;
    QObject::connect(&console, &Console::RequestChar, [&] {
        ++requests;
        EXPECT_TRUE(console.deliverChar('r'));
    });
    EXPECT_EQ(console.readChar(), 'r');

    // A halt that lands before the program reaches its read: that read and
    // any later one return the old character without asking the window.
    EXPECT_FALSE(console.haltInput());
    EXPECT_EQ(console.readChar(), 'r');
    char line[4] = {'o', 'l', 'd', 0};
    console.readLine(line, 4);
    EXPECT_STREQ(line, "old");
    // Neither read asked the window again, so the only request is the first one.
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(console.isInputWaiting());

    // After resumeInput, reads emit requests again.
    console.resumeInput();
    EXPECT_EQ(console.readChar(), 'r');
    EXPECT_EQ(requests, 2);
}

} // namespace

namespace {

TEST(ConsolePrintSink, ReceivesEveryPrintedByteAndTheScreenStillActs) {
    Console console(80, 25);
    std::string printed;
    console.setPrintSink([&](char c) { printed.push_back(c); });
    console.putText("ab\tc\n", 0);
    console.putChar(0);
    console.putChar(7);
    console.putText(QString::fromLatin1("-12"));
    // The sink sees tab, line feed and bell as they are, but not the zero byte.
    EXPECT_EQ(printed, "ab\tc\n\a-12");
    // The tab still moved the screen cursor, putting 'c' in column 8.
    EXPECT_EQ(console.cellAt(8, 0), 'c');
    EXPECT_EQ(console.cellAt(0, 1), '-');
}

} // namespace
