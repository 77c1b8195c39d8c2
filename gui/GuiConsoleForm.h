#pragma once

#include <QDialog>

#include <array>

class Console;
class ConsoleWidget;
class HW;
class MipsTimer;

// The console window: one ConsoleWidget covering the form, and the seven
// interval timers behind the timer registers. It exists from start-up,
// hidden; the first output of a program shows it, and closing it only hides
// it again.
class GuiConsoleForm : public QDialog {
    Q_OBJECT

public:
    static constexpr int timerCount = 7;

    // Shows the console and sends events to the device block; the timers are
    // driven by the timerWritten signal of the machine's simulation thread.
    GuiConsoleForm(QWidget* parent, Console* console, HW* hw);

    ConsoleWidget* consoleWidget() const { return userConsole; }
    // The index of the console shown, which events carry.
    int index() const { return consoleIndex; }
    // Timer k (1..7), or null.
    MipsTimer* timer(int k) const;

    // Sizes the form and its widget to the console's grid in the current font.
    void fitToConsole();
    // Leaves character or line mode and wakes a read that waits (halt, reset).
    void cancelInput();

public slots:
    // Timer k (1..7) repeats every delay milliseconds from now; 0 stops it.
    void timerWrite(int index, int delay);

signals:
    // The user closed the window; it is hidden, not destroyed.
    void consoleClosed(int index);
    // The window became visible, whether by output or by a command.
    void consoleShown(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Escape closes like the window's close button, so the main window hears
    // of it.
    void reject() override;

private:
    ConsoleWidget* userConsole = nullptr;
    std::array<MipsTimer*, timerCount> timers{};
    int consoleIndex = 0;
};
