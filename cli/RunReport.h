#pragma once

#include <QJsonObject>
#include <QString>

class Machine;
struct RunOutcome;

// The --json file for graders: how the run ended and, when a program ran,
// the machine's final registers (all as unsigned 32-bit numbers).
namespace RunReport {

QJsonObject describe(const RunOutcome& outcome, const Machine& machine);
// A run that never started: assembly failed or a file was missing.
QJsonObject describeFailure(const char* reason, int exitStatus, const QString& message);
// Writes the object; false with a message when the file cannot be written.
bool write(const QString& path, const QJsonObject& report, QString& error);

} // namespace RunReport
