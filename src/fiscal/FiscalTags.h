#pragma once
#include <QChar>
#include <QString>

#include <cstdint>

// The names of a fiscal archive's contents: every tag and document kind with its
// title and value type, the titles of the document kinds in a report's head lines,
// and the vocabularies that name coded values.
namespace FileCRPT {

// The stored text of a tag or kind: the title, a blank, the backquote and the type
// letter (tag 1084 has no blank before the backquote); a number outside the table
// gives "Неизвестный ТЕГ (<number>) " with the type S.
QString TagTitle(uint16_t tag);
// The title as the report shows it: the stored text less its last two characters.
QString ShownTitle(uint16_t tag);
// The value type: I integer, R amount, E decimal number, U date and time, S text,
// T structure or bytes.
QChar TagType(uint16_t tag);
// The number of entries in the dictionary and of those of one type.
int TagCount();
int TagCount(QChar type);

// The title of a document kind in the head line "Документ:" (with its leading
// blank); empty for an unknown kind.
QString DocumentKindTitle(int kind);

// The vocabularies, each by the first byte of the value.
QString YesNoText(uint8_t value);
QString FormatVersionText(uint8_t value);
QString VatRateText(uint8_t value);
QString CalculationSignText(uint8_t value);
QString PaymentMethodText(uint8_t value);
QString ReRegistrationReasonText(uint8_t value);
QString CorrectionKindText(uint8_t value);
QString SubjectText(uint8_t value);
// Bit sets: the names of the set positions of the byte written in binary.
QString TaxSystemsText(uint8_t value);
QString AgentFlagsText(uint8_t value);
// The marking-code kind of a product code (two bytes read big-endian).
QString CodeKindText(uint16_t kind);

} // namespace FileCRPT
