#include "edo/EDO_OutForm.h"

#include "common/MainParts.h"
#include "common/Shoes.h"
#include "edo/EdoTables.h"
#include "edo/UpdWriter503.h"
#include "platform/StringGrid.h"
#include "platform/Widgets.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TEDO_OutForm* EDO_OutForm = nullptr;

TEDO_OutForm::TEDO_OutForm(QWidget* parent) : platform::TForm(parent)
{
    setObjectName(u"EDO_OutForm"_s);
    setCaption(u"УПД на отгрузку по ЭДО"_s);
    resize(720, 480);
    auto* v = new QVBoxLayout(this);
    edEDO_id = platform::make<QLineEdit>(this, "edEDO_id");
    edEDO_id->setVisible(false);
    edEdoStatus = platform::make<QLineEdit>(this, "edEdoStatus");
    edEdoStatus->setReadOnly(true);
    cbOsu = platform::controls::check(this, "cbOsu", u"ОСУ"_s);
    cbOsu->setToolTip(u"Отгружать по ОСУ (объемно-сортовой учет) "_s);
    cbOsu->setEnabled(false);
    cbOsu->hide();
    cbNameWB = platform::controls::check(this, "cbNameWB", u"Наименования из акта"_s);
    cbNameWB->hide();
    cbMono = platform::controls::check(this, "cbMono", QString());
    cbMono->hide();
    sbPrice = platform::controls::button(this, "sbPrice", u"Загрузка цен из  файла"_s);
    sbPrice->setToolTip(u"Загрузка цен из  файла"_s);
    auto* top = new QHBoxLayout;
    top->addWidget(edEdoStatus, 1);
    top->addWidget(sbPrice);
    v->addLayout(top);
    m_source = new QPlainTextEdit(this);
    m_source->setReadOnly(true);
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    v->addWidget(m_source, 1);
    v->addWidget(new QLabel(u"Коды маркировки:"_s, this));
    m_codes = platform::make<QPlainTextEdit>(this, "mCodes");
    m_codes->setReadOnly(true);
    m_codes->setLineWrapMode(QPlainTextEdit::NoWrap);
    v->addWidget(m_codes, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
}

void TEDO_OutForm::FormShow()
{
    m_source->setPlainText(Shoes::DataText);
    QStringList codes;
    if (MainParts && MainParts->sgKod) {
        const platform::StringGrid& g = *MainParts->sgKod;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            if (!g.Cells(1, r).isEmpty())
                codes << g.Cells(1, r);
    }
    m_codes->setPlainText(codes.join(u'\n'));
}

QStringList TEDO_OutForm::shownCodes() const
{
    return m_codes->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

namespace {

void takeResult(const UpdResult& result, QString& FileName, QString& Text)
{
    FileName = result.fileName;
    Text = result.text;
    if (!result.error.isEmpty())
        EDO_OUT::MessageDlgCenter(result.error, platform::MsgType::Error, platform::Button::OK);
}

} // namespace

void TEDO_OutForm::TextXmlEdo(UpdDocument& doc, QString& FileName, QString& Text)
{
    takeResult(EDO_OUT::TextXmlEdo(doc), FileName, Text);
}

void TEDO_OutForm::TextXmlEdo503(UpdDocument& doc, QString& FileName, QString& Text)
{
    takeResult(EDO_OUT::TextXmlEdo503(doc), FileName, Text);
}
