#include "Services/Bundle.h"

QString coreFrameworkVersion()
{
    return QStringLiteral(STORVANE_VERSION);
}
