/*
 * A frameless combo box that keeps a register index and never inserts typed entries.
 */
#include "BaseComboBox.h"

BaseComboBox::BaseComboBox(QWidget* parent, int registerIndex)
    : QComboBox(parent), reg(registerIndex) {
    setFrame(false);
    setInsertPolicy(QComboBox::NoInsert);
}
