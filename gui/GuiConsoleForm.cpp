#include "GuiConsoleForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>

#include "Console.h"
#include "ConsoleWidget.h"
#include "HW.h"
#include "Machine.h"
#include "MipsTimer.h"
#include "SimThread.h"

namespace {

constexpr QSize initialSize(811, 511);
constexpr QSize smallestSize(80, 60);
constexpr QSize largestSize(3840, 2400);

} // namespace

GuiConsoleForm::GuiConsoleForm(QWidget* parent, Console* console, HW* hw) : QDialog(parent) {
    if (objectName().isEmpty()) setObjectName(QStringLiteral("GuiConsoleForm"));
    resize(initialSize);
    setMinimumSize(smallestSize);
    setMaximumSize(largestSize);
    setMouseTracking(true);
    setWindowIcon(QIcon(QStringLiteral(":/icon/Velmar.ico")));
    setWindowTitle(QCoreApplication::translate("GuiConsoleForm", "MIPS Console"));

    userConsole = new ConsoleWidget(this);
    userConsole->setGeometry(QRect(QPoint(0, 0), initialSize));
    userConsole->attach(console, hw);
    if (console != nullptr) consoleIndex = console->getIndex();

    for (int i = 0; i < timerCount; ++i)
        timers[i] = new MipsTimer(this, hw, i);
    // The device block goes with the machine, just before its console: a
    // window that outlives them must not let a timer reach the block.
    if (console != nullptr) {
        connect(console, &QObject::destroyed, this, [this] {
            for (MipsTimer* each : timers)
                each->stop();
        });
    }

    // The console window is built while the simulation thread is being
    // constructed; its timer signal is connected here, by signature.
    if (hw != nullptr) {
        if (auto* thread = dynamic_cast<SimThread*>(hw->owner().host()))
            connect(thread, SIGNAL(timerWritten(int, int)), this, SLOT(timerWrite(int, int)));
    }
}

MipsTimer* GuiConsoleForm::timer(int k) const {
    return k >= 1 && k <= timerCount ? timers[k - 1] : nullptr;
}

void GuiConsoleForm::fitToConsole() {
    userConsole->fitToConsole();
}

void GuiConsoleForm::cancelInput() {
    userConsole->cancelInput();
}

void GuiConsoleForm::timerWrite(int index, int delay) {
    if (MipsTimer* chosen = timer(index)) chosen->setPeriod(delay);
}

void GuiConsoleForm::closeEvent(QCloseEvent* event) {
    emit consoleClosed(consoleIndex);
    event->accept();
}

void GuiConsoleForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    emit consoleShown(consoleIndex);
}

void GuiConsoleForm::reject() {
    close();
}
