#include "CardFormHost.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkViews.h"
#include "catalogue/shoes/NC_shoes_frm.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "operator/Signing.h"
#include "platform/StringGrid.h"
#include "support/CmsCheck.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s;

QString gtinOf(int n)
{
    return u"0460%1"_s.arg(n, 10, 10, QChar(u'0'));
}

json shoe(int n, const QString& tnved = u"6403000000"_s, const QString& status = u"notsigned"_s,
          const QStringList& detailed = {u"notsigned"_s})
{
    return FakeCatalogue::listedGood(gtinOf(n), u"Туфли %1"_s.arg(n), status, detailed, 1000 + n, tnved);
}

} // namespace

// The footwear form's card list, its filter and search, signing in packets, the
// settings and the views other windows borrow, against the fake catalogue over
// loopback, with signatures of a throw-away certificate checked by OpenSSL.
class TestShoesList : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<TNC_shoes_frm> owner;
    TNC_shoes_frm* form = nullptr;
    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    std::unique_ptr<testsupport::ThrowawaySigner> signer;
    QList<int> pauses;
    QString inn = kInn;

    void list(std::vector<json> goods)
    {
        catalogue->setListed(std::move(goods));
        form->cbStatusNK->setCurrentIndex(0);
        // Over a working table, even an empty one, the form asks first.
        if (form->ModeNK == u"TK"_s)
            prompt->expectAnswer(platform::ModalResult::OK);
        form->sbGetAllClick();
    }
    QStringList column(int col) const
    {
        QStringList out;
        for (int r = 1; r < form->sgNK->RowCount(); ++r)
            out << form->sgNK->Cells(col, r);
        return out;
    }
    QList<testsupport::RecordedRequest> to(const QString& path) const
    {
        QList<testsupport::RecordedRequest> out;
        for (const auto& r : http->requests())
            if (r.path == path)
                out << r;
        return out;
    }
    QList<int> uploadSizes() const
    {
        QList<int> out;
        for (const QByteArray& u : catalogue->uploads())
            out << int(json::parse(u.toStdString()).size());
        return out;
    }

private slots:
    void init()
    {
        startSession();
        pauses.clear();
        inn = kInn;
        Shoes::KodTG = u"shoes"_s;
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        signer = std::make_unique<testsupport::ThrowawaySigner>(home->file(u"keys"_s), u"ООО Ботекс"_s);
        QVERIFY(signer->isValid());
        QVERIFY(signer->installInto(home->file(u"Certificates"_s)));
        owner = std::make_unique<TNC_shoes_frm>();
        form = owner.get();
        NC_shoes_frm = form;
        wireCardHost(*form, [this] { return inn; });
        const QString thumbprint = signer->thumbprint();
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        form->pause = [this](int ms) { pauses << ms; };
        form->FormShow();
        form->FormActivate();
    }
    void cleanup()
    {
        owner.reset();
        form = nullptr;
        NC_shoes_frm = nullptr;
        catalogue.reset();
        http.reset();
        signer.reset();
        endSession();
    }

    // ---- the card list

    // 2,500 cards: the first page, then offset 1000 for 1000 and offset 2000 for the 500
    // left, a second between pages; only footwear cards ("64…") are kept.
    void listOfTwoAndAHalfThousandCards()
    {
        std::vector<json> goods;
        for (int i = 0; i < 2500; ++i)
            goods.push_back(shoe(i + 1, i % 5 == 4 ? u"6204420000"_s : u"6403000000"_s));
        list(std::move(goods));
        const auto pages = to(u"/v4/product-list"_s);
        QCOMPARE(pages.size(), 3);
        QList<QPair<QString, QString>> asked;
        for (const auto& p : pages)
            asked << qMakePair(p.param(u"offset"_s), p.param(u"limit"_s));
        QCOMPARE(asked, (QList<QPair<QString, QString>>{
                            {u"0"_s, u"1000"_s}, {u"1000"_s, u"1000"_s}, {u"2000"_s, u"500"_s}}));
        QCOMPARE(pages.first().header("Authorization"), QByteArray("Bearer operator-token"));
        QCOMPARE(pauses.count(1000), 2);
        QCOMPARE(form->sgNK->RowCount() - 1, 2000);
        QCOMPARE(form->ModeNK, u"AL"_s);
        QVERIFY(!column(1).contains(gtinOf(5)));
        QCOMPARE(column(0).last(), u"2000"_s);
    }

    // A list of no footwear leaves the table as it was and says so.
    void listWithoutFootwear()
    {
        const int rows = form->sgNK->RowCount();
        const QString mode = form->ModeNK;
        list({shoe(1, u"6204420000"_s)});
        QCOMPARE(prompt->lastText(), u"У Вас нет черновиков и карточек в статусе: Любой статус"_s);
        QCOMPARE(form->sgNK->RowCount(), rows);
        QCOMPARE(form->ModeNK, mode);
    }

    // A too large date range: the catalogue's messages, its total, and the settings.
    void tooManyCardsOpenTheSettings()
    {
        catalogue->setTooMany(120000);
        list({});
        QVERIFY(
            prompt->lastText().endsWith(u"Количество Ваших карточек в Национальном каталоге 120000\r\n"
                                        u"Измените диапазон дат запроса в настройках и повторите запрос"_s));
        QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsSettings)));
    }

    // Quotes, "@" and blanks inside a name stay in its cell; the date and the time of
    // the update go to their own cells.
    void cellsOfARow()
    {
        json g = shoe(1);
        g["good_name"] = "Туфли \"Лиза\" @ 2 шт";
        g["brand_name"] = "Бо@текс \"Плюс\"";
        g["updated_date"] = "2024-03-05 10:11:12";
        list({g});
        QCOMPARE(form->sgNK->Rows(1),
                 (QStringList{u"1"_s, gtinOf(1), u"Туфли \"Лиза\" @ 2 шт"_s, u"Бо@текс \"Плюс\""_s,
                              u"Ожидает подписания"_s, u"Ожидает подписания"_s, u"1001"_s, u"2024-03-05"_s,
                              u"10:11:12"_s}));
    }

    // One status text a cell, the first found; the filter keeps the rows equal to it.
    void filterByEquality()
    {
        list({shoe(1, u"6403000000"_s, u"draft"_s, {u"errors"_s, u"draft"_s}),
              shoe(2, u"6403000000"_s, u"draft"_s, {u"errors"_s}), shoe(3)});
        QCOMPARE(column(5), (QStringList{u"Черновик"_s, u"Требует изменений"_s, u"Ожидает подписания"_s}));
        QStringList offered;
        for (int i = 0; i < form->cbStatOtbor->count(); ++i)
            offered << form->cbStatOtbor->itemText(i);
        QCOMPARE(offered, (QStringList{u"Любой статус"_s, u"Ожидает подписания"_s, u"Черновик"_s,
                                       u"Требует изменений"_s}));
        form->cbStatOtbor->setCurrentIndex(form->cbStatOtbor->findText(u"Черновик"_s));
        form->cbStatOtborSelect();
        QCOMPARE(column(1), QStringList{gtinOf(1)});
        form->resize(1280, 1000);
        form->show();
        testsupport::screenshot(form, u"shoes_list.png"_s);
    }

    // The search tells letter case apart and goes on after the row found.
    void searchIsCaseSensitive()
    {
        list({shoe(1), shoe(2), shoe(3)});
        form->sgNK->setRow(3);
        form->edSearch->setText(u"туфли"_s);
        form->sbSearchClick();
        QCOMPARE(form->sgNK->Row(), 3);
        QCOMPARE(form->SearchRow, 0);
        form->edSearch->setText(u"Туфли"_s);
        form->sbSearchClick();
        QCOMPARE(form->sgNK->Row(), 1);
        form->sbSearchClick();
        QCOMPARE(form->sgNK->Row(), 2);
    }

    // ---- signing

    // 25 cards go in packets of 10, 10 and 5; each signature verifies over the exact
    // bytes of its document; the documents are asked with the token, never the key.
    void signingInPackets()
    {
        catalogue->setApiKey(u"key-9"_s);
        form->ApiKeyGS = u"key-9"_s;
        std::vector<json> goods;
        for (int i = 1; i <= 25; ++i)
            goods.push_back(shoe(i));
        list(std::move(goods));
        prompt->clearRecord();
        pauses.clear();
        form->sbSignAllClick();
        QCOMPARE(uploadSizes(), (QList<int>{10, 10, 5}));
        QCOMPARE(catalogue->signaturesVerified(), 25);
        for (const auto& d : to(u"/v3/feed-product-document"_s)) {
            QCOMPARE(d.header("Authorization"), QByteArray("Bearer operator-token"));
            QVERIFY(d.param(u"apikey"_s).isEmpty());
        }
        const json first = json::parse(catalogue->uploads().first().toStdString()).at(0);
        const QByteArray xml =
            QByteArray::fromBase64(QByteArray::fromStdString(first["base64Xml"].get<std::string>()));
        QCOMPARE(xml, catalogue->documentOf(QString::fromStdString(first["goodId"].get<std::string>())));
        QVERIFY(testsupport::cms::opensslVerifiesDetached(
            QByteArray::fromStdString(first["signature"].get<std::string>()), xml, home->path()));
        QCOMPARE(prompt->texts(), QStringList{u"Все карточки успешно подписаны"_s});
        QCOMPARE(pauses, (QList<int>{500, 1000, 500, 1000, 500}));
    }

    // Exactly two full packets end without the closing message.
    void twentyCardsEndQuietly()
    {
        std::vector<json> goods;
        for (int i = 1; i <= 20; ++i)
            goods.push_back(shoe(i));
        list(std::move(goods));
        prompt->clearRecord();
        form->sbSignAllClick();
        QCOMPARE(uploadSizes(), (QList<int>{10, 10}));
        QVERIFY(prompt->texts().isEmpty());
    }

    // The catalogue's error array is reported beside the cards it signed, and the
    // run does not call itself a success.
    void signErrorsReported()
    {
        list({shoe(1), shoe(2)});
        const QString thumbprint = signer->thumbprint();
        // The second card's signature is over other bytes than its document.
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data.contains("1002") ? QByteArray("other") : data);
        };
        prompt->clearRecord();
        form->sbSignAllClick();
        const QString answer = form->mmErr->toPlainText();
        QVERIFY2(answer.startsWith(u"Карточки \"1001\" успешно подписаны и опубликованы"_s),
                 qPrintable(answer));
        QVERIFY(answer.contains(u"Не удалось подписать "_s));
        QVERIFY(answer.contains(u"1002"_s));
        QCOMPARE(prompt->texts(),
                 QStringList{u"Не все карточки подписаны. Пакетов с ошибкой: 1. Ответы каталога "
                             u"в окне результатов"_s});
    }

    void nothingToSign()
    {
        list({shoe(1, u"6403000000"_s, u"published"_s, {u"published"_s})});
        prompt->clearRecord();
        form->sbSignAllClick();
        QCOMPARE(prompt->texts(), QStringList{u"Нет доступных карточек для публикации"_s});
        QVERIFY(catalogue->uploads().isEmpty());
    }

    // The result-code texts: the group's own for no answer and for 504.
    void resultTexts()
    {
        const NkProfile::Profile& p = form->profile();
        QCOMPARE(NkCardKit::HttpResultText(p, 0), u"Запрос не отправлен. Проверьте интернет"_s);
        QCOMPARE(NkCardKit::HttpResultText(p, 504),
                 u"Карточки опубликованы, но сервер не успел их обработать"_s);
        QCOMPARE(NkCardKit::HttpResultText(p, 503), u"Сервис недоступен. Повторите запрос позже"_s);
        QCOMPARE(NkCardKit::HttpResultText(p, 418), u"Не известная ошибка"_s);
    }

    // ---- settings

    // The dates and the key in the participant's section, the name switches in the
    // group's; without an INN only the switches are written.
    void settingsSections()
    {
        form->dtpStartGS->setDate(QDate(2023, 2, 1));
        form->cboxApiKey->setChecked(true);
        form->edApiKey->setText(u"key-1"_s);
        form->switches.value(u"cbCountry"_s)->setChecked(true);
        form->sbSaveGSClick();
        QCOMPARE(AppSettings::read(kInn, u"dateStartGS"_s), u"01.02.2023"_s);
        QCOMPARE(AppSettings::read(kInn, u"apikeyGS"_s), u"key-1"_s);
        QCOMPARE(form->ApiKeyGS, u"key-1"_s);
        QCOMPARE(AppSettings::read(u"shoes"_s, u"CountryNK"_s), u"1"_s);
        QVERIFY(AppSettings::read(kInn, u"CountryNK"_s).isEmpty());
        // An emptied key is not written: the stored one comes back.
        form->edApiKey->clear();
        form->sbSaveGSClick();
        QCOMPARE(AppSettings::read(kInn, u"apikeyGS"_s), u"key-1"_s);
        form->FormActivate();
        QCOMPARE(form->edApiKey->text().trimmed(), u"key-1"_s);
        // No INN: the switches still go to the group section, nothing to a participant's.
        inn = u"  "_s;
        form->switches.value(u"cbCountry"_s)->setChecked(false);
        form->dtpStartGS->setDate(QDate(2021, 1, 1));
        form->sbSaveGSClick();
        QCOMPARE(AppSettings::read(u"shoes"_s, u"CountryNK"_s), u"0"_s);
        QCOMPARE(AppSettings::read(kInn, u"dateStartGS"_s), u"01.02.2023"_s);
        QVERIFY(prompt->texts().isEmpty());
        // ... and are read back at an activation without a participant.
        form->switches.value(u"cbCountry"_s)->setChecked(true);
        form->FormActivate();
        QVERIFY(!form->switches.value(u"cbCountry"_s)->isChecked());
        QCOMPARE(form->dtpStartGS->date(), QDate(2020, 1, 1));
    }

    // ---- the views other windows borrow

    void sessionRows()
    {
        const json answer{{"results", json::array({json{{"gtin", "04601"}, {"goodStatus", "archived"}},
                                                   json{{"gtin", "04602"},
                                                        {"name", "Туфли \"Лиза\""},
                                                        {"brand", "Б"},
                                                        {"productTypeDesc", "ТУФЛИ"},
                                                        {"color", "ЧЕРНЫЙ"},
                                                        {"country", "КИТАЙ"},
                                                        {"tnVedCode", "6403"},
                                                        {"goodStatus", "published"},
                                                        {"id", 7},
                                                        {"isTechGtin", true},
                                                        {"isSet", true}}})}};
        QStringList lines, gtins;
        QVERIFY(form->ViewGtinNK(QString::fromStdString(answer.dump()), false, false, lines, gtins));
        QCOMPARE(gtins, QStringList{u"04602"_s});
        QCOMPARE(lines,
                 QStringList{u"2;04602;\"Туфли &quot;Лиза&quot;\";\"Б\";\"ТУФЛИ\";\"\";\"ЧЕРНЫЙ\";\"\";\"\";"
                             u"\"\";\"\";\"КИТАЙ\";\"\";\"\";\"6403\";\"\";\"published\";\"7\";"
                             u"\"Техническая карточка\""_s});
    }

    void codeGridTitles()
    {
        platform::StringGrid grid;
        grid.setColCount(25);
        grid.setRowCount(1);
        grid.setColWidths(12, -1);
        grid.setCells(12, 0, u"прежний"_s);
        grid.setCells(22, 0, u"чужой"_s);
        NkViews::TitleSgKod(form->profile(), grid);
        QCOMPARE(grid.Cells(5, 0), u"Наименование (Pr3)"_s);
        QCOMPARE(grid.Cells(12, 0), u"прежний"_s);
        QCOMPARE(grid.Cells(17, 0), u"Гр. ТН ВЭД"_s);
        QCOMPARE(grid.Cells(21, 0), u"Признак"_s);
        QCOMPARE(grid.Cells(22, 0), u"чужой"_s);
    }

    // After a list the moderation panel is shown for a card that needs changes as well
    // as for a draft, unless the card is archived.
    void moderationPanelAfterAList_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("detailed");
        QTest::addColumn<bool>("shown");
        QTest::newRow("needs changes") << u"draft"_s << QStringList{u"errors"_s} << true;
        QTest::newRow("a draft") << u"draft"_s << QStringList{u"draft"_s} << true;
        QTest::newRow("archived, needs changes") << u"archived"_s << QStringList{u"errors"_s} << false;
        QTest::newRow("awaiting signature") << u"published"_s << QStringList{u"notsigned"_s} << false;
    }
    void moderationPanelAfterAList()
    {
        QFETCH(QString, status);
        QFETCH(QStringList, detailed);
        QFETCH(bool, shown);
        list({shoe(1, u"6403000000"_s, status, detailed)});
        QCOMPARE(form->ModeNK, u"AL"_s);
        QCOMPARE(!form->pModerat->isHidden(), shown);
    }

    // "Стандартные настройки" asks before it touches the page: No leaves the page and
    // the file as they were; Yes puts the defaults in and saves them.
    void standardSettingsAskFirst()
    {
        form->dtpStartGS->setDate(QDate(2023, 2, 1));
        form->switches.value(u"cbBrand"_s)->setChecked(false);
        form->switches.value(u"cbCountry"_s)->setChecked(true);
        prompt->expectAnswer(platform::ModalResult::No);
        form->sbDefaultGSClick();
        QCOMPARE(prompt->texts(), QStringList{u"Вы уверены, что хотите установить стандартные настройки?"_s});
        QCOMPARE(prompt->requests().first().caption, u"Сохранение настроек"_s);
        QCOMPARE(form->dtpStartGS->date(), QDate(2023, 2, 1));
        QVERIFY(!form->switches.value(u"cbBrand"_s)->isChecked());
        QVERIFY(form->switches.value(u"cbCountry"_s)->isChecked());
        QVERIFY(AppSettings::read(kInn, u"dateStartGS"_s).isEmpty());
        prompt->expectAnswer(platform::ModalResult::Yes);
        form->sbDefaultGSClick();
        QCOMPARE(form->dtpStartGS->date(), QDate(2020, 1, 1));
        QVERIFY(form->switches.value(u"cbBrand"_s)->isChecked());
        QVERIFY(!form->switches.value(u"cbCountry"_s)->isChecked());
        QCOMPARE(AppSettings::read(kInn, u"dateStartGS"_s), u"01.01.2020"_s);
        QCOMPARE(AppSettings::read(u"shoes"_s, u"CountryNK"_s), u"0"_s);
    }

    // The window starts with the card list, and its first showing leaves it so: the
    // first list replaces no working table and asks nothing.
    void theFirstShowingKeepsTheList()
    {
        QCOMPARE(form->ModeNK, u"AL"_s);
        catalogue->setListed({shoe(1)});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(form->sgNK->Cells(1, 1), gtinOf(1));
    }

    // The settings page's group of the name switches carries the group's own caption.
    void theNameSwitchesGroupCaption()
    {
        form->resize(1280, 1000);
        form->show();
        form->sbSettingsGSClick();
        QStringList titles;
        for (const QGroupBox* box : form->tsSettings->findChildren<QGroupBox*>())
            if (box->isAncestorOf(form->switches.value(u"cbBrand"_s)))
                titles << box->title();
        QCOMPARE(titles, QStringList{u"Использовать при формировании наименования"_s});
        testsupport::screenshot(form, u"shoes_settings.png"_s);
    }

    // "Подписать" on one card when the catalogue does not answer: the documents'
    // request and the signatures' upload each say so in their own words.
    void signOneWithoutAnswer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("text");
        QTest::newRow("the documents")
            << u"/v3/feed-product-document"_s
            << u"Не удалось подписать карточку. Проверьте доступность интернета!"_s;
        QTest::newRow("the signatures")
            << u"/v3/feed-product-sign-pkcs"_s
            << u"Не удалось подписать карточки. Проверьте доступность интернета!"_s;
    }
    void signOneWithoutAnswer()
    {
        QFETCH(QString, path);
        QFETCH(QString, text);
        list({shoe(1)});
        form->sgNK->setRow(1);
        http->noAnswer(u"POST"_s, path);
        prompt->clearRecord();
        form->N4Click();
        QCOMPARE(prompt->texts(), QStringList{text});
    }

    // "Добавить в таблицу" is 445 wide beside the card list and an empty table, 412
    // beside a working table with rows.
    void theAddButtonsWidth()
    {
        QCOMPARE(form->sbSaveGtin->maximumWidth(), 445);
        list({shoe(1)});
        QCOMPARE(form->sbSaveGtin->maximumWidth(), 445);
        form->ModeNK = u"TK"_s;
        form->AutoSizeSgNK(0);
        QCOMPARE(form->sbSaveGtin->maximumWidth(), 412);
    }

    // A later page of the list that fails is told by its code and the code's text, and
    // the list is built from the other pages.
    void aFailingLaterPage()
    {
        json first = json::array();
        for (int i = 1; i <= 3; ++i)
            first.push_back(shoe(i));
        http->replySequence(
            u"GET"_s, u"/v4/product-list"_s,
            {testsupport::FakeResponse::json(json{{"result", json{{"total", 1500}, {"goods", first}}}}),
             testsupport::FakeResponse::json(json::object(), 502)});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(prompt->texts(),
                 QStringList{u"Ошибка (502) при запросе карточек. "_s + form->HttpResultText(502)});
        QCOMPARE(form->sgNK->RowCount(), 4);
    }
};

TEXTORIAN_TEST_MAIN(TestShoesList)
#include "tst_shoeslist.moc"
