#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// An answer's body as its exchange-log record: the whole text decoded from UTF-8 when
// it is at most HttpRequest::kLoggedAnswerBytes, else a line with the size taken and
// the whole size, then the head cut before a broken character or word. Only the head is
// decoded, so a large answer neither fills a log nor costs memory beyond its one copy.
// Every log that records answers (the operator's and the marketplaces') takes them
// through here.
QString answerLogText(const QByteArray& body);

} // namespace platform
