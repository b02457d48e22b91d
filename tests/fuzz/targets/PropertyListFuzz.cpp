// Property lists from the maker's campaign server, XML or binary: bytes are refused with a message, or
// the value they give stays inside the reader's caps on nesting and on the number of values.

#include "FuzzSupport.h"

#include "Shell/MakerServices/PropertyList.h"

namespace {

// Counts the values below and including `value`; false when they nest deeper than the cap.
bool propertyListFuzzWalk(const QVariant &value, int depth, qsizetype &count)
{
    ++count;
    if (depth > PropertyList::maximumDepth)
        return false;
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (!propertyListFuzzWalk(it.value(), depth + 1, count))
                return false;
    } else if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        for (const QVariant &item : list)
            if (!propertyListFuzzWalk(item, depth + 1, count))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const PropertyList::Result result = PropertyList::parse(Fuzz::bytes(data, size));
    if (!result.value) {
        FUZZ_CHECK(!result.error.isEmpty(), QStringLiteral("a refusal without a message"));
        return 0;
    }
    FUZZ_CHECK(result.error.isEmpty(), QStringLiteral("a value with an error"));
    qsizetype count = 0;
    FUZZ_CHECK(propertyListFuzzWalk(*result.value, 1, count), QStringLiteral("nested past the cap"));
    FUZZ_CHECK(count <= PropertyList::maximumValues, QStringLiteral("more values than the cap"));
    return 0;
}
