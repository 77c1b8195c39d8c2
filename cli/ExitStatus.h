#pragma once

// The exit statuses of velmar-run besides the program's own: 0 after the exit
// service, the low 8 bits of $a0 after exit-with-value. A program can end
// with any of these values itself; --json tells the cases apart.
enum ExitStatus : int {
    ExitSuccess = 0,
    // The Assembler reported errors, or the object file held no runnable code.
    ExitAssemblyFailed = 121,
    // An exception without a kernel handler, or a fatal machine error.
    ExitStoppedByError = 122,
    // --max-steps instructions ran and the program had not ended.
    ExitStepLimit = 124,
    // A bad command line, a missing or unreadable file, no Assembler.
    ExitUsageOrFileError = 125,
};
