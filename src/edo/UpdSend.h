#pragma once
#include "edo/UpdDocument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// Sending an outgoing UPD to EDO lite: the multipart upload, the fetch of the document
// as EDO lite holds it and the post of its detached signature, with the readers of
// their answers; and the window-free checks before a UPD is saved or sent.
namespace EDO_OUT {

// The boundary of the upload's form data (its delimiter lines add two hyphens).
inline constexpr char kBoundary[] = "----WebKitFormBoundary7MA4YWxkTrZu0gW";
// The largest answer of an upload or signature post that is read (longer: no answer).
inline constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;

// The file name as it goes into the form-data header: double quotes and line breaks
// removed, so that typed EDO ids cannot end the header or the name.
QString FormFileName(const QString& fileName);

// The upload body: the opening delimiter, the part's header with the file name in
// UTF-8, "content-type: application/xml", an empty line, the document's bytes
// unchanged, and the closing delimiter.
QByteArray MultipartBody(const QByteArray& document, const QString& fileName);

// What an upload answer means: for 200 and 201 the "id" of the JSON object (empty
// when it has none); otherwise the error text "Ошибка (<code>)! " and the messages of
// the answer's errors, or why it could not be read.
QString UploadAnswer(int code, const QByteArray& answer);

// POST of the document to EDO lite on the True API host: the new document's id, or an
// error text beginning "Ошибка (" (or empty for a 200/201 answer without an id).
QString PostOutgoingEDO(const QByteArray& document, const QString& fileName, const QString& token);

// The document as EDO lite holds it: the answer's bytes unchanged; empty unless 200.
QByteArray GetOutgoingContentEDO(const QString& id, const QString& token);

// The reason text of a refused signature: the "error_message" of each element of
// "errors", each followed by CR LF, after "Документ отклонен по причине: \r\n"; the whole
// answer after "Документ отклонен по причине: " when there is none.
QString SignatureRefusal(const QByteArray& answer);

// POST of the Base64 detached signature of an outgoing document. True only for 201;
// otherwise `message` says why ("Не удалось подписать документ. Сервер ЭДО не доступен"
// without an answer, the refusal text otherwise).
bool PostOutgoingSignature(const QString& id, const QString& base64, const QString& token, QString& message);

// The print form of an outgoing document: its bytes when the answer was 200, else empty.
QByteArray GetOutgoingPrint(const QString& id, const QString& token);

// The check of the lines' code counts against their quantities.
struct KizQuantity
{
    int withoutCodes = 0; // lines whose code count is empty or "0"
    int mismatches = 0;   // lines with codes whose count differs from the quantity
    QString list;         // the first ten mismatches, then "и еще в N строках"
};
// Quantities and code counts are compared as numbers ("2,000" and "2" agree).
KizQuantity CheckKizLines(const std::vector<UpdLine>& lines, QChar decimalSeparator);
QString WithoutCodesQuestion(int count);
QString MismatchQuestion(const QString& list);

// The question before an OZON document is signed or saved.
QString OzonCheckQuestion();

// The reasons for which codes of the code grid cannot stay in an OZON UPD, counted over
// (status, owner INN) pairs.
struct CodeReasons
{
    int ozon = 0;   // owned by OZON already
    int owner = 0;  // owned by neither the participant nor OZON
    int status = 0; // neither in circulation nor retired
    int retired = 0;
    bool any() const { return ozon || owner || status || retired; }
};
CodeReasons CountReasons(const QStringList& statuses, const QStringList& owners,
                         const QString& participantInn);

// The prices the GTIN description store receives after a document was sent: the lines
// with a GTIN and a price other than empty or "0<sep>00".
struct StoredPrice
{
    QString gtin;
    QString price;
    QString sno;
};
std::vector<StoredPrice> PricesToStore(const std::vector<UpdLine>& lines, QChar decimalSeparator);

} // namespace EDO_OUT
