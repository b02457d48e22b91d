#pragma once

#include "Templates/TemplateDiagnostics.h"

class QString;

// What the template grammar reports while it reads a text, in source order:
// rule() for each leaf as soon as its token is read (kind "word", "literal", "number", "float", "style"
// or "item_type", with the token's text), pop() for each construct as soon as it is complete (its name),
// and error() once, with the line of the offending token, when the text stops being valid. After an
// error nothing more is reported; what was reported before stays.
class TemplateEventReceiver
{
public:
    virtual ~TemplateEventReceiver() = default;

    virtual void rule(const QString &kind, const QString &value) = 0;
    virtual void pop(const QString &name) = 0;
    virtual void error(const QString &lineNumber) = 0;
};

namespace ParserBridge {

// Runs the scanner and the grammar once over the text (its UTF-8 bytes up to the first zero byte).
// Success and failure are told only through the events. Keeps no state between calls: parses on
// different threads do not meet.
void parse(TemplateEventReceiver &receiver, const QString &textToBeParsed,
           const TemplateDiagnostics &diagnostics = writeTemplateDiagnosticToStandardOutput);

} // namespace ParserBridge
