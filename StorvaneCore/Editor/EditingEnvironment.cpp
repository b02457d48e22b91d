#include "Editor/EditingEnvironment.h"

#include "Layout/LayoutDocumentServices.h"

PackageEnvironment editingEnvironment(PackageEditorServices editorServices)
{
    PackageEnvironment environment = PackageEnvironment::forDocuments();
    environment.makeDocumentServices = makeLayoutDocumentServices;
    environment.editorServices = std::move(editorServices);
    return environment;
}
