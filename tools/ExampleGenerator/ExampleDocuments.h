#pragma once

#include "Foundation/Result.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// The example documents of the start window, made when the application is built.
//
// Every text a reader sees in an example is a placeholder "#{key}"; the string table holds its words
// under "EXAMPLE_DOCUMENT_" + the key in upper case, and an example opened from the start window shows
// them in the user's language. Only the title page's date is written out, in the words of the package's
// locale. A language variant ("Small ExampleFR") is the same document made for that locale: its paper
// (A4 outside the US) and its date. Its tile picture, "assets/portrait.pdf", is the first page as the
// locale's string table fills it (English where the table has no entry).

struct ExamplePackage
{
    QString name;   // the package's name without ".storvane": "Small Example", "Book ExampleFR"
    QLocale locale; // the locale the package is made for
};

// The six packages: both examples, each in the base version (US English) and for French and German.
QList<ExamplePackage> examplePackages();

// The placeholder keys (as written in the examples, without "#{" and "}") that the examples use.
QStringList examplePlaceholderKeys();

// Writes the package `<folder>/<name>.storvane`, replacing an earlier one of that name. The editing
// environment must be current (PackageEnvironment). An error names what failed.
Result<void, Failure> writeExamplePackage(const ExamplePackage &package, const QString &folder);
