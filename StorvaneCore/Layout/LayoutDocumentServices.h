#pragma once

#include "Model/TemplateDocumentServices.h"

#include <memory>

class PackageManager;

// The document services of an open document: those of the template, with the paragraph style of a
// text and the default geometry of an item as the layout derives them from the template.
class LayoutDocumentServices : public TemplateDocumentServices
{
public:
    void applyParagraphStyle(Text &text) const override;
    AttributedString withParagraphStyle(const AttributedString &string, qint64 alignment,
                                        qint64 spacing) const override;
    ItemGeometry defaultGeometry(const BaseItem &item) const override;
};

// The factory that whoever opens documents hands to the package environment (makeDocumentServices).
std::shared_ptr<DocumentServices> makeLayoutDocumentServices(PackageManager &packageManager);
