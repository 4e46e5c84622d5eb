// The error displays of the marketplace window: the readers of an OZON or Wildberries
// error answer, whatever the answer holds, and the check of an answer sent with success.
#include "marketplaces/FbsErrors.h"
#include "platform/DisplayText.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString answer = QString::fromUtf8(body);
    for (const int code : {0, 200, 400, 429}) {
        const QString ozon = FbsUnit::OzonErrorText(answer, code);
        const QString wb = FbsUnit::WbErrorText(answer, QStringLiteral("12"), code);
        if (ozon.isEmpty() || wb.isEmpty())
            __builtin_trap();
        // No message shows a character that turns or hides its words.
        if (platform::withoutInvisible(ozon) != ozon || platform::withoutInvisible(wb) != wb)
            __builtin_trap();
        // An answer that is no JSON object is shown by its head alone.
        if (ozon.size() > answer.size() + 100 && !answer.trimmed().startsWith(u'{'))
            __builtin_trap();
    }
    // An answer of success that is taken is one the readers can read; one that is not is
    // told by its size, never by its text.
    if (FbsUnit::NoteUnreadable(200, body)) {
        const QString told = FbsUnit::OzonErrorText(QString(), 0);
        if (!told.startsWith(QStringLiteral("ОШИБКА 200: ответ сервера не удалось прочитать (")))
            __builtin_trap();
    }
    return 0;
}
