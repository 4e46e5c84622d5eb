// The answers to an outgoing UPD's upload and signature on any bytes: an error answer
// always reads as an error text, and nothing crashes or loops.
#include "edo/UpdSend.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const int code : {400, 500})
        if (!EDO_OUT::UploadAnswer(code, answer).startsWith(QStringLiteral("Ошибка (")))
            __builtin_trap();
    (void)EDO_OUT::UploadAnswer(201, answer);
    if (!EDO_OUT::SignatureRefusal(answer).startsWith(QStringLiteral("Документ отклонен по причине: ")))
        __builtin_trap();
    return 0;
}
