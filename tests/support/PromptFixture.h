#pragma once
#include "support/ScriptedPrompt.h"
#include "support/TempHome.h"

#include <memory>

namespace testsupport {

// What a test of a window or a file routine starts and ends each test with: a
// fresh home folder and the scripted prompt; at the end any dialog the test did
// not expect fails it.
template <class PromptT = ScriptedPrompt> class BasicPromptFixture
{
protected:
    std::unique_ptr<TempHome> home;
    std::unique_ptr<PromptT> prompt;

    void startSession()
    {
        home = std::make_unique<TempHome>();
        prompt = std::make_unique<PromptT>();
    }
    void endSession()
    {
        prompt->verifyDone();
        prompt.reset();
        home.reset();
    }
};

using PromptFixture = BasicPromptFixture<>;

} // namespace testsupport
