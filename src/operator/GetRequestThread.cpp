/*
 * Fetches one answer on a worker thread, turns the result code into an error text and runs the
 * callback on the receiver's thread. The worker stands still during that callback, so Answer and
 * ErrorText can be read there without a lock.
 */
#include "operator/GetRequestThread.h"

#include "operator/SessionData.h"
#include "platform/HttpRequest.h"

#include <QCoreApplication>
#include <QEvent>

using namespace Qt::StringLiterals;

TGetRequestThread::TGetRequestThread(const QString& url, const QString& token, QObject* receiver,
                                     ShowFn showBalance)
    : Url(url), Token(token), m_receiver(receiver), m_show(std::move(showBalance))
{
}

void TGetRequestThread::run()
{
    Answer.clear();
    ErrorText.clear();
    int code = 0;
    {
        platform::HttpRequest http;
        http.Log = false;
        http.KeepAlive = false;
        http.KeepAliveTimeout = 2;
        http.Timeout = 10000;
        http.Deadline = 10000; // the whole exchange, however slowly bytes come
        http.Protocol = u"1.1"_s;
        http.MimeType = u"application/json; charset=UTF-8"_s;
        http.Headers << u"Authorization: Bearer "_s + Token;
        try {
            if (http.HTTPMethod(u"GET"_s, Url)) {
                Answer = http.ResponseText();
                code = http.ResultCode;
            }
        } catch (...) {
            // A failure of the request itself counts as no answer.
            code = 0;
        }
    }
    // The code is still 0 here if the request failed or threw.
    ErrorText = SUZ_Unit::BalanceErrorText(code);
    if (!m_abandoned)
        QMetaObject::invokeMethod(
            m_receiver, [this] { ShowBalance(); }, Qt::BlockingQueuedConnection);
}

void TGetRequestThread::ShowBalance()
{
    // Checked again because abandon() may come after the worker has already queued this call.
    if (m_abandoned || !m_show)
        return;
    try {
        m_show(*this);
    } catch (...) {
        // Nothing may leave a queued call; the balance simply stays unshown.
    }
}

void joinRequestThread(TGetRequestThread& thread, QObject* receiver)
{
    thread.abandon();
    // Has to run on the receiver's thread. Each 20 ms wait that times out delivers a pending
    // ShowBalance, which returns at once and releases the worker.
    while (!thread.wait(QDeadlineTimer(20)))
        QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
}
