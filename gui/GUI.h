#pragma once

#include "CodeEditor.h"
#include "ErrorCode.h"
#include "GuiForm.h"
#include "Preferences.h"
#include "SimulationLink.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>

class AdfReader;
class GuiConsoleForm;
class Highlighter;
class MemoryPanel;
class RegisterPanel;
class Console;
class HW;
class QAction;
class QFrame;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QTimer;
class Splitter;

// The main window: the source editor and listing, the register column, the
// messages pane and the memory panel, the menus and the file, build and load
// commands.
class GUI : public QMainWindow {
    Q_OBJECT

public:
    static constexpr const char* newSourceName = "new.asm";
    static constexpr int assemblerTimeoutMs = 60000;
    // runAssembler's answer when the assembler could not be started at all.
    static constexpr int launchFailed = -2;
    static constexpr int minimumFontPixels = 8;
    static constexpr int maximumFontPixels = 36;

    explicit GUI(QWidget* parent = nullptr);
    ~GUI() override;

    // The one main window of the process.
    static GUI* instance();

    // How the process ends: after a confirmed close (status 0) and when the
    // architecture file is missing (status -1). Tests put a recorder here.
    static void setProcessEnd(std::function<void(int)> end);

    // The parts that the commands work on.
    Ui& form() { return ui; }
    QAction* action(const QString& objectName) const { return ui.action(objectName); }
    CodeEditor* sourceEditor() const { return editor; }
    Highlighter* sourceHighlighter() const { return highlighter; }
    RegisterPanel* registerPanel() const { return registers; }
    MemoryPanel* memoryPanel() const { return memory; }
    QPlainTextEdit* listingView() const { return listing; }
    QTextEdit* messages() const { return messagesPane; }
    GuiConsoleForm* consoleForm() const { return consoleWindow; }
    QTabWidget* sourceTabWidget() const { return sourceTabs; }
    Splitter* mainSplitter() const { return vSplitter; }
    Splitter* topSplitter() const { return hTopSplitter; }
    Splitter* bottomSplitter() const { return hBottomSplitter; }
    Preferences& preferences() { return *prefs; }
    SimulationLink& simulation() { return *link; }
    const AdfReader& architecture() const { return *adf; }

    bool isSourceModified() const { return sourceModified; }
    bool isSourceNotBuilt() const { return sourceNotBuilt; }
    bool isObjectLoaded() const { return objectLoaded; }
    QString programName() const { return link->programName(); }

    // The program's argument: a ".asm" source is opened, a ".obj" object
    // loaded; anything else (".ASM" too) is ignored.
    void openCommandLineFile(const QString& argument);

    // File commands.
    bool confirmDiscard();
    bool saveAs();
    void loadSourceFile(const QString& path);
    void saveSourceFile(const QString& path);
    QString startDirectory();
    void updateWindowTitle();
    void zoomFont(int step);
    int fontPixelSize() const;

    // Build and load.
    QString findAssembler();
    QString chooseAssemblerPath();
    int runAssembler(const QString& program, const QStringList& arguments);
    bool logIsClean(const QString& path);
    void loadListingFile(const QString& path);
    void loadObjectFile(const QString& path);
    // Run control and breakpoints.
    // The address for Add and Remove: an eight-digit word-aligned hexadecimal
    // selection in the listing, else such a clipboard text (consumed), else
    // the user's answer; 0 for none.
    uint32_t getBreakpointAddress();
    void haltMachine();

    // How long one assembler run may take.
    void setAssemblerTimeout(int milliseconds) { assemblerTimeout = milliseconds; }

public slots:
    void openSource(const QString& fileName);
    void openSavedSourceFile(int index);
    bool openObj(const QString& fileName);
    void log(const QString& message);
    void Source_Changed();
    void setColors(const QColor& background, const QColor& text);
    void vSplitterMoved(int position, int index);
    void hTopSplitterMoved(int position, int index);
    void hBottomSplitterMoved(int position, int index);
    void activatePeriodicRefresh();
    void deactivatePeriodicRefresh();
    void updateRegisters();
    void ErrorMess(QString mess, bool fatal, errorCode code);
    void CreateGuiConsoleForm(Console* console, HW* device);
    void consoleWindowClosed(int index);
    void consoleWindowShown(int index);

    void on_action_Open_triggered();
    void on_action_New_triggered();
    void on_action_Save_triggered();
    void on_actionSave_As_triggered();
    void on_action_Close_triggered();
    void on_action_Load_triggered();

    void on_action_Undo_triggered();
    void on_action_Redo_triggered();
    void on_actionCu_t_triggered();
    void on_action_Copy_triggered();
    void on_action_Paste_triggered();
    void on_actionSelect_All_triggered();

    void on_action_Register_triggered(bool checked);
    void on_action_Memory_triggered(bool checked);
    void on_actionM_essages_triggered(bool checked);
    void on_actionC_onsole_triggered(bool checked);

    void on_actionSet_Assembler_Path_triggered();
    void on_action_Show_Messages_OnStart_triggered(bool checked);
    void on_action_Show_Memory_OnStart_triggered(bool checked);
    void on_action_Show_Registers_OnStart_triggered(bool checked);
    void on_action_Show_Console_OnStart_triggered(bool checked);
    void on_action_Check_for_new_version_on_launch_triggered(bool checked);
    void on_action_Show_Settings_Path_triggered();

    void on_action_Build_triggered();
    void on_action_Run_triggered();
    void on_action_Step_triggered();
    void on_actionStep_Over_triggered();
    void on_actionRun_Until_Return_triggered();
    void on_actionRese_t_triggered();

    void on_action_Add_triggered();
    void on_action_Remove_triggered();
    void on_action_Clear_All_triggered();
    void on_action_Show_List_triggered();
    void on_actionBreakpoints_triggered();

    void on_action_About_triggered();
    void on_actionAbout_Qt_triggered();

    // The memory button frame moves the table of the current memory tab.
    void on_UpTopButton_clicked();
    void on_UpBiglButton_clicked();
    void on_UpButton_clicked();
    void on_DownButton_clicked();
    void on_DownBigButton_clicked();
    void on_DownBotButton_clicked();

protected:
    void wheelEvent(QWheelEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPanes();
    void buildSplitters();
    void applyStartupVisibility();
    void connectSignals();
    void refreshRecentFileActions();
    void addRecentFile(const QString& path);
    void clearSource();
    void showSourceTab();
    void setTabStops();
    void applyRegisterToggle(bool on);
    void applyMemoryToggle(bool on);
    void storeStartupFlag(int pane, bool show);
    void markListingLine(uint32_t pc);
    void showBreakpointList();

    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<AdfReader> adf;
    Ui ui;
    std::unique_ptr<SimulationLink> link;

    QTabWidget* sourceTabs = nullptr;
    CodeEditor* editor = nullptr;
    Highlighter* highlighter = nullptr;
    QPlainTextEdit* listing = nullptr;
    // The register column: the header frame above the register tabs.
    RegisterPanel* registers = nullptr;
    QFrame* registerHeader = nullptr;
    QTabWidget* registerTabs = nullptr;
    QFrame* memoryFrame = nullptr;
    MemoryPanel* memory = nullptr;
    QTextEdit* messagesPane = nullptr;
    Splitter* hTopSplitter = nullptr;
    Splitter* hBottomSplitter = nullptr;
    Splitter* vSplitter = nullptr;
    // The window of the first console: the one the Console action shows.
    GuiConsoleForm* consoleWindow = nullptr;
    QTimer* refreshTimer = nullptr;
    QList<QAction*> recentFileActions;

    bool sourceModified = false;
    bool sourceNotBuilt = false;
    bool objectLoaded = false;
    // The object file loaded last, which Reset loads again.
    QString loadedObjectPath;
    // Swallows the change notification that start-up itself causes.
    bool ignoreNextChange = true;
    int assemblerTimeout = assemblerTimeoutMs;
    // Set by the update check when it finds a newer release.
    QString newerVersion;
};
