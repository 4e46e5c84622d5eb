/*
 * Builds the clothing editors shared by the wave forms, filters the session window's cards by TN
 * VED code, and picks the gender word for a composed name from the ending of a kind. The
 * constructor makes the editors, and the first FormShow() sets the colour and composes the name. A
 * change of TN VED group takes two steps: beforeFillHeading() sets m_groupChanged, then
 * applyHeadingLayout() takes the mark and refills the size types and kinds from the unit lists.
 * Those refills run with the box's signals blocked, so handlers don't see half-filled lists.
 */
#include "catalogue/core/NkClothingWave.h"

#include "catalogue/core/NkViews.h"
#include "common/Hosts.h"
#include "platform/Guarded.h"
#include "platform/JsonText.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;
using json = nlohmann::json;

TNkClothingWaveForm::TNkClothingWaveForm(NkProfile::Profile profile, QWidget* parent)
    : TNkCardForm(std::move(profile), parent)
{
    // The parameter hides the method of the same name and has already been moved into the base, so
    // the profile has to be read back through this->.
    const NkProfile::Profile& p = this->profile();
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    // A reason may also be typed; a text of none of the reasons has no explanation.
    edOtkP->setEditable(true);
    cbArtikul = platform::controls::list(TabSheet1, "cbArtikul", p.list(u"articleKinds"_s));
    // The second entry of "articleKinds" is the starting choice, so the order of that profile list
    // matters.
    cbArtikul->setCurrentIndex(1);
    edArtikul = platform::controls::edit(TabSheet1, "edArtikul");
    edArtikul->setMaxLength(50);
    acCbSizeType = platform::make<NkDropDownBox>(TabSheet1, "acCbSizeType");
    ACcbSize = platform::controls::list(TabSheet1, "ACcbSize", {}, true);
    mmSostav = platform::make<QPlainTextEdit>(TabSheet1, "mmSostav");
    mmSostav->setPlainText(u"Хлопок 100%"_s);
    mmSostav->setFixedHeight(44);
    cbPol = platform::controls::list(TabSheet1, "cbPol", p.list(u"genders"_s));
    cbPol->setCurrentIndex(0);
    edRost = platform::controls::list(tsDop, "edRost", p.list(u"heights"_s), true);
    // No height is chosen at the start, whereas the gender and the age start at their first
    // entries.
    edRost->setCurrentIndex(-1);
    cbAge = platform::controls::list(tsDop, "cbAge", p.list(u"consumerAges"_s));
    cbAge->setCurrentIndex(0);
    // The member is declared as a plain QComboBox; the cast holds because the box was made as an
    // NkDropDownBox above.
    static_cast<NkDropDownBox*>(acCbSizeType)->onDropDown = [this] { acCbSizeTypeDropDown(); };
    // The own kind typed key by key goes into the composed name at once.
    connect(ACcbVidMy, &QComboBox::editTextChanged, this,
            platform::guarded([this](const QString&) { UpdateMemo(); }));
}

void TNkClothingWaveForm::FormShow()
{
    // Read before the base call, so that nothing this call does to FirstShow can change the
    // decision below.
    const bool first = FirstShow;
    TNkCardForm::FormShow();
    if (!first)
        return;
    // The colour goes in before UpdateMemo(), so that the first composed name is made with it.
    ACcbColor->setEditText(u"БЕЛЫЙ"_s);
    UpdateMemo();
}

bool TNkClothingWaveForm::sessionKeeps(const SessionCard& card) const
{
    // The default admits whatever passed the TN VED test; a wave overrides this to look at the set
    // flag or the protective text.
    Q_UNUSED(card);
    return true;
}

bool TNkClothingWaveForm::ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished,
                                     QStringList& lines, QStringList& gtins)
{
    // The kit's lines of every heading, then the wave's choice among them by the
    // card's element (a line begins with its element's position).
    QStringList found, foundGtins;
    // Asks the kit for all headings, because the choice by heading is made below with the wave's
    // own list. On failure the caller's lists are left as they were, since the results went into
    // local ones.
    if (!NkViews::ViewGtinNK(profile(), answer, true, onlyPublished, found, foundGtins))
        return false;
    const json root = platform::jsontext::parseOrDiscarded(answer);
    // The cards are taken from "results" when the answer is an object holding it, otherwise from
    // the root itself.
    const json& results = root.is_object() && root.contains("results") ? root["results"] : root;
    const QStringList& tnved = profile().list(u"sessionTnVed"_s);
    for (qsizetype i = 0; i < found.size(); ++i) {
        // The position counts from 1: a line beginning "3;" belongs to element 2. Text that is no
        // number converts to 0 and is skipped by the range test.
        const qsizetype position = found.at(i).section(u';', 0, 0).toLongLong();
        if (position < 1 || position > qsizetype(results.size()))
            continue;
        const json& element = results.at(size_t(position - 1));
        SessionCard card;
        card.code = platform::jsontext::text(element, "tnVedCode10");
        // A missing, null or non-boolean isSet counts as no set; checking the type first keeps
        // get<bool>() from throwing.
        const auto set = element.find("isSet");
        card.set = set != element.end() && set->is_boolean() && set->get<bool>();
        card.protective = platform::jsontext::text(element, "isPersonalProtectiveEquipment");
        // One list serves both forms: an entry "6201" admits any code that begins with it, while a
        // ten-digit entry admits just that code.
        if (!allGroups && !tnved.contains(card.code.left(4)) && !tnved.contains(card.code))
            continue;
        if (!sessionKeeps(card))
            continue;
        // The two output lists grow together, so that a line and its GTIN keep the same index.
        lines << found.at(i);
        gtins << foundGtins.at(i);
    }
    return true;
}

// Item 0 is female, 1 male and 3 unisex; other items give an empty word. For item 0, "Куртка
// зимняя" is judged by the "а" of "куртка" and gives " женская", "Пальто" gives " женское",
// "Брюки" gives " женские" and "Костюм" falls through to " женский". The leading space lets the
// caller append the word directly. An empty kind also takes the last form.
QString TNkClothingWaveForm::genderByFirstWord(const QString& kind, int item)
{
    // Answered before the kind is looked at, as this word does not change with the ending.
    if (item == 3)
        return u" унисекс"_s;
    if (item != 0 && item != 1)
        return {};
    const bool female = item == 0;
    const QString first = kind.section(u' ', 0, 0).toLower();
    const QChar last = first.isEmpty() ? QChar() : first.back();
    if (QStringView(u"аяьх").contains(last))
        return female ? u" женская"_s : u" мужская"_s;
    if (QStringView(u"оеё").contains(last))
        return female ? u" женское"_s : u" мужское"_s;
    if (QStringView(u"иы").contains(last))
        return female ? u" женские"_s : u" мужские"_s;
    return female ? u" женский"_s : u" мужской"_s;
}

QString TNkClothingWaveForm::genderWord(const QString& kind, int item) const
{
    return genderByFirstWord(kind, item);
}

QString TNkClothingWaveForm::toolGenderWord(const QString& kind, int item) const
{
    // Passing the last word alone makes it the first word of what the shared rule sees. For item
    // 0, "Блузка поло" gives " женское" here but " женская" by genderWord(). A kind ending in a
    // space has an empty last word and takes the masculine form.
    return genderByFirstWord(kind.section(u' ', -1), item);
}

void TNkClothingWaveForm::SpeedButton1Click()
{
    // The register's answer only goes to the exchange log; the sample number is ours.
    const nlohmann::ordered_json body{
        {"documents", nlohmann::ordered_json::array({{{"type", "CONFORMITY_DECLARATION"},
                                                      {"number", "ЕАЭС N RU Д-RU.РА01.В.12345/24"},
                                                      {"dateFrom", "2024-10-07"}}})}};
    NK_ALL::Request r;
    r.method = u"POST"_s;
    r.url = Hosts::TrueApi() + u"/api/v4/true-api/rd/list"_s;
    r.body = QByteArray::fromStdString(body.dump());
    r.auth = NK_ALL::Auth::Bearer;
    // The token callback may be unset; the request then carries an empty token.
    r.token = host.token ? host.token() : QString();
    r.keepAliveTimeout = 120;
    r.log = NK_ALL::LogRecord::Lookup;
    NK_ALL::Send(r);
}

void TNkClothingWaveForm::FillVidByKategoriya(const QString& category)
{
    const QString own = u"kinds "_s + category;
    FillVid(profile().lists.contains(own) ? own : u"kinds"_s);
}

void TNkClothingWaveForm::showFirstKind()
{
    // Shows whatever ListVid holds at the moment, so FillVidByKategoriya() has to run first when
    // the category has changed. An empty list leaves nothing selected.
    const QStringList& kinds = unitList(u"ListVid"_s);
    const QSignalBlocker quiet(ACcbVid);
    ACcbVid->clear();
    ACcbVid->addItems(kinds);
    ACcbVid->setCurrentIndex(kinds.isEmpty() ? -1 : 0);
}

void TNkClothingWaveForm::acCbSizeTypeDropDown()
{
    // The text is saved before clear() drops it. If the refreshed list no longer has it,
    // findText() gives -1 and nothing is selected.
    const QString text = acCbSizeType->currentText();
    const QSignalBlocker quiet(acCbSizeType);
    acCbSizeType->clear();
    acCbSizeType->addItems(unitList(u"ListSizeType"_s));
    acCbSizeType->setCurrentIndex(acCbSizeType->findText(text));
}

void TNkClothingWaveForm::beforeFillHeading(const NkProfile::Heading* heading)
{
    Q_UNUSED(heading);
    // Marks the coming applyHeadingLayout() call as one caused by a group change.
    m_groupChanged = true;
}

// The exchange reads the mark and clears it in one step, so a second call without a new
// beforeFillHeading() changes nothing. A null heading returns before the exchange and leaves the
// mark standing.
void TNkClothingWaveForm::applyHeadingLayout(const NkProfile::Heading* heading)
{
    // Only a group change refills the size types and the kinds (the card kind's own
    // call leaves the user's choices); a set card has neither.
    if (!heading || !std::exchange(m_groupChanged, false))
        return;
    if (const NkProfile::CardKind* kind = profile().cardKind(cbTovarGtin->currentText()); kind && kind->set)
        return;
    {
        // The inner scope ends the blocking of the size type box before showFirstKind() runs,
        // which blocks its own box.
        const QSignalBlocker quiet(acCbSizeType);
        acCbSizeType->clear();
        acCbSizeType->addItems(unitList(u"ListSizeType"_s));
        acCbSizeType->setCurrentIndex(acCbSizeType->count() > 0 ? 0 : -1);
    }
    showFirstKind();
}
