#include "XmlLint.h"
#include "app/Forms.h"
#include "app/GridExchange.h"
#include "app/Markirovka.h"
#include "common/AppSettings.h"
#include "common/CodeGridKind.h"
#include "common/GtinList.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/MessageForm.h"
#include "edo/SignForm.h"
#include "edo/UpdMarket.h"
#include "operator/SUZ_Form.h"
#include "platform/Cp1251.h"
#include "platform/Desktop.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeEdo.h"
#include "support/FakeOperatorCodes.h"
#include "support/FakeSuggestions.h"
#include "support/Python.h"
#include "support/Screenshots.h"
#include "support/ScriptedPrompt.h"
#include "support/SignedSessionFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using testsupport::FakeEdo;

namespace {

const QString kInn = u"7707083893"_s;
const QString kBuyer = u"5003052454"_s;
const QString kSellerLite = u"2LT-7707083893-0001"_s;
const QString kGtinA = u"04601234567890"_s;
const QString kGtinB = u"04607654321098"_s;
// The two codes of the sample OZON document.
const QString kOzonFirst = u"0104601234567890215AbCdEfGhIjKl"_s;
const QString kOzonSecond = u"0104607654321098217ZyXwVuTsRqPo"_s;

QString code(const QString& gtin, const QString& serial)
{
    return u"01"_s + gtin + u"21"_s + serial.rightJustified(13, u'X');
}

QByteArray dataFile(const QString& name)
{
    QFile f(QStringLiteral(TEST_DATA_DIR) + u"/edo/"_s + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using testsupport::screenshot;
using testsupport::whenModal;

// A line of goods of a UPD file as lxml reads it: its name, goods code and
// identification.
struct ReadLine
{
    QString name;
    QString code;
    QStringList kiz;
    QStringList packages;
    QStringList transport;
    QStringList counts;
};

QStringList strings(const QJsonValue& array)
{
    QStringList out;
    for (const QJsonValue& v : array.toArray())
        out << v.toString();
    return out;
}

// The lines of the UPD in `path`, read independently; `error` says why it could not be
// read.
QList<ReadLine> readLines(const QString& path, QString& error)
{
    const QJsonObject read = testsupport::runPythonJson(u"edo/upd_codes.py"_s, {path}, &error).object();
    QList<ReadLine> out;
    for (const QJsonValue& v : read[u"lines"_s].toArray())
        out << ReadLine{v[u"name"_s].toString(),   v[u"code"_s].toString(),    strings(v[u"kiz"_s]),
                        strings(v[u"packages"_s]), strings(v[u"transport"_s]), strings(v[u"counts"_s])};
    return out;
}

// The identification of every line, one text per line: its lists joined, by kind.
QStringList identification(const QList<ReadLine>& lines)
{
    QStringList out;
    for (const ReadLine& l : lines) {
        QStringList parts;
        if (!l.code.isEmpty())
            parts << u"КодТов "_s + l.code;
        for (const auto& [kind, list] :
             {std::pair{u"КИЗ "_s, &l.kiz}, std::pair{u"НомУпак "_s, &l.packages},
              std::pair{u"ИдентТрансУпак "_s, &l.transport}, std::pair{u"КолВедМарк "_s, &l.counts}})
            if (!list->isEmpty())
                parts << kind + list->join(u',');
        out << parts.join(u"; "_s);
    }
    return out;
}

// The signer dialog answered with one of its buttons once it is up.
void signerAnswers(QPushButton* TSignForm::*button)
{
    whenModal<TSignForm>([button](TSignForm* s) {
        s->edPost->setText(u"Директор"_s);
        (s->*button)->click();
    });
}

} // namespace

class TestEdoOutSend : public QObject, protected testsupport::SignedSessionFixture
{
    Q_OBJECT

    std::unique_ptr<FakeEdo> edo;
    TEDO_OutForm* f = nullptr;
    QStringList opened;
    // The code records of the document read last.
    QStringList shared;
    QStringList* sharedBefore = nullptr;

    QString storePath() const
    {
        return GtinList::storeFile(Markirovka->cbGrupp->currentText(), Shoes::KodTG, kInn);
    }
    void setCodes(const QStringList& codes)
    {
        platform::StringGrid* g = Markirovka->sgKod;
        g->setColCount(16);
        g->setRowCount(int(codes.size()));
        for (int r = 0; r < codes.size(); ++r)
            g->setCells(1, r, codes[r]);
    }
    // The window on the code grid (GTIN A: 3 codes at 100, GTIN B: 2 codes, no price)
    // with both parties filled for EDO lite.
    void openCodeGrid(const QString& sellerEdo = kSellerLite)
    {
        home->write(
            QFileInfo(storePath()).fileName(),
            platform::toCp1251(u"["_s + kGtinA + u"]\r\nnameprint=Платье\r\nprice=100\r\nsno=22%\r\n"_s));
        setCodes({code(kGtinB, u"b1"_s), code(kGtinA, u"a1"_s), code(kGtinA, u"a2"_s), code(kGtinB, u"b2"_s),
                  code(kGtinA, u"a3"_s)});
        f->edEDO_id->clear();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        fillParties(sellerEdo);
        f->sgEDO->setCells(colPrice, 2, u"50,00"_s);
        f->PereshetNDS(2);
        prompt->clearRecord();
    }
    void fillParties(const QString& sellerEdo)
    {
        f->edSellerINN->setText(kInn);
        f->edSeller->setText(u"ООО Ромашка"_s);
        f->edSellerAdres->setText(u"Москва, ул. Ленина, 1"_s);
        f->MyAdrStr->setChecked(true);
        f->edClientINN->setText(kBuyer);
        f->edClient->setText(u"ООО Покупатель"_s);
        f->edClientAdres->setText(u"Химки, ул. Мира, 2"_s);
        f->KlientAdrStr->setChecked(true);
        f->edEdo->setText(sellerEdo);
        f->edEdoB->setText(u"2LT-5003052454-0001"_s);
    }
    // An OZON document opened from its file, parties filled.
    void openOzon()
    {
        Shoes::DataText = platform::fromCp1251(dataFile(u"503_ozon.xml"_s));
        f->edEDO_id->setText(u"xmlOZ"_s);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->edKM->text(), u"2"_s);
        f->edEdo->setText(kSellerLite);
        f->edSellerINN->setText(kInn);
        prompt->clearRecord();
    }
    // cises/info answers each code with its status and owner (default: in circulation,
    // owned by the participant).
    void answerStatuses(const QHash<QString, QPair<QString, QString>>& codes)
    {
        op->http().on(u"POST"_s, u"/api/v3/true-api/cises/info"_s,
                      [codes](const testsupport::RecordedRequest& r) {
                          auto out = nlohmann::ordered_json::array();
                          for (const auto& c : nlohmann::json::parse(r.body.toStdString())) {
                              const QString cis = QString::fromStdString(c.get<std::string>());
                              auto element = testsupport::defaultCisInfo(cis);
                              const auto [status, owner] = codes.value(cis, {u"INTRODUCED"_s, kInn});
                              element["cisInfo"]["status"] = status.toStdString();
                              element["cisInfo"]["ownerInn"] = owner.toStdString();
                              out.push_back(element);
                          }
                          return testsupport::FakeResponse::json(out);
                      });
    }

    // The act columns of the code grid as the marketplace act reader writes them: the
    // code, its name (5), article (6), size (7), units in a package (8) and barcode (10).
    void setActRows(const QList<QStringList>& rows)
    {
        platform::StringGrid* g = Markirovka->sgKod;
        g->setColCount(16);
        g->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const int cols[] = {1, 5, 6, 7, 8, 10};
            for (int i = 0; i < 6; ++i)
                g->setCells(cols[i], r, rows[r].value(i));
        }
    }
    // Writes bytes to a file of the home and gives its path.
    QString keep(const QString& name, const QByteArray& bytes)
    {
        const QString path = home->file(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }
    // What xmllint says of a file; empty too when it is not installed (the tests that
    // depend on it alone skip then).
    static QString lint(const QString& path)
    {
        return xmllint::available() ? xmllint::problems(path) : QString();
    }

private slots:
    void init()
    {
        QVERIFY(startSignedSession());
        home->pointHostAt(u"EDO"_s, op->http());
        edo = std::make_unique<FakeEdo>(*op);
        createForms();
        // The main window's start reads the participant and the UPD number a second
        // after it shows; on a loaded machine that second passes inside a test and would
        // overwrite the fields set below, so the start is completed here.
        Markirovka->tmrShowTimer();
        SUZ_Form->FormShow();
        SUZ_Form->btnGetTokenClick();
        QVERIFY(!Shoes::TokenCRPT.isEmpty());
        Markirovka->INN_CZ->setText(kInn);
        Markirovka->INN_Resiv->setText(kBuyer);
        Markirovka->DocNamber->setText(u"УПД-0007"_s);
        SUZ_Form->edFIO->setText(u"Иванов Иван Иванович"_s);
        op->setEdoId(kInn, kSellerLite);
        opened.clear();
        platform::testing::setOpenDocumentHook([this](const QString& path) {
            opened << path;
            return true;
        });
        f = EDO_OutForm;
        EDO_OUT::SortClicks = 0;
        shared.clear();
        sharedBefore = Shoes::SharedList;
        Shoes::SharedList = &shared;
        prompt->clearRecord();
    }
    void cleanup()
    {
        f = nullptr;
        Shoes::SharedList = sharedBefore;
        platform::testing::setOpenDocumentHook({});
        endSignedSession();
        edo.reset();
    }

    // Saving a UPD of the code grid, over the answers to the seller-id warning.
    void saveFromCodes_data()
    {
        QTest::addColumn<QString>("sellerEdo");
        QTest::addColumn<QString>("warning"); // SFWarning before
        QTest::addColumn<int>("choice");      // -1: the dialog closed; -2: no dialog
        QTest::addColumn<bool>("liteKnown");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("warningAfter");
        QTest::addColumn<QString>("edoAfter");
        QTest::newRow("lite id: no question")
            << kSellerLite << u"YES"_s << -2 << true << true << u"YES"_s << kSellerLite;
        QTest::newRow("ДА finds the lite id")
            << u"2BM-1"_s << u"YES"_s << 0 << true << true << u"YES"_s << kSellerLite;
        QTest::newRow("ДА finds another operator's id")
            << u"2BM-1"_s << u"YES"_s << 0 << false << false << u"YES"_s << u"2BM-7707083893"_s;
        QTest::newRow("НЕТ goes on") << u"2BM-1"_s << u"YES"_s << 1 << true << true << u"YES"_s << u"2BM-1"_s;
        QTest::newRow("closed: never again")
            << u"2BM-1"_s << u"YES"_s << -1 << true << true << u"NO"_s << u"2BM-1"_s;
        // Saved in format 5.01 (this row only).
        QTest::newRow("warning off, 5.01")
            << u"2BM-1"_s << u"NO"_s << -2 << true << true << u"NO"_s << u"2BM-1"_s;
    }
    void saveFromCodes()
    {
        QFETCH(QString, sellerEdo);
        QFETCH(QString, warning);
        QFETCH(int, choice);
        QFETCH(bool, liteKnown);
        QFETCH(bool, saved);
        QFETCH(QString, warningAfter);
        QFETCH(QString, edoAfter);
        AppSettings::write(kInn, u"SFWarning"_s, warning);
        if (!liteKnown)
            op->setEdoId(kInn, u"2BM-7707083893"_s);
        openCodeGrid(sellerEdo);
        const bool v501 = QString::fromLatin1(QTest::currentDataTag()).endsWith(u"5.01"_s);
        if (v501) {
            f->cbFormatSF->setCurrentIndex(0);
            f->cbFormatSFChange();
        }
        if (choice >= 0)
            prompt->expectChoice(choice);
        else if (choice == -1)
            prompt->expectCancel();
        QString bbSaveText, caption;
        if (saved || choice != 0) {
            whenModal<TSignForm>([&](TSignForm* s) {
                bbSaveText = s->bbSave->text();
                caption = s->Caption();
                s->edPost->setText(u"Директор"_s);
                screenshot(s, u"edo-save-signer.png"_s);
                s->bbSave->click();
            });
        }
        const QString path = home->file(u"upd.xml"_s);
        if (saved)
            prompt->expectFile(home->file(u"upd"_s));
        f->sbSaveDocClick();
        QVERIFY2(prompt->allConsumed(), qPrintable(prompt->problems()));
        QCOMPARE(AppSettings::read(kInn, u"SFWarning"_s), warningAfter);
        QCOMPARE(f->edEdo->text(), edoAfter);
        QCOMPARE(QFile::exists(path), saved);
        if (!saved) {
            QCOMPARE(prompt->lastText(),
                     u"Не удалось получить идентификатор ЭДО лайт\r\nЗаполните его самостоятельно"_s);
            QCOMPARE(Markirovka->DocNamber->text(), u"УПД-0007"_s);
            return;
        }
        QCOMPARE(caption, u"Сохранение УПД в xml"_s);
        QCOMPARE(bbSaveText, u"Сохранить УПД в xml для загрузки в ЭДО"_s);
        QCOMPARE(SignForm->bbSave->text(), u"Сохранить черновик"_s);
        QCOMPARE(prompt->lastText(), u"Черновик УПД успешно записан в файл "_s + path);
        // The proposed name: the 5.03 writer's own, or for 5.01 the name of both ids.
        const platform::PromptRequest asked = [&] {
            for (const platform::PromptRequest& r : prompt->requests())
                if (r.kind == platform::PromptRequest::Kind::SaveFile)
                    return r;
            return platform::PromptRequest{};
        }();
        const QString stem = u"_2LT-5003052454-0001_"_s + f->edEdo->text() + u"_"_s +
                             f->dpDateSF->date().toString(u"yyyyMMdd"_s) + u"_"_s + f->edGuid->text();
        QCOMPARE(asked.fileName,
                 v501 ? u"ON_NSCHFDOPPRMARK"_s + stem : u"ON_NSCHFDOPPR"_s + stem + u"_0_1_0_0_0_00.xml"_s);
        QCOMPARE(platform::qtFilter(asked.filter), u"XML-данные (*.xml)"_s);
        // The file: windows-1251, lines ending in LF, CR LF after the document only.
        const QByteArray bytes = readFile(path);
        QVERIFY(bytes.endsWith(platform::toCp1251(u"</Файл>\r\n"_s)));
        QCOMPARE(bytes.count('\r'), 1);
        const QString text = platform::fromCp1251(bytes);
        QVERIFY(text.contains(u"encoding=\"windows-1251\""_s));
        QVERIFY(text.contains(f->edGuid->text()));
        QVERIFY(text.contains(u"Платье"_s));
        QCOMPARE(platform::toCp1251(text), bytes);
        QCOMPARE(Markirovka->DocNamber->text(), u"УПД-0008"_s);
        QCOMPARE(AppSettings::read(kInn, u"SFVid"_s), QString::number(f->cbVidDoc->currentIndex()));
    }

    // The UPD saved from the window, and the one uploaded after it, carry the codes each
    // way into the window gives its lines: the code grid by GTIN (a transport package
    // on a line of its own), an act by the names of its rows (written in the grid as
    // the act spells them), an act of whole packages one package per line, and a
    // volume-sort shipment its counts.
    void codesOfEveryWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("format");
        QTest::addColumn<QStringList>("expected"); // the identification of each line
        const QString a =
            u"КИЗ "_s +
            QStringList{code(kGtinA, u"a1"_s), code(kGtinA, u"a2"_s), code(kGtinA, u"a3"_s)}.join(u',');
        const QString b = u"КИЗ "_s + QStringList{code(kGtinB, u"b1"_s), code(kGtinB, u"b2"_s)}.join(u',');
        const QStringList grid{a, b, u"НомУпак 146000000000000017"_s};
        QTest::newRow("code grid, 5.03") << u"grid"_s << 1 << grid;
        QTest::newRow("code grid, 5.01") << u"grid"_s << 0 << grid;
        QTest::newRow("act names") << u"act"_s << 1
                                   << QStringList{u"КИЗ "_s + code(kGtinA, u"a1"_s) + u',' +
                                                      code(kGtinA, u"a2"_s),
                                                  u"КИЗ "_s + code(kGtinB, u"b1"_s)};
        // Two act names that differ only in letter case are two goods, each with its code.
        QTest::newRow("act names in two cases")
            << u"actcase"_s << 1
            << QStringList{u"КИЗ "_s + code(kGtinA, u"a1"_s), u"КИЗ "_s + code(kGtinA, u"a2"_s)};
        const QStringList packages{u"КодТов 4601111111118; ИдентТрансУпак 146000000000000017"_s,
                                   u"КодТов 4601111111118; ИдентТрансУпак 00146000000000000024"_s,
                                   u"КодТов 4602222222226; ИдентТрансУпак 146000000000000031"_s};
        QTest::newRow("act of packages, 5.03") << u"mono"_s << 1 << packages;
        QTest::newRow("act of packages, 5.01") << u"mono"_s << 0 << packages;
        QTest::newRow("volume sort, 5.03") << u"osu"_s << 1 << QStringList{u"КолВедМарк 12"_s};
        QTest::newRow("volume sort, 5.01") << u"osu"_s << 0 << QStringList{u"НомУпак 0246012345678903712"_s};
    }
    void codesOfEveryWay()
    {
        QFETCH(QString, way);
        QFETCH(int, format);
        QFETCH(QStringList, expected);
        const QString wildberries = u"9714053621"_s;
        if (way == u"grid") {
            home->write(QFileInfo(storePath()).fileName(),
                        platform::toCp1251(u"["_s + kGtinA +
                                           u"]\r\nnameprint=Платье\r\nprice=100\r\nsno=22%\r\n"
                                           u"[146000000000000017]\r\nnameprint=Короб платьев\r\n"_s));
            setCodes({code(kGtinB, u"b1"_s), u"146000000000000017"_s, code(kGtinA, u"a1"_s),
                      code(kGtinA, u"a2"_s), code(kGtinB, u"b2"_s), code(kGtinA, u"a3"_s)});
        } else if (way == u"act") {
            Markirovka->INN_Resiv->setText(wildberries);
            setActRows({{code(kGtinA, u"a1"_s), u"Платье ”Лето”"_s, u"ART-1"_s, u"42"_s},
                        {code(kGtinB, u"b1"_s), u"Юбка"_s, u"ART-2"_s, u"0"_s},
                        {code(kGtinA, u"a2"_s), u"Платье ”Лето”"_s, u"ART-1"_s, u"42"_s}});
            f->cbNameWB->setChecked(true);
        } else if (way == u"actcase") {
            Markirovka->INN_Resiv->setText(wildberries);
            setActRows({{code(kGtinA, u"a2"_s), u"Платье"_s, u"art-1"_s, u"42"_s},
                        {code(kGtinA, u"a1"_s), u"Платье"_s, u"ART-1"_s, u"42"_s}});
            f->cbNameWB->setChecked(true);
        } else if (way == u"mono") {
            Markirovka->INN_Resiv->setText(wildberries);
            setActRows(
                {{u"146000000000000017"_s, u"Кроссовки"_s, u"K-1"_s, u"42"_s, u"6"_s, u"4601111111118"_s},
                 {u"00146000000000000024"_s, u"Кроссовки"_s, u"K-1"_s, u"42"_s, u"6"_s, u"4601111111118"_s},
                 {u"146000000000000031"_s, u"Кеды &quot;Старт&quot;"_s, u"K-2"_s, u""_s, u"4"_s,
                  u"4602222222226"_s}});
            f->cbNameWB->setChecked(true);
            f->cbMono->setChecked(true);
        } else {
            platform::StringGrid* osu = Markirovka->osuGrid();
            osu->setColCount(4);
            osu->setRowCount(2);
            osu->setCells(1, 1, u"12"_s);
            osu->setCells(2, 1, u"4601234567890"_s);
            osu->setCells(3, 1, u"Молоко"_s);
            f->cbOsu->setChecked(true);
        }
        f->edEDO_id->clear();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        fillParties(kSellerLite);
        f->edClientINN->setText(Markirovka->INN_Resiv->text());
        if (format == 0) {
            f->cbFormatSF->setCurrentIndex(0);
            f->cbFormatSFChange();
        }
        QCOMPARE(f->sgEDO->RowCount(), int(expected.size()) + 1);
        screenshot(f, u"edo-codes-"_s + way + u".png"_s);

        prompt->clearRecord();
        signerAnswers(&TSignForm::bbSave);
        const QString saved = home->file(u"codes.xml"_s);
        prompt->expectFile(saved);
        f->sbSaveDocClick();
        QVERIFY2(prompt->allConsumed(), qPrintable(prompt->problems()));
        QCOMPARE(prompt->lastText(), u"Черновик УПД успешно записан в файл "_s + saved);
        QString error;
        QCOMPARE(identification(readLines(saved, error)), expected);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString savedLint = lint(saved);
        QVERIFY2(savedLint.isEmpty(), qPrintable(savedLint));

        // Then sent: the document the service holds carries the same codes.
        prompt->clearRecord();
        signerAnswers(&TSignForm::bbSave);
        f->sbSignOUTClick();
        QCOMPARE(prompt->texts(), QStringList{u"Черновик УПД успешно сохранен в ЭДО лайт"_s});
        const QString held = keep(u"held.xml"_s, edo->outgoing(u"out-1"_s));
        QCOMPARE(identification(readLines(held, error)), expected);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A marketplace's or own UPD file in UTF-8 is saved, and sent, as a file xmllint
    // reads: one declaration, windows-1251 like its bytes. The codes of the file, or for
    // OZON's document without codes those of the code grid, go with it.
    void utf8Sources_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("source");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QStringList>("expected"); // the codes of the document
        QTest::newRow("wildberries") << u"xmlWB"_s << u"src_wb_503.xml"_s << true
                                     << QStringList{u"0104601234567890215AbCdEfGhIjKl"_s,
                                                    u"0104601234567890216MnOpQrStUvWx"_s};
        QTest::newRow("ozon without codes") << u"xmlOZ"_s << u"src_ozon_503_nocodes.xml"_s << true
                                            << QStringList{code(kGtinA, u"2"_s), code(kGtinA, u"1"_s)};
        QTest::newRow("own file, prices")
            << u"xmlDM"_s << u"503_ozon.xml"_s << false << QStringList{kOzonFirst, kOzonSecond};
    }
    void utf8Sources()
    {
        QFETCH(QString, key);
        QFETCH(QString, source);
        QFETCH(bool, sent);
        QFETCH(QStringList, expected);
        if (!xmllint::available())
            QSKIP(xmllint::kMissing);
        // The file as the marketplace sends it: UTF-8, declared so.
        QString text = platform::fromCp1251(dataFile(source));
        text.replace(u"encoding=\"windows-1251\""_s, u"encoding=\"UTF-8\""_s);
        Shoes::DataText = GridExchange::updText(text.toUtf8());
        home->write(u"!OZON!_"_s + kInn + u".ini"_s,
                    platform::toCp1251(u"["_s + kGtinA + u"]\r\nOzonId=111\r\n"_s));
        setCodes({code(kGtinA, u"1"_s), code(kGtinA, u"2"_s)});
        f->edEDO_id->setText(key);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        fillParties(kSellerLite);
        const QString opened = home->file(u"opened.xml"_s);
        Markirovka->sBarPanel1->setText(opened);
        const bool ownSource = key == u"xmlWB";
        // OZON's document without codes asks about its lines without codes before it
        // is saved or sent; a document of our own seller asks for the signer, and so
        // does every upload.
        const auto answer = [&](bool upload) {
            if (key == u"xmlOZ")
                prompt->expectAnswer(platform::ModalResult::OK);
            if (ownSource || upload)
                signerAnswers(&TSignForm::bbSave);
        };
        prompt->clearRecord();
        answer(false);
        const QString saved = ownSource ? home->file(u"saved.xml"_s) : opened;
        prompt->expectFile(saved);
        f->sbSaveDocClick();
        QVERIFY2(prompt->allConsumed(), qPrintable(prompt->problems()));
        QCOMPARE(prompt->lastText(), u"Черновик УПД успешно записан в файл "_s + saved);
        const QString savedLint = xmllint::problems(saved);
        QVERIFY2(savedLint.isEmpty(), qPrintable(savedLint));
        QString error;
        QStringList codes;
        for (const ReadLine& l : readLines(saved, error))
            codes << l.kiz;
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(codes, expected);
        if (!sent)
            return;

        prompt->clearRecord();
        answer(true);
        f->sbSignOUTClick();
        QCOMPARE(prompt->lastText(), u"Черновик УПД успешно сохранен в ЭДО лайт"_s);
        const QString held = keep(u"held.xml"_s, edo->outgoing(u"out-1"_s));
        const QString heldLint = xmllint::problems(held);
        QVERIFY2(heldLint.isEmpty(), qPrintable(heldLint));
    }

    // The signer row: the position for 5.03 and for an organisation, none for an
    // entrepreneur whose OGRNIP is known.
    void signerRow_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("shown");
        QTest::newRow("5.03 entrepreneur") << 1 << u"500100732259"_s << true;
        QTest::newRow("5.01 organisation") << 0 << kInn << true;
        QTest::newRow("5.01 entrepreneur") << 0 << u"500100732259"_s << false;
    }
    void signerRow()
    {
        QFETCH(int, format);
        QFETCH(QString, inn);
        QFETCH(bool, shown);
        openCodeGrid();
        f->cbFormatSF->setCurrentIndex(format);
        f->cbFormatSFChange();
        f->edSellerINN->setText(inn);
        f->edOGRN->setText(u"304500116000157"_s);
        bool visible = !shown;
        QString label;
        whenModal<TSignForm>([&](TSignForm* s) {
            visible = s->pPost->isVisible();
            label = s->lbPost_OGRN->text();
            s->BitBtn3->click();
        });
        f->sbSaveDocClick();
        QCOMPARE(visible, shown);
        if (shown)
            QCOMPARE(label, u"Должность:"_s);
    }

    // The signer dialog's "Отмена" stops the save; a document held by EDO lite and the
    // OZON document without its buyer's EDO id are not saved.
    void saveRefusals()
    {
        openCodeGrid();
        signerAnswers(&TSignForm::BitBtn3);
        f->sbSaveDocClick();
        QVERIFY(prompt->requests().isEmpty());

        f->edEDO_id->setText(u"held-1"_s);
        f->sbSaveDocClick();
        QVERIFY(prompt->requests().isEmpty());

        f->edEDO_id->setText(u"xmlOZ_null"_s);
        f->edEdoB->clear();
        f->sbSaveDocClick();
        QCOMPARE(prompt->texts(), QStringList{u"ОШИБКА!\r\nВы не указали идентификатор ЭДО ОЗОНА"_s});
        QCOMPARE(QDir(home->path()).entryList({u"*.xml"_s}), QStringList());
    }

    // The user retypes the buyer's INN and saves at once: the name and EDO id of the
    // buyer before are gone with it, and the save is refused; no file names the old
    // buyer under the new INN.
    void retypedBuyerInnRefusesTheSave()
    {
        openCodeGrid();
        f->edClientINN->setFocus();
        f->edClientINN->selectAll();
        QTest::keyClicks(f->edClientINN, u"7704217371"_s);
        QCOMPARE(f->edClient->text(), QString());
        QCOMPARE(f->edEdoB->text(), QString());
        f->sbSaveDocClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не заполнен идентификатор ЭДО покупателя. Создание УПД невозможно!"_s});
        QCOMPARE(QDir(home->path()).entryList({u"*.xml"_s}), QStringList());
    }

    // The user types another buyer over the shipment's, looks it up with "..." and saves
    // the UPD: once the boxes of the save are closed the window still shows that buyer
    // and the number the file carries, and "Подписать УПД" then sends the document of
    // that buyer.
    void typedBuyerStaysThroughTheBoxes()
    {
        const QString typed = u"500100732259"_s;
        const QString token = u"0123456789abcdef0123456789abcdef01234567"_s;
        home->pointHostAt(u"DaData"_s, op->http());
        AppSettings::write(u"Hosts"_s, u"DaDataToken"_s, token);
        testsupport::FakeSuggestions dadata(op->http(), token);
        dadata.setParty(
            typed, testsupport::FakeSuggestions::answerOf(
                       testsupport::FakeSuggestions::entrepreneur(u"Иванов"_s, u"Иван"_s, u"Иванович"_s)));
        op->setEdoId(typed, u"2LT-500100732259"_s);
        Markirovka->DocNamber->setText(u"15"_s);
        openCodeGrid();
        QCOMPARE(f->edNamberSF->text(), u"15"_s);

        f->edClientINN->setFocus();
        QTest::keyClick(f->edClientINN, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f->edClientINN, typed);
        QTest::mouseClick(f->bbInfoClient, Qt::LeftButton);
        QCOMPARE(f->edClient->text(), u"Индивидуальный предприниматель Иванов Иван Иванович"_s);
        QCOMPARE(f->edEdoB->text(), u"2LT-500100732259"_s);

        const QString saved = home->file(u"typed.xml"_s);
        signerAnswers(&TSignForm::bbSave);
        prompt->expectFile(saved);
        QTest::mouseClick(f->sbSaveDoc, Qt::LeftButton);
        QVERIFY2(prompt->allConsumed(), qPrintable(prompt->problems()));
        QCOMPARE(prompt->lastText(), u"Черновик УПД успешно записан в файл "_s + saved);
        // The box of the save closed over the window: the window is active again.
        {
            QDialog box(f);
            box.show();
            QApplication::setActiveWindow(&box);
            box.hide();
            QApplication::setActiveWindow(f);
            QCoreApplication::processEvents();
        }
        QCOMPARE(f->edClientINN->text(), typed);
        QCOMPARE(f->edClient->text(), u"Индивидуальный предприниматель Иванов Иван Иванович"_s);
        QCOMPARE(f->edEdoB->text(), u"2LT-500100732259"_s);
        QCOMPARE(f->edNamberSF->text(), u"15"_s);
        const QString file = platform::fromCp1251(readFile(saved));
        QVERIFY(file.contains(u"ИННФЛ=\"500100732259\""_s));
        QVERIFY(!file.contains(kBuyer));

        prompt->clearRecord();
        signerAnswers(&TSignForm::bbSign);
        QTest::mouseClick(f->sbSignOUT, Qt::LeftButton);
        QCOMPARE(prompt->texts(), QStringList{u"Документ отгрузки успешно подписан и отправлен по ЭДО"_s});
        QCOMPARE(edo->uploads().size(), 1);
        const QString sent = platform::fromCp1251(edo->outgoing(u"out-1"_s));
        QVERIFY(sent.contains(u"ИННФЛ=\"500100732259\""_s));
        QVERIFY(!sent.contains(kBuyer));
        QVERIFY(sent.contains(u"НомерДок=\"15\""_s));
        QCOMPARE(edo->outgoingSignatures(u"out-1"_s).size(), 1);
    }

    // Sending: a draft upload turns the key into the document's id, and a second press
    // signs the held bytes without checks or dialogs; prices go into the store.
    void draftThenSign()
    {
        openCodeGrid();
        signerAnswers(&TSignForm::bbSave);
        f->sbSignOUTClick();
        QCOMPARE(prompt->texts(), QStringList{u"Черновик УПД успешно сохранен в ЭДО лайт"_s});
        QCOMPARE(f->edEDO_id->text(), u"out-1"_s);
        QVERIFY(!f->sbViewPdf->isHidden());
        QCOMPARE(Markirovka->DocNamber->text(), u"УПД-0008"_s);
        QCOMPARE(SignForm->Caption(), u"Подписание исходящего документа"_s);
        const QByteArray held = edo->outgoing(u"out-1"_s);
        QVERIFY(held.endsWith(platform::toCp1251(u"</Файл>"_s)));
        QVERIFY(held.contains(platform::toCp1251(u"Платье"_s)));
        QVERIFY(edo->outgoingSignatures(u"out-1"_s).isEmpty());

        prompt->clearRecord();
        f->sbSignOUTClick();
        QCOMPARE(prompt->texts(), QStringList{u"Документ отгрузки успешно подписан и отправлен по ЭДО"_s});
        const QList<QByteArray> signatures = edo->outgoingSignatures(u"out-1"_s);
        QCOMPARE(signatures.size(), 1);
        QVERIFY(opensslVerifies(signatures.first(), held));
        QCOMPARE(edo->uploads().size(), 1);

        MyIniFiles::TIniFile store(storePath());
        QCOMPARE(store.ReadString(kGtinA, u"price"_s, {}), u"100,00"_s);
        QCOMPARE(store.ReadString(kGtinA, u"sno"_s, {}), u"22%"_s);
        QCOMPARE(store.ReadString(kGtinB, u"price"_s, {}), u"50,00"_s);
        QCOMPARE(store.ReadString(kGtinB, u"OzonId"_s, u"none"_s), u"none"_s); // not an OZON buyer
    }

    // Upload refusals: the error text is shown and nothing is signed; the send flow
    // questions a seller id of another operator whatever SFWarning says.
    void sendRefusals_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("400 with two errors")
            << int(FakeEdo::Upload::TwoErrors)
            << u"Ошибка (400)! Неверный формат файла\r\nНе указан покупатель\r\n"_s;
        QTest::newRow("bare array with nested JSON")
            << int(FakeEdo::Upload::BareArray)
            << u"Ошибка (400)! Документ уже загружен\r\n ИНН покупателя не найден\r\n"_s;
        QTest::newRow("not JSON") << int(FakeEdo::Upload::NotJson)
                                  << u"Ошибка (500)!  Не удалось расшифровать содержание ошибки\r\n"
                                     u"<html>Internal Server Error</html>"_s;
    }
    void sendRefusals()
    {
        QFETCH(int, answer);
        QFETCH(QString, message);
        edo->setUploadAnswer(FakeEdo::Upload(answer));
        AppSettings::write(kInn, u"SFWarning"_s, u"NO"_s);
        openCodeGrid(u"2BM-1"_s);
        prompt->expectAnswer(platform::ModalResult::OK);
        signerAnswers(&TSignForm::bbSign);
        f->sbSignOUTClick();
        QCOMPARE(prompt->texts(),
                 (QStringList{
                     u"Прямая отгрузка возможна только по ЭДО лайт а Вы указали идентификатор другого ЭДО\r\n"
                     u"Заполнить идентификатор продавца данными из ЭДО лайт?"_s,
                     message}));
        QCOMPARE(f->edEdo->text(), kSellerLite);
        QVERIFY(f->edEDO_id->text().isEmpty());
        QCOMPARE(Markirovka->DocNamber->text(), u"УПД-0007"_s);
    }

    // A signature answered with 200 is a refusal; the draft stays to be signed again.
    void signatureRefused()
    {
        edo->addOutgoing(u"held-1"_s, dataFile(u"upload_document.xml"_s));
        edo->setSignatureStatus(200);
        openCodeGrid();
        f->edEDO_id->setText(u"held-1"_s);
        f->sbSignOUTClick();
        QCOMPARE(prompt->texts(), QStringList{u"Документ отклонен по причине: \r\nПовторная подпись\r\n"_s});
        f->edEDO_id->setText(u"no-such"_s);
        prompt->clearRecord();
        f->sbSignOUTClick();
        QCOMPARE(prompt->texts(), QStringList{u"Не удалось получить документ для подписания"_s});
    }

    // The print form is kept in the cache under the id reduced to a plain name.
    void pdf()
    {
        edo->addOutgoing(u"../x"_s, dataFile(u"upload_document.xml"_s));
        f->edEDO_id->setText(u"../x"_s);
        f->sbViewPdfClick();
        const QString path = QDir(home->path()).filePath(u"cache/edo/x.pdf"_s);
        QCOMPARE(opened, QStringList{path});
        QCOMPARE(readFile(path), FakeEdo::samplePdf());
        f->edEDO_id->setText(u"unknown"_s);
        f->sbViewPdfClick();
        QCOMPARE(opened.size(), 1);
        QVERIFY(prompt->requests().isEmpty());
    }

    // "Позиция" keeps the codes of the current line only ("1" does not keep "12").
    void viewLine()
    {
        for (int line = 1; line <= 12; ++line) {
            const QString n = QString::number(line);
            shared << n + u";\""_s + code(kGtinA, n) + u"\";;\"Товар\";\"100,00\";"_s + n;
        }
        f->edEDO_id->setText(u"held-1"_s);
        f->sgEDO->setRowCount(13);
        for (int r = 1; r <= 12; ++r)
            f->sgEDO->setCells(colNom, r, QString::number(r));
        f->sgEDO->setRow(1);
        f->cbVidEDO->setCurrentText(u"Позиция"_s);
        f->sbSkanEDOClick();
        QCOMPARE(Markirovka->sgKod->RowCount(), 1);
        QCOMPARE(Markirovka->sgKod->Cells(1, 0), code(kGtinA, u"1"_s));
        QCOMPARE(CodeGridKind::held(), CodeGridKind::Kind::CZ);
    }

    // A UPD whose prices were rewritten is saved under the opened file's name as the
    // rewritten text; no party check, warning or signer comes first.
    void savePriceRewrite()
    {
        Shoes::DataText = platform::fromCp1251(dataFile(u"503_ozon.xml"_s));
        f->edEDO_id->setText(u"xmlDM"_s);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        const QString opened = home->file(u"opened.xml"_s);
        Markirovka->sBarPanel1->setText(opened);
        f->sgEDO->setCells(colPrice, 1, u"200,00"_s);
        prompt->clearRecord();
        prompt->expectFile(opened);
        f->sbSaveDocClick();
        QVERIFY2(prompt->allConsumed(), qPrintable(prompt->problems()));
        QCOMPARE(prompt->requests().first().fileName, opened);
        const QByteArray bytes = readFile(opened);
        QVERIFY(bytes.endsWith("\r\n"));
        const QString text = platform::fromCp1251(bytes.chopped(2));
        QCOMPARE(text, EDO_OUT::UpdatePricesXml(f->document(), Shoes::DataText, opened).text);
        QVERIFY(text.contains(u"ЦенаТов=\"200.00\""_s));
        QCOMPARE(Markirovka->DocNamber->text(), u"УПД-0007"_s);
        QVERIFY(!SignForm->isVisible());
    }

    // A Wildberries document and a buy-out are saved through their writers after the
    // party check and the signer; the document number stays (it is not our own UPD of
    // the code grid).
    void saveOtherSources_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("source");
        QTest::newRow("xmlWB") << u"xmlWB"_s << u"market_wb503.xml"_s;
        QTest::newRow("vikupWB") << u"vikupWB"_s << QString();
    }
    void saveOtherSources()
    {
        QFETCH(QString, key);
        QFETCH(QString, source);
        if (!source.isEmpty())
            Shoes::DataText = platform::fromCp1251(dataFile(source));
        f->edEDO_id->setText(key);
        if (source.isEmpty()) {
            UpdLine line;
            line[colNom] = u"1"_s;
            line[colGtin] = kGtinA;
            line[colName] = u"Выкуп товара"_s;
            line[colQty] = u"2"_s;
            line[colUnit] = u"шт"_s;
            line[colPrice] = u"10,00"_s;
            line[colRate] = u"без НДС"_s;
            f->setLines({line});
            f->PereshetNDS(1);
        }
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        fillParties(kSellerLite);
        prompt->clearRecord();
        signerAnswers(&TSignForm::bbSave);
        const QString path = home->file(u"other.xml"_s);
        prompt->expectFile(path);
        f->sbSaveDocClick();
        QVERIFY2(prompt->allConsumed(), qPrintable(prompt->problems()));
        QCOMPARE(prompt->lastText(), u"Черновик УПД успешно записан в файл "_s + path);
        const QByteArray bytes = readFile(path);
        QVERIFY(bytes.endsWith(platform::toCp1251(u"</Файл>\r\n"_s)));
        const QString text = platform::fromCp1251(bytes);
        QVERIFY(text.contains(u"Иванов"_s)); // the signer from the dialog
        QVERIFY(text.contains(source.isEmpty() ? u"Выкуп товара"_s : u"<СведТов"_s));
        QCOMPARE(Markirovka->DocNamber->text(), u"УПД-0007"_s);
    }

    // OZON's document without codes: the code count check asks about the lines left
    // without codes before anything else; declined, nothing is saved.
    void ozonWithoutCodes()
    {
        home->write(u"!OZON!_"_s + kInn + u".ini"_s,
                    platform::toCp1251(u"["_s + kGtinA + u"]\r\nOzonId=111\r\n["_s + kGtinB +
                                       u"]\r\nOzonId=222\r\n"_s));
        setCodes({code(kGtinA, u"1"_s), code(kGtinA, u"2"_s), code(kGtinB, u"1"_s)});
        Shoes::DataText = platform::fromCp1251(dataFile(u"src_ozon_503_nocodes.xml"_s));
        f->edEDO_id->setText(u"xmlOZ"_s);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->edEDO_id->text(), u"xmlOZ_null"_s);
        f->edEdoB->setText(u"2LT-7704217370-0001"_s);
        prompt->clearRecord();
        prompt->expectCancel();
        f->sbSaveDocClick();
        QVERIFY2(prompt->allConsumed(), qPrintable(prompt->problems()));
        QCOMPARE(prompt->texts(),
                 QStringList{u"ВНИМАНИЕ!\r\nНе для всех товаров (всего 3) указаны коды маркировки\r\n"
                             u"Отправить УПД без кодов маркировки?"_s});
        QCOMPARE(QDir(home->path()).entryList({u"*.xml"_s}), QStringList());
    }

    // A writer that refuses stops the send: nothing is uploaded.
    void writerRefusal()
    {
        openCodeGrid();
        f->cbMono->setChecked(true); // lines of packages, and the grid holds none
        signerAnswers(&TSignForm::bbSign);
        f->sbSignOUTClick();
        QCOMPARE(prompt->texts().size(), 1);
        QVERIFY(!prompt->texts().first().contains(u"Ошибка ("_s));
        QVERIFY(edo->uploads().isEmpty());
        QVERIFY(f->edEDO_id->text().isEmpty());
    }

    // Sent to OZON: prices and the OZON ids and articles of every line go to the store.
    void ozonBuyerStore()
    {
        openCodeGrid();
        f->edClientINN->setText(u"7704217370"_s);
        f->edEdoB->setText(u"2LT-7704217370-0001"_s);
        f->sgEDO->setCells(colOzonId, 1, u"111"_s);
        f->sgEDO->setCells(colOzonId, 2, u"222"_s);
        f->sgEDO->setCells(colCode, 1, u"ART-A"_s);
        signerAnswers(&TSignForm::bbSign);
        f->sbSignOUTClick();
        QCOMPARE(prompt->texts(), QStringList{u"Документ отгрузки успешно подписан и отправлен по ЭДО"_s});
        MyIniFiles::TIniFile store(storePath());
        QCOMPARE(store.ReadString(kGtinA, u"OzonId"_s, {}), u"111"_s);
        QCOMPARE(store.ReadString(kGtinA, u"OzonArt"_s, {}), u"ART-A"_s);
        QCOMPARE(store.ReadString(kGtinB, u"OzonId"_s, {}), u"222"_s);
        QCOMPARE(store.ReadString(kGtinB, u"price"_s, {}), u"50,00"_s);
    }

    // The code check of OZON's ready UPD before it is saved.
    void ozonCheck_data()
    {
        QTest::addColumn<QString>("firstStatus");
        QTest::addColumn<QString>("secondOwner");
        QTest::addColumn<bool>("untickOwner");
        QTest::addColumn<int>("dialog"); // expected height; 0: no dialog, -1: cancelled
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("all fine: no dialog")
            << u"INTRODUCED"_s << kInn << false << 0 << QStringList{kOzonFirst, kOzonSecond};
        QTest::newRow("retired and foreign: both dropped")
            << u"RETIRED"_s << kBuyer << false << 240 << QStringList{};
        QTest::newRow("foreign unticked stays")
            << u"RETIRED"_s << kBuyer << true << 240 << QStringList{kOzonSecond};
        QTest::newRow("cancelled") << u"RETIRED"_s << kBuyer << false << -1 << QStringList{};
        QTest::newRow("applied and OZON's: both dropped, locked reasons")
            << u"APPLIED"_s << u"7704217370"_s << false << 240 << QStringList{};
    }
    void ozonCheck()
    {
        QFETCH(QString, firstStatus);
        QFETCH(QString, secondOwner);
        QFETCH(bool, untickOwner);
        QFETCH(int, dialog);
        QFETCH(QStringList, kept);
        answerStatuses({{kOzonFirst, {firstStatus, kInn}}, {kOzonSecond, {u"INTRODUCED"_s, secondOwner}}});
        openOzon();
        prompt->expectAnswer(platform::ModalResult::OK); // check the codes
        int height = 0;
        bool errorStaysTicked = false;
        if (dialog != 0) {
            whenModal<TMessageForm>([&](TMessageForm* m) {
                height = m->height();
                if (!m->pError->isHidden())
                    m->cbError->click();
                errorStaysTicked = m->pError->isHidden() || m->cbError->isChecked();
                screenshot(m, u"edo-ozon-notice.png"_s);
                if (untickOwner)
                    m->cbVlad->click();
                (dialog < 0 ? m->SpeedButton2 : m->SpeedButton1)->click();
            });
        }
        if (dialog > 0)
            prompt->expectCancel(); // lines left without codes: not sent that way
        if (dialog == 0)
            signerAnswers(&TSignForm::BitBtn3); // the flow goes on to the signer, stopped there
        f->sbSaveDocClick();
        QVERIFY2(prompt->allConsumed(), qPrintable(prompt->problems()));
        if (dialog < 0) {
            QVERIFY(f->edEDO_id->text().isEmpty());
            QVERIFY(!f->isVisible());
            return;
        }
        QCOMPARE(f->edEDO_id->text(), u"xmlOZ"_s);
        QCOMPARE(Markirovka->INN_Resiv->text(), f->edClientINN->text());
        if (dialog > 0) {
            QCOMPARE(height, dialog);
            QVERIFY(errorStaysTicked);
            const QStringList shown = [] {
                QStringList out;
                for (QLabel* l :
                     {MessageForm->lbVibil, MessageForm->lbVlad, MessageForm->lbOZ, MessageForm->lbError})
                    if (!l->parentWidget()->isHidden())
                        out << l->text();
                return out;
            }();
            QCOMPARE(shown, firstStatus == u"RETIRED"
                                ? (QStringList{u"Коды выбыли из оборота (1 шт.)"_s,
                                               u"Вы не являетесь владельцем кодов (1 шт.)"_s})
                                : (QStringList{u"Владелец КИЗ уже ОЗОН (передавали УПД ранее) (1 шт.)"_s,
                                               u"Коды в недопустимом статусе (1 шт.)"_s}));
        }
        for (const QString& c : {kOzonFirst, kOzonSecond})
            QCOMPARE(Shoes::DataText.contains(c), kept.contains(c));
    }

    // Three retired codes and two of another owner: two reasons in a dialog of 240
    // pixels; the other owner's codes unticked stay in the document.
    void ozonCheckCounts()
    {
        const QString a2 = kOzonFirst.left(18) + u"A2A2A2A2A2A2A"_s,
                      a3 = kOzonFirst.left(18) + u"A3A3A3A3A3A3A"_s;
        const QString b2 = kOzonSecond.left(18) + u"B2B2B2B2B2B2B"_s,
                      b3 = kOzonSecond.left(18) + u"B3B3B3B3B3B3B"_s;
        const auto more = [](const QString& code, const QStringList& extra) {
            QString out = u"<КИЗ>"_s + code + u"</КИЗ>"_s;
            for (const QString& e : extra)
                out += u"\n                        <КИЗ>"_s + e + u"</КИЗ>"_s;
            return out;
        };
        QString text = platform::fromCp1251(dataFile(u"503_ozon.xml"_s));
        text.replace(u"<КИЗ>"_s + kOzonFirst + u"</КИЗ>"_s, more(kOzonFirst, {a2, a3}));
        text.replace(u"<КИЗ>"_s + kOzonSecond + u"</КИЗ>"_s, more(kOzonSecond, {b2, b3}));
        answerStatuses({{kOzonFirst, {u"RETIRED"_s, kInn}},
                        {a2, {u"RETIRED"_s, kInn}},
                        {a3, {u"RETIRED"_s, kInn}},
                        {b2, {u"INTRODUCED"_s, kBuyer}},
                        {b3, {u"INTRODUCED"_s, kBuyer}}});
        Shoes::DataText = text;
        f->edEDO_id->setText(u"xmlOZ"_s);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f));
        QCOMPARE(f->edKM->text(), u"6"_s);
        f->edEdo->setText(kSellerLite);
        f->edSellerINN->setText(kInn);
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK); // check the codes
        prompt->expectCancel();                          // line 1 left without codes
        int height = 0;
        QStringList reasons;
        whenModal<TMessageForm>([&](TMessageForm* m) {
            height = m->height();
            for (QLabel* l : {m->lbVibil, m->lbVlad, m->lbOZ, m->lbError})
                if (!l->parentWidget()->isHidden())
                    reasons << l->text();
            m->cbVlad->click();
            m->SpeedButton1->click();
        });
        f->sbSaveDocClick();
        QVERIFY2(prompt->allConsumed(), qPrintable(prompt->problems()));
        QCOMPARE(height, 240);
        QCOMPARE(reasons, (QStringList{u"Коды выбыли из оборота (3 шт.)"_s,
                                       u"Вы не являетесь владельцем кодов (2 шт.)"_s}));
        for (const QString& c : {kOzonFirst, a2, a3})
            QVERIFY2(!Shoes::DataText.contains(c), qPrintable(c));
        for (const QString& c : {kOzonSecond, b2, b3})
            QVERIFY2(Shoes::DataText.contains(c), qPrintable(c));
        QCOMPARE(f->edKM->text(), u"3"_s);
    }

    // A status check that fails (no answer, or a refusal naming each code) drops
    // nothing and says so.
    void ozonCheckFails_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("no answer") << false;
        QTest::newRow("refused") << true;
    }
    void ozonCheckFails()
    {
        QFETCH(bool, refused);
        openOzon();
        if (refused)
            op->http().on(u"POST"_s, u"/api/v3/true-api/cises/info"_s,
                          [](const testsupport::RecordedRequest& r) {
                              auto out = nlohmann::ordered_json::array();
                              for (const auto& c : nlohmann::json::parse(r.body.toStdString()))
                                  out.push_back({{"cisInfo", {{"requestedCis", c}}},
                                                 {"errorMessage", "Доступ запрещен"}});
                              return testsupport::FakeResponse::json(out, 403);
                          });
        else
            op->http().noAnswer(u"POST"_s, u"/api/v3/true-api/cises/info"_s);
        prompt->expectAnswer(platform::ModalResult::OK);
        signerAnswers(&TSignForm::BitBtn3);
        // A notice that comes up all the same is applied, as a user would.
        bool notice = false;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, this, [&notice] {
            if (auto* m = qobject_cast<TMessageForm*>(QApplication::activeModalWidget())) {
                notice = true;
                m->SpeedButton1->click();
            }
        });
        watch.start();
        f->sbSaveDocClick();
        QVERIFY(!notice);
        QVERIFY(
            prompt->texts().contains(u"Не удалось проверить статус кодов. Коды из документа не удалены"_s));
        QVERIFY(Shoes::DataText.contains(kOzonFirst) && Shoes::DataText.contains(kOzonSecond));
        QCOMPARE(f->edEDO_id->text(), u"xmlOZ"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestEdoOutSend)
#include "tst_edooutsend.moc"
