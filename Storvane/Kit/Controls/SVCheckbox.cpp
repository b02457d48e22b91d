/*
 * Connects the Qt signals of a check box and a menu item to their owner's closures.
 */
#include "Kit/Controls/SVCheckbox.h"

#include <QIcon>
#include <QPixmap>

SVCheckbox::SVCheckbox(QWidget *parent)
    : QCheckBox(parent)
{
    // setChecked() does not emit clicked, so code can set the box without calling mainAction.
    connect(this, &QCheckBox::clicked, this, &SVCheckbox::changed);
}

void SVCheckbox::changed()
{
    mainAction(checkState());
}

// One colon goes at most: "::Cut" becomes ":Cut".
SVMenuItem::SVMenuItem(const QString &title, bool enabled, const QImage &image,
                       std::function<void(SVMenuItem *)> fn, QObject *parent)
    : QAction(title.startsWith(QLatin1Char(':')) ? title.mid(1) : title, parent)
    , callback(std::move(fn))
{
    setEnabled(enabled);
    if (!image.isNull())
        setIcon(QIcon(QPixmap::fromImage(image)));
    connect(this, &QAction::triggered, this, &SVMenuItem::performCallback);
}

void SVMenuItem::performCallback()
{
    if (callback)
        callback(this);
}
