#pragma once

#include "Kit/Inspector/Aggregator.h"
#include "Kit/Inspector/AttributeFields.h"
#include "Kit/Inspector/Validators.h"

#include <QString>

#include <functional>
#include <memory>

class Card;

// How the idea inspector reads the attributes of collections, cards and arrows into its controls' text
// and writes them back. Each reader and writer works on one selected object and skips objects of another
// entity; an absent text reads as the empty string, a flag as "1" or "0", a colour or kind as its decimal
// number. A text that does not parse is written as 0 (numbers) or false (flags).
namespace IdeaEditorFields {

using AttributeFields::flag;
using AttributeFields::flagWriter;
using AttributeFields::self;
using AttributeFields::text;
using AttributeFields::textWriter;
ObjGetter integer(const QString &attribute);
ObjSetter integerWriter(const QString &attribute);

// The geometry of a card (`x`, `y`, `width`, `height`, single precision). Read and validated alike (see
// numberText), so that confirming the number a field shows writes nothing: the aggregators compare
// texts, and "150" must meet a stored 150.0 as the same number.
ObjGetter geometry(const QString &attribute);
ObjSetter geometryWriter(const QString &attribute);
// The text of a number as the geometry fields compare it: a whole number without a fraction, any other
// in its shortest form, both after rounding to single precision.
QString numberText(double value);
// The validator's answer, in the form of numberText.
std::shared_ptr<const Validator> numeric(std::shared_ptr<const Validator> validator);

// The card's content text (RTF). Plain text left by a drop reads as the RTF of that text, so the text
// view shows it and an edit keeps it.
ObjGetter contentText();
ObjSetter contentTextWriter();

// The character or prop of a card by its unique id, the empty string for none; written as the object of
// that id in the card's own revision, none when not found.
ObjGetter charakter();
ObjSetter charakterWriter();
ObjGetter props();
ObjSetter propsWriter();
// The card's scene by unique id in the card's own context.
ObjGetter scene();
ObjSetter sceneWriter();

// The text size 0, 1 or 2: the content is re-fonted to 9, 11 or 13 points. Plain-text content is made
// RTF first, so its text is kept.
ObjSetter sizeWriter();

// Both years of a timeline written in order from the typed one and the card's other year: the first no
// lower than 0, the last no higher than 6000.
ObjSetter yearWriter(bool firstYear);

// A timeline's new title: the bar widens or narrows by `delta` around its centre.
ObjSetter timelineTitleWriter(std::function<double(const Card &, const QString &)> delta);

} // namespace IdeaEditorFields
