#pragma once

#include <QSizeF>

class AssetLocator;
class BaseItem;

// What the exporter reads of a document window: the script to write, whether it is divided into acts,
// where its package keeps the assets and the paper size of its print settings. The editor controller
// fills it; the exporter only reads through it and never changes the document.
class ExportSource
{
public:
    virtual ~ExportSource() = default;

    // The root item of the shown revision; null when there is none (an empty file is written).
    virtual BaseItem *rootItem() const = 0;
    // The root's children are acts.
    virtual bool actBased() const = 0;
    // The package's asset lookup; null when there is no package (figures are then left out).
    virtual const AssetLocator *assets() const = 0;
    // The paper of the package's print settings, in points.
    virtual QSizeF paperSize() const = 0;
};
