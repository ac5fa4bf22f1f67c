#pragma once
// The rows of [Country Codes]: the three-letter ISO code that vendors and purchase orders
// store, and the country's name (UTF-8) that the lists show.

#include <vector>

namespace database {

struct CountryCode {
    const char* iso3;
    const char* friendlyName;
};

const std::vector<CountryCode>& countryCodes();

}  // namespace database
