/*
 * Runs the perfumery card form: its editors, the table check, the feed status request and the
 * export to an upload template. The constructor builds the editors, connects their changes to the
 * name composition and hooks the form's steps, where most of the special rules sit. Two flags,
 * m_loading and m_rowLoaded, tie those hooks together by holding back the composition while stored
 * data is read into the editors. Codes, types and genders are matched against list texts, so the
 * profile's lists and the constants here have to agree.
 */
#include "catalogue/perfumery/NC_perfum_frm.h"

#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardRek.h"
#include "catalogue/core/NkUploadTemplate.h"
#include "catalogue/perfumery/PerfumProfile.h"
#include "common/Hosts.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/JsonText.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_perfum_frm* NC_perfum_frm = nullptr;

namespace {

const QString kCrLf = u"\r\n"_s;
// Both texts are searched for in the code box with findText(), which compares whole strings, so
// they have to equal the box's items exactly.
const QString kPerfume = u"3303001000: Духи"_s;
const QString kToiletWater = u"3303009000: Туалетная вода"_s;

// The standard a text names: its regulation's number anywhere in it; -1 for none.
int standardOf(const QString& text)
{
    // The results are positions in the standards list of the profile, so the order there has to
    // match. When a text names several regulations the first test wins: one with both 005 and 009
    // gives 0.
    if (text.contains(u"ТР ТС 009"_s))
        return 0;
    if (text.contains(u"ТР ТС 005"_s))
        return 1;
    if (text.contains(u"ТР ТС 029"_s))
        return 2;
    return -1;
}

// The box layout that holds the widget, searched from `top` down; null for none.
QBoxLayout* layoutHolding(QLayout* top, QWidget* widget)
{
    if (!top)
        return nullptr;
    // Only a box layout is returned; a holder of another type, such as a grid, turns into null in
    // the cast.
    if (top->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout*>(top);
    // Items that are widgets have no layout() and come back as null from the check at the top, so
    // the search descends through nested layouts only.
    for (int i = 0; i < top->count(); ++i)
        if (QBoxLayout* found = layoutHolding(top->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

} // namespace

TNC_perfum_frm::TNC_perfum_frm(QWidget* parent) : TNkCardForm(PerfumProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    ACcbStandart = platform::controls::list(TabSheet1, "ACcbStandart", p.list(u"standards"_s));
    ACcbStandart->setCurrentIndex(0);
    AcCbBox = platform::make<NkDropDownBox>(TabSheet1, "AcCbBox");
    AcCbBox->setEditable(true);
    AcCbBox->onDropDown = [this] {
        // The typed material is kept across the refill, since clear() would empty the edit line
        // too.
        const QString text = AcCbBox->currentText();
        const QSignalBlocker quiet(AcCbBox);
        AcCbBox->clear();
        AcCbBox->addItems(unitList(u"ListMaterial"_s));
        AcCbBox->setEditText(text);
    };
    cbTipTNVed = platform::controls::list(TabSheet1, "cbTipTNVed", p.list(u"perfumeryTypes"_s));
    cbTipTNVed->setCurrentIndex(0);
    cbArtikul = platform::controls::list(TabSheet1, "cbArtikul", {u"---"_s, u"л"_s, u"мл"_s});
    cbArtikul->setCurrentIndex(2);
    edVolume = platform::controls::edit(TabSheet1, "edVolume");
    edVolume->setMaxLength(50);
    cbPol = platform::controls::list(tsDop, "cbPol", p.list(u"genders"_s));
    cbPol->setCurrentIndex(-1);
    finishBuild();
    sbXls = platform::controls::button(this, "sbXls", QString());
    sbXls->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    sbXls->setToolTip(u"Сохранить в шаблон для загрузки в НК"_s);
    // Places the export button directly after the open button, in whichever bar holds it.
    if (QBoxLayout* bar = layoutHolding(layout(), sbOpenXLSX))
        bar->insertWidget(bar->indexOf(sbOpenXLSX) + 1, sbXls);
    connect(sbXls, &QPushButton::clicked, this, guarded([this] { sbXlsClick(); }));
    // The standard list, the optional-page switch, the colour and category boxes ...
    hideEditorsNotLaidOut();

    // The connections follow the initial selections, so those do not set a code or recompose the
    // name.
    connect(cbTipTNVed, &QComboBox::currentIndexChanged, this, guarded([this](int) { cbTipTNVedChange(); }));
    connect(ACcbStandart, &QComboBox::currentIndexChanged, this, guarded([this](int) { UpdateMemo(); }));
    connect(cbArtikul, &QComboBox::currentIndexChanged, this, guarded([this](int) { UpdateMemo(); }));
    // textEdited is emitted for the user's typing only, so setting or clearing the volume from
    // code does not recompose the name.
    connect(edVolume, &QLineEdit::textEdited, this, guarded([this](const QString&) { UpdateMemo(); }));
    connect(ACcbBrand, &QComboBox::editTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));

    // The gender column holds a gender only: item 0 gives none.
    onStep(Step::WriteRow, At::After, [this](StepRun& run) {
        // Covers both -1, nothing selected, and item 0. Row 0 is the header and is never touched.
        if (cbPol->currentIndex() <= 0 && run.row >= 1 && run.row < sgNK->RowCount())
            sgNK->setCells(13, run.row, QString());
    });
    onStep(Step::CardFeed, At::After, [this](StepRun& run) {
        // With no gender chosen, attribute 38 is taken out of each card in the document; with one
        // chosen, the document passes unchanged.
        if (cbPol->currentIndex() > 0 || run.document.isEmpty())
            return;
        // The false argument turns off exceptions, so malformed text gives a discarded value and
        // the document is left as it was. The ordered type keeps the keys in their order when the
        // text is written again.
        nlohmann::ordered_json doc =
            nlohmann::ordered_json::parse(run.document.toStdString(), nullptr, false);
        if (doc.is_discarded())
            return;
        for (auto& card : doc) {
            if (!card.is_object() || !card.contains("good_attrs") || !card["good_attrs"].is_array())
                continue;
            // erase() returns the element after the removed one, so the iterator advances by
            // itself only when nothing is removed. Ids 2, 38, 38 thus leave only 2, with neither
            // neighbour skipped. An entry without attr_id reads as 0 and stays.
            auto& attrs = card["good_attrs"];
            for (auto it = attrs.begin(); it != attrs.end();)
                it = it->is_object() && it->value("attr_id", 0) == 38 ? attrs.erase(it) : it + 1;
        }
        run.document = QString::fromStdString(doc.dump());
    });
    // Every row goes out under the group's heading, whatever its first cell says.
    onStep(Step::TableFeed, At::Before, [this](StepRun&) {
        // The cells themselves are overwritten, so the table still shows 3303 after the feed.
        for (int r = 1; r < sgNK->RowCount(); ++r)
            sgNK->setCells(0, r, u"3303"_s);
    });
    // A row read back keeps the name it holds: neither its editors' changes nor the
    // composition that ends the row's loading write another.
    onStep(Step::ComposeName, At::Before,
           [this](StepRun& run) { run.ok = !m_loading && !std::exchange(m_rowLoaded, false); });
    // While this is set every composition is refused, and the && in the hook above stops before
    // m_rowLoaded is touched, so that flag is not used up too early.
    onStep(Step::LoadRow, At::Before, [this](StepRun&) { m_loading = true; });
    onStep(Step::LoadRow, At::After, [this](StepRun& run) {
        loadRow(run.row);
        m_loading = false;
        // Refuses exactly one more composition: std::exchange reads true and resets the flag, so
        // the next request goes through.
        m_rowLoaded = true;
    });
    // A card load does not set m_rowLoaded, so composing works again as soon as the load has
    // ended.
    onStep(Step::LoadCard, At::Before, [this](StepRun&) { m_loading = true; });
    // What the load rules cannot say: the type as the list writes it, chosen without
    // its choice of the code (the card's own code stands), and the regulation known by
    // its number anywhere in the card's text.
    onStep(Step::LoadCard, At::After, [this](StepRun& run) {
        if (run.card)
            for (const NkCardAnswers::Attr& a : run.card->attrs) {
                if (a.id == "1034"_L1) {
                    // The value is trimmed and upper-cased because findText() is case-sensitive. A
                    // type not in the list leaves the selection alone.
                    const int at = cbTipTNVed->findText(a.value.trimmed().toUpper());
                    const QSignalBlocker quiet(cbTipTNVed);
                    if (at >= 0)
                        cbTipTNVed->setCurrentIndex(at);
                } else if (a.id == "13836"_L1) {
                    // A text naming none of the known regulations gives -1, which clears the
                    // selection.
                    ACcbStandart->setCurrentIndex(standardOf(a.value));
                }
            }
        m_loading = false;
    });
    onStep(Step::ClearCard, At::After, [this](StepRun&) { clearCard(); });
}

void TNC_perfum_frm::buildPages()
{
    TNkCardForm::buildPages();
}

void TNC_perfum_frm::FormShow()
{
    // Showing the form never changes what its table holds.
    const QString mode = ModeNK;
    // Copied before the base call, which may change the flag. The defaults below are set on the
    // first showing only, so later showings keep what the user entered.
    const bool first = FirstShow;
    TNkCardForm::FormShow();
    ModeNK = mode;
    if (!first)
        return;
    ACcbVid->setEditText(u"КОРОБКА/БОКС"_s);
    AcCbBox->setEditText(u"КАРТОН ЛАМИНИРОВАННЫЙ"_s);
    // Without this, clearing and refilling the brands would recompose the name at each step; the
    // single UpdateMemo() at the end replaces those runs.
    const QSignalBlocker quiet(ACcbBrand);
    ACcbBrand->clear();
    const QStringList brands = unitList(u"ListBrand"_s);
    ACcbBrand->addItems(brands);
    ACcbBrand->setEditText(u"Без товарного знака"_s);
    if (host.addProducers)
        host.addProducers(brands);
    UpdateMemo();
}

// The checks run from cheap to interactive: row count, card kinds, then the request for missing
// GTINs. The cells are altered only after the first two have passed, so a table they refuse stays
// as it was.
bool TNC_perfum_frm::CheckTabNK()
{
    const NkProfile::Profile& p = profile();
    const int rows = sgNK->RowCount();
    // The extra 1 stands for the header row: with a limit of 100, 101 rows pass and 102 are
    // refused.
    if (rows > p.tableCheck.maxCards + 1) {
        platform::prompt().showMessage(p.text(u"tooManyCards"_s));
        return false;
    }
    // A row of another kind would go out as a card of no kind the catalogue takes.
    static const QStringList kinds{u"Единица товара"_s, u"Набор"_s, u"Техническая карточка"_s};
    for (int r = 1; r < rows; ++r)
        if (!kinds.contains(sgNK->Cells(p.feed.colKind, r).trimmed())) {
            MessageDlgCenter(p.text(u"noCardKind"_s), platform::MsgType::Error, platform::Button::OK);
            // Moves to the first offending row so the user can correct it; later rows are not
            // examined until the next check.
            sgNK->setRow(r);
            return false;
        }
    sgNK->beginUpdate();
    // Starts at 0, so the header is covered too. A cell "A\B" becomes "A/B".
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < sgNK->ColCount(); ++c)
            if (sgNK->Cells(c, r).contains(u'\\'))
                sgNK->setCells(c, r, QString(sgNK->Cells(c, r)).replace(u'\\', u'/'));
    sgNK->endUpdate();
    return askForMissingGtins();
}

// Wraps the base correction so that a country not taken from the list cannot replace the one in
// the row. Sets are turned away before anything is written.
void TNC_perfum_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    if (row < 1 || row >= sgNK->RowCount())
        return;
    if (cbTovarGtin->currentText() == u"Набор"_s) {
        platform::prompt().showMessage(u"Изменение карточки набора из таблицы не возможно"_s);
        return;
    }
    // Both the row's country and the typed one are read before the base call, which writes the
    // editors into the row.
    const QString country = sgNK->Cells(10, row);
    const QString typed = ACcbCountry->currentText().trimmed();
    TNkCardForm::sbCorrectClick();
    // The "|" marks an entry taken from the list. Text without it restores the old country and
    // tells the user; an empty box restores it silently.
    if (typed.isEmpty() || !typed.contains(u'|')) {
        sgNK->setCells(10, row, country);
        if (!typed.isEmpty())
            platform::prompt().showMessage(profile().text(u"countryUnlistedRow"_s));
    }
    // The same rule as in the row writing hook: no gender chosen means an empty cell.
    if (cbPol->currentIndex() <= 0)
        sgNK->setCells(13, row, QString());
}

void TNC_perfum_frm::sbStatusFeedClick()
{
    namespace jt = platform::jsontext;
    NK_ALL::Request r;
    // The "&" right after "?" is the catalogue's own form of this query.
    r.url = Hosts::NationalCatalogue() + u"/v3/feed-status?&feed_id="_s +
            QString::fromLatin1(QUrl::toPercentEncoding(edFeed->text())) + u"&verbose=true"_s;
    r.auth = NK_ALL::Auth::ApiKeyAndBearer;
    r.apikey = ApiKeyGS.trimmed();
    r.token = host.token ? host.token() : QString();
    r.keepAliveTimeout = 300;
    const NK_ALL::Answer a = NK_ALL::Send(r);
    // Code 0 means that no answer came, and this is reported. Other codes apart from 200 end the
    // method without a message.
    if (a.code == 0) {
        platform::prompt().showMessage(
            u"Не удалось получить статус фида. Национальный каталог не доступен"_s);
        return;
    }
    if (a.code != 200)
        return;
    const nlohmann::json doc = jt::parseOrDiscarded(a.text);
    const nlohmann::json& result = jt::member(doc, "result");
    const QString caption = NK_ALL::FeedStatusCaption(jt::text(result, "status"));
    // Compares the translated caption, so this text has to stay equal to what FeedStatusCaption()
    // returns for a rejected feed.
    if (caption != u"Запрос отклонен"_s) {
        platform::prompt().showMessage(u"Статус фида: "_s + caption);
        return;
    }
    QString reasons;
    const nlohmann::json& items = jt::member(jt::member(result, "error_details"), "items");
    // Collects the error texts of all items, one per line. Parts that are not arrays are passed
    // over, so a rejection without details shows just the heading line.
    if (items.is_array())
        for (const nlohmann::json& item : items) {
            const nlohmann::json& errors = jt::member(item, "errors");
            if (errors.is_array())
                for (const nlohmann::json& e : errors)
                    reasons += jt::text(e, "text") + kCrLf;
        }
    platform::prompt().showMessage(u"Запрос отклонен по причине: \r\n"_s + reasons);
}

void TNC_perfum_frm::sbXlsClick()
{
    const QString extracted = platform::homePath(u"TNVED_3303.xlsx"_s);
    const QString target = platform::homePath(u"IMPORT_TNVED_3303.xlsx"_s);
    // Earlier copies go first; one that cannot be removed is replaced below.
    QFile::remove(extracted);
    QFile::remove(target);
    QFile resource(u":/catalogue/perfumery/TV3303.json"_s);
    if (!resource.open(QIODevice::ReadOnly)) {
        platform::prompt().showMessage(u"Не удалось извлечь шаблон для загрузки"_s);
        return;
    }
    // Reads one byte beyond the limit so that an oversized description can be told from one
    // exactly at the limit, without loading all of it.
    const QByteArray description = resource.read(NkUploadTemplate::kMaxBytes + 1);
    QList<QStringList> table;
    // Row 0 is included, so the table is handed over with its header first.
    for (int r = 0; r < sgNK->RowCount(); ++r)
        table.append(sgNK->Rows(r));
    QString error;
    if (!NkUploadTemplate::write(description, table, u"3303"_s, target, &error)) {
        platform::prompt().showMessage(u"Шаблон не сохранен: "_s + error);
        return;
    }
    platform::prompt().showMessage(u"Шаблон успешно сохранен в файл "_s + QDir::toNativeSeparators(target));
}

// A type other than "ДУХИ", even an empty selection, leads to the toilet water code. Code that
// sets the type without wanting this has to block the box's signals, as loadRow() and clearCard()
// do.
void TNC_perfum_frm::cbTipTNVedChange()
{
    const int at = edTNVED->findText(cbTipTNVed->currentText() == u"ДУХИ"_s ? kPerfume : kToiletWater);
    if (at >= 0)
        edTNVED->setCurrentIndex(at);
    UpdateMemo();
}

// Reads the row's gender, type, code, standard and country into the editors. An unsuitable value
// does not stop the load: its box is opened, a message names the value, and the next field
// follows.
void TNC_perfum_frm::loadRow(int row)
{
    if (row < 1 || row >= sgNK->RowCount())
        return;
    const auto cell = [&](int col) { return sgNK->Cells(col, row).trimmed(); };
    const auto refuse = [&](QComboBox* box, const QString& text) {
        box->showPopup();
        platform::prompt().showMessage(text);
    };
    const QString gender = cell(13).toUpper();
    // An empty gender is accepted and selects item 0. An unknown one gives -1 and a text equal to
    // item 0 gives 0; both select item 0 too, but with a message.
    const int genderAt = gender.isEmpty() ? 0 : cbPol->findText(gender);
    cbPol->setCurrentIndex(genderAt > 0 ? genderAt : 0);
    if (!gender.isEmpty() && genderAt <= 0)
        refuse(cbPol, u"В выбранной строке указан не верный пол потребителя "_s + sgNK->Cells(13, row) +
                          kCrLf + u"Пол необходимо выбрать из списка предложенных"_s);
    const QString type = cell(7).toUpper();
    const int typeAt = cbTipTNVed->findText(type);
    {
        // Blocked so that the type does not choose a code; the row's own code is applied below.
        const QSignalBlocker quiet(cbTipTNVed);
        if (typeAt >= 0)
            cbTipTNVed->setCurrentIndex(typeAt);
    }
    if (typeAt < 0)
        refuse(cbTipTNVed, u"В выбранной строке указан не верный тип парфюмерии "_s + sgNK->Cells(7, row) +
                               kCrLf + u"Его необходимо выбрать из списка предложенных"_s);
    const QString code = cell(8);
    // The cell holds the bare code while the box lists it with a name, so "3303001000" is mapped
    // to the perfume item before the search.
    if (code == "3303001000"_L1 || code == "3303009000"_L1)
        edTNVED->setCurrentIndex(edTNVED->findText(code == "3303001000"_L1 ? kPerfume : kToiletWater));
    else
        refuse(edTNVED, u"В выбранной строке указан не верный ТН ВЭД "_s + sgNK->Cells(8, row) + kCrLf +
                            u"ТН ВЭД необходимо выбрать из списка предложенных"_s);
    ACcbStandart->setCurrentIndex(standardOf(sgNK->Cells(9, row)));
    const QString country = cell(10);
    if (country.isEmpty()) {
        ACcbCountry->setCurrentIndex(-1);
        ACcbCountry->setEditText(QString());
    } else if (const QString entry = NkCardRek::CountryEntryOf(country); !entry.isEmpty()) {
        ACcbCountry->setCurrentIndex(ACcbCountry->findText(entry));
    }
}

void TNC_perfum_frm::clearCard()
{
    {
        // Index -1 leaves an empty text, which cbTipTNVedChange() would take for toilet water and
        // select its code.
        const QSignalBlocker quiet(cbTipTNVed);
        cbTipTNVed->setCurrentIndex(-1);
    }
    edTNVED->setCurrentIndex(-1);
    ACcbVid->setEditText(QString());
    AcCbBox->setEditText(QString());
    ACcbStandart->setCurrentIndex(-1);
    edVolume->clear();
    ACcbBrand->setEditText(QString());
    mmNK->clear();
    ACcbCountry->setCurrentIndex(-1);
    // Needed besides the index: when the index is already -1, setting it again does not remove
    // text typed by hand.
    ACcbCountry->setEditText(QString());
    edSGR->clear();
    edDS->clear();
    edSS->clear();
    // Item 0 is "---", no unit; the gender box likewise uses its item 0 for none.
    cbArtikul->setCurrentIndex(0);
    cbPol->setCurrentIndex(0);
}
