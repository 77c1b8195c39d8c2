/*
 * Builds the register view: a header grid of PC, INST, Hi and Lo fields above three tabs of
 * integer, floating-point and coprocessor-0 fields, each a RegEdit bound to the same machine.
 * refresh() makes every field read the machine again, while refreshPcAndInst() updates only the
 * first two header fields. On the integer tab, per-register base boxes, and one box that sets them
 * all, change a field's display base. On the float tab, check boxes switch every float field to
 * hexadecimal, or show an even/odd register pair as one double.
 */
#include "RegisterPanel.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include "BaseComboBox.h"
#include "DoubleCheckBox.h"
#include "RegEdit.h"

namespace {

const QStringList integerBases = {QStringLiteral("2"), QStringLiteral("8"), QStringLiteral("10"),
                                  QStringLiteral("16")};
// Index of "16" in integerBases; every base box starts there, matching the base-16 default of
// integer fields.
constexpr int hexBaseItem = 3;

// The coprocessor-0 registers this machine gives a meaning to, or that a
// student of exceptions reads; the others exist but stay hidden.
constexpr bool cp0Shown[RegisterPanel::registerCount] = {
    true,  true,  true,  false, true,  false, false, false, // Index .. Error
    true,  false, true,  false, true,  true,  true,  true,  // BadVAddr .. PRid
    false, false, false, false, false, false, false, false, // Config .. cp0_23
    false, false, false, false, false, false, false, false, // cp0_24 .. cp0_31
};

constexpr const char* headerNames[RegisterPanel::headerCount] = {"PC", "INST", "Hi", "Lo"};

} // namespace

const char* const RegisterPanel::integerNames[registerCount] = {
    "$0 ", "$at", "$v0", "$v1", "$a0", "$a1", "$a2", "$a3", "$t0", "$t1", "$t2",
    "$t3", "$t4", "$t5", "$t6", "$t7", "$s0", "$s1", "$s2", "$s3", "$s4", "$s5",
    "$s6", "$s7", "$t8", "$t9", "$k0", "$k1", "$gp", "$sp", "$fp", "$ra",
};

const char* const RegisterPanel::cp0Names[registerCount] = {
    "   Index", "  Random", " EntryLo", "EntryLo1", " Context", "PageMask", "   Wired", "   Error",
    "BadVAddr", "   Count", " EntryHi", " Compare", "  Status", "   Cause", "     EPC", "    PRid",
    "  Config", "  LLAddr", " WatchLo", " WatchHi", "  cp0_20", "  cp0_21", "  cp0_22", "  cp0_23",
    "  cp0_24", "  cp0_25", "     ECC", "CacheErr", "   TagLo", "   TagHi", "ErrorEPC", "  cp0_31",
};

RegisterPanel::RegisterPanel(QWidget* parent, Machine* machine)
    : QWidget(parent), machine(machine) {
    buildHeader();
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("registerTabs"));
    tabs->addTab(buildIntegerPage(), tr("Integer"));
    tabs->addTab(buildFloatPage(), tr("Floating Point"));
    tabs->addTab(buildCp0Page(), tr("CoProc 0"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(header);
    column->addWidget(tabs, 1);
}

void RegisterPanel::buildHeader() {
    header = new QFrame(this);
    header->setObjectName(QStringLiteral("registerHeader"));
    auto* grid = new QGridLayout(header);
    for (int which = 0; which < headerCount; ++which) {
        const int row = which / 2;
        // Fields fill two per row: PC at row 0 column 0, INST at row 0 column 2, Hi at row 1
        // column 0 and Lo at row 1 column 2, each label followed by its field.
        const int column = (which % 2) * 2;
        auto* label = new QLabel(QString::fromLatin1(headerNames[which]), header);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        headerFields[which] = new RegEdit(header, machine, which, RegEdit::HeaderBank, false);
        grid->addWidget(label, row, column);
        grid->addWidget(headerFields[which], row, column + 1);
    }
    // Only the two field columns stretch, so the labels keep their natural width.
    grid->setColumnStretch(1, 10);
    grid->setColumnStretch(3, 10);
}

QWidget* RegisterPanel::buildIntegerPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);

    grid->addWidget(new QLabel(QStringLiteral(" R## Name"), page), 0, 0);
    auto* setAll = new QLabel(tr("Set all to base: "), page);
    setAll->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(setAll, 0, 2, 1, 3);
    protoBox = new QComboBox(page);
    protoBox->setObjectName(QStringLiteral("baseProtoComboBox"));
    protoBox->addItems(integerBases);
    protoBox->setCurrentIndex(hexBaseItem);
    grid->addWidget(protoBox, 0, 5);
    // The shared box reacts only to user activation and then sets each register box's index, whose
    // own change signal reconfigures each field.
    connect(protoBox, QOverload<int>::of(&QComboBox::activated), this,
            &RegisterPanel::baseProtoComboBox_activated);

    for (int reg = 0; reg < registerCount; ++reg) {
        // Registers 0..15 fill columns 0..2 and 16..31 fill columns 3..5, one per row from row 1;
        // register 17 lands at row 2 with its label in column 3, field in column 4 and base box in
        // column 5.
        const int row = 1 + reg % 16;
        const int column = reg < 16 ? 0 : 3;
        const QString text = QStringLiteral(" R%1 %2")
                                 .arg(reg, 2, 10, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(integerNames[reg]));
        grid->addWidget(new QLabel(text, page), row, column);
        integerFields[reg] = new RegEdit(page, machine, reg, RegEdit::IntegerBank, false);
        grid->addWidget(integerFields[reg], row, column + 1);
        baseBoxes[reg] = new BaseComboBox(page, reg);
        baseBoxes[reg]->addItems(integerBases);
        baseBoxes[reg]->setCurrentIndex(hexBaseItem);
        grid->addWidget(baseBoxes[reg], row, column + 2);
        // currentIndexChanged fires for programmatic changes too, so the shared box's
        // setCurrentIndex reaches each field; setting an index a box already has emits nothing and
        // leaves that field alone.
        connect(baseBoxes[reg], QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &RegisterPanel::comboBox_activated);
    }
    // $0 is shown but disabled; commit() also refuses to write register 0.
    integerFields[0]->setEnabled(false);
    grid->setColumnStretch(1, 40);
    grid->setColumnStretch(4, 40);
    return page;
}

QWidget* RegisterPanel::buildFloatPage() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(1);

    grid->addWidget(new QLabel(tr("Double"), page), 0, 0);
    allDouble = new QCheckBox(tr("All"), page);
    allDouble->setObjectName(QStringLiteral("All_Double_checkBox"));
    grid->addWidget(allDouble, 0, 1);
    hexFloats = new QCheckBox(tr("Hexidecimal"), page);
    hexFloats->setObjectName(QStringLiteral("hex_checkBox"));
    // Both check boxes share cell (0, 1), with the hexadecimal one pushed to the right.
    grid->addWidget(hexFloats, 0, 1, Qt::AlignRight);
    grid->setRowStretch(0, 1);
    connect(allDouble, &QCheckBox::toggled, this, &RegisterPanel::doub_checkBox_toggled);
    connect(hexFloats, &QCheckBox::toggled, this, &RegisterPanel::hex_checkBox_toggled);

    for (int even = 0; even < registerCount; even += 2) {
        const int row = 1 + even / 2;
        auto* pairBox = new DoubleCheckBox(page, even);
        pairBoxes[even / 2] = pairBox;
        grid->addWidget(pairBox, row, 0, Qt::AlignCenter);
        connect(pairBox, &DoubleCheckBox::doubleDisplayRequested, this,
                &RegisterPanel::setDoubleDisplay);

        auto* line = new QHBoxLayout;
        // Each row shows the odd register first, then the even one: row 1 holds f1 then f0, and
        // row 16 holds f31 then f30.
        for (int reg : {even + 1, even}) {
            // Two blanks keep the one-digit names in line with the two-digit ones.
            const QString text =
                (even < 10 ? QStringLiteral("  f%1 ") : QStringLiteral(" f%1 ")).arg(reg);
            floatLabels[reg] = new QLabel(text, page);
            floatFields[reg] = new RegEdit(page, machine, reg, RegEdit::FloatBank, true);
            line->addWidget(floatLabels[reg]);
            line->addWidget(floatFields[reg], 5);
        }
        grid->addLayout(line, row, 1);
    }
    grid->setColumnStretch(1, 40);
    return page;
}

QWidget* RegisterPanel::buildCp0Page() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(1, 1, 1, 1);
    for (int reg = 0; reg < registerCount; ++reg) {
        const int row = 1 + reg % 16;
        const int column = reg < 16 ? 0 : 3;
        const QString text = QStringLiteral("%1 %2")
                                 .arg(reg, 2, 10, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(cp0Names[reg]), 8);
        cp0Labels[reg] = new QLabel(text, page);
        cp0Fields[reg] = new RegEdit(page, machine, reg, RegEdit::Cp0Bank, false);
        grid->addWidget(cp0Labels[reg], row, column);
        grid->addWidget(cp0Fields[reg], row, column + 1);
        if (!cp0Shown[reg]) {
            cp0Labels[reg]->hide();
            cp0Fields[reg]->hide();
        }
    }
    for (int column = 0; column < 6; ++column)
        grid->setColumnStretch(column, column == 1 || column == 4 ? 1 : 0);
    return page;
}

void RegisterPanel::refresh() {
    for (int reg = 0; reg < registerCount; ++reg) {
        integerFields[reg]->refresh();
        floatFields[reg]->refresh();
        cp0Fields[reg]->refresh();
    }
    for (RegEdit* field : headerFields)
        field->refresh();
}

void RegisterPanel::refreshPcAndInst() {
    headerFields[0]->refresh();
    headerFields[1]->refresh();
}

void RegisterPanel::comboBox_activated(int) {
    auto* box = qobject_cast<BaseComboBox*>(sender());
    if (!box) return;
    // The sender's register index, masked to 0..31, picks the integer field, and the box's current
    // base becomes that field's base.
    integerFields[box->registerIndex() & 31]->setBase(box->currentBase());
}

void RegisterPanel::baseProtoComboBox_activated(int index) {
    for (BaseComboBox* box : baseBoxes)
        box->setCurrentIndex(index);
}

void RegisterPanel::hex_checkBox_toggled(bool checked) {
    // The flag is static and shared, so each float field must be configured again to rebuild its
    // mask or validator and reformat its value.
    RegEdit::setHexFloats(checked);
    for (RegEdit* field : floatFields)
        field->configure();
}

void RegisterPanel::doub_checkBox_toggled(bool checked) {
    for (int even = 0; even < registerCount; even += 2)
        setDoubleDisplay(even, checked);
}

void RegisterPanel::setDoubleDisplay(int evenRegister, bool on) {
    // Masking with 30 clears bit 0 and limits the register to 0..30, so 7 selects the pair f6/f7.
    const int even = evenRegister & 30;
    if (on) {
        floatLabels[even + 1]->hide();
        floatFields[even + 1]->hide();
        // The odd half is hidden and the even field shows the pair as one double, since a
        // double-base field reads the odd register as its high word.
        floatFields[even]->setBase(RegEdit::doubleBase);
    } else {
        // Turning the pair off returns both halves to single-float base before the odd one shows
        // again.
        floatFields[even]->setBase(RegEdit::singleBase);
        floatFields[even + 1]->setBase(RegEdit::singleBase);
        floatLabels[even + 1]->show();
        floatFields[even + 1]->show();
    }
}
