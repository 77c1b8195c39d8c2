#pragma once

#include <QPlainTextEdit>

class Console;
class HW;
class IBM437;

// The console's screen as text, and the keyboard and mouse of the simulated
// machine. While a read service waits, keys become its character or line;
// otherwise key, mouse and wheel events are recorded in the device block.
class ConsoleWidget : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ConsoleWidget(QWidget* parent = nullptr);

    // Copies the console's geometry and connects its requests to this widget.
    void attach(Console* shownConsole, HW* device);

    // Leaves character or line mode and wakes a read that waits.
    void cancelInput();

    bool inCharMode() const { return charMode; }
    bool inLineMode() const { return lineMode; }

    // Shift 1, Alt 2, Control 4, added.
    static int modifierCode(Qt::KeyboardModifiers modifiers);
    // The key code stored in the device registers for a toolkit key; 0xFFFF
    // for a key without one.
    static int virtualKeyCode(int toolkitKey);

    static QString rulerText();

public slots:
    void enterCharMode();
    void enterLineMode(char* buffer, int size);
    void redraw();

signals:
    // Control and the wheel changed the text size.
    void zoomed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void recordKey(uint32_t offset, int code, Qt::KeyboardModifiers modifiers);
    void recordMouse(uint32_t offset, int statusBit, QMouseEvent* event);
    // Column and row of the text under a point of the viewport.
    QPoint textPosition(const QPointF& point) const;
    static int buttonsAndModifiers(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    int consoleIndex() const;

    Console* console = nullptr;
    HW* hw = nullptr;
    IBM437* codec = nullptr;
    int bufferSize = 0;
    int rows = 0;
    int columns = 0;
    bool charMode = false;
    bool lineMode = false;
    bool swallowRelease = false;
    char* lineCursor = nullptr;
    int lineCount = 0;
    int lineMax = 0;
};
