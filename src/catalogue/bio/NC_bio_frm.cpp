/*
 * Fills, checks and stores the card form of dietary supplements on top of TNkCardForm. The
 * constructor builds the editors, connects their signals and hooks the base's steps, so that
 * composing a name, checking a card and writing or loading a row run through the functions here.
 * checkCard tidies the texts and refuses an incomplete card; writeRow copies the editors into a
 * row of sgNK, and loadRow carries a row back. loadCatalogueCard fills the same editors from a
 * catalogue card, and editors() offers them to the card feed. Panels follow the current page, kind
 * and ticks through showBioPanels, which must run after silent changes.
 */
#include "catalogue/bio/NC_bio_frm.h"

#include "catalogue/bio/BioProfile.h"
#include "catalogue/bio/BioSettings.h"
#include "catalogue/core/CatalogueSettings.h"
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkCardRek.h"
#include "catalogue/core/NkEditorTools.h"
#include "common/AppSettings.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_bio_frm* NC_bio_frm = nullptr;

namespace {

const QString kYes = u"ДА"_s;
const QString kNo = u"НЕТ"_s;
const QString kUnit = u"Единица товара"_s;
const QString kSet = u"Набор"_s;
const QString kTech = u"Техническая карточка"_s;
// Stands as real text in mUslovia while that memo is empty and shrunk. growMemo, checkCard,
// writeRow and editors() compare with this exact string, leading space included, and treat a match
// as no value.
const QString kStoragePlaceholder = u" Условия хранения:"_s;
const QString kDefaultPrefix = u"Биологически активная добавка"_s;

// The working table's columns.
enum Col
{
    // The order is the layout of sgNK, since the values serve as column indexes: moving one makes
    // existing rows read wrongly. kColumns stays last because its value, 33 here, is the number of
    // columns writeRow widens the table to.
    kCode = 0,
    kName,
    kBrand,
    kUnitCol,
    kVolume,
    kForm,
    kVid,
    kBox,
    kType,
    kBad,
    kArea,
    kAdvice,
    kComposition,
    kShelfUnit,
    kShelf,
    kStorage,
    kStdKind,
    kStdNumber,
    kSgr,
    kVetis,
    kMassUnit,
    kMass,
    kShare,
    kComponent,
    kEntity,
    kEnterprise,
    kGtin,
    kKind,
    kCategory,
    kGoodId,
    kCountry,
    kQuantity,
    kQuantityUnit,
    kColumns
};

// Works on a copy of the widget's palette and changes the Text role only, so its other colours
// stay. The storage memo is gray with its placeholder and black with a real value.
void paintText(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

QFrame* frame(QWidget* parent, const char* name)
{
    auto* f = platform::make<QFrame>(parent, name);
    return f;
}

} // namespace

// The base constructor has already made TabSheet1, tsDop, edSGR and cbStandart, which are used
// here at once. The step handlers are hooked at the end, when the editors they read exist.
TNC_bio_frm::TNC_bio_frm(QWidget* parent) : TNkCardForm(BioProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    QWidget* page = TabSheet1;
    edVolume = platform::controls::edit(page, "edVolume");
    edVolume->setMaxLength(50);
    cbEi = platform::controls::list(page, "cbEi", {u"мг"_s, u"г"_s, u"кг"_s, u"мл"_s, u"л"_s});
    cbEi->setCurrentIndex(0);
    edKolUpak = platform::controls::edit(page, "edKolUpak");
    edKolUpak->setMaxLength(50);
    edKolUpak->setToolTip(u"Количество единиц употребления в упаковке"_s);
    cbColUpak = platform::controls::list(
        page, "cbColUpak", {u"шт."_s, u"пакетик"_s, u"пакетиков"_s, u"саше"_s, u"пара"_s, u"пары"_s});
    cbColUpak->setCurrentIndex(0);
    edFormVip = platform::controls::edit(page, "edFormVip");
    edSrok = platform::controls::edit(page, "edSrok");
    edSrok->setMaxLength(50);
    cbEdSrok = platform::controls::list(page, "cbEdSrok", {u"ч"_s, u"сут; дн"_s, u"мес"_s, u"г; лет"_s});
    cbEdSrok->setCurrentIndex(1);
    pUslovia = frame(page, "pUslovia");
    mUslovia = platform::make<QPlainTextEdit>(pUslovia, "mUslovia");
    mUslovia->setToolTip(u"Условия хранения"_s);
    {
        auto* l = new QVBoxLayout(pUslovia);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(mUslovia);
    }
    edGost = platform::controls::edit(page, "edGost");
    cbGost = platform::controls::list(page, "cbGost",
                                      {u"ГОСТ"_s, u"ТУ"_s, u"СТО"_s, u"СПЕЦИФИКАЦИЯ"_s, u"НЕ ОПРЕДЕЛЕНО"_s});
    cbGost->setCurrentIndex(0);
    edSGR->setToolTip(u"Свидетельство о государственной регистрации"_s);
    AcCbBox = platform::make<NkDropDownBox>(page, "AcCbBox");
    AcCbBox->setEditable(true);
    // The list is filled when it opens, because choosing an entry cuts the box down to that one
    // item. The current text is read before SetItems replaces the items and is passed along, so
    // opening the list does not lose what was typed.
    AcCbBox->onDropDown = [this] {
        const QString text = AcCbBox->currentText();
        NkCardKit::SetItems(AcCbBox, unitList(u"ListMaterial"_s), text);
    };
    cbTipTNVed = platform::make<NkDropDownBox>(page, "cbTipTNVed");
    cbTipTNVed->setEditable(true);
    cbTipTNVed->onDropDown = [this] {
        const QString text = cbTipTNVed->currentText();
        NkCardKit::SetItems(cbTipTNVed, unitList(u"ListTipProd"_s), text);
    };
    ckbVetis = platform::controls::check(page, "ckbVetis", u"Подлежит ветеринарному контролю"_s);
    cbBad = platform::controls::check(page, "cbBad", u"Является БАД"_s);

    // The large memos and the veterinary panel sit above the card table.
    pBigRek = frame(this, "pBigRek");
    {
        auto* h = new QVBoxLayout(pBigRek);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        // Takes the two fields as references to pointers, so that one call builds a titled box
        // with its memo and stores both. The calls below give the order of the boxes from top to
        // bottom.
        const auto memoBox = [&](QGroupBox*& box, QPlainTextEdit*& memo, const char* boxName,
                                 const char* name, const QString& title) {
            box = platform::make<QGroupBox>(pBigRek, boxName);
            box->setTitle(title);
            memo = platform::make<QPlainTextEdit>(box, name);
            auto* l = new QVBoxLayout(box);
            l->setContentsMargins(4, 0, 4, 2);
            l->addWidget(memo);
            h->addWidget(box);
        };
        memoBox(gbSostav, mSostav, "gbSostav", "mSostav", u"Состав"_s);
        memoBox(gbOblast, edOblast, "gbOblast", "edOblast", u"Область применения"_s);
        memoBox(gbRek, mRekom, "gbRek", "mRekom", u"Рекомендации по применению"_s);
    }
    pVetDop = frame(this, "pVetDop");
    {
        auto* h = new QHBoxLayout(pVetDop);
        h->setContentsMargins(0, 0, 0, 0);
        edMassa = platform::controls::edit(pVetDop, "edMassa");
        edMassa->setToolTip(u"Общий объём / общая масса нетто подконтрольного продукта"_s);
        cbMassa = platform::controls::list(pVetDop, "cbMassa", {u"мг"_s, u"г"_s});
        cbMassa->setCurrentIndex(0);
        edXC_tovar = platform::controls::edit(pVetDop, "edXC_tovar");
        edXC_tovar->setToolTip(u"Наименование подконтрольного продукта"_s);
        edDolya = platform::controls::edit(pVetDop, "edDolya");
        edDolya->setMaxLength(3);
        edDolya->setFixedWidth(40);
        edDolya->setToolTip(u"Процентная доля содержания подконтрольного продукта"_s);
        // The share has two widgets: edDolya shows the number, while udXc, 18 pixels wide, offers
        // little more than its arrows but holds the value that share() returns. Code that changes
        // one has to change the other.
        udXc = platform::make<QSpinBox>(pVetDop, "udXc");
        udXc->setRange(0, 100);
        udXc->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        udXc->setFixedWidth(18);
        edXC = platform::controls::edit(pVetDop, "edXC");
        edXC->setToolTip(u"GUID (Глобальный идентификатор) хозяйствующего субъекта в реестре РСХН"_s);
        edXS_adr = platform::controls::edit(pVetDop, "edXS_adr");
        edXS_adr->setToolTip(u"GUID (Глобальный идентификатор) предприятия в реестре РСХН"_s);
        auto* grid = new QGridLayout();
        grid->addWidget(new QLabel(u"Общая масса:  "_s, pVetDop), 0, 0);
        grid->addWidget(edMassa, 0, 1);
        grid->addWidget(cbMassa, 0, 2);
        grid->addWidget(new QLabel(u"Подконтрольный компонент: "_s, pVetDop), 0, 3);
        grid->addWidget(edXC_tovar, 0, 4);
        grid->addWidget(new QLabel(u"% "_s, pVetDop), 0, 5);
        auto* shareRow = new QHBoxLayout();
        shareRow->setSpacing(0);
        shareRow->addWidget(edDolya);
        shareRow->addWidget(udXc);
        grid->addLayout(shareRow, 0, 6);
        grid->addWidget(new QLabel(u"ХС-производитель: "_s, pVetDop), 1, 0);
        grid->addWidget(edXC, 1, 1, 1, 2);
        grid->addWidget(new QLabel(u"Предприятие:  "_s, pVetDop), 1, 3);
        grid->addWidget(edXS_adr, 1, 4, 1, 3);
        h->addLayout(grid);
    }
    // Brings the text and the spin box to the same 0 before their signals are connected below.
    setShare(0);
    pVetDop->hide();

    // The optional page.
    QWidget* dop = tsDop;
    edMinWet = platform::controls::edit(dop, "edMinWet");
    edMaxWet = platform::controls::edit(dop, "edMaxWet");
    edMinT = platform::controls::edit(dop, "edMinT");
    edMaxT = platform::controls::edit(dop, "edMaxT");
    edWidth = platform::controls::edit(dop, "edWidth");
    edHeigh = platform::controls::edit(dop, "edHeigh");
    edDepth = platform::controls::edit(dop, "edDepth");
    edVolum = platform::controls::edit(dop, "edVolum");
    edBrutto = platform::controls::edit(dop, "edBrutto");
    cbStandart->clear();
    cbStandart->addItems(p.list(u"standards"_s));
    cbStandart->setCurrentIndex(0);
    cbStandart->setToolTip(u"Регламент/стандарт (выбор из списка)"_s);

    // The editors listed here are the text fields that checkCard refuses to leave empty on a card
    // that is no set. A new required text belongs in both places.
    for (QWidget* w : std::initializer_list<QWidget*>{mmNK, edVolume, edFormVip, edSrok, mUslovia, edGost,
                                                      edSGR, mSostav, edOblast, mRekom})
        platform::paintBase(w, QColor(0xff, 0xff, 0xe1));

    finishBuild();
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    cbNotMandat->setText(u"Дополнительные реквизиты"_s);
    PageControl1->setTabText(PageControl1->indexOf(tsDop), u"Дополнительные реквизиты"_s);
    hideEditorsNotLaidOut();
    // The country is filled card by card here, never into the whole table.
    cbContry->hide();
    // The name's prefix and end beside the name-part switches of the settings page.
    edPrefiks = platform::controls::edit(tsSettings, "edPrefiks");
    edFinish = platform::controls::edit(tsSettings, "edFinish");
    addNameLine(u"Текст в начале наименования: "_s, edPrefiks);
    addNameLine(u"Текст в конце наименования: "_s, edFinish);
    edPrefiks->setText(kDefaultPrefix);
    // The memos and the veterinary panel above the card table.
    if (QLayout* top = sgNK->parentWidget() ? sgNK->parentWidget()->layout() : nullptr) {
        // Searches the nested layouts depth first for the one that holds sgNK directly, because
        // insertWidget works only on that very layout. An item that is a widget has no layout and
        // gives nullptr, which the first test catches. If no box layout holds the table, nothing
        // is inserted.
        std::function<QBoxLayout*(QLayout*)> holding = [&](QLayout* l) -> QBoxLayout* {
            if (!l)
                return nullptr;
            if (l->indexOf(sgNK) >= 0)
                return qobject_cast<QBoxLayout*>(l);
            for (int i = 0; i < l->count(); ++i)
                if (QBoxLayout* found = holding(l->itemAt(i)->layout()))
                    return found;
            return nullptr;
        };
        if (QBoxLayout* table = holding(top)) {
            // The index is asked anew for the second insert. With the table at 1, pVetDop takes 1
            // and pushes the table to 2, then pBigRek takes 2, so the order becomes veterinary
            // panel, memos, table.
            table->insertWidget(table->indexOf(sgNK), pVetDop);
            table->insertWidget(table->indexOf(sgNK), pBigRek);
        }
    }
    for (QPlainTextEdit* memo : {mSostav, edOblast, mRekom, mUslovia}) {
        // A QPlainTextEdit receives its mouse events on the viewport, so the filter goes there and
        // not on the memo. A click then grows the memo through eventFilter, and leaving it shrinks
        // it again.
        memo->viewport()->installEventFilter(this);
        platform::onLeave(
            memo, [this, memo] { growMemo(memo, false); }, false);
        // growMemo returns at once when the recorded state equals the wanted one. Recording the
        // memo as grown makes the next call really shrink it, which sets its first height and
        // scroll bar and gives mUslovia its placeholder.
        m_grown.insert(memo, true);
        growMemo(memo, false);
    }
    const QList<std::pair<QLineEdit*, QString>> filtered{
        {edWidth, u"decimal"_s},    {edHeigh, u"decimal"_s},   {edDepth, u"decimal"_s},
        {edVolum, u"decimal"_s},    {edBrutto, u"decimal"_s},  {edMinT, u"temperature"_s},
        {edMaxT, u"temperature"_s}, {edMinWet, u"humidity"_s}, {edMaxWet, u"humidity"_s},
        {edDolya, u"digits"_s}};
    for (const auto& [edit, kind] : filtered)
        platform::routeTypedKeys(edit, [edit, kind](QChar& key) {
            // KeyAccepted may rewrite the character, so it gets a copy. An unchanged copy lets the
            // key through; a changed one is inserted by hand and the original is dropped, or both
            // would appear.
            QChar typed = key;
            if (!KeyAccepted(kind, edit->text(), typed)) {
                key = QChar();
            } else if (typed != key) {
                // A comma typed into a decimal field arrives as its point.
                edit->insert(QString(typed));
                key = QChar();
            }
        });
    edFormVip->installEventFilter(this);
    // Tracking delivers mouse moves without a held button, and eventFilter waits for a move to set
    // the long hint.
    edFormVip->setMouseTracking(true);
    edSGR->installEventFilter(this);

    connect(ckbVetis, &QCheckBox::toggled, this, guarded([this](bool) { ckbVetisClick(); }));
    for (QLineEdit* e : {edWidth, edHeigh, edDepth})
        connect(e, &QLineEdit::textChanged, this, guarded([this](const QString&) { edWidthChange(); }));
    for (QLineEdit* e : {edVolume, edSrok})
        connect(e, &QLineEdit::textChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    connect(cbEi, &QComboBox::currentIndexChanged, this, guarded([this](int) { UpdateMemo(); }));
    connect(ACcbBrand, &QComboBox::editTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    // After a choice the list keeps only the chosen entry, and onDropDown fills it again at the
    // next opening. The text is taken first because the index no longer fits once SetItems has
    // replaced the items.
    connect(cbTipTNVed, &QComboBox::activated, this, guarded([this](int at) {
                const QString chosen = cbTipTNVed->itemText(at);
                NkCardKit::SetItems(cbTipTNVed, {chosen}, chosen);
                cbTipTNVed->setCurrentIndex(0);
                UpdateMemo();
            }));
    connect(AcCbBox, &QComboBox::activated, this, guarded([this](int at) {
                const QString chosen = AcCbBox->itemText(at);
                NkCardKit::SetItems(AcCbBox, {chosen}, chosen);
                AcCbBox->setCurrentIndex(0);
            }));
    // The activated signal comes from the user's choice only, not from setCurrentIndex. Code that
    // selects a category or a code itself therefore calls cbKategoriaChange or edTNVEDSelect by
    // name where the follow-up is wanted.
    connect(cbKategoriya, &QComboBox::activated, this, guarded([this](int) { cbKategoriaChange(); }));
    connect(edTNVED, &QComboBox::activated, this, guarded([this](int) { edTNVEDSelect(); }));
    // textEdited is sent for the user's edits only, so the setText calls in setShare and in the
    // handler below do not come back here.
    connect(edDolya, &QLineEdit::textEdited, this, guarded([this](const QString&) { edDolyaKeyUp(); }));
    connect(udXc, &QSpinBox::valueChanged, this, guarded([this](int v) {
                if (edDolya->text() != QString::number(v))
                    edDolya->setText(QString::number(v));
            }));
    connect(cbStandart, &QComboBox::activated, this,
            guarded([this](int) { platform::paintNormal(cbStandart); }));

    // A raised m_rowLoaded swallows one composition: exchange reads the flag and lowers it in the
    // same step, so the first request after a loaded row is skipped and the next one composes
    // again.
    onStep(Step::ComposeName, At::Instead, [this](StepRun&) {
        if (!std::exchange(m_rowLoaded, false))
            composeName();
    });
    onStep(Step::CheckCard, At::Before, [this](StepRun& run) { run.ok = checkCard(); });
    onStep(Step::WriteRow, At::Instead, [this](StepRun& run) { writeRow(run.row, false); });
    onStep(Step::LoadRow, At::Instead, [this](StepRun& run) {
        loadRow(run.row);
        // With ckbMy ticked composeName changes nothing anyway, so the flag is raised only when
        // the name is a composed one.
        m_rowLoaded = !ckbMy->isChecked();
    });
    // A card read brings its own optional values only: none of the card read before
    // stays in the optional page's editors to go out with this card's change.
    onStep(Step::LoadCard, At::Before, [this](StepRun&) {
        for (QLineEdit* e :
             {edMinT, edMaxT, edMinWet, edMaxWet, edWidth, edHeigh, edDepth, edVolum, edBrutto}) {
            const QSignalBlocker quiet(e);
            e->clear();
        }
        cbStandart->setCurrentIndex(0);
    });
    onStep(Step::LoadCard, At::After, [this](StepRun& run) {
        if (run.card)
            loadCatalogueCard(*run.card);
    });
    onStep(Step::ClearCard, At::After, [this](StepRun&) { clearCard(); });
    onStep(Step::CardFeed, At::Instead, [this](StepRun& run) {
        run.unlisted.clear();
        run.take(NkCardFeed::cardFeed(profile(), editors(), run.moderation, &run.unlisted));
    });
    onStep(Step::PageChange, At::After, [this](StepRun&) { showBioPanels(); });
    onStep(Step::CardKind, At::After, [this](StepRun&) { showBioPanels(); });
}

// ---------------------------------------------------------------- showing and settings

void TNC_bio_frm::FormShow()
{
    // The flag is read once before the base's FormShow, so the code on both sides of that call
    // decides by the same value. Later showings return early and keep what the user has entered.
    const bool first = FirstShow;
    if (first) {
        unitList(u"ListTipProd"_s) = {u"СЕМЕНА ЛЬНА"_s};
        NkCardKit::SetItems(cbTipTNVed, unitList(u"ListTipProd"_s), u"СЕМЕНА ЛЬНА"_s);
    }
    TNkCardForm::FormShow();
    if (!first)
        return;
    ACcbVid->setEditText(u"ПАКЕТ ПРЯМОУГОЛЬНЫЙ"_s);
    // No country until the user chooses one.
    ACcbCountry->setCurrentIndex(-1);
    ACcbCountry->setEditText(QString());
    AcCbBox->setEditText(u"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)"_s);
    // Set only when the box is empty, so a brand already there stays. ComposeName knows this text
    // and leaves it out of the name.
    if (ACcbBrand->currentText().isEmpty())
        ACcbBrand->setEditText(u"Без товарного знака"_s);
    showBioPanels();
    UpdateMemo();
}

void TNC_bio_frm::FormActivate()
{
    TNkCardForm::FormActivate();
    // The requests run up to today, whatever stop date another form stored.
    dtpStopGS->setDate(QDate::currentDate());
    // The prefix and the end are read again at each activation, so the stored texts replace ones
    // typed but not saved. A missing prefix key gives kDefaultPrefix, a missing end key gives an
    // empty text. UpdateMemo comes after both, when the new texts are in place.
    MyIniFiles::TIniFile ini(platform::settingsFile());
    const QString section = profile().groupCode;
    edPrefiks->setText(ini.ReadString(section, AppSettings::nameOf(BioSettings::PrefixNK), kDefaultPrefix));
    edFinish->setText(ini.ReadString(section, AppSettings::nameOf(BioSettings::EndNK), QString()));
    UpdateMemo();
}

void TNC_bio_frm::sbSaveGSClick()
{
    TNkCardForm::sbSaveGSClick();
    // The texts around the name lie beside the name's switches, whatever the participant.
    MyIniFiles::TIniFile ini(platform::settingsFile());
    // The section and the keys must match those FormActivate reads, or the saved texts would not
    // return.
    ini.WriteStrings(profile().groupCode, {{AppSettings::nameOf(BioSettings::PrefixNK), edPrefiks->text()},
                                           {AppSettings::nameOf(BioSettings::EndNK), edFinish->text()}});
}

void TNC_bio_frm::sbDefaultGSClick()
{
    // as_const keeps the range loop from detaching the shared Qt container, which would copy it
    // just to read the pointers.
    for (QCheckBox* box : std::as_const(switches))
        box->setChecked(true);
    edPrefiks->setText(kDefaultPrefix);
    edFinish->clear();
    TNkCardForm::sbDefaultGSClick();
}

// Works out the visibility from the present state alone, so it can be called after any change and
// as often as needed. The memos show on the first page unless the kind is a set, the veterinary
// panel on the first page when ckbVetis is ticked. An empty or unknown kind has no CardKind and
// counts as no set.
void TNC_bio_frm::showBioPanels()
{
    const bool first = PageControl1->currentWidget() == TabSheet1;
    const NkProfile::CardKind* kind = profile().cardKind(cbTovarGtin->currentText());
    const bool set = kind && kind->set;
    pBigRek->setVisible(first && !set);
    pVetDop->setVisible(first && ckbVetis->isChecked());
    PageControl1->setTabVisible(PageControl1->indexOf(tsDop), cbNotMandat->isChecked());
}

void TNC_bio_frm::showUnitRows(bool shown)
{
    // The rows are looked up by object name, and a name that control() does not find is passed
    // over silently. A renamed row would simply stop following this switch.
    for (const char* name : {"rowVolume", "rowForm", "rowShelf", "rowStorage", "rowStandard", "rowSgr"})
        if (QWidget* w = control(QLatin1String(name)))
            w->setVisible(shown);
    cbNotMandat->setVisible(shown);
    if (pBigRek)
        pBigRek->setVisible(shown && PageControl1->currentWidget() == TabSheet1);
}

// ---------------------------------------------------------------- the vocabulary

QStringList TNC_bio_frm::productTypes(const QString& category) const
{
    // The profile keeps one list per category under "types:" and the category's text, so both must
    // agree letter for letter. A category without a list gives a single blank item instead of an
    // empty list, which leaves the callers an item to select.
    const QString name = u"types:"_s + category;
    if (!profile().lists.contains(name))
        return {u" "_s};
    return profile().list(name);
}

// Refills the codes and categories from the heading's profile entry, then the product types from
// the category now chosen. A heading the profile lacks leaves both boxes empty. Only group 1212
// enables the category box; for another group the first category stands. Signals are blocked
// meanwhile, so no handler sees half-filled lists.
void TNC_bio_frm::FillTnvedGroup(int group)
{
    const NkProfile::Heading* heading = profile().heading(QString::number(group));
    {
        const QSignalBlocker quietCodes(edTNVED);
        const QSignalBlocker quietCategories(cbKategoriya);
        edTNVED->clear();
        cbKategoriya->clear();
        cbKategoriya->setEnabled(false);
        if (heading) {
            edTNVED->addItems(heading->codes);
            cbKategoriya->addItems(profile().list(u"categories:"_s + heading->code));
            cbKategoriya->setEnabled(group == 1212);
        }
        edTNVED->setCurrentIndex(edTNVED->count() > 0 ? 0 : -1);
        cbKategoriya->setCurrentIndex(cbKategoriya->count() > 0 ? 0 : -1);
    }
    // Must come after the category is set, because the types depend on its text.
    unitList(u"ListTipProd"_s) = productTypes(cbKategoriya->currentText());
}

void TNC_bio_frm::cbTnved_GChange()
{
    cbTnved_G->setToolTip(cbTnved_G->currentText());
    bool ok = false;
    // The group is the first four characters of the entry: a text beginning with "1212" gives
    // 1212. If these are no number, as in an empty box, the group is 0.
    int group = cbTnved_G->currentText().left(4).toInt(&ok);
    if (!ok)
        group = 0;
    FillTnvedGroup(group);
    if (ModeNK != "TK"_L1) {
        const QSignalBlocker quietCodes(edTNVED);
        const QSignalBlocker quietCategories(cbKategoriya);
        edTNVED->setCurrentIndex(edTNVED->count() > 0 ? 0 : -1);
        cbKategoriya->setCurrentIndex(cbKategoriya->count() > 0 ? 0 : -1);
        edTNVED->setToolTip(edTNVED->currentText());
    }
    const QStringList types = unitList(u"ListTipProd"_s);
    // The first type of the new list replaces the shown one, which may belong to the former group.
    // value(0) gives an empty string for an empty list, where at(0) would not be allowed.
    NkCardKit::SetItems(cbTipTNVed, types, types.value(0));
    cbTipTNVed->setCurrentIndex(0);
    UpdateMemo();
}

void TNC_bio_frm::cbKategoriaChange()
{
    unitList(u"ListTipProd"_s) = productTypes(cbKategoriya->currentText());
    const QStringList types = unitList(u"ListTipProd"_s);
    NkCardKit::SetItems(cbTipTNVed, types, types.value(0));
    cbTipTNVed->setCurrentIndex(0);
    UpdateMemo();
}

// Within heading 1212 the code decides the category: one beginning with 1212210000 takes the
// first, another the second. The profile's category list for 1212 must keep these two in that
// order. For other headings the category set by FillTnvedGroup stays.
void TNC_bio_frm::edTNVEDSelect()
{
    if (!cbTnved_G->currentText().startsWith(u"1212"_s))
        return;
    {
        const QSignalBlocker quiet(cbKategoriya);
        cbKategoriya->setCurrentIndex(edTNVED->currentText().startsWith(u"1212210000"_s) ? 0 : 1);
    }
    cbKategoriaChange();
}

// ---------------------------------------------------------------- the editors' behaviours

QString TNC_bio_frm::ComputedVolume(const QString& width, const QString& height, const QString& depth)
{
    // The C locale makes the point the decimal mark whatever the system's language; the key filter
    // turns a typed comma into it. Fifteen digits hide binary remainders: 0.1, 0.2 and 1 multiply
    // to 0.020000000000000004 and come out as 0.02. One unreadable value gives an empty string,
    // which edWidthChange takes as no result.
    double product = 1;
    for (const QString& value : {width, height, depth}) {
        bool ok = false;
        const double v = QLocale::c().toDouble(value.trimmed(), &ok);
        if (!ok)
            return {};
        product *= v;
    }
    return QLocale::c().toString(product, 'g', 15);
}

// Runs at each change of a size but waits until all three hold something. Until then edVolum keeps
// its text, so a volume typed by hand is replaced only by a complete calculation.
void TNC_bio_frm::edWidthChange()
{
    for (const QLineEdit* e : {edWidth, edHeigh, edDepth})
        if (e->text().trimmed().isEmpty())
            return;
    const QString volume = ComputedVolume(edWidth->text(), edHeigh->text(), edDepth->text());
    if (!volume.isEmpty())
        edVolum->setText(volume);
}

// Digits and backspace, character 8, pass for each kind. A kind without a branch passes nothing
// more, and that is how "digits" works. typed is both input and output, since the decimal branch
// may change it.
bool TNC_bio_frm::KeyAccepted(const QString& kind, const QString& text, QChar& typed)
{
    if (typed.isDigit() || typed == QChar(8))
        return true;
    if (kind == "decimal"_L1) {
        if (typed != u',' && typed != u'.')
            return false;
        // The comma becomes a point before the duplicate test, so with "12.5" in the field a typed
        // comma is refused just like a second point.
        typed = u'.';
        return !text.contains(u'.');
    }
    // Each sign may occur once: with "-5" in the field another minus is refused. Only the presence
    // of the sign is tested, not its position.
    if (kind == "temperature"_L1)
        return (typed == u'+' || typed == u',' || typed == u'-' || typed == u'.') && !text.contains(typed);
    if (kind == "humidity"_L1)
        return (typed == u',' || typed == u'.') && !text.contains(typed);
    return false;
}

int TNC_bio_frm::share() const
{
    return udXc->value();
}

// Sets both widgets of the share without waking the valueChanged handler. udXc would limit a value
// to 0 to 100 while the text takes it as given, so callers bring it into that range first.
void TNC_bio_frm::setShare(int value)
{
    const QSignalBlocker quiet(udXc);
    udXc->setValue(value);
    edDolya->setText(QString::number(value));
}

void TNC_bio_frm::edDolyaKeyUp()
{
    // An emptied or unreadable field counts as 0, but its text is left alone. Three characters
    // allow up to 999, so a number above 100 is reported and both widgets return to 0.
    bool ok = false;
    int value = edDolya->text().toInt(&ok);
    if (!ok)
        value = 0;
    if (value > 100) {
        platform::prompt().showMessage(u"Процентная доля не может быть больше 100%"_s);
        value = 0;
        setShare(0);
        return;
    }
    // Without the blocker the valueChanged handler would rewrite the text while the user types:
    // clearing the field after 5 would at once put "0" into it.
    const QSignalBlocker quiet(udXc);
    udXc->setValue(value);
}

void TNC_bio_frm::ckbVetisClick()
{
    showBioPanels();
}

// Switches a memo between its low and its high form. m_grown holds the present form, so repeated
// clicks do no work. mUslovia has fixed heights and loses its placeholder on growing, before the
// user types; if still empty on shrinking it gets the placeholder back. The other memos resize
// their box and then the whole panel.
void TNC_bio_frm::growMemo(QPlainTextEdit* memo, bool grow)
{
    if (m_grown.value(memo) == grow)
        return;
    m_grown[memo] = grow;
    memo->setVerticalScrollBarPolicy(grow ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (memo == mUslovia) {
        pUslovia->setFixedHeight(grow ? 60 : 22);
        mUslovia->setFixedHeight(grow ? 59 : 21);
        if (grow) {
            if (mUslovia->toPlainText() == kStoragePlaceholder)
                mUslovia->clear();
            paintText(mUslovia, Qt::black);
        } else if (mUslovia->toPlainText().trimmed().isEmpty()) {
            mUslovia->setPlainText(kStoragePlaceholder);
            mUslovia->verticalScrollBar()->setValue(0);
            paintText(mUslovia, Qt::gray);
        }
        return;
    }
    QGroupBox* box = memo == mSostav ? gbSostav : memo == edOblast ? gbOblast : gbRek;
    // Left, a box shows one whole line of its memo under its title (no less than 36);
    // grown, 64 more.
    memo->setMinimumHeight(memo->fontMetrics().lineSpacing() + 2 * memo->frameWidth() +
                           2 * int(memo->document()->documentMargin()));
    // With a line spacing of 16, a frame of 1 and a document margin of 4 the memo is at least 16 +
    // 2 + 8 = 26 high. The box's own hint adds the title and the layout margins to that.
    const int shrunk = std::max(36, box->minimumSizeHint().height());
    box->setFixedHeight(grow ? shrunk + 64 : shrunk);
    // The boxes lie one above the other: the panel is as high as the three.
    int height = 0;
    // A box that has no fixed height yet still has QWIDGETSIZE_MAX as its maximum. That happens in
    // the constructor's first round, when gbSostav is sized before the other two, and the shrunk
    // height then stands in for theirs.
    for (const QGroupBox* b : {gbSostav, gbOblast, gbRek})
        height += b->maximumHeight() < QWIDGETSIZE_MAX ? b->maximumHeight() : shrunk;
    pBigRek->setFixedHeight(height);
}

bool TNC_bio_frm::eventFilter(QObject* watched, QEvent* event)
{
    for (QPlainTextEdit* memo : {mSostav, edOblast, mRekom, mUslovia}) {
        if (!memo)
            continue;
        // The event is only observed: control runs on to the base's filter, whose answer is
        // returned, so growing a memo does not by itself swallow the click.
        if (watched == memo->viewport() && event->type() == QEvent::MouseButtonRelease)
            growMemo(memo, true);
    }
    if (watched == edFormVip && event->type() == QEvent::MouseMove)
        edFormVip->setToolTip(u"Форма выпуска в соответствии с указанной в СГР, инструкции, на упаковке\r\n"
                              u"Например: Капсулы по 0,3 г, Таблетки массой 700 мг, Пакеты по 2 г."_s);
    if (watched == edSGR && event->type() == QEvent::MouseButtonRelease)
        edSGR->setToolTip(u"Cвидетельство о Государственной регистрации товара (СГР)"_s);
    return TNkCardForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the name and the check

QString TNC_bio_frm::ComposeName(const QString& prefix, bool type, const QString& productType, bool brand,
                                 const QString& brandText, bool pack, const QString& packType, bool volume,
                                 const QString& volumeText, const QString& unit, bool form,
                                 const QString& formText, const QString& end)
{
    // Parts are joined with a comma and a space, except the brand, which follows after a space
    // alone. Prefix "БАД", type "ВИТАМИНЫ", brand "X" and volume "100" with unit "г" give "БАД,
    // витамины X, 100 г". Type, pack and form are put in lower case, while the brand, the unit and
    // the end text keep theirs. Without a prefix the type opens the name and passes through
    // FirstUpper.
    QString name = prefix.trimmed();
    const auto append = [&](const QString& part) { name += u", "_s + part; };
    if (type) {
        if (name.isEmpty())
            name = NkCardKit::FirstUpper(productType.trimmed().toLower()).trimmed();
        else
            append(productType.trimmed().toLower());
    }
    const QString b = brandText.trimmed();
    // Two texts that mean no brand are compared in lower case, so they stay out of the name
    // however they are capitalised.
    if (brand && !b.isEmpty() && b.toLower() != u"без товарного знака"_s && b.toLower() != u"нет"_s)
        name += u' ' + b;
    if (pack)
        append(packType.trimmed().toLower());
    if (volume)
        append(volumeText.trimmed() + u' ' + unit);
    if (form)
        append(formText.trimmed().toLower());
    if (!end.trimmed().isEmpty())
        append(end.trimmed());
    return name;
}

void TNC_bio_frm::composeName()
{
    if (ckbMy->isChecked())
        return;
    // A switch is looked up by name, and one the form does not have counts as off, so its part is
    // left out of the name instead of failing.
    const auto on = [this](const char* name) {
        QCheckBox* box = switches.value(QLatin1String(name));
        return box && box->isChecked();
    };
    const QString name = ComposeName(
        edPrefiks ? edPrefiks->text() : QString(), on("cbTipProd"), cbTipTNVed->currentText(), on("cbBrand"),
        ACcbBrand->currentText(), on("cbUpak"), ACcbVid->currentText(), on("cbVes"), edVolume->text(),
        cbEi->currentText(), on("cbForma"), edFormVip->text(), edFinish ? edFinish->text() : QString());
    // The composed text is written silently, so whatever listens to mmNK does not take it for a
    // change made by the user.
    const QSignalBlocker quiet(mmNK);
    mmNK->setPlainText(name);
}

// Tidies the texts in place and stops at the first missing value with a message, the focus on its
// editor and false. The order of the tests is thus the order in which the user is led through the
// fields. A set needs only its name, its brand and its first member, and returns before the
// remaining tests.
bool TNC_bio_frm::checkCard()
{
    const auto refuse = [this](QWidget* w, const QString& message) {
        platform::prompt().showMessage(message);
        if (w)
            w->setFocus();
        return false;
    };
    const auto clean = [](QPlainTextEdit* memo) {
        const QString text = NkCardKit::OneLineTrimmed(memo->toPlainText());
        // The memo is rewritten only when the text differs, because setPlainText resets the cursor
        // and the undo history.
        if (memo->toPlainText() != text) {
            const QSignalBlocker quiet(memo);
            memo->setPlainText(text);
        }
        return text;
    };
    if (clean(mmNK).isEmpty())
        return refuse(mmNK, u"Необходимо указать название товара"_s);
    {
        const QString brand = NkCardKit::OneLineTrimmed(ACcbBrand->currentText());
        if (brand != ACcbBrand->currentText()) {
            const QSignalBlocker quiet(ACcbBrand);
            ACcbBrand->setEditText(brand);
        }
        if (brand.isEmpty())
            return refuse(ACcbBrand, u"Необходимо указать товарный знак"_s);
    }
    if (cbTovarGtin->currentText() == kSet) {
        // Cells takes the column first, then the row: row 0 holds the headings, so (0, 1) is the
        // GTIN of the first member and (1, 1) its quantity. With only the heading row the GTIN
        // counts as empty.
        const QString gtin = sgNabor->RowCount() > 1 ? sgNabor->Cells(0, 1).trimmed() : QString();
        if (gtin.isEmpty())
            return refuse(sgNabor, u"Необходимо указать ГТИН товаров, входящих в состав набора"_s);
        if (gtin.size() != 13 && gtin.size() != 14)
            return refuse(sgNabor,
                          u"ГТИН товаров, входящих в состав набора должен состоять из 13 или 14 символов"_s);
        if (sgNabor->Cells(1, 1).trimmed().isEmpty())
            return refuse(sgNabor, u"Необходимо указать количество товаров, входящих в состав набора"_s);
        return true;
    }
    // The storage placeholder is no storage condition.
    if (mUslovia->toPlainText() == kStoragePlaceholder) {
        const QSignalBlocker quiet(mUslovia);
        mUslovia->clear();
        paintText(mUslovia, Qt::black);
    }
    const QString storage = clean(mUslovia);
    const QString composition = clean(mSostav);
    const QString area = clean(edOblast);
    const QString advice = clean(mRekom);
    // The conditions are worked out as the list is built, not while the loop runs, so the four
    // memos have to be cleaned before this point.
    const QList<std::pair<bool, std::pair<QWidget*, QString>>> steps{
        {edVolume->text().trimmed().isEmpty(),
         {edVolume, u"Необходимо указать объём / массу нетто единицы потребления"_s}},
        {ACcbVid->currentText().trimmed().isEmpty(),
         {ACcbVid, u"Необходимо выбрать тип упаковки из предложенных вариантов"_s}},
        {AcCbBox->currentText().trimmed().isEmpty(),
         {AcCbBox, u"Необходимо выбрать материал упаковки из предложенных вариантов"_s}},
        {edSrok->text().trimmed().isEmpty(), {edSrok, u"Необходимо указать срок годности"_s}},
        {edFormVip->text().trimmed().isEmpty(), {edFormVip, u"Необходимо указать форму выпуска"_s}},
        {storage.isEmpty(), {mUslovia, u"Необходимо указать условия хранения"_s}},
        {edSGR->text().trimmed().isEmpty(),
         {edSGR, u"Необходимо указать номер свидетельства о государственной регистрации"_s}},
        {edGost->text().trimmed().isEmpty(),
         {edGost, u"Необходимо указать номер ГОСТ / ТУ / СТО / Спецификации"_s}},
        {composition.isEmpty(), {mSostav, u"Необходимо заполнить состав продукта"_s}},
        {area.isEmpty(), {edOblast, u"Необходимо заполнить область применения"_s}},
        {advice.isEmpty(), {mRekom, u"Необходимо заполнить рекомендации по употреблению"_s}},
    };
    for (const auto& [missing, what] : steps)
        if (missing)
            return refuse(what.first, what.second);
    // These fields are required only under veterinary control. A share of 0 counts as not given,
    // so 1 to 100 pass.
    if (ckbVetis->isChecked()) {
        const QList<std::pair<bool, std::pair<QWidget*, QString>>> vet{
            {edMassa->text().isEmpty(),
             {edMassa, u"Необходимо заполнить общий объём / общую массу нетто продукта"_s}},
            {edXC_tovar->text().trimmed().isEmpty(),
             {edXC_tovar, u"Необходимо заполнить наименование подконтрольного продукта"_s}},
            {share() == 0, {edDolya, u"Необходимо указать долю в % подконтрольного продукта"_s}},
            {edXC->text().trimmed().isEmpty(),
             {edXC,
              u"Необходимо заполнить GUID (Глобальный идентификатор) хозяйствующего субъекта в реестре РСХН"_s}},
            {edXS_adr->text().trimmed().isEmpty(),
             {edXS_adr,
              u"Необходимо заполнить GUID (Глобальный идентификатор) предприятия в реестре РСХН"_s}},
        };
        for (const auto& [missing, what] : vet)
            if (missing)
                return refuse(what.first, what.second);
    }
    // The frame's GTIN and existing-card rule (the kit's check) decides after this.
    return true;
}

// ---------------------------------------------------------------- the working table

void TNC_bio_frm::writeRow(int row, bool correcting)
{
    // Row 0 holds the headings, so only existing rows from 1 on are written. correcting is true
    // when sbCorrectClick overwrites a row: the row then keeps its good id, and an emptied
    // quantity is cleared in the table. A row written by the WriteRow step has its good id cleared
    // instead.
    if (row < 1 || row >= sgNK->RowCount())
        return;
    // A table with fewer columns is widened first, so that the cells up to kQuantityUnit exist.
    if (sgNK->ColCount() < kColumns)
        sgNK->setColCount(kColumns);
    const auto put = [&](int col, const QString& value) { sgNK->setCells(col, row, value); };
    // Only the first ten characters are kept, which cuts off whatever follows the code in the box.
    // CheckTabNK later demands exactly ten.
    put(kCode, edTNVED->currentText().trimmed().left(10));
    put(kName, mmNK->toPlainText().trimmed());
    put(kBrand, ACcbBrand->currentText().trimmed());
    put(kUnitCol, cbEi->currentText());
    put(kVolume, edVolume->text().trimmed());
    put(kForm, edFormVip->text().trimmed());
    put(kVid, ACcbVid->currentText().trimmed());
    put(kBox, AcCbBox->currentText().trimmed());
    put(kType, cbTipTNVed->currentText().trimmed());
    put(kBad, cbBad->isChecked() ? kYes : kNo);
    put(kArea, edOblast->toPlainText().trimmed());
    put(kAdvice, mRekom->toPlainText().trimmed());
    put(kComposition, mSostav->toPlainText().trimmed());
    put(kShelfUnit, cbEdSrok->currentText());
    put(kShelf, edSrok->text().trimmed());
    put(kStorage,
        mUslovia->toPlainText() == kStoragePlaceholder ? QString() : mUslovia->toPlainText().trimmed());
    put(kStdKind, cbGost->currentText());
    put(kStdNumber, edGost->text().trimmed());
    put(kSgr, edSGR->text().trimmed());
    if (ckbVetis->isChecked()) {
        put(kVetis, kYes);
        // The unit is written only together with a mass, and below the share only together with a
        // component, since neither says anything alone.
        if (!edMassa->text().trimmed().isEmpty()) {
            put(kMassUnit, cbMassa->currentText());
            put(kMass, edMassa->text().trimmed());
        }
        if (!edXC_tovar->text().trimmed().isEmpty()) {
            // Written with its sign, as in "25%"; loadRow takes the sign off again.
            put(kShare, QString::number(share()) + u'%');
            put(kComponent, edXC_tovar->text().trimmed());
        }
        if (!edXC->text().trimmed().isEmpty())
            put(kEntity, edXC->text().trimmed());
        if (!edXS_adr->text().trimmed().isEmpty())
            put(kEnterprise, edXS_adr->text().trimmed());
    } else {
        put(kVetis, kNo);
    }
    put(kGtin, acGtinBox->currentText().trimmed());
    put(kKind, cbTovarGtin->currentText());
    put(kCategory, cbKategoriya->currentText());
    if (!correcting)
        put(kGoodId, QString());
    const QString country = ACcbCountry->currentText().trimmed();
    if (cbNotMandat->isChecked() && !country.isEmpty()) {
        // The two-letter code stands right before the bar: in "(RU|" the bar is at 3, and mid(1,
        // 2) gives RU. Without a bar indexOf gives -1, and the user gets a message instead of a
        // country being written.
        const int bar = country.indexOf(u'|');
        if (bar >= 2)
            put(kCountry, country.mid(bar - 2, 2));
        else
            platform::prompt().showMessage(profile().text(u"countryUnlisted"_s));
    }
    if (!edKolUpak->text().trimmed().isEmpty()) {
        put(kQuantity, edKolUpak->text().trimmed());
        put(kQuantityUnit, cbColUpak->currentText());
    } else if (correcting) {
        put(kQuantity, QString());
        put(kQuantityUnit, QString());
    }
}

void TNC_bio_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    // Correcting works in mode TK only and on a selected row below the headings. CheckKartNK comes
    // before writeRow, so a refused card leaves the row as it was.
    if (ModeNK != "TK"_L1 || row < 1 || row >= sgNK->RowCount())
        return;
    if (!CheckKartNK())
        return;
    writeRow(row, true);
}

void TNC_bio_frm::loadRow(int row)
{
    // The order of the steps matters. The heading refills the codes, categories and product types,
    // and the code may then move the category, so the row's own category and type are set only
    // after both, or they would be overwritten.
    if (row < 1 || row >= sgNK->RowCount())
        return;
    const auto cell = [&](int col) { return sgNK->Cells(col, row).trimmed(); };
    // A kind other than kUnit is loaded as a technical card, so a row with an empty or unknown
    // kind still gets one of the two.
    cbTovarGtin->setCurrentIndex(cbTovarGtin->findText(sgNK->Cells(kKind, row) == kUnit ? kUnit : kTech));
    cbTovarGtinSelect();
    const int group = NkCardKit::FirstBeginning(cbTnved_G, sgNK->Cells(kCode, row).left(4));
    if (group >= 0) {
        {
            // Selecting the group silently and calling cbTnved_GChange by name rebuilds the lists
            // exactly once, even when this group was already chosen and the box would send no
            // signal.
            const QSignalBlocker quiet(cbTnved_G);
            cbTnved_G->setCurrentIndex(group);
        }
        cbTnved_GChange();
    }
    const int code = NkCardKit::FirstBeginning(edTNVED, cell(kCode));
    // A code missing from the heading's list is still shown as plain text, so it is not lost from
    // the editor.
    if (code >= 0)
        edTNVED->setCurrentIndex(code);
    else
        edTNVED->setEditText(cell(kCode));
    edTNVEDSelect();
    const QString category = cell(kCategory);
    cbKategoriya->setCurrentIndex(category.isEmpty() ? -1
                                                     : NkCardKit::FirstBeginning(cbKategoriya, category));
    {
        const QSignalBlocker quietName(mmNK);
        mmNK->setPlainText(sgNK->Cells(kName, row));
    }
    {
        const QSignalBlocker quiet(ACcbBrand);
        ACcbBrand->setEditText(sgNK->Cells(kBrand, row));
    }
    {
        const QSignalBlocker quiet(edVolume);
        edVolume->setText(sgNK->Cells(kVolume, row));
    }
    edFormVip->setText(cell(kForm));
    ACcbVid->setEditText(cell(kVid));
    AcCbBox->setEditText(cell(kBox));
    NkCardKit::SetItems(cbTipTNVed, {cell(kType)}, cell(kType));
    edOblast->setPlainText(cell(kArea));
    mRekom->setPlainText(cell(kAdvice));
    mSostav->setPlainText(cell(kComposition));
    edSrok->setText(cell(kShelf));
    mUslovia->setPlainText(cell(kStorage));
    // The memo may still be gray from its placeholder, while the row's text is a value of its own.
    paintText(mUslovia, Qt::black);
    edGost->setText(cell(kStdNumber));
    edSGR->setText(cell(kSgr));
    edMassa->setText(cell(kMass));
    edXC_tovar->setText(cell(kComponent));
    edXC->setText(cell(kEntity));
    edXS_adr->setText(cell(kEnterprise));
    acGtinBox->setEditText(cell(kGtin));
    edGoodId->setText(cell(kGoodId));
    NkCardKit::ChooseEqual(cbEi, cell(kUnitCol));
    NkCardKit::ChooseEqual(cbEdSrok, cell(kShelfUnit));
    NkCardKit::ChooseEqual(cbMassa, cell(kMassUnit));
    // The items of cbGost are in capitals, so the cell is raised to match them.
    NkCardKit::ChooseEqual(cbGost, cell(kStdKind).toUpper());
    cbBad->setChecked(cell(kBad) == kYes);
    ckbVetis->setChecked(sgNK->Cells(kVetis, row) == kYes);
    if (!cell(kShare).isEmpty()) {
        // "25%" loses its sign and becomes 25. A text that is no number or lies outside 0 to 100
        // becomes 0, which checkCard refuses under veterinary control.
        QString s = cell(kShare);
        if (s.endsWith(u'%'))
            s.chop(1);
        bool ok = false;
        const int value = s.trimmed().toInt(&ok);
        setShare(ok && value >= 0 && value <= 100 ? value : 0);
    }
    if (!cell(kQuantity).isEmpty()) {
        edKolUpak->setText(cell(kQuantity));
        NkCardKit::ChooseEqual(cbColUpak, cell(kQuantityUnit));
    }
    const QString country = cell(kCountry);
    // Only a code of two characters is taken as a country. A known one selects its list entry and
    // ticks cbNotMandat, which writeRow demands before it writes a country. An unknown one is
    // shown as "(XX|", the shape from which writeRow cuts the code.
    if (country.size() == 2) {
        const QString entry = NkCardRek::CountryEntryOf(country);
        ACcbCountry->setEditText(entry.isEmpty() ? u'(' + country + u'|' : entry);
        if (!entry.isEmpty())
            ACcbCountry->setCurrentIndex(ACcbCountry->findText(entry));
        if (!entry.isEmpty()) {
            const QSignalBlocker quiet(cbNotMandat);
            cbNotMandat->setChecked(true);
        }
    } else {
        ACcbCountry->setCurrentIndex(-1);
        ACcbCountry->setEditText(QString());
        const QSignalBlocker quiet(cbNotMandat);
        cbNotMandat->setChecked(false);
    }
    // cbNotMandat was changed with its signals blocked, so the optional page is brought into line
    // here.
    showBioPanels();
}

// Applies one rule to the whole table before the next, so the user sees the first row that breaks
// the earliest rule, and that row is selected. Kinds, codes and categories come first, then the
// texts are tidied and the names measured; askForMissingGtins gives the final answer.
bool TNC_bio_frm::CheckTabNK()
{
    const NkProfile::Profile& p = profile();
    const int rows = sgNK->RowCount();
    // RowCount includes the heading row: with a limit of 100 cards, 101 rows pass and 102 are
    // refused.
    if (rows > p.tableCheck.maxCards + 1) {
        platform::prompt().showMessage(p.text(u"tooManyCards"_s));
        return false;
    }
    const auto refuse = [this](const QString& message, int row) {
        MessageDlgCenter(message, platform::MsgType::Error, platform::Button::OK);
        sgNK->setRow(row);
        return false;
    };
    for (int r = 1; r < rows; ++r) {
        const QString kind = sgNK->Cells(kKind, r).trimmed();
        if (kind != kUnit && kind != kTech)
            return refuse(u"Для маркировки допустимо создание карточек товаров и технических карточек \r\n"
                          u"Первая строка с неверным признаком "_s +
                              QString::number(r) + u" Признак: "_s + kind + u"\r\n"_s +
                              u"Исправьте ошибки в шаблоне и загрузите его заново"_s,
                          r);
    }
    // The length is taken without trimming, so a ten-digit code with a stray space is refused as
    // well.
    for (int r = 1; r < rows; ++r)
        if (sgNK->Cells(kCode, r).size() != 10)
            return refuse(u"Не все коды ТН ВЭД содержат 10 знаков\r\nИсправьте таблицу и загрузите заново"_s,
                          r);
    for (int r = 1; r < rows; ++r) {
        const QString category = sgNK->Cells(kCategory, r).trimmed();
        // An empty id means that KindToCategoryId does not know the category, so an empty or
        // misspelt cell is caught here.
        if (KindToCategoryId(category).isEmpty())
            return refuse(u"В таблице указаны не допустимые категории ("_s + category + u")"_s + u"\r\n"_s +
                              u"Исправьте таблицу и загрузите заново"_s,
                          r);
    }
    // Reached only after kinds, codes and categories have passed, so a table refused for one of
    // them keeps its texts as loaded. The names are measured afterwards, on the text then in the
    // cell: 250 characters pass, 251 do not.
    sgNK->beginUpdate();
    for (int r = 1; r < rows; ++r)
        for (int c : {kForm, kVid, kBox, kType, kStdKind})
            sgNK->setCells(c, r, sgNK->Cells(c, r).trimmed().toUpper());
    NkCardKit::OneLineCells(*sgNK, rows);
    sgNK->endUpdate();
    for (int r = 1; r < rows; ++r)
        if (sgNK->Cells(kName, r).size() > 250)
            return refuse(
                u"Максимальная длина наименования 250 символов\r\nИсправьте таблицу и загрузите заново"_s, r);
    return askForMissingGtins();
}

bool TNC_bio_frm::ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                             QStringList& gtins)
{
    // The list may already hold entries when the call begins. The size taken before the base runs
    // marks where the new ones start, and only from there on are line breaks turned into spaces.
    const qsizetype from = lines.size();
    const bool any = TNkCardForm::ViewGtinNK(answer, allGroups, onlyPublished, lines, gtins);
    for (qsizetype i = from; i < lines.size(); ++i)
        lines[i].replace(u'\n', u' ');
    return any;
}

// ---------------------------------------------------------------- the catalogue's card

void TNC_bio_frm::loadCatalogueCard(const NkCardAnswers::Card& card)
{
    // The TN VED code gets a pass of its own, because cbTnved_GChange refills the codes,
    // categories and product types. In a single pass a product type listed before the code would
    // be overwritten. The first attribute with this id counts.
    for (const NkCardAnswers::Attr& a : card.attrs)
        if (a.id == "13933"_L1) {
            const int group = NkCardKit::FirstBeginning(cbTnved_G, a.value.left(4));
            if (group >= 0) {
                {
                    const QSignalBlocker quiet(cbTnved_G);
                    cbTnved_G->setCurrentIndex(group);
                }
                cbTnved_GChange();
            }
            // The text is set before the search, so a code absent from the list still shows; one
            // that is found is then selected as an item.
            edTNVED->setEditText(a.value);
            const int code = NkCardKit::FirstBeginning(edTNVED, a.value);
            if (code >= 0)
                edTNVED->setCurrentIndex(code);
            edTNVED->setToolTip(edTNVED->currentText());
            break;
        }
    // These attributes carry their unit in type, and its position in the given list becomes the
    // box's index. Each list must therefore repeat the items and order of its box in the
    // constructor: "кг" is 2 in both. An unknown unit gives -1 and leaves the box without a
    // choice.
    const auto item = [](QComboBox* box, const QString& type, const QStringList& items) {
        box->setCurrentIndex(items.indexOf(type));
    };
    for (const NkCardAnswers::Attr& a : card.attrs) {
        const int id = a.id.toInt();
        switch (id) {
        case 2504: {
            const QSignalBlocker quiet(ACcbBrand);
            ACcbBrand->setEditText(a.value);
            break;
        }
        case 22311:
            edVolume->setText(a.value);
            item(cbEi, a.type, {u"мг"_s, u"г"_s, u"кг"_s, u"мл"_s, u"л"_s});
            break;
        case 25:
            edKolUpak->setText(a.value);
            item(cbColUpak, a.type,
                 {u"шт."_s, u"пакетик"_s, u"пакетиков"_s, u"саше"_s, u"пара"_s, u"пары"_s});
            break;
        case 15776:
            edFormVip->setText(a.value);
            break;
        case 2710:
            ACcbVid->setEditText(a.value);
            break;
        case 2713:
            AcCbBox->setEditText(a.value);
            break;
        case 15281:
            NkCardKit::SetItems(cbTipTNVed, {a.value}, a.value);
            break;
        case 21505:
            // Whatever is not "НЕТ" counts as yes here, while loadRow ticks the box only for "ДА".
            cbBad->setChecked(a.value != kNo);
            break;
        case 22305:
            edOblast->setPlainText(a.value);
            break;
        case 629:
            mRekom->setPlainText(a.value);
            break;
        case 2483:
            mSostav->setPlainText(a.value);
            break;
        case 22287:
            edSrok->setText(a.value);
            item(cbEdSrok, a.type, {u"ч"_s, u"сут; дн"_s, u"мес"_s, u"г; лет"_s});
            break;
        case 22308:
            mUslovia->setPlainText(a.value);
            paintText(mUslovia, Qt::black);
            break;
        case 4404:
            edGost->setText(a.value);
            item(cbGost, a.type.toUpper(),
                 {u"ГОСТ"_s, u"ТУ"_s, u"СТО"_s, u"СПЕЦИФИКАЦИЯ"_s, u"НЕ ОПРЕДЕЛЕНО"_s});
            break;
        case 23765:
            edSGR->setText(a.value);
            break;
        case 23501:
            ckbVetis->setChecked(a.value != kNo);
            break;
        case 23502:
            edMassa->setText(a.value);
            item(cbMassa, a.type, {u"мг"_s, u"г"_s});
            break;
        case 23503: {
            // This attribute holds two values: the component's name in value and its percentage in
            // type, with or without the sign. A percentage that cannot be read or is out of range
            // becomes 0.
            edXC_tovar->setText(a.value);
            QString s = a.type;
            if (s.endsWith(u'%'))
                s.chop(1);
            bool ok = false;
            const int value = s.toInt(&ok);
            setShare(ok && value >= 0 && value <= 100 ? value : 0);
            break;
        }
        case 15964:
            edXC->setText(a.value);
            break;
        case 15967:
            edXS_adr->setText(a.value);
            break;
        case 2630: {
            const QString entry = NkCardRek::CountryEntryOf(a.value);
            // A country that CountryEntryOf does not know leaves the box as it is.
            if (entry.isEmpty())
                break;
            ACcbCountry->setCurrentIndex(ACcbCountry->findText(entry));
            break;
        }
        default:
            break;
        }
    }
    // The page is changed first because showBioPanels decides by the current page.
    PageControl1->setCurrentIndex(0);
    showBioPanels();
}

// Empties the editors with their signals blocked, so that the handlers do not run on a
// half-cleared card. The panels are therefore brought into line by showBioPanels at the end, when
// the ticks and the kind have their final state.
void TNC_bio_frm::clearCard()
{
    for (QLineEdit* e : {edGoodId, edVolume, edSrok, edFormVip, edSGR, edGost, edXC, edXS_adr, edXC_tovar,
                         edMassa, edKolUpak}) {
        const QSignalBlocker quiet(e);
        e->clear();
    }
    for (QPlainTextEdit* m : {mmNK, mSostav, edOblast, mRekom, mUslovia}) {
        const QSignalBlocker quiet(m);
        m->clear();
    }
    paintText(mUslovia, Qt::black);
    for (QComboBox* box : {acGtinBox, static_cast<QComboBox*>(ACcbVid), static_cast<QComboBox*>(AcCbBox),
                           static_cast<QComboBox*>(cbTipTNVed), ACcbBrand, ACcbCountry, edTNVED}) {
        const QSignalBlocker quiet(box);
        // When the index is already -1, setting it again changes nothing and a typed text would
        // stay, so the text is removed separately.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
    }
    for (QComboBox* box :
         {cbTovarGtin, cbTnved_G, cbKategoriya, cbEi, cbEdSrok, cbGost, cbMassa, cbColUpak}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
    }
    setShare(0);
    for (QCheckBox* c : {cbBad, cbNotMandat, ckbVetis}) {
        const QSignalBlocker quiet(c);
        c->setChecked(false);
    }
    // With ckbMy ticked composeName returns at once, so the emptied name is not filled again from
    // the cleared fields.
    ckbMy->setChecked(true);
    ckbMyClick();
    showBioPanels();
}

// Mixes two sorts of access: text and ticked read the form whenever they are called, while type,
// code, name and the other plain values are taken now. The functions hold this, so the result must
// not outlive the form.
NkCardFeed::Editors TNC_bio_frm::editors() const
{
    NkCardFeed::Editors e;
    e.text = [this](const QString& name) -> QString {
        // The two ticks reach the feed as words, "ДА" or "НЕТ", the same ones the working table
        // holds.
        if (name == "cbBad"_L1)
            return cbBad->isChecked() ? kYes : kNo;
        if (name == "ckbVetis"_L1)
            return ckbVetis->isChecked() ? kYes : kNo;
        if (name == "cbGost"_L1)
            return cbGost->currentText().trimmed();
        // Taken from the spin box, so an emptied edDolya gives "0" and not an empty text.
        if (name == "edDolya"_L1)
            return QString::number(share());
        if (name == "edGoodId"_L1)
            return edGoodId->text();
        // An untouched storage memo is reported as empty; otherwise its placeholder would go out
        // as a storage condition.
        if (name == "mUslovia"_L1 && mUslovia->toPlainText() == kStoragePlaceholder)
            return {};
        return textOf(name);
    };
    // An invalid date for each name: no date reaches the feed from this form's editors.
    e.date = [](const QString&) { return QDate(); };
    e.ticked = [this](const QString& name) {
        auto* c = qobject_cast<QCheckBox*>(control(name));
        return c && c->isChecked();
    };
    e.type = cbTovarGtin->currentIndex() < 0 ? QString() : cbTovarGtin->currentText();
    e.goodId = edGoodId->text();
    e.gtin = acGtinBox->currentText().trimmed();
    e.group = cbTnved_G->currentText();
    e.code = edTNVED->currentText();
    e.brand = ACcbBrand->currentText().trimmed();
    e.name = mmNK->toPlainText().trimmed();
    e.category = KindToCategoryId(cbKategoriya->currentText());
    // Row 0 holds the headings. A row without a GTIN is no member of the set and is skipped,
    // wherever it stands.
    for (int r = 1; r < sgNabor->RowCount(); ++r)
        if (!sgNabor->Cells(0, r).trimmed().isEmpty())
            e.members.append({sgNabor->Cells(0, r), sgNabor->Cells(1, r)});
    return e;
}
