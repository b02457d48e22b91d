/*
 * Forwards paragraph styling and default item geometry to LayoutTraits, so document services and
 * layout share one set of rules.
 */
#include "Layout/LayoutDocumentServices.h"

#include "Layout/TraitsApplication.h"
#include "Text/AttributedString.h"

void LayoutDocumentServices::applyParagraphStyle(Text &text) const
{
    LayoutTraits::apply(&text);
}

AttributedString LayoutDocumentServices::withParagraphStyle(const AttributedString &string, qint64 alignment,
                                                            qint64 spacing) const
{
    return LayoutTraits::withParagraphStyle(string, alignment, spacing);
}

ItemGeometry LayoutDocumentServices::defaultGeometry(const BaseItem &item) const
{
    return LayoutTraits::defaults(item);
}

// The package manager goes unused because these services keep no state; the parameter just fits
// the factory signature.
std::shared_ptr<DocumentServices> makeLayoutDocumentServices(PackageManager &)
{
    return std::make_shared<LayoutDocumentServices>();
}
