/*
 * Changes prices and VAT rates in the goods table of EDO_OutForm, from the dialog's own fields or
 * from a price file, and saves a template for such a file. Each change follows one path: the lines
 * are fetched from the form, altered by PriceFile, put back with setLines, and only then
 * recalculated with PereshetNDS and CalkSumm. The dialog keeps no lines of its own, so Cancel has
 * nothing to undo. The cut in percent and the single price exclude each other, which the click
 * handlers of their boxes enforce.
 */
#include "edo/ditTableEDOfrm.h"

#include "common/AppSettings.h"
#include "common/GtinList.h"
#include "common/MainHelpers.h"
#include "common/MainParts.h"
#include "common/Shoes.h"
#include "edo/EDO_OutForm.h"
#include "edo/EdoParties.h"
#include "edo/EdoSettings.h"
#include "edo/EdoTables.h"
#include "edo/PriceFile.h"
#include "edo/UpdLines.h"
#include "platform/AtomicFile.h"
#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"
#include "platform/Guarded.h"
#include "platform/IniFile.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TditTableEDOfrm* ditTableEDOfrm = nullptr;

namespace {

// Asked for afresh at each use, so no copy can fall out of step with the current formats.
QChar sep()
{
    return platform::systemFormats().decimalSeparator;
}

// Empty when the main window or its edit does not exist; callers then have no participant to store
// settings for.
QString participantInn()
{
    return MainParts && MainParts->INN_CZ ? MainParts->INN_CZ->text().trimmed() : QString();
}

// The keys of the one-price edit: digits and backspace pass; "," and "." type the
// decimal separator once; every other character is swallowed. Navigation keys and
// shortcuts pass.
class PriceKeys : public QObject
{
public:
    // The edit is the parent, so it deletes the filter and m_edit cannot outlive its target.
    explicit PriceKeys(QLineEdit* edit) : QObject(edit), m_edit(edit) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Returning false lets a key through and true swallows it. Arrows bring no text, and Ctrl
        // combinations such as copy and paste must reach the edit.
        if (text.isEmpty() || key->modifiers().testFlag(Qt::ControlModifier))
            return false;
        const QChar c = text.at(0);
        // Enter, Tab and Delete can carry a text that is not printable, so they pass here.
        if (!c.isPrint() || platform::isDigitOrBackspace(c))
            return false;
        // Both keys insert the system separator directly into the edit, which sends no new key
        // press through this filter. With a comma as separator, typing "1.5" gives "1,5", and a
        // second point is dropped.
        if ((c == u',' || c == u'.') && !m_edit->text().contains(sep()))
            m_edit->insert(QString(sep()));
        return true;
    }

private:
    QLineEdit* m_edit;
};

} // namespace

TditTableEDOfrm::TditTableEDOfrm(QWidget* parent) : platform::TForm(parent)
{
    using namespace platform::controls;
    setObjectName(u"ditTableEDOfrm"_s);
    setCaption(u"Редактирование данных табличной части УПД"_s);
    auto* v = new QVBoxLayout(this);
    Panel1 = platform::make<QLabel>(this, "Panel1");
    Panel1->setText(u"ВНИМАНИЕ! ИЗМЕНЕНИЯ БУДУТ ПРИМЕНЕНЫ ДЛЯ КАЖДОЙ СТРОКИ В ДОКУМЕНТЕ"_s);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setFrameShape(QFrame::Panel);
    QFont bold = Panel1->font();
    bold.setBold(true);
    Panel1->setFont(bold);
    v->addWidget(Panel1);

    auto* g = new QGridLayout;
    cbPercent = check(this, "cbPercent", u"Уменьшить цену на:"_s);
    edPercent = edit(this, "edPercent");
    edPercent->setText(u"0"_s);
    // Two characters keep the typed number within the 0 to 99 of udPercent.
    edPercent->setMaxLength(2);
    edPercent->setMaximumWidth(40);
    // Holds the number that is applied: SpeedButton1Click reads this box, not edPercent. It is so
    // narrow because edPercent shows the value beside it.
    udPercent = platform::make<QSpinBox>(this, "udPercent");
    udPercent->setRange(0, 99);
    udPercent->setButtonSymbols(QSpinBox::UpDownArrows);
    udPercent->setMaximumWidth(20);
    auto* percentRow = new QHBoxLayout;
    percentRow->addWidget(edPercent);
    percentRow->addWidget(udPercent);
    percentRow->addWidget(new QLabel(u" % "_s, this));
    percentRow->addStretch(1);
    g->addWidget(cbPercent, 0, 0);
    g->addLayout(percentRow, 0, 1);

    cbPriceAll = check(this, "cbPriceAll", u"Установить единую цену: "_s);
    edPriceAll = edit(this, "edPriceAll");
    edPriceAll->setText(UpdLines::zero(sep()));
    edPriceAll->setEnabled(false);
    edPriceAll->setMaximumWidth(100);
    cbPriceNul = check(this, "cbPriceNul", u"Только в строках с нулевой ценой "_s);
    cbPriceNul->setEnabled(false);
    auto* priceRow = new QHBoxLayout;
    priceRow->addWidget(edPriceAll);
    priceRow->addWidget(cbPriceNul);
    priceRow->addStretch(1);
    g->addWidget(cbPriceAll, 1, 0);
    g->addLayout(priceRow, 1, 1);

    cbNalogSt = check(this, "cbNalogSt", u"Установить ставку налога: "_s);
    // The texts are used as they stand: the chosen one goes to SetRate and into the settings, and
    // cbStavkaNdsSelect compares it with без НДС.
    cbStavkaNds = list(this, "cbStavkaNds", {u"без НДС"_s, u"0%"_s, u"5%"_s, u"7%"_s, u"10%"_s, u"22%"_s});
    cbStavkaNds->setCurrentIndex(0);
    cbStavkaNds->setEnabled(false);
    cbNdsVkl = check(this, "cbNdsVkl", u"НДС включен в стоимость"_s);
    cbNdsVkl->setEnabled(false);
    // Hidden to match the first entry, без НДС, which is selected at the start.
    cbNdsVkl->hide();
    auto* rateRow = new QHBoxLayout;
    rateRow->addWidget(cbStavkaNds);
    rateRow->addWidget(cbNdsVkl);
    rateRow->addStretch(1);
    g->addWidget(cbNalogSt, 2, 0);
    g->addLayout(rateRow, 2, 1);
    v->addLayout(g);

    auto* buttons = new QHBoxLayout;
    sbXlsx = button(this, "sbXlsx", u"Сохранить шаблон"_s);
    sbXlsx->setToolTip(u"Сохранить шаблон для загрузки цен"_s);
    sbOpenXls = button(this, "sbOpenXls", u"Загрузить цены из файла"_s);
    sbOpenXls->setToolTip(u"Открыть Excel файл с данными для заказа кодов маркировки"_s);
    SpeedButton1 = button(this, "SpeedButton1", u"Применить"_s);
    // As the default button it can be triggered with Enter while the cursor is still in an edit.
    SpeedButton1->setDefault(true);
    SpeedButton2 = button(this, "SpeedButton2", u"Отмена"_s);
    buttons->addWidget(sbXlsx);
    buttons->addWidget(sbOpenXls);
    buttons->addStretch(1);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SpeedButton2);
    v->addLayout(buttons);

    using platform::guarded;
    // clicked is sent for the user's clicks and not for setChecked, so handlers can change each
    // other's boxes without calling one another in a circle. A handler that needs the other's
    // effects must call it itself.
    connect(cbPercent, &QCheckBox::clicked, this, guarded([this](bool) { cbPercentClick(); }));
    connect(cbPriceAll, &QCheckBox::clicked, this, guarded([this](bool) { cbPriceAllClick(); }));
    connect(cbNalogSt, &QCheckBox::clicked, this, guarded([this](bool) { cbNalogStClick(); }));
    connect(cbStavkaNds, &QComboBox::activated, this, guarded([this](int) { cbStavkaNdsSelect(); }));
    platform::filterTypedKeys(edPercent, [](QChar key) { return platform::isDigitOrBackspace(key); });
    // textEdited reports typing only, so the setText made by the spin box below does not come back
    // here.
    connect(edPercent, &QLineEdit::textEdited, this, guarded([this](const QString&) { edPercentKeyDown(); }));
    connect(udPercent, &QSpinBox::valueChanged, this,
            guarded([this](int value) { edPercent->setText(QString::number(value)); }));
    edPriceAll->installEventFilter(new PriceKeys(edPriceAll));
    // Brings the price into its normal form once the edit is left, not while it is being typed.
    platform::onLeave(edPriceAll, guarded(this, &TditTableEDOfrm::edPriceAllExit));
    connect(SpeedButton1, &QPushButton::clicked, this, guarded(this, &TditTableEDOfrm::SpeedButton1Click));
    connect(SpeedButton2, &QPushButton::clicked, this, guarded(this, &TditTableEDOfrm::SpeedButton2Click));
    connect(sbXlsx, &QPushButton::clicked, this, guarded(this, &TditTableEDOfrm::sbXlsxClick));
    connect(sbOpenXls, &QPushButton::clicked, this, guarded(this, &TditTableEDOfrm::sbOpenXlsClick));
}

// True for a buy-out document. False also when the output form does not exist yet, so it can be
// called at any time.
bool TditTableEDOfrm::vikup() const
{
    return EDO_OutForm && EDO_OutForm->edEDO_id->text() == u"vikupWB";
}

void TditTableEDOfrm::FormActivate()
{
    // Sets the box anew on each call, so an earlier choice by hand is not kept. For a buy-out
    // document VAT counts as included and the user cannot change that.
    cbNdsVkl->setChecked(vikup());
    cbNdsVkl->setEnabled(!vikup());
}

void TditTableEDOfrm::cbPercentClick()
{
    // The one price goes off as if unticked by hand: its edit back to zero and locked.
    if (cbPercent->isChecked() && cbPriceAll->isChecked()) {
        // setChecked does not send clicked, so the handler is called by hand to reset and lock the
        // price fields. The box is already off by then, so that handler takes its else branch and
        // leaves cbPercent ticked.
        cbPriceAll->setChecked(false);
        cbPriceAllClick();
    }
}

void TditTableEDOfrm::cbPriceAllClick()
{
    if (cbPriceAll->isChecked()) {
        edPriceAll->setEnabled(true);
        cbPriceNul->setEnabled(true);
        // The two ways of pricing exclude each other; unticking this box is enough, as its fields
        // are not locked.
        cbPercent->setChecked(false);
    } else {
        // Back to zero, so a later tick does not start from a forgotten price.
        edPriceAll->setText(UpdLines::zero(sep()));
        cbPriceNul->setChecked(false);
        edPriceAll->setEnabled(false);
        cbPriceNul->setEnabled(false);
    }
}

void TditTableEDOfrm::cbNalogStClick()
{
    const bool on = cbNalogSt->isChecked();
    cbStavkaNds->setEnabled(on);
    // The rate must be switched on and the document must not be a buy-out, where the box stays
    // fixed.
    cbNdsVkl->setEnabled(on && !vikup());
}

void TditTableEDOfrm::cbStavkaNdsSelect()
{
    // Only the visibility changes; the tick itself is kept and comes back with the next taxed
    // rate.
    cbNdsVkl->setVisible(cbStavkaNds->currentText() != u"без НДС");
}

void TditTableEDOfrm::edPercentKeyDown()
{
    bool ok = false;
    const int n = edPercent->text().trimmed().toInt(&ok);
    // Without the blocker valueChanged would write the number back into the edit during typing:
    // clearing it would put "0" there at once, and "05" would turn into "5".
    const QSignalBlocker block(udPercent);
    // An empty or unreadable text counts as 0, that is, no cut.
    udPercent->setValue(ok ? n : 0);
}

void TditTableEDOfrm::edPriceAllExit()
{
    edPriceAll->setText(PriceFile::NormalisePrice(edPriceAll->text(), sep()));
}

void TditTableEDOfrm::SpeedButton1Click()
{
    // The form is reached through a global pointer that may be null; then the click does nothing
    // and the dialog stays open.
    TEDO_OutForm* out = EDO_OutForm;
    if (!out)
        return;
    // The changes below are collected in this vector, and the form sees them only through
    // setLines.
    std::vector<UpdLine> lines = out->lines();
    if (cbPriceAll->isChecked()) {
        // Enter on the default button does not move the focus, so the edit may not have been left
        // yet; the price is normalised here before it is used.
        edPriceAllExit();
        PriceFile::SetOnePrice(lines, edPriceAll->text(), cbPriceNul->isChecked(), sep());
    }
    if (cbPercent->isChecked())
        PriceFile::CutPrices(lines, udPercent->value(), sep());
    if (cbNalogSt->isChecked()) {
        PriceFile::SetRate(lines, cbStavkaNds->currentText(), cbNdsVkl->isChecked());
        // The rate and the "included" flag are remembered per participant, so without an INN they
        // apply to this document only.
        if (const QString inn = participantInn(); !inn.isEmpty()) {
            AppSettings::write(inn, AppSettings::nameOf(EdoSettings::SnoWB), cbStavkaNds->currentText());
            AppSettings::write(inn, AppSettings::nameOf(EdoSettings::SnoWBvkl),
                               cbNdsVkl->isChecked() ? u"1"_s : u"0"_s);
        }
    }
    out->setLines(lines);
    // Row 0 holds the titles, so goods start at 1. This must follow setLines, because the rows are
    // recalculated from the new prices and rates, and come before CalkSumm, which sums up the
    // result.
    for (int r = 1; r < out->sgEDO->RowCount(); ++r)
        out->PereshetNDS(r);
    out->CalkSumm();
    out->MinGridColumn(out->sgEDO);
    accept();
}

void TditTableEDOfrm::SpeedButton2Click()
{
    reject();
}

void TditTableEDOfrm::sbXlsxClick()
{
    TEDO_OutForm* out = EDO_OutForm;
    if (!out)
        return;
    platform::PromptRequest r;
    r.kind = platform::PromptRequest::Kind::SaveFile;
    r.filter =
        u"Таблица в формате Excel (*.xlsx)|*.xlsx|Текстовый файл (*.txt)|*.txt|CSV-значения разделенные "
        u"запятыми (*.csv)|*.csv"_s;
    r.fileName = u"Шаблон для загрузки цен в УПД"_s;
    const platform::PromptAnswer a = platform::prompt().ask(r);
    if (a.files.isEmpty())
        return;
    QString file = a.files.first();
    const QString suffix = QFileInfo(file).suffix().toLower();
    // choice counts the filters from 0, so 1 is txt and 2 is csv. A typed suffix counts too:
    // prices.csv is written as text even with the Excel filter selected.
    const bool text = a.choice == 1 || a.choice == 2 || suffix == u"txt" || suffix == u"csv";
    // Only a name without a suffix gets one: "prices" with choice 2 becomes prices.csv, with
    // choice 0 prices.xlsx.
    if (suffix.isEmpty())
        file += text ? (a.choice == 2 ? u".csv"_s : u".txt"_s) : u".xlsx"_s;
    const std::vector<UpdLine> lines = out->lines();
    if (text) {
        QByteArray bytes;
        // The text form is windows-1251 with CR LF after each line, including the last.
        for (const QString& line : PriceFile::TemplateTextLines(lines))
            bytes += platform::toCp1251(line) + "\r\n";
        if (!platform::writeFileAtomically(file, bytes)) {
            platform::prompt().showMessage(u"Ошибка создания файла"_s);
            return;
        }
        EDO_OUT::MessageDlgCenter(u"Шаблон для заполнения сохранен в файл  "_s + file,
                                  platform::MsgType::Information, platform::Button::OK);
        return;
    }
    bool written = false;
    {
        // The inner block ends the hourglass before the result message opens.
        platform::ScopedHourglass hourglass;
        const platform::StringGrid* g = out->sgEDO;
        PriceFile::TemplateWidths w;
        // The first six columns are copied by position, the other three by their named index, so
        // the template gets the widths of the grid on screen.
        for (int c = 0; c < 6; ++c)
            w.col[c] = g->ColWidths(c);
        w.ozonId = g->ColWidths(colOzonId);
        w.productCode = g->ColWidths(colCode);
        w.article = g->ColWidths(colArticle);
        platform::pumpWait(1000);
        written = PriceFile::WriteTemplateXlsx(file, g->Cells(colGtin, 0), w, lines);
    }
    if (written)
        EDO_OUT::MessageDlgCenter(u"Шаблон для заполнения сохранен в файл  "_s + file,
                                  platform::MsgType::Information, platform::Button::OK);
    else
        EDO_OUT::MessageDlgCenter(u"Не удалось сохранить шаблон "_s + file, platform::MsgType::Error,
                                  platform::Button::OK);
}

// Reads the first sheet, applies its prices and recalculates the changed lines. False leaves the
// form untouched; the reason in why comes from the reader, so it is not set when the form itself
// is absent. Totals and closing are left to the caller, see afterFile.
bool TditTableEDOfrm::ApplyPriceFile(const QString& fileName, QString* why)
{
    TEDO_OutForm* out = EDO_OutForm;
    platform::XlsxSheet sheet;
    if (!out || !platform::readXlsxFirstSheet(fileName, sheet, why))
        return false;
    std::vector<UpdLine> lines = out->lines();
    const std::vector<int> changed = PriceFile::ApplySheetPrices(lines, sheet, sep());
    out->setLines(lines);
    for (int i : changed)
        out->PereshetNDS(i + 1);
    // For this buyer the product ids and article codes of the lines are also stored by GTIN, for
    // later documents.
    if (out->edClientINN->text() == QLatin1String(EDO_OUT::kOzonInn)) {
        // Both files are named only from an INN that passes the INN check.
        const QString inn = participantInn();
        const QString caption =
            MainParts && MainParts->cbGrupp ? MainParts->cbGrupp->currentText() : QString();
        QStringList files;
        // An empty name means there is no such file to write, so it is left out before any ini
        // object is made.
        for (const QString& file :
             {EdoSettings::ozonFile(inn), GtinList::storeFile(caption, Shoes::KodTG, inn)})
            if (!file.isEmpty())
                files << file;
        for (const QString& path : files) {
            MyIniFiles::TIniFile ini(path);
            // Fetched again from the form, after setLines and the recalculation. A line without a
            // GTIN has no section to be stored under.
            for (const UpdLine& line : out->lines()) {
                const QString gtin = line[colGtin].trimmed();
                if (gtin.isEmpty())
                    continue;
                QList<std::pair<QString, QString>> values;
                // Only filled cells are collected, so a blank one does not overwrite a value
                // stored earlier.
                if (const QString id = line[colOzonId].trimmed(); !id.isEmpty())
                    values.append({AppSettings::nameOf(EdoSettings::OzonId), id});
                if (const QString art = line[colCode].trimmed(); !art.isEmpty())
                    values.append({AppSettings::nameOf(EdoSettings::OzonArt), art});
                if (!values.isEmpty())
                    ini.WriteStrings(gtin, values);
            }
        }
    }
    return true;
}

// The common end of both file branches. It uses the form without a null test, so the caller must
// have checked it. accept() closes the dialog, so it comes last.
void TditTableEDOfrm::afterFile()
{
    TEDO_OutForm* out = EDO_OutForm;
    out->CalkSumm();
    out->TitleSgEDO();
    out->MinGridColumn(out->sgEDO);
    accept();
}

void TditTableEDOfrm::sbOpenXlsClick()
{
    TEDO_OutForm* out = EDO_OutForm;
    if (!out)
        return;
    const QString file = platform::prompt().openFile(
        u"Выбор файла с данными для УПД"_s,
        u"Файл c ценами Excel(*.xlsx)|*.xlsx|Текстовый файл c ценами (*.txt)|*.txt|CSV-значения разделенные "
        u"запятыми с ценами (*.csv)|*.csv"_s,
        AppSettings::read(EdoSettings::PathUPD));
    if (file.isEmpty())
        return;
    // Saved before the file is read, so the folder is remembered even when reading fails.
    AppSettings::write(EdoSettings::PathUPD, QFileInfo(file).absolutePath());
    const QString suffix = QFileInfo(file).suffix().toLower();
    // The suffix decides, not the filter chosen in the prompt; any suffix but txt and csv is read
    // as a workbook.
    if (suffix == u"txt" || suffix == u"csv") {
        QStringList text;
        if (!PriceFile::ReadTextLines(file, text)) {
            platform::prompt().showMessage(u"Не удалось открыть файл с ценами"_s);
            // A failure returns before afterFile, so the dialog stays open with the lines
            // unchanged and another file can be chosen.
            return;
        }
        std::vector<UpdLine> lines = out->lines();
        const std::vector<int> priced = PriceFile::ApplyTextPrices(lines, text, sep());
        out->setLines(lines);
        // Only the lines that got a price are recalculated, with the same shift from line index to
        // grid row as in ApplyPriceFile. The text branch stores no product ids.
        for (int i : priced)
            out->PereshetNDS(i + 1);
    } else if (QString why; !ApplyPriceFile(file, &why)) {
        EDO_OUT::MessageDlgCenter(
            platform::xlsxReadFailure(why, u"Ошибка! Не удалось открыть файл с ценами"_s),
            platform::MsgType::Error, platform::Button::OK);
        return;
    }
    afterFile();
}
