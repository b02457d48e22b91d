#pragma once

#include "Services/Log.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// The texts of the lines of a logger's current file, each without its "[date and time]: ".
inline QStringList loggedTexts(const Logx &log)
{
    QFile file(log.currentPath());
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<no log file>")};
    static const QRegularExpression stamp(QStringLiteral("^\\[[^\\]]+\\]: "));
    QStringList texts;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
        texts.append(line.remove(stamp));
    return texts;
}
