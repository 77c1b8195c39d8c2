/*
 * Drives the main window's Build, Load and command-line entry points on a fixture installation,
 * then checks messages, listing, files on disk and machine state. init gives each test a fresh
 * FixtureInstall and WindowUnderTest; cleanup destroys both and then fails the test if the
 * window's dialogs counted anything unexpected. Tests install the real assembler, a shell script
 * from fakeAssembler whose log, signature and exit code set the verdict, or nothing at all to
 * reach the path prompts.
 */
#include "GUI.h"
#include "GuiTestMain.h"
#include "Machine.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace {

// Two instructions before main put main at 0x00400004, the pc expected once the object loads; jr
// fills 0x00400008.
const char* const goodSource = "\t.text\n"
                               "start:\taddi $t0,$zero,1\n"
                               "\t.globl main\n"
                               "main:\taddi $t0,$zero,5\n"
                               "\tjr $ra\n";

// A stand-in assembler: writes the four output files beside the source the
// way the real one names them, with the given log lines, signature and exit
// code. $2 is the source path.
QByteArray fakeAssembler(int logLines, const QByteArray& signature, int exitCode,
                         bool writeSignature = true) {
    // ${2%.*} drops the last extension of the source path, so prog.asm gives the stem prog for
    // every output; the log is emptied first so the appended lines are the only ones.
    QByteArray body = "base=\"${2%.*}\"\n: > \"$base.log\"\n";
    for (int i = 0; i < logLines; ++i)
        body += "echo \"log line " + QByteArray::number(i + 1) + "\" >> \"$base.log\"\n";
    body += "echo '    1 00400000 00000000\tfrom fake' > \"$base.lst\"\n";
    body += "echo '*00400000' > \"$base.obj\"\n";
    // With writeSignature false no .sig file exists at all, which is how
    // missingSignatureStopsTheBuild reaches the open failure.
    if (writeSignature) body += "printf '" + signature + "\\n' > \"$base.sig\"\n";
    body += "exit " + QByteArray::number(exitCode) + "\n";
    return body;
}

} // namespace

class BuildAndLoadTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void realBuildShowsTheListing();
    void sSourceBuildsIntoItsOwnNames();
    void failingBuildShowsTheLogInTheListingTab();
    void verdictNeedsExitCodeFourLineLogAndSignature_data();
    void verdictNeedsExitCodeFourLineLogAndSignature();
    void missingSignatureStopsTheBuild();
    void launchFailureRetriesTheFixedPathOnce();
    void timedOutAssemblerIsKilledAndTheBuildFails();
    void crashedAssemblerShowsItsOutput();
    void askingForTheAssemblerWhenNoneIsFound();
    void setAssemblerPathStoresOnlyExecutables();
    void unsavedNewSourceAsksForANameFirst();
    void loadObjTakesItsCompanions();
    void loadObjCommandReportsRefusedFiles();
    void commandLineOpensSourcesAndObjects();

private:
    QString writeSource(const QString& name, const QByteArray& text);
    void build() { (*gui)->action("action_Build")->trigger(); }

    std::unique_ptr<FixtureInstall> install;
    std::unique_ptr<WindowUnderTest> gui;
};

void BuildAndLoadTest::init() {
    install = std::make_unique<FixtureInstall>();
    QVERIFY(install->isValid());
    gui = std::make_unique<WindowUnderTest>(*install);
}

void BuildAndLoadTest::cleanup() {
    // The count is read before gui is reset because the dialogs live inside it, and compared only
    // after both resets so a failing QCOMPARE, which returns early, still tears everything down. A
    // null gui, left when init's QVERIFY failed, counts as zero.
    const int unexpected = gui ? gui->dialogs.unexpected : 0;
    gui.reset();
    install.reset();
    QCOMPARE(unexpected, 0);
}

QString BuildAndLoadTest::writeSource(const QString& name, const QByteArray& text) {
    // The file is also opened in the editor, so the next build assembles it under this name.
    const QString path = install->work(name);
    writeFile(path, text);
    (*gui)->openSource(path);
    return path;
}

void BuildAndLoadTest::realBuildShowsTheListing() {
    QVERIFY(install->installAssembler());
    const QString path = writeSource("prog.asm", goodSource);
    // An edit is saved before the assembler runs.
    (*gui)->sourceEditor()->appendPlainText("\taddi $t0,$t0,1");
    build();

    const QString assembler = install->asmFolder() + "/Assembler";
    QVERIFY2(gui->messages().contains("Starting assembler at " + assembler),
             qPrintable(gui->messages()));
    QVERIFY(gui->messages().contains("Assembly Complete with rv=0"));
    QCOMPARE((*gui)->sourceTabWidget()->currentIndex(), 1);
    QVERIFY(gui->listing().contains("main:\taddi $t0,$zero,5"));
    // 0040000c holds the appended line after start, main and jr; addi $t0,$t0,1 encodes opcode 8,
    // rs 8, rt 8, immediate 1 as 0x21080001, proving the saved edit was assembled.
    QVERIFY(gui->listing().contains("0040000c 21080001", Qt::CaseInsensitive));
    // The signature file is gone after the verdict, while the object stays and records main as a
    // global at 0x00400004.
    QVERIFY(!QFile::exists(install->work("prog.sig")));
    QVERIFY(QFile::exists(install->work("prog.obj")));
    QVERIFY(readFile(install->work("prog.obj")).contains("G00400004 main"));
    QVERIFY(readFile(path).endsWith("\taddi $t0,$t0,1"));
    QVERIFY(!(*gui)->isSourceModified());
    QVERIFY(!(*gui)->isSourceNotBuilt());
    QVERIFY((*gui)->isObjectLoaded());
    QVERIFY((*gui)->simulation().codeLoaded());
    QCOMPARE((*gui)->simulation().machine().pc(), 0x00400004u);
    // The path found beside the installation served this build only.
    QCOMPARE((*gui)->preferences().assemblerPath(), QString());
}

void BuildAndLoadTest::sSourceBuildsIntoItsOwnNames() {
    QVERIFY(install->installAssembler());
    writeSource("short.s", goodSource);
    build();
    QVERIFY(gui->listing().contains("main:\taddi $t0,$zero,5"));
    // A .s source also loses just its extension, so the outputs are short.* rather than short.s.*.
    for (const char* name : {"short.log", "short.lst", "short.obj"})
        QVERIFY2(QFile::exists(install->work(name)), name);
    QVERIFY(!QFile::exists(install->work("short.sig")));
}

void BuildAndLoadTest::failingBuildShowsTheLogInTheListingTab() {
    QVERIFY(install->installAssembler());
    writeSource("bad.asm", "main:\tbogus $t0\n");
    (*gui)->listingView()->setPlainText("previous listing");
    build();
    QCOMPARE((*gui)->sourceTabWidget()->currentIndex(), 1);
    QVERIFY2(gui->listing().contains("line 1 "), qPrintable(gui->listing()));
    QVERIFY(!gui->listing().contains("previous listing"));
    QVERIFY((*gui)->isSourceNotBuilt());
    QVERIFY(!(*gui)->isObjectLoaded());
    QVERIFY(!QFile::exists(install->work("bad.sig")));
}

void BuildAndLoadTest::verdictNeedsExitCodeFourLineLogAndSignature_data() {
    QTest::addColumn<int>("logLines");
    QTest::addColumn<QByteArray>("signature");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("succeeds");
    // Success needs exit code 0, exactly four log lines and a signature other than fail; failed
    // passes, so fail is not matched as a prefix or substring.
    QTest::newRow("clean") << 4 << QByteArray() << 0 << true;
    QTest::newRow("five log lines") << 5 << QByteArray() << 0 << false;
    QTest::newRow("three log lines") << 3 << QByteArray() << 0 << false;
    QTest::newRow("signature fail") << 4 << QByteArray("fail") << 0 << false;
    QTest::newRow("signature failed is not fail") << 4 << QByteArray("failed") << 0 << true;
    QTest::newRow("exit code 1") << 4 << QByteArray() << 1 << false;
}

void BuildAndLoadTest::verdictNeedsExitCodeFourLineLogAndSignature() {
    QFETCH(int, logLines);
    QFETCH(QByteArray, signature);
    QFETCH(int, exitCode);
    QFETCH(bool, succeeds);
    QVERIFY(install->installScript("Assembler", fakeAssembler(logLines, signature, exitCode)));
    writeSource("v.asm", "\tnop\n");
    build();
    // The completion message carries the exit code whatever the verdict; success shows the .lst
    // text in the listing, failure the log.
    QVERIFY(gui->messages().contains(QString("Assembly Complete with rv=%1").arg(exitCode)));
    QCOMPARE(gui->listing().contains("from fake"), succeeds);
    QCOMPARE(gui->listing().contains("log line 1"), !succeeds);
    QCOMPARE((*gui)->isSourceNotBuilt(), !succeeds);
    QVERIFY(!QFile::exists(install->work("v.sig")));
}

void BuildAndLoadTest::missingSignatureStopsTheBuild() {
    QVERIFY(install->installScript("Assembler", fakeAssembler(4, "", 0, false)));
    writeSource("nosig.asm", "\tnop\n");
    build();
    QVERIFY(gui->messages().contains("Assembly failure: Couldn't Open SigFile: " +
                                     install->work("nosig.sig")));
    // Without a signature the listing is never filled and the editor tab, index 0, stays current.
    QCOMPARE(gui->listing(), QString());
    QCOMPARE((*gui)->sourceTabWidget()->currentIndex(), 0);
}

void BuildAndLoadTest::launchFailureRetriesTheFixedPathOnce() {
    // Executable, but no program the system can start.
    QVERIFY(writeFile(install->asmFolder() + "/Assembler", QByteArray("\x7f"
                                                                      "ELF garbage")));
    // The owner execute bit lets the garbage file pass as executable, so it fails only at launch;
    // the window then tries its fixed installation path once and gives up with no completion
    // message.
    QFile::setPermissions(install->asmFolder() + "/Assembler",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeSource("launch.asm", "\tnop\n");
    build();
    const QString messages = gui->messages();
    QVERIFY2(messages.contains("Failed to launch the assembler at " + install->asmFolder() +
                               "/Assembler"),
             qPrintable(messages));
    QVERIFY(messages.contains("Starting assembler at /opt/Velmar2/asm/Assembler"));
    QVERIFY(messages.contains("Failed to launch the assembler: /opt/Velmar2/asm/Assembler"));
    QVERIFY(!messages.contains("Assembly Complete"));
}

void BuildAndLoadTest::timedOutAssemblerIsKilledAndTheBuildFails() {
    // The script leaves good files, then hangs: a time-out is still a failure.
    QVERIFY(install->installScript(
        "Assembler", fakeAssembler(4, "", 0).replace("exit 0", "echo partial; exec sleep 30")));
    // The script writes good outputs, then execs sleep, so the started process itself sleeps 30
    // seconds and must be killed; those outputs must still not be loaded.
    writeSource("slow.asm", "\tnop\n");
    gui->window().setAssemblerTimeout(500);
    QElapsedTimer clock;
    clock.start();
    build();
    // Returning well inside the 30-second sleep shows the process was killed; partial, printed
    // before the hang, still reaches the messages.
    QVERIFY(clock.elapsed() < 10000);
    const QString messages = gui->messages();
    QVERIFY(messages.contains("Assembler Timed Out: The assembler should never take more than a "
                              "minute to finish; it's likely in an infinite loop, sorry"));
    QVERIFY(messages.contains("partial"));
    QVERIFY(!gui->listing().contains("from fake"));
    QVERIFY((*gui)->isSourceNotBuilt());
}

void BuildAndLoadTest::crashedAssemblerShowsItsOutput() {
    // kill -SEGV $$ ends the shell by a signal after it wrote to stdout and stderr; both must
    // reach the messages.
    QVERIFY(install->installScript(
        "Assembler", fakeAssembler(4, "", 0).replace("exit 0", "echo said; echo moaned >&2; "
                                                               "kill -SEGV $$")));
    writeSource("crash.asm", "\tnop\n");
    build();
    const QString messages = gui->messages();
    QVERIFY2(messages.contains("Assembly Crashed with rv="), qPrintable(messages));
    QVERIFY(messages.contains("said"));
    QVERIFY(messages.contains("moaned"));
    QVERIFY(!gui->listing().contains("from fake"));
}

void BuildAndLoadTest::askingForTheAssemblerWhenNoneIsFound() {
    writeSource("none.asm", "\tnop\n");
    // With no assembler found, the build shows an Ok-only notice, then a file prompt preset to the
    // installed location; the empty answer gives an empty path, hence the double space in the
    // message.
    gui->dialogs.buttons.enqueue(QMessageBox::Ok);
    gui->dialogs.fileNames.enqueue(QString());
    build();
    QCOMPARE(gui->dialogs.titles(), (QStringList{"Assembler Path Needed", "Set Assembler Path"}));
    QCOMPARE(gui->dialogs.shown[0].buttons, QMessageBox::Ok);
    QCOMPARE(gui->dialogs.shown[1].text, install->asmFolder() + "/Assembler");
    QVERIFY(gui->messages().contains("Assembler at  is invalid.\nAssembler not found at "));

    // Cancelling the notice still leaves the not-found message as the last one.
    gui->dialogs.buttons.enqueue(QMessageBox::Cancel);
    build();
    QVERIFY(gui->messages().endsWith("Assembler not found at "));
}

void BuildAndLoadTest::setAssemblerPathStoresOnlyExecutables() {
    QVERIFY(install->installScript("mine", fakeAssembler(4, "", 0)));
    const QString mine = install->asmFolder() + "/mine";
    const QString plain = install->work("plain.txt");
    QVERIFY(writeFile(plain, "x"));

    // An existing but non-executable file is rejected and the preference stays empty; an
    // executable is stored and written to the settings file, since a fresh Preferences on that
    // file reads it back.
    gui->dialogs.fileNames.enqueue(plain);
    (*gui)->action("actionSet_Assembler_Path")->trigger();
    QVERIFY(gui->messages().contains("Assembler at " + plain + " is invalid."));
    QCOMPARE((*gui)->preferences().assemblerPath(), QString());

    gui->dialogs.fileNames.enqueue(mine);
    (*gui)->action("actionSet_Assembler_Path")->trigger();
    QCOMPARE((*gui)->preferences().assemblerPath(), mine);
    QCOMPARE(Preferences((*gui)->preferences().settingsFilePath()).assemblerPath(), mine);

    // The preference wins over the installed place.
    QVERIFY(install->installAssembler());
    writeSource("pref.asm", "\tnop\n");
    build();
    QVERIFY(gui->messages().contains("Starting assembler at " + mine));
    QVERIFY(gui->listing().contains("from fake"));
}

void BuildAndLoadTest::unsavedNewSourceAsksForANameFirst() {
    QVERIFY(install->installAssembler());
    // Even an untouched new source is named before the assembler runs.
    gui->dialogs.fileNames.enqueue(QString());
    // An empty answer to Save File As cancels the build, whether the new source is untouched or
    // typed into; the assembler never starts.
    build();
    QTest::keyClicks((*gui)->sourceEditor(), "\tnop");
    gui->dialogs.fileNames.enqueue(QString());
    build();
    QCOMPARE(gui->dialogs.titles(), (QStringList{"Save File As", "Save File As"}));
    QVERIFY(!gui->messages().contains("Starting assembler"));

    (*gui)->sourceEditor()->setPlainText(goodSource);
    // A name without extension is saved as named.asm, then built.
    gui->dialogs.fileNames.enqueue(install->work("named"));
    build();
    QCOMPARE((*gui)->programName(), install->work("named.asm"));
    QVERIFY(gui->listing().contains("main:\taddi $t0,$zero,5"));
}

void BuildAndLoadTest::loadObjTakesItsCompanions() {
    QVERIFY(writeFile(install->work("both.obj"), "*00400000\n"));
    QVERIFY(writeFile(install->work("both.asm"), "the source\n"));
    QVERIFY(writeFile(install->work("both.lst"), "the listing\n"));
    // Opening an object loads the same-named .asm and .lst beside it and makes the .asm the
    // program name, so the source counts as built.
    QVERIFY((*gui)->openObj(install->work("both.obj")));
    QCOMPARE(gui->source(), QString("the source"));
    QCOMPARE(gui->listing(), QString("the listing"));
    QCOMPARE((*gui)->programName(), install->work("both.asm"));
    QVERIFY(!(*gui)->isSourceNotBuilt());

    QVERIFY(writeFile(install->work("alone.obj"), "*00400000\n"));
    // An object without companions keeps the source and listing already shown.
    QVERIFY((*gui)->openObj(install->work("alone.obj")));
    QCOMPARE(gui->source(), QString("the source"));
    QCOMPARE(gui->listing(), QString("the listing"));

    // A missing file, a source file and a name differing only in case are all refused.
    QVERIFY(!(*gui)->openObj(install->work("absent.obj")));
    QVERIFY(!(*gui)->openObj(install->work("both.asm")));
    QVERIFY(!(*gui)->openObj(install->work("BOTH.OBJ")));
}

void BuildAndLoadTest::loadObjCommandReportsRefusedFiles() {
    gui->dialogs.fileNames.enqueue(install->work("absent.obj"));
    (*gui)->action("action_Load")->trigger();
    // Load asks through the open-file dialog with the object filter and reports a path it cannot
    // load; an empty answer adds no second failure.
    QCOMPARE(gui->dialogs.shown[0].title, QString("Open Object File"));
    QCOMPARE(gui->dialogs.shown[0].filter, QString("Velmar object (*.obj)"));
    QVERIFY(gui->messages().contains("Failed to load file: " + install->work("absent.obj")));

    gui->dialogs.fileNames.enqueue(QString());
    (*gui)->action("action_Load")->trigger();
    QCOMPARE(gui->messages().count("Failed to load file"), 1);
}

void BuildAndLoadTest::commandLineOpensSourcesAndObjects() {
    QVERIFY(install->installAssembler());
    QVERIFY(writeFile(install->work("upper.ASM"), "upper"));
    (*gui)->openCommandLineFile(install->work("upper.ASM"));
    // A file with an upper-case .ASM extension is not opened as a source; the editor keeps its
    // empty new.asm.
    QCOMPARE(gui->source(), QString());
    QCOMPARE((*gui)->programName(), QString("new.asm"));

    const QString source = install->work("cli.asm");
    QVERIFY(writeFile(source, goodSource));
    (*gui)->openCommandLineFile(source);
    QCOMPARE((*gui)->programName(), source);
    QCOMPARE(gui->source() + "\n", QString(goodSource));
    QVERIFY(!(*gui)->isObjectLoaded());

    build();
    QVERIFY(QFile::exists(install->work("cli.obj")));
    // A second window opening the built object from the command line gets the same entry pc and
    // the source and listing written beside it.
    WindowUnderTest second(*install);
    second->openCommandLineFile(install->work("cli.obj"));
    QVERIFY(second->isObjectLoaded());
    QCOMPARE(second->simulation().machine().pc(), 0x00400004u);
    QCOMPARE(second.source() + "\n", QString(goodSource));
    QVERIFY(second.listing().contains("main:\taddi $t0,$zero,5"));
}

VELMAR_TEST_MAIN_WITH(BuildAndLoadTest, QApplication)
#include "BuildAndLoadTest.moc"
