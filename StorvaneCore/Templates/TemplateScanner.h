#pragma once

#include "Templates/TemplateDiagnostics.h"

#include <QByteArray>

enum class TemplateTokenKind {
    Literal,   // "..." with its quotes and backslashes
    Keyword,   // one of the language's keywords
    ItemType,  // the name of an item kind
    Word,      // any other run of letters, digits, '_' and '-' starting with a letter
    Float,     // digits '.' digits
    Number,    // digits
    OpenBrace,
    CloseBrace,
    Colon,
    Stray,     // '*', '+', '(' or ')': tokens that no construct accepts
    End,       // the end of the text
};

struct TemplateToken
{
    TemplateTokenKind kind = TemplateTokenKind::End;
    QByteArray text;
};

// Splits a template text (UTF-8 bytes) into tokens: at each position the longest match wins, and of two
// matches of the same length the one of the earlier kind (literal, comment, blank, keyword, item kind,
// word, float, number, punctuation). Comments, blanks and unknown bytes are skipped; each unknown byte
// is reported through the diagnostics and scanning goes on. All state is in the instance, so any number
// of scanners may run at once.
class TemplateScanner
{
public:
    TemplateScanner(QByteArray text, TemplateDiagnostics diagnostics);

    TemplateToken next();

    // 1 at the start; one more for every line feed consumed so far (in literals, comments and blanks).
    qsizetype line() const { return m_line; }

private:
    qsizetype literalLength();
    qsizetype commentLength() const;
    qsizetype runLength(bool (*accepts)(char), qsizetype from) const;
    TemplateToken take(TemplateTokenKind kind, qsizetype length);
    // Moves past bytes that make no token (blanks, comments, unknown bytes), counting their line feeds.
    void skip(qsizetype length);

    QByteArray m_text;
    TemplateDiagnostics m_diagnostics;
    QByteArray m_unknownCharacterLine; // reused for each unknown byte
    qsizetype m_position = 0;
    qsizetype m_line = 1;
    bool m_atLineStart = true;
    // The last search for a closing quote: where it started and the quote it found (-1: none to the end).
    qsizetype m_closingSearchStart = -1;
    qsizetype m_closingQuote = -1;
};
