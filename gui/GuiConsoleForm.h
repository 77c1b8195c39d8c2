#pragma once

#include <QDialog>

#include <array>

class Console;
class ConsoleWidget;
class HW;
class MipsTimer;

// The console window: one console's screen and keyboard, and the seven
// interval timers of the device block. Closing hides it; the next output
// shows it again.
class GuiConsoleForm : public QDialog {
    Q_OBJECT

public:
    GuiConsoleForm(QWidget* parent, Console* console, HW* hw);

    ConsoleWidget* consoleWidget() const { return widget; }
    // Timer k, 1..7.
    MipsTimer* timer(int k) const;
    int consoleIndex() const;

    // Sizes the window to show the whole console in the current font.
    void fitToConsole();

public slots:
    // A program wrote timer k's period: restart it with the period in
    // milliseconds, or stop it for 0.
    void timerWrite(int index, int delay);

signals:
    void consoleClosed(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Console* console;
    ConsoleWidget* widget = nullptr;
    std::array<MipsTimer*, 7> timers{};
};
