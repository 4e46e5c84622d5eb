/*
 * Feeds raw JSON answers to the permit-document window and reads the formatted report back from
 * its rich-text editor. A test builds an answer with answerOf or spells it out, passes it to
 * showAnswer, and compares the blocks that shown() collects; two tests go on from there to the
 * print report and the saved file. The window is the state the helpers share: init makes it after
 * startSession and cleanup destroys it before endSession, so no report text passes from one test
 * to the next. The raw answer has to be in reRd before the window is shown, because showing is
 * what turns it into the report.
 */
#include "catalogue/core/InfoRD.h"
#include "catalogue/core/PermitReport.h"
#include "labels/LabelReport.h"
#include "platform/Cp1251.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QTextBlock>
#include <QTextEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// Wraps a JSON array of documents as the register does: an array with one document gives
// {"result":{"documents":[{...}]}}. The argument has to be an array already, since it is put in as
// it stands. Both dump() and fromStdString work in UTF-8, so Cyrillic values survive the trip.
QString answerOf(const json& documents)
{
    return QString::fromStdString(json{{"result", json{{"documents", documents}}}}.dump());
}

} // namespace

// The permit-document report: what the register's answer becomes in the window (its
// lines, colours and look), printing through the report engine and saving as text.
class TestInfoRD : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TInfoRD> window;

    // The report shown: per block its text, colour, size, weight and alignment.
    struct Shown
    {
        QString text;
        QColor color;
        // Whole points; fontPointSize() returns 0 where the format sets no size.
        int size;
        bool bold;
        bool centred;
    };
    // One entry per text block, in document order and with empty blocks kept, so an index into the
    // result is the line's number in the report.
    QList<Shown> shown() const
    {
        QList<Shown> out;
        for (QTextBlock b = window->reRd->document()->begin(); b.isValid(); b = b.next()) {
            // An empty block has no fragment to read, so its own character format stands in. For
            // other blocks the first fragment speaks for the whole line: a line of mixed formats
            // is judged by how it starts.
            const QTextCharFormat f = b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
            out << Shown{b.text(), f.foreground().color(), int(f.fontPointSize()),
                         f.fontWeight() == QFont::Bold,
                         b.blockFormat().alignment().testFlag(Qt::AlignHCenter)};
        }
        return out;
    }
    // As the lookup's callers do: the raw answer into reRd, then the window shows.
    void showAnswer(const QString& answer)
    {
        window->reRd->setPlainText(answer);
        window->show();
    }

private slots:
    void init()
    {
        startSession();
        window = std::make_unique<TInfoRD>();
    }
    void cleanup()
    {
        // The window goes before the session it was made in.
        window->hide();
        window.reset();
        endSession();
    }

    // A whole document: headings centred in 16 bold, the status line, the label lines
    // that have a value, the product and its article.
    void wholeDocument()
    {
        showAnswer(answerOf(json::array({testsupport::CardStore::fixture(u"permit"_s)})));
        const QList<Shown> lines = shown();
        QStringList texts;
        for (const Shown& s : lines)
            texts << s.text;
        QCOMPARE(
            texts,
            (QStringList{QString(), u"СЕРТИФИКАТ СООТВЕТСТВИЯ  ЕАЭС RU С-RU.АБ12.В.00123/24"_s,
                         u"Одежда женская"_s, u"Статус:    Действует"_s, QString(),
                         u"Дата регистрации:        2024-03-05"_s, u"Действительна до:        2029-03-04"_s,
                         u"Страна производства:     Россия"_s, u"Заявитель:               ООО Северянка"_s,
                         u"Изготовитель:            Северянка"_s, u"ТН ВЭД:                  6204430000"_s,
                         u"Технический регламент:   ТР ТС 017/2011"_s, QString(),
                         u"Платья женские из хлопчатобумажной пряжи"_s, QString(), u"ПЛ-001"_s}));
        QVERIFY(lines[1].centred && lines[1].bold && lines[1].size == 16);
        QVERIFY(lines[2].centred && lines[2].bold);
        QVERIFY(!lines[3].centred && lines[3].bold && lines[3].size == 14);
        QCOMPARE(lines[3].color, PermitReport::kGreen);
        QVERIFY(!lines[5].centred && !lines[5].bold);
        // The cursor stands at the start of the text, not behind the last line, so the report
        // opens at its top.
        QCOMPARE(window->reRd->textCursor().position(), 0);
        // A picture is saved only if the variable names a folder; the window must be exposed
        // first, or there may be nothing drawn to grab.
        if (const QByteArray dir = qgetenv("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            QVERIFY(window->grab().save(QString::fromLocal8Bit(dir) + u"/inford.png"_s));
        }
    }

    // A status text is shown as it came and its wording decides the colour. Without it the boolean
    // "active" picks one of two fixed phrases, and a document with neither member reads the same
    // as one with "active" false.
    void statusColour_data()
    {
        QTest::addColumn<QString>("member"); // "status", "active" or "" (neither)
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("green");
        QTest::addColumn<QString>("heading");
        QTest::newRow("in force") << u"status"_s << u"Действует"_s << u"Статус:    Действует"_s << true
                                  << u"ДЕКЛАРАЦИЯ О СООТВЕТСТВИИ  Н-1"_s;
        QTest::newRow("extended") << u"status"_s << u"Продлен"_s << u"Статус:    Продлен"_s << true
                                  << u"ДЕКЛАРАЦИЯ О СООТВЕТСТВИИ  Н-1"_s;
        QTest::newRow("renewed") << u"status"_s << u"Возобновлён"_s << u"Статус:    Возобновлён"_s << true
                                 << u"ДЕКЛАРАЦИЯ О СООТВЕТСТВИИ  Н-1"_s;
        QTest::newRow("annulled") << u"status"_s << u"Аннулирован"_s << u"Статус:    Аннулирован"_s << false
                                  << u"ДЕКЛАРАЦИЯ О СООТВЕТСТВИИ  Н-1"_s;
        QTest::newRow("active") << u"active"_s << u"true"_s << u"Статус:    ДЕЙСТВИТЕЛЬНО"_s << true
                                << u"ДЕКЛАРАЦИЯ О СООТВЕТСТВИИ  Н-1"_s;
        QTest::newRow("not active") << u"active"_s << u"false"_s << u"Статус:    НЕ ДЕЙСТВИТЕЛЬНО"_s << false
                                    << u"ДЕКЛАРАЦИЯ О СООТВЕТСТВИИ  Н-1"_s;
        QTest::newRow("neither") << QString() << QString() << u"Статус:    НЕ ДЕЙСТВИТЕЛЬНО"_s << false
                                 << u"ДЕКЛАРАЦИЯ О СООТВЕТСТВИИ  Н-1"_s;
    }
    void statusColour()
    {
        QFETCH(QString, member);
        QFETCH(QString, value);
        QFETCH(QString, line);
        QFETCH(bool, green);
        QFETCH(QString, heading);
        json doc{{"type", "CONFORMITY_DECLARATION"}, {"number", "Н-1"}};
        // With an empty member neither branch runs and the document keeps just its type and
        // number. "active" is stored as a JSON boolean, not as the text of the column.
        if (member == u"status"_s)
            doc["status"] = value.toStdString();
        else if (member == u"active"_s)
            doc["active"] = value == u"true"_s;
        showAnswer(answerOf(json::array({doc})));
        const QList<Shown> lines = shown();
        QCOMPARE(lines[1].text, heading);
        QCOMPARE(lines[3].text, line);
        QCOMPARE(lines[3].color, green ? PermitReport::kGreen : PermitReport::kRed);
    }

    // Red lines come from two sources: one line for each message in "errors", or a single
    // structure message when there are neither documents nor errors, or no JSON at all.
    void errorsAndStructure_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("red");
        QTest::newRow("register errors")
            << u"{\"result\":{\"errors\":[{\"message\":\"Документ не найден\"},{\"message\":\"Проверьте дату\"}]}}"_s
            << QStringList{u"Документ не найден"_s, u"Проверьте дату"_s};
        // Here "result" is a string that itself holds JSON, hence the doubled escapes; its errors
        // must be found just as if it were an object.
        QTest::newRow("result as a text")
            << u"{\"result\":\"{\\\"errors\\\":[{\\\"message\\\":\\\"Нет\\\"}]}\"}"_s
            << QStringList{u"Нет"_s};
        QTest::newRow("no documents, no errors")
            << u"{\"result\":{\"documents\":[]}}"_s << QStringList{u"Ошибка в структуре принятых данных"_s};
        QTest::newRow("not JSON") << u"<html>"_s << QStringList{u"Ошибка в структуре принятых данных"_s};
    }
    void errorsAndStructure()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, red);
        showAnswer(answer);
        const QList<Shown> lines = shown();
        // One more than the messages, because the report starts with an empty line; message i is
        // therefore line i + 1.
        QCOMPARE(lines.size(), red.size() + 1);
        QCOMPARE(lines[0].text, QString());
        for (int i = 0; i < red.size(); ++i) {
            QCOMPARE(lines[i + 1].text, red[i]);
            QCOMPARE(lines[i + 1].color, PermitReport::kRed);
        }
    }

    // The report's one memo shows the text of the window; the page holds it.
    void printReport()
    {
        showAnswer(answerOf(json::array({testsupport::CardStore::fixture(u"permit"_s)})));
        const auto report = window->frxReport1();
        QCOMPARE(report->value(u"TextRE"_s, 0), window->reRd->toPlainText());
        // A name the report does not know yields an empty text.
        QCOMPARE(report->value(u"Other"_s, 0), QString());
        // The pages are counted after prepare(), which lays the report out.
        report->prepare();
        QCOMPARE(report->pageCount(), 1);
    }

    // Saving adds ".txt" only to a name without it; the text in windows-1251.
    void saveReport_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("without") << u"permit"_s << u"permit.txt"_s;
        QTest::newRow("with") << u"permit.txt"_s << u"permit.txt"_s;
    }
    void saveReport()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        showAnswer(answerOf(json::array({testsupport::CardStore::fixture(u"permit"_s)})));
        // The file name is set up before the click, because the handler asks for it while it runs.
        prompt->expectFile(home->file(chosen));
        window->SpeedButton3Click();
        // For the name "permit.txt" this would be "permit.txt.txt", the result of adding the
        // ending twice.
        QVERIFY(!QFile::exists(home->file(written + u".txt"_s)));
        const QByteArray bytes = home->read(written);
        // The file opens with a line break because the report's first line is empty. Lines are
        // parted by "\r\n", and the last one, the article, has no break after it.
        QVERIFY(bytes.startsWith(platform::toCp1251(u"\r\nСЕРТИФИКАТ СООТВЕТСТВИЯ  ЕАЭС"_s)));
        QVERIFY(bytes.endsWith(platform::toCp1251(u"\r\nПЛ-001"_s)));
        QCOMPARE(prompt->lastText(), u"Информация успешно записана в файл  "_s + home->file(written));

        // The folder does not exist, so the file cannot be created and the error message must
        // replace the one about success.
        prompt->expectFile(home->file(u"no/such/folder/x"_s));
        window->SpeedButton3Click();
        QCOMPARE(prompt->lastText(), u"Ошибка создания файла"_s);
    }
};

// The .moc include after this line is needed because a Q_OBJECT class is defined in a .cpp and not
// in a header.
TEXTORIAN_TEST_MAIN(TestInfoRD)
#include "tst_inford.moc"
