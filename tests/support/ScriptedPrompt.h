#pragma once
#include "platform/Prompt.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <source_location>

namespace testsupport {

// The prompt of the tests. While it lives, every message, question, input query and
// file dialog of the program comes here instead of to the screen: each request is
// recorded, and questions are answered from a queue that the test fills beforehand.
//
// Plain information (a message, or a dialog whose only button is OK) needs no queued
// answer: it is recorded and answered OK, and it never takes an answer from the queue.
// Any other request takes the answer at the head of the queue. When the queue is
// empty, or the head answer does not fit the request (a file queued but a question
// asked, a button the dialog does not have, a choice index out of range), the request
// is an unexpected dialog: it is listed in unexpected(), answered with Cancel / an
// empty result, and the head answer stays queued.
class ScriptedPrompt : public platform::Prompt
{
public:
    ScriptedPrompt();           // installs itself as the program's prompt
    ~ScriptedPrompt() override; // restores the Qt prompt
    ScriptedPrompt(const ScriptedPrompt&) = delete;
    ScriptedPrompt& operator=(const ScriptedPrompt&) = delete;

    platform::PromptAnswer ask(const platform::PromptRequest& request) override;

    // The next question's pressed button.
    void expectAnswer(platform::ModalResult result);
    // The next button-caption dialog's pressed button, by index.
    void expectChoice(int index);
    // The next input query is confirmed with this text.
    void expectInput(const QString& text);
    // The next question, choice, input or file dialog is closed / cancelled.
    void expectCancel();
    // The next open-file or save-file dialog (or a multi-file one) returns this path.
    // filterIndex: the file-type filter the user picked, counted from 0 (-1: none).
    void expectFile(const QString& path, int filterIndex = -1);
    // The next multi-file open dialog returns these paths.
    void expectFiles(const QStringList& paths, int filterIndex = -1);
    // The next folder dialog returns this folder.
    void expectDirectory(const QString& path);

    QList<platform::PromptRequest> requests() const { return m_requests; }
    // The text of every request that shows one (file dialogs show none), in order.
    QStringList texts() const;
    QString lastText() const;
    // Descriptions of the unexpected dialogs.
    QStringList unexpected() const { return m_unexpected; }
    // Forgets the recorded requests and unexpected dialogs; the queue stays.
    void clearRecord();

    bool allConsumed() const { return m_queue.isEmpty(); }
    int pendingAnswers() const { return int(m_queue.size()); }
    // Empty when every queued answer was used and no dialog came unexpectedly;
    // otherwise a description of what went wrong.
    QString problems() const;
    // For a test's cleanup: fails the current test with problems() when there are any,
    // and then empties the queue and the record so the next test starts clean.
    // Returns true when there was nothing to report.
    bool verifyDone(std::source_location where = std::source_location::current());

private:
    struct Answer
    {
        enum class Type
        {
            Result,
            Choice,
            Input,
            Cancel,
            File,
            Files,
            Directory
        };
        Type type = Type::Cancel;
        platform::ModalResult result = platform::ModalResult::None;
        int choice = -1;
        QString text;
        QStringList files;
    };

    static bool isPlainMessage(const platform::PromptRequest& r);
    static bool fits(const Answer& a, const platform::PromptRequest& r);
    static platform::PromptAnswer cancelled(const platform::PromptRequest& r);
    static platform::PromptAnswer toPromptAnswer(const Answer& a, const platform::PromptRequest& r);
    static QString describe(const platform::PromptRequest& r);
    static QString describe(const Answer& a);

    QList<Answer> m_queue;
    QList<platform::PromptRequest> m_requests;
    QStringList m_unexpected;
};

} // namespace testsupport
