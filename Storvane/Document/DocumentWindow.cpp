#include "Document/DocumentWindow.h"

#include <QMainWindow>

std::unique_ptr<QMainWindow> makeDocumentWindow()
{
    return std::make_unique<QMainWindow>();
}
