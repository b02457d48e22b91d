#pragma once

#include <QString>

#include <functional>

// For broken invariants of our own code only: never for bad input from a document, an import or the
// clipboard. Logs the message, then ends the program with "Fatal error" and the source file's name.
// (__builtin_FILE() names the caller's file; clang 14 has no std::source_location.)
[[noreturn]] void fatalError(const QString &message, const char *file = __builtin_FILE());

// Tests observe fatal errors through this hook: it receives the message and the file name and must not
// return (a test throws from it). Pass an empty function to restore the default behaviour.
using FatalErrorHandler = std::function<void(const QString &message, const QString &file)>;
void setFatalErrorHandler(FatalErrorHandler handler);

// "Fatal error: <file name>: <message>", the line that is logged and printed.
QString fatalErrorText(const QString &message, const QString &file);
