#pragma once

#include <QByteArray>
#include <QStringList>

class ExportSource;

struct HtmlPage
{
    QByteArray bytes;     // UTF-8
    QStringList warnings; // one sentence for every figure left out
};

// The script as one self-contained HTML page in UTF-8: every paragraph a "p" styled inline after its
// template item (or with its kind as class), dual dialogue a table of two columns, and each figure an
// "img" whose picture is embedded in the page head as a data URL of its real media type. Every text is
// escaped. A figure without a readable, decodable picture is left out and named in the warnings.
HtmlPage htmlDocument(const ExportSource &source);
