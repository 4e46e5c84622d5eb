#include "catalogue/autofluids/NC_autofluids_frm.h"

#include "catalogue/autofluids/AutofluidsProfile.h"
#include "catalogue/core/NkCardKit.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStringListModel>

using namespace Qt::StringLiterals;
using platform::guarded;

TNC_autofluids_frm* NC_autofluids_frm = nullptr;

namespace {

void setItems(QComboBox* box, const QStringList& items, const QString& text)
{
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(items);
    box->setEditText(text);
}

// An open list box whose suggestions while typing are a list of their own.
NkDropDownBox* suggesting(QWidget* page, const char* name)
{
    auto* box = platform::make<NkDropDownBox>(page, name);
    box->setEditable(true);
    box->setCompleter(new QCompleter(new QStringListModel(box), box));
    box->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    return box;
}

void setSuggestions(QComboBox* box, const QStringList& items)
{
    if (auto* model = qobject_cast<QStringListModel*>(box->completer()->model()))
        model->setStringList(items);
}

// The box keeps only its text, selected.
void narrowToText(QComboBox* box)
{
    const QString text = box->currentText();
    setItems(box, {text}, text);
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
    acbAntifriz->hide();
    // The antifreeze class raises the kind box's handlers, as its drop-down and choice.
    acbAntifriz->onDropDown = [this] { cbTipTNVedDropDown(); };
    AcCbBox = suggesting(page, "AcCbBox");
    AcCbBox->onDropDown = [this] { AcCbBoxDropDown(); };
    edVolume = platform::controls::edit(page, "edVolume");
    edVolume->setMaxLength(50);
    cbEi = platform::controls::list(page, "cbEi", p.list(u"units"_s));
    cbEi->setCurrentIndex(1);
    mSostav = platform::make<QPlainTextEdit>(page, "mSostav");
    cbAutoRD = platform::controls::check(tsDop, "cbAutoRD",
                                         u"Автоприкрепление сведений по РД к кодам идентификации"_s);
    cbAutoRD->setChecked(true);
    finishBuild();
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
    platform::routeTypedKeys(edVolume, [this](QChar& key) { NkCardKit::DecimalKey(key, edVolume->text()); });
}

void TNC_autofluids_frm::FormShow()
{
    const bool first = FirstShow;
    TNkCardForm::FormShow();
    if (!first)
        return;
    ModeNK = u"AL"_s;
    // Each list also becomes its box's suggestions, once.
    setSuggestions(cbTipTNVed, unitList(u"ListTipTNVed"_s));
    ACcbVid->setCompleter(new QCompleter(unitList(u"ListVid"_s), ACcbVid));
    setSuggestions(AcCbBox, unitList(u"ListUpakMaterial"_s));
    cbTipTNVed->setEditText(u"МАСЛО МОТОРНОЕ"_s);
    ACcbVid->setEditText(u"КАНИСТРА"_s);
    AcCbBox->setEditText(u"ПОЛИЭТИЛЕНТЕРЕФТАЛАТ (ПЭТ/ПЭТФ)"_s);
    FillTnvedGroup(2710);
    UpdateMemo();
}

void TNC_autofluids_frm::cbTnved_GChange()
{
    bool ok = false;
    const int heading = edTNVED->currentText().left(4).toInt(&ok);
    FillTnvedGroup(ok ? heading : 0);
}

void TNC_autofluids_frm::FillTnvedGroup(int heading)
{
    const NkProfile::Profile& p = profile();
    acOKPD->clear();
    cbKategoriya->clear();
    setItems(cbTipTNVed, {}, cbTipTNVed->currentText());
    setSuggestions(cbTipTNVed, {});
    QStringList& kinds = unitList(u"ListTipTNVed"_s);
    kinds.clear();
    m_functions.clear();
    setSuggestions(acbFunction, {});
    const QString key = QString::number(heading);
    const QString box = p.maps.value(u"gradeBox"_s).value(key);
    if (!box.isEmpty()) {
        acOKPD->addItems(p.list(u"okpd2 "_s + key));
        cbKategoriya->addItems(p.list(u"categories "_s + key));
        kinds = p.list(u"kinds "_s + key);
        m_functions = p.list(u"functions "_s + key);
        setSuggestions(acbFunction, m_functions);
        cbTipTNVed->setEditText(p.maps.value(u"kindText"_s).value(key));
        acbFunction->setEditText(p.maps.value(u"functionText"_s).value(key));
        const bool grade = box == "grade"_L1;
        accbSyrie->setVisible(grade);
        acbAntifriz->setVisible(!grade);
    }
    acOKPD->setCurrentIndex(-1);
    cbKategoriya->setCurrentIndex(cbKategoriya->count() > 0 ? 0 : -1);
}

void TNC_autofluids_frm::edTNVEDSelect()
{
    cbTnved_GChange();
    edTNVED->setToolTip(edTNVED->currentText());
    edTNVED->lineEdit()->setCursorPosition(0);
    edTNVED->setPalette(QPalette());
    setSuggestions(cbTipTNVed, unitList(u"ListTipTNVed"_s));
}

void TNC_autofluids_frm::cbTipTNVedDropDown()
{
    setItems(cbTipTNVed, unitList(u"ListTipTNVed"_s), cbTipTNVed->currentText());
}

void TNC_autofluids_frm::cbTipTNVedSelect()
{
    narrowToText(cbTipTNVed);
    UpdateMemo();
}

void TNC_autofluids_frm::AcCbBoxDropDown()
{
    setItems(AcCbBox, unitList(u"ListUpakMaterial"_s), AcCbBox->currentText());
}

void TNC_autofluids_frm::acbFunctionDropDown()
{
    setItems(acbFunction, m_functions, acbFunction->currentText());
}
