/*
 * Runs the footwear card editor on top of the general card form: the constructor adds the footwear
 * controls, reroutes three of the kit's buttons and hooks into its steps for checking, loading,
 * writing and clearing. A card check first stores the three materials, then lets the kit check,
 * and goes on to the footwear fields only if that passed. The table tools rewrite sgNK in place,
 * where row 0 holds the titles and data starts at row 1. The name switches, kept in the settings
 * file, decide which columns go into a composed name.
 */
#include "catalogue/shoes/NC_shoes_frm.h"

#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkCardRek.h"

#include "catalogue/shoes/ShoesMatter.h"
#include "catalogue/shoes/ShoesProfile.h"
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
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_shoes_frm* NC_shoes_frm = nullptr;

namespace {

const platform::Buttons kOkCancel = platform::Buttons(platform::Button::OK) | platform::Button::Cancel;

// A TN VED box the check refuses: light pink.
const QColor kWrongCode(0xFF, 0xDD, 0xDD);

QComboBox* material(QWidget* parent, const char* name, const QString& text)
{
    QComboBox* box = platform::controls::list(parent, name, {}, true);
    box->setEditText(text);
    return box;
}

} // namespace

TNC_shoes_frm::TNC_shoes_frm(QWidget* parent) : TNkCardForm(ShoesProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    cbArtikul = platform::controls::list(TabSheet1, "cbArtikul", p.list(u"articleKinds"_s));
    cbArtikul->setCurrentIndex(1);
    edArtikul = platform::controls::edit(TabSheet1, "edArtikul");
    ACcbSize = platform::controls::list(TabSheet1, "ACcbSize", p.list(u"sizes"_s), true);
    ACcbSize->setEditText(u"40"_s);
    edVerch = material(TabSheet1, "edVerch", u"Натуральная кожа"_s);
    edPodkladka = material(TabSheet1, "edPodkladka", u"Натуральная кожа"_s);
    edPodosva = material(TabSheet1, "edPodosva", u"ПЭТ"_s);
    pNoTnVed = platform::make<QFrame>(TabSheet1, "pNoTnVed");
    sbPodborTNVED = platform::controls::button(pNoTnVed, "sbPodborTNVED",
                                               u"Я не знаю ТН ВЭД ЕАЭС (подбор по параметрам)"_s);
    auto* wizardRow = new QHBoxLayout(pNoTnVed);
    wizardRow->setContentsMargins(0, 0, 0, 0);
    wizardRow->addWidget(sbPodborTNVED);
    pNoTnVed->hide();
    finishBuild();
    gbPermit->setTitle(u"Разрешительная документация"_s);
    // Footwear has no regulation box and no own kind.
    cbStandart->hide();
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    mmNK->setEnabled(false);
    connect(ckbMy, &QCheckBox::toggled, this, guarded([this](bool own) { mmNK->setEnabled(own); }));
    connect(sbPodborTNVED, &QPushButton::clicked, this, guarded([this] { sbPodborTNVEDClick(); }));
    platform::filterTypedKeys(ACcbSize, [this](QChar key) { return ACcbSizeKeyPress(key); });
    // A TN VED box painted as wrong is plain again once its text changes.
    connect(edTNVED, &QComboBox::editTextChanged, this,
            guarded([this](const QString&) { platform::paintNormal(edTNVED); }));
    // Unticking the optional page gives up its document numbers.
    connect(cbNotMandat, &QCheckBox::clicked, this, guarded([this] {
                // setChecked() does not emit clicked, so a tick set by code leaves the numbers
                // alone.
                if (cbNotMandat->isChecked())
                    return;
                edSGR->clear();
                edDS->clear();
                edSS->clear();
            }));
    // The reason's hint is the reason itself.
    connect(edOtkP, &QComboBox::currentTextChanged, this, guarded([this](const QString& reason) {
                edOtkP->setToolTip(cbNoSert->isChecked() ? reason : QString());
            }));
    // Any link from this button to the form is cut first, since a second handler would run on the
    // same click. The new handler calls the kit's own version itself at the point where it needs
    // it.
    disconnect(sbPerebor, &QPushButton::clicked, this, nullptr);
    connect(sbPerebor, &QPushButton::clicked, this, guarded([this] { sbPereborClick(); }));
    disconnect(sbCheck, &QPushButton::clicked, this, nullptr);
    connect(sbCheck, &QPushButton::clicked, this, guarded([this] { sbCheckClick(); }));
    disconnect(sbCorrect, &QPushButton::clicked, this, nullptr);
    connect(sbCorrect, &QPushButton::clicked, this, guarded([this] { sbCorrectClick(); }));

    onStep(Step::CheckCard, At::Before, [this](StepRun&) {
        // Materials are stored before the outcome is known, so a card that is refused still adds
        // its materials to the dictionary.
        SaveMatterIni();
        PageControl1->setCurrentIndex(0);
    });
    onStep(Step::CheckCard, At::After, [this](StepRun& run) {
        if (run.ok)
            run.ok = checkRest();
    });
    // The row's group is chosen without the group change (its lists and defaults stay).
    onStep(Step::LoadRow, At::Before, [this](StepRun& run) {
        static const QStringList groups = {u"6401"_s, u"6402"_s, u"6403"_s, u"6404"_s, u"6405"_s};
        // The position in this list is used as the index in cbTnved_G, so both must keep the same
        // order. "6403" gives 2 and selects the third item; a text not listed gives -1 and leaves
        // the group alone.
        const qsizetype group = groups.indexOf(sgNK->Cells(0, run.row).trimmed());
        if (group >= 0 && group < cbTnved_G->count()) {
            const QSignalBlocker quiet(cbTnved_G);
            cbTnved_G->setCurrentIndex(int(group));
        }
    });
    onStep(Step::LoadRow, At::After, [this](StepRun& run) {
        loadCode(sgNK->Cells(11, run.row).trimmed());
        // A date that does not convert is the first of January 2000.
        for (const auto& [col, date] : {std::pair{18, tDS}, std::pair{20, tSS}}) {
            // A blank cell leaves the date as the kit set it; only text that is no real day in
            // this format, such as a thirtieth of February, gets the fallback.
            const QString text = sgNK->Cells(col, run.row).trimmed();
            if (!text.isEmpty() && !QDate::fromString(text, u"dd.MM.yyyy"_s).isValid())
                date->setDate(QDate(2000, 1, 1));
        }
    });
    // A new card keeps the group, the category and the article kind of the last one.
    onStep(Step::ClearCard, At::Instead, [this](StepRun&) { clearCard(); });
    onStep(Step::WriteRow, At::After,
           [this](StepRun&) { lbItog->setText(QString::number(sgNK->RowCount() - 1)); });
}

bool TNC_shoes_frm::ACcbSizeKeyPress(QChar key) const
{
    // Sizes such as 40,5 and 36-41 can be typed, but not a point or a space. Character 8 is
    // backspace.
    return key.isDigit() || key == u',' || key == u'-' || key == QChar(8);
}

void TNC_shoes_frm::beforeFillHeading(const NkProfile::Heading* heading)
{
    // Every group change starts the card over with the group's kind, black and 40.
    if (heading)
        applySample(*heading);
    // The panel depends on the heading's code list being empty, not on its number; without a
    // heading it is hidden.
    pNoTnVed->setVisible(heading && heading->codes.isEmpty());
}

void TNC_shoes_frm::FormShow()
{
    TNkCardForm::FormShow();
    {
        // Clearing and refilling an editable box changes its text, so the text is kept and put
        // back, with signals blocked so that no listener sees the values in between.
        const QSignalBlocker quiet(ACcbSize);
        const QString size = ACcbSize->currentText();
        ACcbSize->clear();
        ACcbSize->addItems(profile().list(u"sizes"_s));
        ACcbSize->setEditText(size);
    }
    const QStringList materials = ShoesMatter::read();
    if (!materials.isEmpty())
        fillMaterials(materials);
}

void TNC_shoes_frm::FormActivate()
{
    TNkCardForm::FormActivate();
    if (!host.inn || host.inn().trimmed().isEmpty())
        readSwitches();
}

void TNC_shoes_frm::readSwitches()
{
    MyIniFiles::TIniFile ini(platform::settingsFile());
    for (const NkProfile::Switch& s : profile().settings.switches) {
        // A missing or non-numeric value falls back to the profile's default. "0" gives off, and a
        // nonzero number such as "1" or "2" gives on.
        bool ok = false;
        const int value = ini.ReadString(profile().groupCode, s.key, QString()).trimmed().toInt(&ok);
        switches.value(s.control)->setChecked(ok ? value != 0 : s.def);
    }
}

void TNC_shoes_frm::sbSaveGSClick()
{
    if (host.inn && !host.inn().trimmed().isEmpty()) {
        TNkCardForm::sbSaveGSClick();
        return;
    }
    // Without a participant there is no participant's section: only the switches go.
    MyIniFiles::TIniFile ini(platform::settingsFile());
    QList<std::pair<QString, QString>> switched;
    for (const NkProfile::Switch& s : profile().settings.switches)
        switched.append({s.key, switches.value(s.control)->isChecked() ? u"1"_s : u"0"_s});
    if (!ini.WriteStrings(profile().groupCode, switched))
        platform::prompt().showMessage(u"Не удалось сохранить настройки"_s);
    PageControl1->setTabVisible(PageControl1->indexOf(tsSettings), false);
    PageControl1->setCurrentIndex(0);
}

void TNC_shoes_frm::fillMaterials(const QStringList& materials)
{
    for (QComboBox* box : {edVerch, edPodkladka, edPodosva}) {
        const QSignalBlocker quiet(box);
        const QString text = box->currentText();
        box->clear();
        box->addItems(materials);
        box->setEditText(text);
    }
}

void TNC_shoes_frm::SaveMatterIni()
{
    // A failed write is only logged, so a dictionary that cannot be stored does not hold up the
    // card check.
    if (!ShoesMatter::save({edVerch->currentText(), edPodkladka->currentText(), edPodosva->currentText()}))
        qWarning("the materials dictionary could not be written");
    const QStringList materials = ShoesMatter::read();
    if (!materials.isEmpty())
        fillMaterials(materials);
}

void TNC_shoes_frm::sbPodborTNVEDClick()
{
    if (showWizard)
        showWizard();
}

void TNC_shoes_frm::clearCard()
{
    // The casts give the list one element type, since ACcbVid and ACcbColor are of a type derived
    // from QComboBox.
    for (QComboBox* box : {static_cast<QComboBox*>(ACcbVid), static_cast<QComboBox*>(ACcbColor), ACcbSize,
                           edVerch, edPodkladka, edPodosva, ACcbBrand, acGtinBox, edTNVED, ACcbCountry})
        box->setEditText(QString());
    edArtikul->clear();
    ckbMy->setChecked(false);
    mmNK->clear();
    edGoodId->clear();
    {
        const QSignalBlocker quiet(cbTovarGtin);
        cbTovarGtin->setCurrentIndex(0);
    }
    edSGR->clear();
    edDS->clear();
    edSS->clear();
    edOtkP->setCurrentIndex(-1);
    cbNoSert->setChecked(false);
    // setChecked() emits no clicked signal, so the handler is called by hand after the box is
    // cleared.
    cbNoSertClick();
    tDS->setDate(QDate(2000, 1, 1));
    tSS->setDate(QDate(2000, 1, 1));
}

void TNC_shoes_frm::takeWizardCode(const QString& code)
{
    // Changing the text fires editTextChanged, which takes the wrong-code colour off the box.
    edTNVED->setEditText(code);
}

bool TNC_shoes_frm::checkRest()
{
    const auto refuse = [](QWidget* focus, const QString& message) {
        platform::prompt().showMessage(message);
        focus->setFocus();
        return false;
    };
    const QString code = edTNVED->currentText().trimmed();
    // Ten characters is the minimum: "640359" has six and is refused, while longer text passes
    // because the box can hold a whole tree entry set by loadCode().
    if (code.isEmpty() || code.size() <= 9) {
        platform::paintBase(edTNVED, kWrongCode);
        return refuse(edTNVED, code.isEmpty() ? u"Необходимо выбрать ТН ВЭД 10"_s
                                              : u"Код ТН ВЭД должен быть десятизначным"_s);
    }
    // A code the picker's tree does not know may still be meant: the user decides.
    const QString ten = edTNVED->currentText().left(10);
    const QStringList nodes = host.tnvedNodes ? host.tnvedNodes() : QStringList();
    // Entry 0 is left out of the search, as in loadCode(). The min keeps the start within an empty
    // list: with no entries it is 0 and nothing is found, with five entries 1 to 4 are searched.
    // Without a tnvedNodes callback every code therefore counts as unknown and the user is asked.
    const bool known = std::any_of(nodes.cbegin() + std::min<qsizetype>(1, nodes.size()), nodes.cend(),
                                   [&](const QString& node) { return node.contains(ten); });
    if (!known) {
        platform::paintBase(edTNVED, kWrongCode);
        if (MessageDlgCenter(u"ВНИМАНИЕ!!!\r\nКод ТН ВЭД, который Вы указали, не найден в справочнике.\r\n"
                             u"  Вы уверены, что хотите оставить такой код "_s +
                                 edTNVED->currentText() + u" ?"_s,
                             platform::MsgType::Warning, kOkCancel) != platform::ModalResult::OK)
            return false;
    }
    const auto dropDown = [](NkDropDownBox* box, const QString& message) {
        platform::prompt().showMessage(message);
        box->showPopup();
        return false;
    };
    if (ACcbVid->currentText().trimmed().isEmpty())
        return dropDown(ACcbVid, u"Необходимо выбрать вид изделия"_s);
    if (ACcbColor->currentText().trimmed().isEmpty())
        return dropDown(ACcbColor, u"Необходимо выбрать цвет изделия"_s);
    if (ACcbSize->currentText().trimmed().isEmpty())
        return refuse(ACcbSize, u"Необходимо указать размер"_s);
    if (edVerch->currentText().trimmed().isEmpty())
        return refuse(edVerch, u"Необходимо указать материал верха"_s);
    if (edPodkladka->currentText().trimmed().isEmpty())
        return refuse(edPodkladka, u"Необходимо указать материал подкладки"_s);
    if (edPodosva->currentText().trimmed().isEmpty())
        return refuse(edPodosva, u"Необходимо указать материал подошвы"_s);
    return true;
}

void TNC_shoes_frm::loadCode(const QString& code)
{
    QString shown = code;
    // An empty code must skip the search, as each entry contains the empty string and entry 1
    // would be taken.
    if (!code.isEmpty() && host.tnvedNodes) {
        const QStringList nodes = host.tnvedNodes();
        // The first entry that contains the code wins; without a match the bare code stays in the
        // box, and checkRest() judges it later.
        for (qsizetype i = 1; i < nodes.size(); ++i)
            if (nodes.at(i).contains(code)) {
                shown = nodes.at(i);
                break;
            }
    }
    edTNVED->setEditText(shown);
    edTNVED->setToolTip(shown);
}

void TNC_shoes_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    if (row < 1 || row >= sgNK->RowCount())
        return;
    // Both are read before the kit's update, which writes the editors into the row and so replaces
    // the old country.
    const QString country = ACcbCountry->currentText().trimmed();
    const QString before = sgNK->ColCount() > 12 ? sgNK->Cells(12, row) : QString();
    TNkCardForm::sbCorrectClick();
    // A listed country carries a "|" in its text. One without it gets the earlier cell back, while
    // the row's other updated cells stay; a blank country is left to the kit's update.
    if (!country.isEmpty() && !country.contains(u'|')) {
        sgNK->setCells(12, row, before);
        platform::prompt().showMessage(profile().text(u"countryUnlistedRow"_s));
    }
}

namespace {

// The order table's counts: the sum of the rows whose count is a number; each row
// whose count is not one is told of.
int orderSum(const platform::StringGrid& g, bool tell)
{
    int sum = 0;
    for (int r = 1; r < g.RowCount(); ++r) {
        bool ok = false;
        // Counts of "5", "" and "7" give 12; the blank one fails to convert, so it adds nothing
        // and is told of when tell is set.
        const int n = g.Cells(0, r).trimmed().toInt(&ok);
        if (ok)
            sum += n;
        else if (tell)
            platform::prompt().showMessage(
                u"Не удалось просчитать количество кодов в заказе. Проверьте первую колонку"_s);
    }
    return sum;
}

} // namespace

void TNC_shoes_frm::sbCheckClick()
{
    platform::StringGrid& g = *sgNK;
    if (g.ColCount() < 15)
        g.setColCount(int(profile().layouts.value(u"TK"_s).titles.size()));
    const int rows = g.RowCount();
    const auto cell = [&g](int col, int row) { return g.Cells(col, row); };
    const auto put = [&g](int col, int row, const QString& v) { g.setCells(col, row, v); };
    const auto on = [this](const char* name) {
        const QCheckBox* s = switches.value(QLatin1String(name));
        return s && s->isChecked();
    };
    const QString noBrand = u"Без товарного знака"_s;
    g.beginUpdate();
    for (int r = 1; r < rows; ++r) {
        const QString brand = cell(2, r).trimmed();
        // A blank brand and one that differs from the stock phrase only in case both become
        // noBrand exactly, which the plain comparison for cbBrand below relies on.
        put(2, r, brand.isEmpty() || brand.toLower() == noBrand.toLower() ? noBrand : brand);
        for (int c : {4, 8, 9, 10})
            put(c, r, cell(c, r).trimmed());
        for (int c : {5, 6})
            put(c, r, cell(c, r).trimmed().toUpper());
        put(14, r, u"Техническая карточка"_s);
        // Parts are appended in a fixed order. With only cbMaterial and cbRazmer ticked, "Ботинки"
        // with material "Кожа" and size 40 becomes "Ботинки, кожа, размер 40".
        QString name = cell(1, r).trimmed();
        if (on("cbBrand") && cell(2, r) != noBrand)
            name += u' ' + cell(2, r);
        if (on("cbMaterial"))
            name += u", "_s + cell(8, r).toLower();
        if (on("cbArt"))
            name += u", "_s + cell(3, r).trimmed().toLower() + u' ' + cell(4, r).trimmed();
        if (on("cbRazmer"))
            name += u", размер "_s + cell(7, r).trimmed();
        if (on("cbColor"))
            name += u", цвет "_s + cell(6, r).trimmed().toLower();
        // The country goes into the name as the client wrote it, since the cell is turned into a
        // code only after this.
        if (on("cbCountry") && !cell(12, r).trimmed().isEmpty())
            name += u", "_s + cell(12, r).trimmed();
        put(1, r, name);
        // A blank country stays blank: every entry of the list "contains" nothing.
        const QString entry =
            NkCardRek::CountryEntryOf(cell(12, r), {{u"АНГЛИЯ"_s, u"СОЕДИНЕННОЕ КОРОЛЕВСТВО"_s}});
        if (!entry.isEmpty())
            put(12, r, entry.contains(u'|') ? NkCardKit::CountryCode(entry) : entry);
    }
    g.endUpdate();
    const int ordered = orderSum(g, true);
    platform::prompt().showMessage(u"Количество кодов в заказе: "_s + QString::number(ordered));
    // Rows of one name become the first of them, with the counts added up.
    g.beginUpdate();
    // Counts of 2, 1 and 3 under the names A, B and A end as 5 for the first A and 1 for B, with
    // the third row's count emptied; the total stays 6.
    for (int r = 1; r < g.RowCount(); ++r) {
        if (cell(0, r).trimmed().isEmpty())
            continue;
        int sum = cell(0, r).trimmed().toInt();
        bool changed = false;
        for (int later = r + 1; later < g.RowCount(); ++later) {
            // Names are compared as composed above, letter case included, so the switches decide
            // which rows count as the same.
            if (cell(1, later) != cell(1, r) || cell(0, later).trimmed().isEmpty())
                continue;
            sum += cell(0, later).trimmed().toInt();
            put(0, later, QString());
            changed = true;
        }
        if (changed)
            put(0, r, QString::number(sum));
    }
    // Going from the bottom up keeps the numbers of the rows still to be visited, which a deletion
    // would shift. Rows that came without a count go too.
    for (int r = g.RowCount() - 1; r >= 1; --r)
        if (cell(0, r).isEmpty())
            g.deleteRow(r);
    g.endUpdate();
    const int after = orderSum(g, false);
    platform::prompt().showMessage(u"Количество кодов в заказе клиента: "_s + QString::number(ordered) +
                                   u"\r\nКоличество кодов  после  обработки: "_s + QString::number(after));
    AutoSizeSgNK(0);
    // The names now hold the appended parts, and a second run would append them again.
    sbCheck->hide();
    lbItog->setText(QString::number(g.RowCount() - 1));
    platform::prompt().showMessage(u"Сохраните таблицу для последующей работы"_s);
}

void TNC_shoes_frm::sbPereborClick()
{
    const auto title = [this](int col) { return col < sgNK->ColCount() ? sgNK->Cells(col, 0) : QString(); };
    // Titles are taken before the kit's match and written back after it; a column that does not
    // exist gives an empty title.
    const QString gtin = title(13), id = title(22);
    TNkCardForm::sbPereborClick();
    sgNK->setCells(13, 0, gtin);
    sgNK->setCells(22, 0, id);
    sgNK->setCells(14, 0, u"Признак"_s);
    sbCheck->hide();
}
