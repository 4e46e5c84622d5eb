#include "edo/EDO_OutForm.h"

#include "common/Shoes.h"
#include "edo/EdoTables.h"
#include "edo/UpdWriter503.h"
#include "platform/Widgets.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    v->addWidget(edEdoStatus);
    m_source = new QPlainTextEdit(this);
    m_source->setReadOnly(true);
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    v->addWidget(m_source, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    v->addWidget(buttons);
}

void TEDO_OutForm::FormShow()
{
    m_source->setPlainText(Shoes::DataText);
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
