#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The system font of the editor's popovers, in points. One widget pixel is one point: measured against
// a 72-dpi device, and drawn on a widget at the size that makes it as many pixels high.
namespace PopupFonts {

QFont measuring(qreal points, QFont::Weight weight = QFont::Normal);
QFont drawing(qreal points, const QWidget &on, QFont::Weight weight = QFont::Normal);
qreal width(const QString &text, qreal points, QFont::Weight weight = QFont::Normal);

} // namespace PopupFonts
