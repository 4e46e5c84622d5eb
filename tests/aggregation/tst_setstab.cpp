/*
 * Drives the sets tab of the main form through its click handlers, with fake servers for the
 * operator and the catalogue and a scripted prompt that answers dialogs. Most tests take one path:
 * set codes are opened from a file, unit codes are opened, and the build step puts units into sets
 * and fills the code grid with the print list. The results are read from the grids, the prompt
 * texts, the recorded requests and the files written. init() makes a new session, forms and
 * catalogue for each test. Prompt answers must be queued before the click that asks for them, in
 * the order of the questions.
 */
#include "aggregation/Sets.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/Python.h"
#include "support/SignedSessionFixture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using platform::ModalResult;
using json = nlohmann::ordered_json;

// The tab "Наборы" against the fake operator and the fake national catalogue: set
// codes checked in the catalogue, unit codes assigned, the checks with the operator,
// the print list and its files, the sets file and the documents sent and signed.
class TestSetsTab : public QObject, protected testsupport::SignedSessionFixture
{
    Q_OBJECT

    const QString kInn = u"7707083893"_s;
    const QString gs = QString(QChar(29));
    // Set A holds two units of G1 and one of G2; set B one of G1.
    const QString kSetA = u"04600000000101"_s;
    const QString kSetB = u"04600000000202"_s;
    const QString kG1 = u"04600000000017"_s;
    const QString kG2 = u"04600000000024"_s;

    // Works on the HTTP server of the fake operator, so the requests to both services land in one
    // record.
    std::unique_ptr<testsupport::FakeCatalogue> catalogue;

    // Reads the global at each call instead of keeping a pointer, since init() creates the forms
    // for each test.
    static TMarkirovka* m() { return Markirovka; }

    // For example, setCode(kSetB, 7) is "01", the 14 digits 04600000000202, "215SET" and "0007".
    // The GTIN stands at offset 2, where answerCodeInfo() reads it.
    QString setCode(const QString& gtin, int n) const
    {
        return u"01"_s + gtin + u"215SET"_s + QString::number(n).rightJustified(4, u'0');
    }
    // Like setCode(), but with "U" and five digits, so unit and set codes never coincide even for
    // the same number.
    QString unitCode(const QString& gtin, int n) const
    {
        return u"01"_s + gtin + u"215U"_s + QString::number(n).rightJustified(5, u'0');
    }
    // The tail is GS, "93", the tag and the last two characters of the code: set code 1 with the
    // tag "s" gets "93s01". A tail that ends up beside the wrong code can thus be seen.
    QByteArray codeFile(const QStringList& codes, const QString& tailTag) const
    {
        QByteArray bytes;
        for (const QString& c : codes)
            bytes += (c + gs + u"93"_s + tailTag + c.right(2)).toLatin1() + "\r\n";
        return bytes;
    }

    // The set codes A1, A2, B1, A3 opened from a file, checked in the catalogue.
    QStringList openSetCodes()
    {
        // A3 stands behind B1 on purpose: it breaks the run of A codes, so the catalogue has to be
        // asked for A twice.
        const QStringList codes{setCode(kSetA, 1), setCode(kSetA, 2), setCode(kSetB, 1), setCode(kSetA, 3)};
        prompt->expectFiles({home->write(u"sets.csv"_s, "\xEF\xBB\xBF" + codeFile(codes, u"s"_s))});
        m()->sbOpenKINClick();
        return codes;
    }
    // Seven units of G1 and four of G2 opened into the code grid: one G2 is left over.
    QStringList openUnitCodes()
    {
        // Indexes 0 to 6 are units of G1 and 7 to 10 of G2. The three A sets need six of G1 and
        // three of G2, and B1 one of G1, so units[10] is not used.
        QStringList codes;
        for (int i = 1; i <= 7; ++i)
            codes << unitCode(kG1, i);
        for (int i = 1; i <= 4; ++i)
            codes << unitCode(kG2, i);
        prompt->expectFiles({home->write(u"units.txt"_s, codeFile(codes, u"u"_s))});
        m()->sbNaborCodeClick();
        return codes;
    }

    // Picks the catalogue requests out of the shared record by their path; the list keeps their
    // order and repeats.
    QStringList catalogueRequests() const
    {
        QStringList asked;
        for (const auto& r : op->http().requests())
            if (r.path == u"/v3/product"_s)
                asked << r.param(u"gtin"_s);
        return asked;
    }

    QStringList gridColumn(platform::StringGrid* g, int col) const
    {
        QStringList texts;
        for (int r = 0; r < g->RowCount(); ++r)
            texts << g->Cells(col, r);
        return texts;
    }

    // The file name goes on after the prefix in a way the test cannot foresee, so the file is
    // found by pattern. Lines come back without their CR LF.
    QStringList logFile(const QString& prefix) const
    {
        const QDir logs(platform::homePath(u"Logs"_s));
        const QStringList names = logs.entryList({prefix + u"*.txt"_s}, QDir::Files);
        // With no file or several, the names found are returned as one line, so the failing
        // comparison shows what is in the folder.
        if (names.size() != 1)
            return {u"files: "_s + names.join(u", "_s)};
        QFile f(logs.filePath(names.first()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromLatin1(f.readAll());
        QStringList lines = text.split(u"\r\n"_s);
        // Splitting after the final CR LF leaves one empty text at the end, which is no line of
        // the file.
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // cises/info answered by the GTIN of each code: set codes with `setStatus`, unit
    // codes with `unitStatus`.
    void answerCodeInfo(const QString& setStatus, const QString& unitStatus)
    {
        const QStringList sets{kSetA, kSetB};
        // The lambda captures by value, because the server calls it after this function has
        // returned.
        op->http().on(u"POST"_s, u"/api/v3/true-api/cises/info"_s,
                      [sets, setStatus, unitStatus](const testsupport::RecordedRequest& r) {
                          json answer = json::array();
                          for (const auto& c : json::parse(r.body.toStdString())) {
                              const QString code = QString::fromStdString(c.get<std::string>());
                              // The 14 digits after "01" decide whether a code is a set or a unit.
                              if (sets.contains(code.mid(2, 14))) {
                                  answer.push_back(testsupport::setCisInfo(code, setStatus));
                              } else {
                                  // The usual answer for a unit is kept and just its status is
                                  // changed, so the other fields stay as the fake gives them.
                                  json e = testsupport::defaultCisInfo(code);
                                  e["cisInfo"]["status"] = unitStatus.toStdString();
                                  answer.push_back(e);
                              }
                          }
                          return testsupport::FakeResponse::json(answer);
                      });
    }

    static void screenshot(QWidget* w, const QString& name)
    {
        // Pictures are saved on request: the variable both switches this on and names the folder.
        // Without it the call does nothing.
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS"))
            w->grab().save(QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(name));
    }

private slots:
    void init()
    {
        // Comes first, as the steps below use the fake operator and the home folder of the
        // session.
        QVERIFY(startSignedSession());
        catalogue = std::make_unique<testsupport::FakeCatalogue>(op->http());
        // Builds the fields the catalogue check reads: the name, the set flag and the members with
        // their quantities.
        const auto setCard = [](const QString& name, const json& members) {
            return json{{"good_name", name.toStdString()}, {"is_set", true}, {"set_gtins", members}};
        };
        // The cards are stored under 14 digits, while the requests carry 13. The quantities 2 and
        // 1 make the three unit cells of set A.
        catalogue->store().set(
            kSetA, setCard(u"Набор А"_s, json::array({json{{"gtin", kG1.toStdString()}, {"quantity", 2}},
                                                      json{{"gtin", kG2.toStdString()}, {"quantity", 1}}})));
        catalogue->store().set(
            kSetB, setCard(u"Набор Б"_s, json::array({json{{"gtin", kG1.toStdString()}, {"quantity", 1}}})));
        op->setSetGtins({kSetA, kSetB});
        // Sends the catalogue requests to the same server as those to the operator.
        home->pointHostAt(u"NationalCatalog"_s, op->http());
        createForms();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        // Without a token the catalogue is not asked at all, so a failed sign-in should stop the
        // test here instead of further on.
        QVERIFY(!Shoes::TokenCRPT.isEmpty());
        Shoes::KodTG = u"lp"_s;
        m()->INN_CZ->setText(kInn);
        // Signing in leaves prompts and requests behind; with both records emptied, a test sees
        // what it caused itself.
        prompt->clearRecord();
        op->http().clearRequests();
    }
    void cleanup()
    {
        endSignedSession();
        // Each test gets its own store, so a test that empties it does not affect the next.
        catalogue.reset();
    }

    // One catalogue request per run of equal GTINs; the composition laid out by
    // quantity; the grid coloured by state.
    void opensAndChecksSetCodes()
    {
        const QStringList codes = openSetCodes();
        QVERIFY2(prompt->texts().isEmpty(), qPrintable(prompt->texts().join(u'|')));
        // Three requests for four codes: A1 and A2 share one, then come B1 and A3.
        QCOMPARE(catalogueRequests(),
                 QStringList({u"4600000000101"_s, u"4600000000202"_s, u"4600000000101"_s}));
        platform::StringGrid* g = m()->sgNabor;
        QCOMPARE(g->RowCount(), 4);
        // Five leading columns and three for the units of set A, the widest composition; set B
        // needs just one of them.
        QCOMPARE(g->ColCount(), 8);
        QCOMPARE(g->Rows(0),
                 QStringList({u"1"_s, codes[0], gs + u"93s01"_s, u"НАБОР"_s, u"Набор А"_s, kG1, kG1, kG2}));
        QCOMPARE(g->Rows(2).mid(3, 3), QStringList({u"НАБОР"_s, u"Набор Б"_s, kG1}));
        QCOMPARE(g->Cells(0, 3), u"4"_s);
        // isVisibleTo() tells whether a button would show if the tab did, so the form need not be
        // on the screen. With set codes alone, opening unit codes is offered and building is not.
        QVERIFY(m()->sbNaborCode->isVisibleTo(m()->tsNabor));
        QVERIFY(!m()->sbCreateNabor->isVisibleTo(m()->tsNabor));
        const MyIniFiles::TIniFile ini(platform::settingsFile());
        // Both keys get the folder of the file, although just the set codes were opened.
        QCOMPARE(ini.ReadString(u"Application"_s, u"PathSet"_s, {}), home->path());
        QCOMPARE(ini.ReadString(u"Application"_s, u"PathCis"_s, {}), home->path());

        // A row in error is light red, a set light green; the current row red text.
        g->setCells(3, 1, u"ОШИБКА"_s);
        // Moves the current row to the last one, so that red text is expected there and the
        // backgrounds of rows 0 and 1 are checked apart from it.
        g->setRow(3);
        // Asks the model for the colour instead of the painted widget, so nothing has to be drawn.
        const auto colour = [g](int row, int role) {
            return g->gridModel()->data(g->gridModel()->index(row, 1), role).value<QColor>();
        };
        QCOMPARE(colour(1, Qt::BackgroundRole), QColor(255, 170, 170));
        QCOMPARE(colour(0, Qt::BackgroundRole), QColor(204, 255, 204));
        QCOMPARE(colour(3, Qt::ForegroundRole), QColor(Qt::red));
        m()->PageControl1->setCurrentWidget(m()->tsNabor);
        m()->resize(1280, 1024);
        screenshot(m(), u"sets_tab.png"_s);
    }

    // Without a token nothing is asked of the catalogue; without a set the grid empties.
    void refusesWhatIsNoSet()
    {
        // The codes still load from the file, but the grid stays at number, code and tail: three
        // columns, with no state or name.
        Shoes::TokenCRPT.clear();
        openSetCodes();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Невозможно получить информацию по КИН. Настройте обмен с ГИС МТ"_s});
        QVERIFY(catalogueRequests().isEmpty());
        QCOMPARE(m()->sgNabor->ColCount(), 3);

        // The token is needed again, or the second half would end in the same message as the
        // first.
        SUZ_Form->btnGetTokenClick();
        prompt->clearRecord();
        // With an empty store no GTIN is found, so no row becomes a set and the grid shrinks to a
        // single cell.
        catalogue->store().clear();
        openSetCodes();
        QCOMPARE(prompt->texts(),
                 QStringList{u"В выбранном файле отсутствуют КИН (коды идентификации наборов)"_s});
        QCOMPARE(m()->sgNabor->RowCount(), 1);
        QCOMPARE(m()->sgNabor->ColCount(), 1);
    }

    // Building with the checks declined: the leftover unit and the print list go to
    // "Logs", the code grid holds each set followed by its units, no label column.
    void buildsSetsWithoutChecks()
    {
        const QStringList sets = openSetCodes();
        const QStringList units = openUnitCodes();
        // Building is offered now that both set codes and unit codes are loaded.
        QVERIFY(m()->sbCreateNabor->isVisibleTo(m()->tsNabor));
        prompt->clearRecord();
        op->http().clearRequests();
        // Answers the question whether to check the codes with the operator. After Cancel the
        // whole build must run without a single request, as the record below shows.
        prompt->expectAnswer(ModalResult::Cancel); // no checks
        m()->sbCreateNaborClick();
        QVERIFY(op->http().requests().isEmpty());

        const QString leftover = units[10];
        // The unused code is kept without its tail, unlike the lines of the print list.
        QCOMPARE(logFile(u"Не использованные в наборах коды_"_s), QStringList{leftover});
        // Three texts in order: the notice on the unused codes, the question on the checks, and
        // the notice on the print list file.
        const QStringList texts = prompt->texts();
        QCOMPARE(texts.size(), 3);
        QVERIFY(
            texts[0].startsWith(u"ВНИМАНИЕ!!!\r\nПри формировании наборов были использованы не все коды в "
                                u"таблице\r\nОни сохранены в файл "_s));
        QVERIFY(texts[2].startsWith(u"ВНИМАНИЕ!  Коды с готовыми наборами сохранены в файл: \r\n"_s));

        // Puts together the same tails as codeFile(), so the expected lines can be written with
        // indexes.
        const auto unitLine = [&](int i) { return units[i] + gs + u"93u"_s + units[i].right(2); };
        const auto setLine = [&](int i) { return sets[i] + gs + u"93s"_s + sets[i].right(2); };
        // The units are given out in grid order: A1 takes 0, 1 and 7, A2 takes 2, 3 and 8, B1
        // takes 4, and A3 takes 5, 6 and 9.
        const QStringList expected{setLine(0),  unitLine(0), unitLine(1), unitLine(7), setLine(1),
                                   unitLine(2), unitLine(3), unitLine(8), setLine(2),  unitLine(4),
                                   setLine(3),  unitLine(5), unitLine(6), unitLine(9)};
        QCOMPARE(logFile(u"Коды для печати наборов_"_s), expected);
        // Code and tail are in columns 1 and 2 of the grid; joined, they must equal the lines of
        // the file.
        QStringList inGrid;
        for (int r = 0; r < m()->sgKod->RowCount(); ++r)
            inGrid << m()->sgKod->Cells(1, r) + m()->sgKod->Cells(2, r);
        QCOMPARE(inGrid, expected);
        // The kind tells what the code grid holds at the moment; it must change together with the
        // contents.
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::NABOR);
        QCOMPARE(m()->sgKod->ColCount(), 3);
        QVERIFY(m()->sbSaveNaborXml->isEnabled());
        // The GTINs in the unit cells have been replaced by the codes assigned to them.
        QCOMPARE(m()->sgNabor->Rows(0).mid(5), QStringList({units[0], units[1], units[7]}));
        m()->PageControl1->setCurrentWidget(m()->tsNabor);
        m()->resize(1280, 1024);
        screenshot(m(), u"sets_built.png"_s);

        // The sets file as a parser reads it.
        const QString file = QDir(home->path()).filePath(u"sets.xml"_s);
        prompt->expectFile(file);
        m()->sbSaveNaborXmlClick();
        QCOMPARE(prompt->lastText(), u"Документ формирования наборов успешно записан в файл  "_s + file);
        QString error;
        const QJsonObject parsed = testsupport::runPythonJson(u"xml/read_sets.py"_s, {file}, &error).object();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(parsed[u"inn"_s].toString(), kInn);
        const QJsonArray packs = parsed[u"packs"_s].toArray();
        QCOMPARE(packs.size(), 4);
        // The third pack is B1, whose composition has a single unit.
        QCOMPARE(packs[2].toObject()[u"code"_s].toString(), sets[2]);
        QCOMPARE(packs[2].toObject()[u"units"_s].toArray(), QJsonArray({units[4]}));
    }

    // The print list of 250 sets moves the progress bar every hundred sets, through
    // values between, up to its maximum.
    void stepsTheProgressBarOverThePrintList()
    {
        constexpr int kSets = 250;
        // One unit of G1 for each of the 250 sets, so nothing is left over and no further question
        // comes up.
        QStringList units;
        for (int i = 0; i < kSets; ++i)
            units << unitCode(kG1, i);
        prompt->expectFiles({home->write(u"units.txt"_s, codeFile(units, u"u"_s))});
        m()->sbNaborCodeClick();
        platform::StringGrid* g = m()->sgNabor;
        // The grid is filled directly, without file or catalogue, in the state a check would
        // leave. Its size is set before the rows go in.
        g->setColCount(6);
        g->setRowCount(kSets);
        for (int i = 0; i < kSets; ++i)
            g->setRows(
                i, {QString::number(i + 1), setCode(kSetB, i), gs + u"93s"_s, u"НАБОР"_s, u"Набор Б"_s, kG1});
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::Cancel); // no checks

        QProgressBar* bar = m()->ProgressBar1;
        QList<QPair<int, int>> seen; // value, maximum
        // Notes the maximum with each value, since the bar could change its range on the way.
        const auto watch = connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
            seen.append({value, bar->maximum()});
        });
        m()->sbCreateNaborClick();
        // The lambda refers to locals of this test, so it must not outlive them.
        disconnect(watch);

        QCOMPARE(m()->sgKod->RowCount(), 2 * kSets);
        // Steps fall on the sets at index 0, 100 and 200, which makes three, and the last one
        // reaches the maximum.
        QCOMPARE(seen, (QList<QPair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
        QVERIFY(bar->isHidden());
    }

    // What cannot be kept in "Logs" is offered for saving elsewhere, not dropped.
    void offersWhatLogsCannotKeep()
    {
        openSetCodes();
        const QStringList units = openUnitCodes();
        // A plain file with the name of the folder keeps the folder from being created, so saving
        // the unused codes and the print list both fail.
        home->write(u"Logs"_s, "a file where the folder should be");
        prompt->clearRecord();
        const QString elsewhere = QDir(home->path()).filePath(u"left.txt"_s);
        // The answers follow the order of the questions: first the offer to save the unused codes
        // and its file name, then the checks, then the print list.
        prompt->expectAnswer(ModalResult::OK); // save the unused codes elsewhere
        prompt->expectFile(elsewhere);
        prompt->expectAnswer(ModalResult::Cancel); // no checks
        prompt->expectAnswer(ModalResult::Cancel); // the print list is not kept
        m()->sbCreateNaborClick();
        QFile saved(elsewhere);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The chosen file gets what the log would have held: the one unused code without its tail,
        // ended by CR LF.
        QCOMPARE(saved.readAll(), units[10].toLatin1() + "\r\n");
        const QStringList texts = prompt->texts();
        QCOMPARE(texts.size(), 4);
        QVERIFY(texts[0].startsWith(u"Не удалось сохранить не использованные коды в файл "_s));
        // The second text confirms the place chosen, written with the separators of the platform.
        QVERIFY(texts[1].endsWith(QDir::toNativeSeparators(elsewhere)));
        QVERIFY(texts[3].startsWith(u"Не удалось сохранить коды для печати наборов в файл "_s));
        // Declining to save the print list does not undo the build: the grid still holds the sets.
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::NABOR);
    }

    // The document as the fake took it, byte for byte, its signature verified by
    // openssl; then the labels: the status check and the label column.
    void sendsTheSets()
    {
        const QStringList sets = openSetCodes();
        const QStringList units = openUnitCodes();
        // The sets are built first; the records are then emptied, so what follows belongs to the
        // sending.
        prompt->expectAnswer(ModalResult::Cancel); // no checks
        m()->sbCreateNaborClick();
        prompt->clearRecord();
        op->http().clearRequests();
        // Three questions in this order: sending, the processing status, and the labels. A change
        // in their order would give an answer to the wrong one.
        prompt->expectAnswer(ModalResult::OK);     // send
        prompt->expectAnswer(ModalResult::Cancel); // no look at the processing status
        prompt->expectAnswer(ModalResult::OK);     // print the labels
        m()->sbSaveGISClick();

        QList<testsupport::FakeOperator::TakenDocument> taken = op->takenDocuments();
        QCOMPARE(taken.size(), 1);
        QCOMPARE(taken[0].type, u"AGGREGATION_DOCUMENT"_s);
        // Writes the text by hand instead of through a JSON library, so the order of the keys is
        // fixed by the test. The codes stand without their tails.
        const auto unit = [](const QString& set, const QStringList& in) {
            return u"{\"aggregationType\":\"AGGREGATION\",\"unitSerialNumber\":\"%1\","
                   u"\"unitSerialNumberType\":\"PRODUCT_SET\","
                   u"\"sntins\":[\"%2\"]}"_s.arg(set, in.join(u"\",\""_s));
        };
        const QString expected = u"{\"participantId\":\""_s + kInn + u"\",\"aggregationUnits\":["_s +
                                 unit(sets[0], {units[0], units[1], units[7]}) + u',' +
                                 unit(sets[1], {units[2], units[3], units[8]}) + u',' +
                                 unit(sets[2], {units[4]}) + u',' +
                                 unit(sets[3], {units[5], units[6], units[9]}) + u"]}"_s;
        QCOMPARE(QString::fromUtf8(taken[0].document), expected);
        // Stays false if no request to create a document was made, so a missing one fails the test
        // as well.
        bool verified = false;
        for (const auto& r : op->http().requests())
            if (r.path == u"/api/v3/true-api/lk/documents/create"_s) {
                const json body = json::parse(r.body.toStdString());
                // The signature is checked against the bytes the fake took from the request, not
                // against the expected text.
                verified = opensslVerifies(QByteArray::fromStdString(body.value("signature", "")),
                                           taken[0].document);
            }
        QVERIFY(verified);

        // The print list's status check names the set codes; the label column counts them.
        const int labels = m()->sgKod->ColCount() - 1;
        // The label column is the last one, and its heading counts from the column after the tail:
        // with the labels in column 3 it would be [Pr1].
        QCOMPARE(m()->sgKodZ->Cells(labels, 0), u"[Pr"_s + QString::number(labels - 2) + u']');
        // The first number is the place of the set and the second that of the unit within it; B1
        // is the third set and has one unit.
        QCOMPARE(gridColumn(m()->sgKod, labels),
                 QStringList({u"Набор 1"_s, u"1/1"_s, u"1/2"_s, u"1/3"_s, u"Набор 2"_s, u"2/1"_s, u"2/2"_s,
                              u"2/3"_s, u"Набор 3"_s, u"3/1"_s, u"Набор 4"_s, u"4/1"_s, u"4/2"_s, u"4/3"_s}));
        QCOMPARE(m()->PageControl1->currentWidget(), m()->tsPrint);

        // Dissolving the selected set sends its code at once.
        m()->sgNabor->setRow(2);
        prompt->expectAnswer(ModalResult::Cancel); // no look at the processing status
        m()->nClearNaborClick();
        // The list is fetched again, because the earlier one is a copy and does not grow. The new
        // document comes second.
        taken = op->takenDocuments();
        QCOMPARE(taken.size(), 2);
        QCOMPARE(taken[1].type, u"DISAGGREGATION_DOCUMENT"_s);
        QCOMPARE(taken[1].document, (u"{\"participant_inn\":\""_s + kInn +
                                     u"\",\"products_list\":[{\"uitu\":\""_s + sets[2] + u"\"}]}"_s)
                                        .toUtf8());
    }

    // With the checks: the operator's answers on units and sets decide.
    void checksWithTheOperator_data()
    {
        // The two statuses are what the fake answers for set codes and for unit codes.
        QTest::addColumn<QString>("setStatus");
        QTest::addColumn<QString>("unitStatus");
        QTest::addColumn<QString>("message"); // empty: the sets are built
        QTest::newRow("ready") << u"APPLIED"_s << u"INTRODUCED"_s << QString();
        // The sets would be ready here, so it is the check of the units that stops the build.
        QTest::newRow("units applied: introduce them first")
            << u"APPLIED"_s << u"APPLIED"_s
            << u"ВНИМАНИЕ!\r\nВсе коды единиц в таблице в статусе НАНЕСЕН\r\nВведите коды в оборот, потом "
               u"сформируйте наборы!"_s;
        // The units pass, so the build gets as far as the check of the sets and is stopped there.
        QTest::newRow("sets in circulation")
            << u"INTRODUCED"_s << u"INTRODUCED"_s
            << u"ОШИБКА!\r\nВсе коды в таблице наборов уже в обороте\r\nСформировать наборы повторно не возможно"_s;
    }
    void checksWithTheOperator()
    {
        QFETCH(QString, setStatus);
        QFETCH(QString, unitStatus);
        QFETCH(QString, message);
        // Must be in place before the build, which asks the operator for the codes once the checks
        // are accepted.
        answerCodeInfo(setStatus, unitStatus);
        openSetCodes();
        openUnitCodes();
        prompt->clearRecord();
        prompt->expectAnswer(ModalResult::OK); // check the codes
        m()->sbCreateNaborClick();
        if (!message.isEmpty()) {
            QCOMPARE(prompt->lastText(), message);
            // After a refusal the code grid is untouched: still the kind of the opened codes and
            // all 11 units.
            QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
            QCOMPARE(m()->sgKod->RowCount(), 11);
            // Compares two truths: the tab for introducing codes must be shown if the units were
            // НАНЕСЕН, and must not be shown in the other refusal.
            QCOMPARE(m()->PageControl1->currentWidget() == m()->tsIntroduse, unitStatus == u"APPLIED"_s);
            return;
        }
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::NABOR);
        // Four sets and the ten units assigned to them; the eleventh unit is not in the grid.
        QCOMPARE(m()->sgKod->RowCount(), 14);
        const int labels = m()->sgKod->ColCount() - 1;
        // With the checks made, the label column is filled by the build itself, whereas without
        // them the grid ends at the tail.
        QCOMPARE(m()->sgKod->Cells(labels, 0), u"Набор 1"_s);
        QCOMPARE(m()->sgKod->Cells(labels, 13), u"4/3"_s);
    }

    // Set codes of an order download land in the grid, checked, the tab shown.
    void takesDownloadedSetCodes()
    {
        // The hook is a callable that may be empty, so it is checked before the call.
        QVERIFY(ShowSetCodes);
        const QString line = setCode(kSetB, 7) + gs + u"93ab12"_s;
        ShowSetCodes({line});
        QCOMPARE(m()->PageControl1->currentWidget(), m()->tsNabor);
        // The line went through the same split and catalogue check as codes from a file: tail,
        // state, name and the one unit of set B are filled in.
        QCOMPARE(m()->sgNabor->Rows(0),
                 QStringList({u"1"_s, setCode(kSetB, 7), gs + u"93ab12"_s, u"НАБОР"_s, u"Набор Б"_s, kG1}));
        QVERIFY(m()->sbCreateNabor->isVisibleTo(m()->tsNabor));
    }

    // Deleting keeps the numbering; the last row is emptied, not removed.
    void deletesRows()
    {
        openSetCodes();
        // Selects the second of four rows; after the deletion the numbers run from 1 to 3 without
        // a gap.
        m()->sgNabor->setRow(1);
        m()->N18Click();
        QCOMPARE(gridColumn(m()->sgNabor, 0), QStringList({u"1"_s, u"2"_s, u"3"_s}));
        // The index stays, so the current row is now the one that followed the deleted row.
        QCOMPARE(m()->sgNabor->Row(), 1);
        // Ends with one row left; the further click meets the case in which the grid must keep its
        // row and lose just the contents.
        while (m()->sgNabor->RowCount() > 1)
            m()->N18Click();
        m()->N18Click();
        QCOMPARE(m()->sgNabor->RowCount(), 1);
        QCOMPARE(m()->sgNabor->Cells(1, 0), QString());
    }
};

// The moc output goes below the class here too, since its declaration is in this source file.
TEXTORIAN_TEST_MAIN(TestSetsTab)
#include "tst_setstab.moc"
