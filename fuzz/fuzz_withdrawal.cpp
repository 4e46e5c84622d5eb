// The withdrawal's readers of grid cells and writers of what they read: a price cell
// is read as kopecks or refused, and the kopecks written back read the same; the
// document stays JSON that gives back the code and the description; the withdrawal
// file stays XML that gives back the code from its CDATA and the description.
#include "documents/Withdrawal.h"

#include <QXmlStreamReader>

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    switch (data[0] % 3) {
    case 0: {
        if (const auto k = Withdrawal::parseKopecks(text)) {
            if (*k < 0)
                __builtin_trap();
            const QString shown = Withdrawal::priceText(*k, u',');
            if (Withdrawal::parseKopecks(shown) != k ||
                Withdrawal::normalisePrice(shown, u'.') != Withdrawal::priceText(*k, u'.'))
                __builtin_trap();
        }
        Withdrawal::reportPriceToKopecks(text);
        Withdrawal::reportPriceToRubles(text);
        break;
    }
    case 1: {
        Withdrawal::Fields f;
        f.reason = QStringLiteral("Другое");
        f.kind = QStringLiteral("Прочее");
        f.kindIndex = 0;
        f.inn = QStringLiteral("7707083893");
        f.description = text;
        f.docName = text;
        const std::vector<Withdrawal::Row> rows{{text, {}}};
        const auto doc = nlohmann::json::parse(Withdrawal::JsonVivod(f, rows, {}).toStdString());
        const QString back = QString::fromStdString(doc["products"][0]["cis"].get<std::string>());
        // What the JSON writer replaced (a lone surrogate) differs; anything else is kept.
        if (back != text && back.toUtf8() != text.toUtf8())
            __builtin_trap();
        break;
    }
    default: {
        Withdrawal::Fields f;
        f.reason = QStringLiteral("Другое");
        f.kind = QStringLiteral("Прочее");
        f.kindIndex = 0;
        f.inn = QStringLiteral("7707083893");
        f.description = text;
        const std::vector<Withdrawal::Row> rows{{text, {}}};
        QXmlStreamReader xml(Withdrawal::VivodXml(f, rows));
        QString cis;
        QString other;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QStringLiteral("cis"))
                cis = xml.readElementText();
            else if (xml.isStartElement() && xml.name() == QStringLiteral("withdrawal_type_other"))
                other = xml.readElementText();
        }
        // Characters XML cannot carry at all make the file unreadable; any other text
        // comes back as it went in.
        bool xmlChars = true;
        for (const QChar c : text)
            if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c.isSurrogate() ||
                c.unicode() >= 0xFFFE)
                xmlChars = false;
        if (xmlChars && !text.contains(u'\r') && (xml.hasError() || cis != text || other != text))
            __builtin_trap();
        break;
    }
    }
    return 0;
}
