#pragma once
#include "app/Forms.h"
#include "common/Shoes.h"
#include "support/PromptFixture.h"

namespace testsupport {

// The same for a test of the program's windows: the shared state as at start, and
// at the end the windows are destroyed before the unexpected dialogs are checked.
template <class PromptT = ScriptedPrompt> class BasicSessionFixture : public BasicPromptFixture<PromptT>
{
protected:
    void startSession()
    {
        BasicPromptFixture<PromptT>::startSession();
        Shoes::resetState();
    }
    void endSession()
    {
        destroyForms();
        BasicPromptFixture<PromptT>::endSession();
    }
};

using SessionFixture = BasicSessionFixture<>;

} // namespace testsupport
