/*
 * Forwards the two static report calls to one process-wide sink pointer; with no sink installed a
 * report is dropped silently.
 */
#include "DCAnalytics.h"

namespace {
DCAnalyticsSink* s_sink = nullptr;
}

// Replaces the former sink without freeing it.
void DCAnalyticsSink::install(DCAnalyticsSink* sink) { s_sink = sink; }

DCAnalyticsSink* DCAnalyticsSink::installed() { return s_sink; }

void DCEvent::onEvent(const std::string& eventId, const std::string& label)
{
    if (s_sink)
        s_sink->onEvent(eventId, label);
}

void DCItem::buy(const std::string& item, const std::string& itemType, int count, int64_t amount,
                 const std::string& currencyType, const char* payment)
{
    if (s_sink)
        s_sink->buy(item, itemType, count, amount, currencyType, payment);
}
