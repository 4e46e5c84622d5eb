#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The documents and receipts journal of the session window: what each choice of
// the journal list asks for, the requests, and the answers turned into rows.
namespace Journal {

// What a choice of the journal list asks for.
struct Kind
{
    enum class What
    {
        Documents,
        Receipts,
        File
    };
    QString caption;
    What what = What::Documents;
    QString type; // document type (documents) or receipt type (receipts); empty: any
};

// The choices in list order ("Все документы" first, "Из файла" last).
const std::vector<Kind>& Kinds();
// The choice for a list position and the list's text: "Из файла" by its text
// whatever the position, a position outside the list (or a typed text that matches
// no item) lists every document.
Kind KindFor(int index, const QString& text);

// "dd.mm.yyyy  hh:mm" of an ISO date-time text; "Не известно" for one shorter than 16.
QString ShowDate(const QString& iso);

// The receipt search body of one page. The end of the period is the current UTC
// time when the end date is today, otherwise the end of that day.
QByteArray ReceiptSearchBody(const QDate& from, const QDate& to, const QDate& today, const QDateTime& nowUtc,
                             const QString& kodTG, const QString& receiptType, const QString& pageToken);
inline constexpr const char* kReceiptSearchPath = "/api/v3/true-api/receipt/search";

// The document list request, without the host.
QString DocListPath(const QDate& from, const QDate& to, const QString& kodTG, const QString& docType);

// One answer of the journal read.
struct Page
{
    bool answered = false;         // some answer came
    bool ok = false;               // 200 with rows
    int found = 0;                 // rows of the page; -1 when the answer could not be read
    std::vector<QStringList> rows; // cells from column 1 on
    QString nextPageToken;         // receipts: the next page's token, empty on the last page
    QString lbErr;                 // status text for the window
    QString box;                   // text for a message box, empty for none
};

// One receipt page (cells 1..7 of the receipt layout).
Page ReadReceiptPage(int code, const QString& answer);
// The document list (cells 1..6 of the document layout).
Page ReadDocList(int code, const QString& answer);

inline const QStringList kReceiptTitles = {QStringLiteral("№"),
                                           QStringLiteral("Идентификатор кассового чека"),
                                           QStringLiteral("Дата кассового чека"),
                                           QStringLiteral("Тип чека"),
                                           QStringLiteral("Номер чека"),
                                           QStringLiteral("№ фискального накопителя"),
                                           QStringLiteral("Статус чека"),
                                           QStringLiteral("Товарная группа")};
inline const QStringList kDocumentTitles = {QStringLiteral("№"),
                                            QStringLiteral("Номер документа"),
                                            QStringLiteral("Дата документа"),
                                            QStringLiteral("Тип документа"),
                                            QStringLiteral("Статус документа"),
                                            QStringLiteral("Отправитель документа"),
                                            QStringLiteral("Получатель документа"),
                                            QString()};

// "error_message" of a refusal and the "message" texts of its "errors", each followed
// by CR LF; an answer that is no JSON object gives its own text as the message.
struct Refusal
{
    QString message;
    QString errors;
};
Refusal ReadRefusal(const QString& answer);

} // namespace Journal
