/*
 * Builds a one-line text of a revision's view state: zoom index 3, one offset (0, 12.5) and no
 * selection read "ZI:3 SO:[(0, 12.5)] SS:nil".
 */
#include "StoredRevision.h"

#include <QStringList>

QString StoredRevision::description() const
{
    const QString nil = QStringLiteral("nil");
    QString offsets = nil;
    // A list that is present but empty reads "[]", not "nil".
    if (scrollOffset) {
        QStringList points;
        for (const QPointF &point : *scrollOffset)
            points << QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y());
        offsets = u'[' + points.join(QStringLiteral(", ")) + u']';
    }
    return QStringLiteral("ZI:") + (zoomIndex ? QString::number(*zoomIndex) : nil) + QStringLiteral(" SO:") + offsets
        + QStringLiteral(" SS:") + (serializedSelection ? serializedSelection->description() : nil);
}
