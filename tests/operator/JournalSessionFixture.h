#pragma once
#include "common/Shoes.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorJournal.h"
#include "support/SessionFixture.h"

#include <memory>

namespace testsupport {

// The windows against the fake operator's journal, own-code and unload-task routes:
// created with an operator token for the group "lp"; at the end every scripted
// request must have come.
class JournalSessionFixture : public SessionFixture
{
protected:
    FakeOperator fake;
    std::shared_ptr<JournalData> data;

    void startJournalSession()
    {
        startSession();
        home->pointHostAt(QStringLiteral("TrueApi"), fake.http());
        data = std::make_shared<JournalData>();
        addJournalRoutes(fake, data);
        fake.http().clearRequests();
        createForms();
        Shoes::TokenCRPT = QStringLiteral("operator-token");
        Shoes::KodTG = QStringLiteral("lp");
    }
    void endJournalSession()
    {
        fake.http().verifyDone();
        endSession();
    }
};

} // namespace testsupport
