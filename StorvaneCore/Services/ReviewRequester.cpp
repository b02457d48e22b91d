/*
 * Answers a review request with a line in the log.
 */
#include "Services/ReviewRequester.h"

#include "Services/Log.h"

void LoggingReviewRequester::requestReview()
{
    logw(DebugRealm::important, QStringLiteral("Review requested"));
}
