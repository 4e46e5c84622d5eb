/*
 * Runs the program's clothing form against a fake catalogue, once to list and sign cards and once
 * to check a table filled by hand. Each test gets a fresh HTTP service, catalogue and signed
 * session from init, and cleanup takes them down. The tests call the click handlers directly, then
 * read the outcome from the grid, the catalogue's records and the recorded prompts.
 */
#include "app/Markirovka.h"
#include "catalogue/lp/NC_lp_frm.h"
#include "common/AppSettings.h"
#include "common/Shoes.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/SignedSessionFixture.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>

#include <nlohmann/json.hpp>

using namespace Qt::StringLiterals;
using testsupport::FakeCatalogue;

// The clothing form inside the program: its cards are signed with the session
// window's certificate and tool "1" checks codes against the group's own picker tree.
class TestCardPublishWiring : public QObject, protected testsupport::SignedSessionFixture
{
    Q_OBJECT

    std::unique_ptr<testsupport::FakeHttpService> http;
    std::unique_ptr<FakeCatalogue> catalogue;

private slots:
    void init()
    {
        QVERIFY(startSignedSession());
        http = std::make_unique<testsupport::FakeHttpService>();
        catalogue = std::make_unique<FakeCatalogue>(*http);
        home->pointHostAt(u"NationalCatalog"_s, *http);
        // The thumbprint is in the settings before createForms runs, and the token and INN are set
        // before the form is shown.
        AppSettings::write(AppSettings::ThumbPrint, signer->thumbprint());
        createForms();
        Shoes::TokenCRPT = u"operator-token"_s;
        Markirovka->INN_CZ->setText(u"7707083893"_s);
        NC_lp_frm->FormShow();
    }
    void cleanup()
    {
        // The session ends while the service its host points at still exists; the catalogue then
        // goes before the HTTP service it was built on.
        endSignedSession();
        catalogue.reset();
        http.reset();
    }

    void cardsAreSignedWithTheSessionCertificate()
    {
        catalogue->setListed(FakeCatalogue::waitingGoods(3));
        NC_lp_frm->cbStatusNK->setCurrentIndex(0);
        NC_lp_frm->sbGetAllClick();
        // The header row plus three listed goods.
        QCOMPARE(NC_lp_frm->sgNK->RowCount(), 4);
        NC_lp_frm->sbSignAllClick();
        // All three signatures travel in a single upload.
        QCOMPARE(catalogue->uploads().size(), 1);
        QCOMPARE(catalogue->signaturesVerified(), 3);
        QVERIFY(prompt->texts().contains(u"Все карточки успешно подписаны"_s));
    }

    void toolOneReadsTheGroupsPickerTree()
    {
        platform::StringGrid& g = *NC_lp_frm->sgNK;
        NC_lp_frm->ModeNK = u"TK"_s;
        // Columns 0 to 10 hold the data, with the code in column 9.
        g.setColCount(11);
        g.setRowCount(3);
        g.setRows(0, {u"Количество"_s, u"Вид изделия"_s, u"Целевой пол"_s});
        g.setRows(1, {u"1"_s, u"ПЛАТЬЕ"_s, u"ЖЕНСКИЙ"_s, u"Бренд"_s, u"A1"_s, u"красный"_s, u"РОССИЯ"_s,
                      u"44"_s, u"хлопок"_s, u"6204420000"_s, u"Россия"_s});
        g.setRows(2, {u"1"_s, u"ПЛАТЬЕ"_s, u"ЖЕНСКИЙ"_s, u"Бренд"_s, u"A2"_s, u"красный"_s, u"РОССИЯ"_s,
                      u"44"_s, u"хлопок"_s, u"6204429999"_s, u"Россия"_s});
        NC_lp_frm->sbCheckClick();
        // Cells takes the column first. The verdict lands in column 11, just past the 11 columns
        // set above: an accepted code is copied unchanged, a refused one gains a suffix.
        QCOMPARE(g.Cells(11, 1), u"6204420000"_s);
        QCOMPARE(g.Cells(11, 2), u"6204429999_НЕТ"_s);
        // The 2 is the grid row of the first refused code, the header being row 0.
        QCOMPARE(prompt->lastText(),
                 u"Не все строки содержат допустимый ТН ВЭД. Первая (2). Сохраните таблицу и "
                 u"отправьте клиенту для редактирования"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestCardPublishWiring)
#include "tst_cardpublishwiring.moc"
