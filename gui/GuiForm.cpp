/*
 * Builds the main window's widgets, menus and actions from static tables instead of hand-written
 * code. menuTable is a flat sequence read top to bottom: a Menu entry starts a top-level menu,
 * SubmenuBegin and SubmenuEnd nest inside it, and Separator and Action entries go into the
 * innermost open menu. makeAction creates each action, adds it to the window and records it under
 * its object name, as setupUi does for menus. setupUi ends by connecting slots by name, so every
 * named child must exist before that call.
 */
#include "GuiForm.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVector>

namespace {

using E = MenuEntry;
// Flag combinations for the table: checked means checkable and initially checked, and appWideOnce
// gives an application-wide shortcut that fires once however long the key is held.
constexpr unsigned checkable = E::Checkable;
constexpr unsigned checked = E::Checkable | E::Checked;
constexpr unsigned appWide = E::ApplicationWide;
constexpr unsigned appWideOnce = E::ApplicationWide | E::NoAutoRepeat;

} // namespace

// clang-format off
const MenuEntry menuTable[] = {
    {E::Menu, "menu_File", "&File", nullptr, nullptr, 0},
    {E::Action, "action_Open", "&Open", "Ctrl+O", "Open an Assembly Source (.asm)", 0},
    {E::Action, "action_New", "&New", "Ctrl+N", nullptr, 0},
    {E::Action, "action_Save", "&Save", "Ctrl+S", nullptr, 0},
    {E::Action, "actionSave_As", "Save &As", nullptr, nullptr, 0},
    {E::Action, "action_Close", "&Close", "Ctrl+W", nullptr, 0},
    {E::Action, "action_Load", "&Load .obj", nullptr, "Avoids Build and Loads Source", 0},
    {E::Separator, nullptr, nullptr, nullptr, nullptr, 0},
    {E::Action, "actionE_xit", "E&xit", "Ctrl+Q", nullptr, 0},
    {E::Separator, nullptr, nullptr, nullptr, nullptr, 0},

    {E::Menu, "menu_Edit", "&Edit", nullptr, nullptr, 0},
    {E::Action, "action_Undo", "&Undo", "Ctrl+Z", nullptr, 0},
    {E::Action, "action_Redo", "&Redo", "Ctrl+Shift+Z", nullptr, 0},
    {E::Separator, nullptr, nullptr, nullptr, nullptr, 0},
    {E::Action, "actionCu_t", "Cu&t", "Ctrl+X", nullptr, 0},
    {E::Action, "action_Copy", "&Copy", "Ctrl+C", nullptr, 0},
    {E::Action, "action_Paste", "&Paste", "Ctrl+V", nullptr, 0},
    {E::Separator, nullptr, nullptr, nullptr, nullptr, 0},
    {E::Action, "actionSelect_All", "Select &All", "Ctrl+A", nullptr, 0},

    {E::Menu, "menu_View", "&View", nullptr, nullptr, 0},
    {E::Action, "action_Code", "&Code", nullptr, nullptr, checked},
    {E::Action, "action_Register", "&Register", nullptr, nullptr, checkable},
    {E::Action, "action_Memory", "&Memory", nullptr, nullptr, checkable},
    {E::Action, "actionM_essages", "M&essages", nullptr, nullptr, checkable},
    {E::Action, "actionC_onsole", "C&onsole", nullptr, nullptr, checkable},
    {E::Separator, nullptr, nullptr, nullptr, nullptr, 0},
    {E::SubmenuBegin, "menu_Select_Console", "&Select Console", nullptr, nullptr, 0},
    {E::Action, "actionCon0", "Con&0", nullptr, nullptr, 0},
    {E::SubmenuEnd, nullptr, nullptr, nullptr, nullptr, 0},
    {E::Separator, nullptr, nullptr, nullptr, nullptr, 0},
    {E::Action, "actionBreakpoints", "Breakpoints", nullptr, nullptr, 0},
    {E::Action, "action_Trace_Buffer", "&Trace Buffer", nullptr, nullptr, checkable},

    {E::Menu, "menu_Breakpoint", "&Breakpoint", nullptr, nullptr, 0},
    {E::Action, "action_Add", "&Add", "Ctrl+B", nullptr, 0},
    {E::Action, "action_Remove", "&Remove", "Ctrl+R", nullptr, 0},
    {E::Action, "action_Clear_All", "&Clear All", nullptr, nullptr, 0},
    {E::Action, "action_Show_List", "&Show List", nullptr, nullptr, 0},

    {E::Menu, "menu_Settings", "&Settings", nullptr, nullptr, 0},
    {E::Action, "actionSet_Assembler_Path", "Set Assembler &Path", nullptr, nullptr, 0},
    {E::SubmenuBegin, "menuOn_Startup_Show", "On &Startup Show", nullptr, nullptr, 0},
    {E::Action, "action_Show_Messages_OnStart", "&Messages", nullptr, nullptr, checkable},
    {E::Action, "action_Show_Memory_OnStart", "M&emory", nullptr, nullptr, checkable},
    {E::Action, "action_Show_Registers_OnStart", "&Registers", nullptr, nullptr, checkable},
    {E::Action, "action_Show_Console_OnStart", "&Console", nullptr, nullptr, checkable},
    {E::SubmenuEnd, nullptr, nullptr, nullptr, nullptr, 0},
    {E::Action, "action_Check_for_new_version_on_launch", "&Check for new version on launch", nullptr, nullptr, checkable},
    {E::Separator, nullptr, nullptr, nullptr, nullptr, 0},
    {E::Action, "action_Display_Settings", "&Display Settings", nullptr, nullptr, 0},
    {E::Separator, nullptr, nullptr, nullptr, nullptr, 0},
    {E::Action, "action_Show_Settings_Path", "&Show Settings Path", nullptr, nullptr, 0},

    {E::Menu, "menu_Run", "&Run", nullptr, nullptr, 0},
    {E::Action, "action_Build", "&Build", "F8", nullptr, 0},
    {E::Action, "action_Run", "&Run", "F9", nullptr, appWideOnce},
    {E::Action, "action_Step", "&Step ", "F10", nullptr, appWide},
    {E::Action, "actionStep_Over", "Step &Over", "F11", nullptr, appWide},
    {E::Action, "actionRun_Until_Return", "Run &Until Return", "Shift+F9", nullptr, appWideOnce},
    {E::Separator, nullptr, nullptr, nullptr, nullptr, 0},
    {E::Action, "actionRese_t", "Rese&t", "Shift+F8", nullptr, 0},

    {E::Menu, "menuHelp", "Help", nullptr, nullptr, 0},
    {E::Action, "actionVelmar_Help", "Velmar &Help", "F1", nullptr, 0},
    {E::Action, "action_Assembler_Help", "A&ssembler Help", nullptr, nullptr, 0},
    {E::Action, "action_About", "&About Velmar", nullptr, nullptr, 0},
    {E::Action, "actionAbout_Qt", "About &Qt", nullptr, nullptr, 0},
};
// The count comes from the array itself, so adding a row to the table needs no other change.
const int menuTableSize = sizeof menuTable / sizeof menuTable[0];

// These actions get a shortcut and a name lookup like the rest but are placed in no menu.
const MenuEntry unplacedActions[] = {
    {E::Action, "actionDelete", "Delete", nullptr, nullptr, 0},
};
const int unplacedActionCount = sizeof unplacedActions / sizeof unplacedActions[0];

// The row order is the top-to-bottom order of the button column; each object name must match a GUI
// slot on_<name>_clicked, spelling included, for the by-name connection to reach it.
const MemoryButton memoryButtons[memoryButtonCount] = {
    {"UpTopButton", ":/icon/TopUp.ico"},
    {"UpBiglButton", ":/icon/BigUp.ico"},
    {"UpButton", ":/icon/Up.ico"},
    {"DownButton", ":/icon/Down.ico"},
    {"DownBigButton", ":/icon/BigDown.ico"},
    {"DownBotButton", ":/icon/BotDown.ico"},
};
// clang-format on

QAction* Ui::makeAction(QMainWindow* window, const MenuEntry& entry) {
    // Parented to the window, so the window owns and deletes the action.
    auto* action = new QAction(window);
    action->setObjectName(QString::fromLatin1(entry.objectName));
    // Translated under the QMainWindow context, so translations must be filed under that context
    // to be found.
    action->setText(QMainWindow::tr(entry.text));
    if (entry.toolTip) action->setToolTip(QMainWindow::tr(entry.toolTip));
    // A null shortcut leaves the action without one; otherwise the text is parsed by QKeySequence,
    // as in "Ctrl+Shift+Z" or "F8".
    if (entry.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
    action->setCheckable(entry.flags & MenuEntry::Checkable);
    action->setChecked(entry.flags & MenuEntry::Checked);
    // With this context the shortcut works in any window of the application, so F10 steps even
    // while the console dialog has focus.
    if (entry.flags & MenuEntry::ApplicationWide)
        action->setShortcutContext(Qt::ApplicationShortcut);
    // Qt repeats shortcuts by default; NoAutoRepeat turns that off, so holding F9 starts Run once
    // instead of repeatedly.
    action->setAutoRepeat(!(entry.flags & MenuEntry::NoAutoRepeat));
    // Shortcuts reach the window even while its menu bar is hidden.
    window->addAction(action);
    actions.insert(action->objectName(), action);
    return action;
}

void Ui::setupUi(QMainWindow* window) {
    // A name already set by the caller is kept; only an unnamed window gets the default.
    if (window->objectName().isEmpty()) window->setObjectName(QStringLiteral("Gui"));
    window->resize(1024, 768);
    window->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 13));
    window->setWindowIcon(QIcon(QStringLiteral(":/icon/Velmar.ico")));
    window->setIconSize(QSize(16, 16));
    window->setWindowTitle(QStringLiteral("MainWindow"));

    centralWidget = new QWidget(window);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    // The layout installs itself on centralWidget through its parent argument; no pointer to it is
    // kept.
    new QGridLayout(centralWidget);
    window->setCentralWidget(centralWidget);

    // The frame is a child of centralWidget but is not added to the grid layout here.
    memButtonFrame = new QFrame(centralWidget);
    memButtonFrame->setObjectName(QStringLiteral("MemButtonFrame"));
    memButtonFrame->setFrameShape(QFrame::StyledPanel);
    memButtonFrame->setFrameShadow(QFrame::Raised);
    memButtonFrame->setMinimumSize(26, 160);
    auto* buttonColumn = new QVBoxLayout(memButtonFrame);
    buttonColumn->setSpacing(0);
    buttonColumn->setContentsMargins(0, 0, 0, 0);
    for (const MemoryButton& entry : memoryButtons) {
        auto* button = new QToolButton(memButtonFrame);
        button->setObjectName(QString::fromLatin1(entry.objectName));
        button->setText(QStringLiteral("..."));
        button->setIcon(QIcon(QString::fromLatin1(entry.icon)));
        button->setIconSize(QSize(16, 16));
        buttonColumn->addWidget(button);
    }

    menuBar = new QMenuBar(window);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    window->setMenuBar(menuBar);
    // Used as a stack: a Menu entry resets it to just that menu, SubmenuBegin pushes and
    // SubmenuEnd pops, so the table must begin with a Menu entry and keep each submenu's Begin and
    // End paired within one menu.
    QVector<QMenu*> open; // the menu, then any submenu being filled
    for (int i = 0; i < menuTableSize; ++i) {
        const MenuEntry& entry = menuTable[i];
        switch (entry.kind) {
        case MenuEntry::Menu: {
            auto* menu = new QMenu(menuBar);
            menu->setObjectName(QString::fromLatin1(entry.objectName));
            menu->setTitle(QMainWindow::tr(entry.text));
            menuBar->addMenu(menu);
            menus.insert(menu->objectName(), menu);
            open = {menu};
            break;
        }
        // For example, menu_Select_Console is pushed onto View, actionCon0 goes into it, and the
        // SubmenuEnd pops back so the following separator and Breakpoints land in View again.
        case MenuEntry::SubmenuBegin: {
            // The submenu is created and owned by the current innermost menu, then registered by
            // name like a top-level menu.
            QMenu* submenu = open.last()->addMenu(QMainWindow::tr(entry.text));
            submenu->setObjectName(QString::fromLatin1(entry.objectName));
            menus.insert(submenu->objectName(), submenu);
            open.append(submenu);
            break;
        }
        case MenuEntry::SubmenuEnd:
            open.removeLast();
            break;
        case MenuEntry::Separator:
            open.last()->addSeparator();
            break;
        case MenuEntry::Action:
            // Actions and separators are appended in table order, so a row's position in menuTable
            // is its position in the menu.
            open.last()->addAction(makeAction(window, entry));
            break;
        }
    }
    // Created after the table so they follow the menu actions in the window's action list.
    for (int i = 0; i < unplacedActionCount; ++i)
        makeAction(window, unplacedActions[i]);

    statusBar = new QStatusBar(window);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    window->setStatusBar(statusBar);

    // Must come last: it wires each slot named on_<objectName>_<signal> to the child of that name
    // existing now, for example action_Open's triggered signal to on_action_Open_triggered.
    QMetaObject::connectSlotsByName(window);
}
