#include "ConsoleWidget.h"

#include "Console.h"
#include "HW.h"
#include "Ibm437Codec.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QWheelEvent>

#include <cmath>

namespace {

// Toolkit keys and the key codes that stand for them in the device
// registers: keys first..last map to code, code + 1, and so on.
struct KeyCodeRange {
    int first;
    int last;
    int code;
};

// clang-format off
constexpr KeyCodeRange keyCodes[] = {
    {0x20, 0x20, 0x20},              // space
    {0x30, 0x39, 0x30},              // digits
    {0x41, 0x5A, 0x41},              // letters
    {'!', '!', 0x31}, {'#', '#', 0x33}, {'$', '$', 0x34}, {'%', '%', 0x35},
    {'&', '&', 0x37}, {'(', '(', 0x39}, {')', ')', 0x30}, {'*', '*', 0x38},
    {'@', '@', 0x32}, {'^', '^', 0x36},
    {'"', '"', 0xDE}, {'\'', '\'', 0xDE},
    {'+', '+', 0xBB}, {'=', '=', 0xBB},
    {',', ',', 0xBC}, {'<', '<', 0xBC},
    {'-', '-', 0xBD}, {'_', '_', 0xBD},
    {'.', '.', 0xBE}, {'>', '>', 0xBE},
    {'/', '/', 0xBF}, {'?', '?', 0xBF},
    {':', ':', 0xBA}, {';', ';', 0xBA},
    {'[', '[', 0xDB}, {'{', '{', 0xDB},
    {'\\', '\\', 0xDC}, {'|', '|', 0xDC},
    {']', ']', 0xDD}, {'}', '}', 0xDD},
    {'`', '`', 0xC0}, {'~', '~', 0xC0},
    {0x01000000, 0x01000000, 0x1B},  // Escape
    {0x01000001, 0x01000001, 0x09},  // Tab
    {0x01000002, 0x01000002, 0x09},  // Backtab
    {0x01000003, 0x01000003, 0x08},  // Backspace
    {0x01000004, 0x01000004, 0x0D},  // Return
    {0x01000005, 0x01000005, 0x0D},  // Enter
    {0x01000006, 0x01000006, 0x2D},  // Insert
    {0x01000007, 0x01000007, 0x2E},  // Delete
    {0x01000008, 0x01000008, 0x13},  // Pause
    {0x01000009, 0x01000009, 0x2C},  // Print
    {0x0100000A, 0x0100000A, 0x2C},  // SysReq
    {0x0100000B, 0x0100000B, 0x0C},  // Clear
    {0x01000010, 0x01000010, 0x24},  // Home
    {0x01000011, 0x01000011, 0x23},  // End
    {0x01000012, 0x01000015, 0x25},  // Left, Up, Right, Down
    {0x01000016, 0x01000017, 0x21},  // PageUp, PageDown
    {0x01000020, 0x01000020, 0x10},  // Shift
    {0x01000021, 0x01000021, 0x11},  // Control
    {0x01000022, 0x01000022, 0x5B},  // Meta
    {0x01000023, 0x01000023, 0x12},  // Alt
    {0x01000024, 0x01000024, 0x14},  // CapsLock
    {0x01000025, 0x01000026, 0x90},  // NumLock, ScrollLock
    {0x01000030, 0x01000047, 0x70},  // F1..F24
    {0x01000061, 0x01000062, 0xA6},  // Back, Forward
    {0x01000063, 0x01000063, 0xA9},  // Stop
    {0x01000064, 0x01000064, 0xA8},  // Refresh
    {0x01000070, 0x01000070, 0xAE},  // VolumeDown
    {0x01000071, 0x01000071, 0xAD},  // VolumeMute
    {0x01000072, 0x01000072, 0xAF},  // VolumeUp
    {0x01000081, 0x01000081, 0xB2},  // MediaStop
    {0x01000082, 0x01000082, 0xB1},  // MediaPrevious
    {0x01000083, 0x01000083, 0xB0},  // MediaNext
    {0x01000086, 0x01000086, 0xB3},  // MediaTogglePlayPause
    {0x010000A0, 0x010000A1, 0xB4},  // LaunchMail, LaunchMedia
    {0x010000B8, 0x010000B8, 0x5D},  // Menu
    {0x010000DC, 0x010000DD, 0xA4},  // Launch2, Launch3
};
// clang-format on

constexpr int noKeyCode = 0xFFFF;

// Offsets inside a mouse record: column and row, then buttons and modifiers
// and the console index.
constexpr uint32_t mouseDetailOffset = 4;
// The wheel record's turn follows its buttons-and-modifiers and index bytes.
constexpr uint32_t wheelDetailOffset = 4;

} // namespace

ConsoleWidget::ConsoleWidget(QWidget* parent) : QPlainTextEdit(parent) {}

int ConsoleWidget::modifierCode(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) + (modifiers & Qt::AltModifier ? 2 : 0) +
           (modifiers & Qt::ControlModifier ? 4 : 0);
}

int ConsoleWidget::virtualKeyCode(int toolkitKey) {
    for (const KeyCodeRange& range : keyCodes)
        if (toolkitKey >= range.first && toolkitKey <= range.last)
            return range.code + (toolkitKey - range.first);
    return noKeyCode;
}

QString ConsoleWidget::rulerText() {
    QString text = QStringLiteral(
        "0,0\t  1         2         3         4         5         6         7     79,0\n");
    text += QStringLiteral("0123456789").repeated(8) + '\n';
    for (int row = 2; row <= 23; ++row)
        text += QString::number(row) + '\n';
    text += QStringLiteral("0,24") + QString(71, ' ') + QStringLiteral("79,24\n");
    return text;
}

void ConsoleWidget::attach(Console* shownConsole, HW* device) {
    console = shownConsole;
    hw = device;
    codec = ibm437Codec();
    columns = console->columnCount();
    rows = console->rowCount();
    bufferSize = (columns + 1) * rows;
    connect(console, &Console::RequestChar, this, &ConsoleWidget::enterCharMode);
    connect(console, &Console::RequestLine, this, &ConsoleWidget::enterLineMode);
    connect(console, &Console::ScreenUpdate, this, &ConsoleWidget::redraw);
    connect(console, &Console::RingBell, qApp, &QApplication::beep);
}

int ConsoleWidget::consoleIndex() const {
    return console ? console->getIndex() : 0;
}

void ConsoleWidget::enterCharMode() {
    // A request that arrives after the read was cancelled has no reader.
    if (!console || !console->isInputWaiting()) return;
    charMode = true;
}

void ConsoleWidget::enterLineMode(char* buffer, int size) {
    // The buffer belongs to the waiting read; once that read has been
    // cancelled it must not be written.
    if (!console || !console->isInputWaiting() || !buffer || size <= 0) return;
    lineMode = true;
    lineCount = 0;
    lineCursor = buffer;
    lineMax = size - 1;
    redraw();
}

void ConsoleWidget::redraw() {
    if (!console) return;
    console->setUpdatePending(false);
    setPlainText(codec->toUnicode(console->text(), bufferSize));
    if (!window()->isVisible()) window()->show();
    if (lineMode) {
        setReadOnly(false);
        QTextCursor cursor(document()->findBlockByNumber(console->getCursorRow()));
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                            qMin(console->getCursorColumn(), cursor.block().length() - 1));
        setTextCursor(cursor);
    } else {
        setReadOnly(true);
    }
}

void ConsoleWidget::cancelInput() {
    charMode = false;
    lineMode = false;
    lineCursor = nullptr;
    if (console && console->isInputWaiting()) console->cancelInput();
}

void ConsoleWidget::keyPressEvent(QKeyEvent* event) {
    const QByteArray text = event->text().toLatin1();
    const char ch = text.isEmpty() ? 0 : text.at(0);
    if (charMode && ch != 0) {
        charMode = false;
        swallowRelease = true;
        console->deliverChar(ch);
        return;
    }
    if (lineMode && ch != 0) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte <= 0x7F) {
            if (lineCount < lineMax) {
                *lineCursor++ = ch;
                ++lineCount;
                console->putChar(ch);
            }
        } else if (byte == 8) {
            if (lineCount > 0) {
                --lineCursor;
                --lineCount;
                for (int c : {8, 0x20, 8})
                    console->putChar(c);
            }
        } else if (byte == 13) {
            *lineCursor = '\0';
            lineCount = lineMax + 1;
            console->putChar(10);
        }
        if (lineCount > lineMax) {
            lineMode = false;
            lineCursor = nullptr;
            swallowRelease = true;
            console->completeInput();
        }
        return;
    }
    if (!hw) return;
    if (ch != 0) {
        recordKey(HW::charEvent, static_cast<int16_t>(static_cast<signed char>(ch)),
                  event->modifiers());
        hw->setBit(HW::KeyGroup, 0);
    }
    recordKey(HW::keyDownEvent, virtualKeyCode(event->key()), event->modifiers());
    hw->setBit(HW::KeyGroup, 1);
}

void ConsoleWidget::keyReleaseEvent(QKeyEvent* event) {
    if (charMode || lineMode || swallowRelease) {
        swallowRelease = false;
        return;
    }
    if (!hw) return;
    recordKey(HW::keyUpEvent, virtualKeyCode(event->key()), event->modifiers());
    hw->setBit(HW::KeyGroup, 2);
}

void ConsoleWidget::recordKey(uint32_t offset, int code, Qt::KeyboardModifiers modifiers) {
    const uint32_t value = (static_cast<uint32_t>(code) & 0xFFFF) |
                           static_cast<uint32_t>(modifierCode(modifiers)) << 16 |
                           (static_cast<uint32_t>(consoleIndex()) & 0xFF) << 24;
    hw->storeRecord(offset, value, 4);
}

QPoint ConsoleWidget::textPosition(const QPointF& point) const {
    const QTextCursor cursor = cursorForPosition(point.toPoint());
    return {cursor.columnNumber(), cursor.blockNumber()};
}

int ConsoleWidget::buttonsAndModifiers(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    return (modifierCode(modifiers) + 8 * static_cast<int>(buttons)) & 0xFF;
}

void ConsoleWidget::recordMouse(uint32_t offset, int statusBit, QMouseEvent* event) {
    event->accept();
    if (!hw) return;
    const QPoint position = textPosition(event->localPos());
    hw->storeRecord(offset,
                    (static_cast<uint32_t>(position.x()) & 0xFFFF) |
                        (static_cast<uint32_t>(position.y()) & 0xFFFF) << 16,
                    4);
    hw->storeRecord(
        offset + mouseDetailOffset,
        static_cast<uint32_t>(buttonsAndModifiers(event->buttons(), event->modifiers())) |
            (static_cast<uint32_t>(consoleIndex()) & 0xFF) << 8,
        2);
    hw->setBit(HW::MouseGroup, statusBit);
    hw->requestIfEnabled(HW::MouseGroup);
}

void ConsoleWidget::mousePressEvent(QMouseEvent* event) {
    recordMouse(HW::mouseDownEvent, 1, event);
}

void ConsoleWidget::mouseReleaseEvent(QMouseEvent* event) {
    recordMouse(HW::mouseUpEvent, 2, event);
}

void ConsoleWidget::mouseMoveEvent(QMouseEvent* event) {
    recordMouse(HW::mouseMoveEvent, 0, event);
}

void ConsoleWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void ConsoleWidget::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() == Qt::ControlModifier) {
        event->accept();
        const int delta = event->angleDelta().y();
        if (delta > 0) zoomIn(1);
        if (delta < 0) zoomOut(1);
        emit zoomed();
        return;
    }
    event->accept();
    if (!hw) return;
    const QPoint position = textPosition(event->position());
    // Eighths of a degree to degrees, rounded toward minus infinity.
    const int degrees = static_cast<int>(std::floor(event->angleDelta().y() / 8.0));
    hw->storeRecord(HW::wheelEvent,
                    (static_cast<uint32_t>(position.x()) & 0xFFFF) |
                        (static_cast<uint32_t>(position.y()) & 0xFFFF) << 16,
                    4);
    hw->storeRecord(
        HW::wheelEvent + wheelDetailOffset,
        static_cast<uint32_t>(buttonsAndModifiers(event->buttons(), event->modifiers())) |
            (static_cast<uint32_t>(consoleIndex()) & 0xFF) << 8 |
            (static_cast<uint32_t>(degrees) & 0xFFFF) << 16,
        4);
    hw->setBit(HW::MouseGroup, 3);
    hw->requestIfEnabled(HW::MouseGroup);
}
