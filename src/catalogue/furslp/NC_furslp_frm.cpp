/*
 * Builds the natural-fur card form on the base card form: the constructor adds the fur editors,
 * ties their changes to UpdateMemo, which composes the name, and hooks fur work onto the base's
 * steps. checkFurFields checks a card, writeTicks puts its ticks into the grid sgNK, the LoadRow
 * step reads them back, and CheckTabNK checks and tidies the whole grid. The LoadCard step keeps
 * the GTIN of a looked-up card in m_lookedUpGtin for NewTechKart. Grid row 0 is the heading, and
 * columns are addressed by fixed numbers.
 */
#include "catalogue/furslp/NC_furslp_frm.h"

#include "catalogue/core/NkEditorTools.h"
#include "catalogue/furslp/FurslpProfile.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_furslp_frm* NC_furslp_frm = nullptr;

namespace {

const platform::Buttons kOkCancel = platform::Buttons(platform::Button::OK) | platform::Button::Cancel;

// These texts are compared with the card type box and, for kUnit, with column 15 of the grid, so
// they must match the wording there letter for letter.
const QString kUnit = u"Единица товара"_s;
const QString kSet = u"Набор"_s;

// The trimmed texts of `col` that `known` lacks, sorted, each once.
QStringList outsideList(const platform::StringGrid& g, int col, const QStringList& known)
{
    QStringList found;
    for (int r = 1; r < g.RowCount(); ++r) {
        const QString text = g.Cells(col, r).trimmed();
        if (!text.isEmpty() && !known.contains(text) && !found.contains(text))
            found << text;
    }
    found.sort();
    return found;
}

} // namespace

TNC_furslp_frm::TNC_furslp_frm(QWidget* parent) : TNkCardForm(FurslpProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    cbVidTovar = platform::controls::list(TabSheet1, "cbVidTovar", p.list(u"productKinds"_s));
    cbVidTovar->setCurrentIndex(-1);
    cbOkras = platform::controls::check(TabSheet1, "cbOkras", u"Крашеный"_s);
    cbPol = platform::controls::list(TabSheet1, "cbPol", p.list(u"genders"_s));
    cbArtikul = platform::controls::list(TabSheet1, "cbArtikul", p.list(u"articleKinds"_s));
    cbArtikul->setCurrentIndex(1);
    edArtikul = platform::controls::edit(TabSheet1, "edArtikul");
    edArtikul->setMaxLength(50);
    acCbSizeType = platform::make<NkDropDownBox>(TabSheet1, "acCbSizeType");
    acCbSizeType->setEditable(true);
    // The whole list from the start, so that a card read back finds its size type.
    acCbSizeType->addItems(p.list(u"ListSizeType"_s));
    acCbSizeType->setCurrentIndex(0);
    ACcbSize = platform::controls::list(TabSheet1, "ACcbSize", {}, true);
    mmSostav = platform::make<QPlainTextEdit>(TabSheet1, "mmSostav");
    mmSostav->setFixedHeight(44);
    lbOtkP = new QLabel(u"Основание для отсутствия: "_s, tsDop);
    lbOtkP->setObjectName(u"lbOtkP"_s);
    cbAutoRD = platform::controls::check(tsDop, "cbAutoRD",
                                         u"Автоприкрепление сведений по РД к кодам идентификации"_s);
    cbAutoRD->setChecked(true);
    edNameProd = platform::controls::edit(tsDop, "edNameProd");
    edNameProd->setToolTip(u"Наименование товара в учетной системе поставшика"_s);
    cbAge = platform::controls::list(tsDop, "cbAge", p.list(u"consumerAges"_s));
    cbAge->setCurrentIndex(0);
    sbSearchGTIN = NkCardKit::GtinSearchButton(TabSheet1);
    finishBuild();
    // The kit's permit editors this group's pages leave out (the state registration)
    // would otherwise be shown over the permit box by the no-permit switch.
    hideEditorsNotLaidOut();

    gbPermit->setTitle(u"Разрешительная документация"_s);
    cbStandart->hide();
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    edOtkP->setEditable(true);
    edOtkP->setToolTip(u"Например: Письмо об отказе № 123 от 01.02.2024"_s);
    NkCardKit::PlaceBeside(acGtinBox, sbSearchGTIN);
    connect(sbSearchGTIN, &QPushButton::clicked, this, guarded([this] { sbSearchGTINClick(); }));
    // A code typed, or picked from the list even where the box shows it already.
    connect(edTNVED, &QComboBox::editTextChanged, this,
            guarded([this](const QString&) { edTNVEDChangeFur(); }));
    connect(edTNVED, &QComboBox::activated, this, guarded([this](int) { edTNVEDChangeFur(); }));
    // The grounds' panel and the attaching of the documents follow the no-permit switch.
    connect(cbNoSert, &QCheckBox::toggled, this, guarded([this](bool none) {
                lbOtkP->setVisible(none);
                cbAutoRD->setVisible(!none);
            }));
    lbOtkP->hide();
    connect(ACcbColor, &QComboBox::activated, this, guarded([this](int) { ACcbColorSelect(); }));
    connect(acCbSizeType, &QComboBox::activated, this, guarded([this](int) { acCbSizeTypeSelect(); }));
    // The drop-down lists are refilled from their whole suggestion lists when opened.
    const auto refill = [](QComboBox* box, const QStringList& items) {
        NkCardKit::SetItems(box, items, box->currentText());
    };
    // ACcbColorSelect and acCbSizeTypeSelect leave only the chosen entry in their lists, so
    // without a refill on opening the user could pick nothing else. The handlers outlive the
    // constructor, hence refill is captured by value.
    ACcbColor->onDropDown = [this, refill] { refill(ACcbColor, profile().list(u"colourBox"_s)); };
    acCbSizeType->onDropDown = [this, refill] { refill(acCbSizeType, profile().list(u"ListSizeType"_s)); };
    ACcbVid->onDropDown = [this, refill] { refill(ACcbVid, profile().list(u"furKinds"_s)); };
    // The fur kinds are listed from the start, so that a card read back finds its entry.
    refill(ACcbVid, p.list(u"furKinds"_s));
    ACcbVid->setEditText(QString());
    for (QWidget* w : {static_cast<QWidget*>(ACcbColor), static_cast<QWidget*>(ACcbCountry),
                       static_cast<QWidget*>(ACcbBrand)})
        w->installEventFilter(this);
    // The name follows the editors whose change the user sees in it at once.
    for (QComboBox* box : {ACcbBrand, cbArtikul, ACcbSize, cbPol, static_cast<QComboBox*>(ACcbColor)})
        connect(box, &QComboBox::currentTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    connect(edArtikul, &QLineEdit::textChanged, this, guarded([this](const QString&) { UpdateMemo(); }));

    // The name is brought up to date first, and run.ok carries the verdict back to the step.
    onStep(Step::CheckCard, At::Before, [this](StepRun& run) {
        UpdateMemo();
        run.ok = checkFurFields();
    });
    onStep(Step::WriteRow, At::After, [this](StepRun& run) { writeTicks(run.row); });
    onStep(Step::LoadRow, At::After, [this](StepRun& run) {
        const auto cell = [&](int col) { return sgNK->Cells(col, run.row).trimmed(); };
        cbOkras->setChecked(cell(13) == u"ДА"_s);
        cbAutoRD->setChecked(cell(19) == u"ДА"_s);
        // This switch is not read from a tick column but follows from the grounds text: some text
        // there means no permit. setChecked emits nothing when the state stays the same, so
        // cbNoSertClick is called directly.
        cbNoSert->setChecked(!edOtkP->currentText().trimmed().isEmpty());
        cbNoSertClick();
        UpdateMemo();
        N4->setVisible(false);
    });
    onStep(Step::LoadCard, At::After, [this](StepRun& run) {
        if (!run.card)
            return;
        m_lookedUpGtin = run.card->gtin;
    });
    onStep(Step::ClearCard, At::After, [this](StepRun&) { clearFurEditors(); });
}

void TNC_furslp_frm::buildPages()
{
    // The base has to build the pages first, as the rows are then looked up by name. showUnitRows
    // passes over a row left null.
    TNkCardForm::buildPages();
    rowArtikul = control(u"rowArtikul"_s);
    rowSize = control(u"rowSize"_s);
    rowSostav = control(u"rowSostav"_s);
}

void TNC_furslp_frm::showUnitRows(bool shown)
{
    for (QWidget* row : {rowArtikul, rowSize, rowSostav})
        if (row)
            row->setVisible(shown);
}

// The last letter of the first word picks the ending: for item 0 "Шуба" gives " женская", "Пальто"
// " женское", "Варежки" " женские" and "Жилет" " женский", while item 1 gives " мужской" for
// "Жилет". The word starts with a blank so that it can follow the base directly. Item 2, no
// selection (-1) and an empty first word give nothing.
QString TNC_furslp_frm::genderWord(const QString& kind, int item) const
{
    // The word agrees with the base's first word: "Шуба" is feminine in "Шуба норковая".
    const QString first = kind.section(u' ', 0, 0);
    if (first.isEmpty())
        return {};
    if (item == 3)
        return u" унисекс"_s;
    if (item != 0 && item != 1)
        return {};
    const QString adjective = item == 0 ? u" женск"_s : u" мужск"_s;
    const QChar last = first.back().toLower();
    if (QStringView(u"аяьх").contains(last))
        return adjective + u"ая"_s;
    if (QStringView(u"оеё").contains(last))
        return adjective + u"ое"_s;
    if (QStringView(u"иы").contains(last))
        return adjective + u"ие"_s;
    return adjective + (item == 0 ? u"ий"_s : u"ой"_s);
}

QString TNC_furslp_frm::furKindOfCode(const QString& code)
{
    const QHash<QString, QString> kinds = FurslpProfile::shared().maps.value(u"furOfCode"_s);
    // Only the first ten characters count, and a code the map lacks falls back to "АНТИЛОПА".
    return kinds.value(code.left(10), u"АНТИЛОПА"_s);
}

void TNC_furslp_frm::edTNVEDChangeFur()
{
    if (cbTovarGtin->currentText() == kSet)
        return;
    // This runs at every edit of the code, so a fur kind or product kind chosen by hand is
    // replaced by the next one. findText gives -1 when the list has no such entry, which leaves
    // the product kind unselected.
    ACcbVid->setEditText(furKindOfCode(edTNVED->currentText().left(10)));
    cbVidTovar->setCurrentIndex(cbVidTovar->findText(u"ШУБА"_s));
    UpdateMemo();
}

bool TNC_furslp_frm::checkFurFields()
{
    const auto refuse = [](QWidget* focus, const QString& message) {
        platform::prompt().showMessage(message);
        focus->setFocus();
        return false;
    };
    if (cbTovarGtin->currentIndex() < 0)
        return refuse(cbTovarGtin, u"Необходимо выбрать тип карточки"_s);
    if (cbTovarGtin->currentText() != kSet) {
        const QList<std::pair<QWidget*, QString>> fields{
            {ACcbVid, u"Необходимо выбрать основной вид меха"_s},
            {cbVidTovar, u"Необходимо выбрать вид изделия"_s},
            {cbPol, u"Необходимо выбрать целевой пол"_s},
            {ACcbColor, u"Необходимо выбрать цвет изделия"_s},
            {edArtikul, u"Необходимо заполнить артикул"_s},
            {cbArtikul, u"Необходимо выбрать артикул или модель"_s},
            {ACcbSize, u"Необходимо заполнить размер"_s},
            {acCbSizeType, u"Необходимо выбрать тип размера"_s},
            {mmSostav, u"Необходимо заполнить состав изделия"_s},
        };
        // The list order is the order in which the user is led through the form, since the loop
        // stops at the first empty field. textOf reads by object name, which lets one loop serve
        // boxes, line edits and the text area, so the names set in the constructor matter.
        for (const auto& [field, message] : fields) {
            if (!textOf(field->objectName()).trimmed().isEmpty())
                continue;
            if (field == cbArtikul) {
                platform::prompt().showMessage(message);
                cbArtikul->showPopup();
                return false;
            }
            return refuse(field, message);
        }
    }
    if (edTNVED->currentText().trimmed().size() <= 9) {
        platform::prompt().showMessage(u"Необходимо указать 10-значный код ТН ВЭД"_s);
        edTNVED->showPopup();
        return false;
    }
    return true;
}

void TNC_furslp_frm::writeTicks(int row)
{
    if (row < 1 || row >= sgNK->RowCount() || sgNK->ColCount() < 20)
        return;
    sgNK->setCells(13, row, cbOkras->isChecked() ? u"ДА"_s : u"НЕТ"_s);
    // All three switches have to agree. The LoadRow step takes anything but "ДА" as unticked, so a
    // row saved with cbNotMandat off comes back with cbAutoRD off as well.
    const bool attach = cbNotMandat->isChecked() && cbAutoRD->isChecked() && !cbNoSert->isChecked();
    sgNK->setCells(19, row, attach ? u"ДА"_s : QString());
}

void TNC_furslp_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    UpdateMemo();
    if (ModeNK != "TK"_L1 || row < 1 || row >= sgNK->RowCount())
        return;
    // Row and country are read before the base call, so that the fur columns go to the same row
    // with the text as typed, whatever the call does to the editors or the selection.
    const QString country = ACcbCountry->currentText().trimmed();
    TNkCardForm::sbCorrectClick();
    if (sgNK->ColCount() < 29)
        return;
    writeTicks(row);
    // A country typed without its code is kept in the row as typed.
    if (!country.contains(u'|'))
        sgNK->setCells(16, row, country);
    if (!cbNotMandat->isChecked())
        for (int c = 18; c <= 28; ++c)
            sgNK->setCells(c, row, QString());
}

void TNC_furslp_frm::clearFurEditors()
{
    // Signals are blocked because cbPol and cbArtikul would otherwise run UpdateMemo on a
    // half-cleared card. The boxes end with no selection, so checkFurFields asks for them again
    // unless the card is a set.
    for (QComboBox* box : {cbVidTovar, cbPol, static_cast<QComboBox*>(acCbSizeType), cbArtikul}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker quiet(ACcbVid);
        ACcbVid->setEditText(QString());
    }
    cbOkras->setChecked(false);
    tDS->setDate(QDate(2000, 1, 1));
    tSS->setDate(QDate(2000, 1, 1));
    cbAutoRD->setChecked(true);
    edNameProd->clear();
    cbAge->setCurrentIndex(0);
}

bool TNC_furslp_frm::NewTechKart(const QString& gtin)
{
    // Emptied first, so that a GTIN from an earlier lookup cannot reach the box below when this
    // one loads no card.
    m_lookedUpGtin.clear();
    if (!TNkCardForm::NewTechKart(gtin))
        return false;
    {
        const QSignalBlocker quiet(cbTovarGtin);
        cbTovarGtin->setCurrentIndex(cbTovarGtin->findText(kUnit));
    }
    // The result is a new card, so the card id is dropped and the GTIN box is open for editing. A
    // GTIN starting with 46 is not carried over: 4601234567893 leaves the box empty, 5901234123457
    // stays.
    edGoodId->clear();
    acGtinBox->setEnabled(true);
    acGtinBox->setEditText(m_lookedUpGtin.startsWith(u"46"_s) ? QString() : m_lookedUpGtin);
    return true;
}

void TNC_furslp_frm::sbSearchGTINClick()
{
    const QString text = acGtinBox->currentText();
    if (text.size() != 13 && text.size() != 14) {
        platform::prompt().showMessage(u"Введите ГТИН или EAN-13 для заполнения реквизитов"_s);
        acGtinBox->setFocus();
        return;
    }
    ClearKartNK();
    m_lookedUpGtin.clear();
    GetOneTovarGS1(text.trimmed(), 2);
    edGoodId->clear();
    acGtinBox->setEnabled(true);
    if (acGtinBox->currentText().startsWith(u"46"_s))
        acGtinBox->setEditText(QString());
}

void TNC_furslp_frm::ACcbColorSelect()
{
    // The text is read before clear(), which empties the box. With the signals blocked the name is
    // not composed from an empty colour on the way, so UpdateMemo is called once at the end.
    const QString colour = ACcbColor->currentText();
    {
        const QSignalBlocker quiet(ACcbColor);
        ACcbColor->clear();
        ACcbColor->addItem(colour);
        ACcbColor->setCurrentIndex(0);
    }
    UpdateMemo();
}

void TNC_furslp_frm::acCbSizeTypeSelect()
{
    const QString type = acCbSizeType->currentText();
    const QSignalBlocker quiet(acCbSizeType);
    acCbSizeType->clear();
    acCbSizeType->addItem(type);
    acCbSizeType->setCurrentIndex(0);
}

bool TNC_furslp_frm::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the colour, the country or the brand composes the name anew.
    if (event->type() == QEvent::FocusOut &&
        (watched == ACcbColor || watched == ACcbCountry || watched == ACcbBrand))
        UpdateMemo();
    return TNkCardForm::eventFilter(watched, event);
}

bool TNC_furslp_frm::CheckTabNK()
{
    platform::StringGrid& g = *sgNK;
    const NkProfile::Profile& p = profile();
    const int rows = g.RowCount();
    // RowCount includes the heading, hence the + 1: a limit of 100 cards lets 101 rows through and
    // stops 102.
    if (rows > p.tableCheck.maxCards + 1) {
        platform::prompt().showMessage(p.text(u"tooManyCards"_s));
        return false;
    }
    for (int r = 1; r < rows; ++r) {
        const QString kind = g.Cells(15, r).trimmed();
        // A set is refused here too: the table takes only single items and technical cards. The
        // first offending row is selected for the user.
        if (kind != kUnit && kind != u"Техническая карточка"_s) {
            // Whatever the answer, the table goes back to the user.
            MessageDlgCenter(p.text(u"noCardKind"_s), platform::MsgType::Warning, kOkCancel);
            g.setRow(r);
            return false;
        }
    }
    // The checks up to here run over the whole table before any cell is changed, so a refusal
    // leaves the texts as they were.
    for (int r = 1; r < rows; ++r)
        if (g.Cells(11, r).trimmed().size() != 10) {
            MessageDlgCenter(p.text(u"codeLength"_s), platform::MsgType::Error, platform::Button::OK);
            g.setRow(r);
            return false;
        }
    // Upper case comes before confirmKnown, which compares columns 6 and 12 with the lists by
    // exact text. The changes stay in the table even if the user then cancels.
    g.beginUpdate();
    for (int r = 1; r < rows; ++r) {
        for (int c : {5, 6, 7, 12, 13})
            g.setCells(c, r, g.Cells(c, r).trimmed().toUpper());
        for (int c = 0; c < g.ColCount(); ++c) {
            const QString clean = NkCardKit::OneLine(g.Cells(c, r));
            if (clean != g.Cells(c, r))
                g.setCells(c, r, clean);
        }
    }
    g.endUpdate();
    // The question's text with "%1" for the values, each followed by two blanks.
    const auto confirmKnown = [&](int col, const QString& list, const QString& text) {
        // Unknown values do not block by themselves: OK lets them pass, any other answer fails the
        // check. Unknown colours "СИНИЙ" and "ХАКИ" are shown in one question, once each however
        // many rows hold them.
        const QStringList unknown = outsideList(g, col, p.list(list));
        if (unknown.isEmpty())
            return true;
        QString named;
        for (const QString& u : unknown)
            named += u + u"  "_s;
        return MessageDlgCenter(QString(text).arg(named), platform::MsgType::Warning, kOkCancel) ==
               platform::ModalResult::OK;
    };
    if (!confirmKnown(6, u"colourBox"_s, p.text(u"unknownColours"_s)) ||
        !confirmKnown(
            12, u"furKinds"_s,
            u"Вид меха отсутствует в списке допустимых \r\n%1\r\nВы уверены, что хотите так оставить?"_s))
        return false;
    // Just single items with column 14 empty are asked about; technical cards are passed over. A
    // false answer fails the whole check.
    const bool done = askForMissingGtins(
        [&g](int r) { return g.Cells(15, r).trimmed() == kUnit && g.Cells(14, r).trimmed().isEmpty(); });
    if (done)
        g.setColWidths(14, 90);
    return done;
}
