#pragma once

#include "Model/Revision.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/ObjectContext.h"
#include "ObjectStore/Predicate.h"

#include <initializer_list>
#include <vector>

// The fetches the model entities share. Callers decide themselves what a revision outside any context
// means (no objects, or a broken invariant) before they fetch.
namespace Fetching {

// The first object of T matching the predicate, or nullptr.
template<class T>
T *fetchFirst(const ObjectContext &context, const QString &format, std::initializer_list<PredicateArgument> arguments)
{
    TypedFetchRequest<T> request = T::fetchRequest();
    request.setPredicate(Predicate(format, arguments));
    request.setFetchLimit(1);
    const std::vector<T *> found = context.fetch(request);
    return found.empty() ? nullptr : found.front();
}

// Every object of T matching the predicate, in fetch order.
template<class T>
std::vector<T *> fetchAll(const ObjectContext &context, const QString &format,
                          std::initializer_list<PredicateArgument> arguments)
{
    TypedFetchRequest<T> request = T::fetchRequest();
    request.setPredicate(Predicate(format, arguments));
    return context.fetch(request);
}

// Every T of the revision, in fetch order; none when the revision is outside any context.
template<class T>
std::vector<T *> allIn(const Revision &revision)
{
    if (!revision.context())
        return {};
    return fetchAll<T>(*revision.context(), QStringLiteral("revision == %@"), {&revision});
}

} // namespace Fetching
