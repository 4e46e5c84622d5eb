/*
 * Fits the shared card form to vehicle fluids: it adds editors for the kind, grade, measure,
 * composition and excise, and hooks its own work into the kit's steps for composing, checking,
 * writing, loading and clearing a card. The first four digits of the TN VED code drive the lists:
 * edTNVEDSelect() goes through cbTnved_GChange() to FillTnvedGroup(), which refills kinds,
 * functions, OKPD2 codes and categories. Table cells are addressed by column number, so writing
 * and loading must agree on the numbers.
 */
#include "catalogue/autofluids/NC_autofluids_frm.h"

#include "catalogue/autofluids/AutofluidsProfile.h"
#include "catalogue/core/NK_ALL.h"
#include "catalogue/core/NkCardAnswers.h"
#include "catalogue/core/NkCardKit.h"
#include "catalogue/core/NkEditorTools.h"
#include "common/Hosts.h"
#include "platform/Cp1251.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Prompt.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QUrl>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_autofluids_frm* NC_autofluids_frm = nullptr;

namespace {

// An open list box whose drop-down list is refilled as it opens.
NkDropDownBox* suggesting(QWidget* page, const char* name)
{
    auto* box = platform::make<NkDropDownBox>(page, name);
    box->setEditable(true);
    return box;
}

// The box keeps only its text, selected.
void narrowToText(QComboBox* box)
{
    // The text is taken before the list is replaced by that single entry. For cbTipTNVed and
    // AcCbBox the full list comes back at the next opening, through their onDropDown handlers.
    const QString text = box->currentText();
    NkCardKit::SetItems(box, {text}, text);
    box->setCurrentIndex(0);
}

} // namespace

TNC_autofluids_frm::TNC_autofluids_frm(QWidget* parent) : TNkCardForm(AutofluidsProfile::make(), parent)
{
    const NkProfile::Profile& p = profile();
    QWidget* page = TabSheet1;
    cbTipTNVed = suggesting(page, "cbTipTNVed");
    cbTipTNVed->onDropDown = [this] { cbTipTNVedDropDown(); };
    acbFunction = suggesting(page, "acbFunction");
    acbFunction->onDropDown = [this] { acbFunctionDropDown(); };
    acOKPD = platform::controls::list(tsDop, "acOKPD");
    pSyrie = platform::make<QFrame>(page, "pSyrie");
    accbSyrie = platform::controls::list(pSyrie, "accbSyrie", p.list(u"grades"_s), true);
    accbSyrie->setToolTip(u"Допустим ввод собственных марок продукции"_s);
    accbSyrie->setEditText(QString());
    acbAntifriz = suggesting(pSyrie, "acbAntifriz");
    acbAntifriz->addItems(p.list(u"antifreeze"_s));
    // The grade box and the antifreeze box share one panel, and FillTnvedGroup() shows one and
    // hides the other by the heading.
    acbAntifriz->hide();
    // The antifreeze class raises the kind box's handlers, as its drop-down and choice.
    acbAntifriz->onDropDown = [this] { cbTipTNVedDropDown(); };
    AcCbBox = suggesting(page, "AcCbBox");
    AcCbBox->onDropDown = [this] { AcCbBoxDropDown(); };
    // The source is a function, not a copy of the list, so suggestions follow m_functions after
    // each change of heading.
    suggestFrom(acbFunction, [this] { return m_functions; });
    edVolume = platform::controls::edit(page, "edVolume");
    edVolume->setMaxLength(50);
    cbEi = platform::controls::list(page, "cbEi", p.list(u"units"_s));
    cbEi->setCurrentIndex(1);
    mSostav = platform::make<QPlainTextEdit>(page, "mSostav");
    cbAutoRD = platform::controls::check(tsDop, "cbAutoRD",
                                         u"Автоприкрепление сведений по РД к кодам идентификации"_s);
    cbAutoRD->setChecked(true);
    acbAkciz = platform::controls::list(page, "acbAkciz", p.list(u"excise"_s));
    acbAkciz->setCurrentIndex(1);
    finishBuild();
    // The fluid form's own name of the card menu's "Подписать".
    N4->setObjectName(u"nPubKart"_s);
    hideEditorsNotLaidOut();
    ckbMy->setText(u"Самостоятельное указание наименования"_s);
    cbNotMandat->setText(u"Описывать не обязательные реквизиты"_s);
    // The code's heading is the group: the form has no group box in use.
    cbTnved_G->hide();
    {
        const QSignalBlocker quiet(edTNVED);
        edTNVED->clear();
        edTNVED->addItems(p.list(u"codes"_s));
        edTNVED->setCurrentIndex(0);
        edTNVED->lineEdit()->setCursorPosition(0);
    }
    // activated comes from the user's choice only. Code that sets the index itself must call the
    // handler too, as loadHead() does.
    connect(edTNVED, &QComboBox::activated, this, guarded([this](int) { edTNVEDSelect(); }));
    connect(cbTipTNVed, &QComboBox::activated, this, guarded([this](int) { cbTipTNVedSelect(); }));
    connect(acbAntifriz, &QComboBox::activated, this, guarded([this](int) { cbTipTNVedSelect(); }));
    connect(ACcbVid, &QComboBox::activated, this, guarded([this](int) { narrowToText(ACcbVid); }));
    connect(AcCbBox, &QComboBox::activated, this, guarded([this](int) { narrowToText(AcCbBox); }));
    // Without conformity requirements no permit goes with the codes; with them the
    // auto-attach box is ticked again.
    connect(cbNoSert, &QCheckBox::clicked, this, guarded([this] {
                cbAutoRD->setChecked(!cbNoSert->isChecked());
                cbAutoRD->setVisible(!cbNoSert->isChecked());
            }));
    edTNVED->installEventFilter(this);
    // The kit's name is already in mmNK when nameMeasure() appends the volume or weight to it.
    onStep(Step::ComposeName, At::After, [this](StepRun&) { nameMeasure(); });
    onStep(Step::CheckCard, At::Before, [this](StepRun& run) { checkUnitCard(run); });
    onStep(Step::WriteRow, At::After, [this](StepRun& run) { writeOwnColumns(run.row); });
    // Loading is hooked on both sides of the kit's step. loadHead() sets the code first, and that
    // refills the lists and writes default kind and function texts; loadOwnColumns() then puts the
    // row's values over those defaults. In the other order the defaults would replace the row's
    // values.
    onStep(Step::LoadRow, At::Before, [this](StepRun& run) { loadHead(run.row); });
    onStep(Step::LoadRow, At::After, [this](StepRun& run) { loadOwnColumns(run.row); });
    onStep(Step::ClearCard, At::Instead, [this](StepRun&) { clearCard(); });
    // These two signals also fire when code changes the editors, so clearCard() blocks them while
    // it empties the form.
    connect(edVolume, &QLineEdit::textChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    connect(cbEi, &QComboBox::currentTextChanged, this, guarded([this](const QString&) { UpdateMemo(); }));
    platform::routeTypedKeys(edVolume, [this](QChar& key) { NkCardKit::DecimalKey(key, edVolume->text()); });
}

// Keys without text, such as arrows, leave the palette alone. The key is not consumed here: the
// base class still decides what becomes of it.
bool TNC_autofluids_frm::eventFilter(QObject* watched, QEvent* event)
{
    // Installed after the kit's digit filter, so it sees every key before that drops one.
    if (watched == edTNVED && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent*>(event)->text().isEmpty())
        edTNVED->setPalette(QPalette());
    return TNkCardForm::eventFilter(watched, event);
}

namespace {

// Rows under these headings keep the antifreeze class in column 4, other rows the grade. The
// profile's gradeBox map chooses the visible box, so the two must agree.
const QStringList kAntifreezeHeadings{u"3819"_s, u"3820"_s};

// A type the profile does not know gives a null kind and counts as no set.
bool isSet(const NkProfile::Profile& p, const QString& type)
{
    const NkProfile::CardKind* kind = p.cardKind(type);
    return kind && kind->set;
}

// The text as a table cell holds it: characters the code page lacks (the subscript
// digits of grades) become "?".
QString singleByte(const QString& text)
{
    return platform::fromCp1251(platform::toCp1251(text));
}

} // namespace

// A volume of 5 with "л" adds ", объем 5 л" to the name, and 1 with "кг" adds ", вес 1 кг". An
// empty volume, another unit or a name the user writes himself adds nothing.
void TNC_autofluids_frm::nameMeasure()
{
    if (ckbMy->isChecked() || edVolume->text().trimmed().isEmpty())
        return;
    const QString unit = cbEi->currentText();
    QString word;
    if (unit == u"л"_s || unit == u"мл"_s)
        word = u", объем "_s;
    else if (unit == u"г"_s || unit == u"кг"_s)
        word = u", вес "_s;
    else
        return;
    const QSignalBlocker quiet(mmNK);
    // This appends to whatever the memo holds, so it must run once for each newly composed name; a
    // second run would repeat the measure.
    mmNK->setPlainText(mmNK->toPlainText() + word + edVolume->text() + u' ' + unit);
}

// Requires a measure and a composition on cards that are not sets. A refusal shows the message,
// moves the focus to the editor and sets run.ok to false; the other ways out leave run.ok as it
// was.
void TNC_autofluids_frm::checkUnitCard(StepRun& run)
{
    // A missing name or brand is refused first, by the kit's check.
    if (NkCardKit::OneLineTrimmed(mmNK->toPlainText()).isEmpty() ||
        NkCardKit::OneLineTrimmed(ACcbBrand->currentText()).isEmpty() ||
        isSet(profile(), cbTovarGtin->currentText()))
        return;
    const auto refuse = [&](const QString& text, QWidget* at) {
        MessageDlgCenter(text, platform::MsgType::Error, platform::Button::OK);
        at->setFocus();
        run.ok = false;
    };
    // "1,5" becomes "1.5" in the editor itself, and the change composes the name again through
    // textChanged.
    QString volume = edVolume->text();
    volume.replace(u',', u'.');
    if (volume != edVolume->text())
        edVolume->setText(volume);
    if (volume.trimmed().isEmpty())
        return refuse(u"Необходимо указать объем/вес единицы"_s, edVolume);
    // The cleaned text goes back into the memo before the test, so a composition of blanks alone
    // is refused as empty.
    const QString composition = NkCardKit::OneLineTrimmed(mSostav->toPlainText());
    if (composition != mSostav->toPlainText())
        mSostav->setPlainText(composition);
    if (composition.isEmpty())
        return refuse(u"Необходимо заполнить состав продукта"_s, mSostav);
}

void TNC_autofluids_frm::writeOwnColumns(int row)
{
    // The heading is read from column 0 of the row, so that cell must be filled before this runs.
    const bool antifreeze = kAntifreezeHeadings.contains(sgNK->Cells(0, row));
    sgNK->setCells(4, row,
                   antifreeze ? acbAntifriz->currentText().trimmed()
                              : singleByte(accbSyrie->currentText().trimmed()));
    // An excise entry that starts with 640 is cut to the bare code; loadOwnColumns() turns the
    // code back into the entry.
    const QString excise = acbAkciz->currentText().trimmed();
    sgNK->setCells(13, row, excise.startsWith(u"640"_s) ? u"640"_s : excise);
    if (!cbNotMandat->isChecked())
        return;
    // Twelve characters is the length of a code such as 19.20.29.110. A shorter text leaves the
    // cell as it was.
    const QString okpd = acOKPD->currentText().trimmed();
    if (okpd.size() > 11)
        sgNK->setCells(12, row, okpd.left(12));
    // The auto-attach answer is written only when at least one of the three permit numbers is
    // filled in.
    if (!edSGR->text().trimmed().isEmpty() || !edDS->text().trimmed().isEmpty() ||
        !edSS->text().trimmed().isEmpty())
        sgNK->setCells(24, row, cbAutoRD->isChecked() ? u"ДА"_s : u"НЕТ"_s);
}

void TNC_autofluids_frm::sbCorrectClick()
{
    const int row = sgNK->Row();
    if (row < 1 || row >= sgNK->RowCount())
        return;
    const QString country = ACcbCountry->currentText().trimmed();
    // The old row is copied before the base class writes over it, so blank cells can be restored
    // below. value() gives an empty string for a column the copy lacks.
    const QStringList kept = sgNK->Rows(row);
    TNkCardForm::sbCorrectClick();
    if (cbNotMandat->isChecked()) {
        // An optional requisite the editors leave blank keeps the row's value.
        for (int col : {18, 19, 20, 21, 22, 23, 24, 25, 26, 27})
            if (col < sgNK->ColCount() && sgNK->Cells(col, row).isEmpty())
                sgNK->setCells(col, row, kept.value(col));
    }
    // The country sits on the first page: it is the card's whether or not the optional
    // requisites are described.
    if (sgNK->Cells(16, row).isEmpty())
        sgNK->setCells(16, row, kept.value(16));
    // An entry of the country list carries "|". Text without it is reported and the row's former
    // country returns, which is why this comes after the cell has been written.
    if (!country.isEmpty() && !country.contains(u'|')) {
        platform::prompt().showMessage(profile().text(u"countryUnlisted"_s));
        sgNK->setCells(16, row, kept.value(16));
    }
    // Run after the restoring above, so that a permit in the editors puts its own ДА or НЕТ over
    // the kept value of column 24.
    writeOwnColumns(row);
    // Here column 12 is written whether or not the optional requisites are described, and a blank
    // box empties the cell.
    sgNK->setCells(12, row, acOKPD->currentText().trimmed().left(12));
    AutoSizeSgNK(0);
}

void TNC_autofluids_frm::loadHead(int row)
{
    const QString type = sgNK->Cells(15, row).trimmed();
    {
        const QSignalBlocker quiet(cbTovarGtin);
        // Only these two types are taken from a row; any other text leaves the type box without a
        // choice.
        cbTovarGtin->setCurrentIndex(type == u"Единица товара"_s || type == u"Техническая карточка"_s
                                         ? cbTovarGtin->findText(type)
                                         : -1);
    }
    // The index was set with signals blocked, so the type's handler is called by hand, and only
    // when a type was found.
    if (cbTovarGtin->currentIndex() >= 0)
        cbTovarGtinSelect();
    const QString code = sgNK->Cells(11, row).trimmed();
    {
        const QSignalBlocker quiet(edTNVED);
        // Dropping the index clears the edit text, so the code is put in afterwards. A code that
        // is not in the list stays as plain text.
        edTNVED->setCurrentIndex(-1);
        edTNVED->setEditText(code);
        // Entries begin with their code, so the first one starting with the cell's text is chosen.
        // The test for a blank code matters: every string starts with an empty one, and the first
        // entry would be taken.
        for (int i = 0; i < edTNVED->count() && !code.isEmpty(); ++i)
            if (edTNVED->itemText(i).startsWith(code)) {
                edTNVED->setCurrentIndex(i);
                edTNVED->setToolTip(edTNVED->itemText(i));
                break;
            }
    }
    edTNVEDSelect();
}

void TNC_autofluids_frm::loadOwnColumns(int row)
{
    const auto cell = [&](int col) { return sgNK->Cells(col, row).trimmed(); };
    cbTipTNVed->setEditText(cell(3).toUpper());
    // A grade of the list is known by the form the table keeps it in.
    const QString grade = cell(4);
    int at = -1;
    // The search stops at the first match, which decides between grades that differ only in
    // characters the table turns into "?".
    for (int i = 0; i < accbSyrie->count() && at < 0; ++i)
        if (singleByte(accbSyrie->itemText(i)) == grade)
            at = i;
    accbSyrie->setCurrentIndex(at);
    if (at < 0)
        accbSyrie->setEditText(grade);
    // The unit is compared in lower case, so "КГ" selects "кг"; a unit outside these four clears
    // the choice.
    const QString unit = cell(6).toLower();
    cbEi->setCurrentIndex(QStringList{u"мл"_s, u"л"_s, u"г"_s, u"кг"_s}.contains(unit) ? cbEi->findText(unit)
                                                                                       : -1);
    ACcbVid->setEditText(cell(7).toUpper());
    AcCbBox->setEditText(cell(8).toUpper());
    acbFunction->setEditText(cell(9).toUpper());
    // This relies on the order of the profile's excise list: the 640 entry first, the non-excise
    // wording second. Any other text leaves nothing chosen.
    const QString excise = cell(13);
    if (excise == u"640"_s)
        acbAkciz->setCurrentIndex(0);
    else if (excise.compare(u"НЕ ЯВЛЯЕТСЯ ПОДАКЦИЗНЫМ ТОВАРОМ"_s, Qt::CaseInsensitive) == 0)
        acbAkciz->setCurrentIndex(1);
    else
        acbAkciz->setCurrentIndex(-1);
    // An empty cell unticks the box, as anything but ДА does.
    cbAutoRD->setChecked(cell(24).compare(u"ДА"_s, Qt::CaseInsensitive) == 0);
}

// Takes the place of the kit's own clearing, so an editor added to the form has to be emptied here
// as well.
void TNC_autofluids_frm::clearCard()
{
    edGoodId->clear();
    {
        const QSignalBlocker quiet(edVolume);
        edVolume->clear();
    }
    mSostav->clear();
    for (QComboBox* box : {acGtinBox, ACcbBrand, ACcbCountry}) {
        const QSignalBlocker quiet(box);
        box->setEditText(QString());
    }
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QComboBox* box :
         {static_cast<QComboBox*>(cbTovarGtin), static_cast<QComboBox*>(edTNVED), acOKPD, cbKategoriya,
          static_cast<QComboBox*>(cbTipTNVed), accbSyrie, static_cast<QComboBox*>(acbFunction), acbAkciz,
          static_cast<QComboBox*>(ACcbVid), static_cast<QComboBox*>(AcCbBox), cbEi}) {
        const QSignalBlocker quiet(box);
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(QString());
    }
    ckbMy->setChecked(false);
    // The name is cleared last: mSostav and ckbMy changed above with their signals on, and text
    // composed by their handlers would otherwise remain.
    const QSignalBlocker quiet(mmNK);
    mmNK->clear();
}

void TNC_autofluids_frm::FormShow()
{
    // Read before the base call, so a change of the flag there cannot hide that this is the first
    // showing.
    const bool first = FirstShow;
    TNkCardForm::FormShow();
    if (!first)
        return;
    ModeNK = u"AL"_s;
    cbTipTNVed->setEditText(u"МАСЛО МОТОРНОЕ"_s);
    ACcbVid->setEditText(u"КАНИСТРА"_s);
    AcCbBox->setEditText(u"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)"_s);
    FillTnvedGroup(2710);
    // The name is composed once the starting kind, packaging and heading lists are all in place.
    UpdateMemo();
}

void TNC_autofluids_frm::cbTnved_GChange()
{
    bool ok = false;
    // The code "3820000000" gives heading 3820. Text that does not begin with a number gives 0.
    const int heading = edTNVED->currentText().left(4).toInt(&ok);
    FillTnvedGroup(ok ? heading : 0);
}

// Everything is emptied first and filled only if the gradeBox map knows the heading. For an
// unknown heading the lists stay empty, and the grade and antifreeze boxes keep their visibility.
void TNC_autofluids_frm::FillTnvedGroup(int heading)
{
    const NkProfile::Profile& p = profile();
    acOKPD->clear();
    cbKategoriya->clear();
    NkCardKit::SetItems(cbTipTNVed, {}, cbTipTNVed->currentText());
    // A reference to the form's own list, not a copy: cbTipTNVedDropDown() reads the same list
    // when the box opens.
    QStringList& kinds = unitList(u"ListTipTNVed"_s);
    kinds.clear();
    m_functions.clear();
    // The heading is part of the list names in the profile: 2710 reads "kinds 2710", "functions
    // 2710" and so on.
    const QString key = QString::number(heading);
    const QString box = p.maps.value(u"gradeBox"_s).value(key);
    if (!box.isEmpty()) {
        acOKPD->addItems(p.list(u"okpd2 "_s + key));
        cbKategoriya->addItems(p.list(u"categories "_s + key));
        kinds = p.list(u"kinds "_s + key);
        m_functions = p.list(u"functions "_s + key);
        cbTipTNVed->setEditText(p.maps.value(u"kindText"_s).value(key));
        acbFunction->setEditText(p.maps.value(u"functionText"_s).value(key));
        // The value "grade" shows the grade box; any other value that is not empty shows the
        // antifreeze box.
        const bool grade = box == "grade"_L1;
        accbSyrie->setVisible(grade);
        acbAntifriz->setVisible(!grade);
    }
    // Qt selects the first entry when an empty box is filled. The OKPD2 code is set back to no
    // choice, while the category keeps its first entry.
    acOKPD->setCurrentIndex(-1);
    cbKategoriya->setCurrentIndex(cbKategoriya->count() > 0 ? 0 : -1);
}

void TNC_autofluids_frm::edTNVEDSelect()
{
    cbTnved_GChange();
    edTNVED->setToolTip(edTNVED->currentText());
    // A long entry is shown from its start, where the code stands.
    edTNVED->lineEdit()->setCursorPosition(0);
    edTNVED->setPalette(QPalette());
}

void TNC_autofluids_frm::cbTipTNVedDropDown()
{
    NkCardKit::SetItems(cbTipTNVed, unitList(u"ListTipTNVed"_s), cbTipTNVed->currentText());
}

void TNC_autofluids_frm::cbTipTNVedSelect()
{
    // The list is narrowed first, so the name is composed from the text just chosen.
    narrowToText(cbTipTNVed);
    UpdateMemo();
}

void TNC_autofluids_frm::AcCbBoxDropDown()
{
    // FillTnvedGroup() does not touch this list, so the packaging materials do not change with the
    // heading.
    NkCardKit::SetItems(AcCbBox, unitList(u"ListUpakMaterial"_s), AcCbBox->currentText());
}

void TNC_autofluids_frm::acbFunctionDropDown()
{
    // The suggestions for this box read m_functions too, so the open list and the suggestions
    // agree.
    NkCardKit::SetItems(acbFunction, m_functions, acbFunction->currentText());
}
