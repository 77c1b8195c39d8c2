/*
 * Drives the main window through WindowUnderTest, on top of a FixtureInstall that provides a
 * temporary installation and a work folder. WindowUnderTest reaches the window through operator->
 * and also records scripted dialogs and end statuses. init builds a new install and window before
 * every test function; cleanup destroys them and fails the test when the fixture's
 * unexpected-dialog counter is non-zero. Tests queue answers in dialogs.buttons and
 * dialogs.fileNames before triggering an action. They then check dialogs.shown, the files on disk,
 * the window title, the action check marks and the splitter section sizes.
 */
#include "DisplaySettingsDialog.h"
#include "GUI.h"
#include "NetworkManager.h"
#include "GuiTestMain.h"
#include "Paths.h"
#include "Splitter.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

// One row per QAction, found by object name. An empty shortcut means no key sequence.
// applicationWide means the shortcut context is Qt::ApplicationShortcut.
struct ExpectedAction {
    // Submenu titles such as "&Select Console" are matched here too, since the menu holding an
    // action may be a submenu.
    const char* menu; // title of the menu (or submenu) that holds it; null: none
    const char* objectName;
    const char* text;
    const char* shortcut;
    bool checkable;
    bool applicationWide;
    bool autoRepeat;
};

// clang-format off
const ExpectedAction expectedActions[] = {
    {"&File", "action_Open", "&Open", "Ctrl+O", false, false, true},
    {"&File", "action_New", "&New", "Ctrl+N", false, false, true},
    {"&File", "action_Save", "&Save", "Ctrl+S", false, false, true},
    {"&File", "actionSave_As", "Save &As", "", false, false, true},
    {"&File", "action_Close", "&Close", "Ctrl+W", false, false, true},
    {"&File", "action_Load", "&Load .obj", "", false, false, true},
    {"&File", "actionE_xit", "E&xit", "Ctrl+Q", false, false, true},
    {"&Edit", "action_Undo", "&Undo", "Ctrl+Z", false, false, true},
    {"&Edit", "action_Redo", "&Redo", "Ctrl+Shift+Z", false, false, true},
    {"&Edit", "actionCu_t", "Cu&t", "Ctrl+X", false, false, true},
    {"&Edit", "action_Copy", "&Copy", "Ctrl+C", false, false, true},
    {"&Edit", "action_Paste", "&Paste", "Ctrl+V", false, false, true},
    {"&Edit", "actionSelect_All", "Select &All", "Ctrl+A", false, false, true},
    {"&View", "action_Code", "&Code", "", true, false, true},
    {"&View", "action_Register", "&Register", "", true, false, true},
    {"&View", "action_Memory", "&Memory", "", true, false, true},
    {"&View", "actionM_essages", "M&essages", "", true, false, true},
    {"&View", "actionC_onsole", "C&onsole", "", true, false, true},
    {"&Select Console", "actionCon0", "Con&0", "", false, false, true},
    {"&View", "actionBreakpoints", "Breakpoints", "", false, false, true},
    {"&View", "action_Trace_Buffer", "&Trace Buffer", "", true, false, true},
    {"&Breakpoint", "action_Add", "&Add", "Ctrl+B", false, false, true},
    {"&Breakpoint", "action_Remove", "&Remove", "Ctrl+R", false, false, true},
    {"&Breakpoint", "action_Clear_All", "&Clear All", "", false, false, true},
    {"&Breakpoint", "action_Show_List", "&Show List", "", false, false, true},
    {"&Settings", "actionSet_Assembler_Path", "Set Assembler &Path", "", false, false, true},
    {"On &Startup Show", "action_Show_Messages_OnStart", "&Messages", "", true, false, true},
    {"On &Startup Show", "action_Show_Memory_OnStart", "M&emory", "", true, false, true},
    {"On &Startup Show", "action_Show_Registers_OnStart", "&Registers", "", true, false, true},
    {"On &Startup Show", "action_Show_Console_OnStart", "&Console", "", true, false, true},
    {"&Settings", "action_Check_for_new_version_on_launch", "&Check for new version on launch", "", true, false, true},
    {"&Settings", "action_Display_Settings", "&Display Settings", "", false, false, true},
    {"&Settings", "action_Show_Settings_Path", "&Show Settings Path", "", false, false, true},
    {"&Run", "action_Build", "&Build", "F8", false, false, true},
    {"&Run", "action_Run", "&Run", "F9", false, true, false},
    {"&Run", "action_Step", "&Step ", "F10", false, true, true},
    {"&Run", "actionStep_Over", "Step &Over", "F11", false, true, true},
    {"&Run", "actionRun_Until_Return", "Run &Until Return", "Shift+F9", false, true, false},
    {"&Run", "actionRese_t", "Rese&t", "Shift+F8", false, false, true},
    {"Help", "actionVelmar_Help", "Velmar &Help", "F1", false, false, true},
    {"Help", "action_Assembler_Help", "A&ssembler Help", "", false, false, true},
    {"Help", "action_About", "&About Velmar", "", false, false, true},
    {"Help", "actionAbout_Qt", "About &Qt", "", false, false, true},
    {nullptr, "actionDelete", "Delete", "", false, false, true},
};
// clang-format on

QString titleOfMenuHolding(QAction* action) {
    // Returns the title of the first QMenu among the action's associated widgets. It returns an
    // empty string when none is a menu, which matches a row whose menu is null.
    for (QWidget* widget : action->associatedWidgets())
        if (auto* menu = qobject_cast<QMenu*>(widget)) return menu->title();
    return QString();
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyActionHasItsTextShortcutAndMenu();
    void menuBarOrderAndToolTips();
    void fontAndIconsAreCompiledIn();
    void titleFollowsNameAndModifiedFlag();
    void unreadableSourceIsReportedAndChangesNothing();
    void saveKeepsTheFirstBackupAndWritesCodePage437();
    void saveIntoAVanishedFolderKeepsTheChanges();
    void saveAsAddsTheSuffix_data();
    void saveAsAddsTheSuffix();
    void confirmDiscardAnswers_data();
    void confirmDiscardAnswers();
    void newClearsTheSourceAfterConfirmation();
    void recentFilesAppearInTheFileMenu();
    void zoomStopsAtItsLimits();
    void editActionsBringTheSourceToTheFront();
    void colorsReachEveryTextPane();
    void displaySettingsApplyToTheOpenWindow();
    void updateCheckStartsFromThePreference();
    void logShowsTheMessagesPane();
    void viewTogglesAndSplittersStayInStep();
    void startupPanesFollowThePreferences();
    void startDirectoryPrefersLastFolderThenExamples();
    void aboutAndSettingsPathBoxes();
    void closeEndsTheProcessOnlyWhenAllowed();
    void missingArchitectureFileIsAConfigurationError();

private:
    std::unique_ptr<FixtureInstall> install;
    std::unique_ptr<WindowUnderTest> gui;
};

void MainWindowTest::init() {
    install = std::make_unique<FixtureInstall>();
    QVERIFY(install->isValid());
    gui = std::make_unique<WindowUnderTest>(*install);
}

void MainWindowTest::cleanup() {
    // The counter is read before the window is destroyed. Both resets run before the QCOMPARE, so
    // a failing comparison cannot skip the teardown.
    const int unexpected = gui ? gui->dialogs.unexpected : 0;
    gui.reset();
    install.reset();
    QCOMPARE(unexpected, 0);
}

void MainWindowTest::everyActionHasItsTextShortcutAndMenu() {
    for (const ExpectedAction& expected : expectedActions) {
        QAction* action = (*gui)->action(QString::fromLatin1(expected.objectName));
        // Stops at a missing action before any dereference, reporting its object name.
        QVERIFY2(action, expected.objectName);
        QCOMPARE(action->text(), QString::fromLatin1(expected.text));
        // Building both sides as QKeySequence compares the keys rather than their text. An empty
        // string gives the empty sequence that actions without a shortcut have.
        QCOMPARE(action->shortcut(), QKeySequence(QString::fromLatin1(expected.shortcut)));
        QCOMPARE(action->isCheckable(), expected.checkable);
        // Only whether the context is application-wide is compared, so any other context counts as
        // false.
        QCOMPARE(action->shortcutContext() == Qt::ApplicationShortcut, expected.applicationWide);
        QCOMPARE(action->autoRepeat(), expected.autoRepeat);
        QCOMPARE(titleOfMenuHolding(action),
                 QString::fromLatin1(expected.menu ? expected.menu : ""));
    }
    // Beyond the table's checkable flags, the Code view starts out checked.
    QVERIFY((*gui)->action("action_Code")->isChecked());
}

void MainWindowTest::menuBarOrderAndToolTips() {
    QStringList titles;
    // The menu bar's actions carry the menu titles in their display order.
    for (QAction* entry : gui->window().menuBar()->actions())
        titles.append(entry->text());
    QCOMPARE(titles,
             (QStringList{"&File", "&Edit", "&View", "&Breakpoint", "&Settings", "&Run", "Help"}));
    QCOMPARE((*gui)->action("action_Open")->toolTip(), QString("Open an Assembly Source (.asm)"));
    QCOMPARE((*gui)->action("action_Load")->toolTip(), QString("Avoids Build and Loads Source"));
    QCOMPARE(gui->window().objectName(), QString("Gui"));
}

void MainWindowTest::fontAndIconsAreCompiledIn() {
    QVERIFY(QFile::exists(":fonts/DejaVuSansMono.ttf"));
    // QFontInfo reports the font actually resolved, so this fails if the compiled-in font did not
    // load and another family was used.
    QCOMPARE(QFontInfo((*gui)->font()).family(), QString("DejaVu Sans Mono"));
    QVERIFY(!QPixmap(":/icon/Velmar.ico").isNull());
    // Each entry of memoryButtons must have an icon that loads and a QToolButton child with its
    // object name.
    for (const MemoryButton& button : memoryButtons) {
        QVERIFY2(!QPixmap(button.icon).isNull(), button.icon);
        QVERIFY((*gui)->findChild<QToolButton*>(button.objectName));
    }
}

void MainWindowTest::titleFollowsNameAndModifiedFlag() {
    // The title is "Velmar", the program name, then two spaces when unmodified; the second space
    // becomes an asterisk once the source is modified.
    QCOMPARE((*gui)->windowTitle(), QString("Velmar new.asm  "));
    QVERIFY(!(*gui)->isSourceModified());

    // The Run menu stays disabled until the source is first edited.
    QVERIFY(!(*gui)->form().menu("menu_Run")->isEnabled());
    // The very first edit counts.
    QTest::keyClicks((*gui)->sourceEditor(), "x");
    QVERIFY((*gui)->form().menu("menu_Run")->isEnabled());
    QVERIFY((*gui)->isSourceModified());
    QCOMPARE((*gui)->windowTitle(), QString("Velmar new.asm *"));

    const QString path = install->work("title.asm");
    QVERIFY(writeFile(path, "\taddi $t0,$zero,1\n"));
    // Answers are consumed in the order the dialogs appear: Discard for the unsaved-changes
    // question, then the path for the open dialog. The titles check below confirms that order.
    gui->dialogs.buttons.enqueue(QMessageBox::Discard);
    gui->dialogs.fileNames.enqueue(path);
    (*gui)->action("action_Open")->trigger();
    QCOMPARE(gui->dialogs.titles(), (QStringList{"Discard unsaved changes?", "Open File"}));
    QCOMPARE(gui->dialogs.shown[1].filter, QString("MIPS Assembler (*.asm *.s)"));
    // After opening, the title shows the full path, and the flags report the source as unmodified
    // but not yet built.
    QCOMPARE((*gui)->windowTitle(), QString("Velmar %1  ").arg(path));
    QVERIFY(!(*gui)->isSourceModified());
    QVERIFY((*gui)->isSourceNotBuilt());
    QCOMPARE((*gui)->sourceTabWidget()->currentIndex(), 0);
    // The file's final newline does not appear in the editor text.
    QCOMPARE(gui->source(), QString("\taddi $t0,$zero,1"));

    QTest::keyClicks((*gui)->sourceEditor(), "y");
    QCOMPARE((*gui)->windowTitle(), QString("Velmar %1 *").arg(path));
}

void MainWindowTest::unreadableSourceIsReportedAndChangesNothing() {
    QTest::keyClicks((*gui)->sourceEditor(), "kept");
    (*gui)->openSource(install->work("missing.asm"));
    QVERIFY(gui->messages().contains("Couldn't Open File"));
    QCOMPARE(gui->source(), QString("kept"));
    QVERIFY((*gui)->isSourceModified());
}

void MainWindowTest::saveIntoAVanishedFolderKeepsTheChanges() {
    const QString folder = install->work("gone");
    // The file is opened while its folder exists, and the folder is removed afterwards so that the
    // later save has nowhere to write.
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/prog.asm";
    QVERIFY(writeFile(path, "first\n"));
    (*gui)->openSource(path);
    QVERIFY(QDir(folder).removeRecursively());

    (*gui)->sourceEditor()->setPlainText("changed");
    (*gui)->action("action_Save")->trigger();
    // The failed save reports the same error, keeps the edits and the modified flag, and does not
    // recreate the folder.
    QVERIFY(gui->messages().contains("Couldn't Open File"));
    QVERIFY((*gui)->isSourceModified());
    QCOMPARE(gui->source(), QString("changed"));
    QVERIFY(!QFileInfo::exists(folder));
}

void MainWindowTest::saveKeepsTheFirstBackupAndWritesCodePage437() {
    const QString path = install->work("backup.asm");
    QVERIFY(writeFile(path, "first\n"));
    (*gui)->openSource(path);

    (*gui)->sourceEditor()->setPlainText(QString::fromUtf8("second \xC3\xA9"));
    (*gui)->action("action_Save")->trigger();
    // The non-ASCII character is written as its single code page byte rather than as UTF-8. The
    // previous contents are copied to the path with "~" appended.
    QCOMPARE(readFile(path), QByteArray("second \x82"));
    QCOMPARE(readFile(path + "~"), QByteArray("first\n"));
    QVERIFY(!(*gui)->isSourceModified());
    QCOMPARE((*gui)->windowTitle(), QString("Velmar %1  ").arg(path));

    (*gui)->sourceEditor()->setPlainText("third");
    (*gui)->action("action_Save")->trigger();
    QCOMPARE(readFile(path), QByteArray("third"));
    // The second save overwrites the file but leaves the backup holding the first contents, so
    // only the first save of a file makes a backup.
    QCOMPARE(readFile(path + "~"), QByteArray("first\n"));
    // Saving a file that already has a name asks nothing.
    QVERIFY(gui->dialogs.shown.isEmpty());

    // Reading back goes through the same code page.
    QVERIFY(writeFile(path, "caf\x82\n"));
    (*gui)->openSource(path);
    QCOMPARE(gui->source(), QString::fromUtf8("caf\xC3\xA9"));
}

void MainWindowTest::saveAsAddsTheSuffix_data() {
    // chosen is the name returned by the scripted file dialog; stored is the file expected on
    // disk. An empty pair stands for a cancelled dialog. The rows show the suffix check is case
    // sensitive.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("stored");
    QTest::newRow("no suffix") << "prog"
                               << "prog.asm";
    QTest::newRow("asm kept") << "prog.asm"
                              << "prog.asm";
    QTest::newRow("s kept") << "prog.s"
                            << "prog.s";
    QTest::newRow("upper case is no suffix") << "prog.ASM"
                                             << "prog.ASM.asm";
    QTest::newRow("cancelled") << ""
                               << "";
}

void MainWindowTest::saveAsAddsTheSuffix() {
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    (*gui)->sourceEditor()->setPlainText("text");
    // An unnamed source makes Save open the Save As dialog, and an empty QString returned from it
    // is taken as cancel.
    gui->dialogs.fileNames.enqueue(chosen.isEmpty() ? QString() : install->work(chosen));
    (*gui)->action("action_Save")->trigger();
    QCOMPARE(gui->dialogs.titles(), QStringList{"Save File As"});
    if (stored.isEmpty()) {
        QCOMPARE((*gui)->programName(), QString("new.asm"));
        QVERIFY((*gui)->isSourceModified());
        // After a cancel the name stays new.asm, the source stays modified, and nothing is written
        // to the work folder.
        QCOMPARE(QDir(install->work("")).entryList(QDir::Files), QStringList());
        return;
    }
    QCOMPARE((*gui)->programName(), install->work(stored));
    QCOMPARE(readFile(install->work(stored)), QByteArray("text"));
    QVERIFY(!(*gui)->isSourceModified());
    // A successful Save As puts the stored path at the front of the recent files.
    QCOMPARE((*gui)->preferences().recentFiles().value(0), install->work(stored));
}

void MainWindowTest::confirmDiscardAnswers_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<QByteArray>("fileAfter");
    // Each row holds the button answered, what confirmDiscard returns, and the file contents
    // afterwards. Only Save writes the edited text; Cancel is the only answer that refuses.
    QTest::newRow("save") << int(QMessageBox::Save) << true << QByteArray("edited");
    QTest::newRow("discard") << int(QMessageBox::Discard) << true << QByteArray("old");
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << QByteArray("old");
}

void MainWindowTest::confirmDiscardAnswers() {
    QFETCH(int, answer);
    QFETCH(bool, allowed);
    QFETCH(QByteArray, fileAfter);
    const QString path = install->work("discard.asm");
    QVERIFY(writeFile(path, "old"));
    (*gui)->openSource(path);
    // With nothing modified, confirmDiscard returns true without showing a box.
    QVERIFY((*gui)->confirmDiscard()); // nothing to lose yet: no question
    QVERIFY(gui->dialogs.shown.isEmpty());

    (*gui)->sourceEditor()->setPlainText("edited");
    gui->dialogs.buttons.enqueue(QMessageBox::StandardButton(answer));
    QCOMPARE((*gui)->confirmDiscard(), allowed);
    QCOMPARE(gui->dialogs.shown.size(), 1);
    const ScriptedDialogs::Shown& box = gui->dialogs.shown[0];
    QCOMPARE(box.title, QString("Discard unsaved changes?"));
    // The message names only the file name, not its folder.
    QCOMPARE(box.text, QString("You have not saved your changes to discard.asm.\n"
                               "This action will discard your work."));
    QCOMPARE(box.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // The box offers Save, Discard and Cancel, with Discard as the default button.
    QCOMPARE(box.defaultButton, QMessageBox::Discard);
    QCOMPARE(readFile(path), fileAfter);
}

void MainWindowTest::newClearsTheSourceAfterConfirmation() {
    const QString path = install->work("close.asm");
    QVERIFY(writeFile(path, "code"));
    (*gui)->openSource(path);
    (*gui)->listingView()->setPlainText("listing");
    (*gui)->sourceEditor()->setPlainText("changed");

    // Cancel on New leaves the edited text in place.
    gui->dialogs.buttons.enqueue(QMessageBox::Cancel);
    (*gui)->action("action_New")->trigger();
    QCOMPARE(gui->source(), QString("changed"));

    // Discard on Close empties the source and listing panes and resets the name, title and
    // modified flag to those of a new file.
    gui->dialogs.buttons.enqueue(QMessageBox::Discard);
    (*gui)->action("action_Close")->trigger();
    QCOMPARE(gui->source(), QString());
    QCOMPARE(gui->listing(), QString());
    QCOMPARE((*gui)->programName(), QString("new.asm"));
    QCOMPARE((*gui)->windowTitle(), QString("Velmar new.asm  "));
    QVERIFY(!(*gui)->isSourceModified());
}

void MainWindowTest::recentFilesAppearInTheFileMenu() {
    QStringList paths;
    // Opening the files in the order a, b, c lists them in the File menu newest first. Each entry
    // shows the file name and has the full path as its tool tip.
    for (const char* name : {"a.asm", "b.asm", "c.asm"}) {
        paths.append(install->work(name));
        QVERIFY(writeFile(paths.last(), name));
        (*gui)->openSource(paths.last());
    }
    QMenu* fileMenu = (*gui)->form().menu("menu_File");
    QStringList texts, tips;
    for (QAction* entry : fileMenu->actions())
        if (entry->objectName().startsWith("recentFile")) {
            texts.append(entry->text());
            tips.append(entry->toolTip());
        }
    QCOMPARE(texts, (QStringList{"c.asm", "b.asm", "a.asm"}));
    QCOMPARE(tips, (QStringList{paths[2], paths[1], paths[0]}));

    // Picking the third entry opens a.asm and moves it to the front.
    QAction* third = gui->window().findChild<QAction*>("recentFile2");
    QVERIFY(third);
    third->trigger();
    QCOMPARE((*gui)->programName(), paths[0]);
    QCOMPARE(gui->source(), QString("a.asm"));
    QCOMPARE(gui->window().findChild<QAction*>("recentFile0")->text(), QString("a.asm"));
}

void MainWindowTest::zoomStopsAtItsLimits() {
    // 13 points read as 16 pixels.
    QCOMPARE((*gui)->fontPixelSize(), 16);
    // Twenty steps down from 16 pixels stop at 8, forty steps up stop at 36, and a step of 0
    // changes nothing.
    for (int i = 0; i < 20; ++i)
        (*gui)->zoomFont(-1);
    QCOMPARE((*gui)->fontPixelSize(), 8);
    for (int i = 0; i < 40; ++i)
        (*gui)->zoomFont(+1);
    QCOMPARE((*gui)->fontPixelSize(), 36);
    (*gui)->zoomFont(0);
    QCOMPARE((*gui)->fontPixelSize(), 36);

    // Control and the wheel zoom too.
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&gui->window(), &wheel);
    QCOMPARE((*gui)->fontPixelSize(), 35);
    const qreal eightSpaces = QFontMetricsF((*gui)->font()).horizontalAdvance(' ') * 8;
    // The tab stop follows the zoom and stays eight space widths of the current font.
    QCOMPARE((*gui)->sourceEditor()->tabStopDistance(), eightSpaces);
}

void MainWindowTest::editActionsBringTheSourceToTheFront() {
    (*gui)->sourceEditor()->setPlainText("one two");
    (*gui)->sourceTabWidget()->setCurrentIndex(1);
    (*gui)->action("actionSelect_All")->trigger();
    QCOMPARE((*gui)->sourceTabWidget()->currentIndex(), 0);
    QCOMPARE((*gui)->sourceEditor()->textCursor().selectedText(), QString("one two"));

    (*gui)->sourceTabWidget()->setCurrentIndex(1);
    (*gui)->action("actionCu_t")->trigger();
    QCOMPARE((*gui)->sourceTabWidget()->currentIndex(), 0);
    QCOMPARE(gui->source(), QString());
    (*gui)->action("action_Paste")->trigger();
    (*gui)->action("action_Paste")->trigger();
    // Two pastes after the cut give the text twice. Undo removes only the last paste, and Redo
    // restores it.
    QCOMPARE(gui->source(), QString("one twoone two"));
    (*gui)->action("action_Undo")->trigger();
    QCOMPARE(gui->source(), QString("one two"));
    (*gui)->action("action_Redo")->trigger();
    QCOMPARE(gui->source(), QString("one twoone two"));
}

void MainWindowTest::colorsReachEveryTextPane() {
    // Start-up applies the stored background and the default token colour.
    QCOMPARE((*gui)->sourceEditor()->palette().color(QPalette::Base), QColor(255, 255, 255));
    // A fresh window starts with a white base and black text.
    QCOMPARE((*gui)->listingView()->palette().color(QPalette::Text), QColor(0, 0, 0));

    (*gui)->setColors(QColor(10, 20, 30), QColor(200, 210, 220));
    for (QWidget* pane : {static_cast<QWidget*>((*gui)->sourceEditor()),
                          static_cast<QWidget*>((*gui)->listingView()),
                          static_cast<QWidget*>((*gui)->messages())}) {
        for (QPalette::ColorGroup group :
             {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QCOMPARE(pane->palette().color(group, QPalette::Base), QColor(10, 20, 30));
            QCOMPARE(pane->palette().color(group, QPalette::Text), QColor(200, 210, 220));
        }
    }
}

void MainWindowTest::displaySettingsApplyToTheOpenWindow() {
    (*gui)->action("action_Display_Settings")->trigger();
    auto* dialog = (*gui)->findChild<DisplaySettingsDialog*>();
    QVERIFY(dialog != nullptr);
    QVERIFY(dialog->isVisible());
    // A background chosen in the dialog reaches every text pane at once and is
    // saved; the default text colour follows in the same way.
    emit dialog->setBackgroundColor(QColor(10, 20, 30));
    emit dialog->setDefaultTextColor(QColor(200, 210, 220));
    for (QWidget* pane : {static_cast<QWidget*>((*gui)->sourceEditor()),
                          static_cast<QWidget*>((*gui)->listingView()),
                          static_cast<QWidget*>((*gui)->messages())}) {
        QCOMPARE(pane->palette().color(QPalette::Base), QColor(10, 20, 30));
        QCOMPARE(pane->palette().color(QPalette::Text), QColor(200, 210, 220));
    }
    dialog->close();
}

void MainWindowTest::updateCheckStartsFromThePreference() {
    // The preference is on by default: the check has started with approach 0
    // (the suite points it at a closed local port).
    auto* check = (*gui)->findChild<NetworkManager*>();
    QVERIFY(check != nullptr);
    QCOMPARE(check->currentApproach(), 0);
    QVERIFY((*gui)->action("action_Check_for_new_version_on_launch")->isChecked());

    // The menu item only stores the choice for the next start.
    (*gui)->action("action_Check_for_new_version_on_launch")->trigger();
    // Triggering the checked action clears it and the stored preference with it. The running check
    // started earlier is not examined here.
    QVERIFY(!(*gui)->preferences().checkForNewVersions());
}

void MainWindowTest::logShowsTheMessagesPane() {
    // Messages starts hidden, with the main splitter's lower section at zero.
    QVERIFY(!(*gui)->action("actionM_essages")->isChecked());
    QCOMPARE((*gui)->mainSplitter()->sectionSize(1), 0);
    (*gui)->log("first");
    (*gui)->log("second");
    QVERIFY((*gui)->action("actionM_essages")->isChecked());
    QVERIFY((*gui)->mainSplitter()->sectionSize(1) > 0);
    QVERIFY((*gui)->bottomSplitter()->sectionSize(0) > 0);
    // Each log call opens the pane, and entries are joined by single newlines.
    QCOMPARE(gui->messages(), QString("first\nsecond"));
}

// The top splitter's section 1 holds Registers, and the main splitter's section 1 is the lower
// half. The bottom splitter's section 0 holds Messages and its section 1 holds Memory. The lower
// half stays open while either of the two bottom panes is shown.
void MainWindowTest::viewTogglesAndSplittersStayInStep() {
    Splitter* top = (*gui)->topSplitter();
    Splitter* bottom = (*gui)->bottomSplitter();
    Splitter* main = (*gui)->mainSplitter();
    QCOMPARE(top->sectionSize(1), 0);

    (*gui)->action("action_Register")->trigger();
    QVERIFY((*gui)->action("action_Register")->isChecked());
    QVERIFY(top->sectionSize(1) > 0);
    (*gui)->action("action_Register")->trigger();
    QCOMPARE(top->sectionSize(1), 0);

    (*gui)->action("action_Memory")->trigger();
    QVERIFY(main->sectionSize(1) > 0);
    QVERIFY(bottom->sectionSize(1) > 0);
    QCOMPARE(bottom->sectionSize(0), 0); // Messages still off
    (*gui)->action("actionM_essages")->trigger();
    QVERIFY(bottom->sectionSize(0) > 0);
    (*gui)->action("action_Memory")->trigger();
    QCOMPARE(bottom->sectionSize(1), 0);
    QVERIFY(main->sectionSize(1) > 0); // Messages keeps the lower half open
    (*gui)->action("actionM_essages")->trigger();
    QCOMPARE(main->sectionSize(1), 0);

    // Dragging a splitter moves the check marks.
    (*gui)->action("action_Memory")->trigger();
    (*gui)->action("actionM_essages")->trigger();
    QList<int> sizes = bottom->sizes();
    // setSizes does not emit splitterMoved, so the test calls the window's moved slot itself to
    // simulate a drag.
    bottom->setSizes({0, sizes[0] + sizes[1]});
    (*gui)->hBottomSplitterMoved(0, 1);
    QVERIFY(!(*gui)->action("actionM_essages")->isChecked());
    QVERIFY((*gui)->action("action_Memory")->isChecked());

    sizes = main->sizes();
    main->setSizes({sizes[0] + sizes[1], 0});
    (*gui)->vSplitterMoved(0, 1);
    QVERIFY(!(*gui)->action("action_Memory")->isChecked());

    sizes = top->sizes();
    // Dragging 400 pixels into the register section checks its action, and dragging it to zero
    // clears it again.
    top->setSizes({sizes[0] - 400, 400});
    (*gui)->hTopSplitterMoved(0, 1);
    QVERIFY((*gui)->action("action_Register")->isChecked());
    sizes = top->sizes();
    top->setSizes({sizes[0] + sizes[1], 0});
    (*gui)->hTopSplitterMoved(0, 1);
    QVERIFY(!(*gui)->action("action_Register")->isChecked());
    QCOMPARE(top->sectionSize(1), 0);
}

void MainWindowTest::startupPanesFollowThePreferences() {
    (*gui)->action("action_Show_Memory_OnStart")->trigger();
    (*gui)->action("action_Show_Registers_OnStart")->trigger();
    // Triggering the start-up actions changes the stored preferences at once.
    QVERIFY((*gui)->preferences().showOnStartup(Preferences::MemoryPane));
    QVERIFY((*gui)->preferences().showOnStartup(Preferences::RegistersPane));

    // A second window reads the saved file (the fixture removes it first, so
    // build this one directly).
    GUI second;
    // The new window shows the panes chosen for start-up and leaves Messages hidden.
    QVERIFY(second.action("action_Memory")->isChecked());
    QVERIFY(second.action("action_Register")->isChecked());
    QVERIFY(!second.action("actionM_essages")->isChecked());
    QVERIFY(second.action("action_Show_Memory_OnStart")->isChecked());
    QVERIFY(second.topSplitter()->sectionSize(1) > 0);
    QVERIFY(second.mainSplitter()->sectionSize(1) > 0);
}

void MainWindowTest::startDirectoryPrefersLastFolderThenExamples() {
    // No examples installed and no last folder: the dialog's own default.
    QCOMPARE((*gui)->startDirectory(), QString());

    const QString examples = install->path("Velmar2/example_code");
    QVERIFY(writeFile(examples + "/hello.asm", "hello"));
    // Once the examples folder holds a file, it is returned in native separators.
    QCOMPARE((*gui)->startDirectory(), QDir::toNativeSeparators(examples));
    // Checks that writeFile created the folder with that single file.
    QVERIFY(QDir(examples).entryList(QDir::Files) == QStringList{"hello.asm"});

    (*gui)->openSource(examples + "/hello.asm");
    // After opening a file from the examples folder the answer is unchanged.
    QCOMPARE((*gui)->startDirectory(), QDir::toNativeSeparators(examples));
    (*gui)->preferences().setLastOpenedDir(install->work(""));
    // A last-opened folder set in the preferences is returned as stored.
    QCOMPARE((*gui)->startDirectory(), install->work(""));
}

void MainWindowTest::aboutAndSettingsPathBoxes() {
    (*gui)->action("action_About")->trigger();
    (*gui)->action("actionAbout_Qt")->trigger();
    // Only the settings path box takes an answer from the queue; the two about boxes are recorded
    // without one.
    gui->dialogs.buttons.enqueue(QMessageBox::Ok);
    (*gui)->action("action_Show_Settings_Path")->trigger();
    QCOMPARE(gui->dialogs.titles(), (QStringList{"About Velmar", " Velmar ", "Settings Path"}));
    const QString about = gui->dialogs.shown[0].text;
    // The about text is checked by its start and by fragments rather than compared in full.
    QVERIFY(about.startsWith("<p>Velmar Version 2.04.1348"));
    QVERIFY(about.contains("<br> This Program is a simulator for the MIPS R2000 assembly "
                           "language. </p><p>"));
    QVERIFY(about.contains("Velmar homepage: <a href="));
    QCOMPARE(gui->dialogs.shown[2].text,
             "Your settings are stored in a JSON file at:\n" + settingsFilePath());
}

void MainWindowTest::closeEndsTheProcessOnlyWhenAllowed() {
    (*gui)->sourceEditor()->setPlainText("unsaved");
    gui->dialogs.buttons.enqueue(QMessageBox::Cancel);
    // With unsaved text, answering Cancel keeps the window open and records no end status. The
    // question defaults to Cancel.
    QVERIFY(!gui->window().close());
    QVERIFY(gui->endStatuses.isEmpty());
    QCOMPARE(gui->dialogs.shown.last().title, QString("Quit without saving?"));
    QCOMPARE(gui->dialogs.shown.last().defaultButton, QMessageBox::Cancel);

    gui->dialogs.buttons.enqueue(QMessageBox::Ok);
    (*gui)->action("actionE_xit")->trigger();
    // Exit answered with Ok records end status 0.
    QCOMPARE(gui->endStatuses, QList<int>{0});

    // Nothing unsaved: no question at all.
    gui->dialogs.buttons.enqueue(QMessageBox::Discard);
    (*gui)->action("action_Close")->trigger();
    QVERIFY(!(*gui)->isSourceModified());
    gui->dialogs.shown.clear();
    (*gui)->show();
    // With nothing modified, closing asks nothing and records a second status of 0.
    QVERIFY(gui->window().close());
    QVERIFY(gui->dialogs.shown.isEmpty());
    QCOMPARE(gui->endStatuses, (QList<int>{0, 0}));
}

void MainWindowTest::missingArchitectureFileIsAConfigurationError() {
    // Without this file the window constructor reports a configuration error offering only Abort,
    // and records end status -1.
    QVERIFY(QFile::remove(install->asmFolder() + "/Mips2.adf"));
    WindowUnderTest broken(*install);
    QCOMPARE(broken.endStatuses, QList<int>{-1});
    QCOMPARE(broken.dialogs.titles(), QStringList{"Velmar Configuration Error"});
    QCOMPARE(broken.dialogs.shown[0].text,
             QString("Velmar has failed to locate the file Mips2.adf, which should exist at "
                     "/opt/Velmar2/asm/Mips2.adf.\nPlease reinstall the program or replace the "
                     "file."));
    QCOMPARE(broken.dialogs.shown[0].buttons, QMessageBox::Abort);
    broken.dialogs.unexpected = 0;
}

// QApplication is needed because this suite builds widgets.
VELMAR_TEST_MAIN_WITH(MainWindowTest, QApplication)
#include "MainWindowTest.moc"
