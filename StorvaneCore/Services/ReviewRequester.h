#pragma once

// Asks for a rating of the application. The platform would show its rating prompt; there is no store
// here, so the standard requester logs the request.
class ReviewRequester
{
public:
    virtual ~ReviewRequester() = default;
    virtual void requestReview() = 0;
};

class LoggingReviewRequester final : public ReviewRequester
{
public:
    void requestReview() override;
};
