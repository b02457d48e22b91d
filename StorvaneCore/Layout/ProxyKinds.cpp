/*
 * Measures a text proxy's item at the proxy's width, either at once or as a job handed out for the
 * helpers.
 */
#include "Layout/ProxyKinds.h"

#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Page.h"
#include "Model/Text.h"
#include "Templates/TemplateItem.h"

#include <memory>
#include <new>

TextProxy::~TextProxy()
{
    // Raw bytes run no destructor, so a slice built there is destroyed by hand.
    if (sliceInRoom())
        std::destroy_at(std::launder(reinterpret_cast<TextSlice *>(m_sliceRoom)));
}

// --- Measuring text

QSizeF TextProxy::calcNaturalSize()
{
    const double textWidth = width();
    return QSizeF(textWidth, requiredContainer().textMetrics().heightFor(itemSlice(), textWidth).height());
}

std::optional<MeasuringJob> TextProxy::dataForParallelNaturalSizeCalculation()
{
    return MeasuringJob{this, sharedItemSlice(), width()};
}
