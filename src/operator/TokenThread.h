#pragma once
#include "operator/OperatorToken.h"

#include <QThread>

#include <functional>

// Renews the operator token in the background (OperatorToken::renew on a worker
// thread). The signature is made on the GUI thread, where the certificate store and
// its prompts live, through a blocking queued call; on success the shared token
// (Shoes::TokenCRPT, Shoes::TokenDate) is set the same way before the thread ends.
//
// Only one renewal runs at a time: start() refuses while one is running. The
// thread frees itself when done, after its end handler has run on the GUI thread.
// At exit the main window calls TTokenThread::stopAndJoin() from its close handler
// (before the windows are destroyed), so no renewal outlives the window that
// signs for it.
class TTokenThread : public QThread
{
    Q_OBJECT

public:
    using Signer = OperatorToken::Signer;
    using EndHandler = std::function<void(const TTokenThread& thread)>;

    // Starts a renewal unless one is running (then nullptr). Call on the GUI thread.
    // sign and showError (the error text into the main window's edThreadError; may be
    // empty) run on the GUI thread; onDone too, once the worker has ended.
    static TTokenThread* start(Signer sign, EndHandler onDone,
                               std::function<void(const QString&)> showError = {});
    static bool running();
    // Asks the running renewal to stop and waits for its end, keeping the GUI
    // thread's queued calls served meanwhile (a pending signature is refused).
    static void stopAndJoin();

    // Empty: success or a stop on request.
    QString ErrorText() const { return m_result.error; }
    const OperatorToken::RenewResult& result() const { return m_result; }

    // The clock of the expiry (tests); empty: the system clock.
    static void setClock(std::function<QDateTime()> clock);

protected:
    void run() override;

private:
    TTokenThread(Signer sign, EndHandler onDone, std::function<void(const QString&)> showError);

    Signer m_sign;
    EndHandler m_onDone;
    std::function<void(const QString&)> m_showError;
    OperatorToken::RenewResult m_result;
};
