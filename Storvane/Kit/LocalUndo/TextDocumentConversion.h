#pragma once

class AttributedString;
class QTextCursor;
class QTextDocument;

// Attributed strings in and out of a Qt text document: text, font, foreground colour and underline.
// Paragraphs are separated by line feeds.
namespace TextDocumentConversion {

AttributedString fromDocument(const QTextDocument &document);
// Inserts the string at the cursor.
void insert(QTextCursor &cursor, const AttributedString &string);

} // namespace TextDocumentConversion
