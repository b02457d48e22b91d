#pragma once

#include <QString>

#include <optional>

// A printable undo time stamp: "> 42", or "> nil" when there is none.
class UndoTime
{
public:
    explicit UndoTime(std::optional<qint64> time) : time(time) {}

    std::optional<qint64> time;

    QString description() const;
};
