/*
 * Fills an empty panel with the inspector colour, read once at construction; auto-fill makes Qt
 * paint that palette colour.
 */
#include "Panes/Analyze/CommonClasses/EmptyViewController.h"

#include "Services/NamedColors.h"

#include <QPalette>

EmptyViewController::EmptyViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("EmptyViewController"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, namedColorInspector().current());
    setPalette(colours);
}
