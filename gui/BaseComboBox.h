#pragma once

#include <QComboBox>

// The number-base chooser beside an integer register field. Its items are
// the bases as decimal text, so the current base is the current text.
class BaseComboBox : public QComboBox {
    Q_OBJECT

public:
    BaseComboBox(QWidget* parent, int registerIndex);

    int registerIndex() const { return reg; }
    int currentBase() const { return currentText().toInt(); }

private:
    int reg;
};
