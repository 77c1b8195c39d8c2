/*
 * Records the running program's file once and derives installation, user and output paths from it.
 * Every relative path kind is built from programPath(), so setProgramPath or the testing setter
 * must run before resolvePath is used.
 */
#include "Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString& storedProgramPath() {
    static QString path;
    return path;
}

QString nativeAbsolute(const QString& path) {
    return QDir::toNativeSeparators(QDir(path).absolutePath());
}

QString besideInstallation(const QString& tail) {
    // Example: a program at /opt/v/bin/prog gives /opt/v/bin/prog/../../../asm/Assembler, which
    // absolutePath reduces to /opt/asm/Assembler.
    return nativeAbsolute(programPath() + "/../../../" + tail);
}

} // namespace

void setProgramPath(const char* argv0) {
    // canonicalPath is empty for a path that does not exist, and a bare command name is taken
    // relative to the working folder. Both cases fall back to the kernel's link to the running
    // executable.
    QString path = QDir(QFile::decodeName(argv0 ? argv0 : "")).canonicalPath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        path = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    storedProgramPath() = path;
}

void setProgramPathForTesting(const QString& path) {
    storedProgramPath() = path;
}

const QString& programPath() {
    return storedProgramPath();
}

QString resolvePath(int kind) {
    switch (kind) {
    case AssemblerInstalled:
        return besideInstallation(QStringLiteral("asm/Assembler"));
    case AssemblerFixed:
        return nativeAbsolute(QString(fixedInstallFolder) + "Assembler");
    case AdfInstalled:
        return besideInstallation(QStringLiteral("asm/Mips2.adf"));
    case AdfFixed:
        return nativeAbsolute(QString(fixedInstallFolder) + "Mips2.adf");
    case DocumentsFolder:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case AppDataFolder:
        return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    case ExamplesInstalled:
        return besideInstallation(QStringLiteral("example_code"));
    case ExamplesUser:
        return nativeAbsolute(resolvePath(DocumentsFolder) + "/MIPS_example_code");
    case ExamplesSuffix:
        return QStringLiteral("/MIPS_example_code");
    case MaintenanceTool:
        return besideInstallation(QStringLiteral("maintenancetool"));
    default:
        return QString();
    }
}

bool fileHasSuffix(const QString& path, bool mustBeExecutable, const QString& suffix) {
    if (path.isEmpty() || !path.endsWith(suffix)) return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile() && (!mustBeExecutable || info.isExecutable());
}

bool isExecutableFile(const QString& path) {
    return fileHasSuffix(path, true, QString());
}

bool folderIsWritable(const QString& path) {
    if (!QFileInfo(path).isDir()) return false;
    QString probe = QDir::toNativeSeparators(path + "/_DELETE_ME_.txt");
    // A tilde is added until the name is free, so an existing file of that name is never opened
    // for writing or removed.
    while (QFileInfo::exists(probe))
        probe += '~';
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
    file.close();
    // The answer is whether the removal succeeded, so a folder that allows creating files but not
    // deleting them counts as not writable.
    return file.remove();
}

QString derivedPath(const QString& sourcePath, const QString& ext) {
    const int nameStart = sourcePath.lastIndexOf('/') + 1;
    const int dot = sourcePath.lastIndexOf('.');
    QString path;
    // Example: "a/prog.s" becomes "a/prog." plus ext. "prog.asm2" (four characters after the dot)
    // and ".rc" (dot first in the name) get "." plus ext appended instead.
    if (dot > nameStart && dot + 4 >= sourcePath.size())
        path = sourcePath.left(dot + 1) + ext;
    else
        path = sourcePath + '.' + ext;
    return QDir::toNativeSeparators(path);
}
