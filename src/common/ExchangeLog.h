#pragma once
#include <QDateTime>
#include <QString>

#include <functional>

namespace SUZ_Unit {

// The exchange log "GridLog.txt" in the home folder: every request to the operator's
// services and every answer, one record each, appended and never truncated.
//
// Record: the local time as "dd.mm.yyyy  hh:nn:ss", " --> " (request) or " <-- "
// (answer), the text with its own line breaks unchanged, CR LF, 33 "=" (request) or
// 33 "-" (answer), CR LF, and an empty line; windows-1251 on disk.
//
// Secrets never reach the file: in every record the credentials of "Authorization",
// "clientToken", "X-Signature" and "Api-Key" header lines, the JSON members "token",
// "uuidToken", "signature", "clientToken", "access_token", "refresh_token", "password",
// "passwd", "passphrase", any member whose name ends in "key" ("apikey", "api_key",
// "private_key") or holds "private" or "secret", the query (and form) values
// "apikey", "api_key", "userKey", "token", "access_token", "key", "password", "passwd",
// "client_secret", and any signature (Base64 of a DER structure, "MII…", of a hundred
// characters or more) wherever it stands keep at most their first six characters
// followed by "***" (a secret of twelve characters or less, the key of an
// "Authorization: Token" line, and passwords, secrets and private keys keep none).
// The body of a PEM block ("-----BEGIN … PRIVATE KEY-----") becomes "***" between its
// begin and end lines. A member value or PEM block that the text ends in without its
// end (a record cut short) is masked to the end. Cookies ("Cookie", "Set-Cookie") keep
// their names only. The file is created readable by the user alone.

QString LogFilePath();
bool LogFileExists();

// The option "Сохранять протокол обмена": whether the request routines log. The
// session window's check box stands on it. Setting it also installs the log as the
// exchange log of platform::HttpRequest.
bool LogEnabled();
void setLogEnabled(bool on);
// At start: the option is on exactly when the log file exists.
void initLogOption();
// Makes platform::HttpRequest log through printlog while the option is on, and take
// its default deadline and answer size cap from [Hosts] RequestDeadline and MaxAnswerMB.
void installExchangeLog();

// Appends one record (request = true for " --> "). It does not look at the option;
// callers do. Opens, appends to and closes the file on every call, creating it when
// absent. False when the file could not be written; the exchange goes on regardless.
bool printlog(const QString& text, bool request);

// One record as printlog writes it (time, arrow, masked text, rule, empty line), for
// the logs that keep the same layout in files of their own.
QString logRecord(const QString& text, bool request);

// The text with its secrets masked as described above.
QString maskSecrets(const QString& text);

// The clock of the records' time; an empty function restores the system clock.
void setLogClock(std::function<QDateTime()> clock);

} // namespace SUZ_Unit
