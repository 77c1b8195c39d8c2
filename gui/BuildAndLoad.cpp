// The Build, Load .obj and Set Assembler Path commands of the main window.
#include "GUI.h"

#include "Dialogs.h"
#include "Ibm437Codec.h"
#include "MemoryPanel.h"
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>

namespace {

// The child's output up to its first NUL byte.
QString outputText(const QByteArray& bytes) {
    const int nul = bytes.indexOf('\0');
    return QString::fromLocal8Bit(nul < 0 ? bytes : bytes.left(nul));
}

// A build succeeds only with a log of exactly this many lines: the banner
// and the three words of the assembler's command line, and no diagnostic.
constexpr int cleanLogLines = 4;

} // namespace

QString GUI::findAssembler() {
    const QString preferred = prefs->assemblerPath();
    if (isExecutableFile(preferred)) return preferred;
    // The installed and fixed places serve this build only; they are not
    // remembered.
    for (int kind : {AssemblerInstalled, AssemblerFixed}) {
        const QString candidate = resolvePath(kind);
        if (isExecutableFile(candidate)) return candidate;
    }
    const QMessageBox::StandardButton answer =
        Dialogs::current().message(QMessageBox::Question, this, tr("Assembler Path Needed"),
                                   tr("The assembler could not be located in its usual location.\n"
                                      "Would you like to set its location manually?"),
                                   QMessageBox::Ok, QMessageBox::Cancel);
    return answer == QMessageBox::Ok ? chooseAssemblerPath() : QString();
}

QString GUI::chooseAssemblerPath() {
    const QString chosen = QDir::toNativeSeparators(Dialogs::current().openFileName(
        this, tr("Set Assembler Path"), resolvePath(AssemblerInstalled), QString()));
    if (!isExecutableFile(chosen)) {
        log(tr("Assembler at ") + chosen + tr(" is invalid."));
        return QString();
    }
    prefs->setAssemblerPath(chosen);
    return chosen;
}

void GUI::on_actionSet_Assembler_Path_triggered() {
    chooseAssemblerPath();
}

int GUI::runAssembler(const QString& program, const QStringList& arguments) {
    log(tr("Starting assembler at ") + program);
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(program, arguments, QIODevice::ReadWrite);
    if (!child.waitForStarted(assemblerTimeout) && child.error() == QProcess::FailedToStart)
        return launchFailed;
    const bool finished = child.waitForFinished(assemblerTimeout);
    int exitCode = child.exitCode();
    if (!finished && child.state() != QProcess::NotRunning) {
        log(tr("Assembler Timed Out: The assembler should never take more than a minute to "
               "finish; it's likely in an infinite loop, sorry"));
        // Whatever the child wrote so far is no verdict: the build fails.
        exitCode = -1;
    } else {
        const bool crashed = child.exitStatus() == QProcess::CrashExit;
        // A crash leaves no exit code of its own; it must not read as 0.
        if (crashed) exitCode = -1;
        log(tr("Assembly ") + (crashed ? tr("Crashed") : tr("Complete")) + tr(" with rv=") +
            QString::number(exitCode));
        if (!crashed) return exitCode;
    }
    log(outputText(child.readAllStandardOutput()));
    log(outputText(child.readAllStandardError()));
    child.kill();
    child.waitForFinished(1000);
    return exitCode;
}

bool GUI::logIsClean(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    int lines = 0;
    while (!file.readLine().isEmpty())
        ++lines;
    return lines == cleanLogLines;
}

void GUI::on_action_Build_triggered() {
    haltMachine();
    QString assembler = findAssembler();
    if (!isExecutableFile(assembler)) {
        log(tr("Assembler not found at ") + assembler);
        return;
    }
    // A source without a file gets one first, even when nothing was typed:
    // the assembler would otherwise read whatever "new.asm" the current
    // folder holds.
    if (link->programName() == QLatin1String(newSourceName)) {
        if (!saveAs()) return;
    } else if (sourceModified) {
        saveSourceFile(QDir::toNativeSeparators(link->programName()));
        // A source that could not be written would be built from its old text.
        if (sourceModified) return;
    }

    const QString source = QDir::toNativeSeparators(link->programName());
    const QStringList arguments{QStringLiteral("-W"), source};
    int rv = runAssembler(assembler, arguments);
    if (rv == launchFailed) {
        log(tr("Failed to launch the assembler at ") + assembler);
        assembler = resolvePath(AssemblerFixed);
        rv = runAssembler(assembler, arguments);
        if (rv == launchFailed) {
            log(tr("Failed to launch the assembler: ") + assembler + QLatin1Char('\n'));
            return;
        }
    }

    const QString logPath = derivedPath(source, QStringLiteral("log"));
    const QString listingPath = derivedPath(source, QStringLiteral("lst"));
    const QString signaturePath = derivedPath(source, QStringLiteral("sig"));
    const QString objectPath = derivedPath(source, QStringLiteral("obj"));

    bool failed = rv != 0 || !logIsClean(logPath);

    QFile signature(signaturePath);
    if (!signature.open(QIODevice::ReadOnly | QIODevice::Text)) {
        log(tr("Assembly failure: Couldn't Open SigFile: ") + signaturePath + QLatin1Char('\n'));
        return;
    }
    link->setDelayedBranches(false);
    QByteArray firstLine = signature.readLine();
    signature.close();
    signature.remove();
    if (firstLine.endsWith('\n')) firstLine.chop(1);
    failed = failed || firstLine == "fail";

    if (failed) {
        // The assembler's messages take the listing's place; the machine
        // keeps what it held.
        loadListingFile(logPath);
        return;
    }
    loadObjectFile(objectPath);
    loadListingFile(listingPath);
    sourceModified = false;
    sourceNotBuilt = false;
    updateWindowTitle();
}

void GUI::loadListingFile(const QString& path) {
    QString text;
    if (!readIbm437Text(path, text)) {
        log(tr("Couldn't Open ") + path);
        return;
    }
    listing->setPlainText(text);
    QTextCursor start = listing->textCursor();
    start.setPosition(0);
    listing->setTextCursor(start);
    listing->ensureCursorVisible();
    sourceTabs->setCurrentIndex(1);
    setTabStops();
}

void GUI::loadObjectFile(const QString& path) {
    if (link->loadObject(path) == -1) return;
    objectLoaded = true;
    loadedObjectPath = path;
    // The new heap break bounds the Data and Heap views. Every register is
    // refreshed, not only PC and INST: after a Reset the panels would
    // otherwise show the values of the run before it.
    memory->applyHeapBreak();
    updateRegisters();
    ui.menu(QStringLiteral("menu_Run"))->setEnabled(true);
    link->setCodeLoaded(true);
}

void GUI::on_action_Load_triggered() {
    if (!confirmDiscard()) return;
    const QString chosen = QDir::toNativeSeparators(Dialogs::current().openFileName(
        this, tr("Open Object File"), startDirectory(), tr("Velmar object (*.obj)")));
    if (chosen.isEmpty()) return;
    if (!openObj(chosen)) log(tr("Failed to load file: ") + chosen);
}

bool GUI::openObj(const QString& fileName) {
    if (!fileHasSuffix(fileName, false, QStringLiteral(".obj"))) return false;
    const QString stem = fileName.left(fileName.size() - 4);
    const QString sourceCandidate = stem + QStringLiteral(".asm");
    const QString listingCandidate = stem + QStringLiteral(".lst");
    if (fileHasSuffix(sourceCandidate, false, QStringLiteral(".asm"))) openSource(sourceCandidate);
    if (fileHasSuffix(listingCandidate, false, QStringLiteral(".lst")))
        loadListingFile(listingCandidate);
    loadObjectFile(fileName);
    sourceNotBuilt = false;
    return true;
}
