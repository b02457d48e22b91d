#include "Layout/ProxyKinds.h"

#include "Layout/ProxyContainer.h"
#include "Layout/TextMetrics.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Page.h"
#include "Model/Text.h"
#include "Templates/TemplateItem.h"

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
