#include "Layout/LayoutHost.h"

PageListener::~PageListener() = default;

LayoutHost::~LayoutHost() = default;
