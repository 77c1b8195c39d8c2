/*
 * Builds the memory panel from two tables. Each region row becomes a MemoryTable tab with its own
 * limits. Each button row gives a navigation button its object name, icon path and the move it
 * asks of the visible table. Buttons are made in table order, and their clicked slots are
 * connected by object name once construction ends. Each slot passes its own row's delta to
 * moveCurrent, so the order and names in buttonRows must stay in step with the on_..._clicked
 * slots. Icons come from resources when present; otherwise an arrow is drawn.
 */
#include "MemoryPanel.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "Machine.h"
#include "Memory.h"
#include "MemoryTable.h"

namespace {

// Both limits are row addresses and multiples of 16. With stackFlag set, the table's home follows
// the stack pointer instead of the low limit.
struct RegionRow {
    const char* title;
    uint32_t lowLimit;
    uint32_t highLimit;
    bool stackFlag;
};

constexpr RegionRow regions[MemoryPanel::regionCount] = {
    {QT_TRANSLATE_NOOP("MemoryPanel", "Code"), 0x00400000, 0x0FFFFFF0, false},
    {QT_TRANSLATE_NOOP("MemoryPanel", "Global"), 0x10000000, 0x1000FFF0, false},
    {QT_TRANSLATE_NOOP("MemoryPanel", "Data"), 0x10010000, 0x4FFFFFF0, false},
    {QT_TRANSLATE_NOOP("MemoryPanel", "Heap"), 0x10000000, 0x6FFFFFF0, false},
    {QT_TRANSLATE_NOOP("MemoryPanel", "Stack"), 0x70000000, 0x7FFFEFF0, true},
};

struct ButtonRow {
    const char* objectName;
    const char* icon;
    int delta;
};

// home and end are sentinel deltas that MemoryTable::move recognises; the others are byte steps,
// negative for up. The slots at the end of this file index this array by position, so reordering
// it changes what each button does.
constexpr ButtonRow buttonRows[] = {
    {"UpTopButton", ":/icon/TopUp.ico", MemoryTable::home},
    {"UpBiglButton", ":/icon/BigUp.ico", -MemoryTable::bigStep},
    {"UpButton", ":/icon/Up.ico", -MemoryTable::bytesPerRow},
    {"DownButton", ":/icon/Down.ico", MemoryTable::bytesPerRow},
    {"DownBigButton", ":/icon/BigDown.ico", MemoryTable::bigStep},
    {"DownBotButton", ":/icon/BotDown.ico", MemoryTable::end},
};

// One to two arrowheads, with a bar for the moves to either end.
QPixmap drawnArrow(bool up, int heads, bool bar) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 70, 140));
    // A single head spans 8 pixels, two heads 5 each. Example: two heads without a bar start at
    // tip 2 and give triangles over rows 2 to 7 and 7 to 12. One head starts at 4 and reaches 12,
    // which leaves rows 1 to 3 free for the bar.
    const int span = heads == 1 ? 8 : 5;
    int tip = bar ? 4 : (heads == 1 ? 4 : 2);
    for (int head = 0; head < heads; ++head, tip += span) {
        QPolygon triangle;
        triangle << QPoint(8, tip) << QPoint(14, tip + span) << QPoint(2, tip + span);
        painter.drawPolygon(triangle);
    }
    if (bar) painter.drawRect(2, 1, 12, 2);
    painter.end();
    // Every arrow is drawn pointing up; a downward one is the same image flipped top to bottom, so
    // its bar ends up at the bottom.
    if (up) return pixmap;
    return pixmap.transformed(QTransform().scale(1, -1));
}

} // namespace

QIcon MemoryPanel::navigationIcon(const QString& resourcePath) {
    if (QFile::exists(resourcePath)) return QIcon(resourcePath);
    // The kind of arrow is read from the path itself: "BigUp" gives two upward heads, and
    // "BotDown" gives one downward head with a bar.
    const bool up = resourcePath.contains(QLatin1String("Up"));
    const bool big = resourcePath.contains(QLatin1String("Big"));
    const bool toEnd =
        resourcePath.contains(QLatin1String("Top")) || resourcePath.contains(QLatin1String("Bot"));
    return QIcon(drawnArrow(up, big ? 2 : 1, toEnd));
}

MemoryPanel::MemoryPanel(QWidget* parent, Machine* machine) : QWidget(parent), machine(machine) {
    buildButtonFrame();

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("memoryTabs"));
    tabs->setTabShape(QTabWidget::Triangular);
    for (int region = 0; region < regionCount; ++region) {
        const RegionRow& row = regions[region];
        tables[region] = new MemoryTable(tabs, machine, row.lowLimit, row.highLimit, row.stackFlag);
        tabs->addTab(tables[region], tr(row.title));
    }
    connect(tabs, &QTabWidget::currentChanged, this, &MemoryPanel::MemoryTabChanged);

    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(buttons, 0);
    line->addWidget(tabs, 10);
    // Connects each on_<objectName>_clicked slot to the button of that name made in
    // buildButtonFrame; renaming either side, including the spelling "UpBigl", breaks that
    // connection.
    QMetaObject::connectSlotsByName(this);
}

void MemoryPanel::buildButtonFrame() {
    buttons = new QFrame(this);
    buttons->setObjectName(QStringLiteral("MemButtonFrame"));
    buttons->setFrameShape(QFrame::StyledPanel);
    buttons->setFrameShadow(QFrame::Raised);
    buttons->setMinimumSize(26, 160);
    auto* column = new QVBoxLayout(buttons);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    int which = 0;
    for (const ButtonRow& row : buttonRows) {
        auto* button = new QToolButton(buttons);
        button->setObjectName(QString::fromLatin1(row.objectName));
        button->setText(QStringLiteral("..."));
        button->setIcon(navigationIcon(QString::fromLatin1(row.icon)));
        button->setIconSize(QSize(16, 16));
        column->addWidget(button);
        // moveButtons follows the order of buttonRows, so button(n) is the button of row n.
        moveButtons[which++] = button;
    }
}

MemoryTable* MemoryPanel::currentTable() const {
    // Null when there is no current tab or the current widget is not a MemoryTable; moveCurrent
    // then does nothing.
    return qobject_cast<MemoryTable*>(tabs->currentWidget());
}

void MemoryPanel::refresh() {
    for (MemoryTable* table : tables)
        table->refresh();
}

void MemoryPanel::moveCurrent(int delta) {
    if (MemoryTable* table = currentTable()) table->move(delta);
}

void MemoryPanel::applyHeapBreak() {
    if (!machine) return;
    // The break is rounded down to a 16-byte row. The Data view then ends one row below it and the
    // Heap view starts at it. Example: a break of 0x10040008 becomes 0x10040000, so Data ends at
    // 0x1003FFF0. Neither table is refreshed here.
    const uint32_t heapBreak = machine->memory->heapBreak() & ~15u;
    tables[Data]->setHighLimit(heapBreak - MemoryTable::bytesPerRow);
    tables[Heap]->setLowLimit(heapBreak);
}

void MemoryPanel::resizeToFont() {
    for (MemoryTable* table : tables)
        table->resizeToFont();
}

void MemoryPanel::MemoryTabChanged(int tab) {
    // Only the table being shown is refreshed on a switch; the index is -1 when the widget has no
    // current tab.
    if (tab >= 0 && tab < regionCount) tables[tab]->refresh();
}

void MemoryPanel::on_UpTopButton_clicked() {
    moveCurrent(buttonRows[0].delta);
}
void MemoryPanel::on_UpBiglButton_clicked() {
    moveCurrent(buttonRows[1].delta);
}
void MemoryPanel::on_UpButton_clicked() {
    moveCurrent(buttonRows[2].delta);
}
void MemoryPanel::on_DownButton_clicked() {
    moveCurrent(buttonRows[3].delta);
}
void MemoryPanel::on_DownBigButton_clicked() {
    moveCurrent(buttonRows[4].delta);
}
void MemoryPanel::on_DownBotButton_clicked() {
    moveCurrent(buttonRows[5].delta);
}
