#include "platform/Prompt.h"
#include "support/ScriptedPrompt.h"
#include "support/TestMain.h"

using platform::Button;
using platform::Buttons;
using platform::ModalResult;
using platform::MsgType;
using testsupport::ScriptedPrompt;

namespace {

// Queues one answer written as "kind:value".
void queue(ScriptedPrompt& p, const QString& step)
{
    // The text is cut at the first colon only, so the value may itself contain colons.
    // "files:/a;/b" gives kind "files" and value "/a;/b", which is split at the semicolon into two
    // paths; "input:" gives an empty text, and "cancel" has no value at all.
    const QString kind = step.section(QLatin1Char(':'), 0, 0);
    const QString value = step.section(QLatin1Char(':'), 1);
    if (kind == QLatin1String("answer"))
        p.expectAnswer(ModalResult(value.toInt()));
    else if (kind == QLatin1String("choice"))
        p.expectChoice(value.toInt());
    else if (kind == QLatin1String("input"))
        p.expectInput(value);
    else if (kind == QLatin1String("cancel"))
        p.expectCancel();
    else if (kind == QLatin1String("file"))
        p.expectFile(value);
    else if (kind == QLatin1String("files"))
        p.expectFiles(value.split(QLatin1Char(';')));
    else if (kind == QLatin1String("dir"))
        p.expectDirectory(value);
    else
        qFatal("unknown step %s", qPrintable(step));
}

// Asks through the program's prompt the way the windows do and renders the outcome.
QString call(const QString& what)
{
    // Fetched on each call, since the active prompt changes with the lifetime of a ScriptedPrompt.
    auto& p = platform::prompt();
    // The result is shown as its number: 6 for Yes, 7 for No, and 2 when the dialog is cancelled
    // or refused.
    if (what == QLatin1String("yesno"))
        return QString::number(int(p.messageDlg(QStringLiteral("Продолжить?"), MsgType::Confirmation,
                                                Buttons(Button::Yes) | Button::No)));
    if (what == QLatin1String("confirm"))
        return p.confirmCenter(QStringLiteral("Удалить строки?")) ? QStringLiteral("true")
                                                                  : QStringLiteral("false");
    if (what == QLatin1String("choose"))
        return QString::number(
            p.choose(QStringLiteral("Формат?"), QStringLiteral("Выбор"),
                     {QStringLiteral("CSV"), QStringLiteral("XLSX"), QStringLiteral("PDF")}));
    // The variable starts with a text of its own, so the outcome shows both the return value and
    // whether a cancelled query left the variable untouched, as in "no:старое".
    if (what == QLatin1String("input")) {
        QString value = QStringLiteral("старое");
        const bool ok = p.inputQuery(QStringLiteral("Ввод"), QStringLiteral("Номер заказа"), value);
        return (ok ? QStringLiteral("ok:") : QStringLiteral("no:")) + value;
    }
    if (what == QLatin1String("openFile"))
        return p.openFile(QStringLiteral("Открыть"), QStringLiteral("Коды (*.csv)"));
    // Joined with the same separator that queue() splits at, so a list of files can be compared
    // with the text of its step.
    if (what == QLatin1String("openFiles"))
        return p.openFiles(QStringLiteral("Открыть"), QStringLiteral("PDF (*.pdf)")).join(QLatin1Char(';'));
    if (what == QLatin1String("saveFile"))
        return p.saveFile(QStringLiteral("Сохранить"), QStringLiteral("Коды (*.csv)"));
    if (what == QLatin1String("dir"))
        return p.selectDirectory(QStringLiteral("Папка"));
    // A mistyped name in a table row stops the run here instead of passing as an empty outcome,
    // which is a valid result of a cancelled file dialog.
    qFatal("unknown call %s", qPrintable(what));
    return {};
}

} // namespace

class TestScriptedPrompt : public QObject
{
    Q_OBJECT
private slots:
    void installsItselfWhileAlive()
    {
        // The address of the normal prompt is kept to show that destroying the scripted one puts
        // back the very same object.
        platform::Prompt* before = &platform::prompt();
        {
            ScriptedPrompt sp;
            // The cast gives both sides the same pointer type, which QCOMPARE needs, and yields
            // the address of the base part.
            QCOMPARE(&platform::prompt(), static_cast<platform::Prompt*>(&sp));
        }
        QVERIFY(dynamic_cast<ScriptedPrompt*>(&platform::prompt()) == nullptr);
        QCOMPARE(&platform::prompt(), before);
    }

    void plainMessagesNeedNoAnswer()
    {
        ScriptedPrompt sp;
        // Queued before the plain messages on purpose: if one of them took an answer, the question
        // at the end would find the queue empty.
        sp.expectAnswer(ModalResult::No);
        platform::prompt().showMessage(QStringLiteral("Файл сохранён"));
        // An error box with OK as its single button counts as a plain message: it returns OK by
        // itself and leaves the queued No in place.
        QCOMPARE(platform::prompt().messageDlg(QStringLiteral("Нет связи"), MsgType::Error, Button::OK),
                 ModalResult::OK);
        platform::showException(QStringLiteral("Ошибка чтения"));
        // A plain message must not eat the answer meant for the question after it.
        QCOMPARE(platform::prompt().messageDlg(QStringLiteral("Сохранить?"), MsgType::Confirmation,
                                               Buttons(Button::Yes) | Button::No),
                 ModalResult::No);
        QCOMPARE(sp.texts(), QStringList({QStringLiteral("Файл сохранён"), QStringLiteral("Нет связи"),
                                          QStringLiteral("Ошибка чтения"), QStringLiteral("Сохранить?")}));
        QCOMPARE(sp.lastText(), QStringLiteral("Сохранить?"));
        // Index 2 is the request made by showException, which is recorded as an error like the box
        // before it.
        QCOMPARE(sp.requests().at(2).type, MsgType::Error);
        QVERIFY(sp.unexpected().isEmpty());
        QVERIFY(sp.allConsumed());
        QVERIFY(sp.verifyDone());
    }

    // Rows give the queued step, the dialog to open and the expected outcome as rendered by
    // call().
    void answersFromQueue_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("yes/no -> No") << "answer:7"
                                      << "yesno"
                                      << "7";
        // Cancelling works even though the dialog offers just Yes and No; the result is 2, which
        // is neither button.
        QTest::newRow("yes/no cancelled") << "cancel"
                                          << "yesno"
                                          << "2";
        QTest::newRow("confirm OK") << "answer:1"
                                    << "confirm"
                                    << "true";
        QTest::newRow("confirm Cancel button") << "answer:2"
                                               << "confirm"
                                               << "false";
        QTest::newRow("choice index") << "choice:2"
                                      << "choose"
                                      << "2";
        // A closed choice gives -1, which cannot be mistaken for the first option, index 0.
        QTest::newRow("choice closed") << "cancel"
                                       << "choose"
                                       << "-1";
        QTest::newRow("input text") << "input:Заказ 15"
                                    << "input"
                                    << "ok:Заказ 15";
        // An empty text that was entered is still an accepted input, unlike the cancelled query in
        // the next row.
        QTest::newRow("input empty text") << "input:"
                                          << "input"
                                          << "ok:";
        QTest::newRow("input cancelled keeps value") << "cancel"
                                                     << "input"
                                                     << "no:старое";
        QTest::newRow("open file") << "file:/tmp/коды.csv"
                                   << "openFile"
                                   << "/tmp/коды.csv";
        QTest::newRow("open file cancelled") << "cancel"
                                             << "openFile"
                                             << "";
        QTest::newRow("open files") << "files:/a/1.pdf;/a/2.pdf"
                                    << "openFiles"
                                    << "/a/1.pdf;/a/2.pdf";
        // A single-file answer also fits a dialog for several files and arrives as a list of one.
        // The reverse does not hold, as unexpectedDialogs shows.
        QTest::newRow("open files, one file") << "file:/a/1.pdf"
                                              << "openFiles"
                                              << "/a/1.pdf";
        QTest::newRow("save file") << "file:/out/итог.csv"
                                   << "saveFile"
                                   << "/out/итог.csv";
        QTest::newRow("folder") << "dir:/home/user"
                                << "dir"
                                << "/home/user";
        QTest::newRow("folder cancelled") << "cancel"
                                          << "dir"
                                          << "";
    }
    void answersFromQueue()
    {
        QFETCH(QString, step);
        QFETCH(QString, what);
        QFETCH(QString, outcome);
        ScriptedPrompt sp;
        queue(sp, step);
        QCOMPARE(call(what), outcome);
        // One dialog must leave exactly one request, and the answer must be used up without a
        // complaint.
        QCOMPARE(sp.requests().size(), 1);
        QVERIFY2(sp.unexpected().isEmpty(), qPrintable(sp.problems()));
        QVERIFY(sp.allConsumed());
    }

    void answersInQueueOrder()
    {
        // Answers of different kinds share one queue and are used strictly in order. After the
        // question and the file dialog, one of three is left, the No for the last question.
        ScriptedPrompt sp;
        sp.expectAnswer(ModalResult::Yes);
        sp.expectFile(QStringLiteral("/in.csv"));
        sp.expectAnswer(ModalResult::No);
        QCOMPARE(call(QStringLiteral("yesno")), QStringLiteral("6"));
        QCOMPARE(call(QStringLiteral("openFile")), QStringLiteral("/in.csv"));
        QCOMPARE(sp.pendingAnswers(), 1);
        QCOMPARE(call(QStringLiteral("yesno")), QStringLiteral("7"));
        QVERIFY(sp.verifyDone());
    }

    // A dialog that the script did not foresee is refused, reported, and leaves the queue alone.
    void unexpectedDialogs_data()
    {
        QTest::addColumn<QString>("step"); // empty: nothing queued
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("outcome");
        // The outcomes in this table are what a cancelled dialog would return, so the code under
        // test takes its cancel path after a refusal.
        QTest::newRow("question, empty queue") << ""
                                               << "yesno"
                                               << "2";
        QTest::newRow("file dialog, empty queue") << ""
                                                  << "openFile"
                                                  << "";
        QTest::newRow("input, empty queue") << ""
                                            << "input"
                                            << "no:старое";
        QTest::newRow("file queued, question asked") << "file:/x.csv"
                                                     << "yesno"
                                                     << "2";
        // Value 1 is the OK button that confirm accepts, but this dialog offers Yes and No, so the
        // answer does not fit.
        QTest::newRow("button the dialog lacks") << "answer:1"
                                                 << "yesno"
                                                 << "2";
        QTest::newRow("None is no button") << "answer:0"
                                           << "confirm"
                                           << "false";
        // Three formats are offered, so valid indexes run from 0 to 2 and 3 is just past the end.
        QTest::newRow("choice out of range") << "choice:3"
                                             << "choose"
                                             << "-1";
        QTest::newRow("choice for a question") << "choice:0"
                                               << "yesno"
                                               << "2";
        QTest::newRow("input for a file dialog") << "input:/x.csv"
                                                 << "openFile"
                                                 << "";
        QTest::newRow("folder for a file dialog") << "dir:/tmp"
                                                  << "saveFile"
                                                  << "";
        QTest::newRow("file for a folder dialog") << "file:/tmp"
                                                  << "dir"
                                                  << "";
        // A dialog for one file cannot take two, and the first path is not picked silently.
        QTest::newRow("several files for one file") << "files:/a;/b"
                                                    << "openFile"
                                                    << "";
    }
    void unexpectedDialogs()
    {
        QFETCH(QString, step);
        QFETCH(QString, what);
        QFETCH(QString, outcome);
        ScriptedPrompt sp;
        // queue() stops the program on a text it does not know, an empty one included, so the rows
        // without a step must skip it.
        if (!step.isEmpty())
            queue(sp, step);
        QCOMPARE(call(what), outcome);
        QCOMPARE(sp.unexpected().size(), 1);
        // An answer that does not fit stays in the queue: with "file:/x.csv" and a question, the
        // file is still pending afterwards.
        QCOMPARE(sp.pendingAnswers(), step.isEmpty() ? 0 : 1);
        QVERIFY(!sp.problems().isEmpty());
        // The refused dialog is still recorded as a request. verifyDone is not called here,
        // because it would fail the test for the mismatch the row sets up.
        QCOMPARE(sp.requests().size(), 1);
    }

    void problemsNameTheDialogAndTheUnusedAnswer()
    {
        ScriptedPrompt sp;
        // The question meets an empty queue and becomes unexpected; the file is queued afterwards
        // and stays unused. The report must name both, the dialog by its text and the answer by
        // its path.
        platform::prompt().messageDlg(QStringLiteral("Перезаписать файл?"), MsgType::Confirmation,
                                      Buttons(Button::Yes) | Button::No);
        sp.expectFile(QStringLiteral("/data/коды.csv"));
        const QString p = sp.problems();
        QVERIFY2(p.contains(QStringLiteral("Перезаписать файл?")), qPrintable(p));
        QVERIFY2(p.contains(QStringLiteral("/data/коды.csv")), qPrintable(p));
        QVERIFY(!sp.allConsumed());
    }

    void verifyDoneFailsTheTestAndStartsClean()
    {
        ScriptedPrompt sp;
        sp.expectAnswer(ModalResult::Yes);
        // verifyDone records a test failure itself besides returning false. The expected-failure
        // mark is used up by that inner check, so it has to stand directly before the call; the
        // outer QVERIFY then passes.
        QEXPECT_FAIL("", "an unused answer must fail the test", Continue);
        QVERIFY(!sp.verifyDone());
        // After reporting, the unused answer and the problems are gone, so the same failure is not
        // reported twice.
        QVERIFY(sp.allConsumed());
        QVERIFY(sp.problems().isEmpty());
    }

    void clearRecordKeepsQueue()
    {
        ScriptedPrompt sp;
        platform::prompt().showMessage(QStringLiteral("Первое"));
        // Opened with an empty queue to leave an unexpected dialog in the record; the refused
        // result does not matter here.
        call(QStringLiteral("yesno"));
        // Queued before clearRecord, so that the choose dialog below succeeds only if clearing
        // spares the queue.
        sp.expectChoice(0);
        sp.clearRecord();
        QVERIFY(sp.requests().isEmpty());
        QVERIFY(sp.texts().isEmpty());
        QVERIFY(sp.lastText().isEmpty());
        QVERIFY(sp.unexpected().isEmpty());
        QCOMPARE(call(QStringLiteral("choose")), QStringLiteral("0"));
        QCOMPARE(sp.lastText(), QStringLiteral("Формат?"));
    }

    void fileDialogsShowNoText()
    {
        ScriptedPrompt sp;
        sp.expectFile(QStringLiteral("/a.csv"));
        platform::prompt().showMessage(QStringLiteral("Выберите файл"));
        call(QStringLiteral("openFile"));
        // The file dialog is missing from texts() but present in requests(). Tests that compare
        // shown messages thus need not list file dialogs, and can still check their kind and
        // filter.
        QCOMPARE(sp.texts(), QStringList{QStringLiteral("Выберите файл")});
        QCOMPARE(sp.requests().last().kind, platform::PromptRequest::Kind::OpenFile);
        QCOMPARE(sp.requests().last().filter, QStringLiteral("Коды (*.csv)"));
        QVERIFY(sp.verifyDone());
    }
};

// Q_OBJECT in a .cpp file needs the .moc file included after the class, or the meta-object code
// that lists the test slots is not built in.
TEXTORIAN_TEST_MAIN(TestScriptedPrompt)
#include "tst_scriptedprompt.moc"
