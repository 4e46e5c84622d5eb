#pragma once
#include <QString>
#include <QStringList>

// Fixed translation tables between the operator's codes and the Russian texts the
// user sees. The tables live in the resource files ":/vocabularies/*.json" and are
// read once, on first use, from any thread.
//
// Every routine is pure: the key is compared as a whole text, exactly and with
// case significant; the first equal key decides; an empty argument matches no key
// and takes the routine's fallback.
//
// The session window's routines (TSUZ_Form::TypeDocument, ...) forward to the
// functions in namespace Vocab; the plain routines of the session unit are the
// functions in namespace SUZ_Unit.

namespace Vocab {

// Document type code → its Russian name; an unknown code comes back unchanged.
QString TypeDocument(const QString& code);

// Withdrawal, write-off or return reason → Russian text; unknown: the code.
QString LK_Prichina(const QString& code);

// Operator document status → Russian text; unknown: the code.
QString StatusDocument(const QString& code);

// Emission type → "<text> (<code>)"; unknown: the code alone, without brackets.
QString EmissionType(const QString& code);

// Extended code status → Russian text; "EMPTY" and unknown statuses give "".
QString StatusExtKM(const QString& code);

// Package type → "<text> (<code>)"; unknown: "Не определен (<code>)".
QString TipUpak(const QString& code);

// Code status in the operator's system → Russian text (the code grid's status
// column, compared by other windows); unknown: the code.
QString StatusKM(const QString& code);

// Status of a utilisation or dropout report at the order station → Russian text;
// unknown: "Неизвестный статус (<code>)"; empty: "Ошибка в запросе".
QString ReportStatus(const QString& code);

// Position in the dropout-reason list (0..12) → "dropoutReason" code; any other
// position, also -1 for nothing chosen, gives "".
QString DropoutReason(int position);

// The captions of the dropout-reason list, in list order (positions 0..11).
QStringList DropoutReasonCaptions();

// One order-station receipt entry (result code and description) → Russian
// explanation; rows that match nothing give "".
QString KvitStatus(int code, const QString& description);

// Number of a product group (by its code, such as "lp") as decimal text, or "".
QString GruppaId(const QString& kodTG);

// Query suffix of the balance request for a product group:
// "?productGroupId=<n>", or "/all".
QString GruppaIdParam(const QString& kodTG);

// Product group code → Russian name; unknown: "Не определена".
QString TovarGruppa(const QString& code);

// The countries of the OKSM classifier in the order of their numeric codes, each as
// the three-digit code, ": ", the name in capitals and, in brackets, the alpha-2 and
// alpha-3 codes joined by "|": "112: БЕЛАРУСЬ (BY|BLR)".
QStringList OksmCountries();

} // namespace Vocab

namespace SUZ_Unit {

// Order-station code buffer status → Russian text; unknown: "Неизвестен".
QString StatusZakaz(const QString& code);

// Release-method caption → the order-station code as a JSON string value with its
// double quotes ("\"IMPORT\""); an unknown caption gives "\"\"".
QString EmissionTypeCode(const QString& caption);

// Permit document type → Russian name; unknown: the code.
QString PermitDocName(const QString& code);

// National catalogue card status → Russian text; unknown: "Не известно".
QString CardStatusText(const QString& status);

// Package level of a card → "<text> (<level>)"; unknown: "Не известен (<level>)".
QString PackLevelText(const QString& level);

// Identifier kind of a card → Russian text; unknown: "Не известный код".
QString IdentifiedByText(const QString& kind);

} // namespace SUZ_Unit
