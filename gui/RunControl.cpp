// The Run and Breakpoint menus of the main window, the refresh of the views
// while the machine runs, and the machine's reports.
#include "GUI.h"

#include "Dialogs.h"
#include "GuiConsoleForm.h"
#include "Machine.h"
#include "MemoryPanel.h"
#include "Paths.h"
#include "RegisterPanel.h"
#include "RunCommands.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>

namespace {

constexpr int refreshIntervalMs = 33;

// Column just past the address in a listing line: a five-character line
// number, a blank, then eight hexadecimal digits.
constexpr int listingAddressEnd = 14;

// An eight-character text read as a word-aligned hexadecimal address; 0 when
// it is anything else.
uint32_t alignedAddress(const QString& text) {
    if (text.size() != 8) return 0;
    bool ok = false;
    const uint32_t value = text.toUInt(&ok, 16);
    return ok && (value & 3) == 0 ? value : 0;
}

} // namespace

void GUI::on_action_Run_triggered() {
    if (sourceModified || sourceNotBuilt) on_action_Build_triggered();
    const RunCommands::Outcome outcome = link->commands().run();
    if (!outcome.accepted) {
        log(tr(RunCommands::noRunnableCode));
        return;
    }
    if (outcome.startRefresh) refreshTimer->start(refreshIntervalMs);
}

void GUI::on_action_Step_triggered() {
    const RunCommands::Outcome outcome = link->commands().step();
    if (!outcome.accepted) {
        log(tr(RunCommands::noRunnableCode));
        return;
    }
    if (outcome.stopRefresh) refreshTimer->stop();
}

void GUI::on_actionStep_Over_triggered() {
    if (!link->commands().stepOver().accepted) log(tr(RunCommands::noRunnableCode));
}

void GUI::on_actionRun_Until_Return_triggered() {
    const RunCommands::Outcome outcome = link->commands().runUntilReturn();
    if (!outcome.accepted) {
        log(tr(RunCommands::noRunnableCode));
        return;
    }
    if (outcome.startRefresh) refreshTimer->start(refreshIntervalMs);
}

void GUI::on_actionRese_t_triggered() {
    // Halts the machine and wakes a read that waits for the console, then
    // puts the program back as it was loaded. Reset does not rebuild.
    link->commands().resetFlags();
    if (consoleWindow) consoleWindow->cancelInput();
    // The object loaded last is the one in memory; an object loaded without
    // its source has no name to derive from the source's.
    loadObjectFile(loadedObjectPath.isEmpty()
                       ? derivedPath(link->programName(), QStringLiteral("obj"))
                       : loadedObjectPath);
}

void GUI::haltMachine() {
    link->halt();
    // The console window leaves its input mode: the buffer of a cancelled
    // read must not be written any more.
    if (consoleWindow)
        consoleWindow->cancelInput();
    else
        log(tr("No Con0!"));
}

void GUI::activatePeriodicRefresh() {
    refreshTimer->start(refreshIntervalMs);
}

void GUI::deactivatePeriodicRefresh() {
    refreshTimer->stop();
}

void GUI::updateRegisters() {
    // While the machine runs this reads registers and memory as the program
    // changes them: a field may show a value one instruction old, and pages
    // only ever appear (zero-filled) while it runs. Pages are freed and
    // objects loaded only once the thread waits for its permit.
    registers->refresh();
    memory->refresh();
    if (link->pauseRequested()) markListingLine(link->machine().pc());
}

void GUI::markListingLine(uint32_t pc) {
    const QString address = QStringLiteral("%1").arg(pc, 8, 16, QLatin1Char('0')).toUpper();
    QTextDocument* document = listing->document();
    QTextCursor match(document);
    // The address text may also stand in an operand; only the location
    // column of a line counts.
    for (;;) {
        match = document->find(address, match);
        if (match.isNull()) return;
        if (match.position() - match.block().position() == listingAddressEnd) break;
    }
    listing->setTextCursor(match);
    listing->ensureCursorVisible();
}

void GUI::ErrorMess(QString mess, bool fatal, errorCode code) {
    const bool success = code == ExitStatementReached;
    log((success ? tr("Success: ") : tr("Error: ")) + mess);
    if (!fatal) return;
    if (!success)
        Dialogs::current().message(QMessageBox::Warning, this, tr("Fatal Error"), mess,
                                   QMessageBox::Ok, QMessageBox::Ok);
    haltMachine();
}

uint32_t GUI::getBreakpointAddress() {
    const uint32_t selected = alignedAddress(listing->textCursor().selectedText());
    if (selected) return selected;

    QClipboard* clipboard = QApplication::clipboard();
    const uint32_t copied = alignedAddress(clipboard->text());
    if (copied) {
        clipboard->clear();
        return copied;
    }

    bool ok = false;
    const QString answer = Dialogs::current().text(
        this, tr("Velmar"), tr("Breakpoint Address (Hex)"), QStringLiteral("00000000"), &ok);
    if (!ok) return 0;
    bool isNumber = false;
    const uint32_t value = answer.trimmed().toUInt(&isNumber, 16);
    return isNumber && (value & 3) == 0 ? value : 0;
}

void GUI::on_action_Add_triggered() {
    const uint32_t address = getBreakpointAddress();
    if (address) link->machine().addBreakpoint(address);
}

void GUI::on_action_Remove_triggered() {
    const uint32_t address = getBreakpointAddress();
    if (address) link->machine().removeBreakpoint(address);
}

void GUI::on_action_Clear_All_triggered() {
    link->machine().clearBreakpoints();
}

void GUI::on_action_Show_List_triggered() {
    showBreakpointList();
}

void GUI::on_actionBreakpoints_triggered() {
    showBreakpointList();
}

void GUI::showBreakpointList() {
    const Machine& machine = link->machine();
    QString text = QStringLiteral("Breakpoints:\n");
    for (int slot = 0; slot < machine.breakpointCount; ++slot)
        if (machine.breakpointAddr[slot] != 0)
            text +=
                QStringLiteral("%1\n").arg(machine.breakpointAddr[slot], 8, 16, QLatin1Char('0'));
    Dialogs::current().message(QMessageBox::NoIcon, this, QString(), text, QMessageBox::Ok,
                               QMessageBox::Ok);
}
