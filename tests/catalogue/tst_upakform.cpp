#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/UpakForm.h"
#include "catalogue/core/UpakUnit.h"
#include "common/Shoes.h"
#include "platform/IniFile.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/PromptFixture.h"
#include "support/TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

using namespace Qt::StringLiterals;
using platform::ModalResult;

namespace {

// A card form with a packaging table, as the groups with packaging levels have one.
struct PackagingProbe : UpakUnit::PackagingTable
{
    platform::StringGrid grid;
    QLineEdit feed;
    QToolButton send;
    PackagingProbe()
    {
        grid.setColCount(6);
        grid.setRowCount(2);
        grid.setRows(0, {u"ГТИН"_s, u"Кол-во"_s, u"Тип"_s, u"Наименование упаковки"_s, u"ГТИН в упаковке"_s});
        grid.setRows(1, {u"04601234567893"_s, u"1"_s, u"Потребительская"_s, u"Масло моторное"_s, QString(),
                         u"Опубликована"_s});
        send.hide();
    }
    platform::StringGrid* sgUpak() override { return &grid; }
    QLineEdit* edFeed() override { return &feed; }
    QWidget* sbUpakModeration() override { return &send; }
};

// The GS1 check digit computed here on its own: weights 1 and 3 from the left of a
// 13-digit body, 3 on the odd positions counted from 1.
QChar checkDigit(const QString& body)
{
    int odd = 0, even = 0;
    for (int i = 0; i < body.size(); ++i)
        (i % 2 == 0 ? odd : even) += body[i].digitValue();
    return QChar(u'0' + (10 - (odd * 3 + even) % 10) % 10);
}

} // namespace

// The packaging-level dialog against the fake catalogue and a small card form with a
// packaging table.
class TestUpakForm : public QObject, protected testsupport::PromptFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<testsupport::FakeCatalogue> catalogue;
    std::unique_ptr<PackagingProbe> probe;
    std::unique_ptr<TUpakForm> form;

    // The dialog as the opening form leaves it for a new level of its card.
    void open(const QString& level)
    {
        form->edGoodId->setText(u"123456"_s);
        form->cbGtinUpak->clear();
        form->cbGtinUpak->addItem(u"04601234567893"_s);
        form->mmName->setPlainText(u"Масло моторное"_s);
        form->cbLevel->setCurrentText(level);
        form->cbLevelSelect();
    }

private slots:
    void init()
    {
        startSession();
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<testsupport::FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        Shoes::TokenCRPT = u"operator-token-0123456789"_s;
        Shoes::KodTG = u"toys"_s;
        probe = std::make_unique<PackagingProbe>();
        UpakUnit::packagingForms.insert(u"toys"_s, probe.get());
        form = std::make_unique<TUpakForm>();
    }
    void cleanup()
    {
        form.reset();
        UpakUnit::packagingForms.clear();
        probe.reset();
        catalogue.reset();
        http.reset();
        NK_ALL::setFeedClock({});
        endSession();
    }

    // Transport GTINs: the indicator digit, the first 12 digits of the contents GTIN
    // (13 digits, or 14 without the leading one), the check digit; other lengths none.
    void transportGtin_data()
    {
        QTest::addColumn<QString>("contents");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("body"); // empty: no GTIN
        QTest::newRow("14 digits") << u"04601234567893"_s << u"1"_s << u"1460123456789"_s;
        QTest::newRow("13 digits") << u"4601234567893"_s << u"1"_s << u"1460123456789"_s;
        QTest::newRow("indicator 9") << u"04750000000010"_s << u"9"_s << u"9475000000001"_s;
        QTest::newRow("12 digits") << u"460123456789"_s << u"1"_s << QString();
        QTest::newRow("letters") << u"46012345678AB"_s << u"1"_s << QString();
    }
    void transportGtin()
    {
        QFETCH(QString, contents);
        QFETCH(QString, prefix);
        QFETCH(QString, body);
        const std::optional<QString> gtin = UpakUnit::TransportGtin(contents, prefix);
        QCOMPARE(gtin.has_value(), !body.isEmpty());
        if (gtin)
            QCOMPARE(*gtin, body + checkDigit(body));
    }

    // Through the dialog: the GTIN is computed and the edit locked; a contents GTIN
    // that gives no 13-digit body is refused with a message, nothing computed.
    void generatesTransportGtin()
    {
        open(u"Транспортная"_s);
        QVERIFY(!form->cbPrefix->isHidden());
        form->cbPrefix->setCurrentText(u"3"_s);
        QVERIFY(form->sbGenerateClick());
        QCOMPARE(form->edGtinUpak->text(), u"3460123456789"_s + checkDigit(u"3460123456789"_s));
        QVERIFY(!form->edGtinUpak->isEnabled());
        form->cbGtinUpak->setItemText(0, u"460123"_s);
        form->cbPrefixSelect();
        QVERIFY(!form->sbGenerateClick());
        QVERIFY(form->edGtinUpak->text().isEmpty());
        QCOMPARE(
            prompt->lastText(),
            u"ГТИН вложений должен состоять из 13 или 14 цифр. ГТИН транспортной упаковки не рассчитан"_s);
        QCOMPARE(catalogue->generateCalls(), 0);
    }

    // A group pack's GTIN from the catalogue; a refusal shows its reason and closes.
    void groupGtinFromCatalogue()
    {
        open(u"Групповая"_s);
        QVERIFY(form->cbPrefix->isHidden());
        catalogue->setDrafts({u"04609999999993"_s});
        form->show();
        QVERIFY(form->sbGenerateClick());
        QCOMPARE(form->edGtinUpak->text(), u"04609999999993"_s);
        QVERIFY(!form->edGtinUpak->isEnabled());
        QVERIFY(form->isVisible());

        catalogue->setDrafts({}, u"Превышен лимит генерации GTIN"_s);
        QVERIFY(!form->sbGenerateClick());
        QCOMPARE(prompt->lastText(),
                 u"Превышен лимит генерации GTIN\r\nВы не можете создавать карточки упаковок"_s);
        QVERIFY(!form->isVisible());
    }

    // A failed generation inside the check stops the action: nothing is added.
    void failedGenerationStopsAdding()
    {
        open(u"Групповая"_s);
        form->edKolUpak->setText(u"6"_s);
        catalogue->setDrafts({}, u"Нет прав"_s);
        prompt->expectAnswer(ModalResult::OK);
        form->sbAddTabClick();
        QCOMPARE(prompt->texts(), (QStringList{u"Вы не указали ГТИН упаковки. Сгенерировать новый ГТИН?"_s,
                                               u"Нет прав\r\nВы не можете создавать карточки упаковок"_s}));
        QCOMPARE(probe->grid.RowCount(), 2);
        QVERIFY(probe->send.isHidden());
    }

    // The quantity writes "nХ" after the name and replaces it, never stacking; the
    // one-shot box leaves the name alone once; digits only.
    void nameFollowsQuantity()
    {
        open(u"Групповая"_s);
        QTest::keyClicks(form->edKolUpak, u"1"_s);
        QCOMPARE(form->mmName->toPlainText(), u"Масло моторное 1Х"_s);
        QTest::keyClicks(form->edKolUpak, u"a2"_s);
        QCOMPARE(form->edKolUpak->text(), u"12"_s);
        QCOMPARE(form->mmName->toPlainText(), u"Масло моторное 12Х"_s);
        form->cbNoCange->setChecked(true);
        form->edKolUpak->setText(u"24"_s);
        QCOMPARE(form->mmName->toPlainText(), u"Масло моторное 12Х"_s);
        QVERIFY(!form->cbNoCange->isChecked());
        form->edKolUpak->setText(u"36"_s);
        QCOMPARE(form->mmName->toPlainText(), u"Масло моторное 36Х"_s);
        QCOMPARE(UpakUnit::NameWithQuantity(u" КоробкаХ "_s, u"5"_s), u"КоробкаХ"_s);
    }

    // Adding to the table: a new row "Новая", the same GTIN again replaces its row
    // (status back to "Новая"); the send button shows; the dialog empties for the next.
    void addsRowsToTable()
    {
        open(u"Транспортная"_s);
        form->edGtinUpak->setText(u"14601234567890"_s);
        form->edKolUpak->setText(u"12"_s);
        if (qEnvironmentVariableIsSet("TEXTORIAN_SCREENSHOTS")) {
            form->show();
            form->grab().save(
                QDir(qEnvironmentVariable("TEXTORIAN_SCREENSHOTS")).filePath(u"UpakForm.png"_s));
        }
        form->sbAddTabClick();
        QCOMPARE(probe->grid.RowCount(), 3);
        QCOMPARE(probe->grid.Rows(2),
                 (QStringList{u"14601234567890"_s, u"12"_s, u"Транспортная"_s, u"Масло моторное 12Х"_s,
                              u"04601234567893"_s, u"Новая"_s}));
        QVERIFY(!probe->send.isHidden());
        QVERIFY(form->edGtinUpak->text().isEmpty());
        QVERIFY(form->edKolUpak->text().isEmpty());

        probe->grid.setCells(5, 2, u"Опубликована"_s);
        form->mmName->setPlainText(u"Коробка"_s);
        form->edGtinUpak->setText(u"14601234567890"_s);
        form->edKolUpak->setText(u"24"_s);
        form->sbAddTabClick();
        QCOMPARE(probe->grid.RowCount(), 3);
        QCOMPARE(probe->grid.Rows(2), (QStringList{u"14601234567890"_s, u"24"_s, u"Транспортная"_s,
                                                   u"Коробка 24Х"_s, u"04601234567893"_s, u"Новая"_s}));
    }

    void checksBeforeAdding_data()
    {
        QTest::addColumn<QString>("gtin");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("message");
        QTest::newRow("no package GTIN")
            << QString() << u"5"_s << u"Вы не указали номер упаковки. Введите его или сгенерируйте"_s;
        QTest::newRow("no quantity") << u"14601234567890"_s << QString()
                                     << u"Вы не указали количество в упаковке"_s;
    }
    void checksBeforeAdding()
    {
        QFETCH(QString, gtin);
        QFETCH(QString, quantity);
        QFETCH(QString, message);
        open(u"Транспортная"_s);
        form->edGtinUpak->setText(gtin);
        form->edKolUpak->setText(quantity);
        form->sbAddTabClick();
        QCOMPARE(prompt->lastText(), message);
        QCOMPARE(probe->grid.RowCount(), 2);
        QCOMPARE(http->count(), 0);
    }

    // Sending: the feed in the catalogue's key order with the name's quote escaped, its
    // id in feed.ini and in the opening form, the messages, then the feed's status.
    void sendsLevel_data()
    {
        QTest::addColumn<bool>("moderation");
        QTest::newRow("moderation") << true;
        QTest::newRow("draft") << false;
    }
    void sendsLevel()
    {
        QFETCH(bool, moderation);
        open(u"Групповая"_s);
        form->mmName->setPlainText(u"Масло \"Мотор\""_s);
        form->edGtinUpak->setText(u"04609999999993"_s);
        form->edKolUpak->setText(u"6"_s);
        catalogue->setFeedStatus(u"feed-1"_s, {{"status", "Received"}});
        NK_ALL::setFeedClock([] { return QDateTime(QDate(2026, 12, 14), QTime(17, 5, 0)); });
        moderation ? form->sbSendModerationClick() : form->sbSendDraftClick();
        // The feed as the catalogue expects it, "%M" standing for the moderation flag.
        QFile expected(QStringLiteral(TEST_DATA_DIR "/catalogue/packaging_feed.json"));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        QCOMPARE(catalogue->feeds(),
                 QList<QByteArray>{expected.readAll().replace("%M", moderation ? "1" : "0")});
        QCOMPARE(
            prompt->texts(),
            (QStringList{
                moderation ? u"Упаковка успешно создана и отправлена на модерацию. Присвоен feed_id feed-1"_s
                           : u"Упаковка добавлена в черновик карточки. Присвоен feed_id feed-1"_s,
                u"Статус фида: На модерации"_s}));
        QCOMPARE(probe->feed.text(), u"feed-1"_s);
        const QString key = NK_ALL::FeedKey(QDateTime(QDate(2026, 12, 14), QTime(17, 5, 0)));
        QCOMPARE(IniFiles::TIniFile(home->file(u"feed.ini"_s)).ReadString(u"active feed"_s, key, QString()),
                 u"feed-1"_s);
    }

    // A card without its catalogue id is not sent: the feed would describe no card.
    void sendsNothingWithoutCardId()
    {
        open(u"Групповая"_s);
        form->edGoodId->setText(u"12a"_s);
        form->edGtinUpak->setText(u"04609999999993"_s);
        form->edKolUpak->setText(u"6"_s);
        form->sbSendModerationClick();
        QVERIFY(catalogue->feeds().isEmpty());
        QCOMPARE(prompt->texts().size(), 1);
    }

    // The levels of a card go as one feed only when the card id and every multiplier
    // are numbers: anything else would not be the card's JSON.
    void levelsFeedRefusesNonNumbers_data()
    {
        QTest::addColumn<QString>("goodId");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<int>("badRow"); // -2: the feed is made
        QTest::newRow("numbers") << u" 123456 "_s << u"10"_s << -2;
        QTest::newRow("card id") << u"12a"_s << u"10"_s << -1;
        QTest::newRow("multiplier") << u"123456"_s << u"1O"_s << 1;
        QTest::newRow("empty multiplier") << u"123456"_s << QString() << 1;
    }
    void levelsFeedRefusesNonNumbers()
    {
        QFETCH(QString, goodId);
        QFETCH(QString, quantity);
        QFETCH(int, badRow);
        const QList<UpakUnit::AddedLevel> levels{
            {u"04601234567893"_s, u"6"_s, u"Групповая"_s, u"Блок"_s, u"04601234567800"_s},
            {u"14601234567890"_s, quantity, u"Транспортная"_s, u"Короб"_s, u"04601234567893"_s}};
        int bad = -2;
        const std::optional<QString> feed =
            UpakUnit::LevelsFeedJson(goodId, u"04601234567800"_s, levels, &bad);
        QCOMPARE(bad, badRow);
        QCOMPARE(feed.has_value(), badRow == -2);
        if (feed)
            QVERIFY(feed->startsWith(u"[{\"good_id\":123456,\"moderation\":1,"_s));
    }

    // The captions of the catalogue's level codes; a code it does not know as it is.
    void levelCaptions()
    {
        QCOMPARE(UpakUnit::LevelUpakText(u"trade-unit"_s), u"Потребительская"_s);
        QCOMPARE(UpakUnit::LevelUpakText(u"inner-pack"_s), u"Групповая"_s);
        QCOMPARE(UpakUnit::LevelUpakText(u"box"_s), u"Транспортная"_s);
        QCOMPARE(UpakUnit::LevelUpakText(u"layer"_s), u"Слой на паллете"_s);
        QCOMPARE(UpakUnit::LevelUpakText(u"pallet"_s), u"Паллета"_s);
        QCOMPARE(UpakUnit::LevelUpakText(u"metro-unit"_s), u"Метро-юнит"_s);
        QCOMPARE(UpakUnit::LevelUpakText(u"show-pack"_s), u"Шоу-пак"_s);
        QCOMPARE(UpakUnit::LevelUpakText(u"crate"_s), u"crate"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestUpakForm)
#include "tst_upakform.moc"
