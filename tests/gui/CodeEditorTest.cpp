/*
 * Checks CodeEditor's line-number margin, current-line mark and tooltips on shown widgets. Margin
 * tests size the editor by its line count and inspect painted pixels; the mark is read back
 * through extraSelections. Tooltip tests load the AdfFixture architecture and query tooltipAt at
 * points from pointAt, whose columns count characters, tabs included. Most tests show the editor
 * and wait for exposure so that cursor rectangles and widget geometry are real.
 */
#include "CodeEditor.h"
#include "AdfFixture.h"
#include "GuiTestMain.h"
#include "Tokenizer.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTextBlock>
#include <QToolTip>

namespace {

// The middle of the character at a column of a line, in viewport coordinates.
QPoint pointAt(CodeEditor& editor, int line, int column) {
    QTextCursor cursor(editor.document()->findBlockByNumber(line));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    const QRect left = editor.cursorRect(cursor);
    cursor.movePosition(QTextCursor::Right);
    const QRect right = editor.cursorRect(cursor);
    // Averaging the caret positions before and after the character lands inside its cell, not on
    // an edge it shares with a neighbour.
    return QPoint((left.center().x() + right.center().x()) / 2, left.center().y());
}

} // namespace

class CodeEditorTest : public QObject {
    Q_OBJECT

private slots:
    void marginWidthFollowsLineCount_data();
    void marginWidthFollowsLineCount();
    void marginIsPaintedWithNumbers();
    void currentLineIsMarked();
    void hoveringShowsTheTooltip();
    void tooltipsNameTheTokenUnderThePointer();
    void tooltipsFollowEdits();

private:
    AdfFixture fixture;
};

void CodeEditorTest::marginWidthFollowsLineCount_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("digits");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("9") << 9 << 1;
    QTest::newRow("10") << 10 << 2;
    QTest::newRow("99") << 99 << 2;
    QTest::newRow("100") << 100 << 3;
    QTest::newRow("1000") << 1000 << 4;
}

void CodeEditorTest::marginWidthFollowsLineCount() {
    QFETCH(int, lines);
    QFETCH(int, digits);
    CodeEditor editor;
    editor.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // lines-1 newlines make exactly lines blocks: 99 newlines give 100 lines, so the margin is 3
    // widths of a 9 plus 3.
    editor.setPlainText(QString(lines - 1, QLatin1Char('\n')));
    QCOMPARE(editor.blockCount(), lines);
    const int expected = digits * editor.fontMetrics().horizontalAdvance(QLatin1Char('9')) + 3;
    QCOMPARE(editor.lineNumberAreaWidth(), expected);

    // The text starts right of the margin, which fills the space left for it.
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QCOMPARE(editor.lineNumberArea()->width(), expected);
    QCOMPARE(editor.viewport()->x(), editor.lineNumberArea()->x() + expected);
}

void CodeEditorTest::marginIsPaintedWithNumbers() {
    CodeEditor editor;
    editor.setPlainText(QStringLiteral("a\nb\nc"));
    editor.resize(300, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QImage margin = editor.lineNumberArea()->grab().toImage();
    QVERIFY(!margin.isNull());
    // Below the last line there is only the grey of the margin.
    QCOMPARE(margin.pixelColor(1, margin.height() - 2), QColor(Qt::lightGray));
    // Each of the three lines has its number drawn in black.
    const int lineHeight = editor.fontMetrics().height();
    // For each line, a band one font height tall from the top of its cursor rectangle is scanned
    // across the whole margin for any black pixel.
    for (int line = 0; line < 3; ++line) {
        const QRect numberBox =
            editor.cursorRect(QTextCursor(editor.document()->findBlockByNumber(line)));
        bool inked = false;
        for (int y = numberBox.top(); y < numberBox.top() + lineHeight && !inked; ++y)
            for (int x = 0; x < margin.width() && !inked; ++x)
                inked = margin.pixelColor(x, y) == QColor(Qt::black);
        QVERIFY2(inked, qPrintable(QString::number(line + 1)));
    }
}

void CodeEditorTest::currentLineIsMarked() {
    CodeEditor editor;
    // The default mark colour is yellow lightened to 160 percent.
    QCOMPARE(editor.cursorLineColor(), QColor(Qt::yellow).lighter(160));
    editor.setPlainText(QStringLiteral("one\ntwo\nthree"));

    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(editor.document()->findBlockByNumber(1).position() + 1);
    editor.setTextCursor(cursor);
    QList<QTextEdit::ExtraSelection> marks = editor.extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].format.background().color(), QColor(Qt::yellow).lighter(160));
    QVERIFY(marks[0].format.boolProperty(QTextFormat::FullWidthSelection));
    QCOMPARE(marks[0].cursor.blockNumber(), 1);
    QVERIFY(!marks[0].cursor.hasSelection());

    // A colour change reaches the mark at once, without moving the cursor.
    editor.setCursorLineColor(QColor(255, 255, 192));
    marks = editor.extraSelections();
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].format.background().color(), QColor(255, 255, 192));

    editor.moveCursor(QTextCursor::End);
    QCOMPARE(editor.extraSelections().value(0).cursor.blockNumber(), 2);

    // A read-only editor marks nothing.
    editor.setReadOnly(true);
    // Once the editor is read-only, highlightCurrentLine leaves no mark at all, not even the
    // earlier one.
    editor.highlightCurrentLine();
    QVERIFY(editor.extraSelections().isEmpty());
}

void CodeEditorTest::tooltipsNameTheTokenUnderThePointer() {
    CodeEditor editor(fixture.adf());
    editor.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor.setPlainText(QStringLiteral("loop:\tjalr $t0 # call\n\t.word 0x1F\n"));
    editor.resize(500, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));

    // In loop:, a tab, then jalr $t0 # call, column 2 is in loop, 7 in jalr, 11 is the $, 14 the
    // space before # and 17 the c of call.
    QCOMPARE(editor.tooltipAt(pointAt(editor, 0, 2)), QStringLiteral("Label Declaration"));
    // An opcode with two fixture entries lists both operand forms, each followed by two tabs and
    // its text after #, leading space kept.
    QCOMPARE(editor.tooltipAt(pointAt(editor, 0, 7)),
             QStringLiteral("Opcode/Macro: jalr\n"
                            "rs\t\t call rs; $ra = return address\n"
                            "rd,rs\t\t call rs; rd = return address\n"));
    QCOMPARE(editor.tooltipAt(pointAt(editor, 0, 11)), QStringLiteral("Int Register"));
    QCOMPARE(editor.tooltipAt(pointAt(editor, 0, 14)), QStringLiteral("Whitespace"));
    QCOMPARE(editor.tooltipAt(pointAt(editor, 0, 17)), QStringLiteral("Comment"));
    // On a tab followed by .word 0x1F, column 3 is inside .word and column 9 is the 1 of 0x1F.
    QCOMPARE(editor.tooltipAt(pointAt(editor, 1, 3)), pseudoTooltip(fixture.adf(), ".word"));
    QCOMPARE(editor.tooltipAt(pointAt(editor, 1, 9)), QStringLiteral("Hex Int Literal"));

    // Beyond the end of a line, and below the last one, there is nothing.
    const QPoint endOfWord = pointAt(editor, 1, 9);
    QCOMPARE(editor.tooltipAt(endOfWord + QPoint(200, 0)), QString());
    QCOMPARE(editor.tooltipAt(QPoint(endOfWord.x(), 280)), QString());
}

void CodeEditorTest::hoveringShowsTheTooltip() {
    CodeEditor editor(fixture.adf());
    editor.setPlainText(QStringLiteral("\tjalr $t0"));
    editor.resize(400, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Mouse tracking on the viewport delivers moves with no button held, which is what lets
    // hovering raise the tooltip.
    QVERIFY(editor.viewport()->hasMouseTracking());

    // Column 7 of a tab followed by jalr $t0 is the t of $t0, so the tooltip names a register.
    QMouseEvent move(QEvent::MouseMove, pointAt(editor, 0, 7), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(editor.viewport(), &move);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("Int Register"));
    QToolTip::hideText();
}

void CodeEditorTest::tooltipsFollowEdits() {
    CodeEditor editor(fixture.adf());
    editor.setPlainText(QStringLiteral("\tjalr $t0"));
    editor.resize(400, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QVERIFY(editor.tooltipAt(pointAt(editor, 0, 2)).startsWith(QStringLiteral("Opcode/Macro:")));

    // Same line, same length: only forgetting the cached line on every edit
    // keeps the old tooltip from showing.
    QTextCursor cursor(editor.document());
    cursor.setPosition(1);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    cursor.insertText(QStringLiteral("JALR"));
    QCOMPARE(editor.toPlainText(), QStringLiteral("\tJALR $t0"));
    // Column 2 lies in the edited word; JALR matches no fixture name, so the same point now
    // reports a plain Symbol.
    QCOMPARE(editor.tooltipAt(pointAt(editor, 0, 2)), QStringLiteral("Symbol"));

    // Without an architecture even $t0 at column 7 is unrecognized.
    editor.setArchitecture(nullptr);
    QCOMPARE(editor.tooltipAt(pointAt(editor, 0, 7)), QStringLiteral("Unrecognized"));
}

VELMAR_TEST_MAIN_WITH(CodeEditorTest, QApplication)
#include "CodeEditorTest.moc"
