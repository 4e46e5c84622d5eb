/*
 * Adds the bicycle editors to the shared card form and hooks its steps, so that composing,
 * checking, loading and clearing a card take in the group's own fields. The heading in the group
 * box drives the form: it picks the layout variant, the visible panels, whether a set is offered
 * and which values a card must have. Loading a row refills the editors and raises m_keepName,
 * which stops the next name composition and so keeps the stored name. Before sending, the table is
 * checked row by row, its texts are cleaned and missing GTINs are asked for.
 */
#include "catalogue/bicycle/NC_bicycle_frm.h"

#include "catalogue/bicycle/BicycleProfile.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_bicycle_frm* NC_bicycle_frm = nullptr;

namespace {

const QString kSet = u"Набор"_s;
const QString kTechnical = u"Техническая карточка"_s;

// The working table's columns this form reads or writes itself.
enum Col
{
    kGroup = 0,
    kName = 1,
    kKind = 24,
    kGtin = 26,
    kGoodId = 27,
    kStatus = 28,
    kCountry = 29,
    kDateDS = 32,
    kDateSS = 34,
    // sbCorrectClick walks the columns from kCountry to this one, ten in a row; a new optional
    // column moves this bound and needs its own case there.
    kLastOptional = 38,
};

QComboBox* fixedList(QWidget* parent, const char* name, const QStringList& items, int chosen)
{
    QComboBox* box = platform::controls::list(parent, name, items);
    box->setCurrentIndex(chosen);
    return box;
}

// The starting text goes in as typed text, so it need not be one of the items and selects no
// entry.
QComboBox* openList(QWidget* parent, const char* name, const QStringList& items, const QString& text)
{
    QComboBox* box = platform::controls::list(parent, name, items, true);
    box->setEditText(text);
    return box;
}

// Empty text gives false, so a caller needs no separate test for a blank value.
bool digitsOnly(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

} // namespace

TNC_bicycle_frm::TNC_bicycle_frm(QWidget* parent) : TNkCardForm(BicycleProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    QWidget* page = TabSheet1;
    lbMassa = new QLabel(u"Масса, кг: "_s, page);
    lbMassa->setObjectName(u"lbMassa"_s);
    edMassa = platform::controls::edit(page, "edMassa");
    edMassa->setToolTip(u"Конструктивная масса в кг"_s);
    pArtikul = platform::make<QFrame>(page, "pArtikul");
    cbArtikul = openList(page, "cbArtikul", p.list(u"articleKinds"_s), u"Артикул"_s);
    edArtikul = platform::controls::edit(page, "edArtikul");
    edArtikul->setMaxLength(50);
    pModArtSos = platform::make<QFrame>(page, "pModArtSos");
    edObod = platform::controls::edit(page, "edObod");
    cbObodEi = fixedList(page, "cbObodEi", p.list(u"units"_s), 1);
    acCbObodType = fixedList(page, "acCbObodType", p.list(u"axles"_s), 0);
    edProfil = platform::controls::edit(page, "edProfil");
    cbProfilEi = fixedList(page, "cbProfilEi", p.list(u"units"_s), 1);
    accbProfilType = fixedList(page, "accbProfilType", p.list(u"axles"_s), 0);
    cbRama = fixedList(page, "cbRama", p.list(u"frameMaterials"_s), 0);
    edRama = platform::controls::edit(page, "edRama");
    cbTipRR = fixedList(page, "cbTipRR", p.list(u"frameUnits"_s), 0);
    pTormoz = platform::make<QFrame>(page, "pTormoz");
    acbTormoz = openList(page, "acbTormoz", p.list(u"brakes"_s), u"БАРАБАННАЯ (ПЕДАЛЬНАЯ)"_s);
    cbTormozTip = fixedList(page, "cbTormozTip", p.list(u"axles"_s), 0);
    pVilka = platform::make<QFrame>(page, "pVilka");
    cbVilka = fixedList(page, "cbVilka", p.list(u"forks"_s), 0);
    auto* lbGod = new QLabel(u"Модельный год:"_s, page);
    lbGod->setObjectName(u"lbGod"_s);
    acbGod = platform::make<NkDropDownBox>(page, "acbGod");
    acbGod->setEditable(true);
    acbGod->onDropDown = [this] { acbGodDropDown(); };
    pDvig = platform::make<QFrame>(page, "pDvig");
    cbDvig = fixedList(page, "cbDvig", p.list(u"engines"_s), 0);
    auto* lbPover = new QLabel(u"Мощность:"_s, page);
    lbPover->setObjectName(u"lbPover"_s);
    edPover = platform::controls::edit(page, "edPover");
    cbPoverEi = fixedList(page, "cbPoverEi", p.list(u"powerUnits"_s), 0);
    pAmort = platform::make<QFrame>(page, "pAmort");
    acbAmort = openList(page, "acbAmort", p.list(u"shockAbsorbers"_s), u"ВОЗДУШНЫЙ"_s);
    acbAmort->setToolTip(u"Тип заднего амортизатора"_s);
    finishBuild();
    pDvig->hide();
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    edTNVED->setToolTip(u"10-значный код ТН ВЭД ЕАС"_s);
    // The kit's colour, regulation and own-kind editors are not this group's.
    for (QWidget* w : {static_cast<QWidget*>(ACcbColor), static_cast<QWidget*>(cbStandart),
                       static_cast<QWidget*>(lbMyVid), static_cast<QWidget*>(ACcbVidMy)})
        w->hide();
    // A frame's model or article is an optional value: it shows with the optional page.
    connect(cbNotMandat, &QCheckBox::toggled, this, guarded([this](bool) { showGroupPanels(); }));

    // The flag is used up by the first composition after a load: that one is stopped, the next,
    // after a user's edit, runs as usual.
    onStep(Step::ComposeName, At::Before, [this](StepRun& run) {
        if (std::exchange(m_keepName, false))
            run.ok = false;
    });
    // The group's checks run only when the kit's have passed, so the user gets one message at a
    // time. A set is checked by its member, since it has no frame, rim or mass of its own.
    onStep(Step::CheckCard, At::After, [this](StepRun& run) {
        if (run.ok)
            run.ok = setKind() ? checkSetMember() : checkRest();
    });
    // A simplified stock card's row (a two-character group) stays out of the editors.
    onStep(Step::LoadRow, At::Before, [this](StepRun& run) {
        if (sgNK->Cells(kGroup, run.row).trimmed().size() == 2) {
            run.ok = false;
            m_keepName = true;
        }
    });
    onStep(Step::LoadRow, At::After, [this](StepRun& run) { loadRest(run.row); });
    onStep(Step::ClearCard, At::Instead, [this](StepRun&) { clearCard(); });
    // A read card may be any type, a set too; a simplified stock card is only shown.
    onStep(Step::LoadCard, At::Before, [this](StepRun& run) {
        // The set entry must be in the type box before the kit loads the card, or a set would find
        // no entry to select.
        if (!simplified(*run.card)) {
            offerSet(true);
            return;
        }
        loadStockCard(*run.card);
        run.ok = false;
    });
    // Offered again because a group change during the load takes the entry away for headings other
    // than 9503.
    onStep(Step::LoadCard, At::After, [this](StepRun&) { offerSet(true); });
}

// The first attribute 3959 decides: "87" has two characters and gives true, "8712" has four and
// gives false. A technical card without that attribute counts as an ordinary one.
bool TNC_bicycle_frm::simplified(const NkCardAnswers::Card& card)
{
    if (!card.isTech)
        return false;
    for (const NkCardAnswers::Attr& a : card.attrs)
        if (a.id == "3959"_L1)
            return a.value.size() <= 2;
    return false;
}

void TNC_bicycle_frm::loadStockCard(const NkCardAnswers::Card& card)
{
    acGtinBox->setEditText(card.gtin);
    acGtinBox->setEnabled(false);
    edGoodId->setText(card.goodId);
    for (const NkCardAnswers::Attr& a : card.attrs) {
        if (a.id == "2504"_L1) {
            ACcbBrand->setEditText(a.value);
        } else if (a.id == "13914"_L1) {
            edArtikul->setText(a.value);
            cbArtikul->setCurrentIndex(cbArtikul->findText(u"Модель / Артикул"_s));
        }
    }
    // Calling an empty std::function throws, hence the test before the card is handed over.
    if (stockCard)
        stockCard(card);
}

QString TNC_bicycle_frm::group() const
{
    return cbTnved_G->currentText().left(4);
}

// Goes by the profile's flag, not by the text "Набор". A type the profile doesn't know is no set.
bool TNC_bicycle_frm::setKind() const
{
    const NkProfile::CardKind* kind = profile().cardKind(cbTovarGtin->currentText());
    return kind && kind->set;
}

// 8712, 9503 and an empty group box give the empty variant name.
QString TNC_bicycle_frm::layoutVariant() const
{
    const QString g = group();
    if (g == "8711"_L1)
        return u"motor"_s;
    if (g == "8714"_L1)
        return u"frame"_s;
    return {};
}

void TNC_bicycle_frm::FormShow()
{
    // The mode is put back after the kit's showing and before the group change below, which reads
    // it to decide whether the TN VED box is emptied.
    const QString mode = ModeNK;
    TNkCardForm::FormShow();
    ModeNK = mode;
    unitList(u"ListVid"_s) = profile().list(u"kinds motor"_s);
    unitList(u"ListGod"_s) = profile().list(u"ListGod"_s);
    acbGod->setEditText(u"2024"_s);
    cbTnved_GChange();
}

// Refilling an editable box loses its text: clear() empties it and the first added item takes its
// place. The text is therefore saved and put back, so a typed "2021" outlives the opening of the
// list.
void TNC_bicycle_frm::acbGodDropDown()
{
    const QString text = acbGod->currentText();
    const QSignalBlocker quiet(acbGod);
    acbGod->clear();
    acbGod->addItems(unitList(u"ListGod"_s));
    acbGod->setEditText(text);
}

void TNC_bicycle_frm::cbTnved_GChange()
{
    // Leaving here also keeps the type box as it is; going on would take "Набор" away under any
    // heading but 9503 and end the set being edited.
    if (setKind())
        return;
    TNkCardForm::cbTnved_GChange();
    offerSet(group() == "9503"_L1);
    {
        const QSignalBlocker quiet(ACcbVid);
        // An empty kind list gives an empty text here, as value(0) doesn't fail on it.
        ACcbVid->setEditText(unitList(u"ListVid"_s).value(0));
    }
    if (ModeNK == "TK"_L1) {
        const QSignalBlocker quiet(edTNVED);
        edTNVED->setCurrentIndex(-1);
        edTNVED->setEditText(QString());
        edTNVED->setToolTip(QString());
    }
    // The changes above were made with signals blocked, so the memo is brought up to date by one
    // explicit call.
    UpdateMemo();
}

// May be called repeatedly: the entry is added only when absent, and removal goes on until none is
// found. Signals are blocked so that a change of the current entry doesn't run the type box's
// handlers halfway through a load or a group change.
void TNC_bicycle_frm::offerSet(bool offered)
{
    const QSignalBlocker quiet(cbTovarGtin);
    if (offered) {
        if (cbTovarGtin->findText(kSet) < 0)
            cbTovarGtin->addItem(kSet);
        return;
    }
    for (int at = cbTovarGtin->findText(kSet); at >= 0; at = cbTovarGtin->findText(kSet))
        cbTovarGtin->removeItem(at);
}

void TNC_bicycle_frm::applyHeadingLayout(const NkProfile::Heading* heading)
{
    // Without a heading the panels stay as they were.
    if (heading)
        showGroupPanels();
}

// The order matters, as later steps override earlier ones: the profile's panels by heading, then
// the article panel for the optional page, then the hiding for a set. A set with the optional page
// ticked thus still shows no article panel.
void TNC_bicycle_frm::showGroupPanels()
{
    const QString g = group();
    for (const NkProfile::HeadingPanel& panel : profile().headingPanels)
        for (const QString& name : panel.controls)
            if (QWidget* w = control(name))
                w->setVisible(panel.headings.contains(g));
    if (cbNotMandat->isChecked())
        pArtikul->show();
    if (setKind())
        showUnitRows(false);
}

// Showing brings back only the mass. The rim and article panels depend on the heading and the
// optional page, so showGroupPanels decides on them.
void TNC_bicycle_frm::showUnitRows(bool shown)
{
    lbMassa->setVisible(shown);
    edMassa->setVisible(shown);
    if (shown)
        return;
    // A set is its members: no model, rim, profile or mass of its own.
    pModArtSos->hide();
    pArtikul->hide();
}

// Stops at the first missing value and puts the focus on its editor. A frame (8714) needs its
// size, mass, code and kind; the other headings go on to brakes, shock absorber, rim and tyre
// profile, and 8711 also to the engine power.
bool TNC_bicycle_frm::checkRest()
{
    const auto refuse = [](QWidget* focus, const QString& message) {
        platform::prompt().showMessage(message);
        focus->setFocus();
        return false;
    };
    const auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };
    if (blank(edRama->text()))
        return refuse(edRama, u"Необходимо указать размер рамы"_s);
    if (blank(edMassa->text()))
        return refuse(edMassa, u"Необходимо указать вес изделия"_s);
    // A code typed alone is ten characters at most: only a list entry or a picked node,
    // which carry their text after the code, pass.
    if (edTNVED->currentText().trimmed().size() <= 10)
        return refuse(edTNVED, u"Выберите или укажите корректный ТН ВЭД из 10 цифр"_s);
    if (blank(ACcbVid->currentText()))
        return refuse(ACcbVid, u"Необходимо выбрать вид изделия"_s);
    const QString g = group();
    if (g == "8714"_L1)
        return true;
    if (blank(acbTormoz->currentText()))
        return refuse(acbTormoz, u"Необходимо выбрать тип тормозной системы"_s);
    if (blank(acbAmort->currentText()))
        return refuse(acbAmort, u"Необходимо выбрать тип заднего амортизатора"_s);
    if (g == "8711"_L1 && blank(edPover->text()))
        return refuse(edPover, u"Необходимо указать мощность двигателя"_s);
    if (blank(edObod->text()))
        return refuse(edObod, u"Необходимо указать размер обода"_s);
    if (blank(edProfil->text()))
        return refuse(edProfil, u"Необходимо указать ширину профиля шины"_s);
    return true;
}

// Looks at the first row under the grid's heading. A grid with the heading alone gives two empty
// texts and ends at the first refusal. A GTIN of 12 digits is refused, one of 13 passes; a
// quantity of "2,5" or a blank one is refused by digitsOnly.
bool TNC_bicycle_frm::checkSetMember()
{
    const auto refuse = [](const QString& message) {
        platform::prompt().showMessage(message);
        return false;
    };
    const QString gtin = sgNabor->RowCount() > 1 ? sgNabor->Cells(0, 1).trimmed() : QString();
    const QString quantity = sgNabor->RowCount() > 1 ? sgNabor->Cells(1, 1).trimmed() : QString();
    if (gtin.isEmpty())
        return refuse(u"Необходимо указать ГТИН товаров, входящих в состав набора"_s);
    // The member's GTIN and quantity go into the document as they are: digits only.
    if ((gtin.size() != 13 && gtin.size() != 14) || !digitsOnly(gtin))
        return refuse(u"ГТИН товаров, входящих в состав набора должен состоять из 13 или 14 символов"_s);
    if (!digitsOnly(quantity))
        return refuse(u"Необходимо указать количество товаров, входящих в состав набора"_s);
    return true;
}

// Runs after the kit has loaded the row and settles what it leaves to the group: the type, the
// stored name, the GTIN, the card number and unreadable dates.
void TNC_bicycle_frm::loadRest(int row)
{
    const auto cell = [&](int col) { return sgNK->Cells(col, row).trimmed(); };
    // A loaded row may be any card type, a set too.
    offerSet(true);
    QString type = cell(kKind);
    // The type box is given the technical type for a simplified stock row. A type outside the
    // three tested below leaves the box's choice alone.
    if (type == u"Упрощенная (остатки)"_s)
        type = kTechnical;
    if (type == u"Единица товара"_s || type == kSet || type == kTechnical) {
        const QSignalBlocker quiet(cbTovarGtin);
        cbTovarGtin->setCurrentIndex(cbTovarGtin->findText(type));
    }
    // Called by hand because the choice above was made with signals blocked. It comes before the
    // name is written, so that whatever it changes in the memo is replaced by the row's own name.
    cbTovarGtinSelect();
    {
        const QSignalBlocker quiet(mmNK);
        mmNK->setPlainText(sgNK->Cells(kName, row));
    }
    acGtinBox->setEditText(cell(kGtin));
    edGoodId->setText(cell(kGoodId));
    // A date that does not convert is the first of January 2000.
    for (const auto& [col, date] : {std::pair{kDateDS, tDS}, std::pair{kDateSS, tSS}}) {
        const QString text = cell(col);
        // An empty cell is passed over here, while "31.02.2024" names no real day and gives
        // 01.01.2000.
        if (!text.isEmpty() && !QDate::fromString(text, u"dd.MM.yyyy"_s).isValid())
            date->setDate(QDate(2000, 1, 1));
    }
    // Raised last: a composition started by the calls above would have used it up already.
    m_keepName = true;
}

// Replaces the kit's clearing. The card type isn't touched, and the group box is emptied with
// signals blocked, so no group change runs and the panels stay as they are.
void TNC_bicycle_frm::clearCard()
{
    for (QLineEdit* e : {edGoodId, edArtikul, edRama, edObod, edProfil, edMassa, edPover, edSGR, edDS, edSS,
                         edProduser, edImporter, edKodProd})
        e->clear();
    // The casts give the braced list one element type, which the loop needs. These boxes are
    // emptied by text, the fixed lists further down by choosing no entry.
    for (QComboBox* box : {acGtinBox, edTNVED, ACcbBrand, static_cast<QComboBox*>(ACcbVid), acbTormoz,
                           acbAmort, static_cast<QComboBox*>(acbGod), edOtkP, ACcbCountry}) {
        const QSignalBlocker quiet(box);
        box->setEditText(QString());
    }
    for (QComboBox* box : {cbTnved_G, cbKategoriya, cbArtikul, cbTipRR, cbRama, cbTormozTip, cbVilka,
                           cbProfilEi, cbObodEi, cbDvig, cbPoverEi, acCbObodType, accbProfilType}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker quiet(mmNK);
        mmNK->clear();
    }
    ckbMy->setChecked(false);
    cbNoSert->setChecked(false);
    // setChecked doesn't emit clicked, so the handler is called directly to bring the permit
    // editors in line with the unticked box.
    cbNoSertClick();
    tDS->setDate(QDate(2000, 1, 1));
    tSS->setDate(QDate(2000, 1, 1));
}

void TNC_bicycle_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    if (row < 1 || row >= sgNK->RowCount())
        return;
    // Taken before the kit overwrites the row, to have the old values at hand. Columns the table
    // lacks give empty texts, so the position in the list is still col - kCountry.
    QStringList before;
    for (int col = kCountry; col <= kLastOptional; ++col)
        before << (col < sgNK->ColCount() ? sgNK->Cells(col, row) : QString());
    const bool optional = cbNotMandat->isChecked();
    TNkCardForm::sbCorrectClick();
    if (sgNK->ColCount() <= kLastOptional)
        return;
    sgNK->setCells(kStatus, row, QString());
    const bool noPermit = cbNoSert->isChecked();
    const auto filled = [](const QString& text) { return !text.trimmed().isEmpty(); };
    const QString country = ACcbCountry->currentText().trimmed();
    // Each optional column ends in one of three ways: emptied when the optional page is off, left
    // as the kit wrote it when its condition is met, else given back its old value. With the
    // producer's editor blank, column 36 gets entry 36 - 29 = 7 of the saved list.
    for (int col = kCountry; col <= kLastOptional; ++col) {
        bool met = false;
        switch (col) {
        case kCountry:
            met = !country.isEmpty();
            break;
        case 30:
            met = filled(edSGR->text()) && !noPermit;
            break;
        // A document's number and date share one condition, the number's editor, so a date is not
        // rewritten without its number.
        case 31:
        case 32:
            met = filled(edDS->text()) && !noPermit;
            break;
        case 33:
        case 34:
            met = filled(edSS->text()) && !noPermit;
            break;
        case 35:
            // The reverse of the documents above: this column is taken only when the no-permit box
            // is ticked.
            met = filled(edOtkP->currentText()) && noPermit;
            break;
        case 36:
            met = filled(edProduser->text());
            break;
        case 37:
            met = filled(edImporter->text());
            break;
        default:
            met = filled(edKodProd->text());
            break;
        }
        if (!optional)
            sgNK->setCells(col, row, QString());
        else if (!met)
            sgNK->setCells(col, row, before.at(col - kCountry));
    }
    // A country text without the bar counts as not from the list: the cell is emptied, not given
    // back its old value, and the user is told.
    if (optional && !country.isEmpty() && !country.contains(u'|')) {
        sgNK->setCells(kCountry, row, QString());
        platform::prompt().showMessage(profile().text(u"countryUnlisted"_s));
    }
}

// The checks come before any change: a refused table keeps its texts, and the first bad row is
// selected for the user. A set is refused as well, its type not being among the two allowed.
bool TNC_bicycle_frm::CheckTabNK()
{
    const NkProfile::Profile& p = profile();
    const int rows = sgNK->RowCount();
    // RowCount includes the heading row, hence the one added: with a limit of 500 cards, 501 rows
    // pass and 502 are refused.
    if (rows > p.tableCheck.maxCards + 1) {
        platform::prompt().showMessage(p.text(u"tooManyCards"_s));
        return false;
    }
    const auto refuse = [this](const QString& text, int row) {
        MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        sgNK->setRow(row);
        return false;
    };
    const QString fix = u"\r\nИсправьте ошибки в шаблоне и загрузите его заново"_s;
    // A simplified stock card ("87", "95") is the catalogue's own: it is not sent.
    static const QStringList groups{u"8711"_s, u"8712"_s, u"8714"_s, u"9503"_s};
    for (int r = 1; r < rows; ++r)
        if (const QString g = sgNK->Cells(kGroup, r).trimmed(); !groups.contains(g))
            return refuse(
                u"Для маркировки допустимы группы ТН ВЭД 8711, 8712, 8714 и 9503 \r\nПервая строка с "
                u"неверной группой "_s +
                    QString::number(r) + u" ТН ВЭД: "_s + g + fix,
                r);
    static const QStringList kinds{u"Единица товара"_s, kTechnical};
    for (int r = 1; r < rows; ++r)
        if (const QString k = sgNK->Cells(kKind, r).trimmed(); !kinds.contains(k))
            return refuse(
                u"Для маркировки допустимо создание карточек товаров и технических карточек \r\nПервая "
                u"строка с неверным признаком "_s +
                    QString::number(r) + u" Признак: "_s + k + fix,
                r);
    sgNK->beginUpdate();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < sgNK->ColCount(); ++c) {
            const QString text = sgNK->Cells(c, r);
            QString clean = text;
            // Each character is replaced by itself, so a CR LF pair leaves two spaces. Cells
            // without such characters aren't written again.
            clean.replace(u'\\', u'/').replace(u'\n', u' ').replace(u'\r', u' ');
            if (clean != text)
                sgNK->setCells(c, r, clean);
        }
    sgNK->endUpdate();
    // Comes last, so GTINs are asked for only when the table has passed the checks above.
    return askForMissingGtins();
}

// The kit does the reading and fills both lists; only its refusal is handled here, with a message
// before false is passed on.
bool TNC_bicycle_frm::ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished,
                                 QStringList& lines, QStringList& gtins)
{
    if (TNkCardForm::ViewGtinNK(answer, allGroups, onlyPublished, lines, gtins))
        return true;
    platform::prompt().showMessage(
        u"Не удалось получить реквизиты карточек\r\nВоспользуйтесь методами True API"_s);
    return false;
}
