/*
 * Shows memory as a grid of 16-byte rows. Each row has word columns of editable fields bound to
 * addresses, and a character column that decodes the same bytes through code page 437. topAddress,
 * the first row's address, is the state that moves. move and setTop change it, and refresh rebinds
 * every field, row title and character line to it. refresh also hides each row after the first
 * that is unmapped or all zero. Moves by a step that lands outside the low and high limits wrap to
 * the low limit.
 */
#include "MemoryTable.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>

#include "Ibm437Codec.h"
#include "Machine.h"
#include "Memory.h"
#include "RegEdit.h"

namespace {

QString rowTitle(uint32_t address) {
    // Eight zero-padded hex digits, so 0x400000 is shown as 00400000.
    return QStringLiteral("%1").arg(address, 8, 16, QLatin1Char('0'));
}

// Bytes that would move the cursor or ring the bell in a terminal show as
// dots; the other control bytes have code-page-437 glyphs.
bool shownAsDot(uint8_t byte) {
    return byte == 0 || (byte >= 7 && byte <= 14);
}

} // namespace

MemoryTable::MemoryTable(QWidget* parent, Machine* machine, uint32_t lowLimit, uint32_t highLimit,
                         bool stackFlag)
    : QTableWidget(tableRows, wordColumns + 1, parent), machine(machine), low(lowLimit),
      high(highLimit), stackFlag(stackFlag) {
    topAddress = homeAddress();

    for (int column = 0; column < wordColumns; ++column) {
        // Columns run from the row's highest word down. Column 0 holds bytes 15 to 12, and its
        // title reads " f e  d c", which matches the row+12 address given to its field below.
        const int highest = 15 - 4 * column;
        auto* item = new QTableWidgetItem(QStringLiteral(" %1 %2  %3 %4")
                                              .arg(highest, 0, 16)
                                              .arg(highest - 1, 0, 16)
                                              .arg(highest - 2, 0, 16)
                                              .arg(highest - 3, 0, 16));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setHorizontalHeaderItem(column, item);
        setColumnWidth(column, 90);
    }
    auto* charTitle = new QTableWidgetItem(QStringLiteral("012...ASCII...ef"));
    charTitle->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setHorizontalHeaderItem(charColumn, charTitle);
    setColumnWidth(charColumn, 151);

    for (int row = 0; row < tableRows; ++row) {
        auto* title = new QTableWidgetItem(rowTitle(topAddress + bytesPerRow * row));
        title->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        setVerticalHeaderItem(row, title);
        for (int column = 0; column < wordColumns; ++column) {
            const uint32_t address = topAddress + bytesPerRow * row + 12 - 4 * column;
            auto* field = new RegEdit(this, machine, address, RegEdit::MemoryBank, false);
            field->setFrame(false);
            field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            field->setBaseSize(90, 20);
            field->setContentsMargins(2, 1, 1, 1);
            // A typed word also changes the row's characters.
            connect(field, &RegEdit::valueWritten, this, [this, row] { refreshCharacters(row); });
            words[row][column] = field;
            setCellWidget(row, column, field);
        }
        chars[row] = new QLineEdit(QStringLiteral("................"), this);
        chars[row]->setFrame(false);
        setCellWidget(row, charColumn, chars[row]);
    }
    setTextElideMode(Qt::ElideLeft);
    setContentsMargins(1, 1, 1, 1);
    setAutoScroll(true);
    refresh();
}

uint32_t MemoryTable::homeAddress() const {
    // The stack table's home is the stack pointer rounded down to its row; the other tables start
    // at their low limit.
    if (stackFlag && machine) return machine->gpr[Machine::RegSp] & ~15u;
    return low;
}

bool MemoryTable::rowHasData(uint32_t address) const {
    // Unmapped counts as empty. Callers check machine first, because this dereferences it.
    Memory& memory = *machine->memory;
    if (!memory.isMapped(address)) return false;
    for (uint32_t offset = 0; offset < bytesPerRow; offset += 4)
        if (memory.readWord(address + offset) != 0) return true;
    return false;
}

void MemoryTable::refreshCharacters(int row) {
    if (!machine) return;
    const uint32_t address = topAddress + bytesPerRow * row;
    Memory& memory = *machine->memory;
    // A row outside memory keeps the characters it showed last.
    if (!memory.isMapped(address)) return;
    char bytes[bytesPerRow];
    for (int n = 0; n < bytesPerRow; ++n) {
        const uint8_t byte = memory.readByte(address + n);
        bytes[n] = shownAsDot(byte) ? '.' : char(byte);
    }
    const QString text = ibm437Codec()->toUnicode(bytes, bytesPerRow);
    if (chars[row]->text() != text) chars[row]->setText(text);
}

void MemoryTable::refresh() {
    for (int row = 0; row < tableRows; ++row) {
        const uint32_t address = topAddress + bytesPerRow * row;
        QTableWidgetItem* title = verticalHeaderItem(row);
        const QString titleText = rowTitle(address);
        if (title->text() != titleText) title->setText(titleText);

        for (int column = 0; column < wordColumns; ++column) {
            RegEdit* field = words[row][column];
            // Fields are reused: each one is rebound to its new address rather than recreated.
            field->setIndex(address + 12 - 4 * column);
            field->refresh();
        }
        refreshCharacters(row);

        // Row 0 stays visible even when empty, so the table always shows at least one row. The
        // comparison lets setRowHidden run only when a row's state actually changes.
        if (row == 0) continue;
        const bool shown = machine && rowHasData(address);
        if (isRowHidden(row) == shown) setRowHidden(row, !shown);
    }
}

uint32_t MemoryTable::endAddress() const {
    Memory& memory = *machine->memory;
    uint32_t address = high;
    // Find the highest page in use a page at a time, then the last row in it
    // that holds something.
    while (!memory.isMapped(address) && address > low)
        address = address - low > Memory::pageSize ? address - Memory::pageSize : low;
    // The first loop has stopped on a mapped address or on low. This loop walks back row by row
    // past all-zero rows, so end lands on the last row holding something.
    while (address > low && memory.isMapped(address) && !rowHasData(address))
        address -= bytesPerRow;
    return address < low ? low : address;
}

void MemoryTable::move(int delta) {
    if (delta == home) {
        topAddress = homeAddress();
    } else if (delta == end) {
        if (machine) topAddress = endAddress();
    } else {
        // Steps are rounded down to a multiple of 16, toward minus infinity: 20 becomes 16 and -20
        // becomes -32. The 64-bit arithmetic keeps a step below address zero from wrapping round
        // to a high address.
        const int64_t step = int64_t(delta) & ~int64_t(15);
        const int64_t target = int64_t(topAddress) + step;
        // Past the end starts again at the beginning of the region.
        topAddress = (target < int64_t(low) || target > int64_t(high)) ? low : uint32_t(target);
    }
    refresh();
}

void MemoryTable::setTop(uint32_t address) {
    // Unlike move, this checks no limit; the address is only aligned to its row.
    topAddress = address & ~15u;
    refresh();
}

void MemoryTable::resizeToFont() {
    const QFontMetrics metrics(font());
    // Widths follow the font: a word column fits two four-digit groups with a space, and the
    // character column fits sixteen characters plus a space.
    const int wordWidth = metrics.horizontalAdvance(QStringLiteral(" 0000 0000"));
    for (int column = 0; column < wordColumns; ++column)
        setColumnWidth(column, wordWidth);
    setColumnWidth(charColumn, metrics.horizontalAdvance(QStringLiteral(" 0123456789ABCDEF")));
    // The header's own minimum would otherwise keep small fonts' rows tall.
    verticalHeader()->setMinimumSectionSize(
        qMin(verticalHeader()->minimumSectionSize(), metrics.height()));
    for (int row = 0; row < tableRows; ++row)
        setRowHeight(row, metrics.height());
}
