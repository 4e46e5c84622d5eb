#pragma once
#include <QString>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

// Reading the numbers of answers from outside.
namespace platform::jsontext {

// A whole number from a JSON value (a number or a text of one) into `out` when it fits
// the type; false, `out` untouched, for anything else. Converting a value the type
// cannot hold (a float of 1e300, an unsigned beyond the signed range) has no defined
// result, so such a value is refused here rather than handed on; so is a fraction.
template <class T> bool wholeNumber(const nlohmann::json& value, T& out)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>, "a whole number's type");
    long long n = 0;
    if (value.is_number_unsigned()) {
        const auto u = value.get<nlohmann::json::number_unsigned_t>();
        if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            return false;
        n = static_cast<long long>(u);
    } else if (value.is_number_integer()) {
        n = value.get<nlohmann::json::number_integer_t>();
    } else if (value.is_number_float()) {
        // 9.2e18 lies below 2^63, so every double within the bounds converts.
        const double d = value.get<double>();
        if (!(d >= -9.2e18 && d <= 9.2e18) || std::trunc(d) != d)
            return false;
        n = static_cast<long long>(d);
    } else if (value.is_string()) {
        bool ok = false;
        n = QString::fromStdString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (!ok)
            return false;
    } else {
        return false;
    }
    if (!std::in_range<T>(n))
        return false;
    out = static_cast<T>(n);
    return true;
}

} // namespace platform::jsontext
