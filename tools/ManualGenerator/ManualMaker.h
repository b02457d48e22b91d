#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Turns the manual's text source into the help folder the viewer opens: "manual.pdf" (A4 pages with an
// outline of every heading) and "info.json" (which section identifier goes to which outline title).
//
// The source is plain UTF-8 text:
//     # Chapter 3 Analyze {Analyze}
//     ## 3.5 Cast {AnalyzeCast}
//     A paragraph runs to the next blank line or heading.
// One '#' per level; an optional identifier in braces ends a heading and names it in "info.json". Every
// top-level heading starts a page.
namespace ManualMaker {

struct Section
{
    int level = 1;
    QString title;
    QString identifier; // empty when the heading names no section
    QStringList paragraphs;
};

struct Source
{
    QList<Section> sections;
    QString error; // the first line that could not be read, with its number; empty when all was read
};

Source parse(const QString &text);

struct Heading
{
    QString title;
    int level = 1;
    int page = 0;     // zero-based
    double top = 0;   // the heading's top in PDF user space (points above the page's lower edge)
    double left = 0;
};

struct Manual
{
    QByteArray pdf;
    QList<Heading> headings;
    QJsonObject info;
    QString error; // empty when the manual was made
};

// The manual of `source`: its pages, where each heading landed, and the section map, whose prefixes are
// the outline titles as the viewer shows them. Fails on a source error, a heading without text or an
// identifier given twice.
Manual make(const Source &source);

// Writes "manual.pdf" and "info.json" into `folder` (made when missing). Answers an error, or an empty
// string.
QString write(const Manual &manual, const QString &folder);

} // namespace ManualMaker
