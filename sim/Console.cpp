/*
 * Implements the simulated text terminal and a process-wide registry of consoles by slot. putChar
 * writes into a screen buffer whose rows are joined by line feeds. It emits ScreenUpdate only
 * while updatePending is clear, so a burst of output asks for one repaint until the flag is
 * cleared through setUpdatePending. For input, a read first marks inputWaiting under inputLock,
 * then emits a request and blocks on the inputReady semaphore. It wakes when deliverChar,
 * completeInput, haltInput or closeInput releases it.
 */
#include "Console.h"

#include "HW.h"

#include <QMetaType>
#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Process-wide registry. A console takes the lowest free slot, which for
// consoles that are never destroyed is the order of creation.
std::array<std::atomic<Console*>, Console::registrySize> registry{};

} // namespace

// Dimensions below 1 become 1. Each slot is claimed with a compare-exchange, so two consoles built
// at once never share a slot. When all 50 slots are taken, index stays -1 and the console is not
// registered.
Console::Console(int columnCount, int rowCount, QObject* parent)
    : QObject(parent), columns(std::max(1, columnCount)), rows(std::max(1, rowCount)) {
    // The console window lives on the GUI thread, so these signals are queued.
    qRegisterMetaType<char*>("char*");
    qRegisterMetaType<Console*>("Console*");
    qRegisterMetaType<HW*>("HW*");
    for (int slot = 0; slot < registrySize; ++slot) {
        Console* expected = nullptr;
        if (registry[slot].compare_exchange_strong(expected, this)) {
            index = slot;
            break;
        }
    }
    // Each row holds its cells plus one separator byte: a line feed after every row but the last,
    // whose separator is the terminating zero. For 80 x 25 that gives 81 * 25 = 2025 bytes, and
    // the zero sits at 24 * 81 + 80 = 2024.
    bufferSize = (columns + 1) * rows;
    screen = QByteArray(bufferSize, ' ');
    for (int row = 0; row < rows - 1; ++row)
        screen[cellOffset(columns, row)] = '\n';
    screen[bufferSize - 1] = '\0';
}

// The slot is cleared only if it still holds this console. It then becomes free for the next
// constructor.
Console::~Console() {
    if (index >= 0) {
        Console* self = this;
        registry[index].compare_exchange_strong(self, nullptr);
    }
}

Console* Console::consoleByIndex(int wanted) {
    if (wanted >= 0 && wanted < registrySize) {
        if (Console* console = registry[wanted].load()) return console;
    }
    return registry[0].load();
}

void Console::putChar(int c) {
    const auto b = static_cast<unsigned char>(c);
    if (printSink && b != 0) printSink(static_cast<char>(b));

    // Wrapping is lazy: a cursor left past the last column or row is resolved
    // only when the next character arrives.
    if (cursorColumn >= columns) {
        cursorColumn = 0;
        cursorRow += 1;
    }
    // Example with 25 rows: a line feed on row 24 leaves cursorRow at 25. The next character
    // scrolls up one row and puts the cursor back on row 24.
    if (cursorRow >= rows) {
        scrollUp(cursorRow - rows + 1);
        cursorRow = rows - 1;
    }

    switch (b) {
    case 0:
        break;
    case 7:
        emit RingBell();
        break;
    case 8:
        if (cursorColumn > 0) cursorColumn -= 1;
        break;
    case 9:
        // Tab moves to the next multiple of 8 and always by at least one column: 5 goes to 8, and
        // 8 goes to 16. It may pass the last column, and the next character then wraps.
        cursorColumn = (cursorColumn / 8) * 8 + 8;
        break;
    case 10:
        cursorColumn = 0;
        cursorRow += 1;
        break;
    case 11:
        if (cursorRow > 0) cursorRow -= 1;
        break;
    case 12:
        // Form feed blanks the screen by scrolling every row out, then homes the cursor.
        scrollUp(rows);
        cursorColumn = 0;
        cursorRow = 0;
        break;
    case 13:
        cursorColumn = 0;
        break;
    // Byte 255 moves the cursor on without touching the cell.
    case 255:
        cursorColumn += 1;
        break;
    default:
        // Every other byte, including control codes not handled above, is stored in the cell.
        screen[cellOffset(cursorColumn, cursorRow)] = static_cast<char>(b);
        cursorColumn += 1;
        break;
    }

    // The flag is tested and set under the mutex, so only the first character after a clear emits
    // ScreenUpdate. The signal itself is emitted outside the lock.
    bool emitUpdate = false;
    {
        QMutexLocker locker(&mutex);
        if (!updatePending) {
            updatePending = true;
            emitUpdate = true;
        }
    }
    if (emitUpdate) emit ScreenUpdate();
}

void Console::putText(const QString& text) {
    for (QChar unit : text) {
        const ushort code = unit.unicode();
        // Units of 256 and above become 0, which prints nothing. The signed char cast keeps 128 to
        // 255 as the same byte once putChar converts it back to unsigned char.
        putChar(code < 256 ? static_cast<signed char>(code) : 0);
    }
}

void Console::putText(const char* bytes, int n) {
    if (bytes == nullptr) return;
    // A zero count writes up to the terminating zero byte. A negative count writes nothing.
    if (n == 0) {
        for (; *bytes != '\0'; ++bytes)
            putChar(*bytes);
        return;
    }
    for (int i = 0; i < n; ++i)
        putChar(bytes[i]);
}

void Console::scrollUp(int n) {
    // Scrolling by rows or more blanks the whole screen. The move and the blanking overwrite
    // separator bytes, so the line feeds and the final zero are written again. Example for 80 x 25
    // with n = 1: 24 * 81 bytes move down from offset 81, then 80 spaces fill from offset 1944.
    const int k = std::min(n, rows);
    if (k <= 0) return;
    const int rowBytes = columns + 1;
    char* data = screen.data();
    std::memmove(data, data + k * rowBytes, static_cast<size_t>((rows - k) * rowBytes));
    std::memset(data + (rows - k) * rowBytes, ' ', static_cast<size_t>(k * rowBytes - 1));
    for (int row = 0; row < rows - 1; ++row)
        data[cellOffset(columns, row)] = '\n';
    data[bufferSize - 1] = '\0';
}

bool Console::beginRead() {
    QMutexLocker locker(&inputLock);
    // The check and the setting of inputWaiting share inputLock with haltInput. A halt therefore
    // lands either before, so this read refuses, or after, so its exchange finds the waiting read.
    if (inputClosed.load() || inputCancelled) return false;
    inputWaiting.store(true);
    return true;
}

char Console::readChar() {
    // A refused read returns the last replyChar unchanged.
    if (!beginRead()) return replyChar;
    emit RequestChar();
    // This waits for a permit from deliverChar, completeInput, haltInput or closeInput.
    inputReady.acquire();
    inputWaiting.store(false);
    return replyChar;
}

void Console::readLine(char* buffer, int size) {
    // The line text is written into buffer by whoever answers RequestLine (through storeLine);
    // this method only waits.
    if (buffer == nullptr || size <= 0 || !beginRead()) return;
    emit RequestLine(buffer, size);
    inputReady.acquire();
    inputWaiting.store(false);
}

char Console::peekAt(int column, int row) {
    // Only the low 16 bits count, read as signed. For example, 0xFFFF is -1 and clamps to 0, and
    // 0x10005 becomes 5.
    const int wantedColumn = std::max<int>(0, static_cast<int16_t>(column & 0xFFFF));
    const int wantedRow = std::max<int>(0, static_cast<int16_t>(row & 0xFFFF));
    if (wantedColumn >= columns || wantedRow >= rows) return ' ';
    cursorColumn = wantedColumn;
    cursorRow = wantedRow;
    return screen[cellOffset(wantedColumn, wantedRow)];
}

char Console::cellAt(int column, int row) const {
    // Unlike peekAt, this neither masks the coordinates nor moves the cursor.
    if (column < 0 || column >= columns || row < 0 || row >= rows) return ' ';
    return screen[cellOffset(column, row)];
}

void Console::setUpdatePending(bool pending) {
    QMutexLocker locker(&mutex);
    updatePending = pending;
}

bool Console::isUpdatePending() {
    QMutexLocker locker(&mutex);
    return updatePending;
}

void Console::refreshScreen() {
    emit ScreenUpdate();
}

void Console::setDevice(HW* device) {
    hw = device;
    emit SetUpGuiForm(this, device);
}

bool Console::deliverChar(char c) {
    replyChar = c;
    return completeInput();
}

bool Console::completeInput() {
    // The exchange lets only one answer per waiting read release a permit. A second answer returns
    // false.
    if (!inputWaiting.exchange(false)) return false;
    inputReady.release();
    return true;
}

bool Console::haltInput() {
    QMutexLocker locker(&inputLock);
    // The cancel is set under inputLock, so it cannot fall between beginRead's check and its
    // setting of inputWaiting.
    inputCancelled = true;
    return completeInput();
}

void Console::resumeInput() {
    QMutexLocker locker(&inputLock);
    inputCancelled = false;
}

void Console::closeInput() {
    // This releases without checking inputWaiting, and inputClosed makes every later beginRead
    // refuse.
    inputClosed.store(true);
    inputWaiting.store(false);
    inputReady.release();
}

int Console::storeLine(char* buffer, int size, const QByteArray& text) {
    if (buffer == nullptr || size <= 0) return 0;
    // Example: size 8 with a 10-byte text copies 7 bytes, writes the zero at index 7, and returns
    // 7.
    const int length = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.constData(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}
