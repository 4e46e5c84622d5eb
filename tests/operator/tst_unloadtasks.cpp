/*
 * Tests the operator's unload tasks from the session window's report page: creating a task,
 * listing tasks, downloading an archive, unpacking it and moving its table into the main window's
 * code grid. The fake journal serves whatever a test puts into data, and the grid sgZakaz shows
 * first the task list and later the unpacked table. A download works on the current grid row, so
 * tests list the tasks and set the row before sbGetTaskClick. The unpacking limits are also tested
 * by calling UnloadTasks::Unpack directly with prepared archives.
 */
#include "JournalSessionFixture.h"
#include "app/Forms.h"
#include "common/CodeGridKind.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "operator/UnloadTasks.h"
#include "platform/StringGrid.h"
#include "support/Bounded.h"
#include "support/FakeOperatorJournal.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QProcess>
#include <QToolButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;

namespace {

// A zip archive written by Python's zipfile, entries given as name=text.
QByteArray zipOf(const QStringList& entries)
{
    QProcess python;
    // Arguments after the script reach it as sys.argv[1:]. Each is split at its first "=" only, so
    // the text may contain more of them: "ok/file.csv=a,b" becomes the entry ok/file.csv holding
    // "a,b". The archive is written through the binary stdout buffer, as text output could alter
    // its bytes.
    python.start(u"python3"_s, QStringList{u"-c"_s, u"import io,sys,zipfile\n"
                                                    u"b=io.BytesIO()\n"
                                                    u"with zipfile.ZipFile(b,'w') as z:\n"
                                                    u"  for e in sys.argv[1:]:\n"
                                                    u"    n,t=e.split('=',1); z.writestr(n,t.encode())\n"
                                                    u"sys.stdout.buffer.write(b.getvalue())\n"_s} +
                                   entries);
    // A missing Python, a timeout after 60 seconds or a script error gives an empty array, which
    // callers can tell from an archive.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {};
    return python.readAllStandardOutput();
}

// Builds one record of the task list. The id and taskId differ ("b2" and "t-b2"), so a grid that
// showed the wrong one would be noticed. The delete date is cut short on purpose, to see how a
// date that cannot be parsed is shown.
json task(const char* id, const char* available, const char* error = "")
{
    return json{{"id", id},
                {"available", available},
                {"archiveSize", 2048},
                {"taskId", std::string("t-") + id},
                {"generationStartDate", "2024-03-01T10:15:00.000Z"},
                {"fileDeleteDate", "2024-03-08T10:1"},
                {"errorMessage", error}};
}

} // namespace

class TestUnloadTasks : public QObject, protected testsupport::JournalSessionFixture
{
    Q_OBJECT

    platform::StringGrid& grid() { return *SUZ_Form->sgZakaz; }

private slots:
    void init()
    {
        startJournalSession();
        // The form exists once the session has started, so its page is chosen afterwards.
        SUZ_Form->PageControl1->setCurrentWidget(SUZ_Form->tsReport);
    }
    void cleanup() { endJournalSession(); }

    // Both kinds of task, with their parameters as a JSON text inside the body.
    void createsBothKinds()
    {
        SUZ_Form->dtStartViolation->setDate(QDate(2024, 1, 2));
        SUZ_Form->dtStopViolation->setDate(QDate(2024, 2, 3));
        SUZ_Form->sbNewTaskClick();
        // params is a JSON text inside a JSON string, so its quotes arrive with a backslash. The
        // body is compared byte by byte, which also fixes the order of the fields and the absence
        // of blanks.
        const QByteArray params = "{\\\"violationCategory\\\":[1,4,5,6,7,8,9,10],\\\"violationKind\\\":"
                                  "[1,2,5,12,13,3,24,25,6,7,10,11,14,15,16,17,18,19,20,21,22,23,26]}";
        QCOMPARE(fake.http().last().body,
                 "{\"format\":\"CSV\",\"name\":\"VIOLATIONS\",\"dataStartDate\":\"2024-01-02\","
                 "\"dataEndDate\":\"2024-02-03\",\"periodicity\":\"SINGLE\",\"productGroupCode\":\"1\","
                 "\"params\":\"" +
                     params + "\"}");
        QCOMPARE(grid().Cells(1, 1), u"task-1"_s);
        QCOMPARE(grid().Cells(1, 0), u"Идентификатор задания"_s);
        QCOMPARE(grid().Cells(8, 1), u"86400"_s);

        SUZ_Form->cbVidTask->setCurrentIndex(1);
        SUZ_Form->sbNewTaskClick();
        const json cards = json::parse(fake.http().last().body.toStdString());
        QCOMPARE(cards["taskTypeShortName"], "REPORT");
        QCOMPARE(cards["name"], "Карточки товаров");
        QVERIFY(!cards.contains("dataStartDate"));
        // Parsed a second time, because params is a string in the body and not a nested object.
        QCOMPARE(json::parse(cards["params"].get<std::string>())["1136_IC_Product_group_all_ms"],
                 json::array({"23"}));

        testsupport::FakeHttpService refusing;
        // From here on requests go to a second service that refuses them, and the message must
        // join its status code with the operator's own text.
        home->pointHostAt(u"TrueApi"_s, refusing);
        refusing.replyJson(u"POST"_s, u"/api/v3/true-api/dispenser/tasks"_s,
                           json{{"error_message", "Нет прав"}}, 403);
        SUZ_Form->sbNewTaskClick();
        QCOMPARE(prompt->lastText(), u"Ошибка (403) Нет прав"_s);
    }

    // Only ready tasks unless every task is asked for; errors and dates as shown.
    void listsTasks()
    {
        data->tasks.push_back(task("a1", "PREPARATION"));
        SUZ_Form->sbAllTaskClick();
        QCOMPARE(prompt->lastText(), u"У Вас нет заданий, доступных для скачивания"_s);
        // The one row left is the heading; a task still in preparation is not listed.
        QCOMPARE(grid().RowCount(), 1);

        data->tasks.push_back(task("b2", "AVAILABLE"));
        data->tasks.push_back(task("c3", "FAILED", "Слишком много данных за период"));
        SUZ_Form->sbAllTaskClick();
        // Of three tasks one is ready, so there are two rows with the heading. With cbAllTask
        // checked the count below is four.
        QCOMPARE(grid().RowCount(), 2);
        QCOMPARE(grid().Cells(0, 1), u"1"_s);
        QCOMPARE(grid().Cells(1, 1), u"b2"_s);
        // A complete timestamp is reformatted, while the shortened one in the next column is shown
        // just as it came.
        QCOMPARE(grid().Cells(5, 1), u"01.03.2024  10:15"_s);
        QCOMPARE(grid().Cells(6, 1), u"2024-03-08T10:1"_s);
        QCOMPARE(grid().Cells(7, 0), QString());

        SUZ_Form->cbAllTask->setChecked(true);
        SUZ_Form->sbAllTaskClick();
        QCOMPARE(grid().RowCount(), 4);
        QCOMPARE(grid().Cells(7, 3), u"Слишком много данных за период"_s);
        QCOMPARE(grid().Cells(7, 0), u"Ошибка"_s);
        QCOMPARE(fake.http().last().param(u"pg"_s), u"1"_s);
        // A picture is saved for people to look at when the variable names a folder. Its outcome
        // is not checked, so the test gives the same result without it.
        if (const QString dir = qEnvironmentVariable("TEXTORIAN_SCREENSHOTS"); !dir.isEmpty()) {
            SUZ_Form->grab().save(QDir(dir).filePath(u"SUZ_Form_tasks.png"_s));
        }

        // A click makes the cell current first; the order grid's click handler then
        // follows the task status of that row.
        grid().setRow(1);
        emit grid().cellClicked(1, 1);
        QVERIFY(!SUZ_Form->sbGetTask->isEnabled());
        grid().setRow(2);
        emit grid().cellClicked(1, 2);
        QVERIFY(SUZ_Form->sbGetTask->isEnabled());
    }

    // The archive is saved, unpacked inside TASK/<id>/ (an entry climbing out is
    // refused), its table shown and moved into the code grid. Text with blanks comes
    // quoted in an unload, as an unquoted field ends at a blank.
    void downloadsUnpacksAndTransfers()
    {
        data->tasks.push_back(task("b2", "AVAILABLE"));
        // The first line names eight columns. The grid keeps column 0 for itself, so КИ, the
        // eighth, is read from column 8 below. The two empty fields must hold their places, or the
        // owner and the code would move to the left.
        QString csv = u"file-b2.csv=Код,Статус,Дата,Тип,Пусто1,Пусто2,Владелец,КИ"_s;
        csv += u"\n0104600000000001,INTRODUCED,2024-03-01,LOCAL,,,\"ООО Ромашка\",0104600000000001ABC"_s;
        data->archives.insert(u"b2"_s, zipOf({csv}));
        QVERIFY(!data->archives.value(u"b2"_s).isEmpty());
        SUZ_Form->sbAllTaskClick();
        grid().setRow(1);
        SUZ_Form->sbGetTaskClick();
        const QString folder = home->file(u"TASK"_s);
        QCOMPARE(prompt->texts().value(prompt->texts().size() - 1),
                 u"Выгрузка успешно сохранена в файл "_s +
                     QDir::toNativeSeparators(folder + u"/file-b2.zip"_s));
        QCOMPARE(fake.http().last().header("Accept"), QByteArray("application/zip"));
        // The zip is deleted once it has been unpacked, and the table remains in the folder named
        // after the task id.
        QVERIFY(!QFile::exists(folder + u"/file-b2.zip"_s));
        QVERIFY(QFile::exists(folder + u"/b2/file-b2.csv"_s));
        QCOMPARE(grid().Cells(1, 0), u"Код"_s);
        QCOMPARE(grid().Cells(8, 1), u"0104600000000001ABC"_s);

        // The code grid has no heading row, so the first code lands in row 0, and the headings go
        // to the separate grid sgKodZ. Columns are matched by meaning and not by position: КИ
        // moves from 8 to 1 and the owner from 7 to 9, without its quotes.
        SUZ_Form->sbTask_SgKodClick();
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::TASK);
        QCOMPARE(MainParts->sgKod->Cells(1, 0), u"0104600000000001ABC"_s);
        QCOMPARE(MainParts->sgKod->Cells(6, 0), u"0104600000000001"_s);
        QCOMPARE(MainParts->sgKod->Cells(9, 0), u"ООО Ромашка"_s);
        QCOMPARE(MainParts->sgKodZ->Cells(10, 0), u"Пусто2"_s);
        QCOMPARE(MainParts->sgKodZ->Cells(1, 0), u"КИ"_s);
        QCOMPARE(MainParts->sgKodZ->Cells(9, 0), u"Владелец"_s);
        QVERIFY(SUZ_Form->isHidden());
    }

    void refusesEntriesOutsideTheFolder_data()
    {
        QTest::addColumn<QString>("entry");
        // Measured from TASK/x1, the first two entries both end at TASK/evil.txt: the nested one
        // enters sub, then climbs two levels. The third names the root of the file system.
        QTest::newRow("parent") << u"../evil.txt=x"_s;
        QTest::newRow("nested parent") << u"sub/../../evil.txt=x"_s;
        QTest::newRow("absolute") << u"/evil.txt=x"_s;
    }
    void refusesEntriesOutsideTheFolder()
    {
        QFETCH(QString, entry);
        // The harmless entry comes first, so unpacking straight into the folder would already have
        // written it before the bad one was met.
        const QString zip = home->write(u"a.zip"_s, zipOf({u"ok/file.csv=a,b"_s, entry}));
        const QString folder = home->file(u"TASK/x1"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString error = UnloadTasks::Unpack(zip, folder);
        QVERIFY2(error.contains(u"evil.txt"_s), qPrintable(error));
        // Nothing of a refused archive is left, not even its harmless entries.
        QVERIFY(!QFile::exists(folder + u"/ok/file.csv"_s));
        // x1 alone may remain in TASK, which also rules out a forgotten staging folder beside it.
        QCOMPARE(QDir(home->file(u"TASK"_s)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{u"x1"_s});
        QVERIFY(!QFile::exists(home->file(u"TASK/evil.txt"_s)));
        QVERIFY(!QFile::exists(home->file(u"evil.txt"_s)));
        QVERIFY(!QFile::exists(u"/evil.txt"_s));
    }

    // An archive that unpacks far beyond its size is refused by the total cap or by the
    // ratio cap, and leaves nothing behind.
    void refusesZipBombs_data()
    {
        QTest::addColumn<qint64>("maxTotal");
        QTest::addColumn<qint64>("maxRatio");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<bool>("unpacked");
        // The archive unpacks to 8 MiB. The first row allows 1 MiB in total with a generous ratio,
        // the second a huge total with a ratio of 200, so one cap at a time causes the refusal.
        // With a ratio of 2000 the same archive passes.
        QTest::newRow("total cap") << qint64(1 << 20) << qint64(100000) << qint64(0) << false;
        QTest::newRow("ratio cap") << (qint64(1) << 40) << qint64(200) << qint64(0) << false;
        QTest::newRow("within both") << (qint64(1) << 40) << qint64(2000) << qint64(0) << true;
    }
    void refusesZipBombs()
    {
        QFETCH(qint64, maxTotal);
        QFETCH(qint64, maxRatio);
        QFETCH(qint64, free);
        QFETCH(bool, unpacked);
        const QString folder = home->file(u"TASK/bomb"_s);
        QVERIFY(QDir().mkpath(folder));
        // Starts right before Unpack, so that preparing the folder is not measured.
        testsupport::BoundedRun run;
        const QString error = UnloadTasks::Unpack(QStringLiteral(TEST_DATA_DIR "/hostile/zip_bomb_8mb.zip"),
                                                  folder, {maxTotal, maxRatio, free});
        TEXTORIAN_VERIFY_BOUNDED(run, 5000, 32);
        QCOMPARE(error.isEmpty(), unpacked);
        // QFileInfo reports size 0 for a missing file, so one comparison serves both outcomes:
        // 8388608 bytes when unpacked, nothing when refused.
        QCOMPARE(QFileInfo(folder + u"/file-bomb.csv"_s).size(), unpacked ? qint64(8) << 20 : 0);
        if (!unpacked)
            QVERIFY2(error.startsWith(u"Архив распаковывается больше чем в"_s), qPrintable(error));
        // No staging folder is left beside it.
        QCOMPARE(QDir(home->file(u"TASK"_s)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList{u"bomb"_s});
    }

    // An entry named in the DOS code page (no UTF-8 flag) unpacks under its name.
    void unpacksDosCodePageNames()
    {
        const QString folder = home->file(u"TASK/dos"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString error =
            UnloadTasks::Unpack(QStringLiteral(TEST_DATA_DIR "/hostile/zip_cp866_name.zip"), folder);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QFile f(folder + u"/Отчёт.csv"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Just the entry's name is converted. The contents must come out byte for byte, in their
        // own encoding and with CR LF.
        QCOMPARE(f.readAll(), QByteArray("\xCA\xEE\xE4;\xD1\xF2\xE0\xF2\xF3\xF1\r\n"));
    }

    // A task id that could name a path is not used.
    void checksTaskId()
    {
        data->tasks.push_back(task("../b2", "AVAILABLE"));
        SUZ_Form->sbAllTaskClick();
        grid().setRow(1);
        // The unchanged request count proves that the id is checked before the download and not
        // merely before the folder is made. "../b2" would otherwise lead out of TASK.
        const int before = fake.http().count();
        SUZ_Form->sbGetTaskClick();
        QCOMPARE(fake.http().count(), before);
        QCOMPARE(prompt->lastText(), u"Неверный идентификатор задания: ../b2"_s);
        QVERIFY(UnloadTasks::ValidTaskId(u"0c5d2a8e-7f1b-4b7e-9a4e-1a2b3c4d5e6f"_s));
    }

    void downloadFailures()
    {
        // The task is listed but has no archive yet, so the download itself fails with 404.
        data->tasks.push_back(task("zz", "AVAILABLE"));
        SUZ_Form->sbAllTaskClick();
        grid().setRow(1);
        SUZ_Form->sbGetTaskClick();
        QCOMPARE(prompt->lastText(), u"Ошибка (404) при скачивании выгрузки. Попробуйте позже"_s);

        data->archives.insert(u"zz"_s, "not a zip");
        // The failed download leaves the list and its current row as they were, so a second press
        // is enough. This time the download succeeds and the unpacking fails, which has a message
        // of its own.
        SUZ_Form->sbGetTaskClick();
        QVERIFY(prompt->lastText().startsWith(
            u"Не удалось распаковать скачанный отчет. Сделайте это самостоятельно"_s));
    }
};

TEXTORIAN_TEST_MAIN(TestUnloadTasks)
#include "tst_unloadtasks.moc"
