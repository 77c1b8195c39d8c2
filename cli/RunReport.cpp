/*
 * Builds the JSON object written for --json and saves it to disk. describe is used after a run and
 * adds the registers, while describeFailure is used when no program ran and carries only the
 * status fields. Both objects go through write.
 */
#include "RunReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include "HeadlessRun.h"
#include "Machine.h"

namespace {

QJsonArray words(const uint32_t* values, int count) {
    QJsonArray array;
    for (int i = 0; i < count; ++i)
        array.append(static_cast<qint64>(values[i]));
    return array;
}

} // namespace

namespace RunReport {

QJsonObject describe(const RunOutcome& outcome, const Machine& machine) {
    QJsonObject report;
    report["reason"] = outcome.reasonName();
    report["exitStatus"] = outcome.exitStatus();
    report["exitValue"] =
        outcome.reason == RunOutcome::Reason::ExitWithValue
            ? QJsonValue(static_cast<qint64>(static_cast<int32_t>(outcome.exitValue)))
            : QJsonValue();
    report["message"] = outcome.message;
    report["instructions"] = static_cast<qint64>(outcome.instructions);
    report["seconds"] = outcome.seconds;
    report["pc"] = static_cast<qint64>(outcome.pc);
    report["gpr"] = words(machine.gpr, 32);
    report["hi"] = static_cast<qint64>(machine.hi);
    report["lo"] = static_cast<qint64>(machine.lo);
    report["fpr"] = words(machine.fpr, 32);
    report["fcsr"] = static_cast<qint64>(machine.fcsr);
    QJsonObject cp0;
    cp0["status"] = static_cast<qint64>(machine.cp0[Machine::Cp0Status]);
    cp0["cause"] = static_cast<qint64>(machine.cp0[Machine::Cp0Cause]);
    cp0["epc"] = static_cast<qint64>(machine.cp0[Machine::Cp0Epc]);
    report["cp0"] = cp0;
    return report;
}

QJsonObject describeFailure(const char* reason, int exitStatus, const QString& message) {
    QJsonObject report;
    report["reason"] = reason;
    report["exitStatus"] = exitStatus;
    // The key is kept as null so readers see the same keys as in a run report, though pc and the
    // registers are absent.
    report["exitValue"] = QJsonValue();
    report["message"] = message.trimmed();
    report["instructions"] = 0;
    return report;
}

bool write(const QString& path, const QJsonObject& report, QString& error) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(report).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
        error = "cannot write " + path + ": " + file.errorString();
        return false;
    }
    return true;
}

} // namespace RunReport
