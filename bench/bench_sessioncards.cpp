#include "BenchHome.h"
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "catalogue/core/SuzCatalogue.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "platform/StringGrid.h"
#include "support/FakeCatalogue.h"
#include "support/FakeOperator.h"
#include "support/ScriptedPrompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>

// The session window's card list of 25,000 published clothing cards against a fake
// operator that answers at once: 3 pages of GTINs and 25 product-information blocks
// requested, the lines built by the clothing form, shown and written to the GTIN list
// file; then the 25,000-line file shown again.
namespace bench {

void runSessionCardsBench()
{
    bench::TempHome home;
    {
        testsupport::FakeOperator op;
        auto products = std::make_shared<testsupport::ProductData>();
        products->tokens << QStringLiteral("bench-token");
        products->products = testsupport::clothingProducts(25000);
        testsupport::addProductRoutes(op, products);
        QFile ini(home.filePath(QStringLiteral("Textorian.ini")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Hosts]\r\nTrueApi=" + op.baseUrl().toLatin1() + "\r\n");
        ini.close();

        testsupport::ScriptedPrompt prompt;
        createForms();
        Shoes::TokenCRPT = QStringLiteral("bench-token");
        Markirovka->cbGrupp->setCurrentIndex(
            Markirovka->cbGrupp->findText(QStringLiteral("ПРЕДМЕТЫ ОДЕЖДЫ, БЕЛЬЕ")));
        Markirovka->cbGruppSelect();
        Markirovka->INN_CZ->setText(QStringLiteral("7707083893"));
        SUZ_Form->cbOnlyPub->setChecked(true);
        prompt.expectAnswer(platform::ModalResult::Yes);

        QElapsedTimer timer;
        timer.start();
        suzCatalogue()->sbGetGtinClick();
        const qint64 listedMs = timer.restart();
        const int listed = SUZ_Form->sgZakaz->RowCount() - 1;
        suzCatalogue()->sbViewGtinClick();
        const qint64 shownMs = timer.elapsed();
        std::printf("session cards: %d cards listed, shown and written in %lld ms (%lld info blocks); "
                    "the %d-line file shown in %lld ms\n",
                    listed, static_cast<long long>(listedMs), static_cast<long long>(products->bodies.size()),
                    SUZ_Form->sgZakaz->RowCount() - 1, static_cast<long long>(shownMs));
        destroyForms();
    }
}

} // namespace bench
