/*
 * Runs the card editor for antiseptics, which covers two ten-digit codes: 3304990000 for skin care
 * and 3808948000 for disinfectants. The constructor adds the group's own editors to TNkCardForm
 * and hangs its rules on the form's steps, so naming, checking, row writing and card loading reach
 * the methods here through onStep. The chosen code drives the rest: edTNVEDSelect refills the kind
 * and category lists, so loading picks the code first and the dependent fields after it. While
 * m_loading is set, changes to the editors do not recompose the product name in mmNK.
 */
#include "catalogue/antiseptic/NC_antiseptic_frm.h"

#include "catalogue/antiseptic/AntisepticProfile.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkCardRek.h"
#include "catalogue/core/NkEditorTools.h"
#include "common/Shoes.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include <utility>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_antiseptic_frm* NC_antiseptic_frm = nullptr;

namespace {

const QString kCrLf = u"\r\n"_s;
const QString kSkin =
    u"3304990000: Прочие косметические средства или средства для макияжа и средства для ухода за "
    u"кожей (кроме лекарственных), включая средства против загара или для загара"_s;
const QString kDisinfectant =
    u"3808948000: Средства дезинфицирующие прочие (кроме на основе галогенированных "
    u"соединений, на основе четвертичных аммониевых солей)"_s;
const QString kNoBrand = u"Без товарного знака"_s;
const QString kUnit = u"Единица товара"_s;
const QString kSet = u"Набор"_s;
const QString kTech = u"Техническая карточка"_s;
const QString kYes = u"ДА"_s;

} // namespace

// Creates the editors with their defaults first and connects the signals last, so the initial
// values do not run the handlers connected below. cbPurpose and cbCopyTovar are hidden after the
// build because they only carry values: the single fixed purpose, and the mark that the card was
// copied.
TNC_antiseptic_frm::TNC_antiseptic_frm(QWidget* parent) : TNkCardForm(AntisepticProfile::make(), parent)
{
    namespace c = platform::controls;
    cbPurpose = c::list(TabSheet1, "cbPurpose", {u"АНТИСЕПТИК ДЛЯ КОЖИ"_s});
    cbPurpose->setCurrentIndex(0);
    cbPurpose->setEnabled(false);
    cbFormat = c::list(TabSheet1, "cbFormat",
                       {u"ЖИДКОСТЬ"_s, u"ПЕНКА"_s, u"ГЕЛЬ"_s, u"КРЕМ-ГЕЛЬ"_s, u"РАСТВОР"_s, u"СПРЕЙ"_s});
    cbFormat->setCurrentIndex(0);
    cbArtikul = c::list(TabSheet1, "cbArtikul", {u"мл"_s, u"л"_s, u"г"_s, u"кг"_s});
    cbArtikul->setCurrentIndex(0);
    lbValue = platform::make<QLabel>(TabSheet1, "lbValue");
    lbValue->setText(u"Значение:"_s);
    edVolume = c::edit(TabSheet1, "edVolume");
    edVolume->setMaxLength(50);
    pVesch = platform::make<QFrame>(TabSheet1, "pVesch");
    cbSpirt = c::check(TabSheet1, "cbSpirt", u"Спирт"_s);
    cbSpirt->setToolTip(u"Действующим веществом является спирт"_s);
    lbSpirt = platform::make<QLabel>(TabSheet1, "lbSpirt");
    lbSpirt->setText(u"Название:"_s);
    edDV = c::edit(TabSheet1, "edDV");
    edDV->setMaxLength(50);
    edDV->setToolTip(u"Действующее вещество кроме спирта"_s);
    cmbSpirt = c::list(TabSheet1, "cmbSpirt",
                       {u"ЭТИЛОВЫЙ СПИРТ (ЭТАНОЛ)"_s, u"ИЗОПРОПИЛОВЫЙ СПИРТ (ПРОПАНОЛ-2)"_s,
                        u"ПРОПИЛОВЫЙ СПИРТ (ПРОПАНОЛ-1)"_s});
    cmbSpirt->setCurrentIndex(0);
    cbSpirtDolya = c::list(TabSheet1, "cbSpirtDolya", {u"ПО МАССЕ"_s, u"ПО ОБЪЕМУ"_s});
    cbSpirtDolya->setCurrentIndex(0);
    lbPercent = platform::make<QLabel>(TabSheet1, "lbPercent");
    lbPercent->setText(u"%:"_s);
    edPercent = c::edit(TabSheet1, "edPercent");
    edPercent->setMaxLength(5);
    edPercent->setToolTip(u"Концентрация спирта, %"_s);
    cbCopyTovar = c::check(this, "cbCopyTovar", QString());
    // The two codes of the group, chosen from the list only.
    edTNVED->setEditable(false);
    edTNVED->addItems({kSkin, kDisinfectant});
    edTNVED->setCurrentIndex(0);
    finishBuild();
    hideEditorsNotLaidOut();
    cbPurpose->hide();
    cbCopyTovar->hide();
    // Brings the alcohol fields in line with the unchecked box before the window is first shown.
    cbSpirtClick();

    // QComboBox::activated and QCheckBox::clicked come only from the user's own action. Code that
    // sets these controls must therefore call edTNVEDSelect or cbSpirtClick itself, as loadRow and
    // clearCard do.
    connect(edTNVED, &QComboBox::activated, this, guarded([this](int) { edTNVEDSelect(); }));
    connect(ACcbVid, &QComboBox::activated, this, guarded([this](int) { ACcbVidSelect(); }));
    connect(cbSpirt, &QCheckBox::clicked, this, guarded([this](bool) { cbSpirtClick(); }));
    // Unlike the signals above, textChanged, currentIndexChanged and editTextChanged also fire
    // when code sets a value. Loading therefore reaches UpdateMemo many times over, and the
    // ComposeName step below has to hold the name still.
    for (QLineEdit* e : {edVolume, edPercent})
        connect(e, &QLineEdit::textChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    for (QComboBox* box : {cbArtikul, cbFormat})
        connect(box, &QComboBox::currentIndexChanged, this, guarded([this](int) { UpdateMemo(); }));
    connect(ACcbBrand, &QComboBox::editTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    for (QLineEdit* e : {edVolume, edPercent})
        platform::routeTypedKeys(e, [e](QChar& key) {
            // With a comma as separator and "12" in the field, a typed point makes decimalKey
            // return a comma. It differs from the key, so the comma is inserted here and the key
            // is dropped, leaving "12,". A typed comma equals the separator and goes through as an
            // ordinary key.
            const QChar taken = decimalKey(key, e->text(), Shoes::FS.decimalSeparator);
            if (!taken.isNull() && taken != key) {
                // A point or comma goes in as the separator itself.
                e->insert(QString(taken));
                key = QChar();
                return;
            }
            key = taken;
        });

    // A row or card read back keeps the name it holds.
    onStep(Step::ComposeName, At::Instead, [this](StepRun&) {
        // During loading the first test fails and m_rowLoaded is left alone. After a row is
        // loaded, the next call finds it true, resets it and skips composing once, so the name
        // from the row survives that update; later updates compose again.
        if (!m_loading && !std::exchange(m_rowLoaded, false))
            composeName();
    });
    onStep(Step::CheckCard, At::Before, [this](StepRun& run) { run.ok = checkCard(); });
    onStep(Step::WriteRow, At::Instead, [this](StepRun& run) { writeRow(run.row, false); });
    // m_rowLoaded is set after m_loading is cleared, so it covers the first update that follows
    // the load and not the ones fired by the load itself.
    onStep(Step::LoadRow, At::Instead, [this](StepRun& run) {
        m_loading = true;
        loadRow(run.row);
        m_loading = false;
        m_rowLoaded = true;
    });
    // The flag spans the form's own card loading and loadCardHead, so it is set in one step and
    // cleared in the other. Clearing it before loadCardHead would let the composed name replace
    // the card's.
    onStep(Step::LoadCard, At::Before, [this](StepRun&) { m_loading = true; });
    onStep(Step::LoadCard, At::After, [this](StepRun& run) {
        if (run.card)
            loadCardHead(*run.card);
        m_loading = false;
    });
    // Clearing the editor leaves the permit dates as they were.
    onStep(Step::ClearCard, At::Before, [this](StepRun&) { m_permitDates = {tDS->date(), tSS->date()}; });
    // The dates are put back last, after both the form's clearing and clearCard have run.
    onStep(Step::ClearCard, At::After, [this](StepRun&) {
        clearCard();
        tDS->setDate(m_permitDates.first);
        tSS->setDate(m_permitDates.second);
    });
}

QWidget* TNC_antiseptic_frm::panel(const char* name) const
{
    return control(QString::fromLatin1(name));
}

// Returns the character to take, or a null QChar to refuse the key. A point or comma becomes the
// separator given, but only while the text holds none: "1,5" with a comma separator refuses both a
// second comma and a point.
QChar TNC_antiseptic_frm::decimalKey(QChar key, const QString& text, QChar separator)
{
    // Only the digits 0 to 9: other scripts' digits are no number to the catalogue.
    if (platform::isDigitOrBackspace(key))
        return key;
    if (key == u',' || key == u'.')
        return text.contains(separator) ? QChar() : separator;
    return {};
}

void TNC_antiseptic_frm::FormActivate()
{
    TNkCardForm::FormActivate();
    UpdateMemo();
}

// Sets the starting values of a new card, unless cbCopyTovar shows that NewTechKart has filled the
// editors. Refilling the lists in edTNVEDSelect would replace the copied kind and category, so
// that call is skipped for a copy, as are the default kind and brand. m_loading holds the name
// back until the values are in place, and the closing UpdateMemo then sees them all at once.
void TNC_antiseptic_frm::FormShow()
{
    // A card copied for a new technical card keeps what it was copied with.
    const bool copied = cbCopyTovar->isChecked();
    TNkCardForm::FormShow();
    const QStringList& kinds = profile().list(u"cosmeticKinds"_s);
    unitList(u"ListVid"_s) = kinds;
    // The kind box suggests the cosmetic kinds whatever the code's kinds drop down.
    suggestFrom(ACcbVid, [kinds] { return kinds; });
    m_loading = true;
    if (!copied)
        edTNVEDSelect();
    cbPurpose->setCurrentIndex(0);
    if (!copied) {
        ACcbVid->setEditText(u"ГЕЛЬ"_s);
        ACcbBrand->setEditText(kNoBrand);
    }
    m_loading = false;
    UpdateMemo();
}

void TNC_antiseptic_frm::FormClose()
{
    TNkCardForm::FormClose();
    // The copy mark lasts for one showing. Left set, it would make the next FormShow skip the
    // defaults for an ordinary new card.
    cbCopyTovar->setChecked(false);
}

bool TNC_antiseptic_frm::NewTechKart(const QString& gtin)
{
    if (!TNkCardForm::NewTechKart(gtin))
        return false;
    // Set only after the form has accepted the GTIN; FormShow reads the mark and keeps the copied
    // fields.
    cbCopyTovar->setChecked(true);
    return true;
}

bool TNC_antiseptic_frm::ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished,
                                    QStringList& lines, QStringList& gtins)
{
    if (TNkCardForm::ViewGtinNK(answer, allGroups, onlyPublished, lines, gtins))
        return true;
    platform::prompt().showMessage(
        u"Не удалось получить реквизиты карточек\r\nВоспользуйтесь методами True API"_s);
    return false;
}

void TNC_antiseptic_frm::cbTnved_GChange()
{
    // Nothing to choose: the lists follow the TN VED box (edTNVEDSelect).
}

// Reads the titles of the two date columns before the form rewrites the heading row, then puts
// them back where the number column beside them has width -1. Columns 19 and 20 form one pair, 21
// and 22 the other. The column counts are tested first because the grid may still be narrower than
// that.
void TNC_antiseptic_frm::TitleSgNK()
{
    const QString dsDate = sgNK->ColCount() > 20 ? sgNK->Cells(20, 0) : QString();
    const QString ssDate = sgNK->ColCount() > 22 ? sgNK->Cells(22, 0) : QString();
    TNkCardForm::TitleSgNK();
    // The number and date of a declaration or certificate are one pair of columns.
    if (sgNK->ColWidths(19) == -1)
        sgNK->setCells(20, 0, dsDate);
    if (sgNK->ColWidths(21) == -1)
        sgNK->setCells(22, 0, ssDate);
}

// Fills the kind list and the category box for one four-digit group. Both are emptied first, so
// any group other than 3304 and 3808 leaves them empty and the pFormat panel as it was. That panel
// is shown for 3808 only, the same group for which composeName adds the format to the name.
void TNC_antiseptic_frm::fillTnvedLists(int group)
{
    // A reference to the form's own list, so the changes below are seen by everything that reads
    // ListVid.
    QStringList& kinds = unitList(u"ListVid"_s);
    kinds.clear();
    const QSignalBlocker quiet(cbKategoriya);
    cbKategoriya->clear();
    if (group != 3304 && group != 3808)
        return;
    const bool skin = group == 3304;
    kinds = profile().list(skin ? u"cosmeticKinds"_s : u"disinfectantKinds"_s);
    cbKategoriya->addItems(profile().list(skin ? u"cosmeticCategories"_s : u"disinfectantCategories"_s));
    if (QWidget* filling = panel("pFormat"))
        filling->setVisible(!skin);
}

// Takes the group from the first four characters of the entry: "3808948000: ..." gives 3808. With
// nothing chosen the text is empty, the conversion fails and 3304 is used. Kind and category both
// fall back to their first entry, so a caller with values of its own must set them after this
// call.
void TNC_antiseptic_frm::edTNVEDSelect()
{
    bool ok = false;
    int group = edTNVED->currentText().left(4).toInt(&ok);
    if (!ok)
        group = 3304;
    fillTnvedLists(group);
    {
        const QSignalBlocker quiet(ACcbVid);
        ACcbVid->clear();
        ACcbVid->addItems(unitList(u"ListVid"_s));
        ACcbVid->setCurrentIndex(ACcbVid->count() > 0 ? 0 : -1);
    }
    cbKategoriya->setCurrentIndex(cbKategoriya->count() > 0 ? 0 : -1);
    edTNVED->setToolTip(edTNVED->currentText());
    UpdateMemo();
}

// Changes the code box alone. Signals are blocked and the lists are not refilled, so a caller that
// needs the kinds and categories to follow calls edTNVEDSelect next.
void TNC_antiseptic_frm::selectTnved(bool skin)
{
    const QSignalBlocker quiet(edTNVED);
    edTNVED->setCurrentIndex(edTNVED->findText(skin ? kSkin : kDisinfectant));
}

// Reduces the drop-down to the kind just chosen. The text is copied first because clear() would
// wipe it; the full list comes back with the next edTNVEDSelect.
void TNC_antiseptic_frm::ACcbVidSelect()
{
    const QString chosen = ACcbVid->currentText();
    {
        const QSignalBlocker quiet(ACcbVid);
        ACcbVid->clear();
        ACcbVid->addItem(chosen);
        ACcbVid->setCurrentIndex(0);
    }
    UpdateMemo();
}

// Switches between the two ways of naming the active substance: a type from cmbSpirt with the
// pSpirtParam panel, or free text in edDV. Only visibility and the label change, so the hidden
// fields keep their values and writeRow still stores them.
void TNC_antiseptic_frm::cbSpirtClick()
{
    const bool alcohol = cbSpirt->isChecked();
    cmbSpirt->setVisible(alcohol);
    if (QWidget* p = panel("pSpirtParam"))
        p->setVisible(alcohol);
    edDV->setVisible(!alcohol);
    lbSpirt->setText(alcohol ? u"Тип:"_s : u"Название:"_s);
}

// Joins the parts whose switches are on, in a fixed order: kind and purpose, brand, format, then
// volume or weight. A checked ckbMy leaves the text in mmNK untouched.
void TNC_antiseptic_frm::composeName()
{
    if (ckbMy->isChecked())
        return;
    // A switch that is not on the form counts as off.
    const auto on = [this](const char* name) {
        const QCheckBox* s = switches.value(QString::fromLatin1(name));
        return s && s->isChecked();
    };
    const QString kind = ACcbVid->currentText();
    const QString purpose = cbPurpose->currentText();
    QString name;
    if (on("cbVidTovar") && on("cbNaznach"))
        name = NkCardKit::FirstUpper(kind) + u' ' + purpose.toLower();
    else if (on("cbVidTovar"))
        name = NkCardKit::FirstUpper(kind);
    else if (on("cbNaznach"))
        name = NkCardKit::FirstUpper(purpose);
    // The placeholder brand and "нет" are left out in whatever case they are written, as they say
    // that the goods have no brand.
    if (on("cbBrand")) {
        const QString brand = ACcbBrand->currentText().trimmed();
        const QString lower = brand.toLower();
        if (!brand.isEmpty() && lower != kNoBrand.toLower() && lower != u"нет"_s)
            name += u' ' + brand;
    }
    if (on("cbNapol") && edTNVED->currentText().startsWith(u"3808"_s))
        name += u", "_s + cbFormat->currentText().toLower();
    if (on("cbVolume")) {
        // The unit chooses the word: 50 with "мл" adds ", объем 50 мл", while 2 with "кг" adds ",
        // вес 2 кг".
        const QString unit = cbArtikul->currentText();
        name += (unit == u"мл"_s || unit == u"л"_s ? u", объем "_s : u", вес "_s) + edVolume->text() + u' ' +
                unit;
    }
    mmNK->setPlainText(name);
}

// Stops at the first problem, shows it and moves the focus to the field concerned. Name and brand
// are first brought to one trimmed line and written back, so what is tested is also what gets
// stored. A set is judged by its members and returns early, without needing volume, kind or active
// substance.
bool TNC_antiseptic_frm::checkCard()
{
    const auto refuse = [this](const QString& message, QWidget* focus) {
        MessageDlgCenter(message, platform::MsgType::Error, platform::Button::OK);
        if (focus)
            focus->setFocus();
        return false;
    };
    const QString name = NkCardKit::OneLineTrimmed(mmNK->toPlainText());
    if (name != mmNK->toPlainText()) {
        const QSignalBlocker quiet(mmNK);
        mmNK->setPlainText(name);
    }
    if (name.isEmpty())
        return refuse(u"Необходимо указать название товара"_s, mmNK);
    const QString brand = NkCardKit::OneLineTrimmed(ACcbBrand->currentText());
    if (brand != ACcbBrand->currentText()) {
        // Blocked because editTextChanged would run UpdateMemo, which could recompose the name
        // that has just been checked.
        const QSignalBlocker quiet(ACcbBrand);
        ACcbBrand->setEditText(brand);
    }
    if (brand.isEmpty())
        return refuse(u"Необходимо указать товарный знак"_s, ACcbBrand);
    if (cbTovarGtin->currentText() == kSet) {
        // Only the first member is looked at; the kit's check then passes the set.
        const QString gtin = sgNabor->RowCount() > 1 ? sgNabor->Cells(0, 1).trimmed() : QString();
        const QString quantity = sgNabor->RowCount() > 1 ? sgNabor->Cells(1, 1).trimmed() : QString();
        if (gtin.isEmpty())
            return refuse(u"Необходимо указать ГТИН товаров, входящих в состав набора"_s, sgNabor);
        if (gtin.size() != 13 && gtin.size() != 14)
            return refuse(u"ГТИН товаров, входящих в состав набора должен состоять из 13 или 14 символов"_s,
                          sgNabor);
        if (quantity.isEmpty())
            return refuse(u"Необходимо указать количество товаров, входящих в состав набора"_s, sgNabor);
        return true;
    }
    edVolume->setText(edVolume->text().trimmed());
    if (edVolume->text().isEmpty())
        return refuse(u"Необходимо указать объем"_s, edVolume);
    if (ACcbVid->currentText().trimmed().isEmpty())
        return refuse(u"Необходимо выбрать вид товара из предложенных вариантов"_s, ACcbVid);
    // The alcohol box decides which field is required: the percentage when it is checked, the
    // substance in edDV when it is not. These are the fields cbSpirtClick shows in each case.
    if (cbSpirt->isChecked() && edPercent->text().trimmed().isEmpty())
        return refuse(u"Необходимо указать процентное содержание спирта"_s, edPercent);
    if (!cbSpirt->isChecked() && edDV->text().trimmed().isEmpty())
        return refuse(u"Необходимо указать действующее вещество"_s, edDV);
    return true;
}

// Stores the editors in one grid row, either a new row from the WriteRow step or an existing one
// from sbCorrectClick. The difference lies in empty fields: for a new row an empty country,
// registration or permit leaves the cells alone, while a correction clears them so that no old
// value stays behind. Row 0 holds the headings and is refused.
void TNC_antiseptic_frm::writeRow(int row, bool correcting)
{
    if (row < 1 || row >= sgNK->RowCount())
        return;
    if (sgNK->ColCount() < 25)
        sgNK->setColCount(25);
    // A new row takes the editors as they stand; a corrected one every text trimmed.
    const auto put = [&](int col, const QString& text) {
        sgNK->setCells(col, row, correcting ? text.trimmed() : text);
    };
    const QString code = edTNVED->currentText();
    // The box text starts with the ten-digit code, so "3304990000: ..." gives 3304 here and
    // 3304990000 in column 12.
    put(0, code.left(4));
    put(1, mmNK->toPlainText());
    put(2, ACcbBrand->currentText());
    put(3, edVolume->text());
    put(4, cbArtikul->currentText());
    put(5, ACcbVid->currentText());
    put(6, cbPurpose->currentText());
    put(7, cbSpirt->isChecked() ? kYes : u"НЕТ"_s);
    put(8, cbSpirtDolya->currentText());
    put(9, cmbSpirt->currentText());
    put(10, edPercent->text());
    put(11, edDV->text());
    put(12, code.left(10));
    put(13, cbFormat->currentText());
    put(14, acGtinBox->currentText());
    put(15, cbTovarGtin->currentText());
    put(16, cbKategoriya->currentText());
    if (correcting)
        put(17, edGoodId->text());
    const QString country = ACcbCountry->currentText();
    // Entries from the country list contain "|", and the code is extracted from them. Other text
    // leaves the cell empty and brings up a message, but the rest of the row is still written.
    if (!country.trimmed().isEmpty()) {
        if (country.contains(u'|')) {
            put(18, NkCardKit::CountryCode(country.trimmed()));
        } else {
            sgNK->setCells(18, row, QString());
            platform::prompt().showMessage(
                profile().text(correcting ? u"countryUnlistedRow"_s : u"countryUnlisted"_s));
        }
    } else if (correcting) {
        sgNK->setCells(18, row, QString());
    }
    if (correcting || !edSGR->text().trimmed().isEmpty())
        sgNK->setCells(23, row, edSGR->text().trimmed());
    // Number and date go in as a pair, in col and col + 1. The date editor always holds some date,
    // so an empty number must keep that date out of the row.
    const auto permit = [&](QLineEdit* number, QDateEdit* date, int col) {
        const QString n = number->text().trimmed();
        if (!n.isEmpty()) {
            sgNK->setCells(col, row, n);
            sgNK->setCells(col + 1, row, date->date().toString(u"dd.MM.yyyy"_s));
        } else if (correcting) {
            sgNK->setCells(col, row, QString());
            sgNK->setCells(col + 1, row, QString());
        }
    };
    permit(edDS, tDS, 19);
    permit(edSS, tSS, 21);
}

// Works only in the "TK" mode with a data row selected, and refuses sets. The name is updated
// before CheckKartNK, so the check sees the text that writeRow will store; a failed check leaves
// the row untouched.
void TNC_antiseptic_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    if (ModeNK != "TK"_L1 || row < 1 || row >= sgNK->RowCount())
        return;
    if (cbTovarGtin->currentText() == kSet) {
        platform::prompt().showMessage(u"Изменение карточки набора из таблицы не возможно"_s);
        return;
    }
    UpdateMemo();
    if (!CheckKartNK())
        return;
    writeRow(row, true);
    NkCardKit::FitColumns(*sgNK, 1, profile().sizes.hideBelow);
    TitleRekNK();
    AutoSizeSgNK(0);
}

// Reads a grid row into the editors, in an order that matters. Card kind and code come first
// because cbTovarGtinSelect can change the GTIN and card id, and edTNVEDSelect refills the kinds
// and categories; the row's own values are written over those results. Texts from the grid go in
// as stored, while values matched against a list are trimmed.
void TNC_antiseptic_frm::loadRow(int row)
{
    if (row < 1 || row >= sgNK->RowCount())
        return;
    const auto cell = [&](int col) { return sgNK->Cells(col, row).trimmed(); };
    const QString kind = cell(15);
    // Index 2 serves technical cards and is also the fallback: an unknown kind brings up the
    // message, then loading goes on with it.
    int item = 2;
    if (kind == kUnit)
        item = 0;
    else if (kind == kSet)
        item = 1;
    else if (kind != kTech)
        platform::prompt().showMessage(
            u"Не возможно однозначно определить вид создаваемой карточки\r\n"
            u"Укажите в колонке \"Признак\" или \"Единица товара\" или \"Техническая карточка\""_s);
    cbTovarGtin->setCurrentIndex(item);
    cbTovarGtinSelect();
    selectTnved(cell(0).startsWith(u"3304"_s));
    edTNVEDSelect();
    acGtinBox->setEditText(sgNK->Cells(14, row));
    edGoodId->setText(sgNK->Cells(17, row));
    mmNK->setPlainText(sgNK->Cells(1, row));
    ACcbBrand->setEditText(sgNK->Cells(2, row));
    const QString unit = cell(4);
    // Any unit other than "л", "г" or "кг", an empty cell included, is read as "мл".
    NkCardKit::ChooseEqual(cbArtikul, unit == u"л"_s || unit == u"г"_s || unit == u"кг"_s ? unit : u"мл"_s);
    edVolume->setText(sgNK->Cells(3, row));
    ACcbVid->setEditText(sgNK->Cells(5, row));
    cbPurpose->setCurrentIndex(0);
    cbSpirt->setChecked(sgNK->Cells(7, row) == kYes);
    cbSpirtClick();
    NkCardKit::ChooseEqual(cbSpirtDolya, cell(8));
    NkCardKit::ChooseEqual(cmbSpirt, cell(9));
    edPercent->setText(sgNK->Cells(10, row));
    edDV->setText(sgNK->Cells(11, row));
    // Column 12 has the final say over the code picked from column 0 above. If it holds neither of
    // the two codes, the earlier choice stays, the list opens and the message asks for a choice.
    const QString code = cell(12);
    if (code == "3304990000"_L1 || code == "3808948000"_L1) {
        selectTnved(code == "3304990000"_L1);
    } else {
        edTNVED->showPopup();
        platform::prompt().showMessage(u"В выбранной строке указан не верный ТН ВЭД "_s + code + kCrLf +
                                       u"ТН ВЭД необходимо выбрать из списка предложенных"_s);
    }
    NkCardKit::ChooseEqual(cbFormat, cell(13));
    NkCardKit::ChooseEqual(cbKategoriya, cell(16));
    const QString country = cell(18);
    if (country.isEmpty()) {
        ACcbCountry->setCurrentIndex(-1);
        ACcbCountry->setEditText(QString());
    } else if (const QString entry = NkCardRek::CountryEntryOf(country); !entry.isEmpty()) {
        ACcbCountry->setCurrentIndex(ACcbCountry->findText(entry));
    }
    edSGR->setText(sgNK->Cells(23, row));
    // An empty date cell leaves the date editor as it was. Text that is no real date in the
    // dd.MM.yyyy form, such as 31.02.2024, becomes 01.01.2000.
    const auto permit = [&](QLineEdit* number, QDateEdit* date, int col) {
        number->setText(sgNK->Cells(col, row));
        if (cell(col + 1).isEmpty())
            return;
        const QDate d = QDate::fromString(cell(col + 1), u"dd.MM.yyyy"_s);
        date->setDate(d.isValid() ? d : QDate(2000, 1, 1));
    };
    permit(edDS, tDS, 19);
    permit(edSS, tSS, 21);
    N4->setVisible(false);
}

// Completes a card after the form has loaded it. The code is settled first, since edTNVEDSelect
// resets kind and category; the category and the remaining attributes are then chosen from the
// refilled lists.
void TNC_antiseptic_frm::loadCardHead(const NkCardAnswers::Card& card)
{
    // A kit is no kind of the editor's list: it is read as a unit, still the existing card.
    if (cbTovarGtin->currentIndex() < 0) {
        // cbTovarGtinSelect can overwrite the GTIN, its enabled state and the card id, so the
        // three are saved before the call and put back after it.
        const QString gtin = acGtinBox->currentText();
        const bool open = acGtinBox->isEnabled();
        const QString id = edGoodId->text();
        cbTovarGtin->setCurrentIndex(cbTovarGtin->findText(kUnit));
        cbTovarGtinSelect();
        acGtinBox->setEditText(gtin);
        acGtinBox->setEnabled(open);
        edGoodId->setText(id);
    }
    ACcbBrand->setEditText(card.brand);
    // Attribute 13933 carries the code. 3304990000 selects skin care and any other value selects
    // disinfectants; without the attribute the current choice stays.
    for (const NkCardAnswers::Attr& a : card.attrs)
        if (a.id == "13933"_L1) {
            selectTnved(a.value == "3304990000"_L1);
            edTNVEDSelect();
            break;
        }
    // A name must be a known category and also stand in the list of the chosen group. If several
    // qualify, the last one wins.
    for (const QString& name : card.categories)
        if (!KindToCategoryId(name).isEmpty()) {
            const int at = cbKategoriya->findText(name);
            if (at >= 0)
                cbKategoriya->setCurrentIndex(at);
        }
    // A set is its head and members only. The code chosen refilled the lists the
    // attributes choose from: they are read into them now, by the group's load rules.
    if (card.isSet)
        return;
    loadAttrs(card);
    // Fits the visible fields to the box, as a state set by code sends no clicked signal.
    cbSpirtClick();
}

// Empties the group's editors down to no selection, which differs from the defaults given by the
// constructor. The code entries are added again, but none is chosen. mmNK is cleared after the
// volume, percentage and brand, because emptying those can run UpdateMemo and put a composed name
// back.
void TNC_antiseptic_frm::clearCard()
{
    {
        const QSignalBlocker quiet(edTNVED);
        edTNVED->clear();
        edTNVED->addItems({kSkin, kDisinfectant});
        edTNVED->setCurrentIndex(-1);
    }
    for (QComboBox* box : {cbFormat, cbPurpose, cbKategoriya, cbArtikul, cmbSpirt, cbSpirtDolya}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
    }
    ACcbVid->setEditText(QString());
    for (QLineEdit* e : {edVolume, edDV, edPercent, edSGR, edDS, edSS})
        e->clear();
    ACcbBrand->setEditText(QString());
    ACcbCountry->setCurrentIndex(-1);
    ACcbCountry->setEditText(QString());
    mmNK->clear();
    cbSpirt->setChecked(false);
    cbSpirtClick();
}

// Checks a loaded table before cards are made from it. Each test runs over all rows before the
// next one starts, so the first message follows the order of the tests: a wrong group in row 5 is
// reported before a wrong category in row 2. Nothing is rewritten until every row has passed, and
// the final answer then comes from askForMissingGtins.
bool TNC_antiseptic_frm::CheckTabNK()
{
    const NkProfile::Profile& p = profile();
    const int rows = sgNK->RowCount();
    // The extra one is the heading row: a limit of 100 cards allows 101 rows.
    if (rows > p.tableCheck.maxCards + 1) {
        platform::prompt().showMessage(p.text(u"tooManyCards"_s));
        return false;
    }
    const auto refuse = [this](int row, const QString& message) {
        if (row > 0)
            sgNK->setRow(row);
        MessageDlgCenter(message, platform::MsgType::Error, platform::Button::OK);
        return false;
    };
    const auto cell = [this](int col, int row) { return sgNK->Cells(col, row).trimmed(); };
    for (int r = 1; r < rows; ++r)
        if (cell(0, r) != "3304"_L1 && cell(0, r) != "3808"_L1)
            return refuse(
                r,
                u"Для маркировки допустимы группы ТН ВЭД 3304 и 3808 \r\nПервая строка с неверной группой "_s +
                    QString::number(r) + u" ТН ВЭД: "_s + sgNK->Cells(0, r) + kCrLf +
                    u"Исправьте ошибки в шаблоне и загрузите его заново"_s);
    for (int r = 1; r < rows; ++r)
        if (cell(15, r) != kUnit && cell(15, r) != kTech)
            return refuse(r, u"Для маркировки допустимо создание карточек товаров и технических карточек \r\n"
                             u"Первая строка с неверным признаком "_s +
                                 QString::number(r) + u" Признак: "_s + sgNK->Cells(15, r) + kCrLf +
                                 u"Исправьте ошибки в шаблоне и загрузите его заново"_s);
    // The length is taken from the untrimmed cell, so ten digits followed by a space count as 11
    // and are refused.
    for (int r = 1; r < rows; ++r)
        if (sgNK->Cells(12, r).size() != 10)
            return refuse(r,
                          u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите заново"_s);
    for (int r = 1; r < rows; ++r)
        if (KindToCategoryId(cell(16, r)).isEmpty())
            return refuse(r, u"В таблице указаны не допустимые категории ("_s + cell(16, r) + u")"_s + kCrLf +
                                 u"Исправьте таблицу и загрузите заново"_s);
    // Kind, purpose, alcohol share, alcohol type and format are put in capitals, the spelling used
    // by the editor's own lists.
    sgNK->beginUpdate();
    for (int r = 1; r < rows; ++r)
        for (int c : {5, 6, 8, 9, 13})
            sgNK->setCells(c, r, cell(c, r).toUpper());
    NkCardKit::OneLineCells(*sgNK, rows);
    sgNK->endUpdate();
    return askForMissingGtins();
}
