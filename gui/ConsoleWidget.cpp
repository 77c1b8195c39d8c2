#include "ConsoleWidget.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>

#include "Console.h"
#include "ConsoleKeyMap.h"
#include "HW.h"
#include "Ibm437Codec.h"

namespace {

constexpr int defaultColumns = 80;
constexpr int defaultRows = 25;
// Room around the grid for the frame and the document margins, at least.
constexpr int gridMargin = 10;
constexpr int tabColumns = 8;
constexpr QSize smallestSize(80, 60);
constexpr QSize largestSize(3840, 2400);

QFont consoleFont() {
    const QString family = QStringLiteral("DejaVu Sans Mono");
    QFont font = QFontDatabase().hasFamily(family)
                     ? QFont(family)
                     : QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(13);
    return font;
}

// Keys and mouse buttons share one byte with the modifiers; a record holds a
// 16-bit value, a modifier byte and the console index.
quint32 keyRecord(quint16 code, int modifiers, int index) {
    return code | static_cast<quint32>(modifiers & 0xFF) << 16 |
           static_cast<quint32>(index & 0xFF) << 24;
}

} // namespace

ConsoleWidget::ConsoleWidget(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("UserConsole"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(smallestSize);
    setMaximumSize(largestSize);
    setFont(consoleFont());
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setOverwriteMode(true);
    setTabStopDistance(64);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                            Qt::TextEditable);
    setAcceptDrops(false);
    setPlaceholderText(QString());
    setPlainText(rulerText());
}

QString ConsoleWidget::rulerText() {
    QString ruler = QCoreApplication::translate(
        "GuiConsoleForm",
        "0,0\t  1         2         3         4         5         6         7     79,0\n");
    QString digits;
    for (int repeat = 0; repeat < 8; ++repeat)
        digits += QStringLiteral("0123456789");
    ruler += digits + QLatin1Char('\n');
    for (int line = 2; line <= 23; ++line)
        ruler += QString::number(line) + QLatin1Char('\n');
    ruler += QStringLiteral("0,24") + QString(71, QLatin1Char(' ')) + QStringLiteral("79,24\n");
    return ruler;
}

void ConsoleWidget::attach(Console* shown, HW* device) {
    if (console || shown == nullptr) return;
    console = shown;
    hw = device;
    codec = ibm437Codec();
    columns = shown->columnCount();
    rows = shown->rowCount();
    bufferSize = (columns + 1) * rows;
    // Automatic connections: queued from the simulation thread, direct from
    // the echo of line input on this thread.
    connect(shown, &Console::RequestChar, this, &ConsoleWidget::enterCharMode);
    connect(shown, &Console::RequestLine, this, &ConsoleWidget::enterLineMode);
    connect(shown, &Console::ScreenUpdate, this, &ConsoleWidget::redraw);
    connect(shown, &Console::RingBell, this, [] { QApplication::beep(); });
}

QSize ConsoleWidget::gridSize(const QFont& gridFont) const {
    // Some fonts are wider than their average character width says, and the
    // layout gives each line the full font height when the leading is
    // negative; the larger measure keeps the last column and row in view.
    const QFontMetricsF metrics(gridFont);
    const qreal cellWidth =
        std::max<qreal>(QFontMetrics(gridFont).averageCharWidth(), metrics.horizontalAdvance('0'));
    const qreal lineHeight = std::max(metrics.lineSpacing(), metrics.height());
    const int gridColumns = columns > 0 ? columns : defaultColumns;
    const int gridRows = rows > 0 ? rows : defaultRows;
    // Frame and document margins on both sides; the text edit scrolls unless
    // one pixel more than the lines is free below them.
    const int margins = 2 * frameWidth() + 2 * qCeil(document()->documentMargin());
    return QSize(qCeil(cellWidth * gridColumns) + std::max(gridMargin, margins),
                 qCeil(lineHeight * gridRows) + std::max(gridMargin, margins + 1));
}

void ConsoleWidget::fitToConsole() {
    const QSize size = gridSize(font());
    setFixedSize(size);
    if (QWidget* form = parentWidget()) form->setFixedSize(size);
    setTabStopDistance(tabColumns * QFontMetricsF(font()).horizontalAdvance(' '));
}

bool ConsoleWidget::readerWaits() const {
    return console && console->isInputWaiting();
}

void ConsoleWidget::enterCharMode() {
    if (!readerWaits()) return;
    charMode = true;
}

void ConsoleWidget::enterLineMode(char* buffer, int size) {
    if (!readerWaits() || buffer == nullptr || size <= 0) return;
    lineMode = true;
    lineCount = 0;
    lineCursor = buffer;
    lineMax = size - 1;
    redraw();
}

void ConsoleWidget::cancelInput() {
    if (charMode || lineMode) {
        charMode = false;
        lineMode = false;
        lineCursor = nullptr;
        setReadOnly(true);
    }
    if (console && console->isInputWaiting()) console->cancelInput();
}

void ConsoleWidget::redraw() {
    if (!console) return;
    // Cleared before the copy: whatever is printed after it asks again.
    console->setUpdatePending(false);
    setPlainText(codec->toUnicode(console->text(), bufferSize - 1));

    QWidget* form = window();
    if (!form->isVisible()) {
        form->show();
        emit shownByOutput();
    }

    if (!lineMode) {
        setReadOnly(true);
        return;
    }
    setReadOnly(false);
    // The console wraps lazily: a cursor past the last column or row stands
    // where the next character will go.
    int row = console->getCursorRow();
    int column = console->getCursorColumn();
    if (column >= columns) {
        column = 0;
        row += 1;
    }
    row = std::clamp(row, 0, rows - 1);
    const QTextBlock block = document()->findBlockByNumber(row);
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + std::clamp(column, 0, block.length() - 1));
    setTextCursor(cursor);
}

void ConsoleWidget::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const QByteArray latin = event->text().toLatin1();
    const char ch = latin.isEmpty() ? 0 : latin.at(0);

    if (charMode && ch != 0) {
        charMode = false;
        swallowRelease = true;
        if (console) console->deliverChar(ch);
        return;
    }
    if (lineMode && ch != 0) {
        if (readerWaits()) {
            typeIntoLine(static_cast<unsigned char>(ch));
            return;
        }
        // The read went away without us (shutdown): its buffer is gone.
        lineMode = false;
        lineCursor = nullptr;
    }
    recordKeyPress(*event, ch);
}

void ConsoleWidget::typeIntoLine(unsigned char ch) {
    if (ch >= 0x20 && ch <= 0x7F) {
        if (lineCount < lineMax) {
            *lineCursor++ = static_cast<char>(ch);
            lineCount += 1;
            console->putChar(ch);
        }
    } else if (ch == 8) {
        if (lineCount > 0) {
            lineCursor -= 1;
            lineCount -= 1;
            console->putChar(8);
            console->putChar(' ');
            console->putChar(8);
        }
    } else if (ch == 13) {
        *lineCursor = '\0';
        lineCount = lineMax + 1;
        console->putChar(10);
    }
    if (lineCount > lineMax) {
        lineMode = false;
        lineCursor = nullptr;
        swallowRelease = true;
        setReadOnly(true);
        console->completeInput();
    }
}

void ConsoleWidget::recordKeyPress(const QKeyEvent& event, char ch) {
    if (hw == nullptr || !console) return;
    const int modifiers = ConsoleKeyMap::modifierCode(event.modifiers());
    if (ch != 0) {
        const auto sign = static_cast<quint16>(static_cast<qint16>(static_cast<signed char>(ch)));
        hw->storeRecord(HW::charEvent, keyRecord(sign, modifiers, consoleIndex()), 4);
        hw->setBit(HW::KeyGroup, 0);
    }
    hw->storeRecord(HW::keyDownEvent,
                    keyRecord(ConsoleKeyMap::virtualKeyCode(event), modifiers, consoleIndex()), 4);
    hw->setBit(HW::KeyGroup, 1);
}

void ConsoleWidget::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (charMode || lineMode || swallowRelease) {
        // The release of the key that ended an input belongs to that input.
        swallowRelease = false;
        return;
    }
    if (hw == nullptr || !console) return;
    const int modifiers = ConsoleKeyMap::modifierCode(event->modifiers());
    hw->storeRecord(HW::keyUpEvent,
                    keyRecord(ConsoleKeyMap::virtualKeyCode(*event), modifiers, consoleIndex()), 4);
    hw->setBit(HW::KeyGroup, 2);
}

QPoint ConsoleWidget::cellAt(const QPointF& position) const {
    const QTextCursor cursor = cursorForPosition(position.toPoint());
    return QPoint(cursor.columnNumber(), cursor.blockNumber());
}

quint8 ConsoleWidget::buttonsAndModifiers(Qt::MouseButtons buttons,
                                          Qt::KeyboardModifiers modifiers) const {
    return static_cast<quint8>(ConsoleKeyMap::modifierCode(modifiers) +
                               8 * static_cast<int>(buttons));
}

int ConsoleWidget::consoleIndex() const {
    return console ? console->getIndex() : 0;
}

void ConsoleWidget::recordMouse(quint32 record, int statusBit, const QPointF& position,
                                Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    if (hw == nullptr || !console) return;
    const QPoint cell = cellAt(position);
    hw->storeRecord(
        record, static_cast<quint16>(cell.x()) | static_cast<quint32>(cell.y() & 0xFFFF) << 16, 4);
    hw->storeRecord(record + 4,
                    buttonsAndModifiers(buttons, modifiers) |
                        static_cast<quint32>(consoleIndex() & 0xFF) << 8,
                    2);
    hw->setBit(HW::MouseGroup, statusBit);
    hw->requestIfEnabled(HW::MouseGroup);
}

// Mouse events are taken, not passed on: the pointer neither moves the
// caret nor selects text.
void ConsoleWidget::mouseMoveEvent(QMouseEvent* event) {
    recordMouse(HW::mouseMoveEvent, 0, event->localPos(), event->buttons(), event->modifiers());
    event->accept();
}

void ConsoleWidget::mousePressEvent(QMouseEvent* event) {
    recordMouse(HW::mouseDownEvent, 1, event->localPos(), event->buttons(), event->modifiers());
    event->accept();
}

void ConsoleWidget::mouseReleaseEvent(QMouseEvent* event) {
    recordMouse(HW::mouseUpEvent, 2, event->localPos(), event->buttons(), event->modifiers());
    event->accept();
}

void ConsoleWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void ConsoleWidget::wheelEvent(QWheelEvent* event) {
    event->accept();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier) {
        // The text edit zooms only while read-only; the console zooms in
        // line mode too.
        zoom(event->angleDelta().y() / 120.f);
        return;
    }
    if (hw == nullptr || !console) return;
    const QPoint cell = cellAt(event->position());
    const int delta = event->angleDelta().y();
    // Degrees, rounded toward minus infinity.
    const int degrees = delta >= 0 ? delta / 8 : -((-delta + 7) / 8);
    hw->storeRecord(HW::wheelEvent,
                    static_cast<quint16>(cell.x()) | static_cast<quint32>(cell.y() & 0xFFFF) << 16,
                    4);
    hw->storeRecord(HW::wheelEvent + 4,
                    buttonsAndModifiers(event->buttons(), event->modifiers()) |
                        static_cast<quint32>(consoleIndex() & 0xFF) << 8 |
                        static_cast<quint32>(static_cast<quint16>(degrees)) << 16,
                    4);
    hw->setBit(HW::MouseGroup, 3);
    hw->requestIfEnabled(HW::MouseGroup);
}

void ConsoleWidget::zoom(float steps) {
    if (steps == 0.f) return;
    const QFont before = font();
    zoomInF(steps);
    // A window larger than any screen, or a font too small to read, is
    // undone rather than shown.
    const QSize size = gridSize(font());
    if (size.width() > largestSize.width() || size.height() > largestSize.height() ||
        font().pointSizeF() < 4) {
        setFont(before);
    }
    fitToConsole();
}

void ConsoleWidget::contextMenuEvent(QContextMenuEvent* event) {
    // The text edit's menu would paste into the screen.
    event->accept();
}

void ConsoleWidget::inputMethodEvent(QInputMethodEvent* event) {
    // Composed text would edit the screen directly; input arrives as keys.
    event->accept();
}

bool ConsoleWidget::focusNextPrevChild(bool) {
    // Tab is a key of the console, not a move to another widget.
    return false;
}
