/*
 * Builds the package environment of edited documents by starting from the one for plain documents
 * and filling in the layout's document services and the editor services.
 */
#include "Editor/EditingEnvironment.h"

#include "Editor/BackgroundTaskManager.h"
#include "Editor/ChunkUndoManager.h"
#include "Layout/LayoutDocumentServices.h"

PackageEnvironment editingEnvironment(PackageEditorServices editorServices)
{
    PackageEnvironment environment = PackageEnvironment::forDocuments();
    environment.makeDocumentServices = makeLayoutDocumentServices;
    environment.editorServices = std::move(editorServices);
    return environment;
}

PackageEditorServices documentEditorServices()
{
    PackageEditorServices services;
    // The factories are stored here, not called; the package makes its chunked undo through the
    // first before it opens.
    services.makeChunkUndoManager = makeChunkUndoManager;
    services.makeBackgroundTaskManager = makeBackgroundTaskManager;
    return services;
}

PackageEnvironment editingEnvironment()
{
    return editingEnvironment(documentEditorServices());
}
