/*
 * Builds a card form whose editors follow the goods' group and code: group 8212 asks for a pack
 * count and blades, the others for composition and quantity. A change of group or code refills the
 * categories, these give the kinds, and the kind heads the composed name. The constructor hooks
 * the form's own work into the kit's steps, so checking, writing, loading and clearing a card run
 * after the kit's part. Saved cards are rows of sgNK, where column 0 tells which family a row
 * belongs to, and CheckTabNK() normalises and checks that table.
 */
#include "catalogue/chemistry/NC_chemistry_frm.h"

#include "catalogue/chemistry/ChemistryProfile.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkEditorTools.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include <algorithm>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_chemistry_frm* NC_chemistry_frm = nullptr;

namespace {

const QString kRazorGroup = u"8212"_s;
const QString kRazorParts = u"8212900000"_s;   // parts: no blade count
const QString kRazorRefills = u"8212109000"_s; // exchangeable blades: a completeness text
const QString kServiceLife = u"СРОК СЛУЖБЫ"_s;
const QString kSet = u"Набор"_s;
const QString kYes = u"ДА"_s;
const QString kNo = u"НЕТ"_s;
// The height of one line of the composition panel, and what an opened composition adds.
constexpr int kArtSosRow = 22;
// An open composition row is 50 high in place of 22, so opening it adds 28 to the panel.
constexpr int kCompositionOpen = 50;

QFrame* panel(QWidget* parent, const char* name)
{
    auto* frame = platform::make<QFrame>(parent, name);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    return frame;
}

void addTo(QFrame* frame, const QString& caption, std::initializer_list<QWidget*> widgets)
{
    // The cast is unchecked, so the frame has to come from panel(), which gives it a QHBoxLayout.
    auto* row = static_cast<QHBoxLayout*>(frame->layout());
    if (!caption.isEmpty()) {
        auto* label = new QLabel(caption, frame);
        label->setMinimumWidth(128);
        row->addWidget(label);
    }
    for (QWidget* w : widgets)
        row->addWidget(w);
}

} // namespace

// The order matters: the form's own editors are made before finishBuild(), the signals are
// connected once the starting values are in, and the first group is applied last, when the
// handlers and steps exist.
TNC_chemistry_frm::TNC_chemistry_frm(QWidget* parent) : TNkCardForm(ChemistryProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    QWidget* page = TabSheet1;
    pKinder = panel(page, "pKinder");
    cbKinder = platform::controls::check(pKinder, "cbKinder", u"Предназначено для детей"_s);
    addTo(pKinder, u"Признаки: "_s, {cbKinder});
    cbCharakter = platform::controls::list(page, "cbCharakter", p.list(u"usages"_s));
    cbCharakter->setCurrentIndex(2);
    cbCharakter->setToolTip(u"Характеристика срока использования товара"_s);

    pModArtSos = platform::make<QFrame>(page, "pModArtSos");
    auto* sos = new QVBoxLayout(pModArtSos);
    sos->setContentsMargins(0, 0, 0, 0);
    sos->setSpacing(0);
    pSostav = panel(pModArtSos, "pSostav");
    cbSostavType = platform::controls::list(pSostav, "cbSostavType", p.list(u"compositionTypes"_s));
    cbSostavType->setCurrentIndex(0);
    mmSostav = platform::make<QPlainTextEdit>(pSostav, "mmSostav");
    mmSostav->setFixedHeight(kArtSosRow);
    mmSostav->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    addTo(pSostav, u"Состав товара: "_s, {cbSostavType, mmSostav});
    pSrokSlug = panel(pModArtSos, "pSrokSlug");
    edSrokSlug = platform::controls::edit(pSrokSlug, "edSrokSlug");
    edSrokSlug->setMaxLength(50);
    cbSrokSlug = platform::controls::list(pSrokSlug, "cbSrokSlug", p.list(u"serviceUnits"_s));
    cbSrokSlug->setCurrentIndex(2);
    addTo(pSrokSlug, u"Срок службы: "_s, {edSrokSlug, cbSrokSlug});
    pNomKol = panel(pModArtSos, "pNomKol");
    edVolume = platform::controls::edit(pNomKol, "edVolume");
    edVolume->setMaxLength(50);
    cbEi = platform::controls::list(pNomKol, "cbEi", p.list(u"units"_s));
    cbEi->setCurrentIndex(0);
    addTo(pNomKol, u"Количество:  (номинальное)"_s, {edVolume, cbEi});
    pVolume = panel(pModArtSos, "pVolume");
    edKolUpak = platform::controls::edit(pVolume, "edKolUpak");
    edKolUpak->setMaxLength(50);
    edKolUpak->setToolTip(u"Количество единиц употребления в упаковке"_s);
    cbColUpak = platform::controls::list(pVolume, "cbColUpak", p.list(u"packUnits"_s));
    cbColUpak->setCurrentIndex(0);
    lbShape = platform::make<QLabel>(pVolume, "lbShape");
    lbShape->setText(u"Количество лезвий:"_s);
    edShape = platform::controls::edit(pVolume, "edShape");
    edShape->setToolTip(u"Количество лезвий в рабочей части"_s);
    edShape->setText(u"2"_s);
    addTo(pVolume, u"В упаковке:  "_s, {edKolUpak, cbColUpak, lbShape, edShape});
    pKomplekt = panel(pModArtSos, "pKomplekt");
    mmKomplekt = platform::make<QPlainTextEdit>(pKomplekt, "mmKomplekt");
    mmKomplekt->setFixedHeight(2 * kArtSosRow);
    addTo(pKomplekt, u"Комплектация: "_s, {mmKomplekt});
    // Each line of the panel is one row high, the completeness two; the panel's own
    // height is set by the handlers of the group, the code and the usage.
    for (QFrame* f : {pSostav, pSrokSlug, pNomKol, pVolume, pKomplekt}) {
        // setFixedHeight() also sets the maximum height. setArtSosHeight() adds these maxima up
        // and the composition's mouse and leave handlers compare them, so a row's height must be
        // changed through this call.
        f->setFixedHeight(f == pKomplekt ? 2 * kArtSosRow : kArtSosRow);
        sos->addWidget(f);
    }
    sos->addStretch(1);
    pSrokSlug->hide();
    pKomplekt->hide();
    sbSearchGTIN = platform::controls::button(page, "sbSearchGTIN", QString());
    sbSearchGTIN->setIcon(sbSearchGTIN->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    sbSearchGTIN->setToolTip(u"Заполнить реквизиты по ГТИН из Национального каталога"_s);
    cbAutoRD = platform::controls::check(tsDop, "cbAutoRD",
                                         u"Автоприкрепление сведений по РД к кодам идентификации"_s);
    finishBuild();
    hideEditorsNotLaidOut();
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    cbNotMandat->setText(u"Описывать не обязательные реквизиты"_s);
    lbGtin->setText(u"ГТИН:"_s);
    // The reason is typed: the group offers no list of reasons.
    edOtkP->setEditable(true);
    edTNVED->setToolTip(u"10-значный код ТН ВЭД ЕАС"_s);
    // Ten characters may be typed; a code chosen from the list keeps its description.
    if (QLineEdit* line = edTNVED->lineEdit())
        platform::routeTypedKeys(line, [line](QChar& key) {
            // Backspace leaves first, since the length test below would refuse it in a full field.
            if (key == QChar(u'\b'))
                return;
            // The selection is subtracted because a typed digit replaces it: ten characters with
            // three selected count as seven, so the digit passes. Setting the key to a null
            // character refuses it.
            if (!platform::isDigitOrBackspace(key) || line->text().size() - line->selectedText().size() >= 10)
                key = QChar();
        });
    {
        // Filled silently; cbTnved_GChange() at the end of the constructor applies the first
        // group.
        const QSignalBlocker quiet(cbTnved_G);
        cbTnved_G->clear();
        cbTnved_G->addItems(p.list(u"tnvedGroups"_s));
        cbTnved_G->setCurrentIndex(0);
    }

    connect(edTNVED, &QComboBox::editTextChanged, this, guarded([this](const QString&) { edTNVEDChange(); }));
    connect(sbSearchGTIN, &QPushButton::clicked, this, guarded([this] { sbSearchGTINClick(); }));
    connect(cbKategoriya, &QComboBox::activated, this, guarded([this](int) { cbKategoriyaSelect(); }));
    connect(cbCharakter, &QComboBox::currentTextChanged, this,
            guarded([this](const QString&) { cbCharakterChange(); }));
    // textEdited fires for typing only, so code that fills these fields with setText() has to call
    // UpdateMemo() itself, as loadOwnColumns() does.
    for (QLineEdit* e : {edSrokSlug, edVolume, edKolUpak})
        connect(e, &QLineEdit::textEdited, this, guarded([this](const QString&) { UpdateMemo(); }));
    for (QComboBox* b : {cbEi, cbColUpak})
        connect(b, &QComboBox::currentIndexChanged, this, guarded([this](int) { UpdateMemo(); }));
    connect(ACcbBrand, &QComboBox::editTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    platform::onLeave(ACcbCountry, guarded([this] { UpdateMemo(); }));
    // A text editor receives its mouse events on the viewport, so a filter on mmSostav itself
    // would not see the release.
    mmSostav->viewport()->installEventFilter(this);
    platform::onLeave(mmSostav, guarded([this] { mmSostavExit(); }));

    // The name step replaces the kit's own. The others run after it because they build on its
    // result: writeOwnColumns(), for instance, reads the row's group and code from columns 0 and
    // 11.
    onStep(Step::ComposeName, At::Instead, [this](StepRun&) { composeName(); });
    onStep(Step::CheckCard, At::After, [this](StepRun& run) { checkCard(run); });
    onStep(Step::WriteRow, At::After, [this](StepRun& run) { writeOwnColumns(run.row, false); });
    onStep(Step::LoadRow, At::After, [this](StepRun& run) { loadOwnColumns(run.row); });
    onStep(Step::LoadCard, At::After, [this](StepRun& run) {
        if (run.card)
            loadOwnAttrs(*run.card);
    });
    onStep(Step::ClearCard, At::After, [this](StepRun&) { clearOwnEditors(); });
    // The set card of the editors carries the set flag 35 (the set table's sets carry 1).
    onStep(Step::CardFeed, At::After, [](StepRun& run) {
        if (run.document.isEmpty())
            return;
        // Parsed without exceptions, so text that is no JSON array leaves the document as it was.
        // The ordered type keeps the keys in their order when the text is written back.
        nlohmann::ordered_json doc =
            nlohmann::ordered_json::parse(run.document.toStdString(), nullptr, false);
        if (doc.is_discarded() || !doc.is_array())
            return;
        for (auto& card : doc) {
            if (!card.is_object() || !card.contains("good_attrs") || !card["good_attrs"].is_array())
                continue;
            for (auto& attr : card["good_attrs"])
                if (attr.is_object() && attr.value("attr_id", 0) == 23768)
                    attr["attr_value"] = 35;
        }
        run.document = QString::fromStdString(doc.dump());
    });
    // The form starts on the first group with its codes, categories and kinds.
    cbTnved_GChange();
    setArtSosHeight(2 * kArtSosRow);
}

// ---- the vocabularies

QStringList TNC_chemistry_frm::categoriesOfCode(const QString& codeText) const
{
    const NkProfile::Profile& p = profile();
    // The text may carry a description after the code, hence the cut to ten characters. A complete
    // code with its own list wins; otherwise the first four characters decide. For 8212109000 the
    // key "codeCategories 8212109000" is tried first, then "headingCategories 8212".
    const QString code = codeText.left(10);
    const QStringList own = p.list(u"codeCategories "_s + code);
    if (code.size() == 10 && !own.isEmpty())
        return own;
    return p.list(u"headingCategories "_s + codeText.left(4));
}

QStringList TNC_chemistry_frm::categoriesOfGroup(int group) const
{
    return profile().list(u"groupCategories "_s + QString::number(group));
}

QStringList TNC_chemistry_frm::kindsOfCategory(const QString& category) const
{
    const NkProfile::Profile& p = profile();
    // Two lookups: the category's name gives a row key, and that key names the list of kinds. A
    // category missing from the map gets the common fallback list.
    const QString row = p.maps.value(u"categoryKinds"_s).value(category);
    if (row.isEmpty())
        return p.list(u"kindFallback"_s);
    return p.list(u"kinds "_s + row);
}

// ---- the cascade

bool TNC_chemistry_frm::razor() const
{
    // This goes by the group box, not by the code typed. Work on a stored row compares the row's
    // column 0 instead, because the box may show another group by then.
    return cbTnved_G->currentText().left(4) == kRazorGroup;
}

void TNC_chemistry_frm::setFamilyLayout(bool razorGroup)
{
    // The two families exclude each other on the panel. The service life and completeness rows are
    // left alone here, since they depend on the usage and the code.
    pVolume->setVisible(razorGroup);
    pSostav->setVisible(!razorGroup);
    pNomKol->setVisible(!razorGroup);
    pKinder->setVisible(!razorGroup);
}

void TNC_chemistry_frm::refillCategories(const QStringList& categories)
{
    // With the signals blocked nobody hears of the new category, so a caller has to follow with
    // FillVidByKategoriya(), as FillTnvedGroup() and edTNVEDChange() do.
    const QSignalBlocker quiet(cbKategoriya);
    cbKategoriya->clear();
    cbKategoriya->addItems(categories);
    // An empty list leaves nothing chosen; otherwise the first category is taken.
    cbKategoriya->setCurrentIndex(categories.isEmpty() ? -1 : 0);
}

void TNC_chemistry_frm::FillTnvedGroup(int group)
{
    {
        // A box typed into keeps its text when its list is emptied or refilled.
        const QSignalBlocker quiet(edTNVED);
        // Unblocked, these steps would run edTNVEDChange() on a passing text and refill the
        // categories by code in the middle of the group change. The text is saved first and put
        // back once the new codes are in.
        const QString text = edTNVED->currentText();
        edTNVED->clear();
        edTNVED->addItems(profile().list(u"codes "_s + QString::number(group)));
        edTNVED->setEditText(text);
    }
    setFamilyLayout(group == kRazorGroup.toInt());
    pSrokSlug->hide();
    pKomplekt->hide();
    // The order counts: the kinds are looked up from the category that the refill has just chosen.
    refillCategories(categoriesOfGroup(group));
    FillVidByKategoriya(cbKategoriya->currentText());
}

void TNC_chemistry_frm::cbTnved_GChange()
{
    NkCardKit::ChangeTnvedGroup(cbTnved_G, edTNVED, cbKategoriya, ModeNK == "TK"_L1,
                                [this](int group) { FillTnvedGroup(group); });
    // The name of a set is not recomposed on a change of group.
    if (cbTovarGtin->currentText() != kSet)
        UpdateMemo();
}

// Runs on each change of the text, typed or chosen, so it must cope with half a code. With
// 8212109000 the completeness row appears and the panel gets 3 * 22 = 66; with 8212900000 the
// blade count disappears; a bare 8212 shows the blade count without the completeness.
void TNC_chemistry_frm::edTNVEDChange()
{
    const QString text = edTNVED->currentText();
    edTNVED->setToolTip(text);
    pKomplekt->hide();
    // Reset after the completeness row is hidden, because setArtSosHeight() counts the rows still
    // shown and would otherwise keep the larger height.
    if (cbTovarGtin->currentText() != kSet)
        setArtSosHeight(2 * kArtSosRow);
    refillCategories(categoriesOfCode(text));
    if (text.startsWith(kRazorGroup)) {
        const bool parts = text.left(10) == kRazorParts;
        lbShape->setVisible(!parts);
        edShape->setVisible(!parts);
        if (text.left(10) == kRazorRefills) {
            pKomplekt->show();
            setArtSosHeight(3 * kArtSosRow);
        }
    }
    // The refill above was silent, so the kinds are brought in line with the new category here.
    FillVidByKategoriya(cbKategoriya->currentText());
}

void TNC_chemistry_frm::FillVidByKategoriya(const QString& category)
{
    // A reference on purpose: assigning to it replaces the form's stored "ListVid" list, not a
    // local copy. value(0) yields an empty string when the category has no kinds.
    QStringList& kinds = unitList(u"ListVid"_s);
    kinds = kindsOfCategory(category);
    // The box lists its kinds only when it drops down.
    NkCardKit::SetItems(ACcbVid, {}, kinds.value(0));
}

void TNC_chemistry_frm::cbKategoriyaSelect()
{
    // Connected to activated, which fires for a choice made by the user, so refills from code do
    // not come through here and call FillVidByKategoriya() directly.
    FillVidByKategoriya(cbKategoriya->currentText());
    UpdateMemo();
}

void TNC_chemistry_frm::cbCharakterChange()
{
    const bool life = cbCharakter->currentText() == kServiceLife;
    // The row is shown or hidden before the height is set, since the sum in setArtSosHeight()
    // depends on it. A service life asks for 3 * 22 = 66, any other usage for 44.
    pSrokSlug->setVisible(life);
    setArtSosHeight((life ? 3 : 2) * kArtSosRow);
}

void TNC_chemistry_frm::setArtSosHeight(int height)
{
    // A height that would cut off a line shown (the completeness below the service
    // life, an opened composition) grows to hold every line.
    int lines = 0;
    // isHidden() tells what was hidden on purpose and so works while the form itself is not on
    // screen, where isVisible() would be false for these rows. Example: pack count 22, service
    // life 22 and completeness 44 make 88, which wins over a requested 66.
    for (const QFrame* f : {pSostav, pSrokSlug, pNomKol, pVolume, pKomplekt})
        if (!f->isHidden())
            lines += f->maximumHeight();
    pModArtSos->setFixedHeight(std::max(height, lines));
}

bool TNC_chemistry_frm::eventFilter(QObject* watched, QEvent* event)
{
    if (mmSostav && watched == mmSostav->viewport() && event->type() == QEvent::MouseButtonRelease)
        mmSostavMouseUp();
    // The release is not consumed here; it goes on to the kit's filter.
    return TNkCardForm::eventFilter(watched, event);
}

void TNC_chemistry_frm::mmSostavMouseUp()
{
    // An open composition stays as it is; without this test a second click would add another 28 to
    // the panel.
    if (pSostav->maximumHeight() == kCompositionOpen)
        return;
    pSostav->setFixedHeight(kCompositionOpen);
    mmSostav->setFixedHeight(kCompositionOpen);
    mmSostav->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The row's new height is already set, so the sum of the rows counts it: a panel of 44 becomes
    // 44 + 50 - 22 = 72.
    setArtSosHeight(pModArtSos->maximumHeight() + kCompositionOpen - kArtSosRow);
}

void TNC_chemistry_frm::mmSostavExit()
{
    // The editor can be left without ever having been opened, and then there is nothing to take
    // off the panel.
    if (pSostav->maximumHeight() == kArtSosRow)
        return;
    pSostav->setFixedHeight(kArtSosRow);
    mmSostav->setFixedHeight(kArtSosRow);
    mmSostav->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The counterpart of the opening: 72 - 28 = 44, though never less than the rows shown need.
    setArtSosHeight(pModArtSos->maximumHeight() - (kCompositionOpen - kArtSosRow));
}

// ---- the name

void TNC_chemistry_frm::composeName()
{
    // A name the user writes himself is left untouched.
    if (ckbMy->isChecked())
        return;
    const auto on = [this](const char* name) {
        // A switch that is not in the table counts as switched off.
        QCheckBox* box = switches.value(QString::fromLatin1(name));
        return box && box->isChecked();
    };
    // Cleared before the kind is tested, so a card without a kind ends with an empty name and not
    // with the previous one.
    mmNK->clear();
    QString name = NkCardKit::FirstUpper(ACcbVid->currentText()).trimmed();
    if (name.isEmpty())
        return;
    if (on("cbBrand")) {
        const QString brand = ACcbBrand->currentText().trimmed();
        const QString lower = brand.toLower();
        // These two entries mean that there is no brand, so they stay out of the name.
        if (lower != u"без товарного знака"_s && lower != u"нет"_s)
            name += u' ' + ACcbBrand->currentText();
    }
    if (on("cbKolvo")) {
        // The family decides which number is quoted: the nominal quantity or, for group 8212, the
        // count in the pack. A blank number drops the unit too.
        if (!razor() && !edVolume->text().trimmed().isEmpty())
            name += u", "_s + edVolume->text().trimmed() + u' ' + cbEi->currentText();
        else if (razor() && !edKolUpak->text().trimmed().isEmpty())
            name += u", "_s + edKolUpak->text().trimmed() + u' ' + cbColUpak->currentText();
    }
    if (on("cbMaterial"))
        name += u", состав: "_s + mmSostav->toPlainText().toLower();
    if (on("cbCountry")) {
        QString country = ACcbCountry->currentText().trimmed();
        // A text of five characters or fewer adds nothing to the name.
        if (country.size() > 5) {
            // A three-character prefix with ": " is cut, then the bracketed part with the blank
            // before it: "123: ABC (DEF)" becomes "ABC (DEF)", the bracket is at 4, and left(3)
            // gives "ABC".
            if (country.mid(3, 2) == u": "_s)
                country = country.mid(5);
            const qsizetype bracket = country.indexOf(u'(');
            // A bracket at the very start needs its own branch, because left(-1) would return the
            // whole text.
            if (bracket > 0)
                country = country.left(bracket - 1);
            else if (bracket == 0)
                country.clear();
            name += u", "_s + NkCardKit::FirstUpper(country);
        }
    }
    mmNK->setPlainText(name);
}

// ---- the card check

void TNC_chemistry_frm::checkCard(StepRun& run)
{
    // A card the kit has already refused is not examined again, so the user gets one message at a
    // time. Sets are not held to these rules.
    if (!run.ok || cbTovarGtin->currentText() == kSet)
        return;
    // Clearing run.ok is what refuses the card; the message and the focus only lead the user to
    // the field. Callers return at once, so the first failing rule is the one reported.
    const auto refuse = [&](const QString& text, QWidget* at) {
        MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        at->setFocus();
        run.ok = false;
    };
    if (ACcbVid->currentText().trimmed().isEmpty())
        return refuse(u"Необходимо выбрать вид изделия"_s, ACcbVid);
    if (!razor()) {
        if (mmSostav->toPlainText().trimmed().isEmpty())
            return refuse(u"Необходимо заполнить состав изделия"_s, mmSostav);
        // The quantity is demanded only while its row is on the panel.
        if (!pNomKol->isHidden() && edVolume->text().trimmed().isEmpty())
            return refuse(u"Необходимо заполнить номинальное количество"_s, edVolume);
        return;
    }
    if (cbTovarGtin->currentText() == u"Техническая карточка"_s) {
        refuse(u"Создание технических карточек не доступно для ТН ВЭД 8212"_s, cbTovarGtin);
        // The card stays refused, but the kind is set back to a single unit and its handler
        // called, so that the next attempt starts from a kind this group accepts.
        NkCardKit::ChooseEqual(cbTovarGtin, u"Единица товара"_s);
        cbTovarGtinSelect();
        return;
    }
    const QString code = edTNVED->currentText().left(10);
    if (edKolUpak->text().trimmed().isEmpty())
        return refuse(u"Необходимо указать количество в упаковке"_s, edKolUpak);
    if (cbCharakter->currentText() == kServiceLife && edSrokSlug->text().trimmed().isEmpty())
        return refuse(u"Необходимо указать срок службы"_s, edSrokSlug);
    // Parts (8212900000) have no blade count on the form, so none is demanded; the completeness
    // text is demanded for 8212109000 alone.
    if (code != kRazorParts && edShape->text().trimmed().isEmpty())
        return refuse(u"Необходимо указать количество лезвий"_s, edShape);
    if (code == kRazorRefills && mmKomplekt->toPlainText().trimmed().isEmpty())
        return refuse(u"Необходимо описать комплектацию изделия"_s, mmKomplekt);
}

// ---- rows

void TNC_chemistry_frm::writeOwnColumns(int row, bool correcting)
{
    // Row 0 holds the titles and is never written as a card.
    if (row < 1 || row >= sgNK->RowCount())
        return;
    if (sgNK->ColCount() < 31)
        sgNK->setColCount(31);
    const auto put = [&](int col, const QString& value) { sgNK->setCells(col, row, value); };
    // A country typed rather than chosen is not stored; the row goes without one.
    const QString country = ACcbCountry->currentText().trimmed();
    // This only informs the user; the rest of the row is still written. A correction skips the
    // message.
    if (!correcting && !country.isEmpty() && !country.contains(u'|'))
        platform::prompt().showMessage(profile().text(u"countryUnlisted"_s));
    // The family comes from the row just written, not from the group box, so the columns below
    // agree with the row's own column 0.
    const bool razorRow = sgNK->Cells(0, row) == kRazorGroup;
    const QString code = sgNK->Cells(11, row);
    if (!razorRow) {
        put(4, edVolume->text().trimmed());
        put(5, cbEi->currentText());
        put(6, cbKinder->isChecked() ? kYes : kNo);
        // Columns the family does not use are blanked, so a row corrected from one family to the
        // other keeps no remains. Columns 4 and 5 serve both: quantity and unit here, pack count
        // and its unit below.
        put(7, QString());
        put(9, cbSostavType->currentText());
        put(10, mmSostav->toPlainText().trimmed());
    } else {
        put(4, edKolUpak->text().trimmed());
        put(5, cbColUpak->currentText());
        put(6, QString());
        put(7, code == kRazorParts ? QString() : edShape->text().trimmed());
        put(9, QString());
        put(10, code == kRazorRefills ? mmKomplekt->toPlainText().trimmed() : QString());
    }
    // A correction takes a razor's service life whatever its usage. A service life the
    // editor shows goes into the row on every card: the table's check asks for it
    // under that usage, and the send carries it.
    const bool life = cbCharakter->currentText().trimmed() == kServiceLife || (razorRow && correcting);
    put(12, life ? edSrokSlug->text().trimmed() : QString());
    put(13, life ? cbSrokSlug->currentText().trimmed() : QString());
    const bool anyNumber = !edSGR->text().trimmed().isEmpty() || !edDS->text().trimmed().isEmpty() ||
                           !edSS->text().trimmed().isEmpty();
    // Without the optional requisites or without a single document number, column 24 is left as it
    // stands.
    if (cbNotMandat->isChecked() && anyNumber)
        put(24, cbAutoRD->isChecked() ? kYes : kNo);
}

void TNC_chemistry_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    // The card is checked before the row is touched, so a refused card leaves the row unchanged.
    if (row < 1 || row >= sgNK->RowCount() || !CheckKartNK())
        return;
    if (sgNK->ColCount() < 31)
        sgNK->setColCount(31);
    // Both values are read before the kit's correction, which may overwrite them, and put back
    // afterwards.
    const QString country = sgNK->Cells(16, row);
    const QString autoRd = sgNK->Cells(24, row);
    TNkCardForm::sbCorrectClick();
    const QString typed = ACcbCountry->currentText().trimmed();
    // Only an entry with "|" counts as chosen from the list; a typed or blank country leaves the
    // row its former one.
    if (typed.isEmpty() || !typed.contains(u'|'))
        sgNK->setCells(16, row, country);
    // Restored before writeOwnColumns(), which may then replace it with the present answer; the
    // other way round the new answer would be lost.
    sgNK->setCells(24, row, autoRd);
    writeOwnColumns(row, true);
    const auto put = [&](int col, const QString& value) { sgNK->setCells(col, row, value); };
    if (!cbNotMandat->isChecked()) {
        // With the optional requisites switched off, columns 18 to 27 are emptied, including the
        // answer in column 24 restored above.
        for (int col = 18; col <= 27; ++col)
            put(col, QString());
    } else {
        // Column 18 and columns 19 to 23 exclude each other, and cbNoSert decides which side is
        // emptied.
        if (!cbNoSert->isChecked())
            put(18, QString());
        else
            for (int col = 19; col <= 23; ++col)
                put(col, QString());
        // A blank number also takes the column after it along: edDS clears 20 and 21, edSS clears
        // 22 and 23. edSGR clears 19 alone, because column 20 already belongs to edDS.
        for (const auto& [col, edit] : {std::pair{19, edSGR}, {20, edDS}, {22, edSS}})
            if (edit->text().trimmed().isEmpty()) {
                put(col, QString());
                if (col != 19)
                    put(col + 1, QString());
            }
        put(25, edProduser->text().trimmed());
        put(26, edImporter->text().trimmed());
        put(27, edKodProd->text().trimmed());
    }
    TitleSgNK();
    AutoSizeSgNK(0);
}

void TNC_chemistry_frm::loadOwnColumns(int row)
{
    if (row < 1 || row >= sgNK->RowCount())
        return;
    const auto cell = [&](int col) { return sgNK->Cells(col, row).trimmed(); };
    // Mirrors writeOwnColumns(): columns 4, 5 and 10 go to different editors depending on the
    // row's group, so the test has to use the row and not the group box.
    if (cell(0) != kRazorGroup) {
        edVolume->setText(sgNK->Cells(4, row));
        NkCardKit::ChooseEqual(cbEi, cell(5));
        mmSostav->setPlainText(sgNK->Cells(10, row));
    } else {
        edKolUpak->setText(sgNK->Cells(4, row));
        NkCardKit::ChooseEqual(cbColUpak, cell(5));
        mmKomplekt->setPlainText(sgNK->Cells(10, row));
    }
    cbKinder->setChecked(cell(6).toUpper() == kYes);
    edShape->setText(sgNK->Cells(7, row));
    cbAutoRD->setChecked(cell(24).toUpper() == kYes);
    // setText() does not raise the textEdited signal that refreshes the name, so it is refreshed
    // once here, after the fields are filled.
    UpdateMemo();
}

void TNC_chemistry_frm::loadOwnAttrs(const NkCardAnswers::Card& card)
{
    // A set read back offers its member rows to be deleted or cleared.
    if (card.isSet && !card.members.isEmpty()) {
        sbDelTovarNabor->show();
        sbClearNabor->show();
    }
    for (const NkCardAnswers::Attr& a : card.attrs) {
        if (a.id == "23847"_L1) {
            mmSostav->setPlainText(a.value);
            bool number = false;
            // The attribute's type is a position counted from 1, the box counts from 0: "3"
            // selects index 2. A number outside 1 to 10 leaves nothing chosen, and a type that is
            // no number asks for the entry "1".
            const int position = a.type.toInt(&number);
            if (!number)
                NkCardKit::ChooseEqual(cbSostavType, u"1"_s);
            else
                cbSostavType->setCurrentIndex(position >= 1 && position <= 10 ? position - 1 : -1);
        } else if (a.id == "23820"_L1) {
            edVolume->setText(a.value);
            // Deselected first, so a unit the list does not know leaves the box empty instead of
            // keeping the previous card's unit. The first entry that begins with the attribute's
            // type is taken.
            cbEi->setCurrentIndex(-1);
            for (int i = 0; i < cbEi->count(); ++i)
                if (cbEi->itemText(i).startsWith(a.type)) {
                    cbEi->setCurrentIndex(i);
                    break;
                }
        }
    }
    // The set's panel appears only if the card brought a count or a composition for it.
    if (!edKolNabor->text().trimmed().isEmpty() || !mmSostavNabor->toPlainText().trimmed().isEmpty())
        pSostavNabor->show();
}

void TNC_chemistry_frm::clearOwnEditors()
{
    for (QComboBox* box : {cbCharakter, cbEi, cbSrokSlug}) {
        // Blocked so that emptying the boxes neither recomposes the name nor runs
        // cbCharakterChange(); the service life row is therefore hidden by hand below.
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
    }
    pSrokSlug->hide();
    for (QLineEdit* e : {edVolume, edSrokSlug, edShape, edKolUpak})
        e->clear();
    mmSostav->clear();
    mmKomplekt->clear();
    cbKinder->setChecked(false);
    {
        // Blocked to keep edTNVEDChange() from refilling categories and kinds while the card is
        // being emptied.
        const QSignalBlocker quiet(edTNVED);
        edTNVED->clear();
    }
    cbKategoriya->setCurrentIndex(-1);
    ACcbVid->setEditText(QString());
    // A date editor always holds a date, so a fixed one stands for the cleared state.
    tSS->setDate(QDate(2000, 1, 1));
    tDS->setDate(QDate(2000, 1, 1));
}

// ---- the working table

void TNC_chemistry_frm::TitleSgNK()
{
    TNkCardForm::TitleSgNK();
    // Column 10 has two meanings but one title, which follows the first card's group, so a table
    // of mixed families is titled after row 1. An untitled column or a table without cards is left
    // alone.
    if (sgNK->ColCount() > 10 && sgNK->RowCount() > 1 && !sgNK->Cells(10, 0).isEmpty())
        sgNK->setCells(10, 0, sgNK->Cells(0, 1) == kRazorGroup ? u"Комплектация"_s : u"Состав"_s);
}

// Goes through the rules in stages, and a stage covers the whole table before the next begins. The
// message thus names the first broken rule, not necessarily the topmost faulty row: a wrong code
// length in row 9 is reported before a blank quantity in row 2.
bool TNC_chemistry_frm::CheckTabNK()
{
    const NkProfile::Profile& p = profile();
    platform::StringGrid& g = *sgNK;
    const int rows = g.RowCount();
    // The table is widened only further down, so a column that does not exist yet reads as blank.
    const auto title = [&](int col) { return col < g.ColCount() ? g.Cells(col, 0) : QString(); };
    if (title(0) == p.tableCheck.paidOrderTitles.value(0) &&
        title(1) == p.tableCheck.paidOrderTitles.value(1) &&
        title(2) == p.tableCheck.paidOrderTitles.value(2)) {
        platform::prompt().showMessage(p.text(u"paidOrder"_s));
        return false;
    }
    // One more than the limit, because the title row is counted in rows.
    if (rows > p.tableCheck.maxCards + 1) {
        platform::prompt().showMessage(p.text(u"tooManyCards"_s));
        return false;
    }
    if (g.ColCount() < 31)
        g.setColCount(31);
    const auto error = [&](const QString& text, int row) {
        MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        // Selecting the row shows the user where the reported fault is.
        g.setRow(row);
        return false;
    };
    for (int r = 1; r < rows; ++r) {
        const QString kind = g.Cells(15, r);
        // Set rows are refused as well: only the single unit and the technical card pass.
        if (kind != u"Единица товара"_s && kind != u"Техническая карточка"_s)
            return error(p.text(u"noCardKind"_s), r);
    }
    // The cell is measured untrimmed, so a blank beside the code fails the check too.
    for (int r = 1; r < rows; ++r)
        if (g.Cells(11, r).size() != 10)
            return error(p.text(u"codeLength"_s), r);
    // Normalising starts once kinds and codes have passed. It changes the table itself, so the
    // tidied cells remain even if a later check refuses the table.
    g.beginUpdate();
    for (int r = 1; r < rows; ++r) {
        for (int col : p.tableCheck.upperCols)
            g.setCells(col, r, g.Cells(col, r).trimmed().toUpper());
        // Only cells that OneLine() would alter are written back.
        for (int c = 0; c < g.ColCount(); ++c)
            if (const QString cell = g.Cells(c, r); cell != NkCardKit::OneLine(cell))
                g.setCells(c, r, NkCardKit::OneLine(cell));
    }
    g.endUpdate();
    const QString fill = u"\r\nДозаполните таблицу и загрузите заново"_s;
    for (int r = 1; r < rows; ++r) {
        const auto cell = [&](int col) { return g.Cells(col, r).trimmed(); };
        // The titles occupy row 0, so the index is also the card's number: the first card is 1.
        const QString n = QString::number(r);
        if (cell(4).isEmpty() || cell(5).isEmpty())
            return error(u"Не во всех строках таблицы заполнено количество. Первая строка "_s + n + fill, r);
        if (cell(8).isEmpty())
            return error(
                u"Не во всех строках таблицы заполнена характеристика срока использования. Первая строка "_s +
                    n + fill,
                r);
        // Both the number and its unit are needed; writeOwnColumns() fills columns 12 and 13
        // together under this usage.
        if (cell(8) == kServiceLife && (cell(12).isEmpty() || cell(13).isEmpty()))
            return error(u"При характеристике срока использования \"СРОК СЛУЖБЫ\" необходимо его указать. "
                         u"Первая строка с ошибкой "_s +
                             n + fill,
                         r);
    }
    // Asked last, when the rows have passed the other checks; its answer is the result for the
    // table.
    return askForMissingGtins();
}
