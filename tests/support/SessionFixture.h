#pragma once
#include "app/Forms.h"
#include "app/Shoes.h"
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

#include <memory>

namespace testsupport {

// What a test of the program's windows starts and ends each test with: a fresh
// home folder, the scripted prompt and the shared state as at start; at the end
// the windows are destroyed and any dialog the test did not expect fails it.
template<class PromptT = ScriptedPrompt>
class BasicSessionFixture
{
protected:
    std::unique_ptr<TempHome> home;
    std::unique_ptr<PromptT> prompt;

    void startSession()
    {
        home = std::make_unique<TempHome>();
        prompt = std::make_unique<PromptT>();
        Shoes::resetState();
    }
    void endSession()
    {
        destroyForms();
        prompt->verifyDone();
        prompt.reset();
        home.reset();
    }
};

using SessionFixture = BasicSessionFixture<>;

} // namespace testsupport
