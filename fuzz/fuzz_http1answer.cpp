// The answer reader of the HTTP connections over arbitrary bytes, fed whole and then
// cut at a point the input chooses: it never holds more than its cap, and reading in
// two pieces gives what reading at once gives.
#include "platform/Http1Exchange.h"

#include <cstddef>
#include <cstdint>

namespace {

platform::http1::Answer readAll(const char* data, qsizetype size, qsizetype cut, bool& complete, bool& failed)
{
    platform::http1::AnswerReader reader("GET", 4096, true);
    bool ok = reader.feed(data, std::min(cut, size));
    if (ok && cut < size)
        ok = reader.feed(data + cut, size - cut);
    if (ok && !reader.complete())
        ok = reader.endOfStream();
    complete = ok && reader.complete();
    failed = !ok;
    if (failed && reader.failure().isEmpty())
        __builtin_trap();
    return complete ? reader.take() : platform::http1::Answer{};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const auto* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    const qsizetype cut = n == 0 ? 0 : data[0] % (n + 1);
    bool wholeComplete = false, wholeFailed = false, cutComplete = false, cutFailed = false;
    const auto whole = readAll(bytes, n, n, wholeComplete, wholeFailed);
    const auto pieces = readAll(bytes, n, cut, cutComplete, cutFailed);
    if (whole.body.size() > 4096 || pieces.body.size() > 4096)
        __builtin_trap();
    if (wholeComplete != cutComplete || whole.code != pieces.code || whole.body != pieces.body)
        __builtin_trap();
    return 0;
}
