/*
 * Builds and drives the simulator's main window. The constructor loads preferences and the
 * AdfReader, builds panes and splitters, applies start-up visibility, wires signals, then starts
 * the simulation link and the NetworkManager, in that order because each step uses what earlier
 * ones made. Pane visibility is kept in step both ways: menu toggles collapse or expand splitter
 * sections, and splitter drags set the menu checks. The source's modified flag gates discarding,
 * quitting, the Run menu and the title's star; source files are read and written in code page 437.
 * Ending the process goes through a replaceable function.
 */
#include "GUI.h"

#include "AdfReader.h"
#include "CodeEditor.h"
#include "Dialogs.h"
#include "DisplaySettingsDialog.h"
#include "GuiConsoleForm.h"
#include "Highlighter.h"
#include "Ibm437Codec.h"
#include "Machine.h"
#include "NetworkManager.h"
#include "MemoryPanel.h"
#include "MemoryTable.h"
#include "PackedVersion.h"
#include "Paths.h"
#include "RegisterPanel.h"
#include "SimThread.h"
#include "Splitter.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWheelEvent>

#include <cstdio>
#include <cstdlib>

namespace {

// Set by the constructor and cleared by the destructor only if it still points at this window.
GUI* mainWindow = nullptr;

// The project's home page, shown in the About box.
const char* const velmarHomepage = "https://velmar.example.org/";

// std::_Exit runs no atexit handlers or static destructors, so the fflush beforehand is what
// pushes out buffered stdio output.
void endProcessNow(int status) {
    // The simulation thread, timers and windows are not wound down one by
    // one: everything worth keeping has been written already.
    std::fflush(nullptr);
    std::_Exit(status);
}

// A function-local static, so the default ending exists before the first call; setProcessEnd
// replaces it.
std::function<void(int)>& processEnd() {
    static std::function<void(int)> end = endProcessNow;
    return end;
}

// Both name tables are indexed by pane number and must follow the Preferences pane order that
// showOnStartup and storeStartupFlag use: messages, memory, registers, console.
const int startupPaneActionCount = Preferences::startupPaneCount;
const char* const viewActions[startupPaneActionCount] = {"actionM_essages", "action_Memory",
                                                         "action_Register", "actionC_onsole"};
const char* const startupActions[startupPaneActionCount] = {
    "action_Show_Messages_OnStart", "action_Show_Memory_OnStart", "action_Show_Registers_OnStart",
    "action_Show_Console_OnStart"};

} // namespace

GUI* GUI::instance() {
    return mainWindow;
}

void GUI::setProcessEnd(std::function<void(int)> end) {
    // An empty function puts the real ending back, so a test undoes its hook by passing nothing.
    processEnd() = end ? std::move(end) : endProcessNow;
}

GUI::GUI(QWidget* parent) : QMainWindow(parent) {
    setPalette(QPalette());
    prefs = std::make_unique<Preferences>(settingsFilePath());

    adf = std::make_unique<AdfReader>();
    // On failure the user is told and processEnd gets -1; the real ending stops the process there,
    // while a replaced ending returns and construction goes on without the file.
    if (!adf->isLoaded()) {
        std::fprintf(stderr, "ADF file at %s not opened.\n", qPrintable(adf->path()));
        Dialogs::current().message(
            QMessageBox::Critical, nullptr, tr("Velmar Configuration Error"),
            tr("Velmar has failed to locate the file Mips2.adf, which should exist at %1.\n"
               "Please reinstall the program or replace the file.")
                .arg(adf->path()),
            QMessageBox::Abort, QMessageBox::Abort);
        processEnd()(-1);
    }
    mainWindow = this;
    QFontDatabase::addApplicationFont(QStringLiteral(":fonts/DejaVuSansMono.ttf"));

    ui.setupUi(this);

    ibm437Codec();
    link = std::make_unique<SimulationLink>(this);

    // Panes need the link's machine, splitters take the panes, and start-up visibility needs both
    // the splitters and the actions made by setupUi, so this order is required.
    buildPanes();
    buildSplitters();
    applyStartupVisibility();
    // Nothing to build or run yet: an edit, an opened source or a loaded
    // object enables the Run menu.
    ui.menu(QStringLiteral("menu_Run"))->setEnabled(false);
    show();
    updateWindowTitle();

    connectSignals();
    link->start();

    refreshRecentFileActions();
    // Step 0 keeps the size but applies it: pixel size, tab stops and the register and memory
    // minimum sizes all follow the current font.
    zoomFont(0);
    action("action_Check_for_new_version_on_launch")->setChecked(prefs->checkForNewVersions());
    updateCheck = new NetworkManager(prefs.get(), this);
    connect(updateCheck, &NetworkManager::message, this, &GUI::log);
    connect(updateCheck, &NetworkManager::closeRequested, this, &QWidget::close);
    updateCheck->startIfEnabled();
    const Rgb text = prefs->displayFormat(TDefault).color;
    setColors(prefs->editorBackgroundColor(), QColor(text.red, text.green, text.blue));
    // Nothing during start-up changes the text, so there is no notification
    // to swallow: the user's first edit must count.
    ignoreNextChange = false;
}

GUI::~GUI() {
    if (mainWindow == this) mainWindow = nullptr;
}

void GUI::buildPanes() {
    Machine* machine = &link->machine();
    // The panel supplies its own header and tab widget; the window keeps both to toggle their
    // visibility and to resize the tabs on zoom.
    registers = new RegisterPanel(this, machine);
    registers->setObjectName(QStringLiteral("registerColumn"));
    registerHeader = registers->headerFrame();
    registerHeader->setFrameShape(QFrame::StyledPanel);
    registerTabs = registers->tabWidget();
    registerTabs->setMinimumSize(490, 320);

    sourceTabs = new QTabWidget(this);
    sourceTabs->setObjectName(QStringLiteral("sourceTabs"));
    editor = new CodeEditor(adf.get(), sourceTabs);
    editor->setObjectName(QStringLiteral("sourceEditor"));
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor->setPlaceholderText(tr("Open a source file, load an object file, or just type."));
    editor->setCursorLineColor(prefs->cursorLineColor());
    highlighter = new Highlighter(editor->document(), prefs.get(), adf.get());
    listing = new QPlainTextEdit(sourceTabs);
    listing->setObjectName(QStringLiteral("listingView"));
    listing->setReadOnly(true);
    listing->setLineWrapMode(QPlainTextEdit::NoWrap);
    listing->setPlaceholderText(tr("Listing file will appear here after assembly."));
    // The current instruction is marked by selecting its address in green.
    QPalette listingPalette = listing->palette();
    listingPalette.setColor(QPalette::All, QPalette::Highlight, Qt::green);
    listingPalette.setColor(QPalette::All, QPalette::HighlightedText, Qt::black);
    listing->setPalette(listingPalette);
    // The editor is tab 0 and the listing tab 1; showSourceTab relies on this order.
    sourceTabs->addTab(editor, tr("Assembly Source"));
    sourceTabs->addTab(listing, tr("Listing"));

    memoryFrame = new QFrame(this);
    memoryFrame->setObjectName(QStringLiteral("memoryFrame"));
    memoryFrame->setMinimumWidth(600);
    messagesPane = new QTextEdit(this);
    messagesPane->setObjectName(QStringLiteral("messagesPane"));
    messagesPane->setReadOnly(true);
    // The window's own button frame moves the tables; the panel's stays
    // hidden so that there is one set of buttons.
    memory = new MemoryPanel(memoryFrame, machine);
    memory->setObjectName(QStringLiteral("memoryPanel"));
    memory->buttonFrame()->hide();
    auto* memoryRow = new QHBoxLayout(memoryFrame);
    // Stretch 0 for the buttons and 10 for the panel: extra width goes to the tables.
    memoryRow->addWidget(ui.memButtonFrame, 0);
    memoryRow->addWidget(memory, 10);
}

void GUI::buildSplitters() {
    hTopSplitter = new Splitter(Qt::Horizontal);
    hTopSplitter->setObjectName(QStringLiteral("hTopSplitter"));
    hTopSplitter->addWidget(sourceTabs);
    hTopSplitter->addWidget(registers);
    // The source tabs can never be collapsed; the register column can be dragged shut, which
    // hTopSplitterMoved turns into the Register toggle.
    hTopSplitter->setCollapsible(0, false);
    hTopSplitter->setCollapsible(1, true);
    // With the register side at stretch 0, the source tabs take the extra width when the window
    // grows.
    hTopSplitter->setStretchFactor(0, 5);

    hBottomSplitter = new Splitter(Qt::Horizontal);
    hBottomSplitter->setObjectName(QStringLiteral("hBottomSplitter"));
    hBottomSplitter->addWidget(messagesPane);
    hBottomSplitter->addWidget(memoryFrame);
    hBottomSplitter->setCollapsible(0, true);
    hBottomSplitter->setCollapsible(1, true);

    vSplitter = new Splitter(Qt::Vertical);
    vSplitter->setObjectName(QStringLiteral("vSplitter"));
    vSplitter->addWidget(hTopSplitter);
    vSplitter->addWidget(hBottomSplitter);
    vSplitter->setCollapsible(0, false);
    vSplitter->setCollapsible(1, true);
    vSplitter->setStretchFactor(0, 10);

    // The form's central layout is treated as a QGridLayout; the splitter tree fills its top-left
    // cell.
    static_cast<QGridLayout*>(ui.centralWidget->layout())->addWidget(vSplitter, 0, 0);
}

void GUI::applyStartupVisibility() {
    // The View check and the matching "on start" check both take the stored preference.
    for (int pane = 0; pane < startupPaneActionCount; ++pane) {
        const bool show = prefs->showOnStartup(pane);
        action(viewActions[pane])->setChecked(show);
        action(startupActions[pane])->setChecked(show);
    }
    // The applies run only after every check is set, because the memory and messages toggles each
    // read the other's check to decide what to collapse.
    applyRegisterToggle(action("action_Register")->isChecked());
    applyMemoryToggle(action("action_Memory")->isChecked());
    on_actionM_essages_triggered(action("actionM_essages")->isChecked());
    // Only changes something once a console window exists; until then consoleWindow is null.
    on_actionC_onsole_triggered(action("actionC_onsole")->isChecked());
}

void GUI::connectSignals() {
    connect(action("actionE_xit"), &QAction::triggered, this, &QWidget::close);
    // Created here but not started; the simulation thread's periodic-refresh signals control it.
    refreshTimer = new QTimer(this);
    connect(refreshTimer, &QTimer::timeout, this, &GUI::updateRegisters);
    connect(hTopSplitter, &QSplitter::splitterMoved, this, &GUI::hTopSplitterMoved);
    connect(hBottomSplitter, &QSplitter::splitterMoved, this, &GUI::hBottomSplitterMoved);
    connect(vSplitter, &QSplitter::splitterMoved, this, &GUI::vSplitterMoved);
    connect(editor, &QPlainTextEdit::textChanged, this, &GUI::Source_Changed);
    SimThread* thread = &link->thread();
    connect(thread, &SimThread::refreshOnce, this, &GUI::updateRegisters);
    connect(thread, &SimThread::stopPeriodicRefresh, this, &GUI::deactivatePeriodicRefresh);
    connect(thread, &SimThread::startPeriodicRefresh, this, &GUI::activatePeriodicRefresh);
    // Registered by name so errorCode values can be queued across threads.
    qRegisterMetaType<errorCode>("errorCode");
    connect(thread, &SimThread::ErrorOccurred, this, &GUI::ErrorMess);
}

// ---------------------------------------------------------------------------
// Messages, title, colours and font

void GUI::log(const QString& message) {
    // Each message first opens the messages pane, then scrolls to the end so the newest line is
    // visible.
    on_actionM_essages_triggered(true);
    messagesPane->append(message);
    QScrollBar* bar = messagesPane->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void GUI::updateWindowTitle() {
    // A star marks unsaved changes; a blank takes its place otherwise.
    setWindowTitle(
        tr("Velmar %1 %2")
            .arg(link->programName(), sourceModified ? QStringLiteral("*") : QStringLiteral(" ")));
}

void GUI::Source_Changed() {
    // ignoreNextChange swallows exactly one textChanged notification.
    if (ignoreNextChange) {
        ignoreNextChange = false;
        return;
    }
    // Only the first change after a load or save does work: it sets the flag, adds the star and
    // enables Run.
    if (sourceModified) return;
    sourceModified = true;
    updateWindowTitle();
    ui.menu(QStringLiteral("menu_Run"))->setEnabled(true);
}

void GUI::setColors(const QColor& background, const QColor& text) {
    // All three text views share one background and one text colour.
    for (QWidget* view : {static_cast<QWidget*>(messagesPane), static_cast<QWidget*>(listing),
                          static_cast<QWidget*>(editor)}) {
        QPalette palette = view->palette();
        palette.setColor(QPalette::All, QPalette::Base, background);
        palette.setColor(QPalette::All, QPalette::Text, text);
        view->setPalette(palette);
        view->update();
    }
}

int GUI::fontPixelSize() const {
    const QFont& current = font();
    // A font set in points has no pixel size, so points are converted at 5/4: 10 pt gives 12 px
    // after integer division.
    return current.pixelSize() > 0 ? current.pixelSize() : current.pointSize() * 5 / 4;
}

void GUI::zoomFont(int step) {
    int size = fontPixelSize();
    // Only the step's sign counts: one pixel per call, and at a limit the size stays unchanged.
    if (step < 0 && size > minimumFontPixels) --size;
    if (step > 0 && size < maximumFontPixels) ++size;
    QFont zoomed = font();
    zoomed.setPixelSize(size);
    setFont(zoomed);
    setTabStops();
    // The register area's minimum grows with the font: 14 px gives 480 by 282.
    registerTabs->setMinimumSize(size * 25 + 130, size * 18 + 30);
    memory->resizeToFont();
}

void GUI::setTabStops() {
    // A tab is eight space widths in the window font.
    const qreal eightSpaces = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' ')) * 8;
    editor->setTabStopDistance(eightSpaces);
    listing->setTabStopDistance(eightSpaces);
}

void GUI::wheelEvent(QWheelEvent* event) {
    // Ctrl plus wheel zooms one step per event whatever the distance; a purely horizontal scroll
    // has delta 0 and only reapplies the size.
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        const int delta = event->angleDelta().y();
        zoomFont(delta > 0 ? 1 : delta < 0 ? -1 : 0);
        return;
    }
    QMainWindow::wheelEvent(event);
}

// ---------------------------------------------------------------------------
// Panes and splitters

void GUI::applyRegisterToggle(bool on) {
    // Hiding the pieces alone would leave an empty section; collapsing gives the space back, and
    // expanding only a section at 0 keeps a width the user dragged.
    registerTabs->setVisible(on);
    registerHeader->setVisible(on);
    if (!on)
        hTopSplitter->collapseSection(1);
    else if (hTopSplitter->sectionSize(1) == 0)
        hTopSplitter->expandSection(1);
}

void GUI::applyMemoryToggle(bool on) {
    if (on) {
        // Opening memory opens both the memory side and the lower half if either is closed.
        if (hBottomSplitter->sectionSize(1) == 0) hBottomSplitter->expandSection(1);
        if (vSplitter->sectionSize(1) == 0) vSplitter->expandSection(1);
        // With both panes sharing the lower half, Messages off keeps its side
        // closed.
        if (!action("actionM_essages")->isChecked()) hBottomSplitter->collapseSection(0);
    } else {
        hBottomSplitter->collapseSection(1);
        // The lower half closes only when messages are off as well.
        if (!action("actionM_essages")->isChecked()) vSplitter->collapseSection(1);
    }
}

void GUI::on_action_Register_triggered(bool checked) {
    applyRegisterToggle(checked);
}

void GUI::on_action_Memory_triggered(bool checked) {
    applyMemoryToggle(checked);
}

void GUI::on_actionM_essages_triggered(bool checked) {
    // Sets its own check because log() and start-up call this directly, not through the menu.
    action("actionM_essages")->setChecked(checked);
    const bool memoryOn = action("action_Memory")->isChecked();
    // Three cases: on opens the lower half and the messages side; off with memory shown closes
    // just the messages side; off with memory hidden closes the whole lower half.
    if (checked) {
        if (vSplitter->sectionSize(1) == 0) vSplitter->expandSection(1);
        if (hBottomSplitter->sectionSize(0) == 0) hBottomSplitter->expandSection(0);
    } else if (memoryOn) {
        hBottomSplitter->collapseSection(0);
    } else {
        vSplitter->collapseSection(1);
    }
}

void GUI::on_actionC_onsole_triggered(bool checked) {
    // Before a console window exists the toggle changes only the menu check.
    if (consoleWindow) consoleWindow->setVisible(checked);
}

void GUI::hTopSplitterMoved(int, int) {
    // The column counts as shown at half its minimum width or more: after zooming to 14 px the
    // minimum is 480, so 240 keeps it and 239 collapses it fully.
    const bool shown = hTopSplitter->sectionSize(1) >= registerTabs->minimumWidth() / 2;
    action("action_Register")->setChecked(shown);
    applyRegisterToggle(shown);
}

void GUI::hBottomSplitterMoved(int, int) {
    // Only mirrors the section sizes into the checks; nothing is collapsed or expanded here.
    action("action_Memory")->setChecked(hBottomSplitter->sectionSize(1) > 0);
    action("actionM_essages")->setChecked(hBottomSplitter->sectionSize(0) > 0);
}

void GUI::vSplitterMoved(int position, int index) {
    // A closed lower half means both panes are off, whatever their own section sizes.
    if (vSplitter->sectionSize(1) == 0) {
        action("actionM_essages")->setChecked(false);
        action("action_Memory")->setChecked(false);
        return;
    }
    hBottomSplitterMoved(position, index);
}

// ---------------------------------------------------------------------------
// Settings and help

void GUI::storeStartupFlag(int pane, bool show) {
    // Only stored for the next start; the current panes stay as they are.
    prefs->setShowOnStartup(pane, show);
}

void GUI::on_action_Show_Messages_OnStart_triggered(bool checked) {
    storeStartupFlag(Preferences::MessagesPane, checked);
}
void GUI::on_action_Show_Memory_OnStart_triggered(bool checked) {
    storeStartupFlag(Preferences::MemoryPane, checked);
}
void GUI::on_action_Show_Registers_OnStart_triggered(bool checked) {
    storeStartupFlag(Preferences::RegistersPane, checked);
}
void GUI::on_action_Show_Console_OnStart_triggered(bool checked) {
    storeStartupFlag(Preferences::ConsolePane, checked);
}

void GUI::on_action_Check_for_new_version_on_launch_triggered(bool checked) {
    prefs->setCheckForNewVersions(checked);
}

void GUI::on_action_Show_Settings_Path_triggered() {
    Dialogs::current().message(QMessageBox::Information, this, tr("Settings Path"),
                               tr("Your settings are stored in a JSON file at:\n") +
                                   prefs->settingsFilePath(),
                               QMessageBox::Ok, QMessageBox::Ok);
}

void GUI::on_action_Display_Settings_triggered() {
    // Deleted when closed, so each use of the menu builds a fresh dialog with fresh connections.
    auto* dialog = new DisplaySettingsDialog(prefs.get(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->applyTo(highlighter, editor);
    // The messages pane and the Listing view follow the editor's colours.
    connect(dialog, &DisplaySettingsDialog::setBackgroundColor, this, [this](const QColor& color) {
        setColors(color, editor->palette().color(QPalette::Text));
    });
    connect(dialog, &DisplaySettingsDialog::setDefaultTextColor, this, [this](const QColor& color) {
        setColors(editor->palette().color(QPalette::Base), color);
    });
    dialog->show();
}

void GUI::on_action_About_triggered() {
    const QString homepage = QString::fromLatin1(velmarHomepage);
    const QString homepageLink = QStringLiteral("<a href=\"%1\">%1</a>").arg(homepage);
    QString text = QStringLiteral("<p>Velmar Version ") + PackedVersion::program().text() +
                   QStringLiteral("</p><p>Written by the Velmar developers.") +
                   QStringLiteral("<br> This Program is a simulator for the MIPS R2000 assembly "
                                  "language. </p><p>") +
                   QStringLiteral("Velmar homepage: ") + homepageLink + QStringLiteral("</p>");
    // An empty newerVersion means no newer version is known; otherwise a heading announcing it is
    // appended.
    if (!newerVersion.isEmpty())
        text += QStringLiteral("<h3>Velmar version ") + newerVersion +
                QStringLiteral(" is available at: ") + homepageLink + QStringLiteral("</h3>");
    Dialogs::current().about(this, tr("About Velmar"), text);
}

void GUI::on_actionAbout_Qt_triggered() {
    Dialogs::current().aboutQt(this, tr(" Velmar "));
}

// ---------------------------------------------------------------------------
// Memory buttons

void GUI::on_UpTopButton_clicked() {
    // Up buttons pass negative steps and down buttons positive ones; home and end are passed as
    // they are.
    memory->moveCurrent(MemoryTable::home);
}
void GUI::on_UpBiglButton_clicked() {
    memory->moveCurrent(-MemoryTable::bigStep);
}
void GUI::on_UpButton_clicked() {
    memory->moveCurrent(-MemoryTable::bytesPerRow);
}
void GUI::on_DownButton_clicked() {
    memory->moveCurrent(MemoryTable::bytesPerRow);
}
void GUI::on_DownBigButton_clicked() {
    memory->moveCurrent(MemoryTable::bigStep);
}
void GUI::on_DownBotButton_clicked() {
    memory->moveCurrent(MemoryTable::end);
}

// ---------------------------------------------------------------------------
// Edit commands act on the source editor, which they bring to the front.

void GUI::showSourceTab() {
    sourceTabs->setCurrentIndex(0);
}

void GUI::on_action_Undo_triggered() {
    showSourceTab();
    editor->undo();
}
void GUI::on_action_Redo_triggered() {
    showSourceTab();
    editor->redo();
}
void GUI::on_actionCu_t_triggered() {
    showSourceTab();
    editor->cut();
}
void GUI::on_action_Copy_triggered() {
    showSourceTab();
    editor->copy();
}
void GUI::on_action_Paste_triggered() {
    showSourceTab();
    editor->paste();
}
void GUI::on_actionSelect_All_triggered() {
    showSourceTab();
    editor->selectAll();
}

void GUI::CreateGuiConsoleForm(Console* console, HW* device) {
    // Built hidden: the first output, the Console command or the start-up
    // preference shows it.
    auto* form = new GuiConsoleForm(this, console, device);
    // Sized to the console's grid before it is ever shown.
    form->fitToConsole();
    connect(form, &GuiConsoleForm::consoleClosed, this, &GUI::consoleWindowClosed);
    connect(form, &GuiConsoleForm::consoleShown, this, &GUI::consoleWindowShown);
    // Only the first form becomes the window the Console command toggles; later forms still report
    // closing and showing, but their index won't match.
    if (!consoleWindow) consoleWindow = form;
}

void GUI::consoleWindowClosed(int index) {
    // Only the tracked window's events move the Console check.
    if (consoleWindow && consoleWindow->index() == index)
        action("actionC_onsole")->setChecked(false);
}

void GUI::consoleWindowShown(int index) {
    if (consoleWindow && consoleWindow->index() == index)
        action("actionC_onsole")->setChecked(true);
}

// ---------------------------------------------------------------------------
// Source files

void GUI::openSource(const QString& fileName) {
    // The name is set before loading, so the title shows the new file.
    addRecentFile(fileName);
    link->setProgramName(fileName);
    loadSourceFile(fileName);
    ui.menu(QStringLiteral("menu_Run"))->setEnabled(true);
}

void GUI::openCommandLineFile(const QString& argument) {
    // Chosen by extension alone, case-sensitive; any other argument is ignored.
    if (argument.endsWith(QLatin1String(".asm")))
        openSource(argument);
    else if (argument.endsWith(QLatin1String(".obj")))
        openObj(argument);
}

void GUI::openSavedSourceFile(int index) {
    const QStringList& recent = prefs->recentFiles();
    // The index was fixed when the action was made; it is checked against the current list, which
    // may be shorter.
    if (index < 0 || index >= recent.size()) return;
    const QString path = recent[index];
    if (confirmDiscard()) openSource(path);
}

void GUI::addRecentFile(const QString& path) {
    prefs->addRecentFile(path);
    refreshRecentFileActions();
}

void GUI::refreshRecentFileActions() {
    const QStringList& recent = prefs->recentFiles();
    QMenu* fileMenu = ui.menu(QStringLiteral("menu_File"));
    for (int i = 0; i < recent.size(); ++i) {
        if (recent[i].isEmpty()) continue;
        // An action is made the first time its slot is filled and reused afterwards; each one
        // opens the entry at its own index.
        if (i >= recentFileActions.size()) {
            auto* entry = new QAction(this);
            entry->setObjectName(QStringLiteral("recentFile%1").arg(i));
            connect(entry, &QAction::triggered, this, [this, i] { openSavedSourceFile(i); });
            fileMenu->addAction(entry);
            recentFileActions.append(entry);
        }
        // The menu shows only the file name; the tooltip gives the full path.
        recentFileActions[i]->setText(QFileInfo(recent[i]).fileName());
        recentFileActions[i]->setToolTip(recent[i]);
    }
}

void GUI::loadSourceFile(const QString& path) {
    QString text;
    // Read as code page 437; on failure the editor keeps its text and nothing else changes.
    if (!readIbm437Text(path, text)) {
        log(tr("Couldn't Open File\n"));
        return;
    }
    // setPlainText fires textChanged, which sets sourceModified through Source_Changed; the flag
    // is cleared again below once the text is in.
    editor->setPlainText(text);
    setTabStops();
    // Cursor to the start, so the file opens at its top.
    QTextCursor start = editor->textCursor();
    start.setPosition(0);
    editor->setTextCursor(start);
    editor->centerCursor();
    showSourceTab();
    sourceModified = false;
    // A freshly loaded source counts as unbuilt, and the link drops any loaded code.
    sourceNotBuilt = true;
    link->setCodeLoaded(false);
    updateWindowTitle();
}

void GUI::saveSourceFile(const QString& path) {
    // The first save over a file keeps its old content under "~"; later saves
    // leave that backup alone.
    const QString backup = path + QLatin1Char('~');
    // The rename is tried only when no backup exists; if it fails the file stays where it is and
    // the commit replaces it.
    if (QFileInfo::exists(path) && !QFileInfo::exists(backup)) QFile::rename(path, backup);
    // Written beside the file and moved over it only when complete: a write
    // that fails (a full disk, a folder gone) leaves the last saved content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        log(tr("Couldn't Open File"));
        return;
    }
    const QString text = editor->toPlainText();
    IBM437* codec = ibm437Codec();
    const QByteArray bytes = codec->fromUnicode(text);
    // A short write or a failed commit leaves sourceModified set, which confirmDiscard and saveAs
    // read as failure.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        log(tr("Couldn't Write File %1").arg(path));
        return;
    }
    // Checked after the write, so the file is saved either way and this is only a warning.
    if (!codec->canEncode(text))
        log(tr("Characters outside code page 437 were saved as blanks in %1").arg(path));
    sourceModified = false;
    updateWindowTitle();
    addRecentFile(path);
}

bool GUI::confirmDiscard() {
    if (!sourceModified) return true;
    const QMessageBox::StandardButton answer = Dialogs::current().message(
        QMessageBox::Warning, this, tr("Discard unsaved changes?"),
        tr("You have not saved your changes to %1.\nThis action will discard your work.")
            .arg(QFileInfo(link->programName()).fileName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Discard);
    switch (answer) {
    case QMessageBox::Save:
        // An unnamed source needs a name first, so Save goes through Save As; cancelling that also
        // cancels the discard.
        if (link->programName() == QLatin1String(newSourceName)) return saveAs();
        saveSourceFile(QDir::toNativeSeparators(link->programName()));
        // A save that failed leaves the changes unsaved: nothing is discarded.
        return !sourceModified;
    case QMessageBox::Discard:
        return true;
    default:
        // Cancel, or closing the box, keeps the source.
        return false;
    }
}

bool GUI::saveAs() {
    const bool unnamed = link->programName() == QLatin1String(newSourceName);
    // Unnamed sources start in the start directory; named ones start at their own path.
    QString chosen = Dialogs::current().saveFileName(
        this, tr("Save File As"), unnamed ? startDirectory() : link->programName(), QString());
    if (chosen.isEmpty()) return false;
    // A name without .asm or .s gets .asm: "prog" becomes "prog.asm", "prog.s" is kept, "prog.txt"
    // becomes "prog.txt.asm".
    if (!chosen.endsWith(QLatin1String(".asm")) && !chosen.endsWith(QLatin1String(".s")))
        chosen += QLatin1String(".asm");
    // The name is set before the save, so it stays even if the write fails.
    link->setProgramName(chosen);
    saveSourceFile(QDir::toNativeSeparators(chosen));
    return !sourceModified;
}

void GUI::clearSource() {
    if (!confirmDiscard()) return;
    // The simulation is halted before the editor and machine are cleared.
    link->halt();
    editor->clear();
    listing->clear();
    sourceModified = false;
    link->setProgramName(QString::fromLatin1(newSourceName));
    updateWindowTitle();
    link->clearMachine();
    // The panels show the emptied machine, not the program that was there.
    updateRegisters();
}

void GUI::on_action_Open_triggered() {
    if (!confirmDiscard()) return;
    const QString chosen = Dialogs::current().openFileName(this, tr("Open File"), startDirectory(),
                                                           tr("MIPS Assembler (*.asm *.s)"));
    if (!chosen.isEmpty()) openSource(QDir::toNativeSeparators(chosen));
}

void GUI::on_action_New_triggered() {
    clearSource();
}

void GUI::on_action_Close_triggered() {
    clearSource();
}

void GUI::on_action_Save_triggered() {
    if (link->programName() == QLatin1String(newSourceName))
        saveAs();
    else
        saveSourceFile(QDir::toNativeSeparators(link->programName()));
}

void GUI::on_actionSave_As_triggered() {
    saveAs();
}

QString GUI::startDirectory() {
    // Order: the last opened folder, then the installed examples if writable, else a user copy of
    // the examples; an empty result leaves the choice to the file dialog.
    if (!prefs->lastOpenedDir().isEmpty()) return prefs->lastOpenedDir();
    const QString examples = resolvePath(ExamplesInstalled);
    if (folderIsWritable(examples)) return examples;
    const QFileInfo examplesInfo(examples);
    const QString userExamples = resolvePath(ExamplesUser);
    if (examplesInfo.isDir() && examplesInfo.isReadable() && QDir().mkpath(userExamples)) {
        const QDir source(examples);
        // Copying runs on every call; QFile::copy doesn't overwrite, so files already there report
        // a failure and keep the user's edits.
        for (const QString& name : source.entryList({QStringLiteral("*.asm")}, QDir::Files)) {
            const bool copied = QFile::copy(source.filePath(name), userExamples + '/' + name);
            qDebug() << (copied ? "Copied" : "Fail to copy") << name;
        }
        return userExamples;
    }
    return QString();
}

void GUI::closeEvent(QCloseEvent* event) {
    // Only an unsaved source asks; Ok quits and any other answer keeps the window open.
    if (sourceModified) {
        const QMessageBox::StandardButton answer = Dialogs::current().message(
            QMessageBox::Warning, this, tr("Quit without saving?"),
            tr("Are you sure you want to quit?\nYour work will not be saved."),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
        if (answer != QMessageBox::Ok) {
            event->ignore();
            return;
        }
    }
    event->accept();
    // Ends the process from the close handler: with the real ending nothing after this runs.
    processEnd()(0);
}
