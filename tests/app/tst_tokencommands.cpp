#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/CodeGridKind.h"
#include "common/Shoes.h"
#include "operator/TokenState.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"
#include "support/SessionFixture.h"
#include "support/TestMain.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPushButton>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

void fillCodes(int rows)
{
    platform::StringGrid* g = Markirovka->sgKod;
    g->setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        g->setCells(0, r, QString::number(r + 1));
        g->setCells(1, r, u"0104600000000001215abc%1"_s.arg(r));
    }
}

} // namespace

// The main window's side of direct exchange: the states the command tables decide
// reach the window's own controls, including those of the document and package
// tabs, the grid's lines and its pop-up menu.
class TestTokenCommands : public QObject, protected testsupport::SessionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startSession();
        createForms();
        QVERIFY(Markirovka);
    }
    void cleanup() { endSession(); }

    // Every name of every branch of the tables is a control of the main window, as
    // the window resolves it, unless the table marks it as coming with a later
    // subsystem; a mark whose control has arrived is stale and fails as well.
    void everyNamedControlExists()
    {
        TokenState::GridView codes;
        codes.holdsCodes = true;
        codes.rowCount = 2;
        codes.kind = CodeGridKind::slot(CodeGridKind::Kind::CZ);
        codes.xmlGrupp = true;
        TokenState::GridView fileOnly = codes;
        fileOnly.xmlGrupp = false;
        TokenState::GridView packages = codes;
        packages.kind = CodeGridKind::slot(CodeGridKind::Kind::Agregat);
        packages.actionSsccIndex = 1;
        packages.osuValue = true;
        TokenState::GridView otherAction = codes;
        otherAction.actionSsccIndex = 2;
        TokenState::GridView marketplace = codes;
        marketplace.kind = CodeGridKind::slot(CodeGridKind::Kind::WB);
        TokenState::GridView marketplaceReturn = marketplace;
        marketplaceReturn.returnTabActive = true;

        QList<TokenState::Commands> tables{TokenState::badToken(), TokenState::goodToken({}),
                                           TokenState::enableButton({})};
        for (const TokenState::GridView& g :
             {codes, fileOnly, packages, otherAction, marketplace, marketplaceReturn})
            tables << TokenState::goodToken(g) << TokenState::enableButton(g);
        QMap<QString, std::optional<TokenState::ComesWith>> names;
        QStringList marksDiffer;
        for (const TokenState::Commands& commands : std::as_const(tables)) {
            for (const TokenState::ControlState& s : commands.controls) {
                if (names.contains(s.name) && names.value(s.name) != s.later)
                    marksDiffer << s.name;
                names.insert(s.name, s.later);
                if (s.enabledLike && !names.contains(*s.enabledLike))
                    names.insert(*s.enabledLike, std::nullopt);
            }
        }
        QVERIFY2(marksDiffer.isEmpty(),
                 qPrintable(u"marked differently in two rows: "_s + marksDiffer.join(u", "_s)));

        QStringList missing, stale;
        for (auto it = names.cbegin(); it != names.cend(); ++it) {
            const bool found = bool(platform::findNamed(Markirovka, it.key()));
            if (!found && !it.value())
                missing << it.key();
            if (found && it.value())
                stale << it.key();
        }
        QVERIFY2(missing.isEmpty(), qPrintable(u"not on the main window: "_s + missing.join(u", "_s)));
        QVERIFY2(stale.isEmpty(),
                 qPrintable(u"marked as coming later but present: "_s + stale.join(u", "_s)));
        QVERIFY(names.contains(TokenState::kCheckMenuItem)); // a menu item found by its caption
    }

    void sendRowsFollowTheGridAndTheGroupKind()
    {
        TMarkirovka* m = Markirovka;
        m->show();
        fillCodes(2);
        Shoes::XmlGrupp = true;
        m->EnableButton();
        m->GoodToken();
        QVERIFY(!m->sbVivod->isHidden());
        QCOMPARE(m->sbVivodXml->width(), 255);
        QCOMPARE(m->sbVivod->geometry().left(), 256);
        QCOMPARE(m->btnGisSendVvod->geometry().left(), 254);
        QCOMPARE(m->btnGisSendVvod->width(), 182);
        QVERIFY(m->btnAgregat->isEnabled());
        QVERIFY(m->sgKod->showGrid());
        QCOMPARE(m->sgKod->contextMenuPolicy(), Qt::CustomContextMenu);
        QAction* check = nullptr;
        for (QAction* a : m->pmCZ->actions())
            if (a->text() == TokenState::kCheckMenuItem)
                check = a;
        QVERIFY(check && check->isVisible());

        // A group without XML files: the send button fills the row.
        Shoes::XmlGrupp = false;
        m->GoodToken();
        QCOMPARE(m->sbVivodXml->width(), 0);
        QCOMPARE(m->sbVivod->geometry().left(), 1);
        QCOMPARE(m->sbVivod->width(), 436);

        // Direct exchange off: every row offers only its file.
        m->BadToken();
        QVERIFY(m->sbVivod->isHidden());
        QVERIFY(m->btnGisSendVvod->isHidden());
        QCOMPARE(m->sbVivodXml->width(), 431);
        QVERIFY(!m->btnAgregat->isEnabled());
        QVERIFY(!check->isVisible());

        // An empty grid: no lines, no pop-up menu, file commands disabled.
        m->sgKod->setRowCount(1);
        m->sgKod->clearCells();
        m->EnableButton();
        QVERIFY(!m->sgKod->showGrid());
        QCOMPARE(m->sgKod->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!m->sbVivodXml->isEnabled());
        QVERIFY(!m->sbKmOsu->isEnabled());
    }

    // One code is a grid that holds codes: its row count shows and the file and print
    // commands are offered, as for many codes.
    void oneCodeHoldsCodes()
    {
        TMarkirovka* m = Markirovka;
        m->show();
        fillCodes(1);
        m->EnableButton();
        QCOMPARE(m->lbItog->text(), u"1"_s);
        QVERIFY(m->sbPrintPdf->isEnabled());
        QVERIFY(m->sbPrintCsv->isEnabled());
        QVERIFY(m->btnCheck->isVisible());
        QVERIFY(m->sgKod->showGrid());

        fillCodes(3);
        m->EnableButton();
        QCOMPARE(m->lbItog->text(), u"3"_s);
    }

    void volumeSortAndPackageActionReachTheCommands()
    {
        TMarkirovka* m = Markirovka;
        m->show();
        fillCodes(2);
        Shoes::XmlGrupp = false;
        // A package action other than the single package disables sending packages.
        m->cbActionSSCC->setCurrentIndex(1);
        m->EnableButton();
        m->GoodToken();
        QVERIFY(!m->btnAgregat->isEnabled());

        // Volume-sort mode with a GTIN in the grid: the withdrawal file is offered.
        m->cboxOSU->setEnabled(true);
        m->cboxOSU->setChecked(true);
        m->sgOSU->setColCount(3);
        m->sgOSU->setRowCount(2);
        m->sgOSU->setCells(2, 1, u"04600000000001"_s);
        m->GoodToken();
        QVERIFY(!m->sbVivod->isHidden());
        QCOMPARE(m->sbVivodXml->width(), 255);

        // Emptying the volume-sort grid leaves one hidden cell and the row tools hidden.
        m->sbDelString->show();
        m->lbNameTab->setText(u"Остатки"_s);
        m->ClearSgOsu();
        QCOMPARE(m->sgOSU->RowCount(), 1);
        QCOMPARE(m->sgOSU->ColCount(), 1);
        QCOMPARE(m->sgOSU->Cells(0, 0), QString());
        QVERIFY(m->sbDelString->isHidden());
        QVERIFY(m->pSearchOsu->isHidden());
        QCOMPARE(m->lbNameTab->text(), QString());
        QVERIFY(!m->volumeSortHasValue());
    }

    // What each kind of the code grid does, as its subsystem registers it: whether a
    // title click sorts, whether the withdrawal turns to a marketplace report's
    // distance sale, and whether the package commands act on packages.
    void eachKindReachesItsCommands_data()
    {
        QTest::addColumn<CodeGridKind::Kind>("kind");
        QTest::addColumn<bool>("sortable");
        QTest::addColumn<bool>("marketplace");
        QTest::addColumn<bool>("packages");
        using K = CodeGridKind::Kind;
        QTest::newRow("CZ") << K::CZ << true << false << false;
        QTest::newRow("WB") << K::WB << true << true << false;
        QTest::newRow("OZ") << K::OZ << true << true << false;
        QTest::newRow("NABOR") << K::NABOR << false << false << false;
        QTest::newRow("Agregat") << K::Agregat << false << false << true;
        QTest::newRow("AgregatPrint") << K::AgregatPrint << false << false << false;
        QTest::newRow("Scale") << K::Scale << true << false << false;
        QTest::newRow("TASK") << K::TASK << true << false << false;
    }
    void eachKindReachesItsCommands()
    {
        QFETCH(CodeGridKind::Kind, kind);
        QFETCH(bool, sortable);
        QFETCH(bool, marketplace);
        QFETCH(bool, packages);
        TMarkirovka* m = Markirovka;
        m->show();
        fillCodes(3);
        // Rows out of order under a plain title: a sort reorders them.
        m->sgKod->setColCount(4);
        m->sgKodZ->setColCount(4);
        m->sgKodZ->setCells(3, 0, u"Статус"_s);
        for (int r = 0; r < 3; ++r)
            m->sgKod->setCells(3, r, QString(QChar(u'c' - r)));
        CodeGridKind::hold(kind);
        m->cbActionSSCC->setCurrentIndex(1);
        m->EnableButton();
        m->GoodToken();

        QCOMPARE(!m->pWB->isHidden(), marketplace);
        QCOMPARE(m->cbPrichina->isEnabled(), !marketplace);
        QCOMPARE(m->DocVivod->isEnabled(), !marketplace);
        QCOMPARE(m->btnAgregat->isEnabled(), packages);
        QCOMPARE(m->bDivSScc->isEnabled(), !packages);

        m->sgKodZMouseUp(3);
        QCOMPARE(m->sgKod->Cells(3, 0), sortable ? u"a"_s : u"c"_s);
        QCOMPARE(m->sgKod->Cells(3, 2), sortable ? u"c"_s : u"a"_s);
    }
};

TEXTORIAN_TEST_MAIN(TestTokenCommands)
#include "tst_tokencommands.moc"
