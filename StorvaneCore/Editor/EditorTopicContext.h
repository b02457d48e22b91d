#pragma once

class CanvasContainer;
class Dispatcher;
class DocumentChunkUndo;
class EditorController;
class PackageAssetLocator;
class PackageManager;
class PageContainer;
class ProxyContainer;
class Selection;

// What the editor controller hands each of its topics (find, statistics, spelling, ...) when it makes
// them: itself, for what belongs to the window as a whole (the edit gate, the undo bracket, the
// delegates, the shown revision, the other topics), and the window's shared components. Everything
// here lives as long as the controller, which owns the topics.
struct EditorTopicContext
{
    EditorController &controller;
    Selection &selection;
    Dispatcher &dispatcher;
    DocumentChunkUndo &chunkUndo;
    // The opened document: its object context, metadata, template and services.
    PackageManager &session;
    ProxyContainer &proxies;
    CanvasContainer &canvases;
    PageContainer &pages;
    // Where the proxies find the package's pictures.
    PackageAssetLocator &assetLocator;
};
