/*
 * Builds a complete order session for a test and takes it down again. startOrderSession brings up
 * the fake servers, writes an ini file that points the program at them and only then creates the
 * forms. fillOrders puts test lines into both order grids, and column reads one grid back after
 * the action under test. endOrderSession must follow each start; fillOrders needs the forms, so it
 * comes between the two.
 */
#pragma once
// The session window with its order part against the fake operator, the fake order
// station and its code and closing routes, the participant signed in with a stored
// client token and a throw-away certificate; the order grid filled by the test.
#include "app/Forms.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "operator/SessionGridMode.h"
#include "orders/SuzOrders.h"
#include "platform/Cp1251.h"
#include "platform/StringGrid.h"
#include "support/FakeOperator.h"
#include "support/FakeOrderStation.h"
#include "support/FakeOrderStationCodes.h"
#include "support/SessionFixture.h"
#include "support/ThrowawaySigner.h"

#include <QDateTime>
#include <QLineEdit>

namespace testsupport {

// One order-grid line: order id, GTIN, status, ordered, available, name, attributes
// 14 and 15, code type (column 16).
struct OrderLine
{
    // Two arguments are enough for an active order of 3 codes, all still available; a test changes
    // only the fields it is about.
    OrderLine(const QString& id, const QString& g) : orderId(id), gtin(g) {}
    QString orderId;
    QString gtin;
    QString status = QStringLiteral("Активен");
    QString ordered = QStringLiteral("3");
    QString available = QStringLiteral("3");
    QString name;
    QString attr14;
    QString attr15;
    QString kind;
};

class OrderGridFixture : public SessionFixture
{
protected:
    static inline const QString kInn = QStringLiteral("7707083893");
    std::unique_ptr<FakeOperator> op;
    std::unique_ptr<FakeOrderStation> station;
    std::unique_ptr<ThrowawaySigner> signer;
    // Shared with the code routes, so a test can still set codes, blocks and refusals after the
    // session has started.
    std::shared_ptr<OrderCodesData> codes;

    void startOrderSession()
    {
        startSession();
        Shoes::KodTG = QStringLiteral("lp");
        op = std::make_unique<FakeOperator>();
        // The station is built on the operator's HTTP server, so op must exist first and both
        // answer at one base URL.
        station = std::make_unique<FakeOrderStation>(op->http());
        codes = std::make_shared<OrderCodesData>();
        addOrderCodeRoutes(*station, op->http(), codes);
        signer = std::make_unique<ThrowawaySigner>(home->file(QStringLiteral("keys")),
                                                   QStringLiteral("ООО Ромашка"));
        QVERIFY2(signer->isValid(), qPrintable(signer->error()));
        QVERIFY(signer->installInto(home->file(QStringLiteral("Certificates"))));
        station->acceptToken(QStringLiteral("stored-token"));
        const QString later =
            QDateTime::currentDateTime().addSecs(3600).toString(QStringLiteral("dd.MM.yyyy hh:mm:00"));
        // Two separate arg() calls: %1 is the INN in the first text and the server address in the
        // second.
        QString ini =
            QStringLiteral("[Ovner]\nINN=%1\nUser=ООО Ромашка\n[CRPT]\nThumbPrint=%2\nTokenCRPT=tok\n"
                           "TokenDate=%3\n[%1]\nOMS_ID=oms-42\nIdConnect=0f8fad5b-d9cb-469f-a165-"
                           "70867728950e\nToken=stored-token\nTokDate=%3\n")
                .arg(kInn, signer->thumbprint(), later) +
            QStringLiteral("[Hosts]\nTrueApi=%1\nSUZ=%1\nNationalCatalog=%1\n").arg(op->baseUrl());
        ini.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        home->write(QStringLiteral("Textorian.ini"), platform::toCp1251(ini));
        createForms();
        Shoes::TokenCRPT = QStringLiteral("operator-token");
        QVERIFY(orderTab());
    }
    void endOrderSession()
    {
        endSession();
        // Reverse order of creation: the station goes before the operator whose server it was
        // given.
        station.reset();
        op.reset();
        signer.reset();
        codes.reset();
    }

    // The order grid and its shadow hold these lines (row 0 the titles).
    static void fillOrders(const QList<OrderLine>& lines)
    {
        for (platform::StringGrid* g : {SUZ_Form->sgZakaz, SUZ_Form->sgZakazShad}) {
            g->setColCount(18);
            g->setRowCount(int(lines.size()) + 1);
            for (int i = 0; i < lines.size(); ++i) {
                const OrderLine& l = lines[i];
                // Columns not set below keep a single blank. An unset name, attribute or kind
                // replaces it with empty text.
                QStringList cells(18, QStringLiteral(" "));
                cells[0] = QString::number(i + 1);
                cells[1] = l.orderId;
                cells[3] = l.gtin;
                cells[4] = l.ordered;
                cells[6] = l.status;
                cells[7] = l.ordered;
                cells[8] = QStringLiteral("0");
                cells[9] = l.available;
                cells[12] = l.name;
                cells[14] = l.attr14;
                cells[15] = l.attr15;
                cells[16] = l.kind;
                g->setRows(i + 1, cells);
            }
        }
        SUZ_Unit::GridMode = SessionGrid::Mode::ZAKAZ;
        // The rows have to exist before row 0 can be fixed and row 1 made current.
        SUZ_Form->sgZakaz->setFixedRows(1);
        SUZ_Form->sgZakaz->setRow(1);
    }
    static QStringList column(int col)
    {
        QStringList out;
        // Skips the titles, so element 0 of the result is grid row 1.
        for (int row = 1; row < SUZ_Form->sgZakaz->RowCount(); ++row)
            out << SUZ_Form->sgZakaz->Cells(col, row);
        return out;
    }
};

} // namespace testsupport
