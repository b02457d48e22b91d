#include "Foundation/Uuid.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QUuid>

#include <array>
#include <cstring>

QString newUuidString()
{
    // Every item holds two identifiers, so an import makes thousands at once: draw them from the
    // process's seeded generator rather than asking the kernel for each (QUuid::createUuid does), and
    // mark them as random (version 4, variant 1) as QUuid would.
    std::array<quint32, 4> words;
    QRandomGenerator::global()->fillRange(words.data(), words.size());
    QByteArray bytes(sizeof(words), Qt::Uninitialized);
    std::memcpy(bytes.data(), words.data(), sizeof(words));
    bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces).toUpper();
}
