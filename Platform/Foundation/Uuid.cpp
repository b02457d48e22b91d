#include "Foundation/Uuid.h"

#include <QRandomGenerator>
#include <QString>

#include <array>
#include <cstring>

QString newUuidString()
{
    // Every item holds two identifiers, so an import makes thousands at once: draw them from the
    // process's seeded generator rather than asking the kernel for each (QUuid::createUuid does), and
    // mark them as random (version 4, variant 1) as QUuid would.
    std::array<quint32, 4> words;
    QRandomGenerator::global()->fillRange(words.data(), words.size());
    std::array<quint8, 16> bytes;
    std::memcpy(bytes.data(), words.data(), sizeof(words));
    bytes[6] = quint8((bytes[6] & 0x0F) | 0x40);
    bytes[8] = quint8((bytes[8] & 0x3F) | 0x80);
    // Written in upper case directly, in the form QUuid writes without braces.
    static constexpr char hex[] = "0123456789ABCDEF";
    QString text(36, Qt::Uninitialized);
    QChar *out = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *out++ = u'-';
        *out++ = QLatin1Char(hex[bytes[i] >> 4]);
        *out++ = QLatin1Char(hex[bytes[i] & 0x0F]);
    }
    return text;
}
