/*
 * Assembles the document's object model from the registered entities on the first call and shares
 * it afterwards.
 */
#include "Model/DocumentModel.h"

#include "ObjectStore/ObjectModel.h"

std::shared_ptr<const ObjectModel> documentModel()
{
    static const std::shared_ptr<const ObjectModel> model =
        ObjectModel::fromRegistry(QString::fromLatin1(documentModelName), documentModelVersion);
    return model;
}
