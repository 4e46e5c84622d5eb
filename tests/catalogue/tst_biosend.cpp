#include "CardFormHost.h"
#include "ListedCard.h"
#include "catalogue/bio/NC_bio_frm.h"
#include "common/GtinList.h"
#include "common/Shoes.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using json = nlohmann::ordered_json;
using testsupport::FakeCatalogue;

namespace {

const QString kInn = u"7707083893"_s;

QString attr(int id, const QString& value, const QString& type = QString())
{
    QString a = u"{\"attr_id\":"_s + QString::number(id) + u",\"attr_value\":\""_s + value + u'"';
    if (!type.isNull())
        a += u",\"attr_value_type\":\""_s + type + u'"';
    return a + u'}';
}

// The attributes every card of these cases carries between the brand and the
// veterinary switch, from the volume on (the quantity and the code where they go).
QString common(const QString& code, const QString& quantity = QString())
{
    QStringList a;
    if (!code.isEmpty())
        a << attr(13933, code);
    a << attr(22311, u"500"_s, u"мг"_s);
    if (!quantity.isEmpty())
        a << attr(25, quantity, u"шт."_s);
    a << attr(15776, u"КАПСУЛЫ"_s) << attr(2710, u"ПАКЕТ ПРЯМОУГОЛЬНЫЙ"_s)
      << attr(2713, u"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)"_s) << attr(15281, u"СЕМЕНА ЛЬНА"_s)
      << attr(21505, u"НЕТ"_s) << attr(22305, u"Источник омега-3"_s) << attr(629, u"По 1 капсуле в день"_s)
      << attr(2483, u"Семена льна"_s) << attr(22287, u"24"_s, u"мес"_s) << attr(22308, u"В сухом месте"_s)
      << attr(4404, u"12345-2020"_s, u"ГОСТ"_s) << attr(23765, u"RU.77.99.11.003.R.001234.01.23"_s);
    return a.join(u',');
}

} // namespace

// Supplement cards sent to the catalogue: the documents byte for byte at the fake for a
// new card, a changed catalogue card and a veterinary card, from the editor and from
// the table, and the catalogue's cards read back into the table.
class TestBioSend : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;
    std::unique_ptr<TNC_bio_frm> form;
    QList<int> pauses;

    QByteArray lastFeed() const
    {
        const QList<QByteArray> feeds = catalogue->feeds();
        return feeds.isEmpty() ? QByteArray() : feeds.last();
    }
    // A flax-seed card in the editors: the form's first group and category.
    void fillCard()
    {
        form->ckbMy->setChecked(false);
        form->ACcbBrand->setEditText(u"Без товарного знака"_s);
        form->edVolume->setText(u"500"_s);
        form->cbEi->setCurrentIndex(0);
        form->edFormVip->setText(u"КАПСУЛЫ"_s);
        form->edSrok->setText(u"24"_s);
        form->cbEdSrok->setCurrentIndex(2);
        form->mUslovia->setPlainText(u"В сухом месте"_s);
        form->edGost->setText(u"12345-2020"_s);
        form->edSGR->setText(u"RU.77.99.11.003.R.001234.01.23"_s);
        form->mSostav->setPlainText(u"Семена льна"_s);
        form->edOblast->setPlainText(u"Источник омега-3"_s);
        form->mRekom->setPlainText(u"По 1 капсуле в день"_s);
        form->acGtinBox->setEditText(u"4600000000017"_s);
    }
    void vet()
    {
        form->ckbVetis->setChecked(true);
        form->edMassa->setText(u"2"_s);
        form->cbMassa->setCurrentIndex(1);
        form->edXC_tovar->setText(u"Рыбий жир"_s);
        form->edDolya->setText(u"25"_s);
        form->edDolyaKeyUp();
        form->edXC->setText(u"guid-entity"_s);
        form->edXS_adr->setText(u"guid-plant"_s);
    }

private slots:
    void init()
    {
        startSession();
        pauses.clear();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        form = std::make_unique<TNC_bio_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->pause = [this](int ms) { pauses << ms; };
        form->FormActivate();
        form->FormShow();
    }
    void cleanup()
    {
        form.reset();
        catalogue.reset();
        http.reset();
        endSession();
    }

    // A new unit card without veterinary control or quantity, sent to moderation from the
    // editor: its category, the code, "НЕТ" for the control, no 23502 to 15967, no 25;
    // the optional attributes only with their switch (a computed volume "0" not sent).
    void newCardFromEditor()
    {
        fillCard();
        form->cbNotMandat->click();
        form->edBrutto->setText(u"0.5"_s);
        form->edVolum->setText(u"0"_s);
        form->edMinT->setText(u"+5"_s);
        form->cbStandart->setCurrentIndex(1);
        form->sbModerationOneClick();
        const QString name = u"Биологически активная добавка, семена льна, 500 мг, капсулы"_s;
        const QString expected = u"[{\"gtin\":\"4600000000017\",\"moderation\":1,\"tnved\":\"1204009000\","
                                 u"\"brand\":\"Без товарного "
                                 u"знака\",\"categories\":[239091],\"good_name\":\""_s +
                                 name + u"\",\"good_attrs\":["_s + attr(2478, name) + u","_s +
                                 attr(2504, u"Без товарного знака"_s) + u","_s + common(u"1204009000"_s) +
                                 u","_s + attr(23501, u"НЕТ"_s) + u","_s + attr(790, u"+5"_s) +
                                 u",{\"attr_id\":2440,\"attr_value\":0.5,\"attr_value_type\":\"кг\"},"_s +
                                 attr(13836, u"ТР ТС 021/2011 \\\"О безопасности пищевой продукции\\\""_s) +
                                 u"]}]"_s;
        QCOMPARE(QString::fromUtf8(lastFeed()), expected);
        QCOMPARE(form->edFeed->text(), u"feed-1"_s);
        QCOMPARE(pauses, QList<int>{5000});
    }

    // A catalogue card changed in the editor goes without its GTIN, brand head and
    // categories, its code kept among the attributes; a brand with a double quote is
    // escaped.
    void existingCardFromEditor()
    {
        fillCard();
        form->edGoodId->setText(u"777"_s);
        form->ACcbBrand->setEditText(u"Фирма \"Лён\""_s);
        form->edKolUpak->setText(u"60"_s);
        prompt->expectAnswer(platform::ModalResult::OK); // a change to an existing card
        form->acGtinBox->setEnabled(false);
        form->sbSaveOneKardClick();
        const QString name =
            u"Биологически активная добавка, семена льна Фирма \\\"Лён\\\", 500 мг, капсулы"_s;
        const QString expected = u"[{\"good_id\":777,\"moderation\":0,\"good_name\":\""_s + name +
                                 u"\",\"good_attrs\":["_s + attr(2478, name) + u","_s +
                                 attr(2504, u"Фирма \\\"Лён\\\""_s) + u","_s +
                                 common(u"1204009000"_s, u"60"_s) + u","_s + attr(23501, u"НЕТ"_s) + u"]}]"_s;
        QCOMPARE(QString::fromUtf8(lastFeed()), expected);
    }

    // A card saved as a draft from the editor, opened again from the card list and
    // changed goes out as that card's edit: its good id, and none of a new card's head.
    void aSentCardReadsBackAndIsChanged()
    {
        catalogue->keepFeeds();
        fillCard();
        form->sbSaveOneKard->click();
        QCOMPARE(catalogue->feeds().size(), 1);

        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        const QString id = form->edGoodId->text();
        QVERIFY(!id.isEmpty());
        form->edKolUpak->setText(u"60"_s);
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        form->sbSaveOneKard->click();
        QCOMPARE(catalogue->feeds().size(), 2);
        const json sent = json::parse(catalogue->feeds().last().toStdString());
        QCOMPARE(QString::fromStdString(sent.at(0).value("good_id", json()).dump()), id);
        QVERIFY(!sent.at(0).contains("gtin"));
        QVERIFY2(prompt->texts().value(1).startsWith(u"Черновик карточки"_s),
                 qPrintable(prompt->texts().join(u" | "_s)));
    }

    // A card saved as a draft with "Дополнительные реквизиты" described, read back from
    // the card list in a fresh form (the program started again), shows its storage,
    // sizes, weight and regulation under the ticked switch; its change saved as a draft
    // keeps every one of them.
    void aReadBackCardKeepsItsAdditionalDetails()
    {
        catalogue->keepFeeds();
        fillCard();
        form->cbNotMandat->click();
        const QList<std::pair<QLineEdit*, QString>> typed{
            {form->edMinT, u"+5"_s},   {form->edMaxT, u"+25"_s},   {form->edMinWet, u"10"_s},
            {form->edMaxWet, u"75"_s}, {form->edWidth, u"10"_s},   {form->edHeigh, u"20"_s},
            {form->edDepth, u"5"_s},   {form->edVolum, u"1000"_s}, {form->edBrutto, u"0.5"_s}};
        for (const auto& [edit, text] : typed)
            edit->setText(text);
        form->cbStandart->setCurrentIndex(1);
        const QString standard = form->cbStandart->currentText();
        form->sbSaveOneKard->click();
        QCOMPARE(catalogue->feeds().size(), 1);
        const QMap<int, QString> first = feedAttrs(catalogue->feeds().first());

        form = std::make_unique<TNC_bio_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->FormActivate();
        form->FormShow();
        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        QVERIFY(!form->edGoodId->text().isEmpty());
        QVERIFY(showsOptionalDetails(*form));
        QCOMPARE(form->edMinT->text(), u"+5"_s);
        QCOMPARE(form->edMaxWet->text(), u"75"_s);
        QCOMPARE(form->edBrutto->text(), u"0.5"_s);
        QCOMPARE(form->cbStandart->currentText(), standard);

        form->edKolUpak->setText(u"60"_s);
        const QMap<int, QString> changed = sendChange(*prompt, *form->sbSaveOneKard, *catalogue);
        QCOMPARE(catalogue->feeds().size(), 2);
        QCOMPARE(changed.value(25), u"60"_s);
        for (int id : {790, 791, 820, 13863, 2437, 2438, 2439, 2440, 13756, 13836}) {
            QVERIFY2(!first.value(id).isEmpty(), qPrintable(QString::number(id)));
            QVERIFY2(changed.value(id) == first.value(id), qPrintable(QString::number(id)));
        }
    }

    // A card saved as a draft, read back another day in a fresh form from the list,
    // changed and sent by "Отправить одну карточку на модерацию" goes as that card's edit
    // with the change and its code, never as a bare move of the catalogue's version.
    void aChangedCardGoesToModerationAsItsEdit()
    {
        catalogue->keepFeeds();
        fillCard();
        form->sbSaveOneKard->click();
        QCOMPARE(catalogue->feeds().size(), 1);

        form = std::make_unique<TNC_bio_frm>();
        wireCardHost(*form, [] { return kInn; });
        form->pause = [this](int ms) { pauses << ms; };
        form->FormActivate();
        form->FormShow();
        QVERIFY(openListedCard(*form, *prompt, u"4600000000017"_s));
        const QString id = form->edGoodId->text();
        QVERIFY(!id.isEmpty());
        form->edKolUpak->setText(u"60"_s);
        prompt->clearRecord();
        prompt->expectAnswer(platform::ModalResult::OK); // change the existing card
        form->sbModerationOne->click();
        QCOMPARE(catalogue->feeds().size(), 2);
        const json sent = json::parse(catalogue->feeds().last().toStdString()).at(0);
        QCOMPARE(QString::fromStdString(sent.value("good_id", json()).dump()), id);
        QCOMPARE(sent.value("moderation", -1), 1);
        QVERIFY(!sent.contains("gtin"));
        QMap<int, std::string> attrs;
        for (const json& a : sent.at("good_attrs"))
            attrs.insert(a.at("attr_id").get<int>(), a.at("attr_value").get<std::string>());
        QCOMPARE(attrs.value(25), std::string("60"));
        QCOMPARE(attrs.value(13933), std::string("1204009000"));
        for (const testsupport::RecordedRequest& r : http->requests())
            QVERIFY(r.path != "/v3/feed-moderation"_L1);
        QCOMPARE(prompt->texts().mid(0, 2),
                 (QStringList{u"Вы действительно хотите внести изменения в существующую карточку?"_s,
                              u"Карточка товара успешно создана и отправлена на модерацию. Присвоен feed_id "
                              u"feed-2"_s}));
    }

    // A veterinary card from the editor: the share as the type of 23503; from the table:
    // the share with "%", the code always, the quantity after the controlled part.
    void veterinaryCard()
    {
        fillCard();
        vet();
        form->sbSaveOneKardClick();
        const QString name = u"Биологически активная добавка, семена льна, 500 мг, капсулы"_s;
        const QString vetAttrs = attr(23502, u"2"_s, u"г"_s) + u","_s + attr(23503, u"Рыбий жир"_s, u"25"_s) +
                                 u","_s + attr(15964, u"guid-entity"_s) + u","_s +
                                 attr(15967, u"guid-plant"_s);
        QCOMPARE(QString::fromUtf8(lastFeed()),
                 u"[{\"gtin\":\"4600000000017\",\"moderation\":0,\"tnved\":\"1204009000\",\"brand\":\"Без "
                 u"товарного знака\",\"categories\":[239091],\"good_name\":\""_s +
                     name + u"\",\"good_attrs\":["_s + attr(2478, name) + u","_s +
                     attr(2504, u"Без товарного знака"_s) + u","_s + common(u"1204009000"_s) + u","_s +
                     attr(23501, u"ДА"_s) + u","_s + vetAttrs + u"]}]"_s);

        form->edKolUpak->setText(u"60"_s);
        // The new card sent left its GTIN behind; the table's card goes by it given again.
        form->acGtinBox->setEditText(u"4600000000017"_s);
        form->sbSaveGtinClick();
        form->sgNK->setCells(29, 1, u"888"_s);
        prompt->expectAnswer(platform::ModalResult::OK); // send all to moderation?
        form->sbAllModerationClick();
        const QString tableVet = attr(23502, u"2"_s, u"г"_s) + u","_s +
                                 attr(23503, u"Рыбий жир"_s, u"25%"_s) + u","_s +
                                 attr(15964, u"guid-entity"_s) + u","_s + attr(15967, u"guid-plant"_s);
        QStringList tableAttrs = common(u"1204009000"_s).split(u"},{"_s);
        QCOMPARE(QString::fromUtf8(lastFeed()),
                 u"[{\"good_id\":888,\"moderation\":1,\"good_name\":\""_s + name + u"\",\"good_attrs\":["_s +
                     attr(2478, name) + u","_s + attr(2504, u"Без товарного знака"_s) + u","_s +
                     common(u"1204009000"_s) + u","_s + attr(23501, u"ДА"_s) + u","_s + tableVet + u","_s +
                     attr(25, u"60"_s, u"шт."_s) + u"]}]"_s);
        Q_UNUSED(tableAttrs);
    }

    // A set: its members and the set attribute 17 alone.
    void setCard()
    {
        fillCard();
        form->cbTovarGtin->setCurrentIndex(form->cbTovarGtin->findText(u"Набор"_s));
        form->cbTovarGtinSelect();
        form->acGtinBox->setEditText(u"4600000000024"_s);
        form->ckbMy->setChecked(true);
        form->mmNK->setPlainText(u"Набор БАД"_s);
        form->sgNabor->setCells(0, 1, u"4600000000017"_s);
        form->sgNabor->setCells(1, 1, u"2"_s);
        form->sbSaveOneKardClick();
        QCOMPARE(
            QString::fromUtf8(lastFeed()),
            u"[{\"is_set\":1,\"gtin\":\"4600000000024\",\"moderation\":0,\"tnved\":\"1204009000\","
            u"\"brand\":\"Без товарного знака\",\"good_name\":\"Набор БАД\",\"set_gtins\":[{\"quantity\":2,"
            u"\"gtin\":\"4600000000017\"}],\"good_attrs\":[{\"attr_id\":23768,\"attr_value\":17}]}]"_s);
    }

    // A card of the participant's list read into the editors (a double click on the list):
    // its group and code, the memos, the units by their words, the veterinary panel with
    // the share less its "%", and the optional tab for its country while the first page
    // stays shown. A unit or share the form does not know chooses nothing or gives 0, and
    // a card without veterinary control or country hides the panel and the tab.
    void catalogueCardIntoEditor()
    {
        const auto attrs = [](const QStringList& list) {
            json out = json::array();
            for (const QString& a : list) {
                const QStringList p = a.split(u'/');
                json one{{"attr_id", p[0].toInt()}, {"attr_value", p[1].toStdString()}};
                if (p.size() > 2)
                    one["attr_value_type"] = p[2].toStdString();
                out.push_back(one);
            }
            return out;
        };
        const auto card = [](const QString& gtin, int id, const json& goodAttrs) {
            return json{
                {"good_id", id},
                {"good_name", "Лецитин в капсулах"},
                {"brand_name", "Фирма"},
                {"good_status", "published"},
                {"identified_by", json::array({json{{"value", gtin.toStdString()}, {"type", "gtin"}}})},
                {"good_attrs", goodAttrs}};
        };
        catalogue->store().add(card(u"4600000000017"_s, 700001,
                                    attrs({u"13933/2923200000"_s,
                                           u"2504/Фирма"_s,
                                           u"22311/0.5/г"_s,
                                           u"25/30/пакетиков"_s,
                                           u"15776/КАПСУЛЫ"_s,
                                           u"2710/ФЛАКОН"_s,
                                           u"2713/СТЕКЛО"_s,
                                           u"15281/ЛЕЦИТИН"_s,
                                           u"21505/ДА"_s,
                                           u"22305/Источник фосфолипидов"_s,
                                           u"629/По 1 капсуле"_s,
                                           u"2483/Лецитин подсолнечный"_s,
                                           u"22287/24/мес"_s,
                                           u"22308/В сухом месте"_s,
                                           u"4404/123-2020/ту"_s,
                                           u"23765/RU.77.99.11.003.R.000001.01.23"_s,
                                           u"23501/ДА"_s,
                                           u"23502/2/г"_s,
                                           u"23503/Рыбий жир/25%"_s,
                                           u"15964/guid-entity"_s,
                                           u"15967/guid-plant"_s,
                                           u"2630/США"_s})));
        catalogue->store().add(card(u"4600000000024"_s, 700002,
                                    attrs({u"2504/Фирма"_s, u"22311/1/т"_s, u"23501/НЕТ"_s, u"23502/5/кг"_s,
                                           u"23503/Масло/много"_s})));
        form->show();
        const auto open = [&](const QString& gtin) {
            form->ModeNK = u"AL"_s;
            form->sgNK->setColCount(9);
            form->sgNK->setRowCount(2);
            form->sgNK->setCells(1, 1, gtin);
            form->sgNK->setRow(1);
            form->sgNKDblClick();
        };
        open(u"4600000000017"_s);
        QCOMPARE(http->last().path, u"/v3/feed-product"_s);
        QCOMPARE(http->last().query, u"gtin=4600000000017"_s);
        QCOMPARE(prompt->texts(), QStringList());
        QVERIFY(form->cbTnved_G->currentText().startsWith(u"2923"_s));
        QCOMPARE(form->edTNVED->currentText(), u"2923200000: Лецитины и фосфоаминолипиды прочие"_s);
        QCOMPARE(form->edTNVED->toolTip(), form->edTNVED->currentText());
        QCOMPARE(form->cbTovarGtin->currentText(), u"Единица товара"_s);
        QCOMPARE(form->acGtinBox->currentText(), u"4600000000017"_s);
        QVERIFY(!form->acGtinBox->isEnabled());
        QCOMPARE(form->edGoodId->text(), u"700001"_s);
        QVERIFY(form->ckbMy->isChecked());
        QCOMPARE(form->mmNK->toPlainText(), u"Лецитин в капсулах"_s);
        QCOMPARE(form->ACcbBrand->currentText(), u"Фирма"_s);
        const QList<std::pair<QString, QString>> texts{
            {form->edVolume->text(), u"0.5"_s},
            {form->edKolUpak->text(), u"30"_s},
            {form->edFormVip->text(), u"КАПСУЛЫ"_s},
            {form->ACcbVid->currentText(), u"ФЛАКОН"_s},
            {form->AcCbBox->currentText(), u"СТЕКЛО"_s},
            {form->cbTipTNVed->currentText(), u"ЛЕЦИТИН"_s},
            {form->edOblast->toPlainText(), u"Источник фосфолипидов"_s},
            {form->mRekom->toPlainText(), u"По 1 капсуле"_s},
            {form->mSostav->toPlainText(), u"Лецитин подсолнечный"_s},
            {form->edSrok->text(), u"24"_s},
            {form->mUslovia->toPlainText(), u"В сухом месте"_s},
            {form->edGost->text(), u"123-2020"_s},
            {form->edSGR->text(), u"RU.77.99.11.003.R.000001.01.23"_s},
            {form->edMassa->text(), u"2"_s},
            {form->edXC_tovar->text(), u"Рыбий жир"_s},
            {form->edXC->text(), u"guid-entity"_s},
            {form->edXS_adr->text(), u"guid-plant"_s},
            {form->cbEi->currentText(), u"г"_s},
            {form->cbColUpak->currentText(), u"пакетиков"_s},
            {form->cbEdSrok->currentText(), u"мес"_s},
            {form->cbGost->currentText(), u"ТУ"_s},
            {form->cbMassa->currentText(), u"г"_s},
            {form->ACcbCountry->currentText(), u"840: СОЕДИНЕННЫЕ ШТАТЫ (US|USA)"_s},
        };
        for (const auto& [shown, expected] : texts)
            QCOMPARE(shown, expected);
        QCOMPARE(form->udXc->value(), 25);
        QCOMPARE(form->edDolya->text(), u"25"_s);
        QVERIFY(form->cbBad->isChecked());
        QVERIFY(form->ckbVetis->isChecked());
        QVERIFY(form->pVetDop->isVisible());
        QVERIFY(form->pBigRek->isVisible());
        QVERIFY(form->cbNotMandat->isChecked());
        QVERIFY(form->PageControl1->isTabVisible(form->PageControl1->indexOf(form->tsDop)));
        QCOMPARE(form->PageControl1->currentIndex(), 0);

        // Read over the first card, without clearing: what the second card lacks stays.
        QVERIFY(form->GetOneTovarGS1(u"4600000000024"_s, 1));
        QCOMPARE(prompt->texts(), QStringList());
        QCOMPARE(form->edGoodId->text(), u"700002"_s);
        QCOMPARE(form->edVolume->text(), u"1"_s);
        QCOMPARE(form->cbEi->currentIndex(), -1);
        QCOMPARE(form->cbMassa->currentIndex(), -1);
        QCOMPARE(form->udXc->value(), 0);
        QCOMPARE(form->edXC_tovar->text(), u"Масло"_s);
        QCOMPARE(form->edGost->text(), u"123-2020"_s);
        QVERIFY(!form->ckbVetis->isChecked());
        QVERIFY(!form->pVetDop->isVisible());
        // The country left in its box is the first card's: the second holds nothing under
        // the switch, and its change carries none of it.
        QVERIFY(!form->cbNotMandat->isChecked());
        QCOMPARE(form->ACcbCountry->currentText(), u"840: СОЕДИНЕННЫЕ ШТАТЫ (US|USA)"_s);
    }

    // The catalogue's cards read back into the listed rows: the status, the kind, the
    // category, every attribute into its column, the share with its "%", the country code.
    void readBack()
    {
        const QStringList titles = form->profile().layouts.value(u"AL"_s).titles;
        form->sgNK->setColCount(int(titles.size()));
        form->sgNK->setRowCount(4);
        form->sgNK->setRows(0, titles);
        form->sgNK->setRows(1, {u"1"_s, u"4600000000017"_s, u"Лён"_s, u"Бренд"_s, u"Опубликована"_s,
                                u"Опубликована"_s, u"555"_s, u"01.01.2024"_s, u"10:00"_s});
        form->sgNK->setRows(2, {u"2"_s, u"4600000000024"_s, u"Другой"_s, u"Бренд"_s, u"Черновик"_s,
                                u"Черновик"_s, u"556"_s, u"01.01.2024"_s, u"10:00"_s});
        form->sgNK->setRows(3, {u"3"_s, u"4600000000031"_s, u"Без кода"_s, u"Бренд"_s, u"Черновик"_s,
                                u"Черновик"_s, u"557"_s, u"01.01.2024"_s, u"10:00"_s});
        const json answer = {
            {"result",
             json::array(
                 {json{{"good_id", 557},
                       {"good_name", "Без кода"},
                       {"good_status", "draft"},
                       {"good_attrs", json::array({json{{"attr_id", 15776}, {"attr_value", "ПОРОШОК"}}})}},
                  json{
                      {"good_id", 555},
                      {"good_name", "Лён в капсулах"},
                      {"brand_name", "Фирма"},
                      {"good_status", "published"},
                      {"is_tech_gtin", 1},
                      {"categories", json::array({json{{"cat_name", "Биологически активные добавки (БАД)"}},
                                                  json{{"cat_name", "12 Прочее"}}})},
                      {"good_attrs",
                       json::array(
                           {json{{"attr_id", 13933}, {"attr_value", "1204009000"}},
                            json{{"attr_id", 22311}, {"attr_value", "500"}, {"attr_value_type", "мг"}},
                            json{{"attr_id", 23503}, {"attr_value", "Рыбий жир"}, {"attr_value_type", "25%"}},
                            json{{"attr_id", 25}, {"attr_value", "60"}, {"attr_value_type", "шт."}},
                            json{{"attr_id", 2630}, {"attr_value", "США"}}})}}})}};
        form->ParseRekNK(QString::fromStdString(answer.dump()));
        const QStringList row = form->sgNK->Rows(1);
        QCOMPARE(row.value(0), u"1204009000"_s);
        QCOMPARE(row.value(1), u"Лён в капсулах"_s);
        QCOMPARE(row.value(2), u"Фирма"_s);
        QCOMPARE(row.value(3), u"мг"_s);
        QCOMPARE(row.value(4), u"500"_s);
        QCOMPARE(row.value(5), QString()); // emptied, no attribute
        QCOMPARE(row.value(22), u"25%"_s);
        QCOMPARE(row.value(23), u"Рыбий жир"_s);
        QCOMPARE(row.value(26), u"4600000000017"_s);
        QCOMPARE(row.value(27), u"Техническая карточка"_s);
        QCOMPARE(row.value(28), u"Биологически активные добавки (БАД)"_s);
        QCOMPARE(row.value(29), u"555"_s);
        QCOMPARE(row.value(30), u"US"_s);
        QCOMPARE(row.value(31), u"60"_s);
        QCOMPARE(row.value(32), u"шт."_s);
        QCOMPARE(row.value(33), u"Опубликована"_s);
        // The card not in the answer keeps its row.
        QCOMPARE(form->sgNK->Cells(2, 2), u"Другой"_s);
        // A card without a code leaves column 0 with what the list held there.
        QCOMPARE(form->sgNK->Cells(0, 3), u"3"_s);
        QCOMPARE(form->sgNK->Cells(5, 3), u"ПОРОШОК"_s);
        QCOMPARE(form->sgNK->Cells(26, 3), u"4600000000031"_s);

        // The GTIN list: the header of a new file and the card's line; the row whose card
        // did not come has no GTIN and no line.
        Shoes::KodTG = u"bio"_s;
        QVERIFY(form->SaveRekTxt());
        QFile list(GtinList::listFile(form->profile().groupCaption, u"bio"_s, kInn));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(platform::fromCp1251(list.readAll()),
                 u"№;GTIN;\"Наименование товара\";\"Товарный знак\";\"Тип продукта\";\"Тип упаковки\";"
                 u"\"Материал упаковки\";\"Форма выпуска\";\"Объем/вес единицы\";\"Срок годности\";"
                 u"\"ИНН произв.\";Страна;\"ТН ВЭД 10\";\"Состав продукта\";Рекомендации;"
                 u"\"Область применения\";\"Условия хранения\";\"Статус карточки\";Признак;\r\n"
                 u"0;04600000000017;\"Лён в капсулах\";\"Фирма\";\"\";\"\";\"\";\"\";\"500 мг\";\" \";"
                 u"\"7707083893\";\"US\";\"1204009000\";\"\";\"\";\"\";\"\";\"\";"
                 u"\"Техническая карточка\";\" \";\r\n"
                 u"0;04600000000031;\"Без кода\";\"\";\"\";\"\";\"\";\"ПОРОШОК\";\" \";\" \";"
                 u"\"7707083893\";\"\";\"3\";\"\";\"\";\"\";\"\";\"\";\"Единица товара\";\" \";\r\n"_s);

        // The row read back loads into the editors with its share.
        form->ModeNK = u"TK"_s;
        form->sgNK->setCells(28, 1, u"Биологически активные добавки (БАД)"_s);
        form->sgNK->setRow(1);
        form->sgNKClick();
        QCOMPARE(form->udXc->value(), 25);
        QCOMPARE(form->ACcbCountry->currentText().left(4), u"840:"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestBioSend)
#include "tst_biosend.moc"
