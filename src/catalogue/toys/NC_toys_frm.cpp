/*
 * Runs the toys card form on top of the shared card kit. A change of the group, the code or the
 * category refills the lists below it through the kit's named lists (ListOkpd, ListVid,
 * ListMaterial), and the boxes are then filled from those lists with their signals blocked.
 * Because of the blocking, the code that refills a box calls the follow-up handler itself. The
 * form's own checks, table columns and clearing hang on the kit's card steps, before or after the
 * kit's own work. The profile supplies the vocabularies and the maps that link them.
 */
#include "catalogue/toys/NC_toys_frm.h"

#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkEditorTools.h"
#include "catalogue/toys/ToysProfile.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_toys_frm* NC_toys_frm = nullptr;

namespace {

// Compared with the material box's text both to show the composition and to demand it, so it must
// match the profile's entry letter for letter.
const QString kCombined = u"КОМБИНИРОВАННЫЙ"_s;

// Refills a box without its change signals, so no handler sees a half-filled list. The text goes
// in last because adding items to an empty box selects the first one. A caller that needs the
// handler's effect calls it afterwards, as edTNVEDChange does with acbMaterialChange.
void setItems(QComboBox* box, const QStringList& items, const QString& text)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

} // namespace

// The own editors are made and given their starting values first, and their change signals are
// connected further down, so these values run none of the handlers.
TNC_toys_frm::TNC_toys_frm(QWidget* parent) : TNkCardForm(ToysProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    QWidget* page = TabSheet1;
    cbArtikul = platform::controls::list(page, "cbArtikul", p.list(u"articleKinds"_s));
    cbArtikul->setCurrentIndex(1);
    edArtikul = platform::controls::edit(page, "edArtikul");
    edArtikul->setMaxLength(50);
    acOKPD = platform::make<NkDropDownBox>(page, "acOKPD");
    acOKPD->setEditable(true);
    // The list is fetched through the function each time, so the completer follows
    // m_okpdSuggestions when FillOkpd2List replaces it.
    suggestFrom(acOKPD, [this] { return m_okpdSuggestions; });
    acOKPD->onDropDown = [this] { acOKPDDropDown(); };
    acbMaterial = platform::controls::list(page, "acbMaterial", {}, true);
    acbMaterial->setEditText(u"ПЛАСТМАССА"_s);
    pSostav = platform::make<QFrame>(page, "pSostav");
    mmSostav = platform::make<QPlainTextEdit>(pSostav, "mmSostav");
    auto* sostav = new QHBoxLayout(pSostav);
    sostav->setContentsMargins(0, 0, 0, 0);
    sostav->addWidget(new QLabel(u"Состав изделия: "_s, pSostav));
    sostav->addWidget(mmSostav);
    pSostav->hide();
    cbAge = platform::controls::list(page, "cbAge", p.list(u"ages"_s));
    // findText gives -1 when the profile lacks the entry, and the box then starts with nothing
    // chosen.
    cbAge->setCurrentIndex(cbAge->findText(u"ОТ 1 ГОДА"_s));
    lbPrivod = platform::make<QLabel>(page, "lbPrivod");
    lbPrivod->setText(u"Тип привода:"_s);
    acPrivod = platform::controls::list(page, "acPrivod", p.list(u"drives"_s), true);
    acPrivod->setEditText(u"БЕЗ МЕХАНИЗМА"_s);
    cbCharakter = platform::controls::list(page, "cbCharakter", p.list(u"usages"_s));
    cbCharakter->setCurrentIndex(cbCharakter->findText(u"СРОК СЛУЖБЫ"_s));
    edSrokSlug = platform::controls::edit(page, "edSrokSlug");
    edSrokSlug->setMaxLength(50);
    cbSrokSlug = platform::controls::list(page, "cbSrokSlug", p.list(u"serviceUnits"_s));
    cbSrokSlug->setCurrentIndex(cbSrokSlug->findText(u"г; лет"_s));
    lbSs = platform::make<QLabel>(page, "lbSs");
    lbSs->setText(u"МОЖНО НЕ УКАЗЫВАТЬ"_s);
    lbSs->hide();
    cbAutoRD = platform::controls::check(tsDop, "cbAutoRD",
                                         u"Автоприкрепление сведений по РД к кодам идентификации"_s);
    cbAutoRD->setChecked(true);
    finishBuild();
    hideEditorsNotLaidOut();
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    cbNotMandat->setText(u"Дополнительные реквизиты"_s);
    // The drive stays hidden until edTNVEDChange meets a code listed in the profile's driveCodes.
    lbPrivod->hide();
    acPrivod->hide();
    {
        const QSignalBlocker quiet(cbTnved_G);
        cbTnved_G->clear();
        cbTnved_G->addItems(p.list(u"tnvedGroups"_s));
    }

    connect(edTNVED, &QComboBox::editTextChanged, this, guarded([this](const QString&) { edTNVEDChange(); }));
    connect(acOKPD, &QComboBox::activated, this, guarded([this](int) { acOKPDSelect(); }));
    connect(acOKPD, &QComboBox::editTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    connect(acbMaterial, &QComboBox::currentTextChanged, this,
            guarded([this](const QString&) { acbMaterialChange(); }));
    connect(cbAge, &QComboBox::currentTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    connect(cbCharakter, &QComboBox::currentTextChanged, this,
            guarded([this](const QString&) { cbCharakterChange(); }));
    // Without conformity requirements no permit goes with the codes; with them the
    // auto-attach box comes back as it was.
    connect(cbNoSert, &QCheckBox::clicked, this, guarded([this] {
                // Unticked as well as hidden, since writeOwnColumns reads the tick and not the
                // visibility. The clicked signal comes only from the user, so a setChecked from
                // code does not run this.
                if (cbNoSert->isChecked())
                    cbAutoRD->setChecked(false);
                cbAutoRD->setVisible(!cbNoSert->isChecked());
            }));
    // Leaving a permit number ticks the auto-attach box while any number is given.
    for (QLineEdit* number : {edDS, edSS, edSGR})
        platform::onLeave(number, guarded([this] {
                              // The tick is worked out anew each time one of the three boxes is
                              // left: one number is enough to set it, and emptying the last one
                              // removes it.
                              cbAutoRD->setChecked(!edDS->text().trimmed().isEmpty() ||
                                                   !edSS->text().trimmed().isEmpty() ||
                                                   !edSGR->text().trimmed().isEmpty());
                          }));
    // The material is checked before the kit's own card check and the unit card after it, which
    // settles whose message the user sees first.
    onStep(Step::CheckCard, At::Before, [this](StepRun& run) { checkMaterial(run); });
    onStep(Step::CheckCard, At::After, [this](StepRun& run) { checkUnitCard(run); });
    onStep(Step::WriteRow, At::After, [this](StepRun& run) { writeOwnColumns(run.row); });
    onStep(Step::LoadRow, At::After, [this](StepRun& run) {
        loadOwnColumns(run.row);
        cbCharakterChange();
    });
    // A card read back shows what the user's own choice of its use would show.
    onStep(Step::LoadCard, At::After, [this](StepRun&) { cbCharakterChange(); });
    onStep(Step::ClearCard, At::Before, [this](StepRun&) {
        // Four texts in a fixed order: name, brand, GTIN, composition. clearOwnEditors reads them
        // back by these positions, so both places must change together.
        m_keptOnClear = {mmNK->toPlainText(), ACcbBrand->currentText(), acGtinBox->currentText(),
                         mmSostav->toPlainText()};
    });
    onStep(Step::ClearCard, At::After, [this](StepRun&) { clearOwnEditors(); });
    // The key is passed by reference, so DecimalKey can alter it in view of the text already
    // typed.
    platform::routeTypedKeys(edSrokSlug,
                             [this](QChar& key) { NkCardKit::DecimalKey(key, edSrokSlug->text()); });
}

namespace {

// A kind the profile does not know counts as no set, so the checks for a unit card apply to it.
bool isSet(const NkProfile::Profile& p, const QString& type)
{
    const NkProfile::CardKind* kind = p.cardKind(type);
    return kind && kind->set;
}

bool okpdFormat(const QString& code)
{
    return code.size() >= 9 && code.at(2) == u'.' && code.at(5) == u'.' && code.at(8) == u'.';
}

} // namespace

// Sets are skipped, as the composition is asked of single goods only. Setting run.ok to false is
// what refuses the card.
void TNC_toys_frm::checkMaterial(StepRun& run)
{
    if (isSet(profile(), cbTovarGtin->currentText()))
        return;
    // A missing own kind is refused first, by the kit's check.
    if (ACcbVid->currentText().trimmed() == u"НЕТ В СПРАВОЧНИКЕ"_s &&
        textOf(u"ACcbVidMy"_s).trimmed().isEmpty())
        return;
    if (acbMaterial->currentText().trimmed() == kCombined && mmSostav->toPlainText().trimmed().isEmpty()) {
        MessageDlgCenter(
            u"При выборе материала изделия \"КОМБИНИРОВАННЫЙ\" необходимо заполнить состав изделия"_s,
            platform::MsgType::Error, platform::Button::OK);
        mmSostav->setFocus();
        run.ok = false;
    }
}

// Runs after the kit's check and stays silent when the card is already refused, so the user gets
// one message at a time. The first failing test ends the method.
void TNC_toys_frm::checkUnitCard(StepRun& run)
{
    if (!run.ok || isSet(profile(), cbTovarGtin->currentText()))
        return;
    // Shows the message, puts the cursor where the answer is missing and refuses the card; callers
    // return straight after it.
    const auto refuse = [&](const QString& text, QWidget* at) {
        MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        at->setFocus();
        run.ok = false;
    };
    if (cbCharakter->currentText() == u"СРОК СЛУЖБЫ"_s && edSrokSlug->text().trimmed().isEmpty())
        return refuse(u"Необходимо заполнить срок службы товара"_s, edSrokSlug);
    const QString okpd = acOKPD->currentText().trimmed();
    if (okpd.isEmpty())
        return refuse(u"Необходимо выбрать/заполнить ОКПД"_s, acOKPD);
    if (!okpdFormat(okpd))
        return refuse(u"ОКПД должен быть в формате XX.XX.XX.XXX"_s, acOKPD);
    // One filled permit number is enough to end the check without the question.
    for (const QString& permit : {u"edDS"_s, u"edSS"_s, u"edSGR"_s, u"edOtkP"_s})
        if (!textOf(permit).trimmed().isEmpty())
            return;
    const QString question =
        u"Вы не заполнили разрешительную документацию в карточке и не сможете ввести коды в "
        u"оборот, без ее указания\r\nХотите добавить разрешительную документацию?"_s;
    // OK means the user wants to add a document: the card is refused for now and the additional
    // requisites are opened. Any other answer lets the card through without them.
    if (MessageDlgCenter(question, platform::MsgType::Warning,
                         platform::Buttons(platform::Button::OK) | platform::Button::Cancel) ==
        platform::ModalResult::OK) {
        // setChecked emits no clicked signal, so the click handler is called directly.
        cbNotMandat->setChecked(true);
        cbNotMandatClick();
        run.ok = false;
    } else {
        cbNotMandat->setChecked(false);
    }
}

// Relies on column 11 of the row already holding the code, so it must run after the kit has
// written the row.
void TNC_toys_frm::writeOwnColumns(int row)
{
    const bool withDrive = profile().list(u"driveCodes"_s).contains(sgNK->Cells(11, row));
    // A code without a drive gets an empty cell, which also removes a drive left from an earlier
    // code.
    sgNK->setCells(13, row, withDrive ? acPrivod->currentText().trimmed() : QString());
    const bool anyPermit = !edSGR->text().trimmed().isEmpty() || !edDS->text().trimmed().isEmpty() ||
                           !edSS->text().trimmed().isEmpty();
    // Without the ticked requisites or without a permit number the cell is left as it is, neither
    // "ДА" nor "НЕТ".
    if (cbNotMandat->isChecked() && anyPermit)
        sgNK->setCells(24, row, cbAutoRD->isChecked() ? u"ДА"_s : u"НЕТ"_s);
}

// Lets the kit rewrite the row, then puts back the cells that must not change and adds the toys'
// own columns. Row 0 and rows past the end are ignored.
void TNC_toys_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    // The set table's seven columns are not the editor's.
    if (ModeNK == "NABOR"_L1 || row < 1 || row >= sgNK->RowCount())
        return;
    const QString country = ACcbCountry->currentText().trimmed();
    // Both cells are read before the kit's rewrite, since afterwards the old values could no
    // longer be restored.
    const QString keptCountry = sgNK->Cells(16, row);
    const QString keptReason = sgNK->Cells(18, row);
    TNkCardForm::sbCorrectClick();
    // A country chosen from the list is told by the "|" in its text. Typed text without it brings
    // the message and the old cell back, while an empty box passes without a message.
    if (!country.isEmpty() && !country.contains(u'|')) {
        platform::prompt().showMessage(profile().text(u"countryUnlisted"_s));
        sgNK->setCells(16, row, keptCountry);
    }
    if (!cbNotMandat->isChecked())
        sgNK->setCells(18, row, keptReason);
    // The kit's method is called directly here, so the own columns are written for this row
    // explicitly.
    writeOwnColumns(row);
    AutoSizeSgNK(0);
}

// Only "ДА", in any letter case and with blanks around it, ticks the box; an empty cell unticks
// it.
void TNC_toys_frm::loadOwnColumns(int row)
{
    cbAutoRD->setChecked(sgNK->Cells(24, row).trimmed().compare(u"ДА"_s, Qt::CaseInsensitive) == 0);
}

// Works in two halves: the own choices are emptied, then the texts saved before the clearing are
// put back. Signals are blocked for the choice boxes so that emptying them does not compose a name
// at each step.
void TNC_toys_frm::clearOwnEditors()
{
    for (QComboBox* box : {acbMaterial, acPrivod, cbAge, cbCharakter, cbSrokSlug}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
    }
    {
        const QSignalBlocker quiet(acOKPD);
        acOKPD->setEditText(QString());
    }
    edSrokSlug->clear();
    // The size test guards the reads by position: with nothing saved, nothing is put back.
    if (m_keptOnClear.size() == 4) {
        // The name last, and no name composed from the emptied editors over it.
        const QSignalBlocker quietBrand(ACcbBrand);
        ACcbBrand->setEditText(m_keptOnClear.at(1));
        acGtinBox->setEditText(m_keptOnClear.at(2));
        mmSostav->setPlainText(m_keptOnClear.at(3));
        const QSignalBlocker quietName(mmNK);
        mmNK->setPlainText(m_keptOnClear.at(0));
    }
    // Emptied after use, so a saved set of texts serves one clearing only.
    m_keptOnClear.clear();
}

// Puts the full list in two places. edTNVEDChange may then narrow ListOkpd to the entries of one
// code, while the suggestions keep the full list, so typing can still find every entry.
void TNC_toys_frm::FillOkpd2List()
{
    QStringList& okpd = unitList(u"ListOkpd"_s);
    okpd = profile().list(u"okpd2"_s);
    m_okpdSuggestions = okpd;
}

// Works in two steps: the maps turn the category into a key, and the key names the list, so a key
// "x" reads "kinds x" or "materials x". Both lists are emptied first and stay empty when either
// key is missing, so kinds never appear beside another category's materials.
void TNC_toys_frm::FillVidByKategoriya(const QString& category)
{
    const NkProfile::Profile& p = profile();
    QStringList& kinds = unitList(u"ListVid"_s);
    QStringList& materials = unitList(u"ListMaterial"_s);
    kinds.clear();
    materials.clear();
    const QString k = p.maps.value(u"categoryKinds"_s).value(category);
    const QString m = p.maps.value(u"categoryMaterials"_s).value(category);
    if (k.isEmpty() || m.isEmpty())
        return;
    kinds = p.list(u"kinds "_s + k);
    materials = p.list(u"materials "_s + m);
}

// Knows the groups 9503 and 9504, each with one starting category. For another group the codes and
// categories are emptied, the index becomes -1, and the empty category empties the kinds and
// materials too.
void TNC_toys_frm::FillTnvedGroup(int group)
{
    {
        // A box typed into keeps its text when its list is emptied or refilled.
        const QSignalBlocker quiet(edTNVED);
        // Saved before clear(), which would otherwise take the typed text away with the list.
        const QString text = edTNVED->currentText();
        edTNVED->clear();
        if (group == 9503 || group == 9504)
            edTNVED->addItems(profile().list(u"codes "_s + QString::number(group)));
        edTNVED->setEditText(text);
    }
    cbKategoriya->clear();
    if (group == 9503 || group == 9504)
        cbKategoriya->addItem(group == 9503 ? u"Коляски для кукол"_s : u"Карточные игры"_s);
    cbKategoriya->setCurrentIndex(cbKategoriya->count() > 0 ? 0 : -1);
    FillVidByKategoriya(cbKategoriya->currentText());
}

void TNC_toys_frm::FormShow()
{
    // Read before the kit's FormShow, so the test after it does not depend on what that call does
    // to the flag.
    const bool first = FirstShow;
    if (first) {
        const QSignalBlocker quiet(cbTovarGtin);
        cbTovarGtin->setCurrentIndex(0);
    }
    TNkCardForm::FormShow();
    if (!first)
        return;
    // The index was set with signals blocked, so the handler for the card kind is called here,
    // after the kit's own showing.
    cbTovarGtinSelect();
    acOKPD->setEditText(u"32.40.31.110: Коляски для кукол"_s);
}

// The kit handles the group and code boxes and calls FillTnvedGroup back for the lists. For a set
// it stops there; otherwise the kinds are shown and edTNVEDChange brings the rest in line with the
// code now in the box.
void TNC_toys_frm::cbTnved_GChange()
{
    NkCardKit::ChangeTnvedGroup(cbTnved_G, edTNVED, cbKategoriya, ModeNK == "TK"_L1,
                                [this](int group) { FillTnvedGroup(group); });
    if (cbTovarGtin->currentText() == u"Набор"_s)
        return;
    const QStringList& kinds = unitList(u"ListVid"_s);
    setItems(ACcbVid, kinds, kinds.value(0));
    UpdateMemo();
    edTNVEDChange();
}

// First resets everything that depends on the code to the general state, then applies what the
// profile holds for this code. A partly typed or unknown code therefore ends with no category, the
// full OKPD2 list and no drive.
void TNC_toys_frm::edTNVEDChange()
{
    const NkProfile::Profile& p = profile();
    edTNVED->setToolTip(edTNVED->currentText());
    cbKategoriya->clear();
    FillOkpd2List();
    acOKPD->setEditText(m_okpdSuggestions.value(0));
    lbPrivod->hide();
    acPrivod->hide();
    // The first ten characters are the key into the profile, so "9503001000: text" is looked up as
    // "9503001000".
    const QString code = edTNVED->currentText().left(10);
    cbKategoriya->setEnabled(false);
    const QStringList categories = p.list(u"categories "_s + code);
    cbKategoriya->addItems(categories);
    if (p.list(u"driveCodes"_s).contains(code)) {
        lbPrivod->show();
        acPrivod->show();
    }
    // A single category is chosen below and the box stays disabled, as there is nothing to pick;
    // two or more enable it.
    cbKategoriya->setEnabled(categories.size() > 1);
    // Must come after FillOkpd2List, which would put the full list back over the code's own
    // entries.
    if (const QString own = p.maps.value(u"codeOkpd"_s).value(code); !own.isEmpty()) {
        QStringList& okpd = unitList(u"ListOkpd"_s);
        okpd = p.list(u"okpd2 "_s + own);
        acOKPD->setEditText(okpd.value(0));
    }
    cbKategoriya->setCurrentIndex(cbKategoriya->count() > 0 ? 0 : -1);
    // With no category the kinds and materials of the last one stay in the lists, and the boxes
    // are filled from those.
    if (!cbKategoriya->currentText().isEmpty())
        FillVidByKategoriya(cbKategoriya->currentText());
    const QStringList& kinds = unitList(u"ListVid"_s);
    setItems(ACcbVid, kinds, kinds.value(0));
    const QStringList& materials = unitList(u"ListMaterial"_s);
    setItems(acbMaterial, materials, materials.value(0));
    // setItems raised no signal, so the composition box and the name are brought up to date here.
    acbMaterialChange();
}

// Sorts a copy, because the first entry of ListOkpd is the one edTNVEDChange offers and its order
// must stay. The text in the box survives the refill.
void TNC_toys_frm::acOKPDDropDown()
{
    QStringList sorted = unitList(u"ListOkpd"_s);
    sorted.sort();
    setItems(acOKPD, sorted, acOKPD->currentText());
}

// Leaves the chosen entry as the only item; the next opening of the list fills it again from
// ListOkpd. The text is copied first because setItems clears the box.
void TNC_toys_frm::acOKPDSelect()
{
    const QString chosen = acOKPD->currentText();
    setItems(acOKPD, {chosen}, chosen);
    acOKPD->setCurrentIndex(0);
}

// Shows the composition only for the combined material. Its text is kept when hidden.
void TNC_toys_frm::acbMaterialChange()
{
    pSostav->setVisible(acbMaterial->currentText() == kCombined);
    UpdateMemo();
}

// The note that the service life may be left out shows for every other use, matching
// checkUnitCard, which demands it for "СРОК СЛУЖБЫ" alone.
void TNC_toys_frm::cbCharakterChange()
{
    lbSs->setVisible(cbCharakter->currentText() != u"СРОК СЛУЖБЫ"_s);
}
