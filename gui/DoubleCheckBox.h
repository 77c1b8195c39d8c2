#pragma once

#include <QCheckBox>

// The box beside a floating-point register pair that shows the pair as one
// double. A click flips the box and asks for the pair's display to follow
// its own new state, whatever the "All" box says.
class DoubleCheckBox : public QCheckBox {
    Q_OBJECT

public:
    DoubleCheckBox(QWidget* parent, int evenRegister);

    int evenRegister() const { return pair; }

signals:
    void doubleDisplayRequested(int evenRegister, bool on);

protected:
    void nextCheckState() override;

private:
    int pair;
};
