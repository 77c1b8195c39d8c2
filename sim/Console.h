#pragma once

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QString>

#include <atomic>
#include <functional>

class HW;

// The simulated 80 x 25 text terminal. The simulation thread prints into the
// screen buffer and blocks on inputReady while a read service waits for the
// console window; the window talks back only through that semaphore.
class Console : public QObject {
    Q_OBJECT

public:
    static constexpr int registrySize = 50;

    Console(int columns, int rows, QObject* parent = nullptr);
    ~Console() override;

    // The console registered under the index, or the one at index 0 when the
    // index is outside the registry or names no console (null if that is
    // empty too).
    static Console* consoleByIndex(int index);

    void putChar(int c);
    // Units of 256 and above print nothing.
    void putText(const QString& text);
    // n = 0 writes up to the terminating zero byte; n > 0 exactly n bytes.
    void putText(const char* bytes, int n);
    void scrollUp(int n);

    // Block the calling (simulation) thread until the console window answers
    // or the input is cancelled.
    char readChar();
    void readLine(char* buffer, int size);

    // Moves the cursor to the cell and returns the byte shown there; a cell
    // outside the screen reads as a blank and leaves the cursor alone.
    char peekAt(int column, int row);

    void setUpdatePending(bool pending);
    bool isUpdatePending();
    // Emits ScreenUpdate whatever updatePending holds.
    void refreshScreen();

    // A headless runner has no screen to look at: the sink receives every
    // byte written through putChar, before the screen acts on it. Byte 0
    // prints nothing and is not passed on. Set it while no program runs.
    using PrintSink = std::function<void(char)>;
    void setPrintSink(PrintSink sink) { printSink = std::move(sink); }

    // Hands the device block to the console window.
    void setDevice(HW* device);
    HW* device() const { return hw; }

    // The front end's side of console input. Each releases inputReady only
    // when a read is waiting, so a late answer never leaves a stray permit.
    // Character mode: store the character and wake the reader.
    bool deliverChar(char c);
    // Line mode: the caller has written the line into the reader's buffer.
    bool completeInput();
    // The window leaves its input mode: wake the reader, which returns what
    // it already holds.
    bool cancelInput() { return completeInput(); }
    // Halt or Reset: the same, and until resumeInput every read the program
    // starts returns at once as well: a halt that falls just before a read,
    // or a permit left over from earlier commands, must not leave the halted
    // machine blocked in a read.
    bool haltInput();
    // A command that resumes the machine: reads wait for the window again.
    void resumeInput();
    // Shutdown: wake the reader and make every later read return at once.
    void closeInput();
    bool isInputWaiting() const { return inputWaiting.load(); }

    // Copies at most size - 1 bytes of text and a terminating zero into a
    // buffer received with RequestLine.
    static int storeLine(char* buffer, int size, const QByteArray& text);

    int getIndex() const { return index; }
    int columnCount() const { return columns; }
    int rowCount() const { return rows; }
    int getCursorColumn() const { return cursorColumn; }
    int getCursorRow() const { return cursorRow; }
    // The whole screen as text: rows joined by line feeds.
    const char* text() const { return screen.constData(); }
    char cellAt(int column, int row) const;

signals:
    void SetUpGuiForm(Console* console, HW* device);
    void ScreenUpdate();
    void RequestChar();
    void RequestLine(char* buffer, int size);
    void RingBell();

private:
    // Marks a read as waiting; false when input is cancelled or closed.
    bool beginRead();
    int cellOffset(int column, int row) const { return row * (columns + 1) + column; }

    int index = -1;
    int bufferSize = 0;
    std::atomic<bool> inputWaiting{false};
    std::atomic<bool> inputClosed{false};
    std::atomic<char> replyChar{0};
    QByteArray screen;
    int cursorColumn = 0;
    int cursorRow = 0;
    int columns;
    int rows;
    bool updatePending = false;
    QMutex mutex;
    // Guards the step from "no read waits" to "a read waits" against a
    // cancel arriving in between.
    QMutex inputLock;
    bool inputCancelled = false;
    QSemaphore inputReady{0};
    HW* hw = nullptr;
    PrintSink printSink;
};
