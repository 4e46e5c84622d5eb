#pragma once
#include <QString>

// The OZON seller API request and the operator's code-information request of the
// marketplace window, with their credentials as parameters (the window hands them
// its settings fields and the operator token).
namespace FbsUnit {

// A POST to the OZON seller API root ([Hosts] Ozon) followed by `path`
// ("v3/posting/fbs/list"), with the header lines "Client-Id: " and "Api-Key: " and the
// body sent as it is, as UTF-8. Returns the answer decoded from UTF-8 and sets `code` to
// its status, or 0 and an empty answer when none came (also one over [Hosts]
// MaxAnswerMB, cut off or late, or a success that is no JSON: NoteUnreadable). With `log` and "LogOzon.txt"
// present the request is logged; the answer is logged whenever that file exists, a long one by its head and
// size as the exchange log takes it (platform::answerLogText).
QString OzonApiRequest(const QString& path, const QString& body, const QString& clientId,
                       const QString& apiKey, int& code, bool log);

// A POST of `body` (a JSON array of codes) to the True API's
// "/api/v3/true-api/cises/info" with "Authorization: Bearer " + token. Not logged as a
// request; the answer goes to "LogOzon.txt" as one record (a long one by its head and
// size) when that file exists.
QString CisesInfoRequest(const QString& body, const QString& token, int& code);

// The participant's places of activity of the product groups (their codes) from the
// True API's "mods/list" with the operator token; code 0 and no text when no answer came.
struct ModsAnswer
{
    int code = 0;
    QString text;
};
ModsAnswer GetModsTrueApi(const QString& productGroups);

} // namespace FbsUnit
