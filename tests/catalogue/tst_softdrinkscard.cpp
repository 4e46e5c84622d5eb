#include "CardFormHost.h"
#include "ListedCard.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardForm.h"
#include "catalogue/softdrinks/NC_softdrinks_frm.h"
#include "catalogue/softdrinks/softdrinks_OpisanieFRM.h"
#include "operator/Signing.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/Screenshots.h"
#include "support/TestMain.h"
#include "support/ThrowawaySigner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s;
const QString kGtin = u"4600000000017"_s;

// An own sports drink of the catalogue with every kind of attribute the editor takes.
json sportsDrink()
{
    const auto attr = [](const char* id, const char* value, const char* type = nullptr) {
        json a{{"attr_id", id}, {"attr_value", value}};
        if (type)
            a["attr_value_type"] = type;
        return a;
    };
    return json{{"good_id", 2050001},
                {"good_name", "Напиток спортивный \"Старт\""},
                {"brand_name", "Старт"},
                {"good_status", "draft"},
                {"is_set", false},
                {"identified_by", json::array({json{{"type", "gtin"}, {"value", "4600000000024"}}})},
                {"categories", json::array({json{{"cat_id", 232643}, {"cat_name", "Напитки спортивные"}}})},
                {"good_attrs", json::array({attr("13933", "2202991100"),
                                            attr("15281", "НАПИТОК"),
                                            attr("2710", "БАНКА"),
                                            attr("2713", "АЛЮМИНИЙ"),
                                            attr("23792", "0.5", "л"),
                                            attr("23807", "6"),
                                            attr("2483", "вода, сахар"),
                                            attr("15305", "НЕТ"),
                                            attr("23798", "ДА"),
                                            attr("23795", "НЕТ"),
                                            attr("15897", "ДА"),
                                            attr("23801", "ДА"),
                                            attr("23804", "САХАР"),
                                            attr("22999", "БАНКА"),
                                            attr("13796", "298"),
                                            attr("23557", "ЕАЭС N RU Д-RU.001:::2024-03-05"),
                                            attr("23561", "СС-7:::не дата"),
                                            attr("822", "НЕ ОПРЕДЕЛЕНО"),
                                            attr("2440", "0.55"),
                                            attr("2630", "ru")})}};
}

} // namespace

// One soft-drinks card and the catalogue: its document byte for byte at the fake, a
// catalogue card read into the editors and sent back, new and free GTINs, one card
// signed, and the pop-up's moderation.
class TestSoftdrinksCard : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    std::unique_ptr<Tsoftdrinks_OpisanieFRM> picker;
    std::unique_ptr<TNC_softdrinks_frm> form;
    QList<int> pauses;

    // A new kvass card in the editors, every mark off, no optional page.
    void kvass()
    {
        form->edTNVED->setCurrentIndex(form->edTNVED->findText(u"2206005901"_s, Qt::MatchStartsWith));
        form->acGtinBox->setEditText(kGtin);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Квас \"Хлебный\""_s);
        form->ACcbBrand->setEditText(u"Без товарного знака"_s);
        form->cbTipTNVed->setEditText(u"КВАС"_s);
        form->ACcbVid->setEditText(u"БУТЫЛКА"_s);
        form->AcCbBox->setEditText(u"СТЕКЛО"_s);
        form->accbCharack->setCurrentIndex(0);
        form->edVolume->setText(u" 1 "_s);
        form->cbEi->setCurrentIndex(1);
        form->accbSyrie->setEditText(u"ХЛЕБНЫЙ"_s);
        form->mSostav->setPlainText(u"вода, солод"_s);
        for (QCheckBox* box :
             {form->ckbChild, form->cbCO2, form->cbSpec, form->cbTonic, form->cvSladko, form->ckbAkcz})
            box->setChecked(false);
        form->edUglevod->setText(u"5"_s);
        form->cbNotMandat->setChecked(false);
    }
    // A new form, as the program started again shows it.
    void openForm()
    {
        form = std::make_unique<TNC_softdrinks_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->host.tnvedNodes = [this] { return picker->nodeTexts(); };
        form->pause = [this](int ms) { pauses << ms; };
        form->FormActivate();
        form->FormShow();
    }
    QByteArray lastFeed() const
    {
        const QList<QByteArray> feeds = catalogue->feeds();
        return feeds.isEmpty() ? QByteArray() : feeds.last();
    }

private slots:
    void init()
    {
        startSession();
        pauses.clear();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        picker = std::make_unique<Tsoftdrinks_OpisanieFRM>();
        openForm();
    }
    void cleanup()
    {
        form.reset();
        picker.reset();
        catalogue.reset();
        http.reset();
        endSession();
    }

    // A new unit card: the head in the catalogue's order, then its attributes, the
    // juice's own ids, the TN VED twice, nothing of the optional page.
    void aNewCardsDocument()
    {
        kvass();
        QCOMPARE(form->SaveModerationOne(0),
                 u"Черновик карточки товара создан успешно. Присвоен feed_id feed-1"_s);
        const QString attrs = u"{\"attr_id\":2478,\"attr_value\":\"Квас \\\"Хлебный\\\"\"},"
                              u"{\"attr_id\":2504,\"attr_value\":\"Без товарного знака\"},"
                              u"{\"attr_id\":13933,\"attr_value\":\"2206005901\"},"
                              u"{\"attr_id\":15281,\"attr_value\":\"КВАС\"},"
                              u"{\"attr_id\":2710,\"attr_value\":\"БУТЫЛКА\"},"
                              u"{\"attr_id\":2713,\"attr_value\":\"СТЕКЛО\"},"
                              u"{\"attr_id\":22999,\"attr_value\":\"УПАКОВКА СТЕКЛЯННАЯ ИЛИ ПОЛИМЕРНАЯ, ЗА "
                              u"ИСКЛЮЧЕНИЕМ БАНКИ\"},"
                              u"{\"attr_id\":%1,\"attr_value\":\"1\",\"attr_value_type\":\"л\"},"
                              u"{\"attr_id\":%2,\"attr_value\":\"%3\"},"
                              u"{\"attr_id\":2483,\"attr_value\":\"вода, солод\"},"
                              u"{\"attr_id\":15305,\"attr_value\":\"НЕТ\"},"
                              u"{\"attr_id\":23798,\"attr_value\":\"НЕТ\"},"
                              u"{\"attr_id\":15897,\"attr_value\":\"НЕТ\"},"
                              u"{\"attr_id\":23795,\"attr_value\":\"НЕТ\"},"
                              u"{\"attr_id\":23801,\"attr_value\":\"НЕТ\"},"
                              u"{\"attr_id\":23807,\"attr_value\":\"5\"},"
                              u"{\"attr_id\":13796,\"attr_value\":\"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ\"},"
                              u"{\"attr_id\":3959,\"attr_value\":\"%4\"}"_s;
        QCOMPARE(QString::fromUtf8(lastFeed()),
                 u"[{\"gtin\":\"4600000000017\",\"moderation\":0,\"tnved\":\"2206005901\",\"brand\":\"Без "
                 u"товарного знака\",\"categories\":[30386],\"good_name\":\"Квас \\\"Хлебный\\\"\","
                 u"\"good_attrs\":["_s +
                     attrs.arg(u"23792"_s, u"7"_s, u"ХЛЕБНЫЙ"_s, u"2206005901"_s) + u"]}]"_s);
        // The same as a juice: its volume and fruit ids and its category (the GTIN given again:
        // the new card sent left it behind).
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->edTNVED->setCurrentIndex(form->edTNVED->findText(u"2009712001"_s, Qt::MatchStartsWith));
        form->accbSyrie->setEditText(u"ЯБЛОКО"_s);
        form->edVolume->setText(u"1"_s);
        form->cbEi->setCurrentIndex(1);
        form->cbTipTNVed->setEditText(u"КВАС"_s);
        QCOMPARE(form->SaveModerationOne(1),
                 u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id feed-2"_s);
        const QString juice = QString::fromUtf8(lastFeed());
        QVERIFY(juice.startsWith(u"[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"2009712001\","
                                 u"\"brand\":\"Без товарного знака\",\"categories\":[30381],"_s));
        QVERIFY(juice.contains(u"{\"attr_id\":15448,\"attr_value\":\"1\",\"attr_value_type\":\"л\"},"
                               u"{\"attr_id\":562,\"attr_value\":\"ЯБЛОКО\"}"_s));
        QVERIFY(!juice.contains(u"\"attr_id\":23792"_s));
    }

    // The optional page: "???" goes as "НЕ ОПРЕДЕЛЕНО", a computed volume of "0" not at
    // all, the gross weight as a bare number, the sweetener only when sweetened.
    void theOptionalPage()
    {
        kvass();
        form->cvSladko->setChecked(true);
        form->cboxSladko->setCurrentIndex(form->cboxSladko->findText(u"ФРУКТОЗА"_s));
        form->cbNotMandat->setChecked(true);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->cbGmo->setEditText(u"???"_s);
        form->edWidth->setText(u"10"_s);
        form->edVolum->setText(u"0"_s);
        form->edBrutto->setText(u"1,25"_s);
        QVERIFY(form->SaveModerationOne(0).endsWith(u"feed-1"_s));
        const QString doc = QString::fromUtf8(lastFeed());
        QVERIFY(doc.contains(
            u"{\"attr_id\":23801,\"attr_value\":\"ДА\"},{\"attr_id\":23804,\"attr_value\":\"ФРУКТОЗА\"}"_s));
        QVERIFY(doc.endsWith(u"{\"attr_id\":3959,\"attr_value\":\"2206005901\"},"
                             u"{\"attr_id\":2630,\"attr_value\":\"RU\"},"
                             u"{\"attr_id\":822,\"attr_value\":\"НЕ ОПРЕДЕЛЕНО\"},"
                             u"{\"attr_id\":2439,\"attr_value\":\"10\",\"attr_value_type\":\"см\"},"
                             u"{\"attr_id\":2440,\"attr_value\":1.25,\"attr_value_type\":\"кг\"}]}]"_s));
        QVERIFY(json::accept(lastFeed().toStdString()));
        form->edBrutto->setText(u"много"_s);
        QCOMPARE(form->SaveModerationOne(0), u"Вес брутто (много) не является числом"_s);
        QCOMPARE(catalogue->feeds().size(), 1);
    }

    // A set: its members with a quantity other than "0", the quantity bare, and the
    // fixed tail.
    void aSetsDocument()
    {
        kvass();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        form->acGtinBox->setEditText(u"4600000000048"_s);
        form->mmNK->setPlainText(u"Квас \"Хлебный\""_s);
        form->sgNabor->setRowCount(3);
        form->sgNabor->setCells(0, 1, u"4600000000017"_s);
        form->sgNabor->setCells(1, 1, u"2"_s);
        form->sgNabor->setCells(0, 2, u"4600000000024"_s);
        form->sgNabor->setCells(1, 2, u"0"_s);
        QVERIFY(form->SaveModerationOne(0).endsWith(u"feed-1"_s));
        QCOMPARE(QString::fromUtf8(lastFeed()),
                 u"[{\"is_set\":1,\"gtin\":\"4600000000048\",\"moderation\":0,\"tnved\":\"2206005901\","
                 u"\"brand\":\"Без товарного знака\",\"good_name\":\"Квас \\\"Хлебный\\\"\",\"set_gtins\":"
                 u"[{\"quantity\":2,\"gtin\":\"4600000000017\"}],\"good_attrs\":[{\"attr_id\":23768,"
                 u"\"attr_value\":23}]}]"_s);
        // No member left to send: nothing goes.
        form->sgNabor->setCells(1, 1, u"0"_s);
        QCOMPARE(form->SaveModerationOne(0), u"В наборе нет ни одного товара с количеством больше нуля"_s);
        QCOMPARE(catalogue->feeds().size(), 1);
    }

    // A catalogue card into the editors: the code with its tree text, the category, the
    // permits, "???" for an undetermined GMO, the optional page; sent back it is known
    // by its id and carries no TN VED attributes.
    void aCardReadBack()
    {
        catalogue->store().add(sportsDrink());
        QVERIFY(form->GetOneTovarGS1(u"04600000000024"_s, 1));
        QCOMPARE(form->edGoodId->text(), u"2050001"_s);
        QVERIFY(!form->acGtinBox->isEnabled());
        QVERIFY(form->ckbMy->isChecked());
        QCOMPARE(form->mmNK->toPlainText(), u"Напиток спортивный \"Старт\""_s);
        QCOMPARE(form->edTNVED->currentText(), picker->nodes().at(nodeOf(u"2202991100: "_s)).text);
        QCOMPARE(form->cbKodKat->currentText(), u"Напитки спортивные"_s);
        QCOMPARE(form->cbTipTNVed->currentText(), u"НАПИТОК"_s);
        QCOMPARE(form->edVolume->text(), u"0.5"_s);
        QCOMPARE(form->cbEi->currentText(), u"л"_s);
        QVERIFY(form->cbCO2->isChecked());
        QVERIFY(!form->ckbChild->isChecked());
        QVERIFY(form->cbSpec->isChecked());
        QVERIFY(form->cvSladko->isChecked());
        QCOMPARE(form->cboxSladko->currentText(), u"САХАР"_s);
        QCOMPARE(form->accbCharack->currentText(), u"БАНКА МЕТАЛЛИЧЕСКАЯ ИЛИ ПОЛИМЕРНАЯ"_s);
        QVERIFY(form->ckbAkcz->isChecked());
        QCOMPARE(form->edDS->text(), u"ЕАЭС N RU Д-RU.001"_s);
        QCOMPARE(form->tDS->date(), QDate(2024, 3, 5));
        QCOMPARE(form->edSS->text(), u"СС-7"_s);
        QCOMPARE(form->tSS->date(), QDate(1900, 1, 1));
        QCOMPARE(form->cbGmo->currentText(), u"???"_s);
        QCOMPARE(form->edBrutto->text(), u"0.55"_s);
        QVERIFY(form->ACcbCountry->currentText().contains(u"RU|"_s));
        QVERIFY(form->cbNotMandat->isChecked());
        QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsDop)));
        QCOMPARE(form->PageControl1->currentIndex(), 0);
        form->resize(1280, 800);
        form->show();
        testsupport::screenshot(form.get(), u"softdrinks_card_read_back.png"_s);
        QVERIFY(form->SaveModerationOne(0).endsWith(u"feed-1"_s));
        const QString doc = QString::fromUtf8(lastFeed());
        QVERIFY(doc.startsWith(u"[{\"good_id\":2050001,\"moderation\":0,\"good_name\":\"Напиток спортивный "
                               u"\\\"Старт\\\"\",\"good_attrs\":[{\"attr_id\":2478,"_s));
        // A change keeps the card's code: the catalogue stores what the edit carries.
        QVERIFY(doc.contains(u"{\"attr_id\":13933,\"attr_value\":\"2202991100\"}"_s));
        QVERIFY(doc.contains(u"{\"attr_id\":3959,\"attr_value\":\"2202991100\"}"_s));
        QVERIFY(doc.contains(u"{\"attr_id\":822,\"attr_value\":\"НЕ ОПРЕДЕЛЕНО\"}"_s));
    }

    // A kvass card saved with its country and declaration under "Не обязательные
    // реквизиты", read back from the card list in a fresh form (the program started
    // again), shows them under the ticked switch; its carbohydrates changed and saved,
    // then read back once more, it is still the kvass it was: its code, category and
    // flavour, beside the change.
    void aReadBackKvassStaysWhatItWas()
    {
        catalogue->keepFeeds();
        kvass();
        form->accbSyrie->setCurrentIndex(2);
        const QString flavour = form->accbSyrie->currentText();
        QVERIFY(flavour != u"ХЛЕБНЫЙ"_s);
        form->cbNotMandat->setChecked(true);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->edDS->setText(u"ЕАЭС N RU Д-RU.05"_s);
        form->tDS->setDate(QDate(2024, 5, 6));
        form->sbSaveOneKard->click();
        QCOMPARE(catalogue->feeds().size(), 1);

        openForm();
        QVERIFY(openListedCard(*form, *prompt, kGtin));
        QVERIFY(!form->edGoodId->text().isEmpty());
        QVERIFY(showsOptionalDetails(*form));
        QVERIFY(form->ACcbCountry->currentText().contains(u"RU|"_s));
        form->edUglevod->setText(u"6"_s);
        const QMap<int, QString> changed = sendChange(*prompt, *form->sbSaveOneKard, *catalogue);
        QCOMPARE(catalogue->feeds().size(), 2);
        QCOMPARE(changed.value(23807), u"6"_s);
        QCOMPARE(changed.value(2630), u"RU"_s);

        openForm();
        QVERIFY(openListedCard(*form, *prompt, kGtin));
        QVERIFY2(form->edTNVED->currentText().startsWith(u"2206005901"_s),
                 qPrintable(form->edTNVED->currentText()));
        QCOMPARE(form->cbKodKat->currentText(), u"Квас и ферментированные напитки"_s);
        QCOMPARE(form->accbSyrie->currentText(), flavour);
        QCOMPARE(form->edUglevod->text(), u"6"_s);
        QVERIFY(form->cbNotMandat->isChecked());
    }

    // A set card read back: the set type, its members with their quantities.
    void aSetReadBack()
    {
        json set = sportsDrink();
        set["good_id"] = 2050002;
        set["is_set"] = true;
        set["identified_by"] = json::array({json{{"type", "gtin"}, {"value", "4600000000048"}}});
        set["set_gtins"] = json::array({json{{"gtin", "04600000000024"}, {"quantity", 2}},
                                        json{{"gtin", "04600000000031"}, {"quantity", 1}}});
        catalogue->store().add(set);
        QVERIFY(form->GetOneTovarGS1(u"04600000000048"_s, 1));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Набор"_s);
        QCOMPARE(form->edGoodId->text(), u"2050002"_s);
        QCOMPARE(form->sgNabor->RowCount(), 3);
        QCOMPARE(form->sgNabor->Rows(1).mid(0, 2), (QStringList{u"04600000000024"_s, u"2"_s}));
        QCOMPARE(form->sgNabor->Rows(2).mid(0, 2), (QStringList{u"04600000000031"_s, u"1"_s}));
    }

    // Before a card is read the editor is emptied: the group's fields and marks, no unit
    // or sweetener or pack, a unit card, the list's eighth flavour.
    void clearingTheEditor()
    {
        kvass();
        for (QCheckBox* box : {form->cbTonic, form->cbCO2, form->cvSladko, form->ckbAkcz})
            box->setChecked(true);
        form->edWidth->setText(u"10"_s);
        form->edBrutto->setText(u"1.2"_s);
        form->ClearKartNK();
        for (const QString& text :
             {form->acGtinBox->currentText(), form->mmNK->toPlainText(), form->edVolume->text(),
              form->mSostav->toPlainText(), form->ACcbBrand->currentText(), form->ACcbVid->currentText(),
              form->edWidth->text(), form->edBrutto->text(), form->cbTipTNVed->currentText()})
            QCOMPARE(text, QString());
        for (QComboBox* box : {form->cbEi, form->cboxSladko, form->accbCharack})
            QCOMPARE(box->currentIndex(), -1);
        for (QCheckBox* box : {form->cbTonic, form->cbCO2, form->cvSladko, form->ckbAkcz, form->ckbMy})
            QVERIFY(!box->isChecked());
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QVERIFY(form->accbSyrie->count() > 7);
        QCOMPARE(form->accbSyrie->currentIndex(), 7);
    }

    // A new card modelled on another producer's: the model's contents, a unit card
    // without the model's GTIN or id.
    void aCardModelledOnAnother()
    {
        catalogue->store().add(sportsDrink(), false);
        QVERIFY(form->NewTechKart(u"04600000000024"_s));
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->gbKart->title(), u"Карточка товара"_s);
        QCOMPARE(form->acGtinBox->currentText(), QString());
        QVERIFY(!form->acGtinBox->isEnabled());
        QVERIFY(form->edGoodId->text().isEmpty());
        QCOMPARE(form->cbKodKat->currentText(), u"Напитки спортивные"_s);
    }

    // To moderation, a card read from the catalogue goes as the editors hold it: its
    // edit, known by its id, never a bare move of the catalogue's own version.
    void aReadCardToModerationAsItsEdit()
    {
        catalogue->store().add(sportsDrink());
        QVERIFY(form->GetOneTovarGS1(u"04600000000024"_s, 1));
        prompt->expectAnswer(platform::ModalResult::OK);
        form->sbModerationOneClick();
        QCOMPARE(catalogue->feeds().size(), 1);
        QVERIFY(lastFeed().startsWith("[{\"good_id\":2050001,\"moderation\":1,"));
        for (const testsupport::RecordedRequest& r : http->requests())
            QVERIFY(r.path != "/v3/feed-moderation"_L1);
        QCOMPARE(prompt->texts(),
                 (QStringList{u"Вы действительно хотите отправить на модерацию существующую карточку?"_s,
                              u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id "
                              u"feed-1"_s,
                              NK_ALL::FeedStatusText(u"feed-1"_s, u"operator-token"_s)}));
    }

    // A kvass card composed with its country and declaration is sent with both; read
    // back another day in a fresh form from the list, its carbohydrates changed and sent
    // by either one-card button, it goes as that card's edit: its id, the change, and
    // every value the user left as it was (the country, the declaration, both codes).
    void aChangedCardGoesAsItsEdit_data()
    {
        QTest::addColumn<int>("moderation");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("told");
        QTest::newRow("draft") << 0 << u"Вы действительно хотите внести изменения в существующую карточку?"_s
                               << u"Черновик карточки товара создан успешно. Присвоен feed_id feed-2"_s;
        QTest::newRow("moderation")
            << 1 << u"Вы действительно хотите отправить на модерацию существующую карточку?"_s
            << u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id feed-2"_s;
    }
    void aChangedCardGoesAsItsEdit()
    {
        QFETCH(int, moderation);
        QFETCH(QString, question);
        QFETCH(QString, told);
        catalogue->keepFeeds();
        kvass();
        form->cbNotMandat->setChecked(true);
        form->ACcbCountry->setEditText(u"643: РОССИЯ (RU|RUS)"_s);
        form->edDS->setText(u"ЕАЭС N RU Д-RU.001"_s);
        form->tDS->setDate(QDate(2024, 3, 5));
        form->sbSaveOneKard->click();
        QCOMPARE(catalogue->feeds().size(), 1);
        const auto attrsOf = [](const QByteArray& feed) {
            QMap<int, QString> out;
            const json doc = json::parse(feed.toStdString());
            for (const json& a : doc.at(0).at("good_attrs"))
                out.insert(a.at("attr_id").get<int>(), QString::fromStdString(a.at("attr_value").dump()));
            return out;
        };
        const QString declaration = u"\"ЕАЭС N RU Д-RU.001:::2024-03-05\""_s;
        QCOMPARE(attrsOf(lastFeed()).value(23557), declaration);
        QCOMPARE(attrsOf(lastFeed()).value(2630), u"\"RU\""_s);

        // Another day: a new form, the card from the list.
        openForm();
        QVERIFY(openListedCard(*form, *prompt, kGtin));
        const QString id = form->edGoodId->text();
        QVERIFY(!id.isEmpty());
        form->edUglevod->setText(u"7"_s);
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK); // the existing card changes
        (moderation ? form->sbModerationOne : form->sbSaveOneKard)->click();
        QCOMPARE(catalogue->feeds().size(), 2);
        const json edit = json::parse(lastFeed().toStdString()).at(0);
        QCOMPARE(QString::fromStdString(edit.value("good_id", json()).dump()), id);
        QCOMPARE(edit.value("moderation", -1), moderation);
        QVERIFY(!edit.contains("gtin"));
        const QMap<int, QString> sent = attrsOf(lastFeed());
        QCOMPARE(sent.value(23807), u"\"7\""_s);
        QCOMPARE(sent.value(2630), u"\"RU\""_s);
        QCOMPARE(sent.value(23557), declaration);
        QCOMPARE(sent.value(13933), u"\"2206005901\""_s);
        QCOMPARE(sent.value(3959), u"\"2206005901\""_s);
        for (const testsupport::RecordedRequest& r : http->requests())
            QVERIFY(r.path != "/v3/feed-moderation"_L1);
        QCOMPARE(prompt->texts(),
                 (QStringList{question, told, NK_ALL::FeedStatusText(u"feed-2"_s, u"operator-token"_s)}));
    }

    // A new GTIN for a unit card; a participant outside GS1 RUS is told so and both
    // GTIN buttons stay locked; a set card asks for none.
    void newGtins()
    {
        catalogue->setDrafts({u"4600000000093"_s});
        form->sbGenerateGTINClick();
        QCOMPARE(form->acGtinBox->currentText(), u"4600000000093"_s);
        QCOMPARE(form->gbKart->title(), u"Карточка товара (новая)"_s);
        catalogue->setDrafts({}, u"Генерация GTIN доступна только для членов GS1 RUS"_s);
        form->sbGenerateGTINClick();
        QCOMPARE(prompt->texts(), QStringList{u"Генерация GTIN доступна только для членов GS1 RUS"_s});
        QVERIFY(!form->sbGenerateGTIN->isEnabled());
        QVERIFY(!form->sbMyGtin->isEnabled());
        QVERIFY(!form->lbGtin->isEnabled());
        QCOMPARE(form->acGtinBox->currentText(), QString());
        const int calls = catalogue->generateCalls();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        form->sbGenerateGTINClick();
        QCOMPARE(catalogue->generateCalls(), calls);
        QVERIFY(!form->acGtinBox->isEnabled());
    }

    // Free GTINs fill the unit rows of the working table that lack one, in order.
    void freeGtinsIntoTheTable()
    {
        const QStringList titles = form->profile().layouts.value(u"TK"_s).titles;
        form->ModeNK = u"TK"_s;
        form->sgNK->setColCount(int(titles.size()));
        form->sgNK->setRowCount(5);
        form->sgNK->setRows(0, titles);
        const QStringList kinds{u"Товар"_s, u"Набор"_s, u"Товар"_s, u"Товар"_s};
        const QStringList gtins{QString(), QString(), u"4600000000017"_s, QString()};
        for (int r = 0; r < 4; ++r) {
            form->sgNK->setCells(24, r + 1, kinds[r]);
            form->sgNK->setCells(0, r + 1, gtins[r]);
        }
        catalogue->setFree({u"4600000000017"_s, u"4600000000086"_s, u"4600000000079"_s});
        form->sbMyGtinClick();
        QStringList column;
        for (int r = 1; r < 5; ++r)
            column << form->sgNK->Cells(0, r);
        QCOMPARE(column,
                 (QStringList{u"4600000000086"_s, QString(), u"4600000000017"_s, u"4600000000079"_s}));
        QCOMPARE(form->acGtinBox->count(), 0);
    }

    // "Подписать" signs the one card's document as the catalogue sent it.
    void oneCardSigned()
    {
        testsupport::ThrowawaySigner signer(home->file(u"keys"_s), u"ООО Ромашка"_s);
        QVERIFY(signer.isValid());
        QVERIFY(signer.installInto(home->file(u"Certificates"_s)));
        const QString thumbprint = signer.thumbprint();
        form->host.sign = [thumbprint](const QByteArray& data) {
            return Signing::signDocument(thumbprint, data);
        };
        std::vector<json> goods = FakeCatalogue::waitingGoods(2);
        for (json& g : goods)
            g["tnved"] = "2202991100";
        catalogue->setListed(std::move(goods));
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        QCOMPARE(form->sgNK->RowCount(), 3);
        prompt->clearRecord();
        form->sgNK->setRow(2);
        form->N4Click();
        QCOMPARE(catalogue->uploads().size(), 1);
        QCOMPARE(catalogue->signaturesVerified(), 1);
        QCOMPARE(catalogue->signaturesRefused(), 0);
        QCOMPARE(prompt->texts(), QStringList{u"Карточки \"100001\" успешно подписаны и опубликованы"_s});
    }

    // The pop-up's "На модерацию" on a listed draft: its moderation, then the feed's
    // status ten seconds later when the catalogue gave one.
    void popupModeration()
    {
        json card = sportsDrink();
        catalogue->store().add(card);
        catalogue->setListed({FakeCatalogue::listedGood(u"04600000000024"_s, u"Напиток"_s, u"draft"_s,
                                                        {u"draft"_s}, 2050001, u"2202991100"_s)});
        form->cbStatusNK->setCurrentIndex(0);
        form->sbGetAllClick();
        prompt->clearRecord();
        form->sgNK->setRow(1);
        form->N2Click();
        QCOMPARE(prompt->texts(), QStringList{u"Карточка c ID 2050001 успешно отправлена на модерацию"_s});
        QVERIFY(pauses.isEmpty());
    }

private:
    int nodeOf(const QString& begin) const
    {
        for (int i = 0; i < picker->nodes().size(); ++i)
            if (picker->nodes().at(i).text.startsWith(begin))
                return i;
        return -1;
    }
};

TEXTORIAN_TEST_MAIN(TestSoftdrinksCard)
#include "tst_softdrinkscard.moc"
