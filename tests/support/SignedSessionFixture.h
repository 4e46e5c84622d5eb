#pragma once
#include "support/CmsCheck.h"
#include "support/FakeOperator.h"
#include "support/SessionFixture.h"
#include "support/ThrowawaySigner.h"

#include <memory>

namespace testsupport {

// The windows against the fake operator with a throw-away participant certificate in
// the store, for tests that check what the program signs.
class SignedSessionFixture : public SessionFixture
{
protected:
    std::unique_ptr<FakeOperator> op;
    std::unique_ptr<ThrowawaySigner> signer;

    // False when the certificate could not be made or installed.
    bool startSignedSession()
    {
        startSession();
        op = std::make_unique<FakeOperator>();
        home->pointHostAt(QStringLiteral("TrueApi"), op->http());
        signer = std::make_unique<ThrowawaySigner>(home->file(QStringLiteral("keys")),
                                                   QStringLiteral("ООО Ромашка"));
        if (!signer->isValid()) {
            qWarning("%s", qPrintable(signer->error()));
            return false;
        }
        return signer->installInto(home->file(QStringLiteral("Certificates")));
    }
    void endSignedSession()
    {
        endSession();
        signer.reset();
        op.reset();
    }

    // `openssl cms -verify` of a detached signature over exactly `content`.
    bool opensslVerifies(const QByteArray& signatureBase64, const QByteArray& content)
    {
        return cms::opensslVerifiesDetached(signatureBase64, content, home->path());
    }
};

} // namespace testsupport
