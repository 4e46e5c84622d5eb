#pragma once
#include <QString>

namespace platform {
class StringGrid;
}

namespace bench {

// The floor of a status walk: curl sending the same bodies (the codes of column 1 of
// `rows` rows, `block` to a body), one after another on one connection, to the same
// fake; the wall time of the whole curl process in ms, -1 without curl.
double curlFloor(const platform::StringGrid& grid, int rows, int block, const QString& url,
                 const QString& folder);

} // namespace bench
