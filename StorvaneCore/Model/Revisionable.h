#pragma once

#include "ObjectStore/ManagedObject.h"

#include <QDateTime>
#include <QString>

class Revision;

// The base of every entity that belongs to one revision of a document. A new revision is a copy of every
// Revisionable of the last one (Revision::copyToNewRevision). Objects are made only by the context
// factories (Model/ContextFactories.h), which stamp `revision`, `createdAt` and `uniqueId`.
class Revisionable : public ManagedObject
{
    STORVANE_ENTITY(Revisionable, ManagedObject)
public:
    // When the object was made; kept unchanged by revision copies. Script items have none.
    STORVANE_ATTRIBUTE(QDateTime, createdAt, setCreatedAt)
    // Identity within the revision: every new object and every copy gets a fresh UUID string.
    STORVANE_ATTRIBUTE(QString, uniqueId, setUniqueId)
    STORVANE_TO_ONE(Revision, revision, setRevision)
};
