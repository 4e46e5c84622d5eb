/*
 * Answers the program's dialogs from a queue of prepared answers and records what was asked. The
 * expect methods append to the queue; ask() records a request, and for one that needs an answer
 * tests the head of the queue with fits() before toPromptAnswer() turns it into the reply. A
 * request without a fitting answer is noted and cancelled, so the program runs on and the failure
 * surfaces in verifyDone(), which reports through problems(). Answers are used strictly in queue
 * order, so a test must queue them in the order the program asks.
 */
#include "support/ScriptedPrompt.h"

#include <QtTest/QtTest>

namespace testsupport {

using platform::Button;
using platform::ModalResult;
using platform::PromptAnswer;
using platform::PromptRequest;
using Kind = PromptRequest::Kind;

namespace {

// The button that yields a modal result; none for ModalResult::None.
std::optional<Button> buttonOf(ModalResult r)
{
    switch (r) {
    case ModalResult::OK:
        return Button::OK;
    case ModalResult::Cancel:
        return Button::Cancel;
    case ModalResult::Abort:
        return Button::Abort;
    case ModalResult::Retry:
        return Button::Retry;
    case ModalResult::Ignore:
        return Button::Ignore;
    case ModalResult::Yes:
        return Button::Yes;
    case ModalResult::No:
        return Button::No;
    case ModalResult::All:
        return Button::All;
    case ModalResult::NoToAll:
        return Button::NoToAll;
    case ModalResult::YesToAll:
        return Button::YesToAll;
    case ModalResult::None:
        break;
    }
    // Reached for None, which no button stands for; fits() then refuses such an answer.
    return std::nullopt;
}

QString kindName(Kind k)
{
    switch (k) {
    case Kind::Message:
        return QStringLiteral("message");
    case Kind::Dialog:
        return QStringLiteral("dialog");
    case Kind::Choice:
        return QStringLiteral("choice");
    case Kind::Input:
        return QStringLiteral("input");
    case Kind::OpenFile:
        return QStringLiteral("open-file dialog");
    case Kind::OpenFiles:
        return QStringLiteral("open-files dialog");
    case Kind::SaveFile:
        return QStringLiteral("save-file dialog");
    case Kind::Directory:
        return QStringLiteral("folder dialog");
    }
    return QStringLiteral("request");
}

bool isFileKind(Kind k)
{
    return k == Kind::OpenFile || k == Kind::OpenFiles || k == Kind::SaveFile || k == Kind::Directory;
}

} // namespace

ScriptedPrompt::ScriptedPrompt()
{
    platform::setPrompt(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    platform::setPrompt(nullptr);
}

void ScriptedPrompt::expectAnswer(ModalResult result)
{
    Answer a;
    a.type = Answer::Type::Result;
    a.result = result;
    m_queue.append(a);
}

void ScriptedPrompt::expectChoice(int index)
{
    Answer a;
    a.type = Answer::Type::Choice;
    a.choice = index;
    m_queue.append(a);
}

void ScriptedPrompt::expectInput(const QString& text)
{
    Answer a;
    a.type = Answer::Type::Input;
    a.text = text;
    m_queue.append(a);
}

void ScriptedPrompt::expectCancel()
{
    // A default Answer already has the type Cancel, with no result and the choice -1.
    m_queue.append(Answer{});
}

void ScriptedPrompt::expectFile(const QString& path, int filterIndex)
{
    Answer a;
    a.type = Answer::Type::File;
    a.files = QStringList{path};
    // The filter index travels in the choice field and reaches the program as
    // PromptAnswer::choice.
    a.choice = filterIndex;
    m_queue.append(a);
}

void ScriptedPrompt::expectFiles(const QStringList& paths, int filterIndex)
{
    Answer a;
    a.type = Answer::Type::Files;
    a.files = paths;
    a.choice = filterIndex;
    m_queue.append(a);
}

void ScriptedPrompt::expectDirectory(const QString& path)
{
    Answer a;
    a.type = Answer::Type::Directory;
    a.files = QStringList{path};
    m_queue.append(a);
}

bool ScriptedPrompt::isPlainMessage(const PromptRequest& r)
{
    // The whole button set is compared, not just the OK flag: a dialog with OK and Cancel is a
    // question and needs a queued answer.
    return r.kind == Kind::Message || (r.kind == Kind::Dialog && r.buttons == platform::Buttons(Button::OK));
}

bool ScriptedPrompt::fits(const Answer& a, const PromptRequest& r)
{
    using T = Answer::Type;
    switch (a.type) {
    case T::Cancel:
        // ask() answers plain messages before it looks at the queue, so through ask() a cancel
        // meets only requests that wait for an answer.
        return r.kind != Kind::Message;
    case T::Result: {
        if (r.kind != Kind::Dialog)
            return false;
        const auto b = buttonOf(a.result);
        // Yes queued for a dialog that offers only OK and Cancel does not fit, since the button's
        // flag is missing from the set.
        return b && r.buttons.testFlag(*b);
    }
    case T::Choice:
        // With three choices the indexes 0 to 2 fit, while 3 and -1 are refused.
        return r.kind == Kind::Choice && a.choice >= 0 && a.choice < r.choices.size();
    case T::Input:
        return r.kind == Kind::Input;
    case T::File:
        // One path also serves a multi-file dialog, but a list queued with expectFiles() fits no
        // single-file dialog.
        return r.kind == Kind::OpenFile || r.kind == Kind::SaveFile || r.kind == Kind::OpenFiles;
    case T::Files:
        return r.kind == Kind::OpenFiles;
    case T::Directory:
        return r.kind == Kind::Directory;
    }
    return false;
}

PromptAnswer ScriptedPrompt::cancelled(const PromptRequest& r)
{
    PromptAnswer answer;
    answer.result = ModalResult::Cancel;
    answer.choice = -1;
    // A cancelled input query gives back the value the request came with, not an empty text.
    if (r.kind == Kind::Input)
        answer.text = r.value;
    return answer;
}

PromptAnswer ScriptedPrompt::toPromptAnswer(const Answer& a, const PromptRequest& r)
{
    using T = Answer::Type;
    if (a.type == T::Cancel)
        return cancelled(r);
    PromptAnswer answer;
    switch (a.type) {
    case T::Result:
        answer.result = a.result;
        break;
    case T::Choice:
        answer.result = ModalResult::OK;
        answer.choice = a.choice;
        break;
    case T::Input:
        answer.result = ModalResult::OK;
        answer.text = a.text;
        break;
    case T::File:
    case T::Files:
    case T::Directory:
        answer.result = ModalResult::OK;
        answer.files = a.files;
        // For a folder this is -1, because expectDirectory() leaves the choice at its default.
        answer.choice = a.choice;
        break;
    case T::Cancel:
        break;
    }
    return answer;
}

PromptAnswer ScriptedPrompt::ask(const PromptRequest& request)
{
    // Recorded before anything is decided, so requests() and texts() also hold the unexpected
    // requests.
    m_requests.append(request);
    if (isPlainMessage(request)) {
        PromptAnswer ok;
        ok.result = ModalResult::OK;
        return ok;
    }
    if (m_queue.isEmpty()) {
        m_unexpected << describe(request) + QStringLiteral(" with no answer queued");
        return cancelled(request);
    }
    // The head is only looked at here and is taken further down once it fits. If a file is queued
    // and the program asks two Yes/No questions instead, both are listed and cancelled and the
    // file stays, so problems() gives three lines.
    if (!fits(m_queue.first(), request)) {
        m_unexpected << describe(request) + QStringLiteral(" while the next queued answer is ") +
                            describe(m_queue.first());
        return cancelled(request);
    }
    return toPromptAnswer(m_queue.takeFirst(), request);
}

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const auto& r : m_requests)
        if (!isFileKind(r.kind))
            out << r.text;
    return out;
}

QString ScriptedPrompt::lastText() const
{
    // Empty as well when only file dialogs were recorded, because texts() leaves those out.
    const QStringList t = texts();
    return t.isEmpty() ? QString() : t.last();
}

void ScriptedPrompt::clearRecord()
{
    m_requests.clear();
    m_unexpected.clear();
}

QString ScriptedPrompt::describe(const PromptRequest& r)
{
    QString d = kindName(r.kind);
    if (!r.caption.isEmpty())
        d += QStringLiteral(" [") + r.caption + QLatin1Char(']');
    if (!r.text.isEmpty())
        d += QStringLiteral(" \"") + r.text + QLatin1Char('"');
    if (r.kind == Kind::Dialog)
        d += QStringLiteral(" (buttons 0x") + QString::number(int(r.buttons), 16) + QLatin1Char(')');
    if (r.kind == Kind::Choice)
        d += QStringLiteral(" (") + r.choices.join(QStringLiteral(" / ")) + QLatin1Char(')');
    return d;
}

QString ScriptedPrompt::describe(const Answer& a)
{
    using T = Answer::Type;
    switch (a.type) {
    case T::Result:
        return QStringLiteral("button result %1").arg(int(a.result));
    case T::Choice:
        return QStringLiteral("choice %1").arg(a.choice);
    case T::Input:
        return QStringLiteral("input \"%1\"").arg(a.text);
    case T::Cancel:
        return QStringLiteral("cancel");
    case T::File:
        // value(0) gives an empty string for an empty list, where at(0) would assert.
        return QStringLiteral("file %1").arg(a.files.value(0));
    case T::Files:
        return QStringLiteral("files %1").arg(a.files.join(QStringLiteral(", ")));
    case T::Directory:
        return QStringLiteral("folder %1").arg(a.files.value(0));
    }
    return {};
}

QString ScriptedPrompt::problems() const
{
    QStringList lines;
    for (const auto& u : m_unexpected)
        lines << QStringLiteral("unexpected ") + u;
    for (const auto& a : m_queue)
        lines << QStringLiteral("unused answer: ") + describe(a);
    return lines.join(QLatin1Char('\n'));
}

bool ScriptedPrompt::verifyDone(std::source_location where)
{
    // The report must be built before the queue and the record it is made from are emptied. Both
    // are emptied on success too, since recorded plain messages would otherwise carry over into
    // the next test.
    const QString p = problems();
    m_queue.clear();
    clearRecord();
    if (p.isEmpty())
        return true;
    // The default argument is evaluated at the call, so the failure is reported at the line that
    // called verifyDone(). qFail() marks the test failed but does not leave the function, hence
    // the result for the caller.
    QTest::qFail(qPrintable(QStringLiteral("prompt script not followed:\n") + p), where.file_name(),
                 int(where.line()));
    return false;
}

} // namespace testsupport
