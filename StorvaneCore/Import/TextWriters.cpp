#include "Import/TextWriters.h"

#include "Import/ExportSource.h"
#include "Model/BaseItem.h"
#include "Model/ItemFactory.h"
#include "Model/Scene.h"
#include "Templates/Traits.h"
#include "Text/AttributedString.h"

namespace {

Scene *sceneContainer(BaseItem &item)
{
    for (BaseItem *walk = &item; walk; walk = walk->parent())
        if (auto *scene = dynamic_cast<Scene *>(walk))
            return scene;
    return nullptr;
}

} // namespace

QByteArray plainTextDocument(const ExportSource &source)
{
    QString text;
    BaseItem *root = source.rootItem();
    if (!root)
        return {};
    bool firstScene = true;
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (const std::optional<QString> string = item.textString()) {
            text += *string;
            text += u'\n';
        }
        if (item.type() == ItemType::scene) {
            if (!firstScene)
                text += QStringLiteral("\n\n");
            firstScene = false;
        }
    });
    return text.toUtf8();
}

AttributedString rtfText(const ExportSource &source)
{
    MutableAttributedString text;
    BaseItem *root = source.rootItem();
    if (!root)
        return text;
    const AttributedString lineFeed(QStringLiteral("\n"));
    root->forSelfAndEachDescendant([&](BaseItem &item) {
        if (const std::optional<AttributedString> string = item.attributedString()) {
            text.append(*string);
            text.append(lineFeed);
        }
        if (item.type() != ItemType::intExt)
            return;
        Scene *scene = sceneContainer(item);
        if (!scene || !scene->showCastList())
            return;
        const QStringList cast = scene->allPersonasInside();
        if (cast.isEmpty())
            return;
        text.append(withTraits(u'(' + cast.join(QStringLiteral(", ")) + u')', preferredTraits(item)));
        text.append(lineFeed);
    });
    return text;
}
