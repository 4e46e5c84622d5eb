/*
 * Builds the soft drinks card form on the common card form and replaces several of its steps with
 * its own. The chosen code decides the categories, the category decides the units, types and
 * tastes, and these feed the composed name. A card goes from the editors to a table row and back,
 * or comes from a catalogue answer; in each direction the code and category are set before the
 * fields whose lists depend on them. Two one-time flags, m_rowLoaded and m_checked, carry a
 * decision from one step to the next, and m_tasteTitle carries the taste column's title.
 */
#include "catalogue/softdrinks/NC_softdrinks_frm.h"

#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkEditorTools.h"
#include "catalogue/softdrinks/SoftdrinksProfile.h"
#include "platform/Guarded.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_softdrinks_frm* NC_softdrinks_frm = nullptr;

namespace {

const QString kJuices = u"Соки и сокосодержащие напитки"_s;
const QString kKvass = u"Квас и ферментированные напитки"_s;
// ComposeName leaves exactly this text out of the name, so the default brand must be set from the
// same constant.
const QString kNoBrand = u"Без товарного знака"_s;
const QString kKeg = u"КЕГ"_s;
const QString kYes = u"ДА"_s;
const QString kNo = u"НЕТ"_s;
// Reading a row or a catalogue card compares with this exact text: a different value, an empty one
// included, ticks the excise box.
const QString kNotExcise = u"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"_s;

// The working table's columns.
enum Col
{
    // The numbers are positions in the table's rows and in the titles of the profile's "TK"
    // layout, so both must keep this order. The columns from kCountry to kSsDate must also stay
    // next to each other, since sbCorrectClick restores them in one loop.
    kGtin = 0,
    kCode = 1,
    kCategory = 2,
    kName = 3,
    kCharack = 4,
    kBrand = 5,
    kType = 6,
    kUnit = 7,
    kVolume = 8,
    kVid = 9,
    kBox = 10,
    kTaste = 11,
    kTonic = 12,
    kCO2 = 13,
    kChild = 14,
    kSpec = 15,
    kSweet = 16,
    kSweetener = 17,
    kCarbs = 18,
    kComposition = 19,
    kKegUnit = 20,
    kKegPeriod = 21,
    // Holds the same code as kCode; CheckTabNK requires ten characters in both.
    kTnved = 22,
    kExcise = 23,
    kKind = 24,
    kCountry = 25,
    kSgr = 26,
    kDs = 27,
    kDsDate = 28,
    kSs = 29,
    kSsDate = 30,
};

// The categories of a "2202" code, the juices' category last when the code allows it.
const QStringList kDrinkCategories{
    u"Напитки безалкогольные"_s,
    u"Кофейный напиток готовый к употреблению"_s,
    u"Вода сладкая"_s,
    u"Напитки энергетические"_s,
    u"Чай холодный"_s,
    kKvass,
    u"Напитки на основе какао, капучино, цикория, шоколада - готовые к употреблению"_s,
    u"Напитки спортивные"_s,
    u"Сиропы, концентраты, топпинги"_s,
    u"Напитки ореховые, злаковые, соевые"_s};

QString yesNo(const QCheckBox* box)
{
    return box->isChecked() ? kYes : kNo;
}

} // namespace

// The order counts: editors are created first, finishBuild() follows, then the lists get their
// first content, and the signals are connected last, so the first filling does not run the
// handlers below. The step hooks come at the end and put this form's methods into the kit's
// sequence.
TNC_softdrinks_frm::TNC_softdrinks_frm(QWidget* parent) : TNkCardForm(SoftdrinksProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    QWidget* page = TabSheet1;
    cbKodKat = platform::controls::list(page, "cbKodKat");
    cbKodKat->setToolTip(u"Код подакцизного товара"_s);
    cbEi = platform::controls::list(page, "cbEi");
    edVolume = platform::controls::edit(page, "edVolume");
    edVolume->setMaxLength(50);
    edUglevod = platform::controls::edit(page, "edUglevod");
    edUglevod->setMaxLength(50);
    mSostav = platform::make<QPlainTextEdit>(page, "mSostav");
    cbTipTNVed = platform::controls::list(page, "cbTipTNVed", {}, true);
    ckbAkcz = platform::controls::check(page, "ckbAkcz", u"Подакцизный"_s);
    lbVkus = platform::make<QLabel>(page, "lbVkus");
    accbSyrie = platform::controls::list(page, "accbSyrie", {}, true);
    accbCharack = platform::controls::list(page, "accbCharack", p.list(u"characteristics"_s));
    accbCharack->setToolTip(u"Характеристика упаковки"_s);
    accbCharack->setCurrentIndex(0);
    pKeg = platform::make<QFrame>(page, "pKeg");
    edSrokKeg = platform::controls::edit(pKeg, "edSrokKeg");
    cbEdSrok = platform::controls::list(pKeg, "cbEdSrok", p.list(u"kegUnits"_s));
    cbEdSrok->setCurrentIndex(1);
    auto* keg = new QHBoxLayout(pKeg);
    keg->setContentsMargins(0, 0, 0, 0);
    keg->addWidget(new QLabel(u"Срок реализации:"_s, pKeg));
    keg->addWidget(edSrokKeg);
    keg->addWidget(cbEdSrok);
    pKeg->hide();
    ckbChild = platform::controls::check(page, "ckbChild", u"Продукция для детского питания"_s);
    cbTonic = platform::controls::check(page, "cbTonic", u"Тонизирующий (энергетический) напиток"_s);
    cbCO2 = platform::controls::check(page, "cbCO2", u"Содержит двуокись углерода"_s);
    cbSpec = platform::controls::check(page, "cbSpec", u"Специализированная пищевая продукция"_s);
    cvSladko = platform::controls::check(page, "cvSladko", u"Содержит подслащивающее вещество"_s);
    cboxSladko = platform::controls::list(page, "cboxSladko", p.list(u"sweeteners"_s));
    cboxSladko->setCurrentIndex(0);
    cboxSladko->hide();
    AcCbBox = platform::make<NkDropDownBox>(page, "AcCbBox");
    AcCbBox->setEditable(true);
    // The list is fetched each time the box opens. The text is taken beforehand and handed to
    // SetItems together with the new list, since refilling a box can change what it shows.
    AcCbBox->onDropDown = [this] {
        const QString text = AcCbBox->currentText();
        NkCardKit::SetItems(AcCbBox, unitList(u"ListMaterial"_s), text);
    };
    // The optional page's values without a place on it.
    auto* unshown = new QWidget(this);
    unshown->hide();
    edSpetial = platform::controls::edit(unshown, "edSpetial");
    cbAlt = platform::controls::list(unshown, "cbAlt", p.list(u"shelfUnits"_s), true);
    edMinWet = platform::controls::edit(unshown, "edMinWet");
    edMaxWet = platform::controls::edit(unshown, "edMaxWet");
    edMinT = platform::controls::edit(unshown, "edMinT");
    edMaxT = platform::controls::edit(unshown, "edMaxT");
    cbChild = platform::controls::list(unshown, "cbChild", p.list(u"ages"_s), true);
    cbKategor = platform::controls::list(unshown, "cbKategor", p.list(u"qualities"_s), true);
    cbGmo = platform::controls::list(unshown, "cbGmo", p.list(u"gmo"_s), true);
    mmRek = platform::make<QPlainTextEdit>(unshown, "mmRek");
    edWidth = platform::controls::edit(unshown, "edWidth");
    edHeigh = platform::controls::edit(unshown, "edHeigh");
    edDepth = platform::controls::edit(unshown, "edDepth");
    edVolum = platform::controls::edit(unshown, "edVolum");
    edBrutto = platform::controls::edit(unshown, "edBrutto");
    // A filled box would otherwise start with its first entry as text. Empty is what checkCard
    // accepts as not given, so an untouched box must not look like a choice.
    for (QComboBox* box : {cbAlt, cbChild, cbKategor, cbGmo})
        box->setEditText(QString());

    finishBuild();
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    cbNotMandat->setText(u"Не обязательные реквизиты"_s);
    hideEditorsNotLaidOut();

    // One category lets cbKodKatChange fill its lists; fillCodes then replaces it with the
    // categories of the default code.
    cbKodKat->addItem(kKvass);
    cbKodKat->setCurrentIndex(0);
    cbKodKatChange();
    fillCodes();
    ACcbBrand->setEditText(kNoBrand);

    // This signal comes for typed text and for changes by the program too, so setting the code in
    // loadRow or loadCatalogueCard also rebuilds the categories.
    connect(edTNVED, &QComboBox::currentTextChanged, this,
            guarded([this](const QString&) { categoriesByCode(); }));
    // activated comes from the user's choice alone. Code that sets the index itself must call
    // cbKodKatChange, and likewise accbCharackSelect for the next box.
    connect(cbKodKat, &QComboBox::activated, this, guarded([this](int) { cbKodKatChange(); }));
    connect(accbCharack, &QComboBox::activated, this, guarded([this](int) { accbCharackSelect(); }));
    connect(cvSladko, &QCheckBox::toggled, this, guarded([this](bool) { cvSladkoClick(); }));
    for (QLineEdit* e : {edWidth, edHeigh, edDepth})
        connect(e, &QLineEdit::textChanged, this, guarded([this](const QString&) { edWidthChange(); }));
    for (QLineEdit* e : {edVolume, edUglevod})
        connect(e, &QLineEdit::textChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    for (QComboBox* box : {ACcbBrand, accbSyrie, cbTipTNVed})
        connect(box, &QComboBox::editTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    connect(cbEi, &QComboBox::currentIndexChanged, this, guarded([this](int) { UpdateMemo(); }));

    // m_rowLoaded works once: the first run of this step after a row is loaded clears it and
    // leaves the name alone, and the next run composes the name again.
    onStep(Step::ComposeName, At::Instead, [this](StepRun&) {
        // A row just read back keeps the name it holds.
        if (!std::exchange(m_rowLoaded, false))
            composeName();
    });
    // m_checked is set by sbSaveGtinClick after a passed check. It is spent here, so the kit's add
    // does not repeat the messages and questions of checkCard, while a later check runs in full.
    onStep(Step::CheckCard, At::Instead,
           [this](StepRun& run) { run.ok = std::exchange(m_checked, false) || checkCard(); });
    onStep(Step::WriteRow, At::Instead, [this](StepRun& run) { writeRow(run.row); });
    // The flag is set after loadRow, so a step run by the editors' changes during loading cannot
    // use it up. With ckbMy ticked it is not needed, as composeName returns at once.
    onStep(Step::LoadRow, At::Instead, [this](StepRun& run) {
        loadRow(run.row);
        m_rowLoaded = !ckbMy->isChecked();
    });
    onStep(Step::LoadCard, At::Instead, [this](StepRun& run) {
        if (run.card)
            loadCatalogueCard(*run.card);
    });
    // Runs after the kit's own clearing, so the values set in clearCard are the ones that stay.
    onStep(Step::ClearCard, At::After, [this](StepRun&) { clearCard(); });
}

// FirstShow is read before the base call, so the choice rests on its value at entry. The default
// package, material and brand are set on the first showing alone; later showings keep what the
// form holds.
void TNC_softdrinks_frm::FormShow()
{
    const bool first = FirstShow;
    TNkCardForm::FormShow();
    if (!first)
        return;
    // The kit's heading switch leaves the code box empty: the group's codes return.
    fillCodes();
    ACcbVid->setEditText(u"БУТЫЛКА"_s);
    AcCbBox->setEditText(u"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)"_s);
    if (ACcbBrand->currentText().isEmpty())
        ACcbBrand->setEditText(kNoBrand);
}

// Signals are blocked because clearing and refilling would run categoriesByCode for passing texts;
// it is called once at the end instead. The default code begins with "220600", so the form starts
// with the kvass category alone.
void TNC_softdrinks_frm::fillCodes()
{
    {
        const QSignalBlocker quiet(edTNVED);
        edTNVED->clear();
        edTNVED->addItems(profile().list(u"tnved"_s));
        // findText needs the whole entry to match. If the profile's list lacks it, the result is
        // -1 and no code is selected, which categoriesByCode treats like any code outside its two
        // groups.
        edTNVED->setCurrentIndex(edTNVED->findText(
            u"2206005901: Прочие напитки неигристые, в сосудах емкостью 2 л или менее, с фактической "
            "концентрацией спирта не более 7 об.%"_s));
    }
    categoriesByCode();
}

bool TNC_softdrinks_frm::isSet() const
{
    // A card type the profile does not know gives a null kind and counts as a single item.
    const NkProfile::CardKind* kind = profile().cardKind(cbTovarGtin->currentText());
    return kind && kind->set;
}

bool TNC_softdrinks_frm::isKeg() const
{
    // The keg is known by its position, the third entry of the profile's "characteristics" list,
    // so that list cannot be reordered without changing this. With nothing selected the index is
    // -1 and the answer is false.
    return accbCharack->currentIndex() == 2;
}

// ---------------------------------------------------------------- dependent lists

void TNC_softdrinks_frm::categoriesByCode()
{
    // The box shows the code with its description; the first ten characters are the code, as in
    // "2206005901: Прочие…".
    const QString code = edTNVED->currentText().left(10);
    QStringList items;
    int selected = 0;
    bool open = false;
    // Three cases. A "2202" code opens the ten drink categories; for 2202100000 and 2202991800
    // juices are added as entry 10 and selected, otherwise entry 0 is. A "220600" code has kvass
    // alone, and any other text, an empty one too, has juices alone.
    if (code.startsWith(u"2202"_s)) {
        items = kDrinkCategories;
        open = true;
        if (code.startsWith(u"2202100000"_s) || code.startsWith(u"2202991800"_s)) {
            items << kJuices;
            selected = int(items.size()) - 1;
        }
    } else if (code.startsWith(u"220600"_s)) {
        items << kKvass;
    } else {
        items << kJuices;
    }
    {
        const QSignalBlocker quiet(cbKodKat);
        cbKodKat->clear();
        cbKodKat->addItems(items);
        cbKodKat->setCurrentIndex(selected);
    }
    // With a single category there is nothing to choose, so the box is locked.
    cbKodKat->setEnabled(open);
    // Setting the index by program does not emit activated, so the lists that depend on the
    // category are refilled by hand.
    cbKodKatChange();
    edTNVED->setToolTip(edTNVED->currentText());
    platform::paintNormal(edTNVED);
}

// Refills the unit, type and taste boxes for juices or for other drinks and puts them back to
// defaults. Callers that load a card must therefore run it before they write those three fields,
// or the loaded values are lost.
void TNC_softdrinks_frm::cbKodKatChange()
{
    const NkProfile::Profile& p = profile();
    const bool juices = cbKodKat->currentText() == kJuices;
    {
        // cbEi reports index changes to UpdateMemo. Blocking it avoids composing a name from
        // half-filled lists; the call at the end does it once.
        const QSignalBlocker quiet(cbEi);
        cbEi->clear();
        cbEi->addItems(juices ? QStringList{u"мл"_s, u"л"_s, u"г"_s, u"кг"_s} : QStringList{u"мл"_s, u"л"_s});
        cbEi->setCurrentIndex(0);
    }
    NkCardKit::SetItems(cbTipTNVed, p.list(juices ? u"juiceTypes"_s : u"drinkTypes"_s),
                        juices ? u"СОК"_s : u"КВАС"_s);
    NkCardKit::SetItems(accbSyrie, p.list(juices ? u"fruits"_s : u"flavours"_s),
                        juices ? u"ТОМАТ (ПОМИДОР)"_s : u"ХЛЕБНЫЙ"_s);
    lbVkus->setText(juices ? u"Фрукты/овощи: "_s : u"Вкус"_s);
    UpdateMemo();
}

// Empties the editors by their control names and skips a name that has no control. Signals stay
// blocked throughout, so no handler reacts to a card that is only half empty.
void TNC_softdrinks_frm::clearCard()
{
    for (const QString& name :
         {u"acGtinBox"_s, u"ACcbCountry"_s, u"cbTipTNVed"_s, u"ACcbVid"_s,   u"AcCbBox"_s,
          u"mmNK"_s,      u"edGoodId"_s,    u"edVolume"_s,   u"ACcbBrand"_s, u"mSostav"_s,
          u"cbKategor"_s, u"edMinT"_s,      u"edMaxT"_s,     u"edMinWet"_s,  u"edMaxWet"_s,
          u"edSpetial"_s, u"cbGmo"_s,       u"mmRek"_s,      u"cbChild"_s,   u"cbAlt"_s,
          u"edWidth"_s,   u"edHeigh"_s,     u"edDepth"_s,    u"edVolum"_s,   u"edBrutto"_s})
        if (QWidget* w = control(name)) {
            const QSignalBlocker quiet(w);
            // A box that cannot be edited holds no free text, so its selection is removed instead.
            if (auto* box = qobject_cast<QComboBox*>(w); box && !box->isEditable())
                box->setCurrentIndex(-1);
            else
                setTextOf(name, QString());
        }
    for (QComboBox* box : {cbEi, cboxSladko, accbCharack}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
    }
    for (QCheckBox* c : {ckbChild, cbTonic, cbCO2, cbSpec, cvSladko, ckbAkcz, ckbMy}) {
        const QSignalBlocker quiet(c);
        c->setChecked(false);
    }
    {
        // The card type without its layout: the card read next sets that.
        const QSignalBlocker quiet(cbTovarGtin);
        cbTovarGtin->setCurrentIndex(cbTovarGtin->findText(u"Единица товара"_s));
    }
    // The taste box is not among the controls cleared above. It goes to entry 7, counted from 0,
    // when it has at least eight entries, and keeps its value otherwise.
    if (accbSyrie->count() > 7) {
        const QSignalBlocker quiet(accbSyrie);
        accbSyrie->setCurrentIndex(7);
    }
}

void TNC_softdrinks_frm::accbCharackSelect()
{
    const bool keg = isKeg();
    accbCharack->setFixedWidth(keg ? 105 : 345);
    pKeg->setVisible(keg);
}

void TNC_softdrinks_frm::cvSladkoClick()
{
    cboxSladko->setVisible(cvSladko->isChecked());
}

QString TNC_softdrinks_frm::ComputedVolume(const QString& width, const QString& height, const QString& depth)
{
    // Multiplies the three sizes, taking a comma or a point as the decimal sign whatever the
    // system's locale. One value that is not a number makes the result empty. The 15 digits hide
    // binary rounding: "0,1", "3" and "1" give "0.3", not 0.30000000000000004.
    double product = 1;
    for (QString value : {width, height, depth}) {
        bool ok = false;
        const double v = QLocale::c().toDouble(value.trimmed().replace(u',', u'.'), &ok);
        if (!ok)
            return {};
        product *= v;
    }
    return QLocale::c().toString(product, 'g', 15);
}

// Runs on each change of a size, but computes only once all three have text. When one of them is
// not a number, edVolum keeps its previous content.
void TNC_softdrinks_frm::edWidthChange()
{
    for (const QLineEdit* e : {edWidth, edHeigh, edDepth})
        if (e->text().trimmed().isEmpty())
            return;
    const QString volume = ComputedVolume(edWidth->text(), edHeigh->text(), edDepth->text());
    if (!volume.isEmpty())
        edVolum->setText(volume);
}

// Rows are found by name, and a name without a control is passed over.
void TNC_softdrinks_frm::showUnitRows(bool shown)
{
    // A set keeps the TN VED row of the list group alone.
    for (const char* name :
         {"rowKodKat", "rowTip", "rowSyrie", "rowCharack", "rowVid", "rowBox", "rowVolume", "rowUglevod",
          "rowSostav", "rowFlags1", "rowFlags2", "rowFlags3", "rowFlags4", "rowSladko", "rowNotMandat"})
        if (QWidget* w = control(QLatin1String(name)))
            w->setVisible(shown);
}

// ---------------------------------------------------------------- the name and the check

QString TNC_softdrinks_frm::ComposeName(const QString& type, const QString& taste, const QString& brand,
                                        const QString& volume, const QString& unit)
{
    // With taste "ХЛЕБНЫЙ", volume "0.5" and unit "л" the name ends in "хлебный, объем 0.5 л"; a
    // brand other than kNoBrand stands between the two parts, followed by its own comma.
    QString name = NkCardKit::FirstUpper(type) + u' ' + taste.toLower() + u", "_s;
    if (brand != kNoBrand)
        name += brand + u", "_s;
    // The comma before carries its own blank.
    return name + u"объем "_s + volume + u' ' + unit;
}

void TNC_softdrinks_frm::composeName()
{
    // A name the user gives, or one read from the catalogue, is marked by ckbMy and must not be
    // overwritten.
    if (ckbMy->isChecked())
        return;
    const QSignalBlocker quiet(mmNK);
    mmNK->setPlainText(ComposeName(cbTipTNVed->currentText(), accbSyrie->currentText(),
                                   ACcbBrand->currentText(), edVolume->text(), cbEi->currentText()));
}

// Checks the fields in order and stops at the first problem, with a message in most cases and the
// focus on the field. It also changes the card on the way: it may generate a GTIN, unlock the GTIN
// box, normalise the volume and drop half of the shelf life pair. A set returns early, since
// volume, carbohydrates and composition do not apply to it.
bool TNC_softdrinks_frm::checkCard()
{
    // Returns false in each case, so a check can report and leave in one statement.
    const auto refuse = [](QWidget* focus, const QString& text) {
        platform::prompt().showMessage(text);
        if (focus)
            focus->setFocus();
        return false;
    };
    const QString noGtin = u"Для создания (редактирования) товара необходимо указать ГТИН"_s;
    if (NkCardKit::GtinWithoutLeadingZero(acGtinBox->currentText()).size() != 13) {
        // sbGenerateGTINClick locks its button once the service refuses generation to this
        // participant. Then there is no point in offering it, and the user is asked to enter a
        // GTIN.
        if (!sbGenerateGTIN->isEnabled())
            return refuse(acGtinBox, noGtin);
        if (MessageDlgCenter(noGtin + u"\r\n"_s + QString(29, u' ') + u"Сгенерировать новый ГТИН?"_s,
                             platform::MsgType::Warning,
                             platform::Buttons(platform::Button::OK) | platform::Button::Cancel) !=
            platform::ModalResult::OK) {
            acGtinBox->setFocus();
            return false;
        }
        // The method shows its own message on failure, so an empty box here needs no second one.
        sbGenerateGTINClick();
        if (acGtinBox->currentText().isEmpty()) {
            acGtinBox->setFocus();
            return false;
        }
    }
    // A catalogue card's moderation sends it as it stands: the question says so.
    const bool moderation = checkingForModeration() && !edGoodId->text().trimmed().isEmpty();
    // loadCatalogueCard disables the GTIN box, and that state tells an existing card from a new
    // one here. Declining empties and unlocks the box, so the same content can be given another
    // GTIN.
    if (!acGtinBox->isEnabled() &&
        MessageDlgCenter(
            moderation ? u"Вы действительно хотите отправить на модерацию существующую карточку?"_s
                       : u"Вы действительно хотите внести изменения в существующую карточку?"_s,
            platform::MsgType::Warning, platform::Buttons(platform::Button::OK) | platform::Button::Cancel) !=
            platform::ModalResult::OK) {
        PageControl1->setCurrentIndex(0);
        acGtinBox->setEditText(QString());
        acGtinBox->setEnabled(true);
        acGtinBox->setFocus();
        return false;
    }
    if (ACcbBrand->currentText().trimmed().isEmpty())
        return refuse(ACcbBrand, u"Необходимо заполнить товарный знак"_s);
    if (isSet()) {
        if (mmNK->toPlainText().trimmed().isEmpty())
            return refuse(mmNK, u"Необходимо указать название набора"_s);
        // Row 0 holds the titles, so a count of 1 means no members.
        if (sgNabor->RowCount() < 2)
            return refuse(nullptr, u"Необходимо добавить в набор хотя бы один товар"_s);
        // One row with both a GTIN and a quantity is enough; incomplete rows beside it do not stop
        // the check.
        for (int r = 1; r < sgNabor->RowCount(); ++r)
            if (!sgNabor->Cells(0, r).trimmed().isEmpty() && !sgNabor->Cells(1, r).trimmed().isEmpty())
                return true;
        return refuse(nullptr,
                      u"Заполните состав набора в таблице\r\nВ первой колонке укажите ГТИН, во второй его "
                      u"количество"_s);
    }
    if (mmNK->toPlainText().trimmed().isEmpty())
        return refuse(mmNK, u"Необходимо заполнить наименование"_s);
    if (edVolume->text().trimmed().isEmpty())
        return refuse(edVolume, u"Необходимо указать объем"_s);
    {
        // "0,5" becomes "0.5". The editor's signal is blocked so that the replacement does not run
        // UpdateMemo in the middle of the check.
        const QSignalBlocker quiet(edVolume);
        edVolume->setText(QString(edVolume->text()).replace(u',', u'.'));
    }
    if (edUglevod->text().trimmed().isEmpty())
        return refuse(edUglevod, u"Необходимо указать количество углеводов"_s);
    if (mSostav->toPlainText().trimmed().isEmpty())
        return refuse(mSostav, u"Необходимо заполнить состав продукта"_s);
    // edSpetial and cbAlt form one value, the number and its unit. If just one of them is filled,
    // it is cleared without a message, so the card has both or neither.
    if (!edSpetial->text().trimmed().isEmpty() && cbAlt->currentText().trimmed().isEmpty())
        edSpetial->clear();
    if (edSpetial->text().trimmed().isEmpty() && !cbAlt->currentText().trimmed().isEmpty())
        cbAlt->setEditText(QString());
    if (cbNotMandat->isChecked()) {
        const std::pair<QComboBox*, QString> lists[] = {
            {cbKategor, u"ОШИБКА! Категорию продукта необходимо выбрать из списка"_s},
            {cbGmo, u"ОШИБКА! Содержание ГМО необходимо выбрать из списка"_s},
            {cbAlt, u"ОШИБКА! Альтернативный срок хранения необходимо выбрать из списка"_s}};
        // These boxes accept typed text, so the value is compared with the list, in full and with
        // case. An empty value passes, as the fields are optional. On a mismatch the optional page
        // is opened and the box coloured, because the user may be on another page.
        for (const auto& [box, text] : lists) {
            const QString value = box->currentText().trimmed();
            if (value.isEmpty() || box->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
                continue;
            PageControl1->setCurrentWidget(tsDop);
            platform::paintBase(box, QColor(255, 221, 221));
            platform::prompt().showMessage(text);
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- the table

void TNC_softdrinks_frm::sbSaveGtinClick()
{
    // For a single item in "TK" mode the card is checked and compared with the table before the
    // kit adds it. Sets and other modes go straight to the kit.
    if (ModeNK == "TK"_L1 && !isSet()) {
        // The card is checked before the table's rows are compared with it.
        UpdateMemo();
        if (!CheckKartNK())
            return;
        const QString name = mmNK->toPlainText();
        const QString gtin = acGtinBox->currentText();
        // Row 0 is the title row. Each row is tested for the name first and then for the GTIN;
        // both must be new to the table, compared as exact text.
        for (int r = 1; r < sgNK->RowCount(); ++r) {
            if (sgNK->Cells(kName, r) == name) {
                platform::prompt().showMessage(u"Вы пытаетесь добавить товар, который уже есть в таблице"_s);
                return;
            }
            if (sgNK->Cells(kGtin, r) == gtin) {
                platform::prompt().showMessage(
                    u"Вы пытаетесь добавить GTIN, который уже есть в таблице. Сгенерируйте новый"_s);
                return;
            }
        }
        // Checked once: the kit's add runs with the check passed.
        m_checked = true;
    }
    TNkCardForm::sbSaveGtinClick();
    // If the kit's add stopped before its check, the flag would still be set and the next card
    // would pass unchecked.
    m_checked = false;
}

bool TNC_softdrinks_frm::countryCell(int row)
{
    // The two letters just before the bar are the country code: with the bar at position 9,
    // characters 7 and 8 are taken. Text without a bar did not come from the list; it is reported
    // and the cell stays as it was.
    const QString entry = ACcbCountry->currentText().trimmed();
    const qsizetype bar = entry.indexOf(u'|');
    if (bar < 0) {
        platform::prompt().showMessage(profile().text(u"countryUnlisted"_s));
        return false;
    }
    sgNK->setCells(kCountry, row, entry.mid(bar - 2, 2));
    return true;
}

// Collects the row in a list and writes it in one go. Columns that are not assigned become empty,
// so an older row loses its content there; sbCorrectClick depends on knowing this and puts such
// cells back.
void TNC_softdrinks_frm::writeRow(int row)
{
    const QString code = edTNVED->currentText().trimmed().left(10);
    const bool juices = cbKodKat->currentText() == kJuices;
    // Remembered for TitleSgNK: the taste column's title follows the category of the row written
    // last.
    m_tasteTitle = juices ? u"Фрукты/овощи"_s : u"Вкус"_s;
    // The list is as long as the table is wide, so the table needs at least 31 columns here: the
    // highest index used is kSsDate, 30.
    QStringList cells(sgNK->ColCount());
    cells[kGtin] = acGtinBox->currentText();
    cells[kCode] = code;
    cells[kCategory] = cbKodKat->currentText();
    cells[kName] = mmNK->toPlainText();
    cells[kCharack] = accbCharack->currentText();
    cells[kBrand] = ACcbBrand->currentText();
    cells[kType] = cbTipTNVed->currentText();
    cells[kUnit] = cbEi->currentText();
    cells[kVolume] = edVolume->text();
    cells[kVid] = ACcbVid->currentText();
    cells[kBox] = AcCbBox->currentText();
    cells[kTaste] = accbSyrie->currentText();
    cells[kTonic] = yesNo(cbTonic);
    cells[kCO2] = yesNo(cbCO2);
    cells[kChild] = yesNo(ckbChild);
    cells[kSpec] = yesNo(cbSpec);
    cells[kSweet] = yesNo(cvSladko);
    if (cvSladko->isChecked())
        cells[kSweetener] = cboxSladko->currentText();
    cells[kCarbs] = edUglevod->text();
    cells[kComposition] = mSostav->toPlainText();
    // The unit and the period have a meaning for a keg alone; for other packages both cells stay
    // empty.
    if (isKeg()) {
        cells[kKegUnit] = cbEdSrok->currentText();
        cells[kKegPeriod] = edSrokKeg->text();
    }
    cells[kTnved] = code;
    cells[kExcise] = ckbAkcz->isChecked() ? u"298"_s : kNotExcise;
    cells[kKind] = isSet() ? u"Набор"_s : u"Товар"_s;
    if (cbNotMandat->isChecked()) {
        cells[kSgr] = edSGR->text().trimmed();
        // A date editor holds some date at all times, so the date is written only beside a
        // document number. loadRow reads it back in this same format.
        if (!edDS->text().trimmed().isEmpty()) {
            cells[kDs] = edDS->text().trimmed();
            cells[kDsDate] = tDS->date().toString(u"dd.MM.yyyy"_s);
        }
        if (!edSS->text().trimmed().isEmpty()) {
            cells[kSs] = edSS->text().trimmed();
            cells[kSsDate] = tSS->date().toString(u"dd.MM.yyyy"_s);
        }
    }
    sgNK->setRows(row, cells);
    // Has to follow setRows, which would overwrite the country cell with an empty one.
    if (cbNotMandat->isChecked())
        countryCell(row);
}

void TNC_softdrinks_frm::TitleSgNK()
{
    // Writes the title row from the profile's "TK" layout and first widens the table if it has
    // fewer columns than titles.
    const QStringList titles = profile().layouts.value(u"TK"_s).titles;
    if (sgNK->ColCount() < titles.size())
        sgNK->setColCount(int(titles.size()));
    static const QList<int> whenShown{kSweetener, kKegUnit, kKegPeriod, kCountry, kSgr,
                                      kDs,        kDsDate,  kSs,        kSsDate};
    for (int c = 0; c < titles.size(); ++c) {
        // A column from this list whose width is -1 keeps the title cell it has; the other columns
        // get theirs on each call.
        if (whenShown.contains(c) && sgNK->ColWidths(c) == -1)
            continue;
        sgNK->setCells(c, 0, c == kTaste ? m_tasteTitle : titles.at(c));
    }
}

void TNC_softdrinks_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    // Row 0 holds the titles and cannot be corrected.
    if (row < 1 || row >= sgNK->RowCount() || ModeNK != "TK"_L1)
        return;
    if (isSet()) {
        platform::prompt().showMessage(u"Изменение карточки набора из таблицы не возможно"_s);
        return;
    }
    // writeRow replaces the whole row, so its former content is kept here and put back below where
    // the form has nothing to say.
    const QStringList before = sgNK->Rows(row);
    writeRow(row);
    // What the conditions skip keeps its previous content.
    const auto keep = [&](int col) { sgNK->setCells(col, row, before.value(col)); };
    if (!cvSladko->isChecked())
        keep(kSweetener);
    if (!isKeg()) {
        keep(kKegUnit);
        keep(kKegPeriod);
    }
    // All optional columns are restored first and then overwritten only from filled fields. An
    // empty certificate field therefore leaves the row's certificate in place instead of erasing
    // it.
    for (int col = kCountry; col <= kSsDate; ++col)
        keep(col);
    if (cbNotMandat->isChecked()) {
        if (!ACcbCountry->currentText().trimmed().isEmpty())
            countryCell(row);
        if (!edSGR->text().trimmed().isEmpty())
            sgNK->setCells(kSgr, row, edSGR->text().trimmed());
        if (!edDS->text().trimmed().isEmpty()) {
            sgNK->setCells(kDs, row, edDS->text().trimmed());
            sgNK->setCells(kDsDate, row, tDS->date().toString(u"dd.MM.yyyy"_s));
        }
        if (!edSS->text().trimmed().isEmpty()) {
            sgNK->setCells(kSs, row, edSS->text().trimmed());
            sgNK->setCells(kSsDate, row, tSS->date().toString(u"dd.MM.yyyy"_s));
        }
    }
    AutoSizeSgNK(1);
    // writeRow may have changed m_tasteTitle, so the titles are written again.
    TitleSgNK();
    AutoSizeSgNK(0);
}

// Reads a table row back into the editors. The order follows the dependencies: the code rebuilds
// the categories, the category refills type, taste and unit, and only then are these set from the
// row. The name comes after the fields that feed it, so a name composed on the way is replaced by
// the row's own.
void TNC_softdrinks_frm::loadRow(int row)
{
    if (row < 1 || row >= sgNK->RowCount())
        return;
    const auto cell = [&](int col) { return sgNK->Cells(col, row); };
    cbTovarGtin->setCurrentIndex(0);
    cbTovarGtinSelect();
    acGtinBox->setEditText(cell(kGtin));
    // Finds the list entry that begins with the bare code, so the box shows it with its
    // description. An empty cell counts as not found, and a code missing from the list is shown as
    // plain text.
    const int code = NkCardKit::FirstBeginning(edTNVED, cell(kTnved));
    if (code >= 0 && !cell(kTnved).isEmpty()) {
        edTNVED->setCurrentIndex(code);
        categoriesByCode();
    } else {
        edTNVED->setEditText(cell(kTnved));
    }
    const int category =
        cell(kCategory).isEmpty() ? -1 : NkCardKit::FirstBeginning(cbKodKat, cell(kCategory));
    cbKodKat->setCurrentIndex(category);
    // With no category found the dependent lists stay as the code left them.
    if (category >= 0)
        cbKodKatChange();
    cbTipTNVed->setEditText(cell(kType));
    // Just the exact "not excise" text clears the box.
    ckbAkcz->setChecked(cell(kExcise) != kNotExcise);
    accbSyrie->setEditText(cell(kTaste));
    ACcbVid->setEditText(cell(kVid));
    AcCbBox->setEditText(cell(kBox));
    const int charack =
        cell(kCharack).isEmpty() ? -1 : NkCardKit::FirstBeginning(accbCharack, cell(kCharack));
    accbCharack->setCurrentIndex(charack);
    if (charack >= 0)
        accbCharackSelect();
    edSrokKeg->setText(cell(kKegPeriod));
    // Entry 0 is taken for "ч" and entry 1 for anything else, including an empty cell.
    cbEdSrok->setCurrentIndex(cell(kKegUnit) == u"ч"_s ? 0 : 1);
    const std::pair<QCheckBox*, int> marks[] = {
        {cbTonic, kTonic}, {cbCO2, kCO2}, {ckbChild, kChild}, {cbSpec, kSpec}, {cvSladko, kSweet}};
    for (const auto& [box, col] : marks)
        box->setChecked(cell(col) == kYes);
    // toggled is not emitted when the box already had this state, so the sweetener list is shown
    // or hidden explicitly.
    cvSladkoClick();
    cboxSladko->setCurrentIndex(NkCardKit::FirstBeginning(cboxSladko, cell(kSweetener)));
    edVolume->setText(cell(kVolume));
    cbEi->setCurrentIndex(cell(kUnit) == u"мл"_s ? 0 : 1);
    edUglevod->setText(cell(kCarbs));
    mSostav->setPlainText(cell(kComposition));
    ACcbBrand->setEditText(cell(kBrand));
    mmNK->setPlainText(cell(kName));
    // One filled cell among the country and the three documents turns the optional page on. The
    // dates are not looked at, since writeRow stores them only with their numbers.
    bool optional = false;
    for (int col : {kCountry, kSgr, kDs, kSs})
        optional = optional || !cell(col).trimmed().isEmpty();
    cbNotMandat->setChecked(optional);
    PageControl1->setTabVisible(PageControl1->indexOf(tsDop), optional);
    if (cell(kCountry).isEmpty()) {
        ACcbCountry->setCurrentIndex(-1);
        ACcbCountry->setEditText(QString());
    } else {
        for (int i = 0; i < ACcbCountry->count(); ++i)
            if (ACcbCountry->itemText(i).contains(cell(kCountry) + u'|')) {
                ACcbCountry->setCurrentIndex(i);
                break;
            }
    }
    edSGR->setText(cell(kSgr));
    edDS->setText(cell(kDs));
    edSS->setText(cell(kSs));
    const std::pair<QDateEdit*, int> dates[] = {{tDS, kDsDate}, {tSS, kSsDate}};
    for (const auto& [box, col] : dates)
        if (!cell(col).isEmpty()) {
            // A date that does not parse becomes today's; with an empty cell the editor keeps its
            // date.
            const QDate d = QDate::fromString(cell(col), u"dd.MM.yyyy"_s);
            box->setDate(d.isValid() ? d : QDate::currentDate());
        }
}

// Prepares the whole table and checks it: the row limit, decimal signs and slashes, the codes, the
// volumes and at last the missing GTINs. The replacements are made in the table itself and remain
// there even when a later check fails.
bool TNC_softdrinks_frm::CheckTabNK()
{
    const auto box = [](const QString& text) { platform::prompt().showMessage(text); };
    const int rows = sgNK->RowCount();
    // 501 rows are the title row and 500 cards.
    if (rows > 501) {
        box(u"Количество карточек в одном пакете не может превышать 500\r\n"
            "Разделите таблицу на части и попробуйте снова"_s);
        return false;
    }
    // Besides the comma, the decimal sign of the system's locale is replaced, so volumes and
    // carbohydrates end up with a point whatever that sign is.
    const QString separator = QLocale().decimalPoint();
    sgNK->beginUpdate();
    for (int r = 1; r < rows; ++r)
        for (int c : {kVolume, kCarbs}) {
            QString text = sgNK->Cells(c, r);
            text.replace(u',', u'.');
            text.replace(separator, u"."_s);
            sgNK->setCells(c, r, text);
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < sgNK->ColCount(); ++c)
            if (sgNK->Cells(c, r).contains(u'\\'))
                sgNK->setCells(c, r, sgNK->Cells(c, r).replace(u'\\', u'/'));
    sgNK->endUpdate();
    // Both code columns are tested, and by length alone: "2206005901" passes with ten characters,
    // a code with a description does not.
    for (int r = 1; r < rows; ++r)
        if (sgNK->Cells(kTnved, r).trimmed().size() != 10 || sgNK->Cells(kCode, r).trimmed().size() != 10) {
            box(u"Не все строки в таблице содержат корректный ТН ВЭД\r\nУстраните ошибки и попробуйте снова"_s);
            return false;
        }
    for (int r = 1; r < rows; ++r)
        if (sgNK->Cells(kVolume, r).trimmed().isEmpty() || sgNK->Cells(kUnit, r).trimmed().isEmpty()) {
            box(u"Не во всех строках указан объем или единица его измерения (первая строка="_s +
                QString::number(r) + u")\r\nУстраните ошибки и попробуйте снова"_s);
            return false;
        }
    // Sets go without a GTIN, so only rows of the kind "Товар" count. The test reads the table
    // anew each time, so a row just filled no longer needs one.
    const auto needsGtin = [this](int r) {
        return sgNK->Cells(kKind, r) == u"Товар"_s && sgNK->Cells(kGtin, r).trimmed().isEmpty();
    };
    int missing = 0;
    for (int r = 1; r < rows; ++r)
        missing += needsGtin(r) ? 1 : 0;
    if (missing > 0) {
        if (MessageDlgCenter(
                u"Не для всех товаров в таблице заполнен ГТИН\r\nСгенерировать новые для отсутствующих "_s +
                    QString::number(missing) + u"?"_s,
                platform::MsgType::Warning,
                platform::Buttons(platform::Button::OK) | platform::Button::Cancel) !=
            platform::ModalResult::OK)
            return false;
        // One request a check: the rest wait for the next sending.
        const int portion = std::min(missing, 100);
        platform::pumpEvents();
        const NK_ALL::Answer a = GenerateGtin(portion);
        missing -= portion;
        if (a.code != 200) {
            box(u"Ошибка ("_s + QString::number(a.code) + u") при генерации GTIN. Описание: "_s +
                HttpResultText(a.code));
            return false;
        }
        QString error;
        const QStringList gtins = NkCardAnswers::DraftGtins(a.text, &error);
        // Each new GTIN goes to the first row still without one; the break keeps it from being
        // written to a second row.
        for (const QString& gtin : gtins)
            for (int r = 1; r < rows; ++r)
                if (needsGtin(r)) {
                    sgNK->setCells(kGtin, r, gtin);
                    break;
                }
        if (gtins.isEmpty()) {
            box(error + u"\r\nВы можете использовать ГТИН зарубежных производителей"_s);
        } else {
            sgNK->setColWidths(kGtin, 90);
            sgNK->setCells(kGtin, 0, u"ГТИН"_s);
        }
    }
    if (missing > 0) {
        box(u"В одном запросе нельзя сгенерировать больше 100 ГТИН\r\n"
            "Повторяйте отправку до полного заполнения таблицы"_s);
        return false;
    }
    return true;
}

namespace {

// A permit value "number:::yyyy-mm-dd" into its number and date editors; a value
// without ":::" is the number alone.
void loadPermit(const QString& value, QLineEdit* number, QDateEdit* date)
{
    // With ":::" at position 5, the first five characters are the number and the date starts at
    // position 8. A date that does not parse shows as the first day of 1900; without ":::" the
    // date editor is left untouched.
    const qsizetype at = value.indexOf(u":::"_s);
    if (at < 0) {
        number->setText(value);
        return;
    }
    number->setText(value.left(at));
    const QDate d = QDate::fromString(value.mid(at + 3).trimmed(), u"yyyy-MM-dd"_s);
    date->setDate(d.isValid() ? d : QDate(1900, 1, 1));
}

void selectEqual(QComboBox* box, const QString& text)
{
    // Text that is not in the list gives -1 and so clears the selection.
    box->setCurrentIndex(box->findText(text, Qt::MatchExactly));
}

} // namespace

// Fills the form from a card of the catalogue. Attributes come last, because cbKodKatChange resets
// the unit, type and taste boxes that some of them fill.
void TNC_softdrinks_frm::loadCatalogueCard(const NkCardAnswers::Card& card)
{
    // The head, the code, the set's members and the category first.
    cbTovarGtin->setCurrentIndex(cbTovarGtin->findText(card.isSet ? u"Набор"_s : u"Единица товара"_s));
    cbTovarGtinSelect();
    acGtinBox->setEditText(card.gtin);
    // The locked box marks an existing card; checkCard asks for confirmation when it finds it so.
    acGtinBox->setEnabled(false);
    edGoodId->setText(card.goodId);
    // Ticked before the fields are filled, so composeName returns early and the catalogue's name
    // stays.
    ckbMy->setChecked(true);
    mmNK->setPlainText(card.name);
    ACcbBrand->setEditText(card.brand);
    // The code of the card's attribute; a card whose change carried none keeps the code
    // it was fed with.
    QString code = card.tnved.size() == 10 ? card.tnved : QString();
    // The attribute takes precedence over the card's own code; if it occurs more than once, the
    // last one counts.
    for (const NkCardAnswers::Attr& a : card.attrs)
        if (a.id == "13933"_L1)
            code = a.value;
    if (!code.isEmpty()) {
        QString text = code;
        // The node list comes from the host when it provides one. The first node that begins with
        // the code supplies the text with its description; otherwise the bare code is shown.
        const QStringList nodes = host.tnvedNodes ? host.tnvedNodes() : QStringList();
        for (const QString& node : nodes)
            if (node.startsWith(code)) {
                text = node;
                break;
            }
        edTNVED->setEditText(text);
        // The code shows, not the end of its description.
        if (edTNVED->lineEdit())
            edTNVED->lineEdit()->setCursorPosition(0);
    }
    // Called directly as well, since the text may not have changed and then no signal comes.
    categoriesByCode();
    if (card.isSet) {
        // One row more than the members, for the titles in row 0.
        sgNabor->setRowCount(int(card.members.size()) + 1);
        for (int i = 0; i < card.members.size(); ++i) {
            sgNabor->setCells(0, i + 1, card.members.at(i).first);
            sgNabor->setCells(1, i + 1, card.members.at(i).second);
        }
    }
    // The category by its name, or by its id where the card names none (a card as it
    // was fed holds the ids it was sent with).
    for (const QString& entry : card.categories) {
        // The exact name is tried first, then the id of each listed category. If several entries
        // match, the last one stays selected.
        int at = cbKodKat->findText(entry, Qt::MatchExactly);
        for (int i = 0; at < 0 && i < cbKodKat->count(); ++i)
            if (!entry.isEmpty() && KindToCategoryId(cbKodKat->itemText(i)) == entry)
                at = i;
        if (at >= 0)
            cbKodKat->setCurrentIndex(at);
    }
    cbKodKatChange();
    // Then every attribute into its editor.
    for (const NkCardAnswers::Attr& a : card.attrs) {
        // An id that is not a number becomes 0, matches no case and is passed over, as are unknown
        // ids.
        const int id = a.id.toInt();
        const QString& v = a.value;
        switch (id) {
        case 2504:
            ACcbBrand->setEditText(v);
            break;
        case 2710:
            ACcbVid->setEditText(v);
            break;
        case 2713:
            AcCbBox->setEditText(v);
            break;
        case 15281:
            cbTipTNVed->setEditText(v);
            break;
        case 23807:
            edUglevod->setText(v);
            break;
        case 15448:
        case 23792:
            edVolume->setText(v);
            // The attribute's type carries the unit. It is matched against the units of the
            // category chosen above, so cbKodKatChange must have run by now.
            selectEqual(cbEi, a.type);
            break;
        case 23052:
            edSrokKeg->setText(v);
            selectEqual(cbEdSrok, a.type);
            break;
        case 2483:
            mSostav->setPlainText(v);
            break;
        case 15305:
            // In a catalogue card anything but "НЕТ" ticks the box, and the same holds for the
            // marks below; in a table row it takes "ДА".
            ckbChild->setChecked(v != kNo);
            break;
        case 23798:
            cbCO2->setChecked(v != kNo);
            break;
        case 23795:
            cbTonic->setChecked(v != kNo);
            break;
        case 15897:
            cbSpec->setChecked(v != kNo);
            break;
        case 23801:
            cvSladko->setChecked(v != kNo);
            cvSladkoClick();
            break;
        case 23804:
            selectEqual(cboxSladko, v);
            break;
        case 13796:
            ckbAkcz->setChecked(v != kNotExcise);
            break;
        case 22999:
            accbCharack->setCurrentIndex(v.isEmpty() ? -1 : NkCardKit::FirstBeginning(accbCharack, v));
            accbCharackSelect();
            break;
        case 562:
        case 7: {
            // Only a taste from the current list is taken over; another one leaves the box empty.
            const int at = accbSyrie->findText(v, Qt::MatchExactly);
            accbSyrie->setCurrentIndex(at);
            if (at < 0)
                accbSyrie->setEditText(QString());
            break;
        }
        // The table's and the one card's state registration certificate (6001), and the
        // catalogue's other attribute for it.
        case 6001:
        case 23765:
            edSGR->setText(v);
            break;
        case 23557:
            loadPermit(v, edDS, tDS);
            break;
        case 23561:
            loadPermit(v, edSS, tSS);
            break;
        case 2630: {
            // The entry of those two letters ("RU|"), not the first that holds them
            // anywhere (a name or another code).
            const QString letters = v.trimmed().toUpper() + u'|';
            // The length test rules out an empty value, which would leave just the bar and fit the
            // first entry that has one.
            for (int i = 0; i < ACcbCountry->count(); ++i)
                if (letters.size() > 1 && ACcbCountry->itemText(i).contains(letters)) {
                    ACcbCountry->setCurrentIndex(i);
                    break;
                }
            break;
        }
        case 24:
            cbKategor->setEditText(v);
            break;
        case 629:
            mmRek->setPlainText(v);
            break;
        case 822:
            cbGmo->setEditText(v == u"НЕ ОПРЕДЕЛЕНО"_s ? u"???"_s : v);
            break;
        case 13888:
            cbChild->setEditText(v);
            break;
        case 2487:
            edSpetial->setText(v);
            cbAlt->setEditText(a.type);
            break;
        case 13884:
            edSpetial->setText(v);
            break;
        default: {
            // The size editors' signals stay on, so once all three sizes are filled edWidthChange
            // computes edVolum. Between that result and attribute 13756, whichever comes later in
            // the card remains.
            const std::pair<int, QLineEdit*> optionalEdits[] = {
                {790, edMinT},   {820, edMaxT},   {791, edMinWet},  {13863, edMaxWet}, {2439, edWidth},
                {2437, edHeigh}, {2438, edDepth}, {13756, edVolum}, {2440, edBrutto}};
            for (const auto& [attr, edit] : optionalEdits)
                if (attr == id) {
                    edit->setText(v);
                }
        }
        }
    }
    // The optional switch and its page follow what was read, by the kit's rule.
    // The editors' changes recompose nothing of a card read: it stays the catalogue's.
    acGtinBox->setEditText(card.gtin);
    // The lock and the id are written again after the attributes, so nothing done on the way to
    // here can leave them different from the card.
    acGtinBox->setEnabled(false);
    edGoodId->setText(card.goodId);
}

// Clears the catalogue id and unlocks the GTIN box, which makes the card a new one. For a set the
// box is emptied and locked and no request is sent; otherwise one GTIN is requested, and the
// outcome is a filled box or a message.
void TNC_softdrinks_frm::sbGenerateGTINClick()
{
    edGoodId->clear();
    acGtinBox->setEnabled(true);
    lbGtin->setEnabled(true);
    if (isSet()) {
        acGtinBox->setEditText(QString());
        acGtinBox->setEnabled(false);
        lbGtin->setEnabled(false);
        return;
    }
    PageControl1->setCurrentIndex(0);
    const NK_ALL::Answer a = GenerateGtin(1);
    if (a.code != 200) {
        platform::prompt().showMessage(u"Ошибка ("_s + QString::number(a.code) +
                                       u") при генерации GTIN. Описание: "_s + HttpResultText(a.code));
        return;
    }
    QString error;
    const QStringList gtins = NkCardAnswers::DraftGtins(a.text, &error);
    if (!gtins.isEmpty()) {
        // The box's signals are blocked while its list is exchanged, so no handler sees it empty
        // in between.
        const QSignalBlocker quiet(acGtinBox);
        acGtinBox->clear();
        acGtinBox->addItems(gtins);
        acGtinBox->setCurrentIndex(0);
        gbKart->setTitle(u"Карточка товара (новая)"_s);
        return;
    }
    // This one answer is recognised by its exact text. checkCard later reads the disabled button
    // and asks for a typed GTIN; after other errors the button stays usable for another try.
    if (error == u"Генерация GTIN доступна только для членов GS1 RUS"_s) {
        // No generation will succeed for this participant: the buttons stay locked.
        sbGenerateGTIN->setEnabled(false);
        sbMyGtin->setEnabled(false);
        lbGtin->setEnabled(false);
        acGtinBox->setEditText(QString());
    }
    platform::prompt().showMessage(error);
}
