/*
 * Runs the write-off page: builds its fields, checks them and sends the codes of the main grid to
 * the operator. A click on the send button goes through CheckKill, which gives back a copy of the
 * values, then the codes are copied, the user is asked, and the document is built from the two
 * copies. The rules and messages are in WriteOff; the tab's part is to read the widgets and mark
 * the one that failed.
 */
#include "documents/WriteoffTab.h"

#include "common/ExchangeLog.h"
#include "common/Shoes.h"
#include "documents/DocumentTabKit.h"
#include "documents/WriteOff.h"
#include "operator/DocSubmission.h"
#include "operator/OperatorSession.h"
#include "platform/Guarded.h"
#include "platform/StringGrid.h"
#include "platform/Wait.h"
#include "platform/Widgets.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace Qt::StringLiterals;
using namespace DocumentTabKit;

void TWriteoffTab::buildWriteoffTab(QTabWidget* pages)
{
    QWidget* main = mainForm();
    tsWriteoff = tab(pages, "tsWriteoff", u"Списание"_s);
    auto* f = new QFormLayout(tsWriteoff);
    DocKill = platform::controls::edit(tsWriteoff, "DocKill");
    DocKill->setToolTip(u"Номер первичного документа в Вашей товароучетной системе"_s);
    DateKill = date(tsWriteoff, "DateKill");
    cbReason = platform::controls::list(
        tsWriteoff, "cbReason",
        {u"Выбытие до обязательности маркировки"_s, u"Повреждение / брак"_s, u"Уничтожение"_s, u"Утрата"_s});
    cbReason->setCurrentIndex(1);
    cbVidAkt = platform::controls::list(tsWriteoff, "cbVidAkt", {WriteOff::kActKind, WriteOff::kOtherKind});
    cbVidAkt->setToolTip(u"Вид первичного документа"_s);
    cbVidAkt->setCurrentIndex(0);
    edNamePD = platform::controls::edit(tsWriteoff, "edNamePD");
    edNamePD->setToolTip(u"Наименование первичного документа "_s);
    // Matches the kind chosen just above. The signal connected below comes from the user's choice
    // alone, so the first state has to be set by hand.
    edNamePD->hide();
    f->addRow(u"Причина списания:"_s, cbReason);
    f->addRow(u"Документ №"_s, DocKill);
    f->addRow(u"Дата док."_s, DateKill);
    f->addRow(u"Вид документа:"_s, cbVidAkt);
    f->addRow(edNamePD);
    const CommandRow r = commandRow(tsWriteoff, "sbKillXml", u"Отправить в ГИС МТ"_s, "sbKill");
    sbKillXml = r.file;
    sbKill = r.send;
    // The file button carries no command; shown, its caption and width would lie over
    // the send button.
    sbKillXml->hide();
    appendToTab(tsWriteoff, r.row);

    QObject::connect(sbKill, &QPushButton::clicked, main, platform::guarded([this] { sbKillClick(); }));
    QObject::connect(DocKill, &QLineEdit::textChanged, main, platform::guarded([this] { DocKillChange(); }));
    // activated, unlike currentIndexChanged, is not emitted when code sets the index; code that
    // changes the kind has to call cbVidAktSelect itself.
    QObject::connect(cbVidAkt, qOverload<int>(&QComboBox::activated), main,
                     platform::guarded([this] { cbVidAktSelect(); }));
}

void TWriteoffTab::applyWriteoffGroup(const GroupTables::Layout& g)
{
    setTabShown(tsWriteoff, !g.hideWriteoff);
}

void TWriteoffTab::sbKillClick()
{
    const std::optional<WriteOff::Fields> f = CheckKill();
    if (!f)
        return;
    // The codes are taken before the question, from column 1 and from row 0, as this grid has no
    // title row.
    QStringList codes;
    codes.reserve(sgKod->RowCount());
    for (int r = 0; r < sgKod->RowCount(); ++r)
        codes << sgKod->Cells(1, r);
    if (!platform::prompt().confirmCenter(u"Вы уверены, что хотите отправить документ в ГИС МТ?"_s,
                                          platform::MsgType::Warning))
        return;
    platform::ScopedHourglass busy;
    // Events handled here can change the tab, but no longer the values and codes already copied.
    platform::pumpEvents();
    DocSubmission::CreateDocTrueApi({.document = Shoes::JsonKill(*f, codes),
                                     .type = u"WRITE_OFF"_s,
                                     .group = Shoes::KodTG,
                                     .token = Shoes::TokenCRPT,
                                     .signer = SUZ_Unit::ChosenSigner(),
                                     .log = SUZ_Unit::LogEnabled()});
}

std::optional<WriteOff::Fields> TWriteoffTab::CheckKill()
{
    using WriteOff::Field;
    // Filled by position: the order must follow the members of Fields, where several neighbours
    // are strings and a swap would still compile.
    const WriteOff::Fields f{INN_CZ->text(),   cbReason->currentText(), cbVidAkt->currentText(),
                             edNamePD->text(), DateKill->date(),        DocKill->text()};
    const WriteOff::CheckResult r = WriteOff::CheckKill(f);
    // A passed check has Field::None, which gives a null pointer, so nothing is painted or
    // focused.
    QWidget* field = r.focus == Field::INN_CZ     ? static_cast<QWidget*>(INN_CZ)
                     : r.focus == Field::DocKill  ? DocKill
                     : r.focus == Field::edNamePD ? edNamePD
                                                  : nullptr;
    if (field) {
        if (r.pale)
            Shoes::PaintRequired(field, true);
        field->setFocus();
    }
    if (!r.ok)
        return std::nullopt;
    return f;
}

void TWriteoffTab::DocKillChange()
{
    Shoes::PaintRequired(DocKill, DocKill->text().isEmpty());
}

void TWriteoffTab::cbVidAktSelect()
{
    // Hiding keeps the typed name; JsonKill leaves it out for the other kind, so it cannot slip
    // into the document.
    edNamePD->setVisible(cbVidAkt->currentText() == WriteOff::kOtherKind);
}
