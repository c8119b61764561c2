#pragma once
// The analytics SDK's two reports the game makes: an event with a label (`DCEvent::onEvent`)
// and a purchase with in-game money (`DCItem::buy`). The SDK itself is a platform part; here
// the reports go to an installed sink (a test's recorder, or nothing when none is installed).
//
// Threads: GL thread only.

#include <cstdint>
#include <string>

class DCAnalyticsSink {
public:
    virtual ~DCAnalyticsSink() = default;
    virtual void onEvent(const std::string& eventId, const std::string& label) = 0;
    // The item bought, its type, how many, the amount paid, the currency type and the payment
    // kind (null: none).
    virtual void buy(const std::string& item, const std::string& itemType, int count, int64_t amount,
                     const std::string& currencyType, const char* payment) = 0;

    // Installs `sink` (not owned; it must outlive its installation); null installs none.
    static void install(DCAnalyticsSink* sink);
    static DCAnalyticsSink* installed();
};

class DCEvent {
public:
    static void onEvent(const std::string& eventId, const std::string& label);
};

class DCItem {
public:
    static void buy(const std::string& item, const std::string& itemType, int count, int64_t amount,
                    const std::string& currencyType, const char* payment);
};
