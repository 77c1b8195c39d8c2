/*
 * Drives one repeating precise timer whose expiries call the device block's timerExpired with the
 * 1-based timer number instead of emitting timeout.
 */
#include "MipsTimer.h"

#include <QTimerEvent>

#include "HW.h"

MipsTimer::MipsTimer(QObject* parent, HW* device, int timerIndex)
    : QTimer(parent), hw(device), index(timerIndex) {
    setSingleShot(false);
    setTimerType(Qt::PreciseTimer);
}

void MipsTimer::setPeriod(int milliseconds) {
    if (milliseconds <= 0) {
        stop();
        return;
    }
    start(milliseconds);
}

void MipsTimer::timerEvent(QTimerEvent* event) {
    // Only this timer's own event is diverted; any other event goes to QTimer.
    if (event->timerId() != timerId()) {
        QTimer::timerEvent(event);
        return;
    }
    if (hw != nullptr) hw->timerExpired(timerNumber());
}
