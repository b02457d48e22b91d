#pragma once

#include <QImage>
#include <QString>

// The first page of a new document of the template, as the new-document factory makes it and as it is
// printed (white paper of the document's paper size, no selection, no dark colours). The document is made
// in a working copy of its own, never shown, counted as no edit, without background tasks (no spelling),
// and closed again. A null image when the
// document cannot be made (for example a template that the shipped templates do not hold). Main thread
// only.
QImage templateFirstPage(const QString &templateName);
