#pragma once

#include <QString>

// The well-known places of an installation. The relative kinds hang off the
// program's own file as if it were a folder, so "/../../../asm/" is the folder
// named asm two levels above the one that holds the program.
enum PathKind {
    AssemblerInstalled = 0,
    AssemblerFixed = 1,
    AdfInstalled = 2,
    AdfFixed = 3,
    DocumentsFolder = 4,
    AppDataFolder = 5,
    ExamplesInstalled = 6,
    ExamplesUser = 7,
    ExamplesSuffix = 8,
    MaintenanceTool = 9,
};

// The folder every fixed path falls back to.
inline constexpr const char* fixedInstallFolder = "/opt/Velmar2/asm/";

// The canonical path of the running program's file. Set once at start-up from
// the first command-line word; when that word names no existing file (a bare
// name found on the search path) the kernel's record of the executable is
// used instead.
void setProgramPath(const char* argv0);
// Tests place a pretend program inside a fixture installation.
void setProgramPathForTesting(const QString& path);
const QString& programPath();

// The path of the given kind, absolute and with native separators except
// where noted; empty for an unknown kind.
QString resolvePath(int kind);

// False for an empty path or one not ending in suffix (case-sensitive);
// otherwise whether it is an existing regular file, executable when asked.
bool fileHasSuffix(const QString& path, bool mustBeExecutable, const QString& suffix);
bool isExecutableFile(const QString& path);

// Whether a file can be created and removed in the folder.
bool folderIsWritable(const QString& path);

// The name the assembler gives an output of the source: the file name's
// extension (three characters at most after its last dot) replaced by ext,
// or ext appended when there is no such extension. Folders are left alone.
QString derivedPath(const QString& sourcePath, const QString& ext);
