#pragma once

#include <QLineEdit>
#include <QList>

#include <cstdint>

class Machine;
class QIntValidator;
class QDoubleValidator;

// One editable number of the machine: a register, a header register or a
// memory word. It reads its value from the machine on every refresh, shows it
// in red when it changed since the previous refresh, and writes an edited
// value back.
class RegEdit : public QLineEdit {
    Q_OBJECT

public:
    // Where the value lives.
    enum Bank {
        Cp0Bank = 0,      // cp0 register index & 31
        IntegerBank = 1,  // gpr register index & 31
        FloatBank = 2,    // fpr single index & 31, or the double of the pair
        Cp0PlainBank = 3, // cp0 register, read-only and never marked changed
        HeaderBank = 4,   // 0 PC, 1 INST, 2 Hi, 3 Lo
        MemoryBank = 5,   // the memory word at byte address index
    };
    static constexpr int singleBase = 100;
    static constexpr int doubleBase = 200;

    // floatBase selects base 100 (single float) when set, base 16 otherwise.
    RegEdit(QWidget* parent, Machine* machine, uint32_t index, int bank, bool floatBase);
    ~RegEdit() override;

    void refresh();
    void setBase(int newBase);
    void configure();

    int base() const { return fieldBase; }
    int bank() const { return fieldBank; }
    uint32_t index() const { return fieldIndex; }
    // Points the field at another register or address; the caller refreshes.
    void setIndex(uint32_t newIndex) { fieldIndex = newIndex; }
    uint64_t lastValue() const { return last; }
    // Whether the last refresh showed the value as changed (red).
    bool shownChanged() const { return markedChanged; }

    // The number of digits a base is shown with.
    static int fieldWidth(int base);

    // Shared by every field: hexadecimal display of floating-point registers.
    static bool hexFloats() { return hexFloatsFlag; }
    static void setHexFloats(bool on) { hexFloatsFlag = on; }
    static const QList<RegEdit*>& allFields() { return fields; }

public slots:
    // Commits the edited text; bound to the line edit's own signal of this name.
    void editingFinished();

signals:
    // A value typed by the user was written to the machine.
    void valueWritten();

protected:
    // Qt reports no finished edit for text its mask or validator rejects;
    // such text is discarded here so the field shows the machine's value.
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    uint64_t readValue() const;
    QString format(uint64_t value) const;
    bool isUnchanged(uint64_t value) const;
    bool commit(const QString& text);
    void discardRejectedInput();

    static QIntValidator* integerValidator();
    static QDoubleValidator* doubleValidator();
    static const QPalette& changedPalette();

    Machine* machine;
    uint64_t last = 0;
    int fieldBase;
    uint32_t fieldIndex;
    int fieldBank;
    bool markedChanged = false;
    bool paletteKnown = false;
    QString shownText;

    static bool hexFloatsFlag;
    static QList<RegEdit*> fields;
};
