/*
 * Tests RegEdit, a line edit that shows and edits one machine value, and RegisterPanel, the tabbed
 * view built from many such fields, against a fresh Machine made for every test. The store helper
 * puts raw bits where a field of a given bank and index reads them. Tests then build a field,
 * choose a base and compare displayText, or type keys and check what reached the machine. The
 * hex-floats switch is static and shared by all fields, so init and cleanup both turn it off to
 * stop one test's setting from reaching the next. A changed value is recognised by the palette's
 * text colour turning red.
 */
#include "ConsoleTestMain.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

#include <cstring>
#include <limits>
#include <memory>

#include "BaseComboBox.h"
#include "DoubleCheckBox.h"
#include "Machine.h"
#include "Memory.h"
#include "RegEdit.h"
#include "RegisterPanel.h"

namespace {

// Copies the float's bytes into an integer with memcpy, giving the exact bit pattern to put in a
// float register.
uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Gives the 64-bit pattern; store splits it so the low word goes to the even register and the high
// word to the odd one.
uint64_t doubleBits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A field counts as marked only when its text colour is exactly pure red.
bool shownRed(const QLineEdit* field) {
    return field->palette().color(QPalette::Text) == QColor(Qt::red);
}

// Replaces the whole text by typing, as a user would, and presses Return.
void typeOver(QLineEdit* field, const QString& keys) {
    // Selecting everything first makes the typed keys replace the whole text, even under an input
    // mask.
    field->selectAll();
    QTest::keyClicks(field, keys);
    QTest::keyClick(field, Qt::Key_Return);
}

} // namespace

// machine is recreated for each test and handed by pointer to every field and panel, so those must
// not outlive the test.
class RegisterPanelTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Machine> machine;

    // Puts a value where a field of the bank and index reads it.
    void store(int bank, uint32_t index, int base, uint64_t value) {
        // Indexes are masked to 0..31 for register arrays. Header index 7 and unknown banks store
        // nothing.
        switch (bank) {
        case RegEdit::Cp0Bank:
        case RegEdit::Cp0PlainBank:
            machine->cp0[index & 31] = uint32_t(value);
            break;
        case RegEdit::IntegerBank:
            machine->gpr[index & 31] = uint32_t(value);
            break;
        case RegEdit::FloatBank:
            if (base == RegEdit::doubleBase) {
                // A double spans an even and odd register pair. index & 30 clears the low bit, so
                // index 5 writes registers 4 and 5, with the low word in the even one.
                machine->fpr[index & 30] = uint32_t(value);
                machine->fpr[(index & 30) | 1] = uint32_t(value >> 32);
            } else {
                machine->fpr[index & 31] = uint32_t(value);
            }
            break;
        case RegEdit::HeaderBank:
            // Header index 0 is the first pipeline PC, followed by the instruction, hi and lo.
            if (index == 0) machine->pcPipe[0] = uint32_t(value);
            if (index == 1) machine->ir = uint32_t(value);
            if (index == 2) machine->hi = uint32_t(value);
            if (index == 3) machine->lo = uint32_t(value);
            break;
        case RegEdit::MemoryBank:
            machine->memory->writeWord(index, uint32_t(value));
            break;
        default:
            break;
        }
    }

private slots:
    void init() {
        machine = std::make_unique<Machine>();
        // Hex floats are a static setting, so every test starts with them off.
        RegEdit::setHexFloats(false);
    }
    void cleanup() {
        RegEdit::setHexFloats(false);
        // Released after the switch is reset; fields made in the test were locals and are already
        // gone.
        machine.reset();
    }

    void fieldWidthsByBase() {
        // Widths are in characters. Hex needs 8 digits and binary 32, while octal and signed
        // decimal need 11, as in 37777777777 or -2147483648.
        QCOMPARE(RegEdit::fieldWidth(16), 8);
        QCOMPARE(RegEdit::fieldWidth(2), 32);
        QCOMPARE(RegEdit::fieldWidth(RegEdit::singleBase), 14);
        QCOMPARE(RegEdit::fieldWidth(RegEdit::doubleBase), 24);
        QCOMPARE(RegEdit::fieldWidth(8), 11);
        QCOMPARE(RegEdit::fieldWidth(10), 11);
    }

    // Rows use raw bank numbers. The row names and the read-back switch below pair them as 0 cp0,
    // 1 integer, 2 float, 3 plain cp0, 4 header and 5 memory.
    void formatsEachBankAndBase_data() {
        QTest::addColumn<int>("bank");
        QTest::addColumn<uint32_t>("index");
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("hexFloats");
        QTest::addColumn<qulonglong>("value");
        QTest::addColumn<QString>("shown");

        const int single = RegEdit::singleBase;
        const int dbl = RegEdit::doubleBase;
        // Hex shows eight upper-case digits in two groups of four.
        QTest::newRow("integer hex") << 1 << 5u << 16 << false << 0x1234abcdull << "1234 ABCD";
        QTest::newRow("integer hex pads") << 1 << 5u << 16 << false << 0xaull << "0000 000A";
        // Integer registers show decimal as signed, so all ones is -1, while cp0 shows the same
        // bits unsigned.
        QTest::newRow("integer all ones decimal")
            << 1 << 8u << 10 << false << 0xffffffffull << "-1";
        QTest::newRow("integer decimal no padding") << 1 << 8u << 10 << false << 42ull << "42";
        QTest::newRow("integer binary groups")
            << 1 << 9u << 2 << false << 5ull << "0000 0000 0000 0000 0000 0000 0000 0101";
        // Octal is grouped in threes from the right, leaving two top digits; 37 777 777 777 is all
        // 32 bits set.
        QTest::newRow("integer octal")
            << 1 << 9u << 8 << false << 0xffffffffull << "37 777 777 777";
        QTest::newRow("cp0 decimal unsigned")
            << 0 << 12u << 10 << false << 0xffffffffull << "4294967295";
        QTest::newRow("cp0 hex") << 0 << 13u << 16 << false << 0x8000007cull << "8000 007C";
        // The plain cp0 bank shows hex without padding or grouping.
        QTest::newRow("cp0 plain") << 3 << 12u << 16 << false << 0xcull << "C";
        QTest::newRow("header pc") << 4 << 0u << 16 << false << 0x00400020ull << "0040 0020";
        QTest::newRow("header lo") << 4 << 3u << 16 << false << 0xfeedull << "0000 FEED";
        // Header index 7 matches no register and shows zero.
        QTest::newRow("header other index") << 4 << 7u << 16 << false << 0ull << "0000 0000";
        QTest::newRow("memory word")
            << 5 << 0x10010000u << 16 << false << 0xcafef00dull << "CAFE F00D";
        QTest::newRow("single") << 2 << 3u << single << false << qulonglong(floatBits(1.5f))
                                << "1.5";
        // Singles show up to eight significant digits and drop trailing zeros, as 1.5 shows.
        QTest::newRow("single eight digits")
            << 2 << 3u << single << false << qulonglong(floatBits(1.0f / 3.0f)) << "0.33333334";
        QTest::newRow("single exponent")
            << 2 << 3u << single << false << qulonglong(floatBits(1e20f)) << "1e+20";
        // Doubles show seventeen significant digits, which exposes the binary error in 0.1.
        QTest::newRow("double seventeen digits")
            << 2 << 4u << dbl << false << qulonglong(doubleBits(0.1)) << "0.10000000000000001";
        QTest::newRow("single hex of one")
            << 2 << 0u << single << true << qulonglong(floatBits(1.0f)) << "3F800000";
        // Hex doubles show the high word first, in groups of 3, 5, 4 and 4 digits.
        QTest::newRow("double hex of one, high word first")
            << 2 << 0u << dbl << true << qulonglong(doubleBits(1.0)) << "3FF 00000 0000 0000";
        // An unknown bank shows the text bad bank instead of a value.
        QTest::newRow("bad bank") << 9 << 0u << 16 << false << 0ull << "bad bank";
    }
    void formatsEachBankAndBase() {
        QFETCH(int, bank);
        QFETCH(uint32_t, index);
        QFETCH(int, base);
        QFETCH(bool, hexFloats);
        QFETCH(qulonglong, value);
        QFETCH(QString, shown);

        RegEdit::setHexFloats(hexFloats);
        store(bank, index, base, value);
        // The last argument asks for a single-precision field, and it is true only in the
        // single-base rows.
        RegEdit field(nullptr, machine.get(), index, bank, base == RegEdit::singleBase);
        // setBase reformats the field in the row's base after construction.
        field.setBase(base);
        QCOMPARE(field.displayText(), shown);
    }

    void memoryWordOutsideMemoryReadsZeroWithoutCreatingAPage() {
        RegEdit field(nullptr, machine.get(), 0x20000000, RegEdit::MemoryBank, false);
        QCOMPARE(field.displayText(), QStringLiteral("0000 0000"));
        // Reading an unmapped address must not map memory for it.
        QVERIFY(!machine->memory->isMapped(0x20000000));
    }

    void masksValidatorsAndAlignmentByBase() {
        RegEdit field(nullptr, machine.get(), 3, RegEdit::IntegerBank, false);
        // Hex uses an input mask whose last digit is required (H) and sets no validator.
        QCOMPARE(field.inputMask(), QStringLiteral("hhhh hhhH"));
        QVERIFY(field.validator() == nullptr);
        QVERIFY(field.alignment() & Qt::AlignLeft);
        field.setBase(10);
        // Decimal drops the mask, uses an integer validator and aligns right like a number.
        QCOMPARE(field.inputMask(), QString());
        QVERIFY(qobject_cast<const QIntValidator*>(field.validator()));
        QVERIFY(field.alignment() & Qt::AlignRight);
        field.setBase(8);
        // The octal mask has ten optional digits and a required last one.
        QCOMPARE(field.inputMask(), QStringLiteral("00 000 000 009"));
        field.setBase(2);
        QCOMPARE(field.inputMask(), QStringLiteral("bbbb bbbb bbbb bbbb bbbb bbbb bbbb bbbB"));

        RegEdit single(nullptr, machine.get(), 3, RegEdit::FloatBank, true);
        // The single-precision flag gives the field the single base from construction.
        QCOMPARE(single.base(), RegEdit::singleBase);
        QVERIFY(qobject_cast<const QDoubleValidator*>(single.validator()));
        RegEdit::setHexFloats(true);
        // configure applies the mask and validator again after the static switch has changed.
        single.configure();
        QCOMPARE(single.inputMask(), QStringLiteral("HHHHHHHH"));
        QVERIFY(single.validator() == nullptr);
        single.setBase(RegEdit::doubleBase);
        // The hex double mask needs sixteen digits in the 3, 5, 4, 4 grouping.
        QCOMPARE(single.inputMask(), QStringLiteral("HHH HHHHH HHHH HHHH"));
    }

    void changedValuesShowRedUntilARefreshFindsThemUnchanged() {
        RegEdit field(nullptr, machine.get(), 8, RegEdit::IntegerBank, false);
        QVERIFY(!shownRed(&field));
        machine->gpr[8] = 7;
        // The refresh that sees a new value marks it red, and the next refresh with no change
        // clears the mark.
        field.refresh();
        QVERIFY(shownRed(&field));
        // Only the text colour changes; the background stays white.
        QCOMPARE(field.palette().color(QPalette::Base), QColor(Qt::white));
        field.refresh();
        QVERIFY(!shownRed(&field));

        // Memory words and the plain coprocessor field are never marked.
        RegEdit word(nullptr, machine.get(), 0x10010000, RegEdit::MemoryBank, false);
        RegEdit plain(nullptr, machine.get(), 13, RegEdit::Cp0PlainBank, false);
        machine->memory->writeWord(0x10010000, 5);
        machine->cp0[13] = 9;
        word.refresh();
        plain.refresh();
        QVERIFY(!shownRed(&word));
        QVERIFY(!shownRed(&plain));
    }

    void aNotANumberIsRedOnEveryRefresh() {
        // 0x7fc00000 is a single NaN, and all ones in both words is a double NaN.
        machine->fpr[2] = 0x7fc00000;
        machine->fpr[4] = 0xffffffff;
        machine->fpr[5] = 0xffffffff;
        RegEdit single(nullptr, machine.get(), 2, RegEdit::FloatBank, true);
        RegEdit pair(nullptr, machine.get(), 4, RegEdit::FloatBank, true);
        pair.setBase(RegEdit::doubleBase);
        // With no change, NaN stays red on every refresh, unlike ordinary values, which clear on
        // the second.
        for (int refresh = 0; refresh < 3; ++refresh) {
            single.refresh();
            pair.refresh();
            QVERIFY(shownRed(&single));
            QVERIFY(shownRed(&pair));
        }
        // An ordinary float settles.
        machine->fpr[2] = floatBits(2.0f);
        // Two refreshes: the first marks the change away from NaN, the second finds it unchanged.
        single.refresh();
        single.refresh();
        QVERIFY(!shownRed(&single));
    }

    void typedValuesAreWrittenThroughEachBank_data() {
        QTest::addColumn<int>("bank");
        QTest::addColumn<uint32_t>("index");
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("hexFloats");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<qulonglong>("stored");

        const int single = RegEdit::singleBase;
        const int dbl = RegEdit::doubleBase;
        QTest::newRow("integer hex") << 1 << 5u << 16 << false << "deadbeef" << 0xdeadbeefull;
        // A negative decimal is stored as its 32-bit two's complement.
        QTest::newRow("integer negative decimal")
            << 1 << 6u << 10 << false << "-2" << 0xfffffffeull;
        // A thousands comma is accepted in decimal.
        QTest::newRow("integer decimal with comma") << 1 << 6u << 10 << false << "1,000" << 1000ull;
        // Eleven octal digits fit in 32 bits only when the top digit is at most 3; 37777777777 is
        // all ones.
        QTest::newRow("integer octal") << 1 << 7u << 8 << false << "37777777777" << 0xffffffffull;
        QTest::newRow("cp0 hex") << 0 << 12u << 16 << false << "0000ff01" << 0xff01ull;
        QTest::newRow("single") << 2 << 3u << single << false << "2.5"
                                << qulonglong(floatBits(2.5f));
        // Text beyond the single range stores infinity instead of being refused.
        QTest::newRow("single beyond range is infinity")
            << 2 << 3u << single << false << "1e39"
            << qulonglong(floatBits(std::numeric_limits<float>::infinity()));
        QTest::newRow("double") << 2 << 4u << dbl << false << "0.1" << qulonglong(doubleBits(0.1));
        // With hex floats on, the typed digits are the raw bit pattern.
        QTest::newRow("single hex bits")
            << 2 << 3u << single << true << "40490FDB" << 0x40490fdbull;
        QTest::newRow("double hex bits")
            << 2 << 4u << dbl << true << "400921FB54442D18" << 0x400921fb54442d18ull;
        QTest::newRow("header instruction") << 4 << 1u << 16 << false << "0000000c" << 0xcull;
        QTest::newRow("header hi") << 4 << 2u << 16 << false << "00000011" << 0x11ull;
        QTest::newRow("header lo") << 4 << 3u << 16 << false << "12345678" << 0x12345678ull;
        QTest::newRow("memory word")
            << 5 << 0x10010004u << 16 << false << "CAFEBABE" << 0xcafebabeull;
    }
    void typedValuesAreWrittenThroughEachBank() {
        QFETCH(int, bank);
        QFETCH(uint32_t, index);
        QFETCH(int, base);
        QFETCH(bool, hexFloats);
        QFETCH(QString, keys);
        QFETCH(qulonglong, stored);

        RegEdit::setHexFloats(hexFloats);
        RegEdit field(nullptr, machine.get(), index, bank, base == RegEdit::singleBase);
        field.setBase(base);
        typeOver(&field, keys);

        uint64_t actual = 0;
        // Reads the value back from the same place store would write it.
        switch (bank) {
        case 0:
            actual = machine->cp0[index];
            break;
        case 1:
            actual = machine->gpr[index];
            break;
        case 2:
            // Rebuilds the double with the odd register as the high word.
            actual = base == RegEdit::doubleBase
                         ? (uint64_t(machine->fpr[index | 1]) << 32 | machine->fpr[index])
                         : machine->fpr[index];
            break;
        case 4:
            actual = index == 1 ? machine->ir : index == 2 ? machine->hi : machine->lo;
            break;
        case 5:
            actual = machine->memory->readWord(index);
            break;
        }
        QCOMPARE(qulonglong(actual), stored);
        // A successful commit clears the modified flag.
        QVERIFY(!field.isModified());
    }

    void typingOneCommaZeroInBinaryCommitsTwo() {
        RegEdit field(nullptr, machine.get(), 9, RegEdit::IntegerBank, false);
        field.setBase(2);
        // A zero register shows thirty-two zeros in binary.
        QCOMPARE(field.displayText().count(QLatin1Char('0')), 32);
        field.end(false);
        field.cursorBackward(false, 2);
        // The comma is not a binary digit, so only 1 and 0 land in the last two places. That makes
        // binary 10, which is 2.
        QTest::keyClicks(&field, QStringLiteral("1,0"));
        QTest::keyClick(&field, Qt::Key_Return);
        QCOMPARE(machine->gpr[9], 2u);
        QCOMPARE(field.displayText(), QStringLiteral("0000 0000 0000 0000 0000 0000 0000 0010"));
    }

    void editingThePcMovesThePipeline() {
        machine->memory->writeWord(0x00400040, 0x2402000a);
        RegEdit pc(nullptr, machine.get(), 0, RegEdit::HeaderBank, false);
        // Setting the PC also sets the next pipeline PC four bytes on and loads the word at the
        // new PC into ir.
        typeOver(&pc, QStringLiteral("00400040"));
        QCOMPARE(machine->pcPipe[0], 0x00400040u);
        QCOMPARE(machine->pcPipe[1], 0x00400044u);
        QCOMPARE(machine->ir, 0x2402000au);
    }

    void rejectedInputRestoresTheMachineValue_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("leaveByFocus");
        QTest::newRow("decimal not a number") << 10 << "12x" << false;
        QTest::newRow("decimal not a number, focus leaves") << 10 << "12x" << true;
        // Two hex digits leave the mask incomplete, so the text cannot be accepted.
        QTest::newRow("hex missing its last digit") << 16 << "12" << false;
        QTest::newRow("hex missing its last digit, focus leaves") << 16 << "12" << true;
        // Eleven octal digits can exceed 32 bits: nothing is written.
        QTest::newRow("octal beyond a word") << 8 << "77777777777" << false;
    }
    void rejectedInputRestoresTheMachineValue() {
        QFETCH(int, base);
        QFETCH(QString, text);
        QFETCH(bool, leaveByFocus);
        machine->gpr[10] = 0x55;
        RegEdit field(nullptr, machine.get(), 10, RegEdit::IntegerBank, false);
        field.setBase(base);
        const QString before = field.displayText();
        field.setText(text);
        // setText clears the modified flag, so it is set again so that the field treats the text
        // as an edit to commit.
        field.setModified(true);
        if (leaveByFocus) {
            // Losing focus takes the same commit path as Return.
            QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(&field, &focusOut);
        } else {
            QTest::keyClick(&field, Qt::Key_Return);
        }
        QCOMPARE(machine->gpr[10], 0x55u);
        // After a refusal the field shows the machine's value again.
        QCOMPARE(field.displayText(), before);
    }

    void nothingIsWrittenForThePlainBankOrRegisterZero() {
        machine->cp0[12] = 0x20000203;
        RegEdit plain(nullptr, machine.get(), 12, RegEdit::Cp0PlainBank, false);
        // Typing into the plain cp0 field leaves the register unchanged.
        typeOver(&plain, QStringLiteral("1"));
        QCOMPARE(machine->cp0[12], 0x20000203u);

        RegEdit zero(nullptr, machine.get(), 0, RegEdit::IntegerBank, false);
        // Register zero stays 0 even after a committed write.
        typeOver(&zero, QStringLiteral("00000001"));
        QCOMPARE(machine->gpr[0], 0u);
    }

    void everyFieldIsListedWhileItLives() {
        // Each field adds itself to the static list when built and removes itself when destroyed,
        // so only live fields are listed.
        const int before = RegEdit::allFields().size();
        {
            RegEdit field(nullptr, machine.get(), 1, RegEdit::IntegerBank, false);
            QCOMPARE(RegEdit::allFields().size(), before + 1);
            QVERIFY(RegEdit::allFields().contains(&field));
        }
        QCOMPARE(RegEdit::allFields().size(), before);
    }

    void panelLaysOutTabsHeaderAndLabels() {
        RegisterPanel panel(nullptr, machine.get());
        QTabWidget* tabs = panel.tabWidget();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Integer"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Floating Point"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("CoProc 0"));

        QStringList labels;
        for (QLabel* label : tabs->widget(0)->findChildren<QLabel*>())
            labels << label->text();
        // Label texts have a fixed width, so a two-character name like $0 gets a trailing space.
        QVERIFY(labels.contains(QStringLiteral(" R00 $0 ")));
        QVERIFY(labels.contains(QStringLiteral(" R29 $sp")));
        QVERIFY(labels.contains(QStringLiteral(" R## Name")));
        QVERIFY(labels.contains(QStringLiteral("Set all to base: ")));
        // Register zero's field is disabled, while register one is editable.
        QVERIFY(!panel.integerField(0)->isEnabled());
        QVERIFY(panel.integerField(1)->isEnabled());
        // The panel shows the fresh machine's stack pointer in the default hex base.
        QCOMPARE(panel.integerField(29)->displayText(), QStringLiteral("7FFF EFF0"));
        QCOMPARE(panel.baseProtoComboBox()->currentText(), QStringLiteral("16"));
        QCOMPARE(panel.baseComboBox(31)->currentBase(), 16);

        // Float labels right-align the register number inside five characters.
        QCOMPARE(panel.floatLabel(1)->text(), QStringLiteral("  f1 "));
        QCOMPARE(panel.floatLabel(9)->text(), QStringLiteral("  f9 "));
        QCOMPARE(panel.floatLabel(10)->text(), QStringLiteral(" f10 "));
        QCOMPARE(panel.allDoubleCheckBox()->objectName(), QStringLiteral("All_Double_checkBox"));
        QCOMPARE(panel.hexCheckBox()->objectName(), QStringLiteral("hex_checkBox"));
        QCOMPARE(panel.hexCheckBox()->text(), QStringLiteral("Hexidecimal"));

        // Only these ten coprocessor registers are visible, and every other field and label is
        // hidden.
        const QList<int> shown = {0, 1, 2, 4, 8, 10, 12, 13, 14, 15};
        for (int reg = 0; reg < 32; ++reg) {
            QCOMPARE(panel.cp0Field(reg)->isHidden(), !shown.contains(reg));
            QCOMPARE(panel.cp0Label(reg)->isHidden(), !shown.contains(reg));
        }
        // Cp0 labels pair a two-digit number with a name right-aligned to eight characters.
        QCOMPARE(panel.cp0Label(12)->text(), QStringLiteral("12   Status"));
        QCOMPARE(panel.cp0Label(8)->text(), QStringLiteral("08 BadVAddr"));
        QCOMPARE(panel.cp0Field(12)->displayText(), QStringLiteral("2000 0203"));

        QStringList header;
        for (QLabel* label : panel.headerFrame()->findChildren<QLabel*>())
            header << label->text();
        // The header labels must appear in this order.
        QCOMPARE(header, (QStringList{"PC", "INST", "Hi", "Lo"}));
        QCOMPARE(panel.headerField(0)->displayText(), QStringLiteral("0040 0000"));
    }

    void baseBoxesRebaseTheirRegisterAndThePrototypeRebasesAll() {
        RegisterPanel panel(nullptr, machine.get());
        machine->gpr[4] = 0xffffffff;
        panel.refresh();
        panel.baseComboBox(4)->setCurrentIndex(2); // "10"
        QCOMPARE(panel.integerField(4)->base(), 10);
        QCOMPARE(panel.integerField(4)->displayText(), QStringLiteral("-1"));
        // Other registers keep hex.
        QCOMPARE(panel.integerField(5)->base(), 16);

        // setCurrentIndex alone never emits activated, so it is emitted by hand to run the panel's
        // handling of a user's choice.
        panel.baseProtoComboBox()->setCurrentIndex(0);
        emit panel.baseProtoComboBox()->activated(0); // as a user's choice
        for (int reg = 0; reg < 32; ++reg) {
            // Index 0 of the prototype box is base 2, and every register's box and field follow
            // it.
            QCOMPARE(panel.baseComboBox(reg)->currentText(), QStringLiteral("2"));
            QCOMPARE(panel.integerField(reg)->base(), 2);
        }
    }

    void doubleDisplayFollowsAllAndThenEachPairBox() {
        RegisterPanel panel(nullptr, machine.get());
        // Checking All shows every even register as a double and hides its odd partner, without
        // checking the pair boxes.
        panel.allDoubleCheckBox()->setChecked(true);
        for (int even = 0; even < 32; even += 2) {
            QCOMPARE(panel.floatField(even)->base(), RegEdit::doubleBase);
            QVERIFY(panel.floatField(even + 1)->isHidden());
            QVERIFY(panel.floatLabel(even + 1)->isHidden());
            QVERIFY(!panel.doubleCheckBox(even)->isChecked());
        }
        // The pair box starts unchecked: a click checks it and keeps the double.
        panel.doubleCheckBox(6)->click();
        QVERIFY(panel.doubleCheckBox(6)->isChecked());
        QCOMPARE(panel.floatField(6)->base(), RegEdit::doubleBase);
        // A second click shows the pair as two singles again.
        panel.doubleCheckBox(6)->click();
        QVERIFY(!panel.doubleCheckBox(6)->isChecked());
        QCOMPARE(panel.floatField(6)->base(), RegEdit::singleBase);
        QCOMPARE(panel.floatField(7)->base(), RegEdit::singleBase);
        QVERIFY(!panel.floatField(7)->isHidden());
        // Other pairs stay doubles.
        QCOMPARE(panel.floatField(8)->base(), RegEdit::doubleBase);

        // Unchecking All turns the remaining pairs back into singles.
        panel.allDoubleCheckBox()->setChecked(false);
        QCOMPARE(panel.floatField(8)->base(), RegEdit::singleBase);
        QVERIFY(!panel.floatField(9)->isHidden());
    }

    void hexadecimalBoxReconfiguresEveryFloatField() {
        machine->fpr[0] = floatBits(1.0f);
        // The double 1.0 is split with its low word in register 2 and its high word in register 3.
        machine->fpr[2] = uint32_t(doubleBits(1.0));
        machine->fpr[3] = uint32_t(doubleBits(1.0) >> 32);
        RegisterPanel panel(nullptr, machine.get());
        // The click checks the pair box, so register 2 shows as a double.
        panel.doubleCheckBox(2)->click();
        // The hex box sets the static switch and reconfigures every float field at once.
        panel.hexCheckBox()->setChecked(true);
        QVERIFY(RegEdit::hexFloats());
        QCOMPARE(panel.floatField(0)->displayText(), QStringLiteral("3F800000"));
        QCOMPARE(panel.floatField(2)->displayText(), QStringLiteral("3FF 00000 0000 0000"));
        // Untouched registers show eight hex zeros.
        QCOMPARE(panel.floatField(31)->displayText(), QStringLiteral("00000000"));
        panel.hexCheckBox()->setChecked(false);
        QCOMPARE(panel.floatField(0)->displayText(), QStringLiteral("1"));
        // Back in decimal, both the single and the double show 1.
        QCOMPARE(panel.floatField(2)->displayText(), QStringLiteral("1"));
    }

    void refreshShowsEveryRegisterAndMarksChanges() {
        RegisterPanel panel(nullptr, machine.get());
        // A first refresh records the starting values, so only the changes below count.
        panel.refresh();
        machine->gpr[31] = 0x00400100;
        machine->fpr[30] = floatBits(-0.5f);
        machine->cp0[14] = 0x00400008;
        machine->hi = 3;
        panel.refresh();
        QCOMPARE(panel.integerField(31)->displayText(), QStringLiteral("0040 0100"));
        QCOMPARE(panel.floatField(30)->displayText(), QStringLiteral("-0.5"));
        QCOMPARE(panel.cp0Field(14)->displayText(), QStringLiteral("0040 0008"));
        QCOMPARE(panel.headerField(2)->displayText(), QStringLiteral("0000 0003"));
        for (QLineEdit* field : {static_cast<QLineEdit*>(panel.integerField(31)),
                                 static_cast<QLineEdit*>(panel.floatField(30)),
                                 static_cast<QLineEdit*>(panel.cp0Field(14)),
                                 static_cast<QLineEdit*>(panel.headerField(2))})
            QVERIFY(shownRed(field));
        // An unchanged register on the same refresh gets no colour.
        QVERIFY(!shownRed(panel.integerField(30)));
    }
};

VELMAR_WIDGET_TEST_MAIN(RegisterPanelTest)
#include "RegisterPanelTest.moc"
