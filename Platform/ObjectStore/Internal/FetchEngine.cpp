/*
 * Answers fetches by gathering candidates cheaply and judging each one in memory. The predicate is
 * first compiled against the entity, so key paths become property pointers and a bad path ends the
 * program before any object is read. collect() then takes candidates from one of three places: the
 * inverse of a relationship the predicate fixes, the unsaved objects plus the store's rows, or the
 * live objects when there is no store. Whatever the source, the whole predicate is evaluated on
 * each candidate, which may read from the store through the graph. Sorting and the limit of a
 * sorted fetch come last.
 */
#include "ObjectStore/Internal/FetchEngine.h"

#include "Foundation/FatalError.h"
#include "ObjectStore/FetchRequest.h"
#include "ObjectStore/Internal/ObjectAccess.h"
#include "ObjectStore/Internal/ObjectGraph.h"
#include "ObjectStore/Internal/PredicateTree.h"
#include "ObjectStore/ObjectModel.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

namespace ObjectStoreInternal {

namespace {

using Access = ManagedObjectAccess;

// A value met while evaluating: nil, an object, or a bound QVariant (not copied) or one read from an
// object (held, as an object keeps its values in their own types).
struct Value
{
    // `type` says which of the other fields count. data() may be called only for Variant.
    enum class Type { Nil, Object, Variant };
    Type type = Type::Nil;
    const ManagedObject *object = nullptr;
    const QVariant *variant = nullptr;
    std::optional<QVariant> held;

    // Chosen at each call instead of pointing `variant` at `held`, so that a copied Value never
    // refers to the held value of another one.
    const QVariant &data() const { return held ? *held : *variant; }

    // Keeps a pointer to `variant`, which must therefore outlive the Value; read() is for
    // temporaries. An object is recognised only when the variant holds exactly a ManagedObject *,
    // and a null one counts as nil.
    static Value of(const QVariant &variant)
    {
        if (!variant.isValid())
            return {};
        if (variant.metaType() == QMetaType::fromType<ManagedObject *>()) {
            const ManagedObject *object = variant.value<ManagedObject *>();
            return object ? Value{Type::Object, object, nullptr, std::nullopt} : Value{};
        }
        return Value{Type::Variant, nullptr, &variant, std::nullopt};
    }
    static Value read(QVariant &&variant)
    {
        // Safe to pass on although of() can keep a pointer: for these two cases it keeps only the
        // object pointer or nothing.
        if (!variant.isValid() || variant.metaType() == QMetaType::fromType<ManagedObject *>())
            return of(variant);
        return Value{Type::Variant, nullptr, nullptr, std::move(variant)};
    }
    static Value of(const ManagedObject *object)
    {
        return object ? Value{Type::Object, object, nullptr, std::nullopt} : Value{};
    }
};

bool isIntegral(const QVariant &v)
{
    // Booleans count as integers, so true compares equal to 1.
    const int id = v.metaType().id();
    return id == QMetaType::LongLong || id == QMetaType::Int || id == QMetaType::Bool || id == QMetaType::UInt
        || id == QMetaType::ULongLong;
}

bool isNumeric(const QVariant &v)
{
    const int id = v.metaType().id();
    return isIntegral(v) || id == QMetaType::Double || id == QMetaType::Float;
}

template<class T>
int threeWay(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Nothing when the two cannot be ordered (different kinds of value, or a kind without order).
std::optional<int> compareValues(const Value &a, const Value &b)
{
    // Two nils are equal, but nil against a value has no order. So nil < 5 and nil >= 5 are both
    // false, while nil != 5 is true.
    if (a.type == Value::Type::Nil || b.type == Value::Type::Nil) {
        if (a.type == b.type)
            return 0;
        return std::nullopt;
    }
    if (a.type == Value::Type::Object || b.type == Value::Type::Object) {
        if (a.type != b.type)
            return std::nullopt;
        // Identity is the objectId, not the address.
        return threeWay(a.object->objectId(), b.object->objectId());
    }
    const QVariant &x = a.data();
    const QVariant &y = b.data();
    if (isNumeric(x) && isNumeric(y)) {
        // Two integers are compared as 64-bit integers, because a double cannot tell neighbouring
        // integers apart beyond 2^53. As soon as one side is floating, both become doubles: 3
        // against 2.5 is compared as 3.0 against 2.5 and gives 1.
        if (isIntegral(x) && isIntegral(y))
            return threeWay(x.toLongLong(), y.toLongLong());
        return threeWay(x.toDouble(), y.toDouble());
    }
    if (x.metaType() != y.metaType())
        return std::nullopt;
    switch (x.metaType().id()) {
    case QMetaType::QString:
        // Reads both strings in place, without copying them out of their variants. compare()
        // promises only a sign, which threeWay() turns into -1, 0 or 1.
        return threeWay(QStringView(*static_cast<const QString *>(x.constData())).compare(
                            *static_cast<const QString *>(y.constData())),
                        0);
    case QMetaType::QDateTime:
        return threeWay(x.toDateTime(), y.toDateTime());
    case QMetaType::QByteArray:
        return threeWay(x.toByteArray(), y.toByteArray());
    default:
        // Kinds with equality but no order: equal values give 0, and unequal ones give nothing,
        // which makes != true and every ordering comparison false.
        if (x == y)
            return 0;
        return std::nullopt;
    }
}

struct CompiledOperand
{
    // A path is evaluated anew for each object; anything else is fixed at compile time in `value`.
    bool isPath = false;
    std::vector<const RelationshipDescription *> hops; // to-one steps before the last key
    const PropertyDescription *last = nullptr;
    Value value; // when not a path
};

// A predicate node with its key paths resolved for one entity and its arguments bound. The values
// point into the predicate's constants and arguments, so those must outlive the compiled tree.
struct CompiledNode
{
    PredicateNode::Kind kind = PredicateNode::Kind::True;
    std::vector<CompiledNode> children;
    CompiledOperand left;
    ComparisonOperator op = ComparisonOperator::Equal;
    CompiledOperand right;
};

[[noreturn]] void badKeyPath(const EntityDescription &entity, const QStringList &path, const QString &why)
{
    fatalError(QStringLiteral("Key path \"%1\" on entity \"%2\": %3").arg(path.join(QLatin1Char('.')), entity.name(), why));
}

CompiledOperand compileOperand(const PredicateOperand &operand, const EntityDescription &entity,
                               const std::vector<QVariant> &arguments)
{
    CompiledOperand compiled;
    switch (operand.kind) {
    case PredicateOperand::Kind::Placeholder:
        compiled.value = Value::of(arguments[std::size_t(operand.placeholder)]);
        return compiled;
    case PredicateOperand::Kind::Constant:
        compiled.value = Value::of(operand.constant);
        return compiled;
    case PredicateOperand::Kind::KeyPath:
        break;
    }
    // Each key is looked up on the entity the previous one leads to. For "revision.version",
    // `hops` receives the relationship `revision`, and `last` becomes `version` as declared on its
    // destination.
    compiled.isPath = true;
    const EntityDescription *current = &entity;
    for (qsizetype i = 0; i < operand.keyPath.size(); ++i) {
        const PropertyDescription *property = current->property(operand.keyPath[i]);
        if (!property)
            badKeyPath(entity, operand.keyPath, QStringLiteral("\"%1\" is unknown").arg(operand.keyPath[i]));
        if (i + 1 == operand.keyPath.size()) {
            // The cast is allowed because a property that is not an attribute is a relationship. A
            // to-many relationship has no single value to compare.
            if (!property->isAttribute() && static_cast<const RelationshipDescription *>(property)->isToMany())
                badKeyPath(entity, operand.keyPath, QStringLiteral("to-many relationships cannot be compared"));
            compiled.last = property;
            break;
        }
        // Every key but the last must lead to exactly one object, so attributes and to-many
        // relationships are refused here.
        const auto *relationship = property->isAttribute() ? nullptr : static_cast<const RelationshipDescription *>(property);
        if (!relationship || relationship->isToMany())
            badKeyPath(entity, operand.keyPath, QStringLiteral("\"%1\" is not a to-one relationship").arg(operand.keyPath[i]));
        compiled.hops.push_back(relationship);
        current = &relationship->destination();
    }
    return compiled;
}

CompiledNode compile(const PredicateNode &node, const EntityDescription &entity, const std::vector<QVariant> &arguments)
{
    CompiledNode compiled;
    compiled.kind = node.kind;
    for (const auto &child : node.children)
        compiled.children.push_back(compile(*child, entity, arguments));
    if (node.kind == PredicateNode::Kind::Comparison) {
        compiled.left = compileOperand(node.left, entity, arguments);
        compiled.op = node.op;
        compiled.right = compileOperand(node.right, entity, arguments);
    }
    return compiled;
}

// The target of a to-one relationship, read from the store first when it is not known yet. A fault
// whose link its partner's side has already made known is not fired.
const ManagedObject *toOneOf(ObjectGraph &graph, const ManagedObject &object, const RelationshipDescription &relationship)
{
    // Loading fills in what the object already stands for and is no change to it, so the const is
    // cast away for the graph only.
    auto &mutableObject = const_cast<ManagedObject &>(object);
    const int slot = relationship.slot();
    // Two cases need the store: the link is marked as unread, or the object is a fault that itself
    // stores the link and has no target yet. In the second case the null target means "not known",
    // whereas in an object already read it means nil.
    if ((Access::unloaded(object) & Access::toOneBit(slot))
        || (Access::isFault(object) && relationship.isStoredSide() && !Access::toOneTarget(object, slot)))
        graph.loadToOne(mutableObject, slot);
    return Access::toOneTarget(object, slot);
}

Value evaluate(ObjectGraph &graph, const CompiledOperand &operand, const ManagedObject &object)
{
    if (!operand.isPath)
        return operand.value;
    const ManagedObject *current = &object;
    for (const RelationshipDescription *hop : operand.hops) {
        // A nil anywhere along the path makes the whole path nil, instead of failing.
        current = toOneOf(graph, *current, *hop);
        if (!current)
            return {};
    }
    if (operand.last->isAttribute()) {
        // The attribute's value is only in memory once the fault is read, so this must come before
        // Access::value().
        graph.fire(const_cast<ManagedObject &>(*current));
        return Value::read(Access::value(*current, static_cast<const AttributeDescription *>(operand.last)->slot()));
    }
    return Value::of(toOneOf(graph, *current, *static_cast<const RelationshipDescription *>(operand.last)));
}

bool matches(ObjectGraph &graph, const CompiledNode &node, const ManagedObject &object)
{
    switch (node.kind) {
    case PredicateNode::Kind::True:
        return true;
    case PredicateNode::Kind::False:
        return false;
    case PredicateNode::Kind::Not:
        // Negates the result, not the operator. With x nil, x < 5 is false and so its negation is
        // true, although x >= 5 is false as well.
        return !matches(graph, node.children.front(), object);
    case PredicateNode::Kind::And:
        // Stops at the first child that fails, which also spares the store reads its later
        // siblings might cause. With no children, And is true and Or is false.
        return std::all_of(node.children.begin(), node.children.end(),
                           [&](const CompiledNode &child) { return matches(graph, child, object); });
    case PredicateNode::Kind::Or:
        return std::any_of(node.children.begin(), node.children.end(),
                           [&](const CompiledNode &child) { return matches(graph, child, object); });
    case PredicateNode::Kind::Comparison:
        break;
    }
    const std::optional<int> order = compareValues(evaluate(graph, node.left, object), evaluate(graph, node.right, object));
    switch (node.op) {
    case ComparisonOperator::Equal:
        return order && *order == 0;
    case ComparisonOperator::NotEqual:
        // Values that cannot be ordered count as different, so this is the one operator that holds
        // for them.
        return !order || *order != 0;
    case ComparisonOperator::Less:
        return order && *order < 0;
    case ComparisonOperator::LessOrEqual:
        return order && *order <= 0;
    case ComparisonOperator::Greater:
        return order && *order > 0;
    case ComparisonOperator::GreaterOrEqual:
        return order && *order >= 0;
    }
    return false;
}

// A term "relationship == object" that every match must satisfy.
struct IndexTerm
{
    const RelationshipDescription *relationship = nullptr;
    const ManagedObject *target = nullptr;
};

std::optional<IndexTerm> findIndexTerm(const CompiledNode &node)
{
    // Only conjunctions are searched, since a term below an Or or a Not need not hold for every
    // match. The first usable term wins; the others are still checked when the candidates are
    // judged.
    if (node.kind == PredicateNode::Kind::And) {
        for (const CompiledNode &child : node.children)
            if (auto term = findIndexTerm(child))
                return term;
        return std::nullopt;
    }
    if (node.kind != PredicateNode::Kind::Comparison || node.op != ComparisonOperator::Equal)
        return std::nullopt;
    // The term may be written either way round. If both sides are paths, or neither is, the test
    // below turns it down.
    const CompiledOperand *path = node.left.isPath ? &node.left : &node.right;
    const CompiledOperand *value = node.left.isPath ? &node.right : &node.left;
    // The path must be a single relationship of the fetched entity itself, and the value a real
    // object: with nil there is no target whose inverse could list the candidates.
    if (!path->isPath || value->isPath || !path->hops.empty() || path->last->isAttribute()
        || value->value.type != Value::Type::Object)
        return std::nullopt;
    return IndexTerm{static_cast<const RelationshipDescription *>(path->last), value->value.object};
}

// The equality terms of a predicate's top-level conjunction that the store can check on its rows as
// exactly as memory would: a plain attribute or stored link against a constant of the attribute's kind.
// Other terms are left to the judgement in memory.
void collectStoredTerms(const CompiledNode &node, std::vector<StoredTerm> &terms)
{
    // Leaving a term out only makes the store return more rows to judge. A term stricter than
    // compareValues() would lose matches for good, because rows the store holds back are never
    // judged.
    if (node.kind == PredicateNode::Kind::And) {
        for (const CompiledNode &child : node.children)
            collectStoredTerms(child, terms);
        return;
    }
    if (node.kind != PredicateNode::Kind::Comparison || node.op != ComparisonOperator::Equal)
        return;
    const CompiledOperand &path = node.left.isPath ? node.left : node.right;
    const CompiledOperand &constant = node.left.isPath ? node.right : node.left;
    if (!path.isPath || constant.isPath || !path.hops.empty())
        return;
    const Value &value = constant.value;
    StoredTerm term;
    if (!path.last->isAttribute()) {
        const auto *relationship = static_cast<const RelationshipDescription *>(path.last);
        // Only the side that stores the link has it in its rows. Against nil, `term.value` stays
        // invalid, which stands for an empty link.
        if (!relationship->isStoredSide() || value.type == Value::Type::Variant)
            return;
        term.relationship = relationship;
        if (value.type == Value::Type::Object)
            term.value = QVariant(value.object->objectId());
        terms.push_back(term);
        return;
    }
    term.attribute = static_cast<const AttributeDescription *>(path.last);
    // An object never equals an attribute's value; the judgement in memory settles that. A nil
    // constant passes on with an invalid `term.value`.
    if (value.type == Value::Type::Object)
        return;
    if (value.type == Value::Type::Variant) {
        const QVariant &v = value.data();
        switch (term.attribute->type()) {
        case AttributeType::Integer64:
        case AttributeType::Boolean:
            // A constant such as 2.5 is kept from the store, because converting it to an integer
            // would turn it into another value and match the wrong rows.
            if (!isIntegral(v))
                return;
            term.value = QVariant(v.toLongLong());
            break;
        case AttributeType::Double:
        case AttributeType::Float:
            // Integers are accepted too and become doubles, just as compareValues() treats a mixed
            // pair: 2 is looked for as 2.0.
            if (!isNumeric(v))
                return;
            term.value = QVariant(v.toDouble());
            break;
        case AttributeType::String:
            if (v.metaType() != QMetaType::fromType<QString>())
                return;
            term.value = v;
            break;
        case AttributeType::Date:
            if (v.metaType() != QMetaType::fromType<QDateTime>())
                return;
            term.value = v;
            break;
        case AttributeType::Binary:
        case AttributeType::Transformable:
            // Returning here drops the term, so equality on these types is decided in memory
            // alone.
            return;
        }
    }
    terms.push_back(term);
}

// Strict ordering for the sort, the first key that differs deciding. Evaluating a key may read
// faults or follow links, so a comparison can reach the store.
struct Sorter
{
    ObjectGraph *graph = nullptr;
    std::vector<CompiledOperand> keys;
    std::vector<bool> ascending;

    bool operator()(const ManagedObject *a, const ManagedObject *b) const
    {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const Value x = evaluate(*graph, keys[i], *a);
            const Value y = evaluate(*graph, keys[i], *b);
            int order = 0;
            // compareValues() gives no order between nil and a value, so it is made here: nil
            // weighs 0 and a value 1. Nil against a value gives 0 - 1 = -1 and comes first; two
            // nils give 0 and leave it to the next key. Descending order turns this round and puts
            // nil last.
            if (x.type == Value::Type::Nil || y.type == Value::Type::Nil)
                order = (x.type == Value::Type::Nil ? 0 : 1) - (y.type == Value::Type::Nil ? 0 : 1);
            else
                order = compareValues(x, y).value_or(0);
            // Equal keys must answer false in both directions, so a tie goes on to the next key
            // and is never reversed for descending order.
            if (order != 0)
                return ascending[i] ? order < 0 : order > 0;
        }
        return false;
    }
};

} // namespace

FetchEngine::FetchEngine(const ObjectModel &model, ObjectGraph &graph)
    : m_model(model)
    , m_graph(graph)
{
}

std::vector<ManagedObject *> FetchEngine::fetch(const FetchRequest &request) const
{
    return collect(request, Order::Sorted);
}

std::size_t FetchEngine::count(const FetchRequest &request) const
{
    // The fetch limit counts here too: 25 matches with a limit of 10 give 10. Only the sorting
    // itself is skipped, since it cannot change the number.
    return collect(request, Order::Unsorted).size();
}

std::vector<std::pair<ManagedObject *, QVariant>> FetchEngine::fetchValues(const FetchRequest &request,
                                                                         const AttributeDescription &attribute,
                                                                         const ValueFilter &where) const
{
    ValueRequest values;
    values.attribute = &attribute;
    // An empty filter becomes a null pointer, which collect() takes as "no filter". The pointer is
    // to the caller's argument and is used only during this call.
    values.where = where ? &where : nullptr;
    const std::vector<ManagedObject *> objects = collect(request, Order::Sorted, &values);
    std::vector<std::pair<ManagedObject *, QVariant>> result;
    result.reserve(objects.size());
    for (ManagedObject *object : objects) {
        // Asked again here because judging or sorting may have read the object since the store
        // found it; its value then comes from memory. A fault that was not found through the
        // store's rows has no entry in `stored` and is read now.
        if (Access::isFault(*object)) {
            // A fault has no changes in memory: what the store holds is its value.
            if (const auto found = values.stored.find(object); found != values.stored.end()) {
                result.emplace_back(object, found->second);
                continue;
            }
            m_graph.fire(*object);
        }
        result.emplace_back(object, Access::value(*object, attribute.slot()));
    }
    return result;
}

std::vector<ManagedObject *> FetchEngine::collect(const FetchRequest &request, Order order, ValueRequest *values) const
{
    const EntityDescription *entity = m_model.entity(request.entityName());
    if (!entity)
        fatalError(QStringLiteral("Fetch of entity \"%1\", which the model \"%2\" does not declare")
                       .arg(request.entityName(), m_model.name()));
    std::optional<CompiledNode> predicate;
    if (!request.predicate().isNull())
        predicate = compile(*request.predicate().tree(), *entity, request.predicate().arguments());
    const bool sorted = !request.sortDescriptors().empty();
    // Stopping early is right only without sorting. With sort descriptors and a limit of 10, this
    // is 0, every match is collected, and the cut to 10 happens after the sort.
    const std::size_t limit = request.fetchLimit() > 0 && !sorted ? std::size_t(request.fetchLimit()) : 0;

    std::vector<ManagedObject *> result;
    // The value filter first: a fault whose stored value is known is judged by it without being read.
    const auto passesFilter = [&](ManagedObject &object) {
        if (!values || !values->where)
            return true;
        if (Access::isFault(object)) {
            if (const auto found = values->stored.find(&object); found != values->stored.end())
                return (*values->where)(found->second);
            m_graph.fire(object);
        }
        return (*values->where)(Access::value(object, values->attribute->slot()));
    };
    // Answers whether to go on: false once the limit is reached, upon which the loops below return
    // the result as it stands.
    const auto consider = [&](ManagedObject *object) {
        if (passesFilter(*object) && (!predicate || matches(m_graph, *predicate, *object)))
            result.push_back(object);
        return limit == 0 || result.size() < limit;
    };

    std::optional<IndexTerm> term = predicate ? findIndexTerm(*predicate) : std::nullopt;
    // A to-many set still unread (say, every object of a revision) is not read whole for one fetch of one
    // entity: the store finds that entity's rows by the stored link below, and only those come into
    // memory.
    std::optional<IndexTerm> unreadSet;
    if (term && m_graph.faultSource() && term->relationship->isStoredSide()
        && term->target->entity().isKindOf(term->relationship->destination())) {
        const RelationshipDescription &inverse = term->relationship->inverse();
        // Emptying `term` is what sends the fetch to the store branch below instead of the one
        // that loads the inverse.
        if (inverse.isToMany() && (Access::unloaded(*term->target) & Access::toManyBit(*term->target, inverse.slot())))
            unreadSet = std::exchange(term, std::nullopt);
    }
    // A fault the store found by its stored link to the term's object links to it: known as reading the
    // set would have made it known, so that judging the fault does not read its row.
    const auto linkFoundFault = [&](ManagedObject &object) {
        if (!unreadSet || !Access::isFault(object))
            return;
        const RelationshipDescription &relationship = *unreadSet->relationship;
        const ManagedObject &target = *unreadSet->target;
        ToOneLink link = Access::toOne(object, relationship.slot());
        if (!link.target && (Access::unloaded(target) & Access::toManyBit(target, relationship.inverse().slot())))
            link.target = const_cast<ManagedObject *>(&target);
    };
    // The target's inverse names every object that links to it, so only those need judging.
    if (term) {
        const RelationshipDescription &inverse = term->relationship->inverse();
        auto &target = const_cast<ManagedObject &>(*term->target);
        // An object of another kind cannot be the target of this relationship, so nothing matches.
        // The inverse's slot would not be valid on it either.
        if (!target.entity().isKindOf(term->relationship->destination()))
            return result;
        // The inverse must be complete in memory before it is read below, or members known only to
        // the store would be missing.
        if (inverse.isToMany())
            m_graph.loadToMany(target, inverse.slot());
        else
            m_graph.loadToOne(target, inverse.slot());
        if (inverse.isToMany()) {
            // Null when the object has no set, which means no members.
            if (const ObjectSetStorage *members = Access::toMany(target, inverse.slot())) {
                for (const auto &bucket : members->buckets()) {
                    // The relationship may be declared on a parent entity, so the set can hold
                    // objects of kinds that were not asked for. Members are grouped by entity, so
                    // one test passes over a whole group.
                    if (!bucket.entity->isKindOf(*entity))
                        continue;
                    for (ManagedObject *member : bucket.members)
                        if (!consider(member))
                            return result;
                }
            }
        } else if (ManagedObject *partner = Access::toOneTarget(target, inverse.slot())) {
            if (partner->entity().isKindOf(*entity))
                consider(partner);
        }
    } else if (FaultSource *source = m_graph.faultSource()) {
        std::vector<StoredTerm> terms;
        if (predicate)
            collectStoredTerms(*predicate, terms);
        // What changed since the last save may no longer be what the store holds: judged as it is now.
        const std::vector<ManagedObject *> &changed = m_graph.tracker().saveList();
        // Holds every changed object judged, whether it matched or not. If a stored name "A" was
        // changed to "B", a fetch for "A" rejects the object in memory, and this set keeps its old
        // row, which still matches, from bringing it back. Objects that are new since the last
        // save have no row and are found only in this loop.
        std::unordered_set<const ManagedObject *> seen;
        std::vector<qint64> identities;
        std::vector<QVariant> storedValues;
        for (const EntityDescription *kind : entity->concreteKinds()) {
            for (ManagedObject *object : changed) {
                // The exact kind is compared, since each concrete kind gets its own turn and an
                // object must be judged in just one of them.
                if (&object->entity() != kind || Access::isDeleted(*object) || !seen.insert(object).second)
                    continue;
                if (!consider(object))
                    return result;
            }
            // Both lists are reused for every kind. `storedValues` runs parallel to `identities`,
            // so they are cleared together.
            identities.clear();
            storedValues.clear();
            std::optional<StoreError> error = values
                ? source->identitiesWithValues(*kind, terms, *values->attribute, identities, storedValues)
                : source->identities(*kind, terms, identities);
            // A failure does not end the fetch: the graph is told, and the loop goes on with the
            // identities it has and then with the other kinds, so the result may be incomplete.
            if (error)
                m_graph.noteLoadFailure(std::move(*error));
            for (std::size_t i = 0; i < identities.size(); ++i) {
                if (values && values->where) {
                    // A row that is not in memory, or only as a fault, holds the object's value.
                    const ManagedObject *known = m_graph.knownObject(identities[i]);
                    // Tested before objectFor(), so that a row the filter refuses needs no object.
                    // An object already read is left to consider(), which uses its value in
                    // memory. The filter may run a second time there for the same value, so it
                    // should have no side effects.
                    if ((!known || Access::isFault(*known)) && !(*values->where)(storedValues[i]))
                        continue;
                }
                ManagedObject *object = m_graph.objectFor(*kind, identities[i]);
                // Deleted objects were not entered in `seen` above, so their rows, still in the
                // store until the next save, are turned away here.
                if (!object || Access::isDeleted(*object) || (!seen.empty() && seen.count(object)))
                    continue;
                // Must come before consider(), which looks the value up to judge the fault without
                // reading it.
                if (values && Access::isFault(*object))
                    values->stored.insert_or_assign(object, std::move(storedValues[i]));
                linkFoundFault(*object);
                if (!consider(object))
                    return result;
            }
        }
    } else {
        // Without a fault source, memory holds all there is, so the live objects of each concrete
        // kind are the candidates.
        for (const EntityDescription *kind : entity->concreteKinds())
            for (ManagedObject *object : m_graph.liveObjects(*kind))
                if (!consider(object))
                    return result;
    }

    if (sorted) {
        Sorter sorter;
        sorter.graph = &m_graph;
        for (const SortDescriptor &descriptor : request.sortDescriptors()) {
            PredicateOperand operand;
            operand.kind = PredicateOperand::Kind::KeyPath;
            operand.keyPath = descriptor.keyPath.split(QLatin1Char('.'));
            // The empty argument list is fine because a key path never looks at arguments. The
            // keys are compiled even for a count, so a wrong sort key ends the program there as
            // well.
            sorter.keys.push_back(compileOperand(operand, *entity, {}));
            sorter.ascending.push_back(descriptor.ascending);
        }
        // Stable, so objects equal in every key stay in the order in which they were collected.
        if (order == Order::Sorted)
            std::stable_sort(result.begin(), result.end(), sorter);
        // Comes after the sort so that the first objects in sort order are kept.
        if (request.fetchLimit() > 0 && result.size() > std::size_t(request.fetchLimit()))
            result.resize(std::size_t(request.fetchLimit()));
    }
    return result;
}

} // namespace ObjectStoreInternal
