/*
 * Parses template text and reports it to a receiver as a stream of events. A rule event carries a
 * value that was read, and a pop event closes a construct after its values and inner constructs
 * have been reported, so a receiver can collect values until the matching pop arrives. The parse
 * function prepares the bytes and runs the grammar, whose methods pull tokens from the scanner
 * through a single lookahead. A method that returns false passes the failure up to parseFile,
 * which reports one error and stops.
 */
#include "Templates/ParserBridge.h"

#include "Templates/TemplateScanner.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <optional>

void writeTemplateDiagnosticToStandardOutput(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

namespace {

// The grammar, by recursive descent with one token of lookahead. A token is read only when the grammar
// cannot go on without it, so every event fires when an LALR(1) parser of the same grammar would fire it,
// and an error names the line on which the offending token ends (or the last line, at the end of the text).
class TemplateGrammar
{
public:
    TemplateGrammar(TemplateEventReceiver &receiver, QByteArray text, const TemplateDiagnostics &diagnostics)
        : m_receiver(receiver)
        , m_scanner(std::move(text), diagnostics)
    {
    }

    // file := { template-definition }
    void parseFile()
    {
        // Text without tokens produces no events. After an error, the events already sent stand,
        // so the receiver may hold a partly built template.
        while (peek().kind != TemplateTokenKind::End) {
            if (!templateDefinition()) {
                reportError();
                return;
            }
        }
    }

private:
    const TemplateToken &peek()
    {
        // The scanner advances only when the lookahead is empty, so repeated peeks see the same
        // token. The returned reference is valid until take() clears the lookahead.
        if (!m_lookahead)
            m_lookahead = m_scanner.next();
        return *m_lookahead;
    }

    TemplateToken take()
    {
        // Copied before the reset, which destroys the token that peek() refers to.
        TemplateToken token = peek();
        m_lookahead.reset();
        return token;
    }

    bool peekIs(TemplateTokenKind kind) { return peek().kind == kind; }
    bool peekIsKeyword(const char *keyword) { return peekIs(TemplateTokenKind::Keyword) && peek().text == keyword; }

    // The error's line is the scanner's line counter when the offending token has been read: the line
    // on which that token ends.
    void reportError() { m_receiver.error(QString::number(m_scanner.line())); }

    void rule(const char *kind, const QByteArray &value)
    {
        m_receiver.rule(QString::fromLatin1(kind), QString::fromUtf8(value));
    }
    void pop(const char *name) { m_receiver.pop(QString::fromLatin1(name)); }

    // Consumes the token only on a match. A mismatch leaves it in place, so the caller can try
    // another alternative or fail with that token still current.
    bool expect(TemplateTokenKind kind)
    {
        if (!peekIs(kind))
            return false;
        take();
        return true;
    }

    bool expectKeyword(const char *keyword)
    {
        if (!peekIsKeyword(keyword))
            return false;
        take();
        return true;
    }

    // template-definition := ["book"] "template" template-name [ fixture ] "{" { element } "}"
    bool templateDefinition()
    {
        // Remembered until the closing brace, because the kind of template is reported only by the
        // last pop. For the tokens template, word Demo, number 2, { and }, the events are rule
        // word Demo, pop template_name, rule number 2, pop fixture, pop template.
        const bool book = expectKeyword("book");
        if (!expectKeyword("template"))
            return false;
        if (!name())
            return false;
        pop("template_name");
        // The fixture is optional: without a number nothing is consumed and no fixture event is
        // sent.
        if (number())
            pop("fixture");
        if (!expect(TemplateTokenKind::OpenBrace))
            return false;
        // The end of the text also stops this loop, since element() accepts neither keyword there
        // and returns false.
        while (!peekIs(TemplateTokenKind::CloseBrace)) {
            if (!element())
                return false;
        }
        take();
        pop(book ? "booktemplate" : "template");
        return true;
    }

    // name := WORD | LITERAL
    bool name()
    {
        if (peekIs(TemplateTokenKind::Word)) {
            rule("word", take().text);
            return true;
        }
        if (peekIs(TemplateTokenKind::Literal)) {
            rule("literal", take().text);
            return true;
        }
        return false;
    }

    // number := NUMBER | FLOAT
    bool number()
    {
        if (peekIs(TemplateTokenKind::Number)) {
            rule("number", take().text);
            return true;
        }
        if (peekIs(TemplateTokenKind::Float)) {
            rule("float", take().text);
            return true;
        }
        return false;
    }

    // element := geometry-block
    //          | "item" item-name ":" ITEMTYPE "{" { property } "}"
    //          | "item" ITEMTYPE [ "{" { property } "}" ]
    bool element()
    {
        if (expectKeyword("geometry"))
            return geometryBlock();
        if (!expectKeyword("item"))
            return false;
        // The token after "item" selects the form: an item type means the short form without a
        // name, anything else must be a name followed by a colon and a type.
        if (peekIs(TemplateTokenKind::ItemType)) {
            rule("item_type", take().text);
            // Only the short form may omit the block. Once an opening brace is there, the block
            // has to parse completely.
            if (peekIs(TemplateTokenKind::OpenBrace) && !propertyBlock())
                return false;
            pop("short_item");
            return true;
        }
        if (!name())
            return false;
        pop("item_name");
        if (!expect(TemplateTokenKind::Colon) || !peekIs(TemplateTokenKind::ItemType))
            return false;
        rule("item_type", take().text);
        if (!propertyBlock())
            return false;
        pop("item");
        return true;
    }

    // geometry-block := "geometry" "{" { geometry-entry } "}", after "geometry"
    bool geometryBlock()
    {
        // Maps each keyword to the name of the event that closes its entry.
        static constexpr struct
        {
            const char *keyword;
            const char *construct;
        } entries[] = {{"top", "gtop"}, {"left", "gleft"}, {"right", "gright"}, {"bottom", "gbottom"}};

        if (!expect(TemplateTokenKind::OpenBrace))
            return false;
        while (!peekIs(TemplateTokenKind::CloseBrace)) {
            // Entries may come in any order, be repeated or be absent. Each one is reported as it
            // is read, and defaults or duplicates are left to the receiver.
            const auto *entry = std::find_if(std::begin(entries), std::end(entries),
                                             [&](const auto &e) { return peekIsKeyword(e.keyword); });
            if (entry == std::end(entries))
                return false;
            // The entry points into the static table, so it stays usable after the keyword token
            // is gone.
            take();
            if (!number())
                return false;
            pop(entry->construct);
        }
        take();
        pop("geometry");
        return true;
    }

    // "{" { property } "}"
    bool propertyBlock()
    {
        if (!expect(TemplateTokenKind::OpenBrace))
            return false;
        while (!peekIs(TemplateTokenKind::CloseBrace)) {
            if (!property())
                return false;
        }
        take();
        return true;
    }

    bool property()
    {
        if (!peekIs(TemplateTokenKind::Keyword))
            return false;
        // Kept as a copy, because reading the arguments below replaces the lookahead. The keyword
        // is already consumed when a branch is chosen, so the branches parse only what follows it.
        const QByteArray keyword = take().text;

        // Properties without an argument, and those that take one name or one number.
        static constexpr struct
        {
            const char *keyword;
            const char *construct;
        } flags[] = {{"hidden", "hidden"},         {"uppercase", "uppercase"}, {"startsNewPage", "startsNewPage"},
                     {"startsAct", "startsAct"},   {"noIntExt", "noIntExt"},   {"endsAct", "endsAct"}},
          named[] = {{"spacing", "spacing"},       {"shortcut", "shortcut"},   {"description", "description"},
                     {"color", "color"},           {"followedBy", "followedBy"}},
          numbered[] = {{"spaceAfter", "spaceAfter"}, {"spaceBefore", "space"}};

        // Flags have no argument, so the pop is sent without a preceding rule event of their own.
        for (const auto &flag : flags) {
            if (keyword == flag.keyword) {
                pop(flag.construct);
                return true;
            }
        }
        for (const auto &entry : named) {
            if (keyword == entry.keyword) {
                if (!name())
                    return false;
                pop(entry.construct);
                return true;
            }
        }
        // The event name can differ from the keyword: "spaceBefore" is reported as "space".
        for (const auto &entry : numbered) {
            if (keyword == entry.keyword) {
                if (!number())
                    return false;
                pop(entry.construct);
                return true;
            }
        }
        if (keyword == "margins") {
            // Both numbers are required, and the short-circuit keeps their order: two rule events
            // in text order, then one pop.
            if (!number() || !number())
                return false;
            pop("margins");
            return true;
        }
        if (keyword == "font")
            return font();
        if (keyword == "alignment")
            return alignment();
        return false;
    }

    // "font" name { style } [ number ], after "font"
    bool font()
    {
        if (!name())
            return false;
        // Zero or more styles are passed on in text order, repeats included, each as its own rule
        // event.
        while (peekIsKeyword("bold") || peekIsKeyword("italic") || peekIsKeyword("underlined"))
            rule("style", take().text);
        // The result is ignored because the size is optional. When no number follows, number()
        // consumes nothing and sends no event.
        number();
        pop("font");
        return true;
    }

    // "alignment" ("center" | "left" | "right" | "justified"), after "alignment"
    bool alignment()
    {
        if (!(peekIsKeyword("center") || peekIsKeyword("left") || peekIsKeyword("right") || peekIsKeyword("justified")))
            return false;
        // The value is sent under the same kind as a plain word, although it is a keyword token.
        rule("word", take().text);
        pop("alignment");
        return true;
    }

    TemplateEventReceiver &m_receiver;
    TemplateScanner m_scanner;
    // Empty when the next token has not been read from the scanner yet.
    std::optional<TemplateToken> m_lookahead;
};

} // namespace

void ParserBridge::parse(TemplateEventReceiver &receiver, const QString &textToBeParsed,
                         const TemplateDiagnostics &diagnostics)
{
    QByteArray bytes = textToBeParsed.toUtf8();
    // The text ends at the first zero byte: with one at index 2, only the first two bytes are
    // parsed. In UTF-8 a zero byte comes only from a null character, so the cut cannot split
    // another character.
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    TemplateGrammar grammar(receiver, std::move(bytes), diagnostics);
    grammar.parseFile();
}
