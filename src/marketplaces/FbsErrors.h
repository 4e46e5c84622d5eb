#pragma once
#include "platform/HttpRequest.h"

#include <QString>

// The two error displays of the marketplace window: the Russian message for a
// marketplace request that did not end with the code its caller expects. The text
// routines read the answer (outside input) and are bounded; the display routines show
// their text through the Prompt.
namespace FbsUnit {

// Answers read as JSON for their error members at most this long; a longer one is
// shown by its head like any answer that is no JSON object.
inline constexpr qsizetype kMaxErrorAnswerBytes = 1024 * 1024;
// The characters of an answer that is no JSON object shown in the message.
inline constexpr qsizetype kShownAnswerChars = 300;

// Code 0: the service cannot be reached; an empty answer: the code and "try later";
// a JSON object: its "code" and "message" (three known messages in Russian), the HTTP
// status standing for a missing code and the status's text for a missing message;
// anything else: the code and the answer's first 300 characters (a page's words, not
// its markup), or, for an answer that is no text (NUL, control characters, bytes that
// are no UTF-8), that it could not be read and its size. The marketplace's own words
// with no Russian word among them (its English messages, a gateway's page) are never the
// whole message: what the HTTP status means comes first, then "Ответ сервера OZON: " (or
// "Wildberries") and the words. No message carries an escape sequence, a control
// character but line breaks and tabs, or an invisible character
// (platform::withoutInvisible).
// Why the last marketplace request of this thread brought no answer (its code 0): the
// request routines note it after each exchange, the error displays tell it.
struct NoAnswer
{
    platform::HttpFailure failure = platform::HttpFailure::None;
    qint64 limit = 0; // the limit it ran into: ms, or bytes for an answer too large
    // A status of success whose answer could not be read (see NoteUnreadable), and the
    // answer's size in bytes; 0 for none.
    int unreadStatus = 0;
    qint64 unreadBytes = 0;
};
void NoteNoAnswer(const platform::HttpRequest& http);
NoAnswer LastNoAnswer();

// Every answer of the marketplaces' APIs is a JSON object or array. A status of success
// (2xx but 204, which carries none) with an answer (its bytes as received) that is none (cut short with a
// length to match, a gateway's page, binary, empty) is no answer to take: this notes it
// and says so, and the request routines then give code 0 and no answer, so that no
// caller goes on or stores anything on its strength; the error displays tell it as an
// answer that could not be read.
bool NoteUnreadable(int status, const QByteArray& body);

// Code 0 is told by its cause: no connection (the service unreachable), an answer too large,
// a server silent too long or not done within the deadline, an answer broken off, an
// answer of success that could not be read. A status of success given here (the caller
// could not read its answer) is told so too, unless the answer carries its own words.
QString OzonErrorText(const QString& answer, int code, const NoAnswer& cause = LastNoAnswer());
// Code 0 and an empty answer as for OZON; a JSON object whose "detail" says the scope
// is not allowed: the token's message; else the code, "title" and "detail" (the
// status's text when both are missing), or for an answer that is no JSON object its
// head as for OZON; a non-empty retry hint adds the rate-limit line.
QString WbErrorText(const QString& answer, const QString& retryHint, int code,
                    const NoAnswer& cause = LastNoAnswer());

// An answer of success whose member holds no text worth keeping (blank once its
// invisible characters are dropped): a seller, an INN, a shop's name, a date. The
// member is named by its path in the answer ("company.inn").
QString OzonBlankText(const QString& member);
QString WbBlankText(const QString& member);

// Why an OZON label file did not arrive, one Russian text per cause: no connection,
// no answer in time, an error status, an answer that broke off or is no PDF, a file
// that could not be saved. The socket's own words are never shown.
QString LabelDownloadError(int resultCode, platform::HttpFailure failure);
inline const QString kLabelNotPdf = QStringLiteral("Ответ сервера OZON поврежден или получен не полностью");
inline const QString kLabelNotSaved = QStringLiteral("Не удалось сохранить файл в папке !OZON!");

void OzonErrorMessage(const QString& answer, int code);
void WbErrorMessage(const QString& answer, const QString& retryHint, int code);

} // namespace FbsUnit
