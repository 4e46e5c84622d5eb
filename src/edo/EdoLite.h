#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The participant's EDO lite documents: the journals, the downloads of a document and
// the buyer's title (event, its content, the signature). Every request carries the
// operator token given and is logged while the exchange log is on.
namespace EdoLite {

// ---- time and texts of the journals

// Local date-time counted as if it were UTC, in Unix seconds.
qint64 DateTimeToUnix(const QDateTime& value);
// Unix seconds (unsigned 32-bit) shifted by the bias in minutes (subtracted).
QDateTime UnixToDateTimeBias(quint32 seconds, int bias);
// The same as "dd.MM.yyyy  hh:mm:ss" (two blanks).
QString EDO_UnixTimeToStr(quint32 seconds, int bias);
// Kopecks as a money text: 5 gives 0.05, 98760 gives 987.60.
QString KopecksText(const QString& value);
// The names of the document types and statuses; unknown codes have their own texts.
QString EDO_TipDok(int code);
QString EDO_StatusDokInput(int code);
QString EDO_StatusDokOutput(int code);
// The count of documents asked for: "100" unless the text is a number from 1 to 100.
QString NormalCount(const QString& text);

// ---- journals

inline constexpr int kIncomingColumns = 11;
inline constexpr int kOutgoingColumns = 10;
QStringList IncomingTitles();
QStringList OutgoingTitles();
using Row = QStringList;
// The rows of a journal answer in grid order (column 0 is the row number). Reading
// stops at the first element it cannot read; the rows until then stay. `ok` is false
// when the answer is no JSON object.
std::vector<Row> IncomingRows(const QString& answer, bool* ok = nullptr);
std::vector<Row> OutgoingRows(const QString& answer, bool* ok = nullptr);
// The exact empty answer of the incoming journal.
inline constexpr char kEmptyJournal[] = R"({"items":[],"count":0})";

// The journal URLs; the range is added when `range` is set.
QString IncomingUrl(const QString& count, bool range, qint64 from, qint64 to);
QString OutgoingUrl(const QString& count, bool range, qint64 from, qint64 to);

struct Answer
{
    int code = 0; // 0: no exchange
    QByteArray body;
    QString text() const { return QString::fromUtf8(body); }
};

// GET of the outgoing journal with its own request record.
Answer OutgoingJournal(const QString& url, const QString& token);

// GET of an incoming document's content, with its request record.
Answer IncomingContent(const QString& id, const QString& token);

// ---- downloads

enum class Kind
{
    Xml,
    Pdf,
    Zip
};
struct DownloadTexts
{
    QString filter;
    QString title;
    QString contentType;
    QString extension;
    QString success;
    QString failure;
    QString download;
};
DownloadTexts Texts(Kind kind);
QString DownloadPath(Kind kind, const QString& id, bool incoming);
Answer Download(Kind kind, const QString& id, bool incoming, const QString& token);
// A name for a file of the cache built from an id: only [A-Za-z0-9._-] kept.
QString SafeFileName(const QString& id);
// The name with the extension appended unless it ends in it already (case ignored).
QString WithExtension(const QString& name, const QString& extension);

// ---- the buyer's title

struct EventInputs
{
    QString docType;
    QString name;
    QString surname;
    QString patronymic;
    QString position;
    QString organisation;
    QString inn;
    qint64 now = 0;
};
// Kind B for the types 520, 522, 524, 820, 822 and 824, kind A for any other.
bool IsKindB(const QString& docType);
// The event document: the JSON body in UTF-8 followed by CR LF.
QByteArray EventBody(const EventInputs& in);

struct EventAnswer
{
    int code = 0;
    QString answer;
    QString eventId; // empty unless 201 with an "id"
};
EventAnswer PostEvent(const QString& docId, const QByteArray& body, const QString& token);
// The event's content, exactly the bytes received; empty unless 200.
QByteArray EventContent(const QString& docId, const QString& eventId, const QString& token);
// The result code of the signature post.
int PostSignature(const QString& docId, const QString& eventId, const QString& base64, const QString& token);
// The id of an unsigned event (201 with an "id"), empty otherwise.
QString UnsignedEvent(const QString& token);

} // namespace EdoLite
