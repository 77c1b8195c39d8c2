#pragma once

#include <QString>

// Builds a source with the Assembler the way the window's Build does: the
// Assembler runs as a child with "-W" and the native source path, and the
// build counts only with exit code 0, a four-line log and a signature whose
// first line is not "fail". The signature is deleted after reading.
class AssemblerBuild {
public:
    enum class Result { Built, Failed, AssemblerMissing };

    static constexpr int timeoutMs = 60000;

    // The Assembler beside this installation (programPath + "/../../../asm/")
    // or, failing that, the one in the fixed folder; empty when neither is an
    // executable file.
    static QString findAssembler(const QString& programPath);

    // The file beside the source with its extension replaced.
    static QString derivedPath(const QString& source, const char* extension);

    // Runs the build. On failure `messages` holds what the user should read:
    // the log, or why there is none.
    Result build(const QString& assembler, const QString& source);

    QString objectPath() const { return object; }
    QString messages() const { return text; }

private:
    static bool logIsClean(const QString& path);

    QString object;
    QString text;
};
