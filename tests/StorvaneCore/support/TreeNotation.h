#pragma once

#include <QString>

class BaseItem;
class TestDocument;

// A compact notation of item trees for table tests: a kind code, an optional ":" and text for paragraph
// kinds (up to a blank or parenthesis), and the children in parentheses, e.g. "S(H:KITCHEN G:a St(P:ANN D:hi))".
// Codes: R root, S scene, H heading, G general, P cue, D dialogue, Par parenthetical, St statement,
// Dual dual statement, A act, AI act line, TP title page, T title, TC table-of-contents container,
// Toc table, F figure, Img image.
namespace TreeNotation {

// Builds the children described by `notation` and appends them to `parent`.
void build(TestDocument &document, BaseItem *parent, const QString &notation);
// The notation of the item's children (the item itself left out).
QString describeChildren(const BaseItem &item);

} // namespace TreeNotation
