/*
 * A line edit bound to one machine value (a coprocessor-0, integer or floating-point register,
 * PC/INST/Hi/Lo, or a memory word), chosen by a bank and an index. configure() picks an input mask
 * or validator for the current base, then refresh() reads the value, formats it, marks it red when
 * it differs from the previous read, and shows it. When an edit finishes, commit() parses the text
 * in the same base and writes it back to the machine. The hexadecimal-floats flag and the list of
 * live fields are static, so they are shared by every field.
 */
#include "RegEdit.h"

#include <QDoubleValidator>
#include <QFocusEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLocale>
#include <QPalette>

#include <cmath>
#include <cstring>

#include "Machine.h"
#include "Memory.h"

// Read by every float field's configure() and format(); a change takes effect only after those
// fields are configured again.
bool RegEdit::hexFloatsFlag = false;
// Each field adds itself when constructed and removes itself when destroyed, so the list holds
// only live fields.
QList<RegEdit*> RegEdit::fields;

namespace {

float floatOf(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double doubleOf(uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Bases that are not integer bases (the float ones) print their words in
// hexadecimal wherever an integer is wanted.
int integerBase(int base) {
    // For example, single-float base 100 maps to 16, so a float field's word is parsed and printed
    // as hex wherever an integer is wanted.
    return (base == 2 || base == 8 || base == 10 || base == 16) ? base : 16;
}

QString unsignedText(uint64_t value, int base, int width) {
    // The value is zero-padded to the width and upper-cased: 255 in base 16 with width 8 gives
    // "000000FF", and 4294967295 in base 10 with width 11 gives "04294967295".
    return QStringLiteral("%1").arg(value, width, integerBase(base), QLatin1Char('0')).toUpper();
}

} // namespace

// The field registers itself and wires the line edit's own editingFinished signal to the slot of
// the same name before configure() shows a first value.
RegEdit::RegEdit(QWidget* parent, Machine* machine, uint32_t index, int bank, bool floatBase)
    : QLineEdit(parent), machine(machine), fieldBase(floatBase ? singleBase : 16),
      fieldIndex(index), fieldBank(bank) {
    fields.append(this);
    connect(this, &QLineEdit::editingFinished, this, &RegEdit::editingFinished);
    configure();
}

RegEdit::~RegEdit() {
    fields.removeOne(this);
}

int RegEdit::fieldWidth(int base) {
    switch (base) {
    case 16:
        return 8;
    case 2:
        return 32;
    case singleBase:
        return 14;
    case doubleBase:
        return 24;
    default:
        // Octal and decimal use 11: 32 bits in octal is at most 37777777777, and the signed
        // decimal -2147483648 is also 11 characters.
        return 11;
    }
}

// The validators read numbers in the C locale whatever the user's locale:
// a comma is then always a group separator, which an edit drops, and never a
// decimal point that dropping it would turn 1,5 into 15.
QIntValidator* RegEdit::integerValidator() {
    // Built once on first use and never deleted; every decimal field shares this one instance.
    static QIntValidator* validator = [] {
        auto* integer = new QIntValidator();
        integer->setLocale(QLocale::c());
        return integer;
    }();
    return validator;
}

QDoubleValidator* RegEdit::doubleValidator() {
    static QDoubleValidator* validator = [] {
        auto* real = new QDoubleValidator();
        real->setLocale(QLocale::c());
        return real;
    }();
    return validator;
}

const QPalette& RegEdit::changedPalette() {
    // One red-on-white palette, built once and shared by every field that is marked changed.
    static const QPalette palette = [] {
        QPalette red;
        red.setColor(QPalette::WindowText, Qt::red);
        red.setColor(QPalette::Text, Qt::red);
        red.setColor(QPalette::BrightText, Qt::red);
        red.setColor(QPalette::Base, Qt::white);
        red.setColor(QPalette::Button, Qt::white);
        red.setColor(QPalette::Window, Qt::white);
        return red;
    }();
    return palette;
}

void RegEdit::setBase(int newBase) {
    fieldBase = newBase;
    configure();
}

void RegEdit::configure() {
    const bool hex = hexFloatsFlag;
    QString mask;
    const QValidator* validator = nullptr;
    Qt::Alignment alignment = Qt::AlignRight;
    // Fields that are never edited show their text as it is.
    const bool editable = fieldBank == Cp0Bank || fieldBank == IntegerBank ||
                          fieldBank == FloatBank || fieldBank == HeaderBank ||
                          fieldBank == MemoryBank;
    // Banks that cannot be edited, such as Cp0PlainBank, fall through to the default case, so they
    // get no mask, no validator and right alignment.
    switch (editable ? fieldBase : 0) {
    case 2:
        mask = QStringLiteral("bbbb bbbb bbbb bbbb bbbb bbbb bbbb bbbB; ");
        break;
    case 8:
        // The mask has 11 digit places for a 32-bit octal word; it accepts 8 and 9, and commit()
        // then fails to parse them, so nothing is written.
        mask = QStringLiteral("00 000 000 009; ");
        break;
    case 10:
        validator = integerValidator();
        break;
    case 16:
        mask = QStringLiteral("hhhh hhhH; ");
        alignment = Qt::AlignLeft;
        break;
    case singleBase:
        if (hex)
            mask = QStringLiteral("HHHHHHHH; ");
        else
            validator = doubleValidator();
        alignment = Qt::AlignLeft;
        break;
    case doubleBase:
        if (hex)
            mask = QStringLiteral("HHH HHHHH HHHH HHHH; ");
        else
            validator = doubleValidator();
        alignment = Qt::AlignLeft;
        break;
    default:
        break;
    }
    // The validator is detached before the mask changes and the new one is attached after.
    setValidator(nullptr);
    setInputMask(mask);
    setValidator(validator);
    setAlignment(alignment | Qt::AlignVCenter);
    // Clearing the remembered text forces the next refresh() to set the text, so the new mask and
    // format show at once.
    shownText.clear();
    refresh();
}

uint64_t RegEdit::readValue() const {
    if (!machine) return 0;
    // Only the low five bits pick a register, so any index lands in 0..31.
    const uint32_t reg = fieldIndex & 31;
    switch (fieldBank) {
    case Cp0Bank:
    case Cp0PlainBank:
        return machine->cp0[reg];
    case IntegerBank:
        return machine->gpr[reg];
    case FloatBank:
        if (fieldBase == doubleBase)
            return uint64_t(machine->fpr[reg | 1]) << 32 | machine->fpr[reg & ~1u];
        return machine->fpr[reg];
    case HeaderBank:
        switch (fieldIndex) {
        case 0:
            return machine->pcPipe[0];
        case 1:
            return machine->ir;
        case 2:
            return machine->hi;
        case 3:
            return machine->lo;
        default:
            return 0;
        }
    case MemoryBank:
        // A word outside memory reads as zero without creating a page.
        return machine->memory->isMapped(fieldIndex) ? machine->memory->readWord(fieldIndex) : 0;
    default:
        return 0;
    }
}

QString RegEdit::format(uint64_t value) const {
    switch (fieldBank) {
    case Cp0Bank:
    case HeaderBank:
    case MemoryBank:
        return unsignedText(uint32_t(value), fieldBase, fieldWidth(fieldBase));
    case IntegerBank:
        // Integer registers in base 10 print as signed, so 0xFFFFFFFF shows as -1; the other banks
        // print decimal unsigned and padded.
        if (fieldBase == 10) return QString::number(int32_t(uint32_t(value)));
        return unsignedText(uint32_t(value), fieldBase, fieldWidth(fieldBase));
    case FloatBank:
        if (fieldBase == doubleBase) {
            if (hexFloatsFlag) return unsignedText(value, 16, 16);
            return QString::number(doubleOf(value), 'g', 17);
        }
        if (fieldBase == singleBase) {
            if (hexFloatsFlag) return unsignedText(uint32_t(value), 16, 8);
            return QString::number(double(floatOf(uint32_t(value))), 'g', 8);
        }
        return unsignedText(uint32_t(value), fieldBase, fieldWidth(fieldBase));
    case Cp0PlainBank:
        // Plain coprocessor-0 text has no padding, unlike the editable banks.
        return QString::number(uint32_t(value), integerBase(fieldBase)).toUpper();
    default:
        return QStringLiteral("bad bank");
    }
}

bool RegEdit::isUnchanged(uint64_t value) const {
    switch (fieldBank) {
    case Cp0Bank:
    case IntegerBank:
    case HeaderBank:
        return value == last;
    case FloatBank:
        // Compared as numbers: a NaN never equals anything, so it stays red.
        if (fieldBase == doubleBase) return doubleOf(value) == doubleOf(last);
        return floatOf(uint32_t(value)) == floatOf(uint32_t(last));
    default:
        // Memory words, plain coprocessor-0 fields and unknown banks are never marked changed.
        return true;
    }
}

void RegEdit::refresh() {
    const uint64_t value = readValue();
    QString text = format(value);
    const bool changed = !isUnchanged(value);
    // The value is remembered before the palette step, so the next refresh compares against this
    // read.
    last = value;
    if (const QValidator* fieldValidator = validator()) fieldValidator->fixup(text);

    // paletteKnown makes the first refresh set a palette whatever the comparison says; after that,
    // the palette is set only when the marking flips.
    if (!paletteKnown || changed != markedChanged) {
        setPalette(changed ? changedPalette() : QPalette());
        paletteKnown = true;
        markedChanged = changed;
    }
    // The refresh runs every 33 ms while the machine runs: leave an unedited
    // field alone when its text is the same.
    if (text != shownText || isModified()) {
        // setText also clears the modified flag, so an edit that is still unfinished is replaced
        // by the machine's value here.
        setText(text);
        shownText = text;
    }
}

void RegEdit::editingFinished() {
    if (!isModified()) return;
    // Mask blanks and group commas are dropped before parsing: a binary entry "0000 0000 ... 0001"
    // becomes one run of digits.
    QString text = this->text().simplified();
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char(','));
    if (!hasAcceptableInput()) {
        refresh();
        return;
    }
    if (commit(text)) emit valueWritten();
    refresh();
}

// Text that does not parse (an octal number beyond 32 bits, say) writes
// nothing: the field then shows the machine's value again.
bool RegEdit::commit(const QString& text) {
    if (!machine) return false;
    bool ok = false;
    const uint32_t reg = fieldIndex & 31;
    const int base = integerBase(fieldBase);
    // On the signed path the text is read as a signed decimal and cast, so "-1" stores 0xFFFFFFFF;
    // other bases read unsigned in integerBase, which is hex for float bases.
    const auto parseWord = [&](bool signedDecimal) -> uint32_t {
        if (signedDecimal) return uint32_t(text.toInt(&ok, 10));
        return text.toUInt(&ok, base);
    };

    switch (fieldBank) {
    case Cp0Bank: {
        const uint32_t value = parseWord(false);
        if (!ok) return false;
        // Setting last to the written value keeps the user's own write from being shown as a
        // change on the next refresh.
        last = value;
        machine->cp0[reg] = value;
        return true;
    }
    case IntegerBank: {
        const uint32_t value = parseWord(fieldBase == 10);
        // $0 is wired to zero.
        if (!ok || reg == 0) return false;
        last = value;
        machine->gpr[reg] = value;
        return true;
    }
    case FloatBank:
        if (fieldBase == doubleBase) {
            uint64_t bits;
            if (hexFloatsFlag) {
                bits = text.toULongLong(&ok, 16);
            } else {
                const double value = text.toDouble(&ok);
                bits = bitsOf(value);
            }
            if (!ok) return false;
            // A double is split like readValue joins it: the low word goes to the even register of
            // the pair and the high word to the odd one.
            machine->fpr[reg & ~1u] = uint32_t(bits);
            machine->fpr[reg | 1] = uint32_t(bits >> 32);
            return true;
        } else {
            uint32_t bits;
            if (hexFloatsFlag) {
                bits = text.toUInt(&ok, 16);
            } else {
                // Out of single range becomes an infinity, as a conversion would.
                const double value = text.toDouble(&ok);
                bits = bitsOf(static_cast<float>(value));
            }
            if (!ok) return false;
            machine->fpr[reg] = bits;
            return true;
        }
    case HeaderBank: {
        const uint32_t value = parseWord(fieldBase == 10);
        if (!ok) return false;
        switch (fieldIndex) {
        case 0:
            // The PC is written through setPc rather than stored directly, unlike Hi, Lo and INST.
            machine->setPc(value);
            break;
        case 1:
            machine->ir = value;
            break;
        case 2:
            machine->hi = value;
            break;
        case 3:
            machine->lo = value;
            break;
        default:
            return false;
        }
        return true;
    }
    case MemoryBank: {
        const uint32_t value = parseWord(false);
        if (!ok) return false;
        // Memory is written at the byte address held as the index.
        machine->memory->writeWord(fieldIndex, value);
        return true;
    }
    default:
        return false;
    }
}

void RegEdit::discardRejectedInput() {
    // Only text the user changed and the mask or validator still rejects is replaced; accepted
    // text is left for editingFinished.
    if (isModified() && !hasAcceptableInput()) refresh();
}

void RegEdit::keyPressEvent(QKeyEvent* event) {
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) discardRejectedInput();
}

void RegEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Focus lost to a popup, such as the field's own context menu, keeps the half-typed text.
    if (event->reason() != Qt::PopupFocusReason) discardRejectedInput();
}
