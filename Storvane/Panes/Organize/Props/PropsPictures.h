#pragma once

#include <QImage>

// The props page's pictures: the application's own of the same name when it ships one, else drawn here.
namespace PropsPictures {

// "OpenLink": a small globe with an arrow, drawn black for tinting.
QImage openLink();
// "IconBigProps": the prop's picture while it has none of its own.
QImage bigProps();
// "NoProps": the picture of the page while the document has no props.
QImage noProps();

} // namespace PropsPictures
