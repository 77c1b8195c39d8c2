// velmar-run: builds or loads one program and runs it with no window.
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>

#include <cstdio>

#include "AssemblerBuild.h"
#include "ExitStatus.h"
#include "HeadlessRun.h"
#include "Machine.h"
#include "RunCommands.h"
#include "RunOptions.h"
#include "RunReport.h"
#include "SimThread.h"

namespace {

// Flushing standard output first keeps program output and these messages in order when both go to
// one terminal.
void say(const QString& text) {
    QByteArray bytes = text.toLocal8Bit();
    if (!bytes.endsWith('\n')) bytes.append('\n');
    std::fflush(stdout);
    std::fputs(bytes.constData(), stderr);
}

// Ends a run that never started: the message, the --json file, the status.
int fail(const RunOptions& options, const char* reason, int status, const QString& message) {
    say(message);
    if (!options.jsonPath.isEmpty()) {
        QString error;
        // A failure to write the report is only reported; the status of the original failure is
        // still returned.
        if (!RunReport::write(options.jsonPath, RunReport::describeFailure(reason, status, message),
                              error))
            say("velmar-run: " + error);
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    RunOptions options;
    QString error;
    // mid(1) drops the program name, which parse does not expect.
    if (!options.parse(app.arguments().mid(1), error)) {
        say("velmar-run: " + error + "\nTry 'velmar-run --help'.");
        return ExitUsageOrFileError;
    }
    if (options.help) {
        std::fputs(RunOptions::usage(), stdout);
        return ExitSuccess;
    }

    const QFileInfo file(options.file);
    const QString suffix = file.suffix();
    // The suffix test is case-sensitive, so prog.ASM is refused; QFileInfo::suffix takes only the
    // last part, so a.tar.s counts as source.
    const bool isSource = suffix == "asm" || suffix == "s";
    if (!isSource && suffix != "obj")
        return fail(options, "usage-error", ExitUsageOrFileError,
                    "velmar-run: " + options.file + ": the file must end in .asm, .s or .obj");
    if (!file.exists() || !file.isFile() || !file.isReadable())
        return fail(options, "file-error", ExitUsageOrFileError,
                    "velmar-run: cannot read " + options.file);

    QString objectPath = file.absoluteFilePath();
    if (isSource) {
        const QString assembler =
            AssemblerBuild::findAssembler(QCoreApplication::applicationFilePath());
        if (assembler.isEmpty())
            return fail(options, "file-error", ExitUsageOrFileError,
                        "velmar-run: Assembler not found beside velmar-run "
                        "(../../../asm/Assembler) nor at /opt/Velmar2/asm/Assembler");
        AssemblerBuild build;
        switch (build.build(assembler, file.absoluteFilePath())) {
        // A launch failure maps to the file-error status 125, while a build that ran but failed
        // maps to 121.
        case AssemblerBuild::Result::AssemblerMissing:
            return fail(options, "file-error", ExitUsageOrFileError, build.messages());
        case AssemblerBuild::Result::Failed:
            return fail(options, "assembly-failed", ExitAssemblyFailed, build.messages());
        case AssemblerBuild::Result::Built:
            // A built source is run from the new object file; an .obj argument keeps its own
            // absolute path.
            objectPath = build.objectPath();
            break;
        }
    }

    SimThread thread;
    Machine& machine = thread.getMachine();
    // The source path is given as the program name, not the object path.
    machine.setProgramName(file.absoluteFilePath());
    // A loadObject result of 0xFFFFFFFF, or a load that leaves no code, is reported with the same
    // status as failed assembly.
    if (machine.loadObject(objectPath) == 0xFFFFFFFF || !machine.getCodeLoaded())
        return fail(options, "no-runnable-code", ExitAssemblyFailed,
                    QString("velmar-run: ") + RunCommands::noRunnableCode);

    RunOutcome outcome;
    {
        // The block ends HeadlessRun's life before the report is written, and its destructor
        // detaches the console print sink.
        HeadlessRun run(thread, stdin, stdout, stderr);
        outcome = run.run(options.maxSteps);
    }
    // Only the step limit gets a message here; errors were already printed by HeadlessRun as they
    // were reported.
    if (outcome.reason == RunOutcome::Reason::StepLimit) say("velmar-run: " + outcome.message);
    if (options.stats) {
        const double rate =
            outcome.seconds > 0 ? static_cast<double>(outcome.instructions) / outcome.seconds : 0;
        say(QString("velmar-run: %1 instructions in %2 s, %3 instructions/s")
                .arg(outcome.instructions)
                .arg(outcome.seconds, 0, 'f', 3)
                .arg(rate, 0, 'f', 0));
    }
    if (!options.jsonPath.isEmpty() &&
        !RunReport::write(options.jsonPath, RunReport::describe(outcome, machine), error))
        say("velmar-run: " + error);
    // Exit status comes from the outcome: 0, the low 8 bits of $a0, 124 or 122.
    return outcome.exitStatus();
}
