/*
 * Generates a UPD as XML text in memory, has the incoming-document window parse it, then loads the
 * resulting codes into the main window's grid, timing both steps. The parsed codes are counted in
 * Shoes::SharedList, a list shared beyond this function. The windows live between createForms and
 * destroyForms, and TEXTORIAN_HOME points at a temporary folder for all of that time.
 */
#include "app/Forms.h"
#include "app/Markirovka.h"
#include "common/Shoes.h"
#include "edo/frm_EDO.h"
#include "platform/StringGrid.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

// An incoming UPD of 100,000 codes in 1,000 lines read into the incoming-document
// window, then its codes loaded into the main window's code grid for reconciliation.
namespace bench {

void runEdoIncomingBench()
{
    QString text =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
                       "<Файл ИдФайл=\"ON_NSCHFDOPPR_bench\" ВерсФорм=\"5.03\"><Документ Функция=\"СЧФДОП\">"
                       "<СвСчФакт НомерДок=\"1\" ДатаДок=\"01.01.2026\"><СвПрод><СвЮЛУч НаимОрг=\"ООО "
                       "Продавец\" ИННЮЛ=\"7707083893\" КПП=\"770701001\"/><АдрИнф АдрТекст=\"Москва\"/>"
                       "</СвПрод><ДенИзм КодОКВ=\"643\"/></СвСчФакт><ТаблСчФакт>");
    for (int l = 0; l < 1000; ++l) {
        const QString gtin = QString::number(4600000000000LL + l).rightJustified(14, u'0');
        text += QStringLiteral("<СведТов НомСтр=\"%1\" НаимТов=\"Товар %1\" ОКЕИ_Тов=\"796\" КолТов=\"100\" "
                               "ЦенаТов=\"100.00\" СтТовБезНДС=\"10000.00\" НалСт=\"без НДС\" "
                               "СтТовУчНал=\"10000.00\"><СумНал><БезНДС>без НДС</БезНДС></СумНал>"
                               "<ДопСведТов><НомСредИдентТов>")
                    .arg(l + 1);
        // Serials repeat from line to line, c = 7 giving twelve x and a 7, so it is the GTIN that
        // keeps codes of different lines apart. The 100 codes agree with the line's quantity of
        // 100.
        for (int c = 0; c < 100; ++c)
            text += QStringLiteral("<КИЗ>01") + gtin + QStringLiteral("21") +
                    QString::number(c).rightJustified(13, u'x') + QStringLiteral("</КИЗ>");
        text += QStringLiteral("</НомСредИдентТов></ДопСведТов></СведТов>");
    }
    text += QStringLiteral("</ТаблСчФакт></Документ></Файл>");

    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("TEXTORIAN_HOME");
    // qgetenv returns an empty array for an unset variable as well as for an empty one, so this
    // flag is needed to restore the right state at the end.
    const bool hadHome = qEnvironmentVariableIsSet("TEXTORIAN_HOME");
    qputenv("TEXTORIAN_HOME", home.path().toLocal8Bit());
    createForms();
    // The list may be null here. Emptying it makes the size printed below count this document's
    // records alone.
    if (Shoes::SharedList)
        Shoes::SharedList->clear();
    QElapsedTimer timer;
    timer.start();
    frm_EDO->ReadEDOString(text);
    std::printf(
        "edoincoming: 100,000 codes in 1,000 lines read into the window: %lld ms, %lld code records\n",
        static_cast<long long>(timer.elapsed()),
        static_cast<long long>(Shoes::SharedList ? Shoes::SharedList->size() : 0));
    frm_EDO->cbVidEDO->setCurrentIndex(0);
    timer.restart();
    frm_EDO->sbSkanEDOClick();
    std::printf("edoincoming: the codes loaded into the code grid: %lld ms, %d rows\n",
                static_cast<long long>(timer.elapsed()), Markirovka->sgKod->RowCount());
    // The windows go first, while the variable still names the temporary folder; only then is the
    // old environment put back.
    destroyForms();
    if (hadHome)
        qputenv("TEXTORIAN_HOME", oldHome);
    else
        qunsetenv("TEXTORIAN_HOME");
}

} // namespace bench
