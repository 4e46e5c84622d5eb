#pragma once
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

// One GET request on a worker thread of its own, for the account balance: no log, a
// read time-out of 10 000 ms, keep-alive off. The worker touches nothing of the
// windows; when the answer (or no answer) is in, it hands itself to ShowBalance on
// the thread of `receiver` through a blocking queued call and waits until that has
// run. Its owner ends it with abandon() and a wait that keeps delivering the
// receiver's queued calls (see joinRequestThread).
class TGetRequestThread : public QThread
{
    Q_OBJECT
public:
    using ShowFn = std::function<void(const TGetRequestThread&)>;

    // Keeps the URL and the token; start() runs the request.
    TGetRequestThread(const QString& url, const QString& token, QObject* receiver, ShowFn showBalance);

    const QString Url;
    const QString Token;
    QString Answer;    // the decoded answer, empty until one came
    QString ErrorText; // empty after 200, otherwise the text shown to the user

    // From here on the result is not shown.
    void abandon() { m_abandoned = true; }

protected:
    // Execute: the request, on the worker thread.
    void run() override;

private:
    void ShowBalance();

    QObject* m_receiver;
    ShowFn m_show;
    std::atomic<bool> m_abandoned{false};
};

// Abandons the thread and waits for its end while delivering the queued calls of
// `receiver` (which the worker may be blocked on), so the wait cannot deadlock.
void joinRequestThread(TGetRequestThread& thread, QObject* receiver);
