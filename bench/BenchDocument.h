#pragma once

#include "ObjectStore/ObjectContext.h"

#include <memory>

class BaseItem;
class Revision;
struct ScriptOptions;

// An empty in-memory screenplay for the benchmarks: the document model with the shipped "Screenplay"
// template, document services without layout (no paragraph style, no default geometry), and a first
// revision on letter paper.
struct BenchDocument
{
    std::unique_ptr<ObjectContext> context;
    Revision *revision = nullptr;
};

BenchDocument makeBenchDocument();

// A bench document holding a generated screenplay of the given shape.
struct GeneratedBenchDocument : BenchDocument
{
    BaseItem *root = nullptr;
    int items = 0; // script items, the root not counted
};

GeneratedBenchDocument makeGeneratedBenchDocument(const ScriptOptions &options);
