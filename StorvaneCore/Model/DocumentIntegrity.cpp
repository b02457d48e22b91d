#include "Model/DocumentIntegrity.h"

#include "Model/BaseItem.h"
#include "Model/Revision.h"
#include "Model/Root.h"
#include "ObjectStore/ObjectContext.h"
#include "Services/Log.h"

#include <algorithm>
#include <unordered_set>

namespace {

ModelError damaged(const QString &reason)
{
    return ModelError{QStringLiteral("The document is damaged: %1.").arg(reason)};
}

} // namespace

ModelResult<void> checkRevisionIntegrity(const ObjectContext &context, const Revision &revision)
{
    TypedFetchRequest<Root> request = Root::fetchRequest();
    request.setPredicate(Predicate(QStringLiteral("revision == %@"), {&revision}));
    const std::vector<Root *> roots = context.fetch(request);
    if (roots.empty())
        return damaged(QStringLiteral("revision %1 has no script").arg(revision.version()));
    // The walk reads, of every item, the links kept on the other side (its children, whether it is a
    // first child, its previous sibling): from a store read on demand, all of them are read together
    // first rather than with one read of the store per item and link.
    TypedFetchRequest<BaseItem> itemsRequest = BaseItem::fetchRequest();
    itemsRequest.setPredicate(Predicate(QStringLiteral("revision == %@"), {&revision}));
    const std::vector<BaseItem *> fetched = context.fetch(itemsRequest);
    const std::vector<ManagedObject *> items(fetched.begin(), fetched.end());
    for (const QString &link : {QStringLiteral("children"), QStringLiteral("firstChildParent"),
                                QStringLiteral("previous")})
        context.loadRelationship(items, link);
    // The walks over the tree follow the sibling chain to its end: a chain that runs in a circle
    // would never end them.
    for (const Root *root : roots) {
        if (const ModelResult<void> fault = root->validate(); !fault.ok()) {
            logw(DebugRealm::tree, fault.error().message());
            return damaged(QStringLiteral("the paragraphs of revision %1 are not linked as one tree")
                               .arg(revision.version()));
        }
    }
    if (const std::optional<StoreError> failure = context.loadFailure())
        return ModelError{failure->message()};
    return {};
}

ModelResult<void> checkDocumentIntegrity(const ObjectContext &context)
{
    const std::vector<Revision *> revisions = context.fetch(Revision::fetchRequest());
    if (revisions.empty())
        return damaged(QStringLiteral("it has no revision"));
    // A store read on demand answers revisions nobody has read yet as faults: of those documents only
    // the shown revision is walked now, the others when something reads them. A document held whole in
    // memory has every revision walked.
    const bool readOnDemand = std::any_of(revisions.begin(), revisions.end(), [](const Revision *revision) {
        return revision->isFault();
    });

    std::vector<Revision *> firsts;
    for (Revision *revision : revisions) {
        if (!revision->previous())
            firsts.push_back(revision);
    }
    if (firsts.size() != 1)
        return damaged(QStringLiteral("its revisions do not form one chain"));
    std::unordered_set<const Revision *> visited;
    const Revision *shown = nullptr;
    for (const Revision *revision = firsts.front(); revision; revision = revision->next()) {
        if (!visited.insert(revision).second)
            return damaged(QStringLiteral("its revisions do not form one chain"));
        shown = revision;
    }
    if (visited.size() != revisions.size())
        return damaged(QStringLiteral("its revisions do not form one chain"));

    for (const Revision *revision : revisions) {
        if (readOnDemand && revision != shown)
            continue;
        if (const ModelResult<void> checked = checkRevisionIntegrity(context, *revision); !checked.ok())
            return checked;
    }

    TypedFetchRequest<BaseItem> withoutRevision = BaseItem::fetchRequest();
    withoutRevision.setPredicate(Predicate(QStringLiteral("revision == nil")));
    if (context.count(withoutRevision) != 0)
        return damaged(QStringLiteral("some of its paragraphs belong to no revision"));
    if (const std::optional<StoreError> failure = context.loadFailure())
        return ModelError{failure->message()};
    return {};
}
