#pragma once

#include <QTimer>

class HW;

// One of the seven interval timers behind the timer registers. Each expiry
// sets its status bit and requests interrupt line 6; it does not emit the
// toolkit's timeout signal.
class MipsTimer : public QTimer {
    Q_OBJECT

public:
    // index 0..6 drives timer number index + 1.
    MipsTimer(QObject* parent, HW* hw, int index);

    // A new period restarts the interval from now; 0 stops the timer.
    void setPeriod(int milliseconds);

    int timerNumber() const { return index + 1; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    HW* hw;
    int index;
};
