#pragma once

#include <QPlainTextEdit>
#include <QPointer>

#include "Console.h"

class HW;
class QTextCodec;

// Shows a Console's screen buffer and turns the keyboard and mouse into
// console input (while a read service waits) or into device events in the
// HW block (otherwise). The text is never edited through the text edit
// itself: every key is handled here.
class ConsoleWidget : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ConsoleWidget(QWidget* parent = nullptr);

    // Copies the console's geometry and connects its signals. The console
    // window is built once per console; a second call is ignored.
    void attach(Console* console, HW* hw);

    // The form and this widget take exactly the size of the console's grid
    // in the current font.
    void fitToConsole();

    // Halt or Reset: leave character or line mode and wake a waiting read.
    void cancelInput();

    bool isCharMode() const { return charMode; }
    bool isLineMode() const { return lineMode; }
    Console* shownConsole() const { return console; }

    // The 25-line coordinate ruler shown before the first redraw.
    static QString rulerText();

public slots:
    void enterCharMode();
    void enterLineMode(char* buffer, int size);
    void redraw();

signals:
    // The first output of a program showed the hidden window.
    void shownByOutput();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // A read may have ended (halt, reset, shutdown) before its queued request
    // arrived; its buffer is gone then and must not be written.
    bool readerWaits() const;
    void typeIntoLine(unsigned char ch);
    void zoom(float steps);
    void recordKeyPress(const QKeyEvent& event, char ch);
    void recordMouse(quint32 record, int statusBit, const QPointF& position,
                     Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // The widget size that shows the whole grid in the font.
    QSize gridSize(const QFont& gridFont) const;
    // Column and row of the text under a viewport position.
    QPoint cellAt(const QPointF& position) const;
    quint8 buttonsAndModifiers(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;
    int consoleIndex() const;

    QPointer<Console> console;
    HW* hw = nullptr;
    int bufferSize = 0;
    int rows = 0;
    int columns = 0;
    QTextCodec* codec = nullptr;

    bool charMode = false;
    bool lineMode = false;
    bool swallowRelease = false;
    char* lineCursor = nullptr;
    int lineCount = 0;
    int lineMax = 0;
};
