#pragma once

#include <QHash>
#include <QString>

class QAction;
class QFrame;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolButton;
class QWidget;

// One line of the menu table: a menu, an action, a separator or the bounds of
// a submenu, in the order they appear in the menu bar.
struct MenuEntry {
    enum Kind { Menu, Action, Separator, SubmenuBegin, SubmenuEnd };
    enum Flag : unsigned {
        Checkable = 1,
        Checked = 2,
        ApplicationWide = 4, // the shortcut works wherever the focus is
        NoAutoRepeat = 8,    // holding the key does not repeat the command
    };
    Kind kind;
    const char* objectName;
    const char* text;
    const char* shortcut;
    const char* toolTip;
    unsigned flags;
};

// The menu bar, top to bottom.
extern const MenuEntry menuTable[];
extern const int menuTableSize;

// Actions that belong to no menu.
extern const MenuEntry unplacedActions[];
extern const int unplacedActionCount;

// The memory navigation buttons beside the memory tables, top to bottom.
struct MemoryButton {
    const char* objectName;
    const char* icon;
};
constexpr int memoryButtonCount = 6;
extern const MemoryButton memoryButtons[memoryButtonCount];

// The form of the main window: its actions and menus, built from the table,
// the memory button frame, the menu bar and the status bar.
class Ui {
public:
    void setupUi(QMainWindow* window);

    QAction* action(const QString& objectName) const { return actions.value(objectName); }
    QMenu* menu(const QString& objectName) const { return menus.value(objectName); }
    const QHash<QString, QAction*>& allActions() const { return actions; }

    QWidget* centralWidget = nullptr;
    QFrame* memButtonFrame = nullptr;
    QMenuBar* menuBar = nullptr;
    QStatusBar* statusBar = nullptr;

private:
    QAction* makeAction(QMainWindow* window, const MenuEntry& entry);

    QHash<QString, QAction*> actions;
    QHash<QString, QMenu*> menus;
};
