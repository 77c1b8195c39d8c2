/*
 * Finds the Assembler executable, runs it on one source file as a child process, and judges the
 * build from the exit status, the log and the signature file. main calls findAssembler first and
 * passes its result to build. build derives the .obj, .log and .sig paths from the absolute native
 * source path with derivedPath and waits at most timeoutMs for the child. It then leaves either
 * the object path or the text for the user in members that are read afterwards.
 */
#include "AssemblerBuild.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

constexpr const char* fixedAssembler = "/opt/Velmar2/asm/Assembler";

bool isExecutableFile(const QString& path) {
    const QFileInfo info(path);
    // Empty paths, folders and files without execute permission all count as absent, so
    // findAssembler falls through to the next candidate.
    return !path.isEmpty() && info.exists() && info.isFile() && info.isExecutable();
}

QString readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLocal8Bit(file.readAll());
}

} // namespace

QString AssemblerBuild::findAssembler(const QString& programPath) {
    // With programPath /x/bin/cli/velmar-run, cleanPath folds the three .. steps into
    // /x/asm/Assembler.
    const QString installed = QDir::cleanPath(programPath + "/../../../asm/Assembler");
    if (isExecutableFile(installed)) return installed;
    if (isExecutableFile(fixedAssembler)) return fixedAssembler;
    return QString();
}

QString AssemblerBuild::derivedPath(const QString& source, const char* extension) {
    const QFileInfo info(source);
    const QString suffix = info.suffix();
    // Only the file name's own extension is replaced, never a folder's.
    const QString stem = suffix.isEmpty() ? source : source.left(source.size() - suffix.size() - 1);
    return stem + "." + extension;
}

bool AssemblerBuild::logIsClean(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    int lines = 0;
    while (!file.readLine().isEmpty())
        ++lines;
    // A log with any other line count, or one that cannot be opened, makes build report a failure.
    return lines == 4;
}

AssemblerBuild::Result AssemblerBuild::build(const QString& assembler, const QString& source) {
    const QString native = QDir::toNativeSeparators(QFileInfo(source).absoluteFilePath());
    // Set before the child starts, so objectPath returns the derived name even when the build
    // fails.
    object = derivedPath(native, "obj");
    const QString log = derivedPath(native, "log");
    const QString signature = derivedPath(native, "sig");

    QProcess child;
    child.setProgram(assembler);
    child.setArguments({"-W", native});
    child.start();
    if (!child.waitForStarted()) {
        text = "Failed to launch the assembler at " + assembler + "\n";
        return Result::AssemblerMissing;
    }
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        // The blocking wait lets the killed child end before build returns.
        child.waitForFinished();
        text = "Assembler Timed Out: The assembler should never take more than a minute to "
               "finish; it's likely in an infinite loop, sorry\n";
        return Result::Failed;
    }
    const bool crashed = child.exitStatus() == QProcess::CrashExit;
    bool failed = crashed || child.exitCode() != 0 || !logIsClean(log);

    QFile signatureFile(signature);
    if (!signatureFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        text = "Assembly failure: Couldn't Open SigFile: " + signature + "\n";
        if (crashed)
            text += "Assembly Crashed with rv=" + QString::number(child.exitCode()) + "\n" +
                    QString::fromLocal8Bit(child.readAllStandardError());
        return Result::Failed;
    }
    const QByteArray firstLine = signatureFile.readLine();
    signatureFile.close();
    signatureFile.remove();
    QByteArray verdict = firstLine;
    // Trailing CR and LF are stripped, so a first line of fail matches whichever line ending the
    // file uses.
    while (verdict.endsWith('\n') || verdict.endsWith('\r'))
        verdict.chop(1);
    failed = failed || verdict == "fail";
    if (failed) {
        text = readAll(log);
        // An unreadable or empty log still leaves the user a message that names where the log was
        // expected.
        if (text.isEmpty()) text = "Assembly failed: no log at " + log + "\n";
        if (!text.endsWith('\n')) text += '\n';
        return Result::Failed;
    }
    return Result::Built;
}
