#include "GuiConsoleForm.h"

#include "Console.h"
#include "ConsoleWidget.h"
#include "HW.h"
#include "MipsTimer.h"
#include "SimThread.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QIcon>

namespace {

constexpr int formWidth = 811;
constexpr int formHeight = 511;
const QSize smallest(80, 60);
const QSize largest(3840, 2400);
// Room for the frame around the text.
constexpr int textMargin = 10;

} // namespace

GuiConsoleForm::GuiConsoleForm(QWidget* parent, Console* shownConsole, HW* hw)
    : QDialog(parent), console(shownConsole) {
    if (objectName().isEmpty()) setObjectName(QStringLiteral("GuiConsoleForm"));
    resize(formWidth, formHeight);
    setMinimumSize(smallest);
    setMaximumSize(largest);
    setMouseTracking(true);
    setWindowIcon(QIcon(QStringLiteral(":/icon/Velmar.ico")));
    setWindowTitle(tr("MIPS Console"));

    widget = new ConsoleWidget(this);
    widget->setObjectName(QStringLiteral("UserConsole"));
    widget->setGeometry(0, 0, formWidth, formHeight);
    widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    widget->setMinimumSize(smallest);
    widget->setMaximumSize(largest);
    widget->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 13));
    widget->setMouseTracking(true);
    widget->viewport()->setMouseTracking(true);
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    widget->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    widget->setUndoRedoEnabled(false);
    widget->setLineWrapMode(QPlainTextEdit::NoWrap);
    widget->setOverwriteMode(true);
    widget->setTabStopDistance(64);
    widget->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard |
                                    Qt::TextEditable);
    widget->setPlaceholderText(QString());
    widget->setPlainText(ConsoleWidget::rulerText());

    widget->attach(console, hw);
    connect(widget, &ConsoleWidget::zoomed, this, &GuiConsoleForm::fitToConsole);

    for (int index = 0; index < HW::timerCount; ++index)
        timers[index] = new MipsTimer(this, hw, index);
    if (SimThread* thread = SimThread::current())
        connect(thread, SIGNAL(timerWritten(int, int)), this, SLOT(timerWrite(int, int)));
}

MipsTimer* GuiConsoleForm::timer(int k) const {
    return k >= 1 && k <= HW::timerCount ? timers[k - 1] : nullptr;
}

int GuiConsoleForm::consoleIndex() const {
    return console ? console->getIndex() : 0;
}

void GuiConsoleForm::fitToConsole() {
    const QFontMetrics metrics(widget->font());
    const int width = metrics.averageCharWidth() * console->columnCount() + textMargin;
    const int height = metrics.lineSpacing() * console->rowCount() + textMargin;
    setFixedSize(width, height);
    widget->setFixedSize(width, height);
    widget->setTabStopDistance(metrics.averageCharWidth() * 8);
}

void GuiConsoleForm::timerWrite(int index, int delay) {
    if (MipsTimer* target = timer(index)) target->setPeriod(delay);
}

void GuiConsoleForm::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
    emit consoleClosed(consoleIndex());
}
