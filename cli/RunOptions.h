#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// The command line of velmar-run.
struct RunOptions {
    QString file;
    uint32_t maxSteps = 0; // 0: no limit
    bool stats = false;
    QString jsonPath;
    bool help = false;

    // Reads the arguments after the program name. On a mistake returns false
    // and leaves a message (without the program name) in `error`.
    bool parse(const QStringList& arguments, QString& error);

    static const char* usage();
};
