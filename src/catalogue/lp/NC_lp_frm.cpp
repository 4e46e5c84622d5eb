#include "catalogue/lp/NC_lp_frm.h"

#include "catalogue/core/NkCardKit.h"
#include "catalogue/lp/LpProfile.h"
#include "catalogue/lp/NkLpUnit.h"
#include "platform/Guarded.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_lp_frm* NC_lp_frm = nullptr;

namespace {

constexpr int kCaptionWidth = 128;

// One editor row: its caption, then its controls.
QWidget* row(QWidget* parent, QLabel* caption, const QList<QWidget*>& controls)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    caption->setParent(w);
    caption->setMinimumWidth(kCaptionWidth);
    h->addWidget(caption);
    for (QWidget* c : controls) {
        c->setParent(w);
        h->addWidget(c, c->inherits("QPushButton") || c->inherits("QCheckBox") ? 0 : 1);
    }
    return w;
}

QWidget* row(QWidget* parent, const QString& caption, const QList<QWidget*>& controls)
{
    return row(parent, new QLabel(caption), controls);
}

// Long items (the TN VED headings) must not widen the page.
void compact(QWidget* root)
{
    for (QComboBox* box : root->findChildren<QComboBox*>()) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(8);
    }
}

QLabel* named(const QString& text, const char* name)
{
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TNC_lp_frm::TNC_lp_frm(QWidget* parent) : TNkCardForm(LpProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    cbArtikul = platform::controls::list(TabSheet1, "cbArtikul", p.list(u"articleKinds"_s));
    cbArtikul->setCurrentIndex(1);
    edArtikul = platform::controls::edit(TabSheet1, "edArtikul");
    edArtikul->setMaxLength(50);
    lbSize = named(u"Размер        тип: "_s, "lbSize");
    acCbSizeType = platform::controls::list(TabSheet1, "acCbSizeType");
    ACcbSize = platform::controls::list(TabSheet1, "ACcbSize", {}, true);
    mmSostav = platform::make<QPlainTextEdit>(TabSheet1, "mmSostav");
    mmSostav->setPlainText(u"Хлопок 100%"_s);
    mmSostav->setFixedHeight(44);
    lbTip6302 = named(u"Тип белья:"_s, "lbTip6302");
    cbTip6302 = platform::controls::list(TabSheet1, "cbTip6302", p.list(u"linenSubtypes"_s));
    cbTip6302->setCurrentIndex(0);
    lbPol = named(u"Целевой пол:"_s, "lbPol");
    cbPol = platform::controls::list(TabSheet1, "cbPol");
    lbTextil = named(u"Тип текстиля: "_s, "lbTextil");
    ACcbTextil = platform::make<NkDropDownBox>(TabSheet1, "ACcbTextil");
    ACcbTextil->setEditable(true);
    ACcbTextil->onDropDown = [this] { ACcbTextilDropDown(); };
    gbConsumer = platform::make<QGroupBox>(tsDop, "gbConsumer");
    gbConsumer->setTitle(u"Потребительские свойства"_s);
    edRost = platform::controls::edit(tsDop, "edRost");
    cbAge = platform::controls::list(tsDop, "cbAge", p.list(u"consumerAges"_s));
    cbAge->setCurrentIndex(0);
    finishBuild();
    connect(cbTip6302, &QComboBox::currentIndexChanged, this, guarded([this](int) { cbTip6302Change(); }));
    // The linen row, the textile row and the own kind show only when they apply.
    rowTip6302->hide();
    rowTextil->hide();
}

void TNC_lp_frm::buildPages()
{
    auto* v = new QVBoxLayout(TabSheet1);
    v->setSpacing(3);
    auto* card = new QGridLayout(gbKart);
    card->setVerticalSpacing(3);
    card->addWidget(new QLabel(u"Товар:"_s), 0, 0);
    card->addWidget(cbTovarGtin, 0, 1, 1, 3);
    card->addWidget(lbGtin, 1, 0);
    card->addWidget(acGtinBox, 1, 1, 1, 2);
    card->addWidget(sbMyGtin, 1, 3);
    card->addWidget(sbGenerateGTIN, 2, 1, 1, 3);
    card->addWidget(new QLabel(u"Наименование: "_s), 3, 0);
    mmNK->setFixedHeight(52);
    card->addWidget(mmNK, 3, 1, 1, 3);
    card->addWidget(ckbMy, 4, 1, 1, 3);
    v->addWidget(gbKart);

    auto* self = new QGroupBox(u"Реквизиты, которые нужно заполнить самостоятельно"_s, TabSheet1);
    auto* sv = new QVBoxLayout(self);
    sv->setSpacing(2);
    sv->addWidget(row(self, u"Брэнд: "_s, {ACcbBrand}));
    rowArtikul = row(self, u"Модель/Артикул: "_s, {cbArtikul, edArtikul});
    rowSize = row(self, lbSize, {acCbSizeType, ACcbSize});
    rowSostav = row(self, u"Состав изделия: "_s, {mmSostav});
    sv->addWidget(rowArtikul);
    sv->addWidget(rowSize);
    sv->addWidget(rowSostav);
    v->addWidget(self);

    auto* chosen = new QGroupBox(u"Реквизиты, которые нужно выбрать из списка"_s, TabSheet1);
    auto* cv = new QVBoxLayout(chosen);
    cv->setSpacing(2);
    {
        auto* h = new QHBoxLayout(pGrupp);
        h->setContentsMargins(0, 0, 0, 0);
        auto* caption = new QLabel(u"Группа ТН ВЭД : "_s, pGrupp);
        caption->setFixedWidth(kCaptionWidth);
        cbTnved_G->setParent(pGrupp);
        h->addWidget(caption);
        h->addWidget(cbTnved_G, 1);
        pGrupp->setParent(chosen);
    }
    cv->addWidget(pGrupp);
    rowTip6302 = row(chosen, lbTip6302, {cbTip6302});
    cv->addWidget(rowTip6302);
    cv->addWidget(row(chosen, u"ТН ВЭД ЕАС:"_s, {edTNVED, SpeedButton3}));
    SpeedButton3->setFixedWidth(28);
    cv->addWidget(row(chosen, u"Вид изделия: "_s, {ACcbVid, lbMyVid, ACcbVidMy}));
    cv->addWidget(row(chosen, lbPol, {cbPol}));
    cv->addWidget(row(chosen, u"Цвет: "_s, {ACcbColor}));
    rowTextil = row(chosen, lbTextil, {ACcbTextil});
    cv->addWidget(rowTextil);
    cv->addWidget(row(chosen, u"Регламент: "_s, {cbStandart}));
    {
        QWidget* country = row(chosen, u"Страна : "_s, {ACcbCountry, cbContry});
        static_cast<QHBoxLayout*>(country->layout())->addStretch(0);
        cv->addWidget(country);
    }
    cv->addWidget(row(chosen, u"Категория: "_s, {cbKategoriya}));
    v->addWidget(chosen);

    auto* optional = new QVBoxLayout(gbOptional);
    optional->addWidget(cbNotMandat);
    gbOptional->setParent(TabSheet1);
    v->addWidget(gbOptional);
    v->addWidget(pNabor);
    auto* knopki = new QGridLayout(pKnopki);
    knopki->setContentsMargins(0, 0, 0, 0);
    knopki->addWidget(sbSaveGtin, 0, 0);
    knopki->addWidget(sbCorrect, 0, 1);
    knopki->addWidget(sbSaveOneKard, 1, 0, 1, 2);
    knopki->addWidget(sbModerationOne, 2, 0, 1, 2);
    v->addWidget(pKnopki);
    v->addStretch(1);

    auto* d = new QVBoxLayout(tsDop);
    auto* permit = new QGridLayout(gbPermit);
    permit->addWidget(cbNoSert, 0, 0, 1, 3);
    permit->addWidget(Label33, 1, 0);
    permit->addWidget(edSGR, 1, 1, 1, 2);
    permit->addWidget(edOtkP, 2, 0, 1, 3);
    permit->addWidget(lbDS, 3, 0);
    permit->addWidget(edDS, 3, 1);
    permit->addWidget(tDS, 3, 2);
    permit->addWidget(lbSS, 4, 0);
    permit->addWidget(edSS, 4, 1);
    permit->addWidget(tSS, 4, 2);
    d->addWidget(gbPermit);
    auto* parties = new QGroupBox(u"Участники оборота"_s, tsDop);
    auto* pv = new QVBoxLayout(parties);
    pv->addWidget(row(parties, u"Производитель: "_s, {edProduser}));
    pv->addWidget(row(parties, u"Импортер: "_s, {edImporter}));
    pv->addWidget(row(parties, u"Код товара поставщика: "_s, {edKodProd}));
    d->addWidget(parties);
    auto* consumer = new QVBoxLayout(gbConsumer);
    consumer->addWidget(row(gbConsumer, u"Рост: "_s, {edRost}));
    consumer->addWidget(row(gbConsumer, u"Возраст потребителя:"_s, {cbAge}));
    d->addWidget(gbConsumer);
    d->addStretch(1);
    compact(this);
    cbTovarGtin->setMinimumContentsLength(18);
}

bool TNC_lp_frm::linen() const
{
    return cbTnved_G->currentText().startsWith("6302"_L1);
}

QString TNC_lp_frm::layoutVariant() const
{
    return linen() ? u"linen"_s : QString();
}

QString TNC_lp_frm::rekVariant() const
{
    return sgNK->RowCount() > 1 && sgNK->Cells(0, 1) == "6302"_L1 ? u"linen"_s : QString();
}

bool TNC_lp_frm::editorListsGenders() const
{
    // In the linen heading the list holds ages, not genders.
    return !linen();
}

QString TNC_lp_frm::genderWord(const QString& kind, int item) const
{
    if (kind.isEmpty())
        return {};
    if (item == 3)
        return u" унисекс"_s;
    if (item != 0 && item != 1)
        return {};
    const bool female = item == 0;
    const QChar last = kind.back();
    if (QStringView(u"аяьх").contains(last))
        return female ? u" женская"_s : u" мужская"_s;
    if (QStringView(u"ое").contains(last))
        return female ? u" женское"_s : u" мужское"_s;
    if (QStringView(u"иы").contains(last))
        return female ? u" женские"_s : u" мужские"_s;
    return female ? u" женский"_s : u" мужской"_s;
}

void TNC_lp_frm::applyHeadingLayout(const NkProfile::Heading* heading)
{
    if (!heading) {
        // Back to the clothing layout before the heading's lists are filled.
        rowTip6302->hide();
        lbSize->setText(u"Размер        тип: "_s);
        acCbSizeType->show();
        const QSignalBlocker quiet(acCbSizeType);
        acCbSizeType->clear();
        acCbSizeType->addItems(unitList(u"ListSizeType"_s));
        return;
    }
    rowTip6302->setVisible(heading->code == "6302"_L1);
}

void TNC_lp_frm::beforeFillHeading(const NkProfile::Heading* heading)
{
    mmSostav->clear();
    acCbSizeType->setCurrentIndex(acCbSizeType->count() > 0 ? 0 : -1);
    ACcbSize->setEditText(u"38"_s);
    const bool linenHeading = heading && heading->lists == "linen"_L1;
    lbPol->setText(linenHeading ? u"Возраст:"_s : u"Целевой пол:"_s);
    rowTextil->setVisible(linenHeading);
    gbConsumer->setVisible(!linenHeading);
    if (linenHeading) {
        rowTip6302->show();
        lbSize->setText(u"Размер: "_s);
        acCbSizeType->hide();
    }
}

void TNC_lp_frm::showUnitRows(bool shown)
{
    rowArtikul->setVisible(shown);
    rowSize->setVisible(shown);
    rowSostav->setVisible(shown);
}

void TNC_lp_frm::cbTip6302Change()
{
    if (linen())
        cbTnved_GChange();
}

void TNC_lp_frm::ACcbTextilDropDown()
{
    const QString text = ACcbTextil->currentText();
    const QSignalBlocker quiet(ACcbTextil);
    ACcbTextil->clear();
    ACcbTextil->addItems(unitList(u"ListTextil"_s));
    ACcbTextil->setEditText(text);
}

// ---- the unit routines that act on the clothing form

namespace NkLpUnit {

NK_ALL::Answer GenerateGtin(int quantity)
{
    return NC_lp_frm ? NC_lp_frm->GenerateGtin(quantity) : NK_ALL::Answer{};
}

void FillVidBelye(int selector)
{
    if (NC_lp_frm)
        NC_lp_frm->FillVid(selector == 4 ? u"kindsLinen"_s : u"kindsClothing"_s);
}

void FillVidByKategoriya(const QString& category)
{
    if (!NC_lp_frm)
        return;
    if (NC_lp_frm->profile().list(u"categoriesAccessory"_s).contains(category))
        NC_lp_frm->FillVid(u"kindsAccessory"_s);
    else
        NC_lp_frm->unitList(u"ListVid"_s).clear();
}

void FillPolAge(bool clothing)
{
    if (!NC_lp_frm)
        return;
    const QSignalBlocker quiet(NC_lp_frm->cbPol);
    NC_lp_frm->cbPol->clear();
    NC_lp_frm->cbPol->addItems(NC_lp_frm->profile().list(clothing ? u"genders"_s : u"agesLinen"_s));
    NC_lp_frm->lbPol->setText(clothing ? u"Целевой пол:"_s : u"Возраст:"_s);
    NC_lp_frm->rowTextil->setVisible(!clothing);
}

} // namespace NkLpUnit
