/*
 * Builds the page for customs-code documents and carries the user's choice through to a file or a
 * sent document. The text of cBoxATK decides which controls show, what CheckATK demands and which
 * document is built. Both the file and the send button pass CheckATK first; the document methods
 * rely on that and do not check again. INN and customs code are read afresh from their fields at
 * each step, and product codes come from gridCodes. A complete customs code, picked or typed, is
 * also put into the sgKod grid.
 */
#include "aggregation/AggregationDocs.h"
#include "aggregation/AggregationPart.h"
#include "aggregation/Atk.h"

#include "common/MainHelpers.h"
#include "common/Shoes.h"
#include "operator/SUZ_Form.h"
#include "platform/AtomicFile.h"
#include "platform/Guarded.h"
#include "platform/KeyFilter.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QColor>
#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using platform::controls::button;

namespace {
const QColor kLightRed(255, 221, 221);
// These texts are both the list entries and the values the handlers compare with, so a change here
// reaches both together.
const QString kFormation = u"Формирование АТК"_s;
const QString kTransformation = u"Трансформация АТК"_s;
const QString kDisaggregation = u"Расформирование АТК"_s;
} // namespace

// The page opens on formation, which needs no existing code, so the two code panels start hidden.
// That is set by hand here because setCurrentIndex does not raise activated, and cBoxATKChange
// would not run.
void TAggregationPart::buildAtkTab(QTabWidget* pages)
{
    TabSheet9 = platform::make<QWidget>(pages, "TabSheet9");
    pages->addTab(TabSheet9, u"АТК"_s);
    QWidget* page = TabSheet9;
    auto* v = new QVBoxLayout(page);

    auto* kind = new QHBoxLayout();
    cBoxATK = platform::controls::list(page, "cBoxATK", {kFormation, kTransformation, kDisaggregation});
    cBoxATK->setCurrentIndex(0);
    kind->addWidget(new QLabel(u"Вид документа: "_s, page));
    kind->addWidget(cBoxATK, 1);
    v->addLayout(kind);

    pKodATK = platform::make<QWidget>(page, "pKodATK");
    auto* code = new QHBoxLayout(pKodATK);
    code->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(u"Выбор АТК: "_s, pKodATK);
    label->setToolTip(u"Агрегированный таможенный код"_s);
    cbATK_A = platform::controls::list(pKodATK, "cbATK_A", {}, true);
    cbATK_A->lineEdit()->setMaxLength(Atk::kLength);
    sbAtkGet = button(pKodATK, "sbAtkGet", u"Запросить ATK"_s);
    code->addWidget(label);
    code->addWidget(cbATK_A, 1);
    code->addWidget(sbAtkGet);
    pKodATK->hide();
    v->addWidget(pKodATK);

    pTipATK = platform::make<QWidget>(page, "pTipATK");
    auto* operation = new QHBoxLayout(pTipATK);
    operation->setContentsMargins(0, 0, 0, 0);
    cbTipATK = platform::controls::list(pTipATK, "cbTipATK", {u"Добавление"_s, u"Изъятие"_s});
    cbTipATK->setCurrentIndex(0);
    operation->addWidget(new QLabel(u"Тип операции: "_s, pTipATK));
    operation->addWidget(cbTipATK, 1);
    pTipATK->hide();
    v->addWidget(pTipATK);

    // The direct-exchange switch places and sizes the two by pixels: no layout.
    auto* row = new QWidget(page);
    row->setFixedHeight(27);
    row->setMinimumWidth(440);
    sbATK_XML = button(row, "sbATK_XML", u"Создать файл"_s);
    sbATK_XML->setGeometry(0, 0, 255, 25);
    btnATK = button(row, "btnATK", u"Отправить в ГИС МТ"_s);
    btnATK->setGeometry(256, 0, 174, 25);
    v->addWidget(row);
    v->addStretch(1);

    QObject::connect(cBoxATK, &QComboBox::activated, page, platform::guarded([this] { cBoxATKChange(); }));
    QObject::connect(sbATK_XML, &QPushButton::clicked, page, platform::guarded([this] { sbATK_XMLClick(); }));
    QObject::connect(btnATK, &QPushButton::clicked, page, platform::guarded([this] { btnATKClick(); }));
    QObject::connect(sbAtkGet, &QPushButton::clicked, page, platform::guarded([this] { sbAtkGetClick(); }));
    // Picking from the list and typing raise different signals, and both lead to cbATK_AChange.
    // Neither fires when the program sets the text.
    QObject::connect(cbATK_A, &QComboBox::activated, page, platform::guarded([this] { cbATK_AChange(); }));
    QObject::connect(cbATK_A->lineEdit(), &QLineEdit::textEdited, page,
                     platform::guarded([this] { cbATK_AChange(); }));
    // The colour follows the text as it stood before the key.
    platform::routeTypedKeys(cbATK_A->lineEdit(), [this](QChar&) { cbATK_AKeyPress(); });
}

// Formation shows the file button with the send button beside it. The other two kinds have no
// file, so the send button takes the whole width, and only transformation also needs the operation
// type.
void TAggregationPart::cBoxATKChange()
{
    const QString kind = cBoxATK->currentText();
    if (kind == kFormation) {
        sbATK_XML->setText(u"Создать файл"_s);
        sbATK_XML->show();
        // Back beside the file button: left where the transformation put it, the
        // send button would cover the file button.
        btnATK->setGeometry(256, btnATK->y(), 174, btnATK->height());
        pKodATK->hide();
        pTipATK->hide();
        return;
    }
    sbATK_XML->hide();
    btnATK->setGeometry(2, btnATK->y(), 430, btnATK->height());
    pKodATK->show();
    pTipATK->setVisible(kind == kTransformation);
}

// Gate for writing the file, for sending and for loading a code into the grid. The INN is tested
// before the code, because the code is judged by the INN it holds. On a fault it tells the user,
// puts the focus on the field concerned and returns false.
bool TAggregationPart::CheckATK()
{
    const QString inn = INN_CZ->text().trimmed();
    if (inn.isEmpty()) {
        Shoes::MessageDlgCenter(u"Вы не указали ИНН участника оборота!"_s, platform::MsgType::Error,
                                platform::Button::OK);
        INN_CZ->setFocus();
        return false;
    }
    if (!Shoes::CheckINN(inn)) {
        Shoes::MessageDlgCenter(u"Введен некорректный ИНН участника оборота"_s, platform::MsgType::Error,
                                platform::Button::OK);
        platform::paintBase(INN_CZ, kLightRed);
        INN_CZ->setFocus();
        return false;
    }
    // A formation document carries no customs code, so the INN is enough.
    if (cBoxATK->currentText() == kFormation)
        return true;
    QString message;
    switch (Atk::check(cbATK_A->currentText().trimmed(), inn)) {
    case Atk::Fault::None:
        return true;
    case Atk::Fault::Empty:
        message = u"Вы не указали АТК, с которым собираетесь работать!"_s;
        break;
    case Atk::Fault::Length:
        message = u"Длина АТК должна быть точно 25 символов"_s;
        break;
    case Atk::Fault::OtherOwner:
        message = u"Вы пытаетесь работать с АТК, принадлежащим другому юр. лицу. Введите свой АТК."_s;
        break;
    }
    platform::prompt().showMessage(message);
    platform::paintBase(cbATK_A, kLightRed);
    cbATK_A->setFocus();
    return false;
}

void TAggregationPart::SaveAtkXml()
{
    // The INN as the documents carry it: a blank typed around it is no part of it.
    const QString inn = INN_CZ->text().trimmed();
    const QString chosen = platform::prompt().saveFile(
        u"Сохранение файла для документа \"Формирование АТК\""_s, u"Файл для загрузки в ЧЗ (*.xml)|*.xml"_s,
        QString(), Atk::proposedFileName(inn, QDate::currentDate()));
    if (chosen.isEmpty())
        return;
    // The dialog may have added the extension already.
    const QString file = platform::withExtension(chosen, u".xml"_s);
    // The codes come from the same gridCodes(false) call as in the sent formation document, so
    // both carry the same list.
    if (!platform::writeFileAtomically(file, Atk::formationXml(inn, gridCodes(false)))) {
        platform::prompt().showMessage(u"Ошибка создания файла"_s);
        return;
    }
    platform::prompt().showMessage(u"Документ для формирования АТК успешно записан в файл  "_s + chosen);
}

void TAggregationPart::sbATK_XMLClick()
{
    if (CheckATK())
        SaveAtkXml();
}

void TAggregationPart::btnATKClick()
{
    if (!CheckATK())
        return;
    // The "T" of "МT" is a Latin letter in the question users know.
    if (!platform::prompt().confirmCenter(u"Вы уверены, что хотите отправить документ в ГИС МT?"_s))
        return;
    // The hourglass starts after the question is answered and ends with the method, also when
    // sending throws.
    platform::ScopedHourglass busy;
    const QString kind = cBoxATK->currentText();
    if (kind == kFormation)
        JsonAtkAggregation();
    else if (kind == kTransformation)
        JsonAtkTransformation();
    else
        JsonAtkDisaggregation();
}

void TAggregationPart::JsonAtkAggregation()
{
    sendDocument(Atk::aggregation(INN_CZ->text().trimmed(), gridCodes(false)), u"ATK_AGGREGATION"_s);
}

void TAggregationPart::JsonAtkTransformation()
{
    // Anything but the exact text "Добавление" is sent as REMOVING, so this literal has to match
    // the entry in cbTipATK.
    sendDocument(Atk::transformation(INN_CZ->text().trimmed(), cbATK_A->currentText().trimmed(),
                                     cbTipATK->currentText() == u"Добавление"_s, gridCodes(false)),
                 u"ATK_TRANSFORMATION"_s);
}

void TAggregationPart::JsonAtkDisaggregation()
{
    // Only the customs code goes out; the grid's product codes play no part in this document.
    sendDocument(Atk::disaggregation(INN_CZ->text().trimmed(), cbATK_A->currentText().trimmed()),
                 u"ATK_DISAGGREGATION"_s);
}

void TAggregationPart::sbAtkGetClick()
{
    if (!fillPackageList(u"ATK"_s, u"Не найдено ни одного агрегированного таможенного кода"_s, cbATK_A))
        return;
    // Called by hand, since filling the list raises neither activated nor textEdited.
    cbATK_AChange();
    platform::paintNormal(cbATK_A);
}

// Runs on each edit, so the length is tested first: ten characters return silently, and only at 25
// can CheckATK show its messages. A code that passes becomes row 0 of sgKod, numbered 1, before
// nViwAgregatClick runs.
void TAggregationPart::cbATK_AChange()
{
    const QString atk = cbATK_A->currentText().trimmed();
    if (atk.size() != Atk::kLength || !CheckATK())
        return;
    btnClearClick();
    sgKod->setCells(0, 0, u"1"_s);
    sgKod->setCells(1, 0, atk);
    nViwAgregatClick();
    refreshCommandState();
}

// Judges the raw length alone; whether the code belongs to the INN is left to CheckATK.
void TAggregationPart::cbATK_AKeyPress()
{
    if (cbATK_A->currentText().size() == Atk::kLength)
        platform::paintNormal(cbATK_A);
    else
        platform::paintBase(cbATK_A, kLightRed);
}
