/*
 * Qt Test cases for the path helpers and for AdfReader. resolvePath turns a kind number into a
 * location: installed kinds are built from the program path set through setProgramPathForTesting,
 * and fixed kinds are constants. Other tests derive log names from source paths, check file
 * suffixes, executables and writable folders, and check how programPath falls back to the running
 * executable. Files are written under a FixtureInstall through its work and asmFolder paths. The
 * architecture-reader test feeds AdfReader a small description file made of pseudo, opcode, macro
 * and define lines.
 */
#include "Paths.h"
#include "AdfReader.h"
#include "GuiTestMain.h"
#include "WindowFixture.h"

#include <QFile>
#include <QStandardPaths>

class PathsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt calls cleanup after every test function, so clearing the override keeps a program path
    // set in one test from leaking into the next.
    void cleanup() { setProgramPathForTesting(QString()); }
    void resolvePathGivesEveryKind_data();
    void resolvePathGivesEveryKind();
    void derivedNamesFollowTheAssembler_data();
    void derivedNamesFollowTheAssembler();
    void fileSuffixAndExecutableChecks();
    void folderIsWritableLeavesNothingBehind();
    void programPathFallsBackToTheRunningExecutable();
    void architectureReaderTakesItsFourLineKinds();
};

void PathsTest::resolvePathGivesEveryKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // With the program at /inst/Velmar2/gui/bin/Velmar, installed kinds resolve under
    // /inst/Velmar2, while fixed kinds always use /opt/Velmar2, whatever the program path.
    QTest::newRow("assembler installed")
        << int(AssemblerInstalled) << "/inst/Velmar2/asm/Assembler";
    QTest::newRow("assembler fixed") << int(AssemblerFixed) << "/opt/Velmar2/asm/Assembler";
    QTest::newRow("adf installed") << int(AdfInstalled) << "/inst/Velmar2/asm/Mips2.adf";
    QTest::newRow("adf fixed") << int(AdfFixed) << "/opt/Velmar2/asm/Mips2.adf";
    QTest::newRow("documents") << int(DocumentsFolder) << documents;
    QTest::newRow("app data") << int(AppDataFolder)
                              << QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QTest::newRow("examples installed") << int(ExamplesInstalled) << "/inst/Velmar2/example_code";
    QTest::newRow("examples user") << int(ExamplesUser) << documents + "/MIPS_example_code";
    // ExamplesSuffix gives only the part that ExamplesUser adds after the documents folder.
    QTest::newRow("examples suffix") << int(ExamplesSuffix) << "/MIPS_example_code";
    QTest::newRow("maintenance tool") << int(MaintenanceTool) << "/inst/Velmar2/maintenancetool";
    // Kind numbers outside the known set, negative ones included, give an empty string.
    QTest::newRow("unknown") << 10 << "";
    QTest::newRow("negative") << -1 << "";
}

void PathsTest::resolvePathGivesEveryKind() {
    QFETCH(int, kind);
    QFETCH(QString, expected);
    // The path is set before each lookup so that installed kinds always resolve against the same
    // known install root.
    setProgramPathForTesting("/inst/Velmar2/gui/bin/Velmar");
    QCOMPARE(resolvePath(kind), expected);
}

void PathsTest::derivedNamesFollowTheAssembler_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("log");
    QTest::newRow("asm") << "/w/prog.asm"
                         << "/w/prog.log";
    QTest::newRow("s source gets its own names") << "/w/prog.s"
                                                 << "/w/prog.log";
    // A dot in a folder name does not count as an extension; only the last path component is
    // looked at.
    QTest::newRow("folder named like a source") << "/w/x.asm/prog.asm"
                                                << "/w/x.asm/prog.log";
    // Only the final extension is replaced, so "a.asm.asm" becomes "a.asm.log".
    QTest::newRow("only the last extension") << "/w/a.asm.asm"
                                             << "/w/a.asm.log";
    QTest::newRow("no extension") << "/w/prog"
                                  << "/w/prog.log";
    // ".text" is not treated as a replaceable extension, so ".log" is appended after it, just as
    // it is for a name with no extension.
    QTest::newRow("long extension is kept") << "/w/prog.text"
                                            << "/w/prog.text.log";
    // A name that is only a dot and an extension is kept whole as the base name.
    QTest::newRow("dot file") << "/w/.asm"
                              << "/w/.asm.log";
}

void PathsTest::derivedNamesFollowTheAssembler() {
    QFETCH(QString, source);
    QFETCH(QString, log);
    QCOMPARE(derivedPath(source, "log"), log);
}

void PathsTest::fileSuffixAndExecutableChecks() {
    FixtureInstall install(false);
    const QString plain = install.work("x.obj");
    QVERIFY(writeFile(plain, "*00400000\n"));
    QVERIFY(install.installScript("tool", "exit 0\n"));
    const QString tool = install.asmFolder() + "/tool";

    // The suffix match is case-sensitive, and passing true as the second argument makes the same
    // plain file fail.
    QVERIFY(fileHasSuffix(plain, false, ".obj"));
    QVERIFY(!fileHasSuffix(plain, false, ".OBJ"));
    QVERIFY(!fileHasSuffix(plain, true, ".obj"));
    // A file that does not exist fails even when its name ends in the suffix; a folder path or an
    // empty path also fails.
    QVERIFY(!fileHasSuffix(install.work("y.obj"), false, ".obj"));
    QVERIFY(!fileHasSuffix(install.work(""), false, ""));
    QVERIFY(!fileHasSuffix("", false, ""));
    // A script placed by installScript counts as executable, while a plain data file and a folder
    // do not.
    QVERIFY(isExecutableFile(tool));
    QVERIFY(!isExecutableFile(plain));
    QVERIFY(!isExecutableFile(install.asmFolder()));
}

void PathsTest::folderIsWritableLeavesNothingBehind() {
    FixtureInstall install(false);
    const QString folder = install.work("");
    // A file already carrying this name must survive the writability check byte for byte, and
    // afterwards the folder must hold no other files.
    QVERIFY(writeFile(folder + "/_DELETE_ME_.txt", "someone's file"));
    QVERIFY(folderIsWritable(folder));
    QCOMPARE(readFile(folder + "/_DELETE_ME_.txt"), QByteArray("someone's file"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"_DELETE_ME_.txt"});
    // A path to a regular file, or to something that does not exist, is not a writable folder.
    QVERIFY(!folderIsWritable(folder + "/_DELETE_ME_.txt"));
    QVERIFY(!folderIsWritable(folder + "/absent"));
}

void PathsTest::programPathFallsBackToTheRunningExecutable() {
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    // A program path that does not exist falls back to the canonical path of the running
    // executable, while an existing path is kept; the path is passed as encoded bytes.
    setProgramPath("PathsTestNotHere");
    QCOMPARE(programPath(), self);
    setProgramPath(QFile::encodeName(self).constData());
    QCOMPARE(programPath(), self);
}

void PathsTest::architectureReaderTakesItsFourLineKinds() {
    FixtureInstall install(false);
    const QString path = install.work("Mips2.adf");
    // The text after '#' becomes the description, and it keeps its leading space. "Opcode" written
    // with a capital letter is not recognised as an opcode line.
    QVERIFY(writeFile(path, ".data pseudo section,1 # data section\n"
                            "add opcode R,3,rd,rs,rt 0 rs rt rd # add words\n"
                            "add opcode R,2,rd,rs 0 # add twice\n"
                            "nop opcode R,0 0\n"
                            "li macro dest,val # load\n"
                            "ret macro\n"
                            "$t0 define 8 IntReg\n"
                            "$f2 define 2 FltReg\n"
                            "$bad define 3 Nonsense\n"
                            "word Opcode R,1\n"));
    AdfReader reader(path);
    QVERIFY(reader.isLoaded());
    QVERIFY(reader.isPseudo(".data"));
    QCOMPARE(reader.pseudoDescription(".data"), QString(" data section"));
    using Forms = AdfReader::OperandForms;
    // An opcode listed twice gives two operand forms in file order. The form is the text after the
    // count in the R,count field, so "R,0" gives an empty form.
    QCOMPARE(reader.operandForms("add"),
             (Forms{{"rd,rs,rt", " add words"}, {"rd,rs", " add twice"}}));
    QCOMPARE(reader.operandForms("nop"), (Forms{{"", ""}}));
    QCOMPARE(reader.operandForms("li"), (Forms{{"dest,val", " load"}}));
    // A macro with no parameters is shown as "(no args)".
    QCOMPARE(reader.operandForms("ret"), (Forms{{"(no args)", ""}}));
    QCOMPARE(reader.registerClass("$t0"), int(AdfReader::IntReg));
    QCOMPARE(reader.registerClass("$f2"), int(AdfReader::FltReg));
    // A define whose class name is not known gives −1.
    QCOMPARE(reader.registerClass("$bad"), -1);
    QVERIFY(!reader.isOpcode("word"));

    // A missing file leaves the reader unloaded, but it still reports the path it was given.
    AdfReader missing(install.work("none.adf"));
    QVERIFY(!missing.isLoaded());
    QCOMPARE(missing.path(), install.work("none.adf"));
}

VELMAR_GUI_TEST_MAIN(PathsTest)
#include "PathsTest.moc"
