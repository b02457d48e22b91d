#include "DocumentControllerTestSupport.h"

#include "Templates/ShippedTemplates.h"

ControllerWorld::ControllerWorld()
{
    defaults = std::make_unique<UserDefaults>(m_folder.filePath(QStringLiteral("defaults.ini")));
    auto recording = std::make_unique<RecordingLaunchServices>();
    recording->templates = shippedTemplatesText();
    services = recording.get();
    auto scripted = std::make_unique<ScriptedFileChooser>();
    chooser = scripted.get();
    DocumentController::Options options;
    options.services = std::move(recording);
    options.fileChooser = std::move(scripted);
    options.defaults = defaults.get();
    controller = std::make_unique<DocumentController>(std::move(options));
}

// The controller and the defaults write into the folder as they go: they go before it does.
ControllerWorld::~ControllerWorld()
{
    controller.reset();
    defaults.reset();
}
