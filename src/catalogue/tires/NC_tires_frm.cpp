/*
 * Adapts the common card form to tyres: the constructor builds the editors, and its onStep()
 * handlers replace or extend the base's naming, checking, row writing, loading and feed. Edits in
 * the tyre fields call UpdateMemo(); the ComposeName step gathers the editors into a NameInput and
 * writes the finished name. m_loading holds those calls back while a row or a catalogue card is
 * read in. Load index and speed live in two forms, the full list entry in the editors and the part
 * before the colon in table and feed: ValueKept() shortens them and putSuggested() restores them.
 */
#include "catalogue/tires/NC_tires_frm.h"

#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkEditorTools.h"
#include "catalogue/tires/NkTiresUnit.h"
#include "catalogue/tires/TiresProfile.h"
#include "catalogue/tires/TiresSettings.h"
#include "common/MainHelpers.h"
#include "platform/Guarded.h"
#include "platform/Home.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <nlohmann/json.hpp>

#include <tuple>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_tires_frm* NC_tires_frm = nullptr;

namespace {

const platform::Buttons kOkCancel = platform::Buttons(platform::Button::OK) | platform::Button::Cancel;

// Replaces the entries but not the text: clear() would lose what was typed, so the text is kept
// aside and put back last. The box's signals are blocked meanwhile, so the name is not recomposed
// from a half-filled box. Afterwards the current index need not match the text, so read the text.
void refill(QComboBox* box, const QStringList& entries)
{
    const QSignalBlocker quiet(box);
    const QString text = box->currentText();
    box->clear();
    box->addItems(entries);
    box->setEditText(text);
}

} // namespace

TNC_tires_frm::TNC_tires_frm(QWidget* parent) : TNkCardForm(TiresProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    cbArtikul = platform::controls::list(TabSheet1, "cbArtikul", p.list(u"articleKinds"_s), true);
    cbArtikul->setCurrentIndex(0);
    acbArtikul = platform::controls::list(TabSheet1, "acbArtikul", {}, true);
    acCbSizeType = platform::controls::list(TabSheet1, "acCbSizeType", p.list(u"widthUnits"_s));
    acCbSizeType->setCurrentIndex(0);
    edProfil = platform::controls::edit(TabSheet1, "edProfil");
    edProfil->setText(u"195"_s);
    edProfil->setToolTip(u"Ширина профиля шины (камеры), мм/дюйм"_s);
    acbPercent = platform::make<NkDropDownBox>(TabSheet1, "acbPercent");
    acbPercent->setEditable(true);
    acbPercent->addItems(p.list(u"percents"_s));
    acbPercent->setEditText(u"65"_s);
    unitList(acbPercent->objectName()) = p.list(u"percents"_s);
    sbSposobG = platform::controls::list(TabSheet1, "sbSposobG", p.list(u"tubeTypes"_s), true);
    sbSposobG->setCurrentIndex(0);
    ACcbDiam = platform::controls::list(TabSheet1, "ACcbDiam", {}, true);
    ACcbDiam->setEditText(u"15"_s);
    edDiamUnit = platform::controls::edit(TabSheet1, "edDiamUnit");
    edDiamUnit->setText(u"дюйм"_s);
    edDiamUnit->setEnabled(false);
    acbIndex = platform::make<NkDropDownBox>(TabSheet1, "acbIndex");
    acbIndex->setEditable(true);
    acbIndex->setToolTip(u"Индекс нагрузки на шину"_s);
    acbSpeed = platform::make<NkDropDownBox>(TabSheet1, "acbSpeed");
    acbSpeed->setEditable(true);
    acbSpeed->setToolTip(u"Категория скорости"_s);
    cbSezon = platform::controls::list(TabSheet1, "cbSezon", p.list(u"seasons"_s));
    cbSezon->setCurrentIndex(1);
    edPrefiks = platform::controls::edit(tsSettings, "edPrefiks");
    edPrefiks->setText(QString::fromUtf8(TiresSettings::PrefixNK.def));
    // The suggestion lists are the profile's alone: the fresh form a card is read into
    // holds them too.
    fillSuggestions();
    finishBuild();

    hideEditorsNotLaidOut();
    // The window has one TN VED group and no country of its own.
    pGrupp->hide();
    ACcbCountry->hide();
    cbContry->hide();
    cbStandart->hide();
    gbPermit->setTitle(u"Разрешительная документация"_s);
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    ACcbBrand->setEditText(u"Без товарного знака"_s);
    ACcbVid->setToolTip(u"Тип конструкции  каркаса шины"_s);
    addNameLine(u"Текст в начале наименования: "_s, edPrefiks);
    // The reason without a conformity document is typed: the tyre card offers no list.
    edOtkP->clear();
    edOtkP->setEditable(true);
    edOtkP->setToolTip(u"Например: отказное письмо № 123 от 01.02.2023"_s);
    // The construction is picked from its fixed list only.
    ACcbVid->onDropDown = [] {};
    {
        // The order of this list matters: ComposeName() turns the chosen index into a letter, and
        // the preset index 2 gives the "R" of "195/65R15".
        const QSignalBlocker quiet(ACcbVid);
        ACcbVid->setEditable(false);
        ACcbVid->clear();
        ACcbVid->addItems(p.list(u"ListVid"_s));
        ACcbVid->setCurrentIndex(2);
    }

    // The speed category is upper case as it is typed and as it is chosen from the
    // list, so a choice reads the same as the card read back with it.
    connect(acbSpeed->lineEdit(), &QLineEdit::textEdited, this, guarded([this](const QString& text) {
                // textEdited comes from typing only, so the setText() below does not call this
                // handler again. setText() also moves the cursor to the end, which is why the
                // position is read first and restored; otherwise typing in the middle of the text
                // would jump.
                if (text != text.toUpper()) {
                    const int at = acbSpeed->lineEdit()->cursorPosition();
                    acbSpeed->lineEdit()->setText(text.toUpper());
                    acbSpeed->lineEdit()->setCursorPosition(at);
                }
            }));
    // Covers a choice from the list, which textEdited does not report. Changing the edit text
    // leaves the index alone, so this does not loop.
    connect(acbSpeed, &QComboBox::currentIndexChanged, this, guarded([this](int) {
                const QString text = acbSpeed->currentText();
                if (text != text.toUpper())
                    acbSpeed->setEditText(text.toUpper());
            }));
    // The entries are filled anew at each opening because acbIndexSelect() cuts the list down to
    // the chosen one.
    acbIndex->onDropDown = [this] {
        QStringList list;
        NkTiresUnit::FillLoadIndex(profile(), list);
        refill(acbIndex, list);
    };
    acbSpeed->onDropDown = [this] {
        QStringList list;
        NkTiresUnit::FillSpeedIndex(profile(), list);
        refill(acbSpeed, list);
    };
    acbPercent->onDropDown = [this] { refill(acbPercent, suggestionsOf(acbPercent)); };
    // activated is sent for a user's choice only, so setting the index from code does not cut the
    // list down.
    connect(acbIndex, &QComboBox::activated, this, guarded([this](int) { acbIndexSelect(); }));
    // Shared by the tyre fields' change signals. During loading the editors change one after
    // another, and composing then would build names from a mix of the old card and the new one.
    const auto compose = [this] {
        if (!m_loading)
            UpdateMemo();
    };
    for (QComboBox* box : QList<QComboBox*>{acbPercent, cbArtikul, acbArtikul, ACcbBrand, ACcbDiam, acbIndex,
                                            acbSpeed, ACcbVid})
        connect(box, &QComboBox::currentTextChanged, this, guarded([compose](const QString&) { compose(); }));
    connect(cbSezon, &QComboBox::currentIndexChanged, this, guarded([compose](int) { compose(); }));
    connect(edProfil, &QLineEdit::textChanged, this, guarded([compose](const QString&) { compose(); }));
    // With a null slot this drops each earlier connection of the button's click to this form, so a
    // base handler does not run beside sendAllToModeration(). It has to stand before the new
    // connect, which it would otherwise remove too.
    disconnect(sbModeratAll, &QPushButton::clicked, this, nullptr);
    connect(sbModeratAll, &QPushButton::clicked, this, guarded([this] { sendAllToModeration(); }));

    // A name the user has chosen to write by hand is left untouched. Otherwise the raw editor
    // texts are handed over, and trimming and shortening are left to NkTiresUnit.
    onStep(Step::ComposeName, At::Instead, [this](StepRun&) {
        if (ckbMy->isChecked())
            return;
        NkTiresUnit::NameInput in;
        in.prefix = edPrefiks->text();
        in.brand = ACcbBrand->currentText();
        in.width = edProfil->text();
        in.percent = acbPercent->currentText();
        in.construction = ACcbVid->currentIndex();
        in.diameter = ACcbDiam->currentText();
        in.article = acbArtikul->currentText();
        in.loadIndex = acbIndex->currentText();
        in.speed = acbSpeed->currentText();
        // A switch that is not found in the map counts as off, so a missing check box leaves its
        // part out of the name.
        const auto on = [this](const QString& name) {
            const QCheckBox* box = switches.value(name);
            return box && box->isChecked();
        };
        in.useBrand = on(u"cbBrand"_s);
        in.useArticle = on(u"cbArt"_s);
        in.useIndex = on(u"cbInd"_s);
        in.useSpeed = on(u"cbSpeed"_s);
        in.upper = on(u"cbVReg"_s);
        mmNK->setPlainText(NkTiresUnit::ComposeName(in));
    });
    onStep(Step::CheckCard, At::Instead, [this](StepRun& run) { run.ok = checkCard(); });
    // The table keeps the load index and the speed category, not their suggestion text.
    onStep(Step::WriteRow, At::After, [this](StepRun& run) {
        // Row 0 holds the headings, so card rows run from 1 to RowCount() - 1.
        if (run.row < 1 || run.row >= sgNK->RowCount())
            return;
        // The inner trim cleans the ends of the entry, the outer one a blank left before the
        // colon. "T: (190 КМ/Ч)" is stored as "T", and putSuggested() finds the entry again when
        // the row is loaded.
        sgNK->setCells(10, run.row, NkTiresUnit::ValueKept(acbIndex->currentText().trimmed()).trimmed());
        sgNK->setCells(11, run.row, NkTiresUnit::ValueKept(acbSpeed->currentText().trimmed()).trimmed());
    });
    onStep(Step::CardFeed, At::After, [this](StepRun& run) { patchCardFeed(run.document); });
    onStep(Step::LoadRow, At::Before, [this](StepRun&) { m_loading = true; });
    // loadRow() changes boxes that trigger composing, so the flag is dropped only after it.
    onStep(Step::LoadRow, At::After, [this](StepRun& run) {
        loadRow(run.row);
        m_loading = false;
    });
    // Choosing a kind keeps the catalogue id the editors hold.
    onStep(Step::CardKind, At::Before, [this](StepRun&) { m_goodId = edGoodId->text(); });
    onStep(Step::CardKind, At::After, [this](StepRun&) { edGoodId->setText(m_goodId); });
    onStep(Step::ClearCard, At::Instead, [this](StepRun&) { clearCard(); });
    // A catalogue card's load index and speed show as their list entries; a width
    // without the inch unit is in millimetres.
    onStep(Step::LoadCard, At::Before, [this](StepRun&) { m_loading = true; });
    // The flag stays up while the texts are widened to list entries, for these changes would also
    // start the composing.
    onStep(Step::LoadCard, At::After, [this](StepRun&) {
        putSuggested(acbIndex, acbIndex->currentText());
        putSuggested(acbSpeed, acbSpeed->currentText());
        if (acCbSizeType->currentIndex() < 0)
            acCbSizeType->setCurrentIndex(0);
        m_loading = false;
    });
}

void TNC_tires_frm::FormShow()
{
    // Taken before the base call and put back after it, so nothing the base does to the mode
    // outlasts the showing.
    const QString mode = ModeNK;
    TNkCardForm::FormShow();
    ModeNK = mode;
    fillSuggestions();
}

bool TNC_tires_frm::ViewGtinNK(const QString& answer, bool allGroups, bool onlyPublished, QStringList& lines,
                               QStringList& gtins)
{
    if (TNkCardForm::ViewGtinNK(answer, allGroups, onlyPublished, lines, gtins))
        return true;
    platform::prompt().showMessage(
        u"Не удалось получить реквизиты карточек\r\nВоспользуйтесь методами Национального каталога"_s);
    return false;
}

// The Fill functions append, so the list must be emptied before each further use; the copies
// already stored in unitList() are not affected. The boxes for index and speed get their presets
// only while they have no entries.
void TNC_tires_frm::fillSuggestions()
{
    // One list for the four in turn, emptied between them.
    QStringList list;
    NkTiresUnit::FillLoadIndex(profile(), list);
    unitList(acbIndex->objectName()) = list;
    if (acbIndex->count() == 0) {
        refill(acbIndex, list);
        // Preselects the entry for 95. The colon and blank belong to the search text, so a longer
        // number beginning with 95 cannot match. The signals are blocked so that the preset does
        // not start the composing.
        const QSignalBlocker quiet(acbIndex);
        acbIndex->setCurrentIndex(acbIndex->findText(u"95: "_s, Qt::MatchStartsWith));
    }
    list.clear();
    NkTiresUnit::FillBrandTires(profile(), list);
    unitList(ACcbBrand->objectName()) = list;
    list.clear();
    NkTiresUnit::FillSpeedIndex(profile(), list);
    unitList(acbSpeed->objectName()) = list;
    if (acbSpeed->count() == 0) {
        const QSignalBlocker quiet(acbSpeed);
        // Only the text is set here; the entries come when the drop-down opens. Upper case gives
        // "T: (190 КМ/Ч)", the same form a choice from the list takes.
        acbSpeed->setEditText(u"T: (190 км/ч)"_s.toUpper());
    }
    list.clear();
    NkTiresUnit::FillModelTires(profile(), list);
    unitList(acbArtikul->objectName()) = list;
}

void TNC_tires_frm::FormActivate()
{
    TNkCardForm::FormActivate();
    // The prefix has to be read before UpdateMemo(), since the composed name begins with it.
    readPrefix();
    acbArtikul->setFocus();
    UpdateMemo();
}

void TNC_tires_frm::readPrefix()
{
    // The callback may be unset, so it is tested before it is called. With no callback or a blank
    // INN the prefix in the editor stays as it is.
    if (!host.inn || host.inn().trimmed().isEmpty())
        return;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    edPrefiks->setText(ini.ReadString(QString::fromLatin1(TiresSettings::PrefixNK.section),
                                      AppSettings::nameOf(TiresSettings::PrefixNK),
                                      AppSettings::defaultOf(TiresSettings::PrefixNK)));
}

void TNC_tires_frm::sbSaveGSClick()
{
    const QString inn = host.inn ? host.inn().trimmed() : QString();
    // The prefix is stored only for an INN that passes CheckINN(). This is settled before the base
    // call, so the decision rests on the INN as it was at the click.
    const bool saving = !inn.isEmpty() && Shoes::CheckINN(inn);
    TNkCardForm::sbSaveGSClick();
    // A blank prefix is not written: the value stored earlier remains and comes back at the next
    // readPrefix().
    if (!saving || edPrefiks->text().trimmed().isEmpty())
        return;
    MyIniFiles::TIniFile ini(platform::settingsFile());
    if (!ini.WriteString(QString::fromLatin1(TiresSettings::PrefixNK.section),
                         AppSettings::nameOf(TiresSettings::PrefixNK), edPrefiks->text()))
        qWarning("the tyre name prefix could not be saved");
}

void TNC_tires_frm::sbDefaultGSClick()
{
    // Sets the editor only. This override writes nothing to the settings file; the prefix gets
    // there through sbSaveGSClick().
    edPrefiks->setText(AppSettings::defaultOf(TiresSettings::PrefixNK));
    TNkCardForm::sbDefaultGSClick();
}

void TNC_tires_frm::sbCorrectClick()
{
    // The row is remembered before the base call, which might move the selection, so the two
    // values go to the row being corrected. Column 11 is the last one written, hence the need for
    // at least 12 columns.
    const int row = sgNK->Row();
    TNkCardForm::sbCorrectClick();
    if (row < 1 || row >= sgNK->RowCount() || sgNK->ColCount() < 12)
        return;
    sgNK->setCells(10, row, NkTiresUnit::ValueKept(acbIndex->currentText().trimmed()).trimmed());
    sgNK->setCells(11, row, NkTiresUnit::ValueKept(acbSpeed->currentText().trimmed()).trimmed());
}

void TNC_tires_frm::sendAllToModeration()
{
    const int rows = sgNK->RowCount();
    if (rows > 1) {
        sgNK->beginUpdate();
        sgNK->setCells(0, 0, u"Группа ТН ВЭД"_s);
        // A code such as "4011100000" gives "4011". In a grid of 14 columns or fewer there is no
        // column 14 to read, and column 0 is emptied instead.
        for (int r = 1; r < rows; ++r)
            sgNK->setCells(0, r, sgNK->ColCount() > 14 ? sgNK->Cells(14, r).left(4) : QString());
        sgNK->endUpdate();
    }
    sbAllModerationClick();
}

void TNC_tires_frm::acbIndexSelect()
{
    // Copied first, because clear() empties the box. The box is silent while it is rebuilt, so the
    // name is refreshed by one explicit call at the end.
    const QString chosen = acbIndex->currentText();
    {
        const QSignalBlocker quiet(acbIndex);
        acbIndex->clear();
        acbIndex->addItem(chosen);
        acbIndex->setCurrentIndex(0);
    }
    UpdateMemo();
}

// Answers whether the card may go on, as the CheckCard step's result. Required fields come first,
// in a fixed order, and the first failure shows its message, takes the focus and ends the check.
// The GTIN is looked at last, so questions and number generation come up only for a card that is
// otherwise complete. mmNK must already hold a name, composed or typed.
bool TNC_tires_frm::checkCard()
{
    const auto refuse = [](QWidget* focus, const QString& message) {
        platform::prompt().showMessage(message);
        focus->setFocus();
        return false;
    };
    const auto blank = [](const QString& text) { return text.trimmed().isEmpty(); };
    if (blank(acbArtikul->currentText()))
        return refuse(acbArtikul, u"Необходимо заполнить артикул"_s);
    if (blank(edProfil->text()))
        return refuse(edProfil, u"Необходимо указать ширину профиля"_s);
    if (blank(acbPercent->currentText()))
        return refuse(acbPercent, u"Необходимо указать отношение высоты профиля к ширине"_s);
    if (blank(mmNK->toPlainText()))
        return refuse(mmNK, u"Необходимо заполнить наименование"_s);
    if (blank(ACcbBrand->currentText()))
        return refuse(ACcbBrand, u"Необходимо указать товарный знак"_s);
    if (blank(acbSpeed->currentText()))
        return refuse(acbSpeed, u"Необходимо выбрать категорию скорости"_s);
    if (blank(acbIndex->currentText()))
        return refuse(acbIndex, u"Необходимо указать индекс нагрузки"_s);
    if (!NkTiresUnit::LoadIndexAccepted(acbIndex->currentText()))
        return refuse(acbIndex, u"Индекс нагрузки на шину должен быть числом от 0 до 279"_s);
    const QString change = u"Вы действительно хотите внести изменения в существующую карточку?"_s;
    // A technical card passes without a GTIN. A disabled GTIN box stands for an existing card, so
    // changing it needs the user's consent; an enabled box skips the question.
    if (cbTovarGtin->currentText() == u"Техническая карточка"_s) {
        if (acGtinBox->isEnabled() ||
            MessageDlgCenter(change, platform::MsgType::Warning, kOkCancel) == platform::ModalResult::OK)
            return true;
        // Declining turns the form back to a new card: the GTIN is dropped and its box opened. The
        // result is still false, so the user has to start the action again.
        acGtinBox->setEditText(QString());
        acGtinBox->setEnabled(true);
        cbTovarGtinSelect();
        return false;
    }
    // Only the length is tested here: what GtinWithoutLeadingZero() returns must have 13
    // characters. Anything else, an empty box included, leads to the offer to generate a number.
    if (NkCardKit::GtinWithoutLeadingZero(acGtinBox->currentText()).size() != 13) {
        if (MessageDlgCenter(u"Для создания карточки товара необходимо указать ГТИН.\r\n"_s +
                                 QString(29, u' ') + u"Сгенерировать новый ГТИН?"_s,
                             platform::MsgType::Warning, kOkCancel) != platform::ModalResult::OK) {
            acGtinBox->setFocus();
            return false;
        }
        sbGenerateGTINClick();
        // Success is judged by the box, since the generating call's outcome is read from there. If
        // it is still empty, the card is refused without a further message.
        if (acGtinBox->currentText().isEmpty())
            return false;
    }
    // The same consent as for a technical card: asked only while the GTIN box is disabled, and
    // refusal empties and reopens it.
    if (acGtinBox->isEnabled() ||
        MessageDlgCenter(change, platform::MsgType::Warning, kOkCancel) == platform::ModalResult::OK)
        return true;
    acGtinBox->setEditText(QString());
    acGtinBox->setEnabled(true);
    acGtinBox->setFocus();
    return false;
}

// Replaces the base's clearing. Each editor is silenced while it is emptied, so the name is not
// recomposed after every field. For the first group of boxes only the text goes; their entries
// stay.
void TNC_tires_frm::clearCard()
{
    edGoodId->clear();
    for (QComboBox* box : QList<QComboBox*>{acGtinBox, edTNVED, acbSpeed, acbIndex, acbArtikul, acbPercent,
                                            ACcbDiam, ACcbBrand}) {
        const QSignalBlocker quiet(box);
        box->setEditText(QString());
    }
    for (QLineEdit* edit : {edProfil, edSGR, edDS, edSS, edProduser, edImporter, edKodProd}) {
        const QSignalBlocker quiet(edit);
        edit->clear();
    }
    {
        const QSignalBlocker quiet(edOtkP);
        edOtkP->setEditText(QString());
    }
    mmNK->clear();
    for (QComboBox* box :
         QList<QComboBox*>{cbTovarGtin, ACcbVid, sbSposobG, cbSezon, cbArtikul, acCbSizeType}) {
        const QSignalBlocker quiet(box);
        // Index -1 means nothing chosen, unlike the presets of the constructor. For ACcbVid it
        // also means that ComposeName() adds no construction letter.
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
    }
    ckbMy->setChecked(false);
    // A date editor cannot be blank, so a fixed date stands in for an empty one.
    tSS->setDate(QDate(2020, 1, 1));
    tDS->setDate(QDate(2020, 1, 1));
    cbNoSert->setChecked(false);
    // setChecked() sends no clicked signal, so the click handler is called by hand to bring the
    // form in line with the cleared check box.
    cbNoSertClick();
}

// The reverse of ValueKept(): a stored "T" is shown as the entry beginning with "T". The first
// match wins, so the order of the list decides between several. Only the speed box is put in upper
// case, and a text without a match is shown as given.
void TNC_tires_frm::putSuggested(QComboBox* box, const QString& text)
{
    QString shown = text;
    for (const QString& entry : suggestionsOf(box))
        if (entry.startsWith(text)) {
            shown = entry;
            break;
        }
    box->setEditText(box == acbSpeed ? shown.toUpper() : shown);
}

// Adds the tyre values to what the base has loaded. Column 16 is the card kind, 15 the GTIN, 10
// the load index and 11 the speed, the last two in the shortened form the WriteRow handler stores.
void TNC_tires_frm::loadRow(int row)
{
    if (row < 1 || row >= sgNK->RowCount())
        return;
    const auto cell = [&](int col) { return sgNK->Cells(col, row).trimmed(); };
    const QString kind = cell(16);
    // For these two kinds the catalogue id is dropped, so the loaded row does not carry on the id
    // of the card shown before.
    if (kind == u"Единица товара"_s || kind == u"Техническая карточка"_s)
        edGoodId->clear();
    acGtinBox->setEditText(kind == u"Техническая карточка"_s ? QString() : cell(15));
    // Marks the name as the user's own, so the ComposeName step returns early and the loaded name
    // is not overwritten by later edits.
    ckbMy->setChecked(true);
    putSuggested(acbIndex, cell(10));
    putSuggested(acbSpeed, cell(11));
}

void TNC_tires_frm::patchCardFeed(QString& document) const
{
    if (document.isEmpty())
        return;
    // With exceptions turned off, a broken text gives a discarded value, and the document then
    // stays as it came. The ordered type keeps the keys in their original order when the document
    // is written out again.
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(document.toStdString(), nullptr, false);
    if (doc.is_discarded() || !doc.is_array())
        return;
    // Optional attributes go out only while their page is in use.
    static const QList<int> optional = {23300, 23765, 23557, 23561, 2503, 2482, 13797};
    const bool optionalOn = cbNotMandat->isChecked();
    const std::string index =
        NkTiresUnit::ValueKept(acbIndex->currentText().trimmed()).trimmed().toStdString();
    const std::string speed =
        NkTiresUnit::ValueKept(acbSpeed->currentText().trimmed()).trimmed().toStdString();
    for (auto& card : doc) {
        if (!card.is_object() || !card.contains("good_attrs") || !card["good_attrs"].is_array())
            continue;
        auto& attrs = card["good_attrs"];
        // erase() returns the element after the removed one, so the iterator is advanced only for
        // attributes that stay; advancing in both cases would skip one.
        for (auto it = attrs.begin(); it != attrs.end();) {
            // An element that is no object, or has no attr_id, gets 0. That is neither in the
            // optional list nor one of the ids below, so it is passed over unchanged.
            const int id = it->is_object() ? it->value("attr_id", 0) : 0;
            if (!optionalOn && optional.contains(id)) {
                it = attrs.erase(it);
                continue;
            }
            // These two attributes go out shortened, as in the table: an entry "95: ..." is sent
            // as "95". Only attributes already present are changed; none is added.
            if (id == 14216)
                (*it)["attr_value"] = index;
            else if (id == 14204)
                (*it)["attr_value"] = speed;
            ++it;
        }
    }
    // dump() without an indent writes compact text on one line, so blanks and line breaks between
    // the elements of the incoming document are not kept.
    document = QString::fromStdString(doc.dump());
}

bool TNC_tires_frm::CheckTabNK()
{
    const NkProfile::Profile& p = profile();
    const int rows = sgNK->RowCount();
    // The extra one is the heading row: a limit of 100 cards admits 101 rows.
    if (rows > p.tableCheck.maxCards + 1) {
        platform::prompt().showMessage(p.text(u"tooManyCards"_s));
        return false;
    }
    sgNK->beginUpdate();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < sgNK->ColCount(); ++c) {
            QString text = sgNK->Cells(c, r);
            // CR and LF are replaced one by one, so a CR LF pair becomes two blanks. The heading
            // row is cleaned as well, and the cleaned cells stay even if a later check refuses the
            // table.
            text.replace(u'\\', u'/').replace(u'\n', u' ').replace(u'\r', u' ');
            if (text != sgNK->Cells(c, r))
                sgNK->setCells(c, r, text);
        }
    sgNK->endUpdate();
    // Columns 20 and 21 hold the declaration's number and date, 22 and 23 the certificate's. A
    // date is looked at only where its number is filled in, and it must exist in the calendar:
    // "31.02.2023" is refused. The first bad row is selected and ends the check, so GTINs are
    // asked for only once all dates hold.
    for (int r = 1; r < rows; ++r)
        for (const auto& [number, date, noDate, badDate] :
             {std::tuple{20, 21, u"declarationNoDate"_s, u"declarationBadDate"_s},
              std::tuple{22, 23, u"certificateNoDate"_s, u"certificateBadDate"_s}}) {
            if (sgNK->Cells(number, r).trimmed().isEmpty())
                continue;
            const QString text = sgNK->Cells(date, r).trimmed();
            if (text.isEmpty() || !QDate::fromString(text, u"dd.MM.yyyy"_s).isValid()) {
                platform::prompt().showMessage(p.text(text.isEmpty() ? noDate : badDate));
                sgNK->setRow(r);
                return false;
            }
        }
    return askForMissingGtins();
}

QString TNC_tires_frm::genderWord(const QString& kind, int item) const
{
    return NkCardKit::GenderWord(kind, item);
}
