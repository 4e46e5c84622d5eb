/*
 * Drives the package and ATK tabs by filling the grid, setting the controls and calling the button
 * handlers, then compares what reached a fake operator and what the user was asked. Each test
 * calls signIn() before it touches the tabs. Prompts and file dialogs take their answers from a
 * queue, so these must be queued before the handler runs. Requests collect in op->http(), and
 * sentDocuments() picks the documents out of them. init() and cleanup() frame each run with a
 * session of its own, while the product group and the held grid kind are global state that
 * signIn() and fillGrid() set anew.
 */
#include "aggregation/AggregationDocs.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeOperator.h"
#include "support/FakeOperatorCodes.h"
#include "support/Python.h"
#include "support/RecordingTray.h"
#include "support/SignedSessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
namespace Docs = AggregationDocs;
using platform::ModalResult;

// The package and ATK tabs against the fake operator: the documents they sign and
// send, the mass-aggregation workbook, the checks before sending and the removal of
// codes from packages.
class TestPackageTab : public QObject, protected testsupport::SignedSessionFixture
{
    Q_OBJECT

    const QString kCreate = u"/api/v3/true-api/lk/documents/create"_s;
    const QString kInn = u"7707083893"_s;
    const QString gs = QString(QChar(29));

    // Reads the global pointer on each call instead of keeping a copy, because the forms exist
    // only once signIn() has called createForms().
    static TMarkirovka* m() { return Markirovka; }

    // Fetches a token through the form's own button, then sets the product group and the INN that
    // the documents carry. The prompt record is cleared last, so that the first recorded request
    // in a test is the tab's own question. A failing QVERIFY leaves only this helper, and the
    // calling test goes on.
    void signIn()
    {
        createForms();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        QVERIFY(!Shoes::TokenCRPT.isEmpty());
        Shoes::KodTG = u"lp"_s;
        m()->INN_CZ->setText(kInn);
        prompt->clearRecord();
    }

    // The grid: one row per entry, column 1 the code and column 2 the package (when
    // given); the grid kind says whether it is an aggregation table.
    void fillGrid(const QList<QStringList>& rows, CodeGridKind::Kind kind)
    {
        m()->btnClearClick();
        platform::StringGrid* g = m()->sgKod;
        // Column 0 holds the row number, so a row of n values needs n + 1 columns, with 3 as the
        // least: {c1} gives 3, and so does {c1, p1}. Only the first row is measured, so no later
        // row may be longer.
        g->setColCount(std::max(3, int(rows.value(0).size()) + 1));
        g->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            g->setCells(0, r, QString::number(r + 1));
            for (int c = 0; c < rows[r].size(); ++c)
                g->setCells(c + 1, r, rows[r][c]);
        }
        // Set after the clearing and the cell writes, so that the kind the case asks for is the
        // one the button handler finds.
        CodeGridKind::hold(kind);
    }

    void choose(QComboBox* box, const QString& text)
    {
        // Looks for the whole text, so a renamed entry fails here with its name instead of leaving
        // the old choice in place. Setting the index in code does not emit activated(), the signal
        // for a user's own choice, so the cases that need the change handler call it themselves.
        const int i = box->findText(text);
        QVERIFY2(i >= 0, qPrintable(text));
        box->setCurrentIndex(i);
    }

    // The documents the fake took, decoded, with their types; each signature is
    // checked with openssl over exactly the decoded bytes.
    struct Sent
    {
        QByteArray document;
        QString type;
    };
    // A body of another shape, or a signature that does not verify, empties the whole list after a
    // warning, so a test that expects documents fails on its size check. Refused documents are
    // listed too, because the fake records a request whatever it answers. Pass false for `verify`
    // where only the contents matter and the openssl run can be spared.
    QList<Sent> sentDocuments(bool verify)
    {
        // Anchored at both ends, with fixed key order and no spaces, so any other field or layout
        // in the body counts as a mismatch. The groups are the document, the signature and the
        // type, the first two in base64.
        static const QRegularExpression shape(
            uR"re(^\{"document_format":"MANUAL","product_document":"([A-Za-z0-9+/=]+)","signature":"([A-Za-z0-9+/=]+)","type":"([A-Z_]+)"\}$)re"_s);
        QList<Sent> sent;
        for (const auto& r : op->http().requests()) {
            if (r.path != kCreate)
                continue;
            const auto match = shape.match(QString::fromLatin1(r.body));
            if (!match.hasMatch()) {
                qWarning("%s", r.body.constData());
                return {};
            }
            const QByteArray document = QByteArray::fromBase64(match.captured(1).toLatin1());
            if (verify && !opensslVerifies(match.captured(2).toLatin1(), document)) {
                qWarning("signature does not verify");
                return {};
            }
            sent.append({document, match.captured(3)});
        }
        return sent;
    }

    // The fake takes every document but those that name `refused`.
    void refuseDocumentsNaming(const QString& refused)
    {
        // The handler outlives this call and is kept by the fake, so the counter lives on the heap
        // and is owned by the lambda. Each call of the helper starts a new count.
        auto taken = std::make_shared<int>(0);
        op->http().on(u"POST"_s, kCreate, [refused, taken](const testsupport::RecordedRequest& r) {
            const auto body = nlohmann::json::parse(r.body.toStdString(), nullptr, false);
            const QByteArray document =
                QByteArray::fromBase64(QByteArray::fromStdString(body.value("product_document", "")));
            // The text is searched in the whole decoded document, so a code is refused wherever it
            // stands, as a package or as a unit. The error_message is what the tab is expected to
            // show to the user.
            if (document.contains(refused.toUtf8()))
                return testsupport::FakeResponse::json({{"error_message", "Упаковка уже существует"}}, 400);
            ++*taken;
            testsupport::FakeResponse ok;
            ok.status = 201;
            ok.contentType = u"text/plain"_s;
            ok.body = "doc-" + QByteArray::number(*taken);
            return ok;
        });
    }

    // The values travel through the data table as int and are cast back in
    // documentsAtTheOperator().
    enum Case
    {
        SinglePackage,
        TableOneDocument,
        TableOfSets,
        TransformationAdding,
        DisaggregationOne,
        DisaggregationAll,
        DisaggregationOfTable,
        // Keep the three ATK cases together and in this order: runCase() subtracts AtkFormation to
        // get the index 0, 1 or 2 for cBoxATK.
        AtkFormation,
        AtkTransformation,
        AtkDisaggregation,
    };

    const QString p1 = u"00046012345000000011"_s;
    const QString p2 = u"00046012345000000028"_s;
    const QString c1 = u"0104601234567890215unit0001"_s;
    const QString c2 = u"0104601234567890215unit0002"_s;
    const QString c3 = u"0104601234567890215unit0003"_s;
    const QString atk = u"0007707083893000000000012"_s;

    // Sets the tab up for a case and presses its send button.
    void runCase(Case c)
    {
        switch (c) {
        case SinglePackage:
            // The space after c2 is expected to reach the document as it is, while the one before
            // the package code in edSSCC is trimmed. In the table cases below, the space before c3
            // is trimmed away.
            fillGrid({{c1}, {c2 + u" "_s}}, CodeGridKind::Kind::CZ);
            choose(m()->cbAgregat, u"Агрегация"_s);
            choose(m()->cbTypeUpak, Docs::kSscc);
            m()->edSSCC->setText(u" "_s + p1);
            break;
        case TableOneDocument:
        case TableOfSets: {
            // left(24) cuts both set codes to 0104601234567890215set00, so the three rows share
            // one set. The expected document therefore has a single unit with c1, c2 and c3 in it.
            const QString g1 = c == TableOfSets ? u"0104601234567890215set0000001"_s.left(24) : p1;
            const QString g2 = c == TableOfSets ? u"0104601234567890215set0000002"_s.left(24) : p2;
            fillGrid({{c1, g1}, {c2, g2}, {u" "_s + c3, g1}}, CodeGridKind::Kind::Agregat);
            choose(m()->cbAgregat, u"Агрегация"_s);
            choose(m()->cbTypeUpak, c == TableOfSets ? Docs::kSet : Docs::kSscc);
            // Ticked means one document for the whole table, unticked one per package. The sets
            // case runs unticked and still sends one document, since its table holds one set code.
            m()->cbKillAll->setChecked(c == TableOneDocument);
            break;
        }
        case TransformationAdding:
            // The transport package is listed in its 20 and 18-digit forms. Both must go out as
            // kitu, each as written, and only c1 as uit_uitu.
            fillGrid({{p2}, {p2.mid(2)}, {c1}}, CodeGridKind::Kind::CZ);
            choose(m()->cbAgregat, u"Трансформация"_s);
            m()->cbAgregatChange();
            choose(m()->cbTipOperaz, u"Добавление"_s);
            m()->cbATK->setCurrentText(u" "_s + p1 + u" "_s);
            break;
        case DisaggregationOne:
        case DisaggregationAll:
            fillGrid({{p1}, {p2}}, CodeGridKind::Kind::CZ);
            choose(m()->cbAgregat, u"Расформирование"_s);
            m()->cbAgregatChange();
            // The tick decides between one package and the whole table. In both cases cbATK names
            // p2, but with the tick set it is not consulted and p1 and p2 are both dissolved.
            m()->cbKillAll->setChecked(c == DisaggregationAll);
            m()->cbATK->setEnabled(true);
            m()->cbATK->setCurrentText(u" "_s + p2);
            break;
        case DisaggregationOfTable:
            // A mass-aggregation table as the workbook leaves it, its tick carried over
            // to the disaggregation.
            fillGrid({{c1, p1}, {c2, p2}, {c3, p1 + u" "_s}}, CodeGridKind::Kind::Agregat);
            // The package column reads p1, p2 and "p1 ". Trimmed and without repeats that is two
            // packages, so the expected document names p1 once. The tick is set before the change
            // of mode and has to survive cbAgregatChange(), or only one package would be taken.
            m()->cbKillAll->setChecked(true);
            choose(m()->cbAgregat, u"Расформирование"_s);
            m()->cbAgregatChange();
            break;
        case AtkFormation:
        case AtkTransformation:
        case AtkDisaggregation:
            fillGrid({{c1}, {c2}}, CodeGridKind::Kind::CZ);
            m()->cBoxATK->setCurrentIndex(int(c - AtkFormation));
            m()->cBoxATKChange();
            // Chosen for all three ATK cases, but only the transformation document carries it, as
            // REMOVING.
            choose(m()->cbTipATK, u"Изъятие"_s);
            m()->cbATK_A->setCurrentText(atk);
            m()->btnATKClick();
            // The ATK tab has its own button, pressed just above. Breaking out instead would press
            // the aggregation button as well and bring up a second round of prompts.
            return;
        }
        m()->btnAgregatClick();
    }

private slots:
    // Qt Test calls init() and cleanup() around each data row as well, so the requests of one row
    // cannot be counted in the next.
    void init() { QVERIFY(startSignedSession()); }
    void cleanup() { endSignedSession(); }

    // Each document as the operator gets it, signed over exactly those bytes.
    void documentsAtTheOperator_data()
    {
        QTest::addColumn<int>("kase");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("document");
        const QByteArray inn = kInn.toLatin1();
        // The documents are spelled out as bytes, not built with a JSON library, because the
        // signature covers the bytes: another key order or one more space would be a different
        // document.
        const auto b = [](const QString& s) { return s.toLatin1(); };
        QTest::newRow("one package")
            << int(SinglePackage) << u"Вы уверены, что хотите отправить документ агрегации в ГИС МТ?"_s
            << u"AGGREGATION_DOCUMENT"_s
            << "{\"participantId\":\"" + inn + "\",\"aggregationUnits\":[{\"unitSerialNumber\":\"" + b(p1) +
                   "\",\"aggregationType\":\"AGGREGATION\",\"unitSerialNumberType\":\"BOX\",\"sntins\":[\"" +
                   b(c1) + "\",\"" + b(c2) + " \"]}]}";
        // c1 and c3 belong to p1 although the row of p2 stands between them. The units are grouped
        // by package and the packages keep the order of their first rows.
        QTest::newRow("table, one document, package rows apart")
            << int(TableOneDocument)
            << u"Вы уверены, что хотите создать один общий документ агрегации в ГИС МТ?"_s
            << u"AGGREGATION_DOCUMENT"_s
            << "{\"participantId\":\"" + inn + "\",\"aggregationUnits\":[{\"unitSerialNumber\":\"" + b(p1) +
                   "\",\"aggregationType\":\"AGGREGATION\",\"unitSerialNumberType\":\"BOX\",\"sntins\":[\"" +
                   b(c1) + "\",\"" + b(c3) + "\"]},{\"unitSerialNumber\":\"" + b(p2) +
                   "\",\"aggregationType\":\"AGGREGATION\",\"unitSerialNumberType\":\"BOX\",\"sntins\":[\"" +
                   b(c2) + "\"]}]}";
        QTest::newRow("table of sets")
            << int(TableOfSets) << u"Вы уверены, что хотите сформировать наборы в ГИС МТ?"_s
            << u"AGGREGATION_DOCUMENT"_s
            << "{\"participantId\":\"" + inn +
                   "\",\"aggregationUnits\":[{\"unitSerialNumber\":\"0104601234567890215set00\","
                   "\"aggregationType\":\"AGGREGATION\",\"unitSerialNumberType\":\"PRODUCT_SET\",\"sntins\":["
                   "\"" +
                   b(c1) + "\",\"" + b(c2) + "\",\"" + b(c3) + "\"]}]}";
        QTest::newRow("transformation: transport codes as kitu")
            << int(TransformationAdding)
            << u"Вы уверены, что хотите отправить документ трансформации в ГИС МТ?"_s
            << u"REAGGREGATION_DOCUMENT"_s
            << "{\"participant_inn\":\"" + inn +
                   "\",\"reaggregation_type\":\"ADDING\",\"uit_uitu_list\":[{\"kitu\":\"" + b(p2) +
                   "\"},{\"kitu\":\"" + b(p2.mid(2)) + "\"},{\"uit_uitu\":\"" + b(c1) + "\"}],\"uitu\":\"" +
                   b(p1) + "\"}";
        QTest::newRow("one package dissolved")
            << int(DisaggregationOne)
            << u"ВНИМАНИЕ!\r\nУпаковка будет расформирована и Вы не сможете ее больше использовать\r\n"
               u"Вы уверены, что хотите расформировать упаковку в ГИС МТ?"_s
            << u"DISAGGREGATION_DOCUMENT"_s
            << "{\"participant_inn\":\"" + inn + "\",\"products_list\":[{\"uitu\":\"" + b(p2) + "\"}]}";
        QTest::newRow("every package of the table dissolved")
            << int(DisaggregationAll)
            << u"ВНИМАНИЕ!\r\nБудут расформированы ВСЕ!!! упаковки в таблице и Вы не сможете их больше "
               u"использовать\r\nВы уверены, что именно этого хотите?"_s
            << u"DISAGGREGATION_DOCUMENT"_s
            << "{\"participant_inn\":\"" + inn + "\",\"products_list\":[{\"uitu\":\"" + b(p1) +
                   "\"},{\"uitu\":\"" + b(p2) + "\"}]}";
        QTest::newRow("every package of an aggregation table dissolved, not its contents")
            << int(DisaggregationOfTable)
            << u"ВНИМАНИЕ!\r\nБудут расформированы ВСЕ!!! упаковки в таблице и Вы не сможете их больше "
               u"использовать\r\nВы уверены, что именно этого хотите?"_s
            << u"DISAGGREGATION_DOCUMENT"_s
            << "{\"participant_inn\":\"" + inn + "\",\"products_list\":[{\"uitu\":\"" + b(p1) +
                   "\"},{\"uitu\":\"" + b(p2) + "\"}]}";
        const QString atkQuestion = u"Вы уверены, что хотите отправить документ в ГИС МT?"_s;
        QTest::newRow("ATK formed") << int(AtkFormation) << atkQuestion << u"ATK_AGGREGATION"_s
                                    << "{\"trade_participant_inn\":\"" + inn +
                                           "\",\"products_list\":[{\"ki\":\"" + b(c1) + "\"},{\"ki\":\"" +
                                           b(c2) + "\"}]}";
        QTest::newRow("ATK codes removed")
            << int(AtkTransformation) << atkQuestion << u"ATK_TRANSFORMATION"_s
            << "{\"trade_participant_inn\":\"" + inn + "\",\"atk\":\"" + b(atk) +
                   "\",\"transformation_type\":\"REMOVING\",\"products_list\":[{\"ki\":\"" + b(c1) +
                   "\"},{\"ki\":\"" + b(c2) + "\"}]}";
        QTest::newRow("ATK dissolved")
            << int(AtkDisaggregation) << atkQuestion << u"ATK_DISAGGREGATION"_s
            << "{\"trade_participant_inn\":\"" + inn + "\",\"products_list\":[{\"atk\":\"" + b(atk) + "\"}]}";
    }
    void documentsAtTheOperator()
    {
        QFETCH(int, kase);
        QFETCH(QString, question);
        QFETCH(QString, type);
        QFETCH(QByteArray, document);
        signIn();
        // The handler asks its questions while it runs, so both answers have to be waiting, in the
        // order in which the questions come.
        prompt->expectAnswer(ModalResult::OK);     // the tab's question
        prompt->expectAnswer(ModalResult::Cancel); // no look at the processing status
        runCase(Case(kase));
        QCOMPARE(prompt->requests().first().text, question);
        QVERIFY(prompt->requests().first().centred);
        // This is the one test that checks the signatures, which covers each document type the
        // tabs send here.
        const QList<Sent> sent = sentDocuments(true);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].type, type);
        QCOMPARE(sent[0].document, document);
    }

    // One document per package: a package whose rows stand apart is sent once with all
    // its rows, the question counts what is sent, and one refusal makes the end
    // message say the sending was partial.
    void oneDocumentPerPackage()
    {
        signIn();
        const QString p3 = u"00046012345000000035"_s;
        // Four rows but three packages, since p1 stands in the first and third row. The question
        // has to say 3, not 4.
        fillGrid({{c1, p1}, {c2, p2}, {c3, p1}, {u"0104601234567890215unit0004"_s, p3}},
                 CodeGridKind::Kind::Agregat);
        choose(m()->cbAgregat, u"Агрегация"_s);
        choose(m()->cbTypeUpak, Docs::kSscc);
        m()->cbKillAll->setChecked(false);
        refuseDocumentsNaming(p2);
        prompt->expectAnswer(ModalResult::OK); // send 3
        prompt->expectAnswer(ModalResult::OK); // go on after the refusal
        m()->btnAgregatClick();

        const QStringList texts = prompt->texts();
        // Only two answers were queued. The third text is the closing message.
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts[0], u"Вы уверены, что хотите создать 3 шт. документов агрегация в ГИС МТ?"_s);
        QCOMPARE(texts[1], u"Ошибка создания документа агрегации: \r\nУпаковка уже существует\r\n"
                           u"Продолжить дальнейшее создание?"_s);
        QCOMPARE(texts[2], u"Документы агррегации отправлены частично"_s);
        const QList<Sent> sent = sentDocuments(false);
        // The refused document of p2 is counted too. The third being that of p3 shows that the
        // sending went on after the refusal.
        QCOMPARE(sent.size(), 3);
        const auto units = [](const Sent& s) {
            return nlohmann::json::parse(s.document.toStdString())["aggregationUnits"];
        };
        QCOMPARE(units(sent[0]).size(), size_t(1));
        QCOMPARE(units(sent[0])[0]["sntins"], nlohmann::json({c1.toStdString(), c3.toStdString()}));
        QCOMPARE(QString::fromStdString(units(sent[2])[0]["unitSerialNumber"]), p3);
        // isHidden() reads the widget's own flag, so it works even if the window around it is not
        // on the screen, where isVisible() would be false for both.
        QVERIFY(m()->ProgressBar1->isHidden());
        QVERIFY(!m()->pParamPrint->isHidden());

        // All taken: the message with the Latin "y" users know.
        prompt->clearRecord();
        // No document contains this text, so the new handler replaces the refusing one and takes
        // them all. One queued answer is then enough, as nothing asks whether to go on.
        refuseDocumentsNaming(u"nothing"_s);
        prompt->expectAnswer(ModalResult::OK);
        m()->btnAgregatClick();
        QCOMPARE(prompt->lastText(), u"Все документы агрегации \u0079спешно отправлены"_s);
    }

    // A workbook as openpyxl writes it, tails spelled "_x001D_" in both cases: the
    // tails land in columns 3 and 4, an SSCC package switches the type, and the grid
    // becomes an aggregation table sent as one document.
    void workbookFromOpenpyxl()
    {
        signIn();
        // Starts from another package type, so that kSscc found later can only come from the
        // workbook.
        choose(m()->cbTypeUpak, Docs::kGroup);
        const QString book = home->file(u"книги/агрегация.xlsx"_s);
        QDir().mkpath(home->file(u"книги"_s));
        QString error;
        testsupport::runPython(u"xlsx/write_aggregation.py"_s, {book}, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Answers the file dialog that sbManyAgrClick() opens.
        prompt->expectFile(book);
        m()->sbManyAgrClick();

        platform::StringGrid* g = m()->sgKod;
        QCOMPARE(g->RowCount(), 3);
        // The five cells are the row number, unit, package, unit tail and package tail. Each
        // "_x001D_" of the workbook has to arrive as a real GS character.
        QCOMPARE(g->Rows(0),
                 (QStringList{u"1"_s, c1, p1, gs + u"91EE06"_s + gs + u"92abc"_s, gs + u"93pk"_s}));
        // Cells() takes the column first and then the row: this is the unit tail of the second
        // row.
        QCOMPARE(g->Cells(3, 1), gs + u"91FF"_s);
        QCOMPARE(g->Cells(2, 2), p2);
        QCOMPARE(m()->cbTypeUpak->currentText(), Docs::kSscc);
        QCOMPARE(m()->sgKodZ->Cells(2, 0), Docs::kSscc);
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::Agregat);
        QVERIFY(m()->cbKillAll->isChecked());
        QCOMPARE(m()->CBAgr->count(), 2);
        // The setting keeps the folder of the chosen workbook, not the path of the file.
        const MyIniFiles::TIniFile ini(platform::settingsFile());
        QCOMPARE(ini.ReadString(u"Application"_s, u"PathAgr"_s, QString()), home->file(u"книги"_s));

        // The second sheet holds no row of two codes.
        m()->CBAgr->setCurrentIndex(1);
        m()->CBAgrSelect();
        QCOMPARE(prompt->lastText(),
                 u"Вы открыли таблицу не соответствующую формату для массовой агрегации"_s);
        // A refused sheet must not leave the rows of the first one in the grid, where they could
        // still be sent.
        QCOMPARE(g->Cells(1, 0), QString());
        QVERIFY(sentDocuments(false).isEmpty());
    }

    // The package codes must fit the type; the first bad row of a table is named.
    void checksBeforeSending_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("table");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("message");
        // The lengths sit just outside the limits: 19 lies between the two allowed for an SSCC,
        // and 17 is one below the least for a transport code.
        QTest::newRow("SSCC of 19")
            << Docs::kSscc << false << p1.left(19)
            << u"SSCC-код для агрегации транспортной упаковки должен состоять из 18 или 20 цифр"_s;
        QTest::newRow("transport of 17")
            << Docs::kKitu << false << p1.left(17)
            << u"Длина кода транспортной упаковки должна быть от 18 до 74 символов"_s;
        QTest::newRow("group of 20")
            << Docs::kGroup << false << p1
            << u"Код групповой упаковки должен состоять из 24, 25, 31 или 38 символов"_s;
        // Two spaces count as no code at all, so the value is trimmed before its length is judged.
        QTest::newRow("nothing typed")
            << Docs::kSscc << false << u"  "_s << u"Вы не указали код упаковки для агрегации"_s;
        QTest::newRow("table, SSCC of 19")
            << Docs::kSscc << true << p1.left(19)
            << u"Код SSCC транспортной упаковки должен состоять из 18 или 20 цифр (00 в начале)\r\n"
               u"Первая строка с неверной длиной  2\r\nИсправьте ошибки в шаблоне и откройте его заново"_s;
        QTest::newRow("table, set of 20")
            << Docs::kSet << true << p1
            << u"Код групповой упаковки должен состоять из 24, 25, 31 или 38 символов\r\n"
               u"Первая строка с неверной длинной 2\r\nИсправьте ошибки в шаблоне и откройте его заново"_s;
    }
    void checksBeforeSending()
    {
        QFETCH(QString, type);
        QFETCH(bool, table);
        QFETCH(QString, package);
        QFETCH(QString, message);
        signIn();
        // The first row has to be right for the type under test, 24 characters for a set and 20
        // digits otherwise, or the message would name row 1.
        const QString good = type == Docs::kSet ? u"0104601234567890215set00"_s : p2;
        // The table has two bad rows, the second with `package` and the third with "x". Only the
        // second may be named: as 2 in the message, which counts from one, and as Row() 1 in the
        // grid, which counts from zero.
        if (table)
            fillGrid({{c1, good}, {c2, package}, {c3, u"x"_s}}, CodeGridKind::Kind::Agregat);
        else
            fillGrid({{c1}}, CodeGridKind::Kind::CZ);
        choose(m()->cbAgregat, u"Агрегация"_s);
        choose(m()->cbTypeUpak, type);
        m()->edSSCC->setText(package);
        m()->btnAgregatClick();
        // Comparing the whole list shows that the check comes before the question about sending:
        // no other prompt may appear.
        QCOMPARE(prompt->texts(), QStringList{message});
        if (table)
            QCOMPARE(m()->sgKod->Row(), 1);
        QVERIFY(sentDocuments(false).isEmpty());
    }

    // Removing every code from packages listed in the grid: their contents come from
    // the operator first; a written-off package blocks the removal; otherwise one
    // removal document per package, each told in the tray, the refusals counted.
    void removalFromListedPackages()
    {
        signIn();
        // Declared before any document is sent, so that it is there to record the balloons.
        testsupport::RecordingTray tray;
        const QString group = u"0104601234567890215group000000001"_s;
        fillGrid({{p1}, {p2}, {group}}, CodeGridKind::Kind::CZ);
        choose(m()->cbAgregat, u"Трансформация"_s);
        m()->cbAgregatChange();
        choose(m()->cbTipOperaz, u"Изъятие"_s);
        m()->cbKillAll->setChecked(true);
        const QString shortList = u"/api/v3/true-api/cises/short/list"_s;
        op->http().reply(u"POST"_s, shortList, 200, testsupport::cisesFixture(u"short_packages.json"_s));
        prompt->expectAnswer(ModalResult::OK); // fetch the contents
        m()->btnAgregatClick();
        // The last request is the one for the contents, with the three listed codes. This also
        // shows that nothing was sent after the answer came in.
        const auto asked = nlohmann::json::parse(op->http().last().body.toStdString());
        QCOMPARE(asked["cisList"].size(), size_t(3));
        // The list holds one status per row, and the blank ones raise no objection. The third
        // entry is "written off", which is why the message names row 3.
        QCOMPARE(prompt->lastText(), Docs::forbiddenStatuses({u""_s, u""_s, u"СПИСАН"_s}));
        QVERIFY(prompt->lastText().contains(u"СПИСАН (строка 3)"_s));
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::Agregat);
        QCOMPARE(m()->sgKod->ColCount(), 6);
        QCOMPARE(m()->sgKodZ->Cells(4, 0), u"Статус упаковки"_s);
        QVERIFY(sentDocuments(false).isEmpty());

        // Without the written-off package: the table is already an aggregation table,
        // so one question, then a document per package.
        m()->sgKod->deleteRow(2);
        refuseDocumentsNaming(p1);
        prompt->clearRecord();
        // A single answer is enough now: the contents are in the grid, so the question about
        // fetching them does not come again.
        prompt->expectAnswer(ModalResult::OK);
        m()->btnAgregatClick();
        const QList<Sent> sent = sentDocuments(false);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(nlohmann::json::parse(sent[0].document.toStdString())["reaggregation_type"], "REMOVING");
        // The refusal is told in a balloon as well, with the operator's error text after the usual
        // "document created" wording. The closing message then counts refused packages against all
        // those sent for, here 1 of 1.
        QCOMPARE(tray.balloons().size(), 1);
        QCOMPARE(tray.lastBalloon().title, u"Textorian уведомление!!!"_s);
        QCOMPARE(tray.lastBalloon().text, u"Создан документ: Упаковка уже существует"_s);
        QCOMPARE(prompt->lastText(), u"Оператор не принял документы изъятия по 1 из 1 упаковок"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestPackageTab)
#include "tst_packagetab.moc"
