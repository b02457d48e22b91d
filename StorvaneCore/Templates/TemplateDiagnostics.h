#pragma once

#include <QByteArray>

#include <functional>

// Where the template scanner and parser write their diagnostic lines ("Unknown character ...",
// "Error at line: ..."). They go to standard output, not to the log; a test may collect them instead.
// Each call receives one complete line, its line feed included.
using TemplateDiagnostics = std::function<void(const QByteArray &line)>;

// Writes the line to standard output.
void writeTemplateDiagnosticToStandardOutput(const QByteArray &line);
