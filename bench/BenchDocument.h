#pragma once

#include "ObjectStore/ObjectContext.h"

#include <QString>

#include <memory>

class BaseItem;
class Revision;
struct ScriptOptions;

// An empty in-memory document for the benchmarks: the document model with a shipped template ("Screenplay"
// unless named), document services without layout (no paragraph style, no default geometry), and a first
// revision on letter paper.
struct BenchDocument
{
    std::unique_ptr<ObjectContext> context;
    Revision *revision = nullptr;
};

BenchDocument makeBenchDocument(const QString &templateName = QStringLiteral("Screenplay"));

// A bench document holding a generated screenplay of the given shape.
struct GeneratedBenchDocument : BenchDocument
{
    BaseItem *root = nullptr;
    int items = 0; // script items, the root not counted
};

GeneratedBenchDocument makeGeneratedBenchDocument(const ScriptOptions &options,
                                                  const QString &templateName = QStringLiteral("Screenplay"));
