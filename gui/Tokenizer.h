#pragma once

#include "TokenKinds.h"

#include <QString>
#include <QStringView>

class AdfReader;

// One token of a source line: its kind and the column just after it.
struct Token {
    TType kind;
    int end;
};

// Scans the token that begins at `start` of one source line. `opcodeSeen` is
// set by the first identifier of the line that names an opcode or macro, so a
// line has at most one; the caller clears it at the start of every line.
// At or beyond the end of the line the result is TDefault with end == start.
// Without an architecture description no name is known: directives and
// registers are unrecognized and identifiers are symbols.
Token tokenize(const AdfReader* adf, QStringView line, int start, bool& opcodeSeen);

// "Pseudo: name", followed by a line with the description when the
// architecture description knows the directive.
QString pseudoTooltip(const AdfReader* adf, const QString& name);

// "Opcode/Macro: name" and one line per operand form, in file order.
QString opcodeTooltip(const AdfReader* adf, const QString& name);
