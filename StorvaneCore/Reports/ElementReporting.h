#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Card;
class ReportPictureSource;

// The pieces that the character, props and location reports share.
namespace ElementReporting {

// Every markup character of a document text as an entity (&, <, >, " and '); an ampersand first, so
// that text that already looks like an entity is shown as typed.
QString escaped(const QString &text);
QString escaped(const std::optional<QString> &text);
// A stored text that may be missing: the model's null string reads as none.
std::optional<QString> stored(const QString &value);
// The lines of a text: split at line feeds (a CR LF pair counts as one line break), each trimmed of
// white space, empty ones dropped, each escaped.
QStringList escapedLines(const std::optional<QString> &text);
// The picture element of the card, or "?" when the application cannot draw it.
QString cardCell(Card &card, ReportPictureSource *pictures);
// A web link: a hyperlink for http, https and mailto; any other text (javascript:, file: ...) shown as
// text only. Escaped either way.
QString webLinkCell(const std::optional<QString> &url);
// What follows an element that is not the last when the filters ask for a page per element.
QString pageBreak();

} // namespace ElementReporting
