#include "Layout/LayoutDocumentServices.h"

#include "Layout/TraitsApplication.h"

void LayoutDocumentServices::applyParagraphStyle(Text &text) const
{
    LayoutTraits::apply(&text);
}

ItemGeometry LayoutDocumentServices::defaultGeometry(const BaseItem &item) const
{
    return LayoutTraits::defaults(item);
}

std::shared_ptr<DocumentServices> makeLayoutDocumentServices(PackageManager &)
{
    return std::make_shared<LayoutDocumentServices>();
}
