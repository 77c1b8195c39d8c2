/*
 * Flips on each click and reports the new state together with the even register of its pair.
 */
#include "DoubleCheckBox.h"

DoubleCheckBox::DoubleCheckBox(QWidget* parent, int evenRegister)
    : QCheckBox(parent), pair(evenRegister) {}

void DoubleCheckBox::nextCheckState() {
    setChecked(!isChecked());
    emit doubleDisplayRequested(pair, isChecked());
}
