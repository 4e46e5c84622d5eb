#include "documents/CorrectionTab.h"

#include "documents/DocumentTabKit.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace platform::controls;
using namespace DocumentTabKit;

void TCorrectionTab::buildCorrectionTab(QTabWidget* pages)
{
    tsKorrekt = tab(pages, "tsKorrekt", u"Корректировка"_s);
    auto* f = new QFormLayout(tsKorrekt);
    cbVidDocKorr = list(nullptr, "cbVidDocKorr", GroupTables::basePermits());
    edNameDokKorr = edit(nullptr, "edNameDokKorr");
    dtpDateSertKorr = date(nullptr, "dtpDateSertKorr");
    pDeclaration = panel(tsKorrekt, "pDeclaration",
                         {new QLabel(u"Документ:"_s), cbVidDocKorr, edNameDokKorr, dtpDateSertKorr});
    sbSpravTNVed = tnVedButton(nullptr, "sbSpravTNVed", u"Выбрать код"_s);
    f->addRow(panel(tsKorrekt, "pTnVedKor", {new QLabel(u"ТН ВЭД:"_s), sbSpravTNVed}));
    f->addRow(pDeclaration);
    pSrokGodnKor = platform::make<QWidget>(tsKorrekt, "pSrokGodnKor");
    pVsdKor = platform::make<QWidget>(tsKorrekt, "pVsdKor");
    pVsdKor->setFixedHeight(1);
    f->addRow(pSrokGodnKor);
    f->addRow(pVsdKor);

    cbCisChange = button(tsKorrekt, "cbCisChange", u"Отправить в ГИС МТ"_s);
    appendToTab(tsKorrekt, cbCisChange);
}

void TCorrectionTab::applyCorrectionGroup(const GroupTables::Layout& g)
{
    // The base state.
    setTabShown(tsKorrekt, true);
    pDeclaration->show();
    pSrokGodnKor->show();
    setList(cbVidDocKorr, GroupTables::permitsOf(g), 1);

    // The group's changes.
    if (g.hideSrokGodnKor)
        pSrokGodnKor->hide();
    if (g.hideDeclaration)
        pDeclaration->hide();
    pVsdKor->setFixedHeight(g.vsdKorHeight);
}
