#pragma once

#include <memory>

class TouchBarBuilder;

// A widget that offers a touch bar. makeTouchBar() makes a new builder each time it is asked, keeps it in
// a field of its own and returns it; whoever shows the bar holds it too while it is shown, so a bar on
// screen outlives the provider's next rebuild. The touch strip asks the focused widget or its nearest
// ancestor that implements this interface.
class TouchBarProvider
{
public:
    virtual ~TouchBarProvider() = default;
    virtual std::shared_ptr<TouchBarBuilder> makeTouchBar() = 0;
};
