#pragma once

#include <QHash>
#include <QString>

// The two captions of the new-key sheet, which its owner words for the table's category.
enum class TranslationKey { labelDescription, labelTitle };

inline size_t qHash(TranslationKey key, size_t seed = 0) noexcept
{
    return ::qHash(int(key), seed);
}

using Translations = QHash<TranslationKey, QString>;
