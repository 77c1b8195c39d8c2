// The register panels, the memory panel and the source editor as the main
// window places and refreshes them.
#include "BaseComboBox.h"
#include "CodeEditor.h"
#include "GUI.h"
#include "GuiTestMain.h"
#include "Highlighter.h"
#include "Machine.h"
#include "Memory.h"
#include "MemoryPanel.h"
#include "MemoryTable.h"
#include "RegEdit.h"
#include "RegisterPanel.h"
#include "SimThread.h"
#include "Splitter.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolButton>

namespace {

// $t0 = 5, $t1 = 12, then back through $ra.
const char* const sumProgram = "\t.text\n"
                               "\t.globl main\n"
                               "main:\taddi $t0,$zero,5\n" // 00400000
                               "\taddi $t1,$t0,7\n"        // 00400004
                               "\tjr $ra\n";               // 00400008

constexpr int waitMs = 10000;
constexpr int t0 = 8;
constexpr int t1 = 9;

QString hex8(uint32_t value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// A hexadecimal field's digits without the blank its input mask puts in.
QString digits(const QLineEdit* field) {
    return field->text().remove(QLatin1Char(' '));
}

// The foreground the highlighter gave the character at a column of a line.
QColor colourAt(const QTextBlock& block, int column) {
    for (const QTextLayout::FormatRange& range : block.layout()->formats())
        if (column >= range.start && column < range.start + range.length)
            return range.format.foreground().color();
    return QColor();
}

} // namespace

class WindowPanelsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void panelsArePlacedInTheWindow();
    void panelsShowTheMachineAfterLoadAndStep();
    void windowButtonsMoveTheCurrentTable();
    void editsInThePanelsReachTheMachine();
    void zoomResizesTheMemoryTables();
    void editorIsACodeEditorWithHighlighting();

private:
    void buildProgram(const char* text);
    GUI& window() { return gui->window(); }
    Machine& machine() { return window().simulation().machine(); }
    RegisterPanel& registers() { return *window().registerPanel(); }
    MemoryPanel& memory() { return *window().memoryPanel(); }

    std::unique_ptr<FixtureInstall> install;
    std::unique_ptr<WindowUnderTest> gui;
};

void WindowPanelsTest::init() {
    install = std::make_unique<FixtureInstall>();
    QVERIFY(install->isValid());
    QVERIFY(install->installAssembler());
    gui = std::make_unique<WindowUnderTest>(*install);
}

void WindowPanelsTest::cleanup() {
    const int unexpected = gui ? gui->dialogs.unexpected : 0;
    gui.reset();
    install.reset();
    QCOMPARE(unexpected, 0);
}

void WindowPanelsTest::buildProgram(const char* text) {
    const QString path = install->work("sum.asm");
    QVERIFY(writeFile(path, text));
    window().openSource(path);
    window().action("action_Build")->trigger();
    QVERIFY(window().isObjectLoaded());
}

void WindowPanelsTest::panelsArePlacedInTheWindow() {
    // The register column is the panel: its header above its three tabs.
    QVERIFY(window().topSplitter()->widget(1) == window().registerPanel());
    QTabWidget* registerTabs = registers().tabWidget();
    QCOMPARE(registerTabs->count(), 3);
    QCOMPARE(registerTabs->tabText(0), QString("Integer"));
    QCOMPARE(registerTabs->tabText(1), QString("Floating Point"));
    QCOMPARE(registerTabs->tabText(2), QString("CoProc 0"));

    // The memory tables sit in the memory frame beside the window's own
    // button frame; the panel's buttons are not shown a second time.
    QVERIFY(memory().isAncestorOf(memory().tabWidget()));
    QVERIFY(window().bottomSplitter()->widget(1)->isAncestorOf(&memory()));
    QTabWidget* memoryTabs = memory().tabWidget();
    QStringList titles;
    for (int tab = 0; tab < memoryTabs->count(); ++tab)
        titles << memoryTabs->tabText(tab);
    QCOMPARE(titles, QStringList({"Code", "Global", "Data", "Heap", "Stack"}));
    QVERIFY(window().form().memButtonFrame->isVisible());
    QVERIFY(!memory().buttonFrame()->isVisible());
    QCOMPARE(window().findChildren<QFrame*>("MemButtonFrame").size(), 2);

    // The Register toggle shows and hides the panel's parts.
    QAction* toggle = window().action("action_Register");
    for (bool on : {!toggle->isChecked(), toggle->isChecked(), true}) {
        if (toggle->isChecked() != on) toggle->trigger();
        QCOMPARE(registerTabs->isVisible(), on);
        QCOMPARE(registers().headerFrame()->isVisible(), on);
    }
}

void WindowPanelsTest::panelsShowTheMachineAfterLoadAndStep() {
    // A fresh Stack tab starts at the row of the stack pointer.
    QCOMPARE(memory().table(MemoryPanel::Stack)->top(), machine().gpr[29] & ~15u);

    buildProgram(sumProgram);
    // The load shows the new PC, instruction and code, and the heap break
    // bounds the Data and Heap views.
    QCOMPARE(digits(registers().headerField(0)), QString("00400000"));
    QCOMPARE(digits(registers().headerField(1)), hex8(machine().ir));
    const uint32_t firstWord = machine().memory->readWord(0x00400000);
    QVERIFY(firstWord != 0);
    MemoryTable* code = memory().table(MemoryPanel::Code);
    QCOMPARE(digits(code->wordField(0, 3)), hex8(firstWord));
    const uint32_t heapBreak = machine().memory->heapBreak() & ~15u;
    QCOMPARE(memory().table(MemoryPanel::Data)->highLimit(), heapBreak - 16);
    QCOMPARE(memory().table(MemoryPanel::Heap)->lowLimit(), heapBreak);
    QCOMPARE(digits(registers().integerField(29)), hex8(machine().gpr[29]));

    // One step: the fields follow the machine, the changed ones in red.
    window().action("action_Step")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(digits(registers().headerField(0)), QString("00400004"), waitMs);
    QCOMPARE(machine().gpr[t0], 5u);
    QCOMPARE(digits(registers().integerField(t0)), QString("00000005"));
    QVERIFY(registers().integerField(t0)->shownChanged());
    QVERIFY(!registers().integerField(t1)->shownChanged());
    QCOMPARE(digits(registers().headerField(1)), hex8(machine().ir));

    window().action("action_Step")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(digits(registers().headerField(0)), QString("00400008"), waitMs);
    QCOMPARE(digits(registers().integerField(t1)), QString("0000000C"));
    QVERIFY(registers().integerField(t1)->shownChanged());
    QVERIFY(!registers().integerField(t0)->shownChanged());

    // A rebased field shows the same register in decimal.
    registers().baseComboBox(t1)->setCurrentIndex(2);
    QCOMPARE(registers().integerField(t1)->text(), QString("12"));

    // Reset puts the program back; the panels show it at once.
    window().action("actionRese_t")->trigger();
    QCOMPARE(digits(registers().headerField(0)), QString("00400000"));
    QCOMPARE(registers().integerField(t1)->text(), QString::number(machine().gpr[t1]));
}

void WindowPanelsTest::windowButtonsMoveTheCurrentTable() {
    buildProgram(sumProgram);
    memory().tabWidget()->setCurrentIndex(MemoryPanel::Code);
    MemoryTable* code = memory().table(MemoryPanel::Code);
    MemoryTable* global = memory().table(MemoryPanel::Global);
    const uint32_t globalTop = global->top();
    auto* frame = window().form().memButtonFrame;
    auto click = [frame](const char* name) {
        auto* button = frame->findChild<QToolButton*>(name);
        QVERIFY2(button, name);
        button->click();
    };

    click("DownButton");
    QCOMPARE(code->top(), 0x00400010u);
    click("DownBigButton");
    QCOMPARE(code->top(), 0x00400110u);
    click("UpBiglButton");
    click("UpButton");
    QCOMPARE(code->top(), 0x00400000u);
    click("UpButton");
    QCOMPARE(code->top(), code->lowLimit());
    // End finds the last row holding a non-zero word: the program and the
    // exit call planted after it.
    click("DownBotButton");
    QVERIFY(code->top() > 0x00400000u);
    bool rowHasData = false;
    for (int column = 0; column < MemoryTable::wordColumns; ++column)
        rowHasData = rowHasData || digits(code->wordField(0, column)) != "00000000";
    QVERIFY(rowHasData);
    click("UpTopButton");
    QCOMPARE(code->top(), code->lowLimit());
    // Only the current table moves.
    QCOMPARE(global->top(), globalTop);
}

void WindowPanelsTest::editsInThePanelsReachTheMachine() {
    buildProgram(sumProgram);
    QVERIFY(window().simulation().thread().waitUntilPaused(waitMs));

    RegEdit* field = registers().integerField(t1);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "0000002A");
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(machine().gpr[t1], 0x2Au);

    // A word typed into the Data table is written to memory at once.
    MemoryTable* data = memory().table(MemoryPanel::Data);
    RegEdit* word = data->wordField(0, 3);
    QCOMPARE(word->index(), data->top());
    word->setFocus();
    word->selectAll();
    QTest::keyClicks(word, "12345678");
    QTest::keyClick(word, Qt::Key_Return);
    QCOMPARE(machine().memory->readWord(data->top()), 0x12345678u);

    // The next refresh shows the edited register as the machine holds it.
    window().updateRegisters();
    QCOMPARE(digits(field), QString("0000002A"));
}

void WindowPanelsTest::zoomResizesTheMemoryTables() {
    MemoryTable* stack = memory().table(MemoryPanel::Stack);
    const int before = stack->columnWidth(0);
    for (int step = 0; step < 6; ++step)
        window().zoomFont(1);
    QVERIFY(stack->columnWidth(0) > before);
    QCOMPARE(stack->columnWidth(0),
             QFontMetrics(stack->font()).horizontalAdvance(QStringLiteral(" 0000 0000")));
}

void WindowPanelsTest::editorIsACodeEditorWithHighlighting() {
    auto* editor = qobject_cast<CodeEditor*>(window().findChild<QWidget*>("sourceEditor"));
    QVERIFY(editor);
    QVERIFY(editor == window().sourceEditor());
    QCOMPARE(editor->cursorLineColor(), window().preferences().cursorLineColor());
    QCOMPARE(editor->placeholderText(),
             QString("Open a source file, load an object file, or just type."));
    QCOMPARE(window().listingView()->placeholderText(),
             QString("Listing file will appear here after assembly."));

    const QString path = install->work("sum.asm");
    QVERIFY(writeFile(path, "main:\taddi $t0,$zero,5\t# five\n"));
    window().openSource(path);
    QVERIFY(!window().isSourceModified());
    Highlighter* highlighter = window().sourceHighlighter();
    QVERIFY(highlighter);
    QCOMPARE(highlighter->document(), editor->document());

    // Label, mnemonic, register and comment each take their kind's colour.
    const QTextBlock line = editor->document()->firstBlock();
    const struct {
        int column;
        TType kind;
    } expected[] = {
        {0, TLabelDeclaration}, {6, TOpcodeOrMacro}, {11, TIntRegister}, {23, TComment}};
    for (const auto& token : expected) {
        const QColor colour = highlighter->charFormat(token.kind).foreground().color();
        QCOMPARE(colourAt(line, token.column), colour);
    }
    QVERIFY(colourAt(line, 0) != colourAt(line, 6));

    // A colour changed in the display settings re-colours the open source.
    highlighter->setFormatColor(TComment, QColor(1, 2, 3));
    QCOMPARE(colourAt(editor->document()->firstBlock(), 23), QColor(1, 2, 3));

    // The mnemonic's tooltip gives its operand form and description.
    QTextCursor at(line);
    at.setPosition(line.position() + 7);
    const QString tip = editor->tooltipAt(editor->cursorRect(at).center());
    QVERIFY2(tip.startsWith("Opcode/Macro: addi\n"), qPrintable(tip));
    QVERIFY2(tip.contains("add immediate"), qPrintable(tip));

    // Neither opening a file nor re-colouring it is an edit; typing is.
    QVERIFY(!window().isSourceModified());
    QTest::keyClicks(editor, "x");
    QVERIFY(window().isSourceModified());
}

VELMAR_TEST_MAIN_WITH(WindowPanelsTest, QApplication)
#include "WindowPanelsTest.moc"
