#pragma once
#include "edo/UpdDocument.h"

#include <QByteArray>
#include <QString>

// A written UPD: its file name and text, or, when the writer refused the document, an
// empty text and the reason in `error`.
struct UpdResult
{
    QString fileName;
    QString text;
    QString error;
};

namespace EDO_OUT {

// The universal transfer document in format 5.01: Unicode text, lines ended by a line
// feed, none after the last. Makes a new edGuid; in whole-package mode marks the used
// package rows of doc.codes. Refused (no text) when whole-package mode finds no
// package left for a line.
UpdResult TextXmlEdo(UpdDocument& doc);

// The exchange-participants block of 5.01 (three lines) and its signer block, each line
// ended by a line feed.
QString ExchangeBlock501(const UpdDocument& doc);
QString Signer501(const UpdDocument& doc);

// The <Адрес> element of the seller or the buyer in the form of doc.cbFormatSF (5.01 or
// 5.03). In 5.03 an empty region name is first filled from the region code.
QString TextAdresUPD(UpdDocument& doc, bool isBuyer);

// The file's bytes: windows-1251 under one declaration that says so (whatever
// declaration the text starts with is replaced), a character the code page lacks as a
// character reference. None for an empty text.
QByteArray UpdBytes(const QString& text);

} // namespace EDO_OUT
