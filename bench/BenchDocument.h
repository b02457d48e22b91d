#pragma once

#include "ObjectStore/ObjectContext.h"

#include <memory>

class Revision;

// An empty in-memory screenplay for the benchmarks: the document model with the shipped "Screenplay"
// template, document services without layout (no paragraph style, no default geometry), and a first
// revision on letter paper.
struct BenchDocument
{
    std::unique_ptr<ObjectContext> context;
    Revision *revision = nullptr;
};

BenchDocument makeBenchDocument();
