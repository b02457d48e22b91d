#pragma once

#include "CQHelpPdfView.h"

#include <QObject>

// Qt's PDF view as the manual's pages, a module that the manual viewer loads when it is first shown
// (loadHelpPdfViewModule). No library links it.
class QtHelpPdfViewModule final : public QObject, public CQHelpPdfViewModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID CorlanHelpPdfViewModule_iid)
    Q_INTERFACES(CQHelpPdfViewModule)

public:
    CQHelpPdfView *makePdfView(QWidget *parent) override;
};
